#include "servicepanel.h"

#include "core/messages.h"
#include "widgets/layout.h"

namespace {

// The panel's rows: 21 pixels apart, controls 20 pixels high (two rows' controls 41).
QRect cell(int left, int row, int width, int rows = 1) {
    return {left, 2 + 21 * row, width, 21 * rows - 1};
}

const QStringList enableDisable = {QStringLiteral("启用"), QStringLiteral("禁用")};

QStringList hexDigits() {
    QStringList digits;
    for (const char digit : QByteArrayLiteral("0123456789ABCDEF"))
        digits << QString(QLatin1Char(digit));
    return digits;
}

// Column of the group check boxes, of their buttons, and of their lists or edits.
constexpr int boxColumn = 4;
constexpr int buttonColumn = 158;
constexpr int valueColumn = 272;
constexpr int rightColumn = 400;

// A spinner that shows its position in an edit box which takes no typing.
void pairUpDown(TUpDown *spinner, QLineEdit *buddy, int max, int position) {
    buddy->setReadOnly(true);
    buddy->setMaxLength(2);
    spinner->setRange(0, max);
    spinner->setPosition(position);
    spinner->setBuddy(buddy);
}

} // namespace

TServicePanel::TServicePanel(QWidget *form, PortEntry &entry, SelectPort selectPort)
    : QWidget(form), printer(entry, NameSource::Items), selectPort(std::move(selectPort)) {
    setObjectName(QStringLiteral("servicePanel"));
    setGeometry(form->rect());
    hidden(this);
    createControls();
}

