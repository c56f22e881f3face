#include "app/mainwindow.h"
#include "lef/ledf.h"
#include "shared/sharedstate.h"
#include "support/deviceprinter.h"
#include "support/netprinter.h"
#include "support/programtest.h"
#include "support/ptyprinter.h"

#include <QLineEdit>
#include <QTest>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

const QString serialPortMessage = QStringLiteral("You must select Serial Port for KQ-A350's LED Display!!");
const QString rateMessage = QStringLiteral("You must select 2400bps for KQ-A350's LED Display!!");

// Types into a list field as a user would: the list follows the typed text.
void typeInto(TComboBox *list, const QString &text) {
    list->lineEdit()->clear();
    QTest::keyClicks(list->lineEdit(), text);
}

using LedWindow = ProgramTest;

struct ButtonRow {
    const char *name;
    const char *buttonName;
    QString amount;
    QByteArray bytes;
};

class LedButton : public ProgramTestWithParam<ButtonRow> {};

TEST_P(LedButton, WritesItsCommandToTheParallelDevice) {
    const ButtonRow &row = GetParam();
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    Form1->dk->setCurrentIndex(0);
    ledf->Edit1->setText(row.amount);
    ledf->findChild<QPushButton *>(QLatin1String(row.buttonName))->click();
    EXPECT_EQ(printer.contents(), row.bytes);
    EXPECT_EQ(CmdStr, row.bytes);
    EXPECT_TRUE(recorder.entries.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, LedButton,
    ::testing::Values(ButtonRow{"light unit price", "Button2", "12345678", QByteArray::fromHex("1b7331")},
                      ButtonRow{"light total", "Button3", "12345678", QByteArray::fromHex("1b7332")},
                      ButtonRow{"default amount, 12 bytes", "Button4", "12345678",
                                QByteArray::fromHex("1b5141 3132333435363738 0d")},
                      ButtonRow{"empty amount, 4 bytes", "Button4", "", QByteArray::fromHex("1b51410d")},
                      ButtonRow{"letters unchanged", "Button4", "Ab.x 9", QByteArray("\x1bQAAb.x 9\r")},
                      ButtonRow{"clear screen", "Button5", "12345678", QByteArray::fromHex("0c")},
                      ButtonRow{"clear cursor line", "Button6", "12345678", QByteArray::fromHex("18")},
                      ButtonRow{"initialise", "Button7", "12345678", QByteArray::fromHex("1b40")}),
    rowName<::testing::TestParamInfo<ButtonRow>>);

TEST_F(LedWindow, AmountTakesAtMostNineCharacters) {
    ledf->Edit1->clear();
    QTest::keyClicks(ledf->Edit1, QStringLiteral("1234567890"));
    EXPECT_EQ(ledf->Edit1->text(), QStringLiteral("123456789"));
}

TEST_F(LedWindow, ServesTheSerialPortsBeyondCom4) {
    PtyPrinter printer(environment, QStringLiteral("COM5"));
    Form1->dk->setCurrentIndex(6);
    Form1->sd->setCurrentIndex(0);
    ledf->Button7->click();
    EXPECT_EQ(printer.waitForBytes(2), QByteArray::fromHex("1b40"));
    EXPECT_EQ(Form1->cp.BaudRate(), 2400);
    EXPECT_FALSE(Form1->cp.Connected());
}

TEST_F(LedWindow, ServesTheNetworkRoute) {
    NetPrinter printer;
    Form1->dk->setCurrentIndex(10);
    Form1->IPE->setIPString(QStringLiteral("127.0.0.1"));
    ledf->Button4->click();
    EXPECT_EQ(printer.waitForConnections(1),
              QList<QByteArray>{QByteArray::fromHex("1b5141 3132333435363738 0d")});
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(LedWindow, NoPortChosenSendsNothingAndShowsNothing) {
    Form1->dk->setCurrentIndex(-1);
    CmdStr.clear();
    ledf->Button2->click();
    EXPECT_EQ(CmdStr, QByteArray::fromHex("1b7331"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(LedWindow, CloseHidesAndKeepsTheAmount) {
    ledf->show();
    ledf->Edit1->setText(QStringLiteral("42"));
    ledf->Button1->click();
    EXPECT_TRUE(ledf->isHidden());
    EXPECT_EQ(ledf->Edit1->text(), QStringLiteral("42"));
}

struct OpeningRow {
    const char *name;
    QString port; // an item's text, or typed when no item has it exactly
    QString rate;
    QStringList messages;
};

class LedOpening : public ProgramTestWithParam<OpeningRow> {};

TEST_P(LedOpening, ChecksForASerialPortAt2400) {
    const OpeningRow &row = GetParam();
    Form1->panel->lcb->click(); // enables lb, choosing COM1 at 2400
    const int item = Form1->dk->findText(row.port);
    if (item >= 0)
        Form1->dk->setCurrentIndex(item);
    else
        typeInto(Form1->dk, row.port);
    typeInto(Form1->sd, row.rate);
    ASSERT_EQ(Form1->dk->currentText(), row.port);
    ASSERT_EQ(Form1->sd->currentText(), row.rate);

    Form1->panel->lb->click();
    EXPECT_EQ(recorder.texts(), row.messages);
    EXPECT_EQ(ledf->isVisible(), row.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Ports, LedOpening,
    ::testing::Values(OpeningRow{"Ethernet", "Ethernet", "2400", {serialPortMessage}},
                      OpeningRow{"LPT1", "LPT1", "2400", {serialPortMessage}},
                      OpeningRow{"COM1 at 9600", "COM1", "9600", {rateMessage}},
                      OpeningRow{"typed com1", "com1", "2400", {serialPortMessage}},
                      OpeningRow{"typed 2400 baud with a blank", "COM1", "2400 ", {rateMessage}},
                      OpeningRow{"COM1 at 2400", "COM1", "2400", {}},
                      OpeningRow{"COM8 at 2400", "COM8", "2400", {}},
                      OpeningRow{"typed COM9 at 2400", "COM9", "2400", {}}),
    rowName<::testing::TestParamInfo<OpeningRow>>);

TEST_F(LedWindow, TickingChoosesCom1At2400AndUntickingKeepsTheChoice) {
    Form1->dk->setCurrentIndex(1);
    Form1->sd->setCurrentIndex(5);
    ASSERT_FALSE(Form1->panel->lb->isEnabled());
    const qint32 rateBefore = Form1->cp.BaudRate();

    Form1->panel->lcb->click();
    EXPECT_TRUE(Form1->panel->lb->isEnabled());
    EXPECT_EQ(Form1->dk->currentIndex(), 2);
    EXPECT_EQ(Form1->dk->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(Form1->sd->currentIndex(), 0);
    EXPECT_EQ(Form1->sd->currentText(), QStringLiteral("2400"));
    EXPECT_EQ(Form1->cp.BaudRate(), rateBefore); // the rate list's change handler did not run

    Form1->dk->setCurrentIndex(7);
    Form1->panel->lcb->click();
    EXPECT_FALSE(Form1->panel->lb->isEnabled());
    EXPECT_EQ(Form1->dk->currentIndex(), 7);
    EXPECT_EQ(Form1->sd->currentIndex(), 0);
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(LedWindow, Layout) {
    EXPECT_EQ(ledf->windowTitle(), QStringLiteral("KQ-A350 LED显示演示"));
    EXPECT_EQ(ledf->geometry(), QRect(192, 114, 476, 337));
    const struct {
        const char *name;
        QString caption;
        QRect geometry;
        int pixels;
    } buttons[] = {
        {"Button2", QStringLiteral("亮 单价"), {144, 8, 161, 33}, 14},
        {"Button3", QStringLiteral("亮 总计"), {144, 48, 161, 33}, 14},
        {"Button4", QStringLiteral("显示 金额"), {144, 87, 161, 33}, 14},
        {"Button5", QStringLiteral("清屏"), {144, 128, 161, 33}, 14},
        {"Button6", QStringLiteral("清光标行"), {144, 168, 161, 33}, 14},
        {"Button7", QStringLiteral("初始化 LED"), {144, 208, 161, 33}, 14},
        {"Button1", QStringLiteral("关    闭"), {128, 248, 193, 41}, 21},
    };
    for (const auto &b : buttons) {
        const QPushButton *button = ledf->findChild<QPushButton *>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption) << b.name;
        EXPECT_EQ(button->geometry(), b.geometry) << b.name;
        EXPECT_EQ(button->font().pixelSize(), b.pixels) << b.name;
    }
    EXPECT_EQ(ledf->Edit1->text(), QStringLiteral("12345678"));
    EXPECT_EQ(ledf->Edit1->geometry(), QRect(312, 88, 105, 30));
    EXPECT_EQ(ledf->Edit1->font().pixelSize(), 19);
    EXPECT_EQ(ledf->Edit1->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(ledf->Image1->geometry(), QRect(328, 248, 137, 49));
    EXPECT_EQ(ledf->Image1->pixmap().size(), QSize(133, 39));
}

} // namespace
