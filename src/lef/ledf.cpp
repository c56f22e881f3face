#include "ledf.h"

#include "widgets/layout.h"

#include "actions/toolactions.h"
#include "ledlogo.h"

Tledf::Tledf(PortEntry &entry, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      printer(entry, NameSource::Texts) {
    setObjectName(QStringLiteral("ledf"));
    setWindowTitle(QStringLiteral("KQ-A350 LED显示演示"));
    setGeometry(192, 114, 476, 337);
    createControls();
}

void Tledf::createControls() {
    const QFont commandFont = pixelFont(QStringLiteral("宋体"), 14);
    const QFont amountFont = pixelFont(QStringLiteral("Arial"), 19);
    const QFont closeFont = pixelFont(QStringLiteral("宋体"), 21);
    QPalette blue;
    blue.setColor(QPalette::Text, Qt::blue);
    const auto command = [this](const char *caption) {
        return new QPushButton(QString::fromUtf8(caption), this);
    };

    // clang-format off
    makeControls(this, {
        {Button2 = command("亮 单价"), "Button2", {144, 8, 161, 33},
         &commandFont, nullptr, &Tledf::Button2Click},
        {Button3 = command("亮 总计"), "Button3", {144, 48, 161, 33},
         &commandFont, nullptr, &Tledf::Button3Click},
        {Button4 = command("显示 金额"), "Button4", {144, 87, 161, 33},
         &commandFont, nullptr, &Tledf::Button4Click},
        {Button5 = command("清屏"), "Button5", {144, 128, 161, 33},
         &commandFont, nullptr, &Tledf::Button5Click},
        {Button6 = command("清光标行"), "Button6", {144, 168, 161, 33},
         &commandFont, nullptr, &Tledf::Button6Click},
        {Button7 = command("初始化 LED"), "Button7", {144, 208, 161, 33},
         &commandFont, nullptr, &Tledf::Button7Click},
        {Edit1 = new QLineEdit(this), "Edit1", {312, 88, 105, 30}, &amountFont, &blue},
        {Button1 = command("关    闭"), "Button1", {128, 248, 193, 41},
         &closeFont, nullptr, &Tledf::Button1Click},
        {Image1 = new QLabel(this), "Image1", {328, 248, 137, 49}},
    });
    // clang-format on
    Edit1->setMaxLength(9);
    Edit1->setText(QStringLiteral("12345678"));
    // The amount sits beside "显示 金额" and comes after it in the tab order.
    setTabOrder(Button4, Edit1);
    setTabOrder(Edit1, Button5);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // the picture is smaller than its frame
    Image1->setPixmap(QPixmap::fromImage(ledLogo()));
}

void Tledf::Button1Click() {
    hide();
}

void Tledf::Button2Click() {
    printer.run(ledUnitPrice());
}

void Tledf::Button3Click() {
    printer.run(ledTotal());
}

void Tledf::Button4Click() {
    printer.run(ledAmount(Edit1->text()));
}

void Tledf::Button5Click() {
    printer.run(ledClearScreen());
}

void Tledf::Button6Click() {
    printer.run(ledClearCursorLine());
}

void Tledf::Button7Click() {
    printer.run(ledInitialise());
}
