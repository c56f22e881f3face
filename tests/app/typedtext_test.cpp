// Text typed into an editable list that names none of its items is refused before anything is sent.
#include "app/mainwindow.h"
#include "shared/sharedstate.h"
#include "support/deviceprinter.h"
#include "support/programtest.h"

#include <QTest>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

struct TypedTextRow {
    const char *name;
    TComboBox *(*list)();
    QCheckBox *(*group)(); // ticked first when the list belongs to a group
    QAbstractButton *(*button)();
    const char *typed;
    const char *refusal; // nullptr: NoticeStr
    int itemAfter;       // chosen afterwards, to show that the same press then sends
};

class TypedText : public ProgramTestWithParam<TypedTextRow> {};

TEST_P(TypedText, IsRefusedWithAMessageAndNothingIsSent) {
    const TypedTextRow &row = GetParam();
    DevicePrinter lpt1(environment, QStringLiteral("LPT1"));
    DevicePrinter typedPort(environment, QStringLiteral("COM9"));
    Form1->show();
    Form1->panel->show();
    if (row.group) {
        row.group()->show();
        QTest::mouseClick(row.group(), Qt::LeftButton);
    }
    TComboBox *list = row.list();
    list->show();
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), QString::fromUtf8(row.typed));
    ASSERT_EQ(list->currentIndex(), -1);
    QAbstractButton *button = row.button();
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(recorder.entries, QList<MessageRecorder::Entry>{MessageRecorder::info(
                                    row.refusal ? QString::fromUtf8(row.refusal) : NoticeStr)});
    EXPECT_TRUE(lpt1.contents().isEmpty());
    EXPECT_TRUE(typedPort.contents().isEmpty());

    list->setCurrentIndex(row.itemAfter);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(lpt1.contents().isEmpty());
    EXPECT_EQ(recorder.entries.size(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lists, TypedText,
    ::testing::Values(
        TypedTextRow{"auto_disconnect", [] { return Form1->Autocb; }, nullptr,
                     [] { return static_cast<QAbstractButton *>(Form1->Button6); }, "hello",
                     "Choose an auto-disconnect setting from the list.", 5},
        TypedTextRow{"auto_disconnect_minutes", [] { return Form1->Autocb; }, nullptr,
                     [] { return static_cast<QAbstractButton *>(Form1->Button6); }, "5",
                     "Choose an auto-disconnect setting from the list.", 0},
        TypedTextRow{"density", [] { return Form1->panel->dc; }, [] { return Form1->panel->CheckBox1; },
                     [] { return static_cast<QAbstractButton *>(Form1->panel->sdb); }, "darker",
                     "Choose a print density from the list.", 2},
        TypedTextRow{"line_feed", [] { return Form1->panel->crc; }, [] { return Form1->panel->CheckBox2; },
                     [] { return static_cast<QAbstractButton *>(Form1->panel->crb); }, "on",
                     "Choose an automatic line feed setting from the list.", 1},
        TypedTextRow{"reprint", [] { return Form1->panel->cdc; }, [] { return Form1->panel->CheckBox3; },
                     [] { return static_cast<QAbstractButton *>(Form1->panel->cdb); }, "yes",
                     "Choose a reprint setting from the list.", 1},
        TypedTextRow{"emulation", [] { return Form1->panel->msc; }, [] { return Form1->panel->CheckBox4; },
                     [] { return static_cast<QAbstractButton *>(Form1->panel->msb); }, "STAR",
                     "Choose an emulation mode from the list.", 1},
        TypedTextRow{"buzzer", [] { return Form1->panel->bc; }, [] { return Form1->panel->CheckBox5; },
                     [] { return static_cast<QAbstractButton *>(Form1->panel->bb); }, "off",
                     "Choose a buzzer setting from the list.", 1},
        TypedTextRow{"small_font", [] { return Form1->panel->fontc; }, [] { return Form1->panel->CheckBox6; },
                     [] { return static_cast<QAbstractButton *>(Form1->panel->fontb); }, "9*17",
                     "Choose a small font setting from the list.", 1},
        TypedTextRow{"port_for_set", [] { return Form1->dk; }, nullptr,
                     [] { return static_cast<QAbstractButton *>(Form1->Button6); }, "COM9", nullptr, 0},
        TypedTextRow{"port_for_cut", [] { return Form1->dk; }, nullptr,
                     [] { return static_cast<QAbstractButton *>(Form1->panel->cut); }, "COM9", nullptr, 0},
        TypedTextRow{"port_in_lower_case", [] { return Form1->dk; }, nullptr,
                     [] { return static_cast<QAbstractButton *>(Form1->Button6); }, "lpt1", nullptr, 0}),
    rowName<::testing::TestParamInfo<TypedTextRow>>);
// clang-format on

} // namespace
