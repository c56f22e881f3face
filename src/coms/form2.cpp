#include "form2.h"

#include "actions/toolactions.h"
#include "shared/sharedstate.h"
#include "widgets/layout.h"

#include <QPainter>
#include <QRadioButton>

TForm2::TForm2(PortEntry &entry, QWidget *parent)
    : QWidget(parent, Qt::Window), printer(entry, NameSource::ItemsTextRate) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("KQ 串口型号打印机状态检测"));
    setGeometry(265, 173, 476, 337);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    createControls();
}

void TForm2::createControls() {
    const QFont familyFont = pixelFont(QStringLiteral("Arial"), 13);
    const QFont simSun = pixelFont(QStringLiteral("宋体"), 13);
    // clang-format off
    makeControls(this, {
        {RadioGroup1 = familyGroup(), "RadioGroup1", {8, 8, 449, 73}, &familyFont},
        {Edit1 = new QLineEdit(this), "Edit1", {8, 88, 449, 21}},
        {Label1 = new QLabel(QStringLiteral("打印机状态:"), this), "Label1", {8, 120, 89, 13}, &simSun},
        {Label2 = new QLabel(this), "Label2", {136, 120, 201, 13}, &simSun},
        {Button2 = new QPushButton(QStringLiteral("打印机状态检测"), this), "Button2",
        {168, 168, 113, 34}, &simSun, nullptr, &TForm2::Button2Click},
        {Button1 = new QPushButton(QStringLiteral("关闭"), this), "Button1", {168, 240, 113, 34},
         &simSun, nullptr, &TForm2::Button1Click},
        {Edit2 = hidden(new QLineEdit(QStringLiteral("Edit2"), this)), "Edit2", {8, 144, 121, 21}},
    });
    // clang-format on
}

QGroupBox *TForm2::familyGroup() {
    auto *group = new QGroupBox(QStringLiteral("打印机型号"), this);
    RadioGroup1Items = new QButtonGroup(group);
    const QString families[] = {QStringLiteral("KQ-B4XX系列"), QStringLiteral("KQ-A300系列"),
                                QStringLiteral("KQ-C6XXX系列"), QStringLiteral("KQ-A360/KQ-A370系列")};
    // Two columns, filled column by column.
    const int columnWidth = (449 - 16) / 2;
    for (int i = 0; i < 4; ++i) {
        auto *item = new QRadioButton(families[i], group);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(8 + (i / 2) * columnWidth, 18 + (i % 2) * 26, columnWidth, 24);
        RadioGroup1Items->addButton(item, i);
    }
    RadioGroup1Items->button(2)->setChecked(true);
    return group;
}

void TForm2::Button1Click() {
    close();
}

void TForm2::Button2Click() {
    const StatusJob status =
        statusCheck(RadioGroup1Items->checkedId(), printer.endpoint().kind, std::nullopt);
    CmdStr = status.query.request; // also when the port is refused
    const JobResult result = printer.run(status.job);
    if (!status.job.refusedJob())
        showStatus(printerStatus(maskedReplyText(result.reply, status.query.mask), status.query));
}

void TForm2::showStatus(PrinterStatus status) {
    const StatusDisplay display = statusDisplay(status);
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText, display.colour);
    Label2->setPalette(palette);
    Label2->setText(display.text);
    circleColour = display.colour;
    update(circleBox);
}

void TForm2::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (!circleColour)
        return;
    QPainter painter(this);
    painter.setPen(*circleColour);
    painter.setBrush(*circleColour);
    painter.drawEllipse(circleBox.adjusted(0, 0, -1, -1)); // the pen's outline stays inside the box
}
