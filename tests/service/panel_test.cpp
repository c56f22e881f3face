/*
 * Exercises the service panel of Form1 through its real widgets. Each test holds a ProgramWindows
 * for its own scope and reaches controls either by object name or through Form1->panel. The tests
 * check captions, hidden state and placement, list items and selections, edit limits, and spinner
 * ranges. They also check the rule that each group check box enables only its own controls. Input
 * goes through the click, type and choose helpers, and the texts collected by MessageRecorder let
 * a test demand that no message or exactly one appears.
 */
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/controlchars.h"
#include "servicetesting.h"
#include "shared/sharedstate.h"
#include "support/messagerecorder.h"
#include "support/programwindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

// The service panel's controls as the main window carries them, and the group check boxes.
class ServicePanelTest : public ::testing::Test {
  protected:
    // Searches the whole child tree of Form1 by object name; a missing name logs a warning and
    // returns null, which every caller then asserts on.
    static QWidget *control(const char *name) {
        QWidget *found = Form1->findChild<QWidget *>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }

    // Reads the text a user sees by trying button, label, edit and list in turn. QAbstractButton
    // covers check boxes, radio buttons and push buttons alike, and any other widget type gives an
    // empty string.
    static QString caption(QWidget *widget) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            return edit->text();
        if (auto *list = qobject_cast<QComboBox *>(widget))
            return list->currentText();
        return QString();
    }

    // Item texts in index order, so the comparisons also check the order of the items.
    static QStringList items(const QComboBox *list) {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            all << list->itemText(i);
        return all;
    }

    // A group check box by name and the controls it enables when ticked; UpDown3 is listed under
    // szt, but the cs edit it steps is in no group.
    struct Group {
        const char *box;
        QList<const char *> controls;
    };
    // The group check boxes each hold one entry here, and the enable test walks them in this
    // order.
    static QList<Group> groups() {
        return {{"szt", {"ph", "st", "cbs", "UpDown3"}},
                {"szt0", {"pt", "st0", "cst"}},
                {"tcb", {"tb", "tc"}},
                {"bpck", {"bpb", "bpe1", "bpe2", "UpDown1", "UpDown2", "Label12", "Label13"}},
                {"CheckBox1", {"sdb", "dc"}},
                {"CheckBox2", {"crb", "crc"}},
                {"CheckBox3", {"cdb", "cdc"}},
                {"CheckBox4", {"msb", "msc"}},
                {"CheckBox5", {"bb", "bc"}},
                {"CheckBox6", {"fontb", "fontc"}}};
    }
};

