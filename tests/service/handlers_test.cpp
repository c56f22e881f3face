#include "app/mainwindow.h"
#include "app/startup.h"
#include "service/basiccommands.h"
#include "service/codepagecommands.h"
#include "service/impacttest.h"
#include "servicetesting.h"
#include "shared/sharedstate.h"
#include "support/deviceprinter.h"
#include "support/messagerecorder.h"
#include "support/netprinter.h"
#include "support/programwindows.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include "support/gtestqt.h"
#include <gtest/gtest.h>

using Entry = MessageRecorder::Entry;
using Entries = QList<MessageRecorder::Entry>;

// The service panel's command handlers: what each click sends over which route, and which message
// stops it in which order.
class ServiceHandlersTest : public ::testing::Test {
  protected:
    static QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

    static void chooseSerial() {
        choose(Form1->dk, QStringLiteral("COM3"));
        choose(Form1->sd, QStringLiteral("9600"));
    }

    static void ownRange(const QString &first, const QString &last) {
        if (!Form1->panel->zxck->isChecked())
            click(Form1->panel->zxck);
        Form1->panel->Edit2->setText(first);
        Form1->panel->Edit3->setText(last);
    }
};

TEST_F(ServiceHandlersTest, BasicCommandsReachTheSerialPrinter) {
    TestEnvironment environment;
    MessageRecorder recorder;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    ProgramWindows windows;
    chooseSerial();
    click(Form1->panel->Button1);
    ASSERT_EQ(printer.waitForBytes(218), printTestCommand(5, 40));
    click(Form1->panel->RadioButton2);
    Form1->panel->Edit1->setText(QStringLiteral(" +2"));
    click(Form1->panel->Button1);
    click(Form1->panel->Open);
    click(Form1->panel->cut);
    ASSERT_EQ(printer.waitForBytes(218 + 99 + 6 + 4).mid(218),
              printTestCommand(2, 42) + hex("1B70003232 0D") + hex("1D564218"));
    ASSERT_TRUE(recorder.entries.isEmpty());
}

TEST_F(ServiceHandlersTest, CodePageCommandsKeepTheirZeroBytesOnTheParallelRoute) {
    TestEnvironment environment;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    click(Form1->panel->szt0);
    click(Form1->panel->pt);
    ASSERT_EQ(printer.contents(), codePagePrintCommand());
    Form1->panel->cst->setText(QStringLiteral("300"));
    click(Form1->panel->st0);
    ASSERT_EQ(printer.contents(), hex("1F1B1FFF 2C 0A0A"));
    click(Form1->panel->szt);
    type(Form1->panel->cbs, QStringLiteral("f"));
    click(Form1->panel->st);
    ASSERT_EQ(printer.contents(), hex("1F1B1FFC 0F"));
    click(Form1->panel->ph);
    ASSERT_EQ(printer.contents(), hex("1F1B1FFB 1B6406"));
}

TEST_F(ServiceHandlersTest, ImpactTestAtStartValuesReachesTheParallelPrinter) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    click(Form1->panel->Button2);
    const QByteArray stream = printer.contents();
    ASSERT_EQ(stream.size(), 23463);
    ASSERT_EQ(stream, impactTestCommand(ImpactTestSettings{}));
    ASSERT_TRUE(recorder.entries.isEmpty());
}

TEST_F(ServiceHandlersTest, ImpactTestReadsItsControlsAndReachesTheSerialPrinter) {
    TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    ProgramWindows windows;
    chooseSerial();
    ownRange(QStringLiteral("0"), QStringLiteral("400"));
    click(Form1->panel->dck);
    click(Form1->panel->bick);
    click(Form1->panel->dqck);
    Form1->panel->cst->setText(QStringLiteral("1")); // szt0 unticked: disabled, and still read
    click(Form1->panel->Button2);
    const QByteArray stream = printer.waitForBytes(86983, 20000);
    ASSERT_EQ(stream.size(), 86983);
    ASSERT_EQ(stream.left(22), hex("1B401B7B01 1B5501 1B6101 300A 1C530000 1B2A010000"));
    click(Form1->panel->Lfck);
    ownRange(QStringLiteral("-1"), QStringLiteral("0"));
    click(Form1->panel->Button2);
    const QByteArray second = printer.waitForBytes(86983 + 68).mid(86983);
    ASSERT_EQ(second.size(), 68);
    ASSERT_EQ(second.mid(11, 18), hex("2D310A 1C530000 1B2A01FF00 D0BB46 0D0A 30"));
}

