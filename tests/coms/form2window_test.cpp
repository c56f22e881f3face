#include "app/mainwindow.h"
#include "coms/form2.h"
#include "shared/sharedstate.h"
#include "support/programtest.h"
#include "support/ptyprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

const QByteArray dleEot = QByteArray::fromHex("100401");
const QByteArray escV = QByteArray::fromHex("1b76");
const QColor green(0, 128, 0), yellow(255, 255, 0), red(255, 0, 0);
constexpr int statusRounds = 5;

QColor circleColour() {
    return Form2->grab().toImage().pixelColor(TForm2::circleBox.center());
}

QColor labelColour() {
    return Form2->Label2->palette().color(QPalette::WindowText);
}

// Chooses the family and COM3 at 9600 and runs a detection against a printer giving these replies.
QByteArray detectWith(const TestEnvironment &environment, int family, const QList<QByteArray> &replies) {
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    printer.answer(family == 3 ? escV : dleEot, replies);
    Form1->dk->setCurrentIndex(4);
    Form1->sd->setCurrentIndex(2);
    Form2->RadioGroup1Items->button(family)->click();
    Form2->Button2->click();
    const QByteArray request = family == 3 ? escV : dleEot;
    return printer.waitForBytes(statusRounds * request.size());
}

QList<QByteArray> fiveTimes(char byte) {
    return QList<QByteArray>(5, QByteArray(1, byte));
}

class StatusWindow : public ProgramTest {
  protected:
    QByteArray detect(int family, const QList<QByteArray> &replies) {
        return detectWith(environment, family, replies);
    }
};

struct DetectionRow {
    const char *name;
    int family;
    QList<QByteArray> replies;
    QString text;
    QColor colour;
};

class Detection : public ProgramTestWithParam<DetectionRow> {};

const QString onLine = QStringLiteral("打印机 联机."), offLine = QStringLiteral("打印机 脱机!"),
              noPrinter = QStringLiteral("未检测到 打印机!");

