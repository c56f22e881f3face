#include "app/mainwindow.h"
#include "df/blackmarkcommands.h"
#include "df/bmf.h"
#include "shared/sharedstate.h"
#include "support/fifoprinter.h"
#include "support/netprinter.h"
#include "support/programtest.h"
#include "support/ptyprinter.h"

#include <QLabel>
#include <QLineEdit>

#include "support/gtestqt.h"
#include <gtest/gtest.h>

namespace {

QByteArray offsetCommand(const char *tail) {
    return QByteArray::fromHex("1d541d28460400") + QByteArray::fromHex(tail);
}

const QString backFeedLimit = QStringLiteral("最大退纸长度不能 超过 100 毫米！！");

QPushButton *button(const QString &name) {
    return bmf->findChild<QPushButton *>(name);
}
QLineEdit *edit(const QString &name) {
    return bmf->findChild<QLineEdit *>(name);
}

using BlackMarkWindow = ProgramTest;

struct OffsetRow {
    const char *name;
    const char *buttonName;
    QString millimetres;
    QString nL; // empty: Edit5, Edit6 and CmdStr keep their contents
    QString nH;
    QByteArray sent;
    QStringList messages;
};

class OffsetButton : public ProgramTestWithParam<OffsetRow> {};

TEST_P(OffsetButton, ConvertsShowsAndSends) {
    const OffsetRow &row = GetParam();
    const QString buttonName = QLatin1String(row.buttonName);
    FifoPrinter printer(environment, QStringLiteral("LPT1"));
    Form1->dk->setCurrentIndex(0);
    const QString editName = QStringLiteral("Edit%1").arg(buttonName.mid(6).toInt() - 1);
    edit(editName)->setText(row.millimetres);
    bmf->Edit5->setText(QStringLiteral("before"));
    bmf->Edit6->setText(QStringLiteral("before"));
    CmdStr = "before";

    button(buttonName)->click();

    EXPECT_EQ(recorder.texts(), row.messages);
    EXPECT_EQ(bmf->Edit5->text(), row.nL.isEmpty() ? QStringLiteral("before") : row.nL);
    EXPECT_EQ(bmf->Edit6->text(), row.nH.isEmpty() ? QStringLiteral("before") : row.nH);
    EXPECT_EQ(CmdStr, row.sent.isEmpty() ? QByteArray("before") : row.sent.left(11));
    // A demonstration print behind it marks the end of what the offset button wrote.
    bmf->Button6->click();
    const QByteArray marker = printStartDemoCommand();
    EXPECT_EQ(printer.waitForBytes(row.sent.size() + marker.size()), row.sent + marker);
}

const char *const start = "Button2", *const startBack = "Button3", *const cut = "Button4",
                  *const cutBack = "Button5";

QByteArray sentTwice(const QByteArray &command) {
    return command + command;
}

INSTANTIATE_TEST_SUITE_P(
    Millimetres, OffsetButton,
    ::testing::Values(
        OffsetRow{"zero", start, "0", "0", "0", offsetCommand("01000000"), QStringList()},
        OffsetRow{"10 mm is 57 units", start, "10", "57", "0", offsetCommand("01003900"), QStringList()},
        OffsetRow{"100 mm backward passes", startBack, "100", "55", "2", offsetCommand("01013702"),
                  QStringList()},
        OffsetRow{"100 mm cut/tear backward passes", cutBack, "100", "55", "2", offsetCommand("02013702"),
                  QStringList()},
        OffsetRow{"100.01 mm backward refused", startBack, "100.01", "", "", QByteArray(),
                  QStringList{backFeedLimit}},
        OffsetRow{"100.01 mm cut/tear backward refused", cutBack, "100.01", "", "", QByteArray(),
                  QStringList{backFeedLimit}},
        OffsetRow{"100.01 mm forward sent", start, "100.01", "55", "2", offsetCommand("01003702"),
                  QStringList()},
        OffsetRow{"100.01 mm cut/tear forward sent twice", cut, "100.01", "55", "2",
                  sentTwice(offsetCommand("02003702")), QStringList()},
        OffsetRow{"256 units", start, "45.1584", "0", "1", offsetCommand("01000001"), QStringList()},
        OffsetRow{"half a unit rounds to even 0", start, "0.0882", "0", "0", offsetCommand("01000000"),
                  QStringList()},
        OffsetRow{"negative forward", start, "-5", "-28", "0", offsetCommand("0100e400"), QStringList()},
        OffsetRow{"negative backward has no limit", startBack, "-5", "-28", "0", offsetCommand("0101e400"),
                  QStringList()},
        OffsetRow{"nH beyond a byte", start, "11561", "3", "256", offsetCommand("01000300"), QStringList()},
        OffsetRow{"blanks around", start, "  10  ", "57", "0", offsetCommand("01003900"), QStringList()},
        OffsetRow{"exponent", start, "4.51584E1", "0", "1", offsetCommand("01000001"), QStringList()},
        OffsetRow{"lone separator", start, ".", "0", "0", offsetCommand("01000000"), QStringList()},
        OffsetRow{"letters", start, "abc", "", "", QByteArray(),
                  QStringList{"'abc' is not a valid floating point value."}},
        OffsetRow{"letters on the cut/tear button", cut, "1x", "", "", QByteArray(),
                  QStringList{"'1x' is not a valid floating point value."}},
        OffsetRow{"empty", startBack, "", "", "", QByteArray(),
                  QStringList{"'' is not a valid floating point value."}},
        OffsetRow{"blank inside", start, "1 0", "", "", QByteArray(),
                  QStringList{"'1 0' is not a valid floating point value."}},
        OffsetRow{"beyond 32-bit units", cut, "1e12", "", "", QByteArray(),
                  QStringList{"Invalid floating point operation."}}),
    rowName<::testing::TestParamInfo<OffsetRow>>);

TEST_F(BlackMarkWindow, CutTearForwardSendsTwiceOverTheSerialPort) {
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    Form1->dk->setCurrentIndex(4);
    Form1->sd->setCurrentIndex(4); // 38400
    bmf->Edit3->setText(QStringLiteral("10"));
    bmf->Button4->click();
    const QByteArray command = offsetCommand("02003900");
    EXPECT_EQ(printer.waitForBytes(22), command + command);
    EXPECT_EQ(Form1->cp.BaudRate(), 38400);
    EXPECT_TRUE(recorder.entries.isEmpty());
    EXPECT_FALSE(Form1->cp.Connected());
}

TEST_F(BlackMarkWindow, CutTearForwardOpensTwoNetworkConnections) {
    NetPrinter printer;
    Form1->dk->setCurrentIndex(10);
    Form1->IPE->setIPString(QStringLiteral("127.0.0.1"));
    bmf->Edit3->setText(QStringLiteral("100"));
    bmf->Button4->click();
    const QByteArray command = offsetCommand("02003702");
    EXPECT_EQ(printer.waitForConnections(2), (QList<QByteArray>{command, command}));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(BlackMarkWindow, UnreachableNetworkPrinterGivesConnectErrorTwice) {
    NetPrinter printer(NetPrinter::Mode::Refuse);
    Form1->dk->setCurrentIndex(10);
    Form1->IPE->setIPString(QStringLiteral("127.0.0.1"));
    bmf->Button4->click();
    EXPECT_EQ(recorder.texts(), (QStringList{"Connect error", "Connect error"}));
}

TEST_F(BlackMarkWindow, NamesComeFromTheTextsShown) {
    PtyPrinter printer(environment, QStringLiteral("COM2"));
    Form1->dk->setCurrentIndex(2);
    Form1->dk->setEditText(QStringLiteral("COM2")); // shown text differs from the item "COM1"
    Form1->sd->setCurrentIndex(2);
    Form1->sd->setEditText(QStringLiteral("57600"));
    bmf->Button2->click();
    EXPECT_EQ(printer.waitForBytes(11), offsetCommand("01000000"));
    EXPECT_EQ(Form1->cp.BaudRate(), 57600);
}

TEST_F(BlackMarkWindow, FirstFailingParallelSendEndsTheHandler) {
    environment.linkPort(QStringLiteral("LPT2"), QStringLiteral("/dev/kqsetup-test-no-such-device"));
    Form1->dk->setCurrentIndex(1);
    bmf->Button4->click();
    EXPECT_EQ(recorder.texts(), QStringList{"File not found."});
}

TEST_F(BlackMarkWindow, DemonstrationPrintsIgnoreTheEdits) {
    FifoPrinter printer(environment, QStringLiteral("LPT1"));
    Form1->dk->setCurrentIndex(0);
    for (QLineEdit *millimetres : {bmf->Edit1, bmf->Edit2, bmf->Edit3, bmf->Edit4})
        millimetres->setText(QStringLiteral("not a number"));
    bmf->Button6->click();
    bmf->Button7->click();
    const QByteArray expected = printStartDemoCommand() + cutTearDemoCommand();
    EXPECT_EQ(printer.waitForBytes(92), expected);
    EXPECT_EQ(CmdStr, cutTearDemoCommand());
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(BlackMarkWindow, NoPortChosenSendsNothingAndShowsNothing) {
    Form1->dk->setCurrentIndex(-1);
    bmf->Button2->click();
    bmf->Button4->click();
    bmf->Button6->click();
    EXPECT_TRUE(recorder.entries.isEmpty());
    EXPECT_EQ(bmf->Edit5->text(), QStringLiteral("0"));
}

TEST_F(BlackMarkWindow, CloseHidesAndKeepsTheEdits) {
    bmf->show();
    bmf->Edit1->setText(QStringLiteral("12.5"));
    bmf->Button1->click();
    EXPECT_TRUE(bmf->isHidden());
    EXPECT_EQ(bmf->Edit1->text(), QStringLiteral("12.5"));
}

TEST_F(BlackMarkWindow, EntryControlsEnableAndShowTheWindow) {
    EXPECT_FALSE(Form1->panel->db->isEnabled());
    Form1->panel->dcb->click();
    EXPECT_TRUE(Form1->panel->db->isEnabled());
    Form1->panel->db->click();
    EXPECT_TRUE(bmf->isVisible());
    Form1->panel->dcb->click();
    EXPECT_FALSE(Form1->panel->db->isEnabled());
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(BlackMarkWindow, Layout) {
    EXPECT_EQ(bmf->windowTitle(), QStringLiteral("KQ B4针打黑标定位偏移量设置/演示"));
    EXPECT_EQ(bmf->geometry(), QRect(352, 180, 476, 337));
    const struct {
        const char *name;
        QString caption;
        QRect geometry;
    } buttons[] = {
        {"Button2", QStringLiteral("起始打印位置在检测到黑标位置后前进"), {16, 16, 257, 33}},
        {"Button3", QStringLiteral("起始打印位置在检测到黑标位置后后退"), {16, 56, 257, 33}},
        {"Button4", QStringLiteral("切/撕纸位置在检测到黑标位置后前进"), {16, 96, 257, 33}},
        {"Button5", QStringLiteral("切/撕纸位置在检测到黑标位置后后退"), {16, 136, 257, 33}},
        {"Button6", QStringLiteral("打印并走纸到下一个起始打印位置"), {16, 176, 257, 33}},
        {"Button7", QStringLiteral("打印并走纸到下一个切撕纸位置"), {16, 216, 257, 33}},
        {"Button1", QStringLiteral("关闭"), {136, 256, 177, 41}},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(button(QLatin1String(b.name))->text(), b.caption);
        EXPECT_EQ(button(QLatin1String(b.name))->geometry(), b.geometry);
        EXPECT_EQ(button(QLatin1String(b.name))->font().pixelSize(), b.caption == "关闭" ? 16 : 14);
    }
    const struct {
        const char *name;
        QRect geometry;
        int pixels;
    } edits[] = {{"Edit1", {280, 20, 65, 24}, 14},   {"Edit2", {280, 60, 65, 24}, 14},
                 {"Edit3", {280, 100, 65, 24}, 14},  {"Edit4", {280, 140, 65, 24}, 14},
                 {"Edit5", {344, 184, 113, 26}, 16}, {"Edit6", {344, 216, 113, 26}, 16}};
    for (const auto &e : edits) {
        QLineEdit *control = edit(QLatin1String(e.name));
        EXPECT_EQ(control->text(), QStringLiteral("0"));
        EXPECT_EQ(control->geometry(), e.geometry);
        EXPECT_EQ(control->font().pixelSize(), e.pixels);
        EXPECT_EQ(control->palette().color(QPalette::Text), QColor(Qt::blue));
    }
    const struct {
        const char *name;
        QString caption;
        QPoint position;
    } labels[] = {{"Label1", QStringLiteral("毫米处"), {352, 32}},
                  {"Label4", QStringLiteral("毫米处"), {352, 144}},
                  {"Label5", QStringLiteral("nL="), {304, 192}},
                  {"Label6", QStringLiteral("nH="), {304, 224}}};
    for (const auto &l : labels) {
        const QLabel *label = bmf->findChild<QLabel *>(QLatin1String(l.name));
        EXPECT_EQ(label->text(), l.caption);
        EXPECT_EQ(label->pos(), l.position);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

} // namespace