TEST_F(ServiceHandlersTest, ImpactTestConvertsItsInputsBeforeThePortCheck) {
    struct Case {
        bool own;
        const char *first;
        const char *last;
        const char *mode;
        const char *error; // nullptr: the notice
        qsizetype built;   // length of CmdStr afterwards; -1: unchanged
    };
    const Case cases[] = {{true, "a", "b", "0", "'a' is not a valid integer value.", -1},
                          {true, "0", "1 ", "0", "'1 ' is not a valid integer value.", -1},
                          {false, "a", "b", "x", "'x' is not a valid integer value.", -1},
                          {true, "3", "3", "", "'' is not a valid integer value.", -1},
                          {true, "5", "4", "x", nullptr, 35},
                          {false, "a", "b", "0", nullptr, 23463}};
    for (const Case &c : cases) {
        MessageRecorder recorder;
        ProgramWindows windows;
        type(Form1->dk, QString());
        if (c.own)
            ownRange(QString::fromUtf8(c.first), QString::fromUtf8(c.last));
        else {
            Form1->panel->Edit2->setText(QString::fromUtf8(c.first));
            Form1->panel->Edit3->setText(QString::fromUtf8(c.last));
        }
        Form1->panel->cst->setText(QString::fromUtf8(c.mode));
        CmdStr = QByteArrayLiteral("earlier");
        click(Form1->panel->Button2);
        const Entry expected =
            c.error ? MessageRecorder::err(QString::fromUtf8(c.error)) : MessageRecorder::info(NoticeStr);
        ASSERT_EQ(recorder.entries, Entries{expected});
        ASSERT_EQ(CmdStr.size(), c.built < 0 ? qsizetype(7) : c.built);
    }
}

TEST_F(ServiceHandlersTest, ImpactTestRefusesAStreamBeyond16MiBBeforeBuildingIt) {
    struct Case {
        const char *first;
        const char *last;
        bool lineFeed;
        QString tail;
    };
    const int largest = *largestImpactTestLastLine(0, false);
    const int largestWithLineFeed = *largestImpactTestLastLine(0, true);
    ASSERT_TRUE(largest > 5000 && largest < 6000 && largestWithLineFeed < largest);
    const Case cases[] = {
        {"0", "100000", false, QStringLiteral(" The largest accepted last line is %1.").arg(largest)},
        {"0", "100000", true,
         QStringLiteral(" The largest accepted last line is %1.").arg(largestWithLineFeed)},
        {"-2147483648", "2147483647", false,
         QStringLiteral(" The largest accepted last line is %1.")
             .arg(*largestImpactTestLastLine(-2147483647 - 1, false))},
        {"20000000", "20000000", false,
         QStringLiteral(" Line 20000000 alone is too long; choose a smaller first line.")},
    };
    for (const Case &c : cases) {
        TestEnvironment environment;
        MessageRecorder recorder;
        DevicePrinter printer(environment, QStringLiteral("LPT1"));
        ProgramWindows windows;
        ownRange(QString::fromUtf8(c.first), QString::fromUtf8(c.last));
        if (c.lineFeed)
            click(Form1->panel->Lfck);
        Form1->panel->cst->setText(QStringLiteral("x")); // a refused range reads no mode
        CmdStr = QByteArrayLiteral("earlier");
        click(Form1->panel->Button2);
        const QString expected =
            QStringLiteral("The line range %1 to %2 would make a test stream of more than 16 MiB.")
                .arg(QString::fromUtf8(c.first), QString::fromUtf8(c.last)) +
            c.tail;
        ASSERT_EQ(recorder.entries, Entries{MessageRecorder::info(expected)});
        ASSERT_EQ(CmdStr, QByteArrayLiteral("earlier"));
        ASSERT_TRUE(printer.contents().isEmpty());
    }
}

TEST_F(ServiceHandlersTest, ImpactTestAtTheLargestAcceptedRangeIsSent) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    const int largest = *largestImpactTestLastLine(0, false);
    ownRange(QStringLiteral("0"), QString::number(largest));
    click(Form1->panel->Button2);
    ASSERT_TRUE(recorder.entries.isEmpty());
    ASSERT_EQ(printer.contents().size(), impactTestLength(0, largest, false));
    ASSERT_TRUE(printer.contents().size() <= 16 * 1024 * 1024);
}

