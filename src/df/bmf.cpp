#include "bmf.h"

#include "widgets/layout.h"

#include "actions/toolactions.h"
#include "core/textconv.h"

namespace {

QPalette blueText() {
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::blue);
    palette.setColor(QPalette::Text, Qt::blue);
    return palette;
}

} // namespace

Tbmf::Tbmf(PortEntry &entry, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      printer(entry, NameSource::Texts) {
    setObjectName(QStringLiteral("bmf"));
    setWindowTitle(QStringLiteral("KQ B4针打黑标定位偏移量设置/演示"));
    setGeometry(352, 180, 476, 337);
    createControls();
}

void Tbmf::createControls() {
    const QFont commandFont = pixelFont(QStringLiteral("宋体"), 14);
    const QFont labelFont = pixelFont(QStringLiteral("宋体"), 15);
    const QFont millimetreFont = pixelFont(QStringLiteral("Arial"), 14);
    const QFont byteFont = pixelFont(QStringLiteral("Arial"), 16);
    const QFont closeFont = pixelFont(QStringLiteral("宋体"), 16);
    const QPalette blue = blueText();
    const auto command = [this](const char *caption) {
        return new QPushButton(QString::fromUtf8(caption), this);
    };
    const auto number = [this] { return new QLineEdit(QStringLiteral("0"), this); };
    const auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };

    // Labels take the size of their text.
    // clang-format off
    makeControls(this, {
        {Button2 = command("起始打印位置在检测到黑标位置后前进"), "Button2", {16, 16, 257, 33},
         &commandFont, nullptr, &Tbmf::Button2Click},
        {Edit1 = number(), "Edit1", {280, 20, 65, 24}, &millimetreFont, &blue},
        {Label1 = label("毫米处"), "Label1", {352, 32, 0, 0}, &labelFont, &blue},
        {Button3 = command("起始打印位置在检测到黑标位置后后退"), "Button3", {16, 56, 257, 33},
         &commandFont, nullptr, &Tbmf::Button3Click},
        {Edit2 = number(), "Edit2", {280, 60, 65, 24}, &millimetreFont, &blue},
        {Label2 = label("毫米处"), "Label2", {352, 64, 0, 0}, &labelFont, &blue},
        {Button4 = command("切/撕纸位置在检测到黑标位置后前进"), "Button4", {16, 96, 257, 33},
         &commandFont, nullptr, &Tbmf::Button4Click},
        {Edit3 = number(), "Edit3", {280, 100, 65, 24}, &millimetreFont, &blue},
        {Label3 = label("毫米处"), "Label3", {352, 104, 0, 0}, &labelFont, &blue},
        {Button5 = command("切/撕纸位置在检测到黑标位置后后退"), "Button5", {16, 136, 257, 33},
         &commandFont, nullptr, &Tbmf::Button5Click},
        {Edit4 = number(), "Edit4", {280, 140, 65, 24}, &millimetreFont, &blue},
        {Label4 = label("毫米处"), "Label4", {352, 144, 0, 0}, &labelFont, &blue},
        {Button6 = command("打印并走纸到下一个起始打印位置"), "Button6", {16, 176, 257, 33},
         &commandFont, nullptr, &Tbmf::Button6Click},
        {Edit5 = number(), "Edit5", {344, 184, 113, 26}, &byteFont, &blue},
        {Label5 = label("nL="), "Label5", {304, 192, 0, 0}, &labelFont, &blue},
        {Button7 = command("打印并走纸到下一个切撕纸位置"), "Button7", {16, 216, 257, 33},
         &commandFont, nullptr, &Tbmf::Button7Click},
        {Edit6 = number(), "Edit6", {344, 216, 113, 26}, &byteFont, &blue},
        {Label6 = label("nH="), "Label6", {304, 224, 0, 0}, &labelFont, &blue},
        {Button1 = command("关闭"), "Button1", {136, 256, 177, 41}, &closeFont, nullptr, &Tbmf::Button1Click},
    });
    // clang-format on
    for (QLabel *sized : {Label1, Label2, Label3, Label4, Label5, Label6})
        sized->adjustSize();
}

void Tbmf::sendOffset(const QLineEdit *edit, BlackMarkPosition position, FeedDirection direction) {
    const BlackMarkJob offset = blackMarkOffsetJob(position, direction, StrToFloat(edit->text()));
    if (!offset.job.refusedJob()) {
        Edit5->setText(QString::number(offset.offset.nL));
        Edit6->setText(QString::number(offset.offset.nH));
    }
    printer.run(offset.job);
}

void Tbmf::Button1Click() {
    hide();
}

void Tbmf::Button2Click() {
    sendOffset(Edit1, BlackMarkPosition::PrintStart, FeedDirection::Forward);
}

void Tbmf::Button3Click() {
    sendOffset(Edit2, BlackMarkPosition::PrintStart, FeedDirection::Backward);
}

void Tbmf::Button4Click() {
    sendOffset(Edit3, BlackMarkPosition::CutTear, FeedDirection::Forward);
}

void Tbmf::Button5Click() {
    sendOffset(Edit4, BlackMarkPosition::CutTear, FeedDirection::Backward);
}

void Tbmf::Button6Click() {
    printer.run(printStartDemo());
}

void Tbmf::Button7Click() {
    printer.run(cutTearDemo());
}