void TServicePanel::createControls() {
    QFont boldFont = font();
    boldFont.setBold(true);
    const auto button = [this](const QString &caption) { return new QPushButton(caption, this); };
    const auto checkBox = [this](const QString &caption) { return new QCheckBox(caption, this); };
    const auto label = [this](const QString &caption) { return new QLabel(caption, this); };
    const auto edit = [this](const QString &text) { return new QLineEdit(text, this); };
    const auto list = [this] { return new TComboBox(this); };
    using P = TServicePanel;

    // clang-format off
    makeControls(this, {
        {Button1 = button(QStringLiteral("打印测试(&P)")), "Button1", cell(boxColumn, 0, 110),
         nullptr, nullptr, &P::Button1Click},
        {Label6 = label(QStringLiteral(" 连续打印         次")), "Label6", cell(118, 0, 150)},
        {Edit1 = edit(QStringLiteral("5")), "Edit1", cell(190, 0, 40)},
        {RadioButton1 = new QRadioButton(QStringLiteral("40/33"), this), "RadioButton1",
         cell(valueColumn, 0, 80)},
        {RadioButton2 = new QRadioButton(QStringLiteral("42/35"), this), "RadioButton2", cell(354, 0, 80)},
        {RadioButton3 = new QRadioButton(QStringLiteral("36/30"), this), "RadioButton3", cell(436, 0, 80)},
        {Open = button(QStringLiteral("开钱箱(&O)")), "Open", cell(boxColumn, 1, 110),
         nullptr, nullptr, &P::OpenClick},
        {cut = button(QStringLiteral("切纸(&C)")), "cut", cell(118, 1, 110), nullptr, nullptr, &P::cutClick},
        {Label2 = label(QStringLiteral("请输入要打印的内容：")), "Label2", cell(232, 1, 200)},
        {Edit4 = edit(QString()), "Edit4", cell(436, 1, 120)},
        {Button2 = button(QStringLiteral("针打机芯测试")), "Button2", cell(boxColumn, 2, 110),
         nullptr, nullptr, &P::Button2Click},
        {dck = checkBox(QStringLiteral("倒置")), "dck", cell(118, 2, 60)},
        {Lfck = checkBox(QStringLiteral("换行")), "Lfck", cell(180, 2, 60)},
        {zxck = checkBox(QStringLiteral("自选")), "zxck", cell(242, 2, 60)},
        {bick = checkBox(QStringLiteral("单向")), "bick", cell(304, 2, 60)},
        {dqck = checkBox(QStringLiteral("对齐")), "dqck", cell(366, 2, 60)},
        {Label7 = label(QStringLiteral("开始")), "Label7", cell(118, 3, 36)},
        {Edit2 = edit(QStringLiteral("0")), "Edit2", cell(156, 3, 60)},
        {Label8 = label(QStringLiteral("结束")), "Label8", cell(224, 3, 36)},
        {Edit3 = edit(QStringLiteral("400")), "Edit3", cell(262, 3, 60)},
        {Edit5 = edit(QString()), "Edit5", cell(330, 3, 100)},
        {Edit6 = edit(QStringLiteral("Edit6")), "Edit6", cell(436, 3, 120)},
        {szt = checkBox(QStringLiteral("设置针打H参数")), "szt", cell(boxColumn, 4, 150),
         nullptr, nullptr, &P::sztClick},
        {ph = button(QStringLiteral("打印 H")), "ph", cell(buttonColumn, 4, 80),
         nullptr, nullptr, &P::phClick},
        {st = button(QStringLiteral("设置参数  T =")), "st", cell(242, 4, 110),
         nullptr, nullptr, &P::stClick},
        {cbs = list(), "cbs", cell(356, 4, 44)},
        {cs = edit(QStringLiteral("5")), "cs", cell(404, 4, 28)},
        {UpDown3 = new TUpDown(this), "UpDown3", cell(432, 4, 16)},
        {Label5 = label(QStringLiteral("00 H <=T<=0F H(Hexadicimal)")), "Label5", cell(452, 4, 104)},
        {szt0 = checkBox(QStringLiteral("设置默认代码页")), "szt0", cell(boxColumn, 5, 150),
         nullptr, nullptr, &P::szt0Click},
        {pt = button(QStringLiteral("打印默认代码页")), "pt", cell(buttonColumn, 5, 110),
         nullptr, nullptr, &P::ptClick},
        {st0 = button(QStringLiteral("设置参数 t =")), "st0", cell(valueColumn, 5, 100),
         nullptr, nullptr, &P::st0Click},
        {cst = edit(QStringLiteral("0")), "cst", cell(376, 5, 40)},
        {Label9 = label(QStringLiteral("m=0,1")), "Label9", cell(420, 5, 60)},
        {cs0 = edit(QStringLiteral(" 1")), "cs0", cell(484, 5, 72)},
        {tcb = checkBox(QStringLiteral("KQA3系列串口设置")), "tcb", cell(boxColumn, 6, 150),
         nullptr, nullptr, &P::tcbClick},
        // A bitmap button; the main window sets its caption.
        {tb = button(QString()), "tb", cell(buttonColumn, 6, 110, 2), nullptr, nullptr, &P::tbClick},
        {tc = list(), "tc", cell(valueColumn, 6, 120)},
        {Label14 = label(QStringLiteral("适用于KQ-A310、KQ-A320、")), "Label14", cell(rightColumn, 6, 156)},
        {Label15 = label(QStringLiteral("KQ-A330（K）、KQ-A340")), "Label15", cell(rightColumn, 7, 156)},
        {bpck = checkBox(QStringLiteral("KQC6 蜂鸣提示演示")), "bpck", cell(boxColumn, 8, 150),
         nullptr, nullptr, &P::bpckClick},
        {bpb = button(QStringLiteral("蜂鸣提示")), "bpb", cell(buttonColumn, 8, 80),
         nullptr, nullptr, &P::bpbClick},
        {Label12 = label(QStringLiteral("次数：")), "Label12", cell(242, 8, 48)},
        {bpe1 = edit(QStringLiteral("3")), "bpe1", cell(290, 8, 24)},
        {UpDown1 = new TUpDown(this), "UpDown1", cell(314, 8, 16)},
        {Label13 = label(QStringLiteral("时间：")), "Label13", cell(334, 8, 48)},
        {bpe2 = edit(QStringLiteral("2")), "bpe2", cell(382, 8, 24)},
        {UpDown2 = new TUpDown(this), "UpDown2", cell(406, 8, 16)},
        {ComboBox1 = list(), "ComboBox1", cell(426, 8, 130)},
        {CheckBox1 = checkBox(QStringLiteral("KQB4针打浓度设置")), "CheckBox1", cell(boxColumn, 9, 150),
         nullptr, nullptr, &P::CheckBox1Click},
        {sdb = button(QStringLiteral("设置打印浓度")), "sdb", cell(buttonColumn, 9, 110),
         nullptr, nullptr, &P::sdbClick},
        {dc = list(), "dc", cell(valueColumn, 9, 120)},
        {Label11 = label(QStringLiteral("（十进制数据）")), "Label11", cell(rightColumn, 9, 156)},
        {CheckBox2 = checkBox(QStringLiteral("KQB4针打自动换行设置")), "CheckBox2", cell(boxColumn, 10, 150),
         nullptr, nullptr, &P::CheckBox2Click},
        {crb = button(QStringLiteral("自动换行")), "crb", cell(buttonColumn, 10, 110),
         nullptr, nullptr, &P::crbClick},
        {crc = list(), "crc", cell(valueColumn, 10, 120)},
        {CheckBox3 = checkBox(QStringLiteral("KQC6重打禁用/启用")), "CheckBox3", cell(boxColumn, 11, 150),
         nullptr, nullptr, &P::CheckBox3Click},
        {cdb = button(QStringLiteral("重打功能")), "cdb", cell(buttonColumn, 11, 110),
         nullptr, nullptr, &P::cdbClick},
        {cdc = list(), "cdc", cell(valueColumn, 11, 120)},
        {CheckBox4 = checkBox(QStringLiteral("KQC6仿真模式选择")), "CheckBox4", cell(boxColumn, 12, 150),
         nullptr, nullptr, &P::CheckBox4Click},
        {msb = button(QStringLiteral("仿真模式选择")), "msb", cell(buttonColumn, 12, 110),
         nullptr, nullptr, &P::msbClick},
        {msc = list(), "msc", cell(valueColumn, 12, 120)},
        {CheckBox5 = checkBox(QStringLiteral("KQB4针打蜂鸣器设置")), "CheckBox5", cell(boxColumn, 13, 150),
         nullptr, nullptr, &P::CheckBox5Click},
        {bb = button(QStringLiteral("蜂鸣器功能")), "bb", cell(buttonColumn, 13, 110),
         nullptr, nullptr, &P::bbClick},
        {bc = list(), "bc", cell(valueColumn, 13, 120)},
        {CheckBox6 = checkBox(QStringLiteral("KQA3小字体是否有效")), "CheckBox6", cell(boxColumn, 14, 150),
         nullptr, nullptr, &P::CheckBox6Click},
        {fontb = button(QStringLiteral("小字体功能")), "fontb", cell(buttonColumn, 14, 110),
         nullptr, nullptr, &P::fontbClick},
        {fontc = list(), "fontc", cell(valueColumn, 14, 120)},
        {Image1 = new QLabel(this), "Image1", cell(rightColumn, 10, 137, 2)},
        {Image2 = new QLabel(this), "Image2", cell(rightColumn, 12, 137, 2)},
        {Edit7 = edit(QStringLiteral("Edit7")), "Edit7", cell(rightColumn, 14, 156)},
        {dcb = checkBox(QStringLiteral("KQB4 针打黑标设置")), "dcb", cell(boxColumn, 15, 150),
         &boldFont, nullptr, &P::dcbClick},
        {db = button(QStringLiteral("针打黑标控制设置")), "db", cell(buttonColumn, 15, 130)},
        {lcb = checkBox(QStringLiteral("KQ-A350 LED显示")), "lcb", cell(292, 15, 130),
         &boldFont, nullptr, &P::lcbClick},
        {lb = button(QStringLiteral("LED显示演示")), "lb", cell(426, 15, 130)},
        {nvcb = checkBox(QStringLiteral("KQC6 NV Logo演示")), "nvcb", cell(boxColumn, 16, 150),
         &boldFont, nullptr, &P::nvcbClick},
        {nvd = button(QStringLiteral("NV Logo下载")), "nvd", cell(buttonColumn, 16, 130)},
        {nvp = button(QStringLiteral("NV Logo 打印")), "nvp", cell(292, 16, 130)},
        {bbn = button(QStringLiteral("装载 BMP 文件")), "bbn", cell(426, 16, 130)}, // a bitmap button
        {CheckBox7 = checkBox(QStringLiteral("KQ串行接口状态检测")), "CheckBox7", cell(boxColumn, 17, 150),
         nullptr, nullptr, &P::CheckBox7Click},
        {Button3 = button(QStringLiteral("串口状态检测")), "Button3", cell(buttonColumn, 17, 130)},
        {ad = checkBox(QStringLiteral("Additional Command")), "ad", cell(292, 17, 180)},
        {Button4 = button(QStringLiteral("Button4")), "Button4", cell(476, 17, 80)},
    });
    // clang-format on
    // The lists' items, filled once each list has its place.
    const struct {
        TComboBox *list;
        QStringList items;
        int selected;
    } lists[] = {
        // clang-format off
        {cbs, hexDigits(), 5},
        {tc, {QStringLiteral("0:4800bps"), QStringLiteral("1:9600bps"), QStringLiteral("2:19200bps"),
              QStringLiteral("3:38400bps"), QStringLiteral("4:57600bps"), QStringLiteral("5:115200bps"),
              QStringLiteral("6:2400bps")}, -1},
        {ComboBox1, {QStringLiteral("10 15 n t(十六进制）"), QStringLiteral("1B 42 n t(十六进制）")}, 0},
        {dc, {QStringLiteral("Light"), QStringLiteral("Normal"), QStringLiteral("Dark")}, 1},
        {crc, enableDisable, 0},
        {cdc, enableDisable, 0},
        {msc, {QStringLiteral("EPSON ESC/POS"), QStringLiteral("STAR(Line/T)")}, 0},
        {bc, enableDisable, 0},
        {fontc, {QStringLiteral("启用小字体(9*17)"), QStringLiteral("禁用小字体(9*17)")}, 0},
        // clang-format on
    };
    for (const auto &l : lists) {
        l.list->addItems(l.items);
        l.list->setCurrentIndex(l.selected);
    }
    // Every panel control starts hidden.
    for (QWidget *control : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        control->hide();

    RadioButton1->setChecked(true);
    cbs->lineEdit()->setMaxLength(1);
    pairUpDown(UpDown3, cs, 30, 5);
    cs->setEnabled(false);
    cst->setMaxLength(3);
    tc->setEditText(QStringLiteral("1: 9600bps"));
    pairUpDown(UpDown1, bpe1, 10, 3);
    pairUpDown(UpDown2, bpe2, 10, 2);
    for (QWidget *entry :
         {static_cast<QWidget *>(db), static_cast<QWidget *>(lb), static_cast<QWidget *>(nvd),
          static_cast<QWidget *>(nvp), static_cast<QWidget *>(bbn), static_cast<QWidget *>(Button3)})
        entry->setEnabled(false);
    for (const Group &group : groups())
        for (QWidget *control : group.controls)
            control->setEnabled(false);
}

QList<TServicePanel::Group> TServicePanel::groups() const {
    return {
        {szt, {ph, st, cbs, UpDown3}},
        {szt0, {pt, st0, cst}},
        {tcb, {tb, tc}},
        {bpck, {bpb, bpe1, bpe2, UpDown1, UpDown2, Label12, Label13}},
        {CheckBox1, {sdb, dc}},
        {CheckBox2, {crb, crc}},
        {CheckBox3, {cdb, cdc}},
        {CheckBox4, {msb, msc}},
        {CheckBox5, {bb, bc}},
        {CheckBox6, {fontb, fontc}},
    };
}

void TServicePanel::switchGroup(const QCheckBox *box) {
    for (const Group &group : groups())
        if (group.box == box)
            for (QWidget *control : group.controls)
                control->setEnabled(box->isChecked());
}

void TServicePanel::sztClick() {
    switchGroup(szt);
}

void TServicePanel::szt0Click() {
    switchGroup(szt0);
}

void TServicePanel::tcbClick() {
    switchGroup(tcb);
    if (tcb->isChecked()) {
        selectPort(4, 2); // "COM3", "9600"
    }
}

void TServicePanel::bpckClick() {
    switchGroup(bpck);
}

void TServicePanel::CheckBox1Click() {
    switchGroup(CheckBox1);
}

void TServicePanel::CheckBox2Click() {
    switchGroup(CheckBox2);
}

void TServicePanel::CheckBox3Click() {
    switchGroup(CheckBox3);
}

void TServicePanel::CheckBox4Click() {
    switchGroup(CheckBox4);
}

void TServicePanel::CheckBox5Click() {
    switchGroup(CheckBox5);
}

void TServicePanel::CheckBox6Click() {
    switchGroup(CheckBox6);
}

void TServicePanel::dcbClick() {
    db->setEnabled(dcb->isChecked());
}

void TServicePanel::lcbClick() {
    lb->setEnabled(lcb->isChecked());
    if (lcb->isChecked())
        selectPort(2, 0); // "COM1", "2400": the display's line; unticking leaves the choice alone
}

void TServicePanel::nvcbClick() {
    for (QWidget *control :
         {static_cast<QWidget *>(nvd), static_cast<QWidget *>(nvp), static_cast<QWidget *>(bbn)})
        control->setEnabled(nvcb->isChecked());
}

void TServicePanel::CheckBox7Click() {
    Button3->setEnabled(CheckBox7->isChecked());
}