TEST_F(ServiceHandlersTest, PrintTestRefusesACommandBeyond16MiBBeforeBuildingIt) {
    for (const int lineLength : {40, 42, 36}) {
        const int largest = largestPrintTestCount(lineLength);
        ASSERT_LE(printTestLength(largest, lineLength), 16 * 1024 * 1024);
        ASSERT_GT(printTestLength(largest + 1, lineLength), 16 * 1024 * 1024);
        for (const QString &count :
             {QString::number(largest + 1), QStringLiteral("25000000"), QStringLiteral("2147483647")}) {
            TestEnvironment environment;
            MessageRecorder recorder;
            DevicePrinter printer(environment, QStringLiteral("LPT1"));
            ProgramWindows windows;
            click(lineLength == 40   ? Form1->panel->RadioButton1
                  : lineLength == 42 ? Form1->panel->RadioButton2
                                     : Form1->panel->RadioButton3);
            Form1->panel->Edit1->setText(count);
            CmdStr = QByteArrayLiteral("earlier");
            click(Form1->panel->Button1);
            ASSERT_EQ(recorder.entries,
                      Entries{MessageRecorder::info(
                          QStringLiteral("The print test count %1 would make a command of more than 16 MiB. "
                                         "The largest accepted count is %2.")
                              .arg(count)
                              .arg(largest))});
            ASSERT_EQ(CmdStr, QByteArrayLiteral("earlier"));
            ASSERT_TRUE(printer.contents().isEmpty());
        }
    }
}

TEST_F(ServiceHandlersTest, PrintTestAtTheLargestAcceptedCountIsSent) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    const int largest = largestPrintTestCount(40);
    Form1->panel->Edit1->setText(QString::number(largest));
    click(Form1->panel->Button1);
    ASSERT_TRUE(recorder.entries.isEmpty());
    ASSERT_EQ(printer.contents().size(), qint64(13) + qint64(largest) * 41);
    ASSERT_LE(printer.contents().size(), 16 * 1024 * 1024);
}

TEST_F(ServiceHandlersTest, ParameterTReportsABadListTextEvenWithoutAPort) {
    MessageRecorder recorder;
    ProgramWindows windows;
    type(Form1->dk, QString());
    click(Form1->panel->szt);
    type(Form1->panel->cbs, QStringLiteral("G"));
    click(Form1->panel->st);
    type(Form1->panel->cbs, QStringLiteral("A"));
    click(Form1->panel->st);
    ASSERT_EQ(recorder.entries,
              (Entries{MessageRecorder::err(QStringLiteral("'$G' is not a valid integer value.")),
                       MessageRecorder::info(NoticeStr)}));
    ASSERT_EQ(CmdStr, hex("1F1B1FFC 0A")); // built before the port check
}

TEST_F(ServiceHandlersTest, WithoutAPortTheNoticeComesFirst) {
    MessageRecorder recorder;
    ProgramWindows windows;
    type(Form1->dk, QString());
    click(Form1->panel->szt);
    click(Form1->panel->szt0);
    Form1->panel->Edit1->setText(QStringLiteral("five"));
    Form1->panel->cst->setText(QStringLiteral("abc"));
    const QList<QAbstractButton *> buttons{Form1->panel->Button1, Form1->panel->Open, Form1->panel->cut,
                                           Form1->panel->ph,      Form1->panel->st0,  Form1->panel->pt};
    for (QAbstractButton *button : buttons) {
        CmdStr = QByteArrayLiteral("earlier");
        click(button);
        ASSERT_EQ(recorder.entries.size(), buttons.indexOf(button) + 1);
        ASSERT_EQ(recorder.entries.last(), MessageRecorder::info(NoticeStr));
        ASSERT_EQ(CmdStr, button == Form1->panel->ph ? hex("1F1B1FFB 1B6406") : QByteArrayLiteral("earlier"));
    }
}

TEST_F(ServiceHandlersTest, PrintTestRefusesACountFollowedByABlank) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    Form1->panel->Edit1->setText(QStringLiteral("5 "));
    click(Form1->panel->Button1);
    ASSERT_EQ(recorder.entries,
              Entries{MessageRecorder::err(QStringLiteral("'5 ' is not a valid integer value."))});
    ASSERT_TRUE(printer.contents().isEmpty());
    Form1->panel->Edit1->setText(QStringLiteral("0"));
    click(Form1->panel->Button1);
    ASSERT_EQ(printer.contents(), hex("1B401B55001B330E 1B401B6406"));
}

