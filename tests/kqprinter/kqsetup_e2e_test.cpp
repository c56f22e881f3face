// The real kqsetup under Xvfb sets auto-disconnect on the real kqprinter over COM3, LPT1 and TCP, driven as
// a person would. It runs in a network namespace of its own that has nothing but loopback, so nothing it
// does can reach another machine, whatever the address field holds.
#include "e2e/xsession.h"
#include "printerprocess.h"
#include "support/gtestqt.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Window-relative centres of the main window's controls, from its layout.
constexpr int dkArrowX = 18 + 159 - 10, dkY = 32 + 15;
constexpr int autocbArrowX = 32 + 249 - 10, autocbY = 111 + 12;
constexpr int ipeFirstFieldX = 352 + 20, ipeY = 32 + 15;
constexpr int button6X = 288 + 120, button6Y = 92 + 32;
constexpr int button7X = 32 + 248, button7Y = 204 + 36;

// True when the only route this process has is none at all: a namespace with loopback alone.
bool loopbackOnly() {
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly))
        return false;
    return routes.readAll().trimmed().count('\n') == 0; // the header line alone
}

QStringList steps(const char *key, int count) {
    return QStringList(count, QLatin1String(key)) << QStringLiteral("Return");
}

class KqsetupToKqprinter : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!loopbackOnly())
            GTEST_SKIP() << "runs only inside a network namespace with loopback alone (see its ctest entry)";
        ASSERT_TRUE(out.isValid());
    }
    int minutes() const {
        QFile file(QDir(out.path()).filePath(QStringLiteral("state.json")));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value("auto_disconnect")
            .toObject()
            .value("minutes")
            .toInt();
    }

    TestEnvironment environment;
    QTemporaryDir out;
};

TEST_F(KqsetupToKqprinter, AutoDisconnectOverCom3Lpt1AndTcp) {
    PrinterProcess printer;
    ASSERT_TRUE(
        printer.start({"--com", "3", "--lpt", "1", "--listen", "127.0.0.1:9100", "--out", out.path()}));
    XSession session;
    ASSERT_TRUE(session.ready()) << "Xvfb did not start";
    ASSERT_TRUE(session.start(QStringLiteral(KQSETUP_BINARY),
                              QStringLiteral("Auto disconnect mode set program V1.2")));

    // COM3 (four steps down from LPT1), 5 minutes.
    ASSERT_TRUE(session.click(dkArrowX, dkY));
    ASSERT_TRUE(session.keys(steps("Down", 4)));
    ASSERT_TRUE(session.click(autocbArrowX, autocbY));
    ASSERT_TRUE(session.keys(steps("Down", 5)));
    ASSERT_TRUE(session.click(button6X, button6Y));
    EXPECT_TRUE(printer.waitForLineContaining(
        "COM3  1F 1B 1F 95 01 02 03 11 12 13 33 05  auto-disconnect: on after 5 minutes", 10000));
    EXPECT_TRUE(PrinterProcess::waitUntil([&] { return minutes() == 5; }));

    // Back to LPT1, 2 minutes.
    ASSERT_TRUE(session.click(dkArrowX, dkY));
    ASSERT_TRUE(session.keys(steps("Up", 4)));
    ASSERT_TRUE(session.click(autocbArrowX, autocbY));
    ASSERT_TRUE(session.keys(steps("Up", 3)));
    ASSERT_TRUE(session.click(button6X, button6Y));
    EXPECT_TRUE(printer.waitForLineContaining(
        "LPT1  1F 1B 1F 95 01 02 03 11 12 13 33 02  auto-disconnect: on after 2 minutes", 10000));
    EXPECT_TRUE(PrinterProcess::waitUntil([&] { return minutes() == 2; }));

    // The address first, then Ethernet (ten steps down from LPT1), 8 minutes.
    ASSERT_TRUE(session.click(ipeFirstFieldX, ipeY));
    ASSERT_TRUE(session.keys(
        {"End", "BackSpace", "BackSpace", "BackSpace", "1", "2", "7", "0", "period", "0", "period", "1"}));
    ASSERT_TRUE(session.click(dkArrowX, dkY));
    ASSERT_TRUE(session.keys(steps("Down", 10)));
    ASSERT_TRUE(session.click(autocbArrowX, autocbY));
    ASSERT_TRUE(session.keys(steps("Down", 6)));
    ASSERT_TRUE(session.click(button6X, button6Y));
    EXPECT_TRUE(printer.waitForLineContaining(
        "NET   1F 1B 1F 95 01 02 03 11 12 13 33 08  auto-disconnect: on after 8 minutes", 10000));
    EXPECT_TRUE(PrinterProcess::waitUntil([&] { return minutes() == 8; }));

    ASSERT_TRUE(session.click(button7X, button7Y));
    EXPECT_EQ(session.waitForExit(10000), 0);
}

} // namespace
