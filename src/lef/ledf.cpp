#include "ledf.h"

#include "core/layout.h"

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
    const struct {
        QPushButton **button;
        const char *name;
        const char *caption;
        int top;
        void (Tledf::*handler)();
    } commandButtons[] = {
        {&Button2, "Button2", "亮 单价", 8, &Tledf::Button2Click},
        {&Button3, "Button3", "亮 总计", 48, &Tledf::Button3Click},
        {&Button4, "Button4", "显示 金额", 87, &Tledf::Button4Click},
        {&Button5, "Button5", "清屏", 128, &Tledf::Button5Click},
        {&Button6, "Button6", "清光标行", 168, &Tledf::Button6Click},
        {&Button7, "Button7", "初始化 LED", 208, &Tledf::Button7Click},
    };
    for (const auto &b : commandButtons) {
        *b.button = place(new QPushButton(QString::fromUtf8(b.caption), this), b.name, 144, b.top, 161, 33);
        (*b.button)->setFont(commandFont);
        onClick(*b.button, this, b.handler);
    }

    Edit1 = place(new QLineEdit(this), "Edit1", 312, 88, 105, 30);
    Edit1->setFont(pixelFont(QStringLiteral("Arial"), 19));
    QPalette blue;
    blue.setColor(QPalette::Text, Qt::blue);
    Edit1->setPalette(blue);
    Edit1->setMaxLength(9);
    Edit1->setText(QStringLiteral("12345678"));
    // The amount sits beside "显示 金额" and comes after it in the tab order.
    setTabOrder(Button4, Edit1);
    setTabOrder(Edit1, Button5);

    Button1 = place(new QPushButton(QStringLiteral("关    闭"), this), "Button1", 128, 248, 193, 41);
    Button1->setFont(pixelFont(QStringLiteral("宋体"), 21));
    onClick(Button1, this, &Tledf::Button1Click);

    Image1 = place(new QLabel(this), "Image1", 328, 248, 137, 49);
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