TEST_F(ServicePanelTest, EveryControlExistsHiddenWithItsCaption) {
    ProgramWindows windows;
    const std::pair<const char *, const char *> captions[] = {
        {"szt", "设置针打H参数"},
        {"szt0", "设置默认代码页"},
        {"tcb", "KQA3系列串口设置"},
        {"bpck", "KQC6 蜂鸣提示演示"},
        {"CheckBox1", "KQB4针打浓度设置"},
        {"CheckBox2", "KQB4针打自动换行设置"},
        {"CheckBox3", "KQC6重打禁用/启用"},
        {"CheckBox4", "KQC6仿真模式选择"},
        {"CheckBox5", "KQB4针打蜂鸣器设置"},
        {"CheckBox6", "KQA3小字体是否有效"},
        {"ph", "打印 H"},
        {"st", "设置参数  T ="},
        {"cbs", "5"},
        {"cs", "5"},
        {"pt", "打印默认代码页"},
        {"st0", "设置参数 t ="},
        {"cst", "0"},
        {"tb", "KQ-A3XX\n波特率设置"},
        {"tc", "1: 9600bps"},
        {"bpb", "蜂鸣提示"},
        {"Label12", "次数："},
        {"bpe1", "3"},
        {"Label13", "时间："},
        {"bpe2", "2"},
        {"sdb", "设置打印浓度"},
        {"dc", "Normal"},
        {"crb", "自动换行"},
        {"crc", "启用"},
        {"cdb", "重打功能"},
        {"cdc", "启用"},
        {"msb", "仿真模式选择"},
        {"msc", "EPSON ESC/POS"},
        {"bb", "蜂鸣器功能"},
        {"bc", "启用"},
        {"fontb", "小字体功能"},
        {"fontc", "启用小字体(9*17)"},
        {"Button1", "打印测试(&P)"},
        {"Edit1", "5"},
        {"RadioButton1", "40/33"},
        {"RadioButton2", "42/35"},
        {"RadioButton3", "36/30"},
        {"Open", "开钱箱(&O)"},
        {"cut", "切纸(&C)"},
        {"Button2", "针打机芯测试"},
        {"dck", "倒置"},
        {"Lfck", "换行"},
        {"zxck", "自选"},
        {"bick", "单向"},
        {"dqck", "对齐"},
        {"Label7", "开始"},
        {"Edit2", "0"},
        {"Label8", "结束"},
        {"Edit3", "400"},
        {"Label2", "请输入要打印的内容："},
        {"Label6", " 连续打印         次"},
        {"Label5", "00 H <=T<=0F H(Hexadicimal)"},
        {"Label9", "m=0,1"},
        {"Label11", "（十进制数据）"},
        {"Label14", "适用于KQ-A310、KQ-A320、"},
        {"Label15", "KQ-A330（K）、KQ-A340"},
        {"cs0", " 1"},
        {"Edit4", ""},
        {"Edit5", ""},
        {"Edit6", "Edit6"},
        {"Edit7", "Edit7"},
        {"ad", "Additional Command"},
        {"Button4", "Button4"},
        {"Image2", ""},
        {"ComboBox1", "10 15 n t(十六进制）"},
        {"dcb", "KQB4 针打黑标设置"},
        {"db", "针打黑标控制设置"},
        {"lcb", "KQ-A350 LED显示"},
        {"lb", "LED显示演示"},
        {"nvcb", "KQC6 NV Logo演示"},
        {"nvd", "NV Logo下载"},
        {"nvp", "NV Logo 打印"},
        {"bbn", "装载 BMP 文件"},
        {"CheckBox7", "KQ串行接口状态检测"},
        {"Button3", "串口状态检测"},
    };
    // Each control must exist, start hidden, show exactly the expected caption and lie fully
    // inside Form1's rectangle.
    for (const auto &[name, text] : captions) {
        QWidget *widget = control(name);
        ASSERT_TRUE(widget) << name;
        ASSERT_TRUE(widget->isHidden()) << name;
        ASSERT_EQ(caption(widget), QString::fromUtf8(text));
        ASSERT_TRUE(Form1->rect().contains(widget->geometry())) << name;
    }
    // These have no caption to compare, so only their existence and hidden state are checked.
    for (const char *name : {"UpDown1", "UpDown2", "UpDown3", "Image1"}) {
        ASSERT_TRUE(control(name)) << name;
        ASSERT_TRUE(control(name)->isHidden()) << name;
    }
}

TEST_F(ServicePanelTest, CheckBoxesStartUntickedAndOnlyTheDefaultRadioButtonIsSelected) {
    ProgramWindows windows;
    // Covers every check box under Form1, not only the group boxes.
    for (QCheckBox *box : Form1->findChildren<QCheckBox *>())
        ASSERT_TRUE(!box->isChecked()) << qPrintable(box->objectName());
    ASSERT_TRUE(Form1->panel->RadioButton1->isChecked());
    ASSERT_TRUE(!Form1->panel->RadioButton2->isChecked());
    ASSERT_TRUE(!Form1->panel->RadioButton3->isChecked());
    // The three radio buttons are exclusive, so picking the third clears the first.
    click(Form1->panel->RadioButton3);
    ASSERT_TRUE(Form1->panel->RadioButton3->isChecked());
    ASSERT_TRUE(!Form1->panel->RadioButton1->isChecked());
}

TEST_F(ServicePanelTest, ListsHoldTheirItemsAndSelection) {
    ProgramWindows windows;
    const QStringList enableDisable{QStringLiteral("启用"), QStringLiteral("禁用")};
    // cbs offers the sixteen hex digits and starts on index 5, the digit 5.
    ASSERT_EQ(items(Form1->panel->cbs),
              QStringLiteral("0 1 2 3 4 5 6 7 8 9 A B C D E F").split(QLatin1Char(' ')));
    ASSERT_EQ(Form1->panel->cbs->currentIndex(), 5);
    ASSERT_EQ(items(Form1->panel->tc), (QStringList{"0:4800bps", "1:9600bps", "2:19200bps", "3:38400bps",
                                                    "4:57600bps", "5:115200bps", "6:2400bps"}));
    // tc starts with no item selected.
    ASSERT_EQ(Form1->panel->tc->currentIndex(), -1);
    ASSERT_EQ(items(Form1->panel->dc), (QStringList{"Light", "Normal", "Dark"}));
    ASSERT_EQ(Form1->panel->dc->currentIndex(), 1);
    for (const QComboBox *list : {Form1->panel->crc, Form1->panel->cdc, Form1->panel->bc}) {
        ASSERT_EQ(items(list), enableDisable);
        ASSERT_EQ(list->currentIndex(), 0);
    }
    ASSERT_EQ(items(Form1->panel->msc), (QStringList{"EPSON ESC/POS", "STAR(Line/T)"}));
    ASSERT_EQ(items(Form1->panel->fontc), (QStringList{"启用小字体(9*17)", "禁用小字体(9*17)"}));
    ASSERT_EQ(items(Form1->panel->ComboBox1), (QStringList{"10 15 n t(十六进制）", "1B 42 n t(十六进制）"}));
    for (const QComboBox *list : {Form1->panel->msc, Form1->panel->fontc, Form1->panel->ComboBox1})
        ASSERT_EQ(list->currentIndex(), 0);
}

