#include "app/mainwindow.h"
#include "app/startup.h"
#include "support/deviceprinter.h"
#include "support/eventwait.h"
#include "support/gtestqt.h"
#include "support/programwindows.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"
#include "xsession.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Window-relative centres of the controls, from the main window's layout.
constexpr int dkArrowX = 18 + 159 - 10, dkY = 32 + 15;
constexpr int autocbArrowX = 32 + 249 - 10, autocbY = 111 + 12;
constexpr int button6X = 288 + 120, button6Y = 92 + 32;
constexpr int button7X = 32 + 248, button7Y = 204 + 36;

TEST(Program, TechnicianSetsAutoDisconnectOverCom3) {
    TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    XSession session;
    ASSERT_TRUE(session.ready()) << "Xvfb did not start";
    ASSERT_TRUE(session.start(QStringLiteral(KQSETUP_BINARY),
                              QStringLiteral("Auto disconnect mode set program V1.2")));

    // "LPT1" is chosen at start: four steps down is "COM3".
    ASSERT_TRUE(session.click(dkArrowX, dkY));
    ASSERT_TRUE(session.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                              QStringLiteral("Down"), QStringLiteral("Return")}));
    // "Auto Disconnect False" is chosen at start: five steps down is "Enable:5 minutes".
    ASSERT_TRUE(session.click(autocbArrowX, autocbY));
    ASSERT_TRUE(session.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                              QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(session.click(button6X, button6Y));

    EXPECT_EQ(printer.waitForBytes(12, 10000), QByteArray::fromHex("1F1B1F95010203111213 33 05"));

    ASSERT_TRUE(session.click(button7X, button7Y));
    EXPECT_EQ(session.waitForExit(10000), 0);
}

// Centres of service mode's controls in the main window, from the same layout made here.
struct ServiceModePlaces {
    QPoint cut, dcb, db;
};

ServiceModePlaces serviceModePlaces() {
    ProgramWindows windows;
    showServiceMode();
    Form1->show(); // lays the panel out
    const auto centre = [](const QWidget *control) {
        return control->mapTo(Form1, control->rect().center());
    };
    return {centre(Form1->panel->cut), centre(Form1->panel->dcb), centre(Form1->panel->db)};
}

TEST(Program, ServiceModeCutsThePaperAndOpensTheBlackMarkTool) {
    TestEnvironment environment;
    DevicePrinter printer(environment, QStringLiteral("LPT1"));
    const ServiceModePlaces places = serviceModePlaces();
    XSession session(QStringLiteral("1600x1200x24"));
    ASSERT_TRUE(session.ready()) << "Xvfb did not start";
    ASSERT_TRUE(session.start(QStringLiteral(KQSETUP_BINARY),
                              QStringLiteral("Auto disconnect mode set program V1.2"), {},
                              {QStringLiteral("--service")}));

    ASSERT_TRUE(session.click(places.cut.x(), places.cut.y()));
    EXPECT_TRUE(waitForEvents([&] { return printer.contents().size() >= 4; }, 10000));
    EXPECT_EQ(printer.contents(), QByteArray::fromHex("1D564218"));

    ASSERT_TRUE(session.click(places.dcb.x(), places.dcb.y()));
    ASSERT_TRUE(session.click(places.db.x(), places.db.y()));
    EXPECT_TRUE(session.waitForWindow(QStringLiteral("KQ B4针打黑标定位偏移量设置/演示")));

    ASSERT_TRUE(session.click(button7X, button7Y));
    EXPECT_EQ(session.waitForExit(10000), 0);
}

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun runProgram(const QStringList &arguments, const QProcessEnvironment &environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KQSETUP_BINARY), arguments);
    ProgramRun run;
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(1000);
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

// No display at all: neither X11 nor Wayland, and the platform left for Qt to choose.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    return environment;
}

TEST(Program, HelpAndVersionPrintAndExitWithoutADisplay) {
    const ProgramRun help = runProgram({QStringLiteral("--help")}, withoutDisplay());
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--service"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << help.out.toStdString();
    EXPECT_FALSE(help.out.contains(QStringLiteral("platform"))) << help.out.toStdString();

    const ProgramRun version = runProgram({QStringLiteral("--version")}, withoutDisplay());
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("kqsetup 1.2.0\n"));

    const ProgramRun wrong = runProgram({QStringLiteral("--servise")}, withoutDisplay());
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.startsWith(QStringLiteral("kqsetup: Unknown option 'servise'.")))
        << wrong.err.toStdString();
}

TEST(Program, WithoutADisplaySaysSoInOneLineAndExitsWithOne) {
    const ProgramRun none = runProgram({}, withoutDisplay());
    EXPECT_EQ(none.exitCode, 1) << none.err.toStdString();
    EXPECT_EQ(none.err,
              QStringLiteral("kqsetup: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): run it "
                             "in a desktop session, or use kqctl\n"));

    QProcessEnvironment unreachable = withoutDisplay();
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    const ProgramRun closed = runProgram({QStringLiteral("--service")}, unreachable);
    EXPECT_EQ(closed.exitCode, 1) << closed.err.toStdString();
    EXPECT_EQ(closed.err, QStringLiteral("kqsetup: cannot open the display (DISPLAY=\":4711\", "
                                         "WAYLAND_DISPLAY=\"\")\n"));
}

} // namespace