TEST_F(ServiceHandlersTest, OptionButtonsSendTheirListsValue) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    struct Case {
        QCheckBox *group;
        QPushButton *button;
        TComboBox *list;
        const char *atStart;
        const char *item; // the item chosen next; nullptr: no item selected
        const char *changed;
    };
    const Case cases[] = {
        {Form1->panel->CheckBox1, Form1->panel->sdb, Form1->panel->dc, "1F1B1F60040506 55", nullptr,
         "1F1B1F60040506 77"},
        {Form1->panel->CheckBox2, Form1->panel->crb, Form1->panel->crc, "1F1B1F58141516 22", "禁用",
         "1F1B1F58141516 11"},
        {Form1->panel->CheckBox3, Form1->panel->cdb, Form1->panel->cdc, "1F1B1FF4112233 55", "禁用",
         "1F1B1FF4112233 33"},
        {Form1->panel->CheckBox4, Form1->panel->msb, Form1->panel->msc, "1F1B1FDC101112151617 55",
         "STAR(Line/T)", "1F1B1FDC101112151617 33"},
        {Form1->panel->CheckBox5, Form1->panel->bb, Form1->panel->bc, "1F1B1F42656570 08", "禁用",
         "1F1B1F42656570 06"},
        {Form1->panel->CheckBox6, Form1->panel->fontb, Form1->panel->fontc, "1F1B1FE5090603 AA",
         "禁用小字体(9*17)", "1F1B1FE5090603 77"},
    };
    for (const Case &c : cases) {
        click(c.group);
        click(c.button);
        ASSERT_EQ(printer.contents(), hex(c.atStart));
        if (c.item)
            choose(c.list, QString::fromUtf8(c.item));
        else
            type(c.list, QString());
        click(c.button);
        ASSERT_EQ(printer.contents(), hex(c.changed));
    }
    ASSERT_TRUE(recorder.entries.isEmpty());
}

TEST_F(ServiceHandlersTest, BeeperPromptSendsTheSpinnerPositions) {
    TestEnvironment environment;
    DevicePrinter printer(environment, QStringLiteral("LPT2"));
    ProgramWindows windows;
    choose(Form1->dk, QStringLiteral("LPT2"));
    click(Form1->panel->bpck);
    click(Form1->panel->bpb);
    ASSERT_EQ(printer.contents(), hex("1015 03 02"));
    for (int i = 0; i < 8; ++i)
        click(Form1->panel->UpDown1->upButton);
    for (int i = 0; i < 2; ++i)
        click(Form1->panel->UpDown2->downButton);
    click(Form1->panel->bpb);
    ASSERT_EQ(printer.contents(), hex("1015 0A 00"));
}

TEST_F(ServiceHandlersTest, SerialRateNeedsASerialPort) {
    TestEnvironment environment;
    MessageRecorder recorder;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    ProgramWindows windows;
    const QString refusal = QStringLiteral("You must select Serial Port for KQ-A310 with serial port!!");
    click(Form1->panel->tcb); // also chooses COM3 at 9600
    choose(Form1->dk, QStringLiteral("LPT2"));
    click(Form1->panel->tb);
    type(Form1->dk, QStringLiteral("COM"));
    click(Form1->panel->tb);
    ASSERT_EQ(recorder.entries, (Entries{MessageRecorder::info(refusal), MessageRecorder::info(refusal)}));
    ASSERT_TRUE(printer.received().isEmpty());
    chooseSerial();
    click(Form1->panel->tb);
    type(Form1->panel->tc, QStringLiteral("5:115200bps"));
    click(Form1->panel->tb);
    ASSERT_EQ(printer.waitForBytes(10), hex("1F1B1FFD01 1F1B1FFD05"));
    type(Form1->panel->tc, QString());
    click(Form1->panel->tb);
    ASSERT_EQ(recorder.entries.last(),
              MessageRecorder::err(QStringLiteral("'' is not a valid integer value.")));
}

TEST_F(ServiceHandlersTest, NetworkRouteCarriesThePanelsCommands) {
    MessageRecorder recorder;
    NetPrinter printer;
    ProgramWindows windows;
    Form1->IPE->setIPString(QStringLiteral("127.0.0.1"));
    click(Form1->panel->tcb); // chooses COM3; the serial-rate command also serves the network route
    choose(Form1->dk, QStringLiteral("Ethernet"));
    click(Form1->panel->Open);
    click(Form1->panel->tb);
    click(Form1->panel->Button2);
    const QList<QByteArray> connections = printer.waitForConnections(3);
    ASSERT_EQ(connections.size(), 3);
    ASSERT_EQ(connections[0], hex("1B70003232 0D")); // the 00 included
    ASSERT_EQ(connections[1], hex("1F1B1FFD 01"));
    ASSERT_EQ(connections[2], impactTestCommand(ImpactTestSettings{}));
    ASSERT_TRUE(recorder.entries.isEmpty());
}

TEST_F(ServiceHandlersTest, OptionCommandsWithoutAPortSendAndShowNothing) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    type(Form1->dk, QString());
    click(Form1->panel->CheckBox1);
    click(Form1->panel->bpck);
    click(Form1->panel->sdb);
    click(Form1->panel->bpb);
    ASSERT_TRUE(recorder.entries.isEmpty());
    ASSERT_TRUE(printer.contents().isEmpty());
    ASSERT_EQ(CmdStr, hex("1015 03 02")); // built, then nothing to send it over
}