TEST_F(ServicePanelTest, EditBoxesLimitWhatCanBeTyped) {
    ProgramWindows windows;
    // Only one hex digit fits in the edit field of cbs.
    ASSERT_EQ(Form1->panel->cbs->lineEdit()->maxLength(), 1);
    ASSERT_EQ(Form1->panel->cst->maxLength(), 3);
    // These edits take no typing; the spinner test shows their text changing only through their
    // spinners.
    for (const QLineEdit *edit : {Form1->panel->bpe1, Form1->panel->bpe2, Form1->panel->cs}) {
        ASSERT_EQ(edit->maxLength(), 2);
        ASSERT_TRUE(edit->isReadOnly());
    }
    ASSERT_TRUE(!Form1->panel->cs->isEnabled());
    reveal(Form1->panel->cst);
    Form1->panel->cst->selectAll();
    QTest::keyClicks(Form1->panel->cst, QStringLiteral("12345"));
    ASSERT_EQ(Form1->panel->cst->text(), QStringLiteral("0")); // disabled until szt0 is ticked
    click(Form1->panel->szt0);
    Form1->panel->cst->selectAll();
    QTest::keyClicks(Form1->panel->cst, QStringLiteral("12345"));
    // With szt0 ticked, the limit of 3 keeps the first three characters of 12345, and selectAll
    // first makes the typing replace the start value 0.
    ASSERT_EQ(Form1->panel->cst->text(), QStringLiteral("123"));
}

TEST_F(ServicePanelTest, SpinnersStepTheirBuddyWithinTheRange) {
    ProgramWindows windows;
    struct Case {
        TUpDown *spinner;
        QLineEdit *buddy;
        int start;
        int max;
    };
    // Disabled spinners ignore clicks, so their groups are ticked first: szt for UpDown3, and bpck
    // for UpDown1 and UpDown2.
    click(Form1->panel->szt);
    click(Form1->panel->bpck);
    const Case cases[] = {{Form1->panel->UpDown1, Form1->panel->bpe1, 3, 10},
                          {Form1->panel->UpDown2, Form1->panel->bpe2, 2, 10},
                          {Form1->panel->UpDown3, Form1->panel->cs, 5, 30}};
    for (const Case &c : cases) {
        ASSERT_EQ(c.spinner->position(), c.start);
        ASSERT_EQ(c.spinner->minimum(), 0);
        ASSERT_EQ(c.spinner->maximum(), c.max);
        // max+3 clicks overshoot each end, which shows the value clamps at max and at 0 instead of
        // wrapping.
        for (int i = 0; i < c.max + 3; ++i)
            click(c.spinner->upButton);
        ASSERT_EQ(c.buddy->text(), QString::number(c.max)); // no wrap
        for (int i = 0; i < c.max + 3; ++i)
            click(c.spinner->downButton);
        ASSERT_EQ(c.buddy->text(), QStringLiteral("0"));
        // One step up from 0 gives 1, so stepping still works after clamping at the bottom.
        click(c.spinner->upButton);
        ASSERT_EQ(c.buddy->text(), QStringLiteral("1"));
    }
}

