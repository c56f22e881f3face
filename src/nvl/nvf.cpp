#include "nvf.h"

#include "widgets/layout.h"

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

// The hidden edits E1 to E8 (index 0 to 7) and their labels, in two columns; the hidden command buttons
// (index 0 to 6) in rows of four below the picture.
QRect editBox(int index) {
    return {36 + (index % 2) * 120, 330 + (index / 2) * 26, 90, 22};
}
QRect editLabelBox(int index) {
    return {16 + (index % 2) * 120, 334 + (index / 2) * 26, 18, 14};
}
QRect commandBox(int index) {
    return {pictureLeft + (index % 4) * 116, 456 + (index / 4) * 32, 110, 27};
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
}

void Tnvf::createControls() {
    QPalette red = palette();
    red.setColor(QPalette::WindowText, Qt::red);
    const auto button = [this](const char *caption) {
        return new QPushButton(QString::fromUtf8(caption), this);
    };
    const auto hiddenButton = [this](const char *caption) {
        return hidden(new QPushButton(QString::fromUtf8(caption), this));
    };
    const auto hiddenEdit = [this](const char *text) {
        return hidden(new QLineEdit(QString::fromUtf8(text), this));
    };
    const auto hiddenLabel = [this](const char *text) {
        return hidden(new QLabel(QString::fromUtf8(text), this));
    };

    // The E edits, the download's file, threshold and trim, and the commands after Button1: the user never
    // sees them.
    // clang-format off
    makeControls(this, {
        {Image1 = new TImage(this), "Image1", {pictureLeft, pictureTop, 0, 0}},
        {Label1 = new QLabel(QStringLiteral("位图大小: 1176 字节"), this), "Label1",
        {pictureLeft, 16, 400, 16}, nullptr, &red},
        {BitBtn1 = button("打开BMP文件"), "BitBtn1", {16, 16, 241, 33},
         nullptr, nullptr, &Tnvf::BitBtn1Click},
        {Button2 = button("下载NV Logo"), "Button2", {16, 56, 241, 33},
         nullptr, nullptr, &Tnvf::Button2Click},
        {Button3 = button("打印NV Logo"), "Button3", {16, 96, 241, 33},
         nullptr, nullptr, &Tnvf::Button3Click},
        {RadioGroup1 = scalingGroup(), "RadioGroup1", {16, 136, 241, 121}},
        {Button5 = button("清除NV Logo"), "Button5", {16, 264, 241, 33},
         nullptr, nullptr, &Tnvf::Button5Click},
        {RadioButton5 = new QRadioButton(QStringLiteral("原始"), this), "RadioButton5",
        {16, 304, 100, 17}},
        {RadioButton6 = new QRadioButton(QStringLiteral("变换后"), this), "RadioButton6",
        {136, 304, 100, 17}},
        {EditLabels[0] = hiddenLabel("E1"), "LabelE1", editLabelBox(0)},
        {Edit1 = hiddenEdit("Edit1"), "Edit1", editBox(0)},
        {EditLabels[1] = hiddenLabel("E2"), "LabelE2", editLabelBox(1)},
        {Edit2 = hiddenEdit("1"), "Edit2", editBox(1)},
        {EditLabels[2] = hiddenLabel("E3"), "LabelE3", editLabelBox(2)},
        {Edit3 = hiddenEdit("1"), "Edit3", editBox(2)},
        {EditLabels[3] = hiddenLabel("E4"), "LabelE4", editLabelBox(3)},
        {Edit4 = hiddenEdit("Edit4"), "Edit4", editBox(3)},
        {EditLabels[4] = hiddenLabel("E5"), "LabelE5", editLabelBox(4)},
        {Edit5 = hiddenEdit("Edit5"), "Edit5", editBox(4)},
        {EditLabels[5] = hiddenLabel("E6"), "LabelE6", editLabelBox(5)},
        {Edit6 = hiddenEdit("Edit6"), "Edit6", editBox(5)},
        {EditLabels[6] = hiddenLabel("E7"), "LabelE7", editLabelBox(6)},
        {Edit7 = hiddenEdit("Edit7"), "Edit7", editBox(6)},
        {EditLabels[7] = hiddenLabel("E8"), "LabelE8", editLabelBox(7)},
        {Edit8 = hiddenEdit("Edit8"), "Edit8", editBox(7)},
        {Edit9 = hiddenEdit("c:\\hex.bin"), "Edit9", {16, 434, 241, 22}},
        {Edit10 = hiddenEdit("$00800000"), "Edit10", {16, 460, 117, 22}},
        {Edit11 = hiddenEdit("0"), "Edit11", {140, 460, 60, 22}},
        {hcb = hidden(new QCheckBox(QStringLiteral("HEX"), this)), "hcb", {206, 462, 51, 18}},
        {Button1 = button("关闭"), "Button1", {16, 488, 241, 33}, nullptr, nullptr, &Tnvf::Button1Click},
        {Button4 = hiddenButton("C6切切刀测试"), "Button4", commandBox(0),
         nullptr, nullptr, &Tnvf::Button4Click},
        {Button6 = hiddenButton("转换后的数据TXT"), "Button6", commandBox(1),
         nullptr, nullptr, &Tnvf::Button6Click},
        {Button7 = hiddenButton("加密后的数据"), "Button7", commandBox(2),
         nullptr, nullptr, &Tnvf::Button7Click},
        {Button8 = hiddenButton("定义下载位图"), "Button8", commandBox(3),
         nullptr, nullptr, &Tnvf::Button8Click},
        {Button9 = hiddenButton("Button9"), "Button9", commandBox(4), nullptr, nullptr, &Tnvf::Button9Click},
        {Button10 = hiddenButton("打印下载位图"), "Button10", commandBox(5),
         nullptr, nullptr, &Tnvf::Button10Click},
        {Button11 = hiddenButton("Button11"), "Button11", commandBox(6),
         nullptr, nullptr, &Tnvf::Button11Click},
    });
    // clang-format on
    Image1->setPicture(nvLogoSample());
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    RadioButton5->setEnabled(false);
    RadioButton6->setChecked(true);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = QStringLiteral("位图文件(*.BMP)|*.BMP");
}

QGroupBox *Tnvf::scalingGroup() {
    auto *group = new QGroupBox(QStringLiteral("打印时大小缩放"), this);
    RadioGroup1Items = new QButtonGroup(group);
    auto *scalings = new QVBoxLayout(group);
    for (const QString &item : {QStringLiteral("原始大小"), QStringLiteral("双倍宽"),
                                QStringLiteral("双倍高"), QStringLiteral("双倍宽、高")}) {
        auto *button = new QRadioButton(item, group);
        scalings->addWidget(button);
        RadioGroup1Items->addButton(button, RadioGroup1Items->buttons().size());
    }
    RadioGroup1Items->button(0)->setChecked(true);
    return group;
}

void Tnvf::Button1Click() {
    close();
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
    if (const std::optional<QString> refusal = pictureChoiceRefusal(picture.size()))
        showMessage(*refusal);
}

std::optional<QString> Tnvf::hexCopy() const {
    if (!hcb->isChecked())
        return std::nullopt;
    return Edit9->text();
}

void Tnvf::runPicture(const PictureJob &picture, const std::function<void(const JobResult &)> &ended) {
    if (!picture.job.refusedJob())
        blankFill(picture.plan);
    printer.run(picture.job, ended);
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
