#include "nvf.h"

#include "core/layout.h"

#include "bmpload.h"
#include "core/messages.h"
#include "core/textconv.h"
#include "nvlogo.h"
#include "samples.h"
#include "shared/sharedstate.h"

#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The window's picture sits at this point of the client area; the size rules leave room for it.
constexpr int pictureLeft = 272;
constexpr int pictureTop = 40;

// One control of a table: made in its row, so that the rows' order is the order of creation.
struct ControlPlace {
    QWidget *control;
    const char *name;
    QRect box;
};

void placeAll(std::initializer_list<ControlPlace> table) {
    for (const ControlPlace &row : table)
        place(row.control, row.name, row.box);
}

} // namespace

Tnvf::Tnvf(PortEntry &entry, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint),
      printer(entry, NameSource::Texts) {
    setObjectName(QStringLiteral("nvf"));
    setWindowTitle(QStringLiteral("KQ C6 NV Logo 演示"));
    setFont(pixelFont(QStringLiteral("宋体"), 14));
    resize(750, 539);
    createControls();
    connectHandlers();
    connectBitImageCommands();
}

void Tnvf::createControls() {
    // Each table is made in the layout's order, which is also the order of the focus chain; the scaling
    // choices go into their group before the next control is made.
    placeAll({
        // clang-format off
        {Image1 = new TImage(this), "Image1", {pictureLeft, pictureTop, 0, 0}},
        {Label1 = new QLabel(QStringLiteral("位图大小: 1176 字节"), this), "Label1", {pictureLeft, 16, 400, 16}},
        {BitBtn1 = new QPushButton(QStringLiteral("打开BMP文件"), this), "BitBtn1", {16, 16, 241, 33}},
        {Button2 = new QPushButton(QStringLiteral("下载NV Logo"), this), "Button2", {16, 56, 241, 33}},
        {Button3 = new QPushButton(QStringLiteral("打印NV Logo"), this), "Button3", {16, 96, 241, 33}},
        {RadioGroup1 = new QGroupBox(QStringLiteral("打印时大小缩放"), this), "RadioGroup1", {16, 136, 241, 121}},
        // clang-format on
    });
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    auto *scalings = new QVBoxLayout(RadioGroup1);
    for (const QString &item : {QStringLiteral("原始大小"), QStringLiteral("双倍宽"),
                                QStringLiteral("双倍高"), QStringLiteral("双倍宽、高")}) {
        auto *button = new QRadioButton(item, RadioGroup1);
        scalings->addWidget(button);
        RadioGroup1Items->addButton(button, RadioGroup1Items->buttons().size());
    }
    placeAll({
        // clang-format off
        {Button5 = new QPushButton(QStringLiteral("清除NV Logo"), this), "Button5", {16, 264, 241, 33}},
        {RadioButton5 = new QRadioButton(QStringLiteral("原始"), this), "RadioButton5", {16, 304, 100, 17}},
        {RadioButton6 = new QRadioButton(QStringLiteral("变换后"), this), "RadioButton6", {136, 304, 100, 17}},
        // clang-format on
    });
    Image1->setPicture(nvLogoSample());
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    RadioGroup1Items->button(0)->setChecked(true);
    RadioButton5->setEnabled(false);
    RadioButton6->setChecked(true);

    QLineEdit **edits[8] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8};
    for (int i = 0; i < 8; ++i) {
        const int left = 16 + (i % 2) * 120;
        const int top = 330 + (i / 2) * 26;
        const QByteArray editName = "Edit" + QByteArray::number(i + 1);
        const QByteArray labelName = "LabelE" + QByteArray::number(i + 1);
        EditLabels[i] = hidden(place(new QLabel(QStringLiteral("E%1").arg(i + 1), this),
                                     labelName.constData(), left, top + 4, 18, 14));
        *edits[i] = hidden(place(new QLineEdit(QString::fromLatin1(editName), this), editName.constData(),
                                 left + 20, top, 90, 22));
    }
    Edit2->setText(QStringLiteral("1"));
    Edit3->setText(QStringLiteral("1"));
    // The download's file, threshold and trim: the user never sees them.
    for (const ControlPlace &row : {
             // clang-format off
             ControlPlace{Edit9 = new QLineEdit(QStringLiteral("c:\\hex.bin"), this), "Edit9",
                          {16, 434, 241, 22}},
             ControlPlace{Edit10 = new QLineEdit(QStringLiteral("$00800000"), this), "Edit10",
                          {16, 460, 117, 22}},
             ControlPlace{Edit11 = new QLineEdit(QStringLiteral("0"), this), "Edit11", {140, 460, 60, 22}},
             ControlPlace{hcb = new QCheckBox(QStringLiteral("HEX"), this), "hcb", {206, 462, 51, 18}},
             // clang-format on
         })
        hidden(place(row.control, row.name, row.box));
    Button1 = place(new QPushButton(QStringLiteral("关闭"), this), "Button1", 16, 488, 241, 33);

    const struct {
        QPushButton **button;
        const char *name;
        const char *caption;
    } hiddenButtons[] = {
        {&Button4, "Button4", "C6切切刀测试"}, {&Button6, "Button6", "转换后的数据TXT"},
        {&Button7, "Button7", "加密后的数据"}, {&Button8, "Button8", "定义下载位图"},
        {&Button9, "Button9", "Button9"},      {&Button10, "Button10", "打印下载位图"},
        {&Button11, "Button11", "Button11"},
    };
    for (int i = 0; i < 7; ++i) {
        const auto &b = hiddenButtons[i];
        *b.button = hidden(place(new QPushButton(QString::fromUtf8(b.caption), this), b.name,
                                 pictureLeft + (i % 4) * 116, 456 + (i / 4) * 32, 110, 27));
    }

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = QStringLiteral("位图文件(*.BMP)|*.BMP");
}