TEST_P(Detection, ShowsTheResultOfFiveReplies) {
    const DetectionRow &row = GetParam();
    const QByteArray request = row.family == 3 ? escV : dleEot;

    const QByteArray received = detectWith(environment, row.family, row.replies);

    EXPECT_EQ(received, request.repeated(5));
    EXPECT_EQ(CmdStr, request);
    EXPECT_EQ(Form2->Label2->text(), row.text);
    EXPECT_EQ(labelColour(), row.colour);
    EXPECT_EQ(circleColour(), row.colour);
    EXPECT_FALSE(Form1->cp.Connected());
    EXPECT_TRUE(recorder.entries.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Detection,
    ::testing::Values(DetectionRow{"0x12 on line", 2, fiveTimes('\x12'), onLine, green},
                      DetectionRow{"0x1A off line, family 0", 0, fiveTimes('\x1A'), offLine, yellow},
                      DetectionRow{"0x1A off line, family 1", 1, fiveTimes('\x1A'), offLine, yellow},
                      DetectionRow{"0x1A off line, family 2", 2, fiveTimes('\x1A'), offLine, yellow},
                      DetectionRow{"0x0C off line, family 3", 3, fiveTimes('\x0C'), offLine, yellow},
                      DetectionRow{"0x1A is on line for family 3", 3, fiveTimes('\x1A'), onLine, green},
                      DetectionRow{"0xF7 on line", 0, fiveTimes('\xF7'), onLine, green},
                      DetectionRow{"four replies only", 2, fiveTimes('\x12').mid(0, 4), noPrinter, red},
                      DetectionRow{"no reply", 2, QList<QByteArray>(), noPrinter, red},
                      DetectionRow{"mixed status bits", 1,
                                   QList<QByteArray>{"\x12", "\x1A", "\x12", "\x12", "\x12"}, noPrinter,
                                   red}),
    rowName<::testing::TestParamInfo<DetectionRow>>);

TEST_F(StatusWindow, CircleSurvivesRepaintsAndFollowsTheLastResult) {
    // Every grab paints the window afresh.
    const QColor background = circleColour();
    EXPECT_TRUE(background != green && background != red);
    detect(2, QList<QByteArray>(5, "\x12"));
    EXPECT_EQ(circleColour(), green);
    EXPECT_EQ(circleColour(), green);
    detect(2, {});
    EXPECT_EQ(circleColour(), red);
}

TEST_F(StatusWindow, ExchangeRunsAtTheRateShownAndThePortItem) {
    PtyPrinter printer(environment, QStringLiteral("COM2"));
    printer.answer(dleEot, QList<QByteArray>(5, "\x12"));
    Form1->dk->setCurrentIndex(3);
    Form1->sd->setCurrentIndex(2);
    Form1->sd->setEditText(QStringLiteral("12345")); // unknown to the rate lookup: 9600
    Form1->cp.setBaudRate(115200);
    Form2->Button2->click();
    EXPECT_EQ(Form1->cp.BaudRate(), 9600);
    EXPECT_EQ(Form2->Label2->text(), QStringLiteral("打印机 联机."));
}

struct RefusedPortRow {
    const char *name;
    int portIndex;
};

class RefusedPort : public ProgramTestWithParam<RefusedPortRow> {};

TEST_P(RefusedPort, PortsOtherThanSerialAreRefused) {
    Form2->Label2->setText(QStringLiteral("before"));
    Form1->dk->setCurrentIndex(GetParam().portIndex);
    Form2->RadioGroup1Items->button(3)->click();
    Form2->Button2->click();
    EXPECT_EQ(recorder.texts(), QStringList{"You must select Serial Port!!"});
    EXPECT_EQ(Form2->Label2->text(), QStringLiteral("before"));
    EXPECT_EQ(CmdStr, escV);
}

INSTANTIATE_TEST_SUITE_P(Ports, RefusedPort,
                         ::testing::Values(RefusedPortRow{"LPT1", 0}, RefusedPortRow{"LPT2", 1},
                                           RefusedPortRow{"Ethernet", 10}, RefusedPortRow{"no port", -1}),
                         rowName<::testing::TestParamInfo<RefusedPortRow>>);

TEST_F(StatusWindow, MissingPortShowsTheOpenErrorAndKeepsTheLastResult) {
    detect(2, QList<QByteArray>(5, "\x1A"));
    environment.linkPort(QStringLiteral("COM5"), environment.path(QStringLiteral("gone")));
    Form1->dk->setCurrentIndex(6);
    Form2->Button2->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Unable to open com port (win error code: 2)"});
    EXPECT_EQ(Form2->Label2->text(), QStringLiteral("打印机 脱机!"));
    EXPECT_EQ(labelColour(), yellow);
    EXPECT_FALSE(Form1->cp.Connected());
}

TEST_F(StatusWindow, FailureDuringTheExchangeEndsItWithThePortClosed) {
    detect(2, QList<QByteArray>(5, "\x12"));
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    printer.holdOutput(); // as the printer's XOFF would: the first request cannot go out
    Form2->Button2->click();
    EXPECT_EQ(recorder.texts(), QStringList{"WriteFile function failed (win error code: 1460)"});
    EXPECT_FALSE(Form1->cp.Connected());
    EXPECT_EQ(Form2->Label2->text(), QStringLiteral("打印机 联机."));
    printer.releaseOutput();
}

TEST_F(StatusWindow, AnExistingScratchFileIsLeftAlone) {
    QTemporaryDir workingFolder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    QFile scratch(QStringLiteral("aa.bin"));
    ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
    scratch.write("user data");
    scratch.close();

    detect(2, QList<QByteArray>(5, "\x12"));

    const bool reopened = scratch.open(QIODevice::ReadOnly);
    const QByteArray contents = scratch.readAll();
    const QStringList files = QDir().entryList(QDir::Files);
    QDir::setCurrent(previous);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(contents, QByteArray("user data"));
    EXPECT_EQ(files, QStringList{"aa.bin"});
    EXPECT_EQ(Form2->Label2->text(), QStringLiteral("打印机 联机."));
}

TEST_F(StatusWindow, EntryControlsOpenAndCloseTheWindow) {
    ASSERT_FALSE(Form1->panel->Button3->isEnabled());
    Form1->panel->CheckBox7->click();
    ASSERT_TRUE(Form1->panel->Button3->isEnabled());
    Form1->panel->Button3->click();
    EXPECT_TRUE(Form2->isVisible());
    Form2->Button1->click();
    EXPECT_TRUE(Form2->isHidden());
    Form1->panel->CheckBox7->click();
    EXPECT_FALSE(Form1->panel->Button3->isEnabled());
}

TEST_F(StatusWindow, Layout) {
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("KQ 串口型号打印机状态检测"));
    EXPECT_EQ(Form2->geometry(), QRect(265, 173, 476, 337));
    EXPECT_EQ(Form2->RadioGroup1->title(), QStringLiteral("打印机型号"));
    EXPECT_EQ(Form2->RadioGroup1->geometry(), QRect(8, 8, 449, 73));
    EXPECT_EQ(Form2->RadioGroup1Items->checkedId(), 2);
    const QStringList families{"KQ-B4XX系列", "KQ-A300系列", "KQ-C6XXX系列", "KQ-A360/KQ-A370系列"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Form2->RadioGroup1Items->button(i)->text(), families[i]);
    EXPECT_EQ(Form2->Label1->text(), QStringLiteral("打印机状态:"));
    EXPECT_EQ(Form2->Label2->text(), QString());
    EXPECT_EQ(Form2->Label2->geometry(), QRect(136, 120, 201, 13));
    EXPECT_EQ(Form2->Button2->text(), QStringLiteral("打印机状态检测"));
    EXPECT_EQ(Form2->Button2->geometry(), QRect(168, 168, 113, 34));
    EXPECT_EQ(Form2->Button1->text(), QStringLiteral("关闭"));
    EXPECT_EQ(Form2->Button1->geometry(), QRect(168, 240, 113, 34));
    EXPECT_EQ(Form2->Edit1->geometry(), QRect(8, 88, 449, 21));
    EXPECT_EQ(Form2->Edit2->text(), QStringLiteral("Edit2"));
    EXPECT_TRUE(Form2->Edit2->isHidden());
}

} // namespace
