#include "bmf.h"

#include "core/layout.h"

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
    const QPalette blue = blueText();

    const struct {
        QPushButton **button;
        const char *buttonName;
        const char *caption;
        void (Tbmf::*handler)();
        int top;
        QLineEdit **edit;
        const char *editName;
        QRect editBox;
        const QFont *editFont;
        QLabel **label;
        const char *labelName;
        const char *labelText;
        QPoint labelAt;
    } rows[] = {
        // clang-format off
        {&Button2, "Button2", "起始打印位置在检测到黑标位置后前进", &Tbmf::Button2Click, 16,
         &Edit1, "Edit1", {280, 20, 65, 24}, &millimetreFont, &Label1, "Label1", "毫米处", {352, 32}},
        {&Button3, "Button3", "起始打印位置在检测到黑标位置后后退", &Tbmf::Button3Click, 56,
         &Edit2, "Edit2", {280, 60, 65, 24}, &millimetreFont, &Label2, "Label2", "毫米处", {352, 64}},
        {&Button4, "Button4", "切/撕纸位置在检测到黑标位置后前进", &Tbmf::Button4Click, 96,
         &Edit3, "Edit3", {280, 100, 65, 24}, &millimetreFont, &Label3, "Label3", "毫米处", {352, 104}},
        {&Button5, "Button5", "切/撕纸位置在检测到黑标位置后后退", &Tbmf::Button5Click, 136,
         &Edit4, "Edit4", {280, 140, 65, 24}, &millimetreFont, &Label4, "Label4", "毫米处", {352, 144}},
        {&Button6, "Button6", "打印并走纸到下一个起始打印位置", &Tbmf::Button6Click, 176,
         &Edit5, "Edit5", {344, 184, 113, 26}, &byteFont, &Label5, "Label5", "nL=", {304, 192}},
        {&Button7, "Button7", "打印并走纸到下一个切撕纸位置", &Tbmf::Button7Click, 216,
         &Edit6, "Edit6", {344, 216, 113, 26}, &byteFont, &Label6, "Label6", "nH=", {304, 224}},
        // clang-format on
    };
    for (const auto &row : rows) {
        *row.button = place(new QPushButton(QString::fromUtf8(row.caption), this), row.buttonName, 16,
                            row.top, 257, 33);
        (*row.button)->setFont(commandFont);
        onClick(*row.button, this, row.handler);
        *row.edit = place(new QLineEdit(QStringLiteral("0"), this), row.editName, row.editBox);
        (*row.edit)->setFont(*row.editFont);
        (*row.edit)->setPalette(blue);
        // Labels take the size of their text.
        *row.label = new QLabel(QString::fromUtf8(row.labelText), this);
        (*row.label)->setObjectName(QLatin1String(row.labelName));
        (*row.label)->setFont(labelFont);
        (*row.label)->setPalette(blue);
        (*row.label)->move(row.labelAt);
        (*row.label)->adjustSize();
    }
    Button1 = place(new QPushButton(QStringLiteral("关闭"), this), "Button1", 136, 256, 177, 41);
    Button1->setFont(pixelFont(QStringLiteral("宋体"), 16));
    onClick(Button1, this, &Tbmf::Button1Click);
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
