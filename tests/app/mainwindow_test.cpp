#include "app/mainwindow.h"
#include "app/startup.h"
#include "coms/form2.h"
#include "core/controlchars.h"
#include "df/bmf.h"
#include "lef/ledf.h"
#include "nvl/nvf.h"
#include "shared/sharedstate.h"
#include "support/deviceprinter.h"
#include "support/messagerecorder.h"
#include "support/netprinter.h"
#include "support/programtest.h"
#include "support/programwindows.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

class MainWindowTest : public ::testing::Test {
  protected:
    static void choose(QComboBox *list, const QString &item) {
        const int index = list->findText(item);
        ASSERT_TRUE(index >= 0);
        list->setCurrentIndex(index);
    }
    static void type(QComboBox *list, const QString &text) {
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), text);
    }
};

TEST_F(MainWindowTest, StartUpCreatesTheFiveWindowsInOrder) {
    ProgramWindows windows;
    ASSERT_TRUE(Form1 && bmf && ledf && nvf && Form2);
    ASSERT_EQ(Form1->windowTitle(), QStringLiteral("Auto disconnect mode set program V1.2"));
    ASSERT_EQ(Form1->size(), QSize(558, 385));
    ASSERT_EQ(Form1->minimumSize(), Form1->maximumSize());
    ASSERT_TRUE(!(Form1->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    ASSERT_EQ(bmf->windowTitle(), QStringLiteral("KQ B4针打黑标定位偏移量设置/演示"));
    ASSERT_EQ(ledf->windowTitle(), QStringLiteral("KQ-A350 LED显示演示"));
    ASSERT_EQ(nvf->windowTitle(), QStringLiteral("KQ C6 NV Logo 演示"));
    ASSERT_EQ(Form2->windowTitle(), QStringLiteral("KQ 串口型号打印机状态检测"));
    for (QWidget *window : {static_cast<QWidget *>(bmf), static_cast<QWidget *>(ledf),
                            static_cast<QWidget *>(nvf), static_cast<QWidget *>(Form2)})
        ASSERT_TRUE(window->isHidden());
}

TEST_F(MainWindowTest, FormCreateSetsTheSharedState) {
    ProgramWindows windows;
    ASSERT_EQ(NoticeStr, QStringLiteral("NOTICE:Please select the correct communication port!"));
    ASSERT_EQ(ESC, '\x1B');
    ASSERT_EQ(CAN, '\x18');
    ASSERT_EQ(Form1->panel->tb->text(), QStringLiteral("KQ-A3XX\n波特率设置"));
    ASSERT_TRUE(Form1->Label3->isHidden());
}

TEST_F(MainWindowTest, VisibleLayoutAndStartContent) {
    ProgramWindows windows;
    ASSERT_EQ(Form1->dk->geometry(), QRect(18, 32, 159, 30));
    ASSERT_EQ(Form1->dk->count(), 11);
    ASSERT_EQ(Form1->dk->currentText(), QStringLiteral("LPT1"));
    ASSERT_EQ(Form1->dk->itemText(10), QStringLiteral("Ethernet"));
    ASSERT_EQ(Form1->sd->geometry(), QRect(192, 32, 145, 30));
    ASSERT_EQ(Form1->sd->currentIndex(), 3);
    ASSERT_EQ(Form1->sd->currentText(), QStringLiteral("19200"));
    ASSERT_EQ(Form1->IPE->geometry(), QRect(352, 32, 193, 30));
    ASSERT_EQ(Form1->IPE->IPString(), QStringLiteral("192.168.123.100"));
    ASSERT_EQ(Form1->Label16->text(), QStringLiteral("IP Address:"));
    ASSERT_EQ(Form1->Autocb->geometry(), QRect(32, 111, 249, 24));
    ASSERT_EQ(Form1->Autocb->count(), 10);
    ASSERT_EQ(Form1->Autocb->itemText(1), QStringLiteral("Auto Disconnect Enable:1 minute"));
    ASSERT_EQ(Form1->Autocb->itemText(9), QStringLiteral("Auto Disconnect Enable:9 minutes"));
    ASSERT_EQ(Form1->Autocb->currentIndex(), 0);
    ASSERT_EQ(Form1->Button6->geometry(), QRect(288, 92, 241, 65));
    ASSERT_EQ(Form1->Button6->text(), QStringLiteral("Auto Disconnect Set"));
    ASSERT_EQ(Form1->Button7->geometry(), QRect(32, 204, 497, 73));
    ASSERT_EQ(Form1->StatusBar1->geometry(), QRect(0, 358, 558, 27));
    ASSERT_EQ(Form1->findChild<QLabel *>("Label1")->text(), QStringLiteral("Port:"));
    ASSERT_EQ(Form1->findChild<QLabel *>("Label4")->text(), QStringLiteral("Baudrate:"));
    ASSERT_EQ(Form1->dk->font().pixelSize(), 19);
    ASSERT_EQ(Form1->Button6->font().pixelSize(), 19);
    ASSERT_TRUE(Form1->Button5->isHidden());
    ASSERT_TRUE(Form1->QButton->isHidden());
}

TEST_F(MainWindowTest, KeyboardReachesOnlyTheVisibleControlsInOrder) {
    ProgramWindows windows;
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    Form1->dk->setFocus();
    QStringList order;
    for (int step = 0; step < 12; ++step) {
        QWidget *focused = QApplication::focusWidget();
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget(); // the edit field inside a list
        order << (focused ? focused->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The address field's four fields take their turns inside it.
    const QStringList expected{
        QStringLiteral("dk"),      QStringLiteral("sd"),      QStringLiteral("Fields0"),
        QStringLiteral("Fields1"), QStringLiteral("Fields2"), QStringLiteral("Fields3"),
        QStringLiteral("Button6"), QStringLiteral("Button7"), QStringLiteral("Autocb")};
    ASSERT_EQ(order.mid(0, expected.size()), expected);
}

TEST_F(MainWindowTest, ClockFillsTheFirstTwoPanelsEverySecond) {
    ProgramWindows windows;
    ASSERT_TRUE(Form1->StatusPanels[0]->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form1->StatusPanels[1]->text().isEmpty(); }, 3000));
    ASSERT_EQ(Form1->StatusPanels[0]->text(),
              QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    const QString first = Form1->StatusPanels[1]->text();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->StatusPanels[1]->text() != first; }, 3000));
    ASSERT_TRUE(Form1->StatusPanels[2]->text().isEmpty());
    ASSERT_EQ(Form1->StatusBar1->font().pointSize(), 14);
}