TEST_F(ServicePanelTest, GroupsStartDisabledAndFollowTheirCheckBox) {
    ProgramWindows windows;
    MessageRecorder recorder;
    const QList<Group> all = groups();
    for (const Group &group : all)
        for (const char *name : group.controls)
            ASSERT_TRUE(!control(name)->isEnabled()) << name;
    // Each box is ticked and then unticked again before the next one, so every round starts with
    // all groups disabled.
    for (const Group &group : all) {
        auto *box = qobject_cast<QCheckBox *>(control(group.box));
        ASSERT_TRUE(box) << group.box;
        click(box);
        for (const Group &other : all)
            for (const char *name : other.controls)
                ASSERT_TRUE(control(name)->isEnabled() == (&other == &group)) << name;
        click(box);
        for (const char *name : group.controls)
            ASSERT_TRUE(!control(name)->isEnabled()) << name;
    }
    // Toggling the group boxes must not show any message.
    ASSERT_TRUE(recorder.entries.isEmpty());
}

TEST_F(ServicePanelTest, ControlsWithoutAGroupStartEnabled) {
    ProgramWindows windows;
    // Controls that belong to no group box are usable from the start.
    for (const char *name : {"Button1", "Edit1", "RadioButton1", "RadioButton2", "RadioButton3", "Open",
                             "cut", "Button2", "dck", "Lfck", "zxck", "bick", "dqck", "Edit2", "Edit3"})
        ASSERT_TRUE(control(name)->isEnabled()) << name;
}

TEST_F(ServicePanelTest, DisabledButtonsTakeNoClick) {
    ProgramWindows windows;
    MessageRecorder recorder;
    // An empty dk makes an enabled ph show NoticeStr, so a silent click proves that ph was
    // disabled.
    type(Form1->dk, QString());
    click(Form1->panel->ph); // enabled it would show the notice
    ASSERT_TRUE(recorder.entries.isEmpty());
    click(Form1->panel->szt);
    click(Form1->panel->ph);
    // Once szt is ticked, the same click shows exactly one notice.
    ASSERT_EQ(recorder.texts(), QStringList{NoticeStr});
}

TEST_F(ServicePanelTest, SerialRateGroupSelectsCom3At9600WhenTicked) {
    ProgramWindows windows;
    choose(Form1->dk, QStringLiteral("Ethernet"));
    // Ticking tcb moves dk from Ethernet to COM3 at index 4 and sd to 9600 at index 2.
    click(Form1->panel->tcb);
    ASSERT_EQ(Form1->dk->currentText(), QStringLiteral("COM3"));
    ASSERT_EQ(Form1->dk->currentIndex(), 4);
    ASSERT_EQ(Form1->sd->currentText(), QStringLiteral("9600"));
    ASSERT_EQ(Form1->sd->currentIndex(), 2);
    ASSERT_TRUE(Form1->panel->tb->isEnabled() && Form1->panel->tc->isEnabled());

    choose(Form1->dk, QStringLiteral("LPT1"));
    type(Form1->sd, QStringLiteral("4800"));
    click(Form1->panel->tcb); // unticking leaves the choice alone
    ASSERT_EQ(Form1->dk->currentText(), QStringLiteral("LPT1"));
    ASSERT_EQ(Form1->sd->currentText(), QStringLiteral("4800"));
    ASSERT_TRUE(!Form1->panel->tb->isEnabled() && !Form1->panel->tc->isEnabled());

    // Ticking again restores COM3 and 9600 even though other values were chosen by hand in
    // between.
    click(Form1->panel->tcb);
    ASSERT_EQ(Form1->dk->currentIndex(), 4);
    ASSERT_EQ(Form1->sd->currentIndex(), 2);
    ASSERT_EQ(Form1->sd->currentText(), QStringLiteral("9600"));
}

TEST_F(ServicePanelTest, EntryControlsOfTheOtherWindowsStartAsTheirWindowsNeed) {
    ProgramWindows windows;
    // The check boxes that lead to the other windows are drawn in bold.
    for (const QCheckBox *box : {Form1->panel->dcb, Form1->panel->lcb, Form1->panel->nvcb})
        ASSERT_TRUE(box->font().bold()) << qPrintable(box->objectName());
    // Their buttons start disabled, while CheckBox7 itself starts enabled and unticked.
    for (const QWidget *button :
         {static_cast<QWidget *>(Form1->panel->db), static_cast<QWidget *>(Form1->panel->lb),
          static_cast<QWidget *>(Form1->panel->nvd), static_cast<QWidget *>(Form1->panel->nvp),
          static_cast<QWidget *>(Form1->panel->bbn), static_cast<QWidget *>(Form1->panel->Button3)})
        ASSERT_TRUE(!button->isEnabled()) << qPrintable(button->objectName());
    ASSERT_TRUE(Form1->panel->CheckBox7->isEnabled());
    ASSERT_TRUE(!Form1->panel->CheckBox7->isChecked());
}