void Tnvf::connectHandlers() {
    onClick(BitBtn1, this, &Tnvf::BitBtn1Click);
    onClick(Button2, this, &Tnvf::Button2Click);
    onClick(Button3, this, &Tnvf::Button3Click);
    onClick(Button5, this, &Tnvf::Button5Click);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

void Tnvf::BitBtn1Click() {
    OpenDialog1->FilterIndex = 1;
    if (OpenDialog1->Execute(this)) {
        Image1->setPicture(loadPicture(OpenDialog1->FileName));
        whiteBands.clear();
        update();
    }
    showPictureSize();
}

void Tnvf::showPictureSize() {
    const QImage &picture = Image1->picture();
    const RasterGeometry geometry = rasterGeometry(picture.width(), picture.height());
    Edit1->setText(QString::number(geometry.paddedColumns()));
    Edit2->setText(QString::number(geometry.paddedRows()));
    const QSize size = windowSizeFor(geometry);
    resize(size);
    Edit3->setText(QString::number(size.width()));
    Edit4->setText(QString::number(size.height()));
    Label1->setText(pictureSizeText(geometry.dataSize));
    if (geometry.tooLarge())
        showMessage(QStringLiteral("BMP图形太大!请重新选择!"));
}

std::optional<QString> Tnvf::hexCopy() const {
    if (!hcb->isChecked())
        return std::nullopt;
    return Edit9->text();
}

JobResult Tnvf::runPicture(const PictureJob &picture, const std::function<void(const JobResult &)> &ended) {
    if (!picture.job.refusedJob())
        blankFill(picture.plan);
    return printer.run(picture.job, ended);
}

void Tnvf::Button2Click() {
    CmdStr.clear();
    const int leftTrim = StrToInt(Edit11->text());
    const RouteKind route = printer.endpoint().kind;
    const PictureJob download = nvLogoDownload(
        Image1->picture(), leftTrim, [this] { return StrToInt(Edit10->text()); }, route, hexCopy());
    runPicture(download, [this, route, &download](const JobResult &result) {
        // The network download shows the size of its command once the HEX copy was written.
        if (route == RouteKind::Network && (!result.error || result.error->isNetwork()))
            Edit1->setText(QString::number(download.job.command.size()));
    });
}

void Tnvf::Button3Click() {
    printer.run(nvLogoPrint(RadioGroup1Items->checkedId()));
}

void Tnvf::Button5Click() {
    printer.run(nvLogoClear());
}

void Tnvf::blankFill(const ConversionPlan &plan) {
    const QSize picture = Image1->picture().size();
    const RasterSample &s = plan.sample;
    const qint64 right = s.firstColumn + s.columns; // one past the last picture column sampled
    const QPoint origin = Image1->pos();
    // A band is cut to what the window can show, so a huge sample never reaches the painter's ints.
    const auto shown = [this](qint64 extent) {
        return static_cast<int>(std::clamp<qint64>(extent, 0, 4 * (width() + height())));
    };
    whiteBands.clear();
    if (right > picture.width())
        whiteBands << QRect(origin.x() + picture.width(), origin.y(), shown(right - picture.width()),
                            shown(std::max<qint64>(s.rows, picture.height())));
    if (s.rows > picture.height()) {
        const qint64 left = std::clamp<qint64>(s.firstColumn, 0, picture.width());
        whiteBands << QRect(origin.x() + static_cast<int>(left), origin.y() + picture.height(),
                            shown(std::min<qint64>(right, picture.width()) - left),
                            shown(s.rows - picture.height()));
    }
    update();
}

void Tnvf::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    for (const QRect &band : whiteBands)
        painter.fillRect(band, Qt::white);
}