TEST_F(MainWindowTest, RateListStoresTheLookedUpRateAsTheUserChangesIt) {
    ProgramWindows windows;
    type(Form1->sd, QStringLiteral("115200"));
    ASSERT_EQ(Form1->cp.BaudRate(), 115200);
    ASSERT_EQ(Form1->sd->currentIndex(), 6);
    type(Form1->sd, QStringLiteral("1234"));
    ASSERT_EQ(Form1->cp.BaudRate(), 9600);
    ASSERT_EQ(Form1->sd->currentIndex(), -1);
    ASSERT_EQ(Form1->sd->currentText(), QStringLiteral("1234"));
    Form1->sd->setCurrentIndex(0); // a selection made by the program raises nothing
    ASSERT_EQ(Form1->cp.BaudRate(), 9600);
}

TEST_F(MainWindowTest, TypedTextSelectsOnlyAnItemItEqualsExactly) {
    ProgramWindows windows;
    type(Form1->dk, QStringLiteral("COM3"));
    ASSERT_EQ(Form1->dk->currentIndex(), 4);
    type(Form1->dk, QStringLiteral("com3"));
    ASSERT_EQ(Form1->dk->currentIndex(), -1);
    ASSERT_EQ(Form1->dk->count(), 11);
    QTest::keyClick(Form1->dk->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(Form1->dk->count(), 11);
}

TEST_F(MainWindowTest, SetDeliversTheCommandOverTheSerialRoute) {
    TestEnvironment environment;
    MessageRecorder recorder;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    ProgramWindows windows;
    choose(Form1->dk, QStringLiteral("COM3"));
    choose(Form1->sd, QStringLiteral("9600"));
    choose(Form1->Autocb, QStringLiteral("Auto Disconnect Enable:5 minutes"));
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_EQ(printer.waitForBytes(12), QByteArray::fromHex("1F1B1F9501020311121333 05"));
    ASSERT_EQ(Form1->cp.BaudRate(), 9600);
    ASSERT_TRUE(!Form1->cp.Connected());
    // Every press sends again.
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_EQ(printer.waitForBytes(24).size(), 24);
    ASSERT_TRUE(recorder.entries.isEmpty());
}

TEST_F(MainWindowTest, SetWithATypedRateUsesTheRateItem) {
    TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM1"));
    ProgramWindows windows;
    choose(Form1->dk, QStringLiteral("COM1"));
    type(Form1->sd, QStringLiteral("38400 baud"));
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_EQ(printer.waitForBytes(12).size(), 12);
    ASSERT_EQ(Form1->cp.BaudRate(), 9600); // names from items: no rate item selected
}

TEST_F(MainWindowTest, OffButtonDeliversOverTheParallelRoute) {
    TestEnvironment environment;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    Form1->Button5->show();
    QTest::mouseClick(Form1->Button5, Qt::LeftButton);
    ASSERT_EQ(printer.contents(), QByteArray::fromHex("1F1B1F95010203111213 55 55"));
    Form1->Autocb->setCurrentIndex(-1);
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_EQ(printer.contents(), QByteArray::fromHex("1F1B1F95010203111213 33 FF"));
}

TEST_F(MainWindowTest, SetOverEthernetReadsTheAddressAtEverySend) {
    MessageRecorder recorder;
    ProgramWindows windows;
    choose(Form1->dk, QStringLiteral("Ethernet"));
    choose(Form1->Autocb, QStringLiteral("Auto Disconnect Enable:5 minutes"));
    {
        NetPrinter refusing(NetPrinter::Mode::Refuse);
        Form1->IPE->setIPString(QStringLiteral("127.0.0.1"));
        QTest::mouseClick(Form1->Button6, Qt::LeftButton);
        ASSERT_EQ(recorder.texts(), QStringList{QStringLiteral("Connect error")});
    }
    NetPrinter printer;
    Form1->IPE->setIPString(QStringLiteral("0.0.0.0"));
    ASSERT_EQ(Form1->endpoint(NameSource::Items).host, QStringLiteral("0.0.0.0"));
    Form1->IPE->setIPString(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_EQ(printer.waitForConnections(1),
              QList<QByteArray>{QByteArray::fromHex("1F1B1F9501020311121333 05")});
    ASSERT_EQ(PrinterIP, QStringLiteral("127.0.0.1"));
    ASSERT_EQ(recorder.texts().size(), 1);
}

TEST_F(MainWindowTest, RouteFailuresReachTheDefaultErrorHandler) {
    TestEnvironment environment;
    MessageRecorder recorder;
    ProgramWindows windows;
    choose(Form1->dk, QStringLiteral("COM5"));
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    environment.linkPort(QStringLiteral("LPT2"), environment.path(QStringLiteral("no/folder")));
    choose(Form1->dk, QStringLiteral("LPT2"));
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_EQ(recorder.entries,
              (QList<MessageRecorder::Entry>{
                  MessageRecorder::err(QStringLiteral("Unable to open com port (win error code: 2)")),
                  MessageRecorder::err(QStringLiteral("Invalid filename."))}));
}

TEST_F(MainWindowTest, NoPortItemSelectedSendsNothing) {
    TestEnvironment environment;
    MessageRecorder recorder;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    ProgramWindows windows;
    Form1->dk->setCurrentIndex(-1);
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_TRUE(printer.contents().isEmpty());
    ASSERT_TRUE(recorder.entries.isEmpty());
    // A typed name that is none of the items says so.
    type(Form1->dk, QStringLiteral("LPT"));
    ASSERT_EQ(Form1->dk->currentIndex(), -1);
    QTest::mouseClick(Form1->Button6, Qt::LeftButton);
    ASSERT_TRUE(printer.contents().isEmpty());
    ASSERT_EQ(recorder.texts(), QStringList{NoticeStr});
}

TEST_F(MainWindowTest, CloseButtonsCloseTheMainWindowWhileOthersAreOpen) {
    ProgramWindows windows;
    // Only the main window keeps the program running.
    ASSERT_TRUE(Form1->testAttribute(Qt::WA_QuitOnClose));
    ASSERT_TRUE(!bmf->testAttribute(Qt::WA_QuitOnClose) && !Form2->testAttribute(Qt::WA_QuitOnClose));
    for (QPushButton *button : {Form1->Button7, Form1->QButton}) {
        Form1->show();
        bmf->show();
        button->show();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(!Form1->isVisible());
        bmf->hide();
    }
}

// Where each name source takes the port and rate names when the texts shown differ from the selected items.
struct NameSourceRow {
    const char *name;
    NameSource names;
    int portIndex;
    QString shownPort;
    RouteKind kind;
    QString device;
    qint32 rate;
};

class EndpointNames : public ProgramTestWithParam<NameSourceRow> {};

TEST_P(EndpointNames, TakeTheNamesTheSourceSays) {
    const NameSourceRow &row = GetParam();
    Form1->dk->setCurrentIndex(row.portIndex);
    Form1->dk->setEditText(row.shownPort);
    Form1->sd->setCurrentIndex(2); // the item "9600"
    Form1->sd->setEditText(QStringLiteral("57600"));
    Form1->cp.setFlowControl(FlowControl::Hardware);
    const Endpoint endpoint = Form1->endpoint(row.names);
    EXPECT_EQ(endpoint.kind, row.kind);
    EXPECT_EQ(endpoint.device, row.device);
    if (row.kind == RouteKind::Serial) {
        EXPECT_EQ(endpoint.rate, row.rate);
        EXPECT_EQ(endpoint.flow, FlowControl::Hardware);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EndpointNames,
    ::testing::Values(NameSourceRow{"items", NameSource::Items, 4, "COM7", RouteKind::Serial, "COM3", 9600},
                      NameSourceRow{"texts", NameSource::Texts, 4, "COM7", RouteKind::Serial, "COM7", 57600},
                      NameSourceRow{"texts with the serial item", NameSource::TextsSerialItem, 4, "COM7",
                                    RouteKind::Serial, "COM3", 57600},
                      NameSourceRow{"items with the rate text", NameSource::ItemsTextRate, 4, "COM7",
                                    RouteKind::Serial, "COM3", 57600},
                      NameSourceRow{"parallel items", NameSource::Items, 0, "LPT2", RouteKind::Parallel,
                                    "LPT1", 0},
                      NameSourceRow{"parallel texts", NameSource::TextsSerialItem, 0, "LPT2",
                                    RouteKind::Parallel, "LPT2", 0}),
    rowName<::testing::TestParamInfo<NameSourceRow>>);
