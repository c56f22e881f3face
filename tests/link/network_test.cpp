#include "link/comport.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "shared/send.h"
#include "shared/sharedstate.h"
#include "support/messagerecorder.h"
#include "support/netprinter.h"

#include "support/gtestqt.h"
#include <QElapsedTimer>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

const PortChoice loopback{10, QStringLiteral("Ethernet"), QString(), QStringLiteral("127.0.0.1")};
const QByteArray autoDisconnect("\x1F\x1B\x1F\x95\x01\x02\x03\x11\x12\x13\x33\x05", 12);

// The link on its own: results, and nothing shown.
class NetworkLink : public ::testing::Test {
  protected:
    MessageRecorder recorder;
    TComPort cp;
    OutputFile file;
};

TEST_F(NetworkLink, ReportsEachOutcomeAndShowsNothing) {
    PrinterIP = QStringLiteral("untouched");
    {
        NetPrinter printer;
        EXPECT_EQ(sendBytes(autoDisconnect, loopback, {cp, file}).outcome, SendOutcome::Delivered);
        EXPECT_EQ(printer.waitForConnections(1), QList<QByteArray>{autoDisconnect});
    }
    {
        NetPrinter printer(NetPrinter::Mode::Refuse);
        const SendResult refused = sendBytes(autoDisconnect, loopback, {cp, file});
        EXPECT_EQ(refused.outcome, SendOutcome::ConnectFailed);
        EXPECT_EQ(refused.reason, QString::fromLocal8Bit(std::strerror(ECONNREFUSED)));
    }
    {
        NetPrinter printer(NetPrinter::Mode::CloseAtOnce);
        EXPECT_EQ(sendBytes(QByteArray(50 * 1024, 'x'), loopback, {cp, file}).outcome,
                  SendOutcome::SendFailed);
    }
    EXPECT_EQ(PrinterIP, QStringLiteral("untouched"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

// A caller naming host and port: each route has its own connection, so two printers are served at once
// while the window's route still follows the library's port.
TEST_F(NetworkLink, RoutesToNamedPortsHoldTheirOwnConnections) {
    NetPrinter first;
    NetPrinter second;
    first.answer("Q", {"1"});
    PortChoice toFirst = loopback;
    toFirst.networkPort = first.port();
    PortChoice toSecond = loopback;
    toSecond.networkPort = second.port();
    OpenedRoute a = openRoute(toFirst, {cp, file});
    OpenedRoute b = openRoute(toSecond, {cp, file});
    ASSERT_TRUE(a.route);
    ASSERT_TRUE(b.route);
    EXPECT_TRUE(b.route->write("to second").delivered());
    EXPECT_TRUE(a.route->write("Q").delivered());
    EXPECT_EQ(a.route->read(4, 2000), "1");
    EXPECT_EQ(a.route->read(4, 20), QByteArray());
    a.route->close();
    b.route->close();
    EXPECT_EQ(first.waitForConnections(1), QList<QByteArray>{"Q"});
    EXPECT_EQ(second.waitForConnections(1), QList<QByteArray>{"to second"});
    EXPECT_TRUE(sendBytes("window", loopback, {cp, file}).delivered()); // the last printer made
    EXPECT_EQ(second.waitForConnections(2).last(), "window");
}

// The system's reason stays with the result, for callers that explain it in their own words.
TEST_F(NetworkLink, FailuresKeepTheSystemsErrno) {
    {
        NetPrinter printer(NetPrinter::Mode::Refuse);
        EXPECT_EQ(sendBytes(autoDisconnect, loopback, {cp, file}).systemError, ECONNREFUSED);
    }
    for (const auto mode : {NetPrinter::Mode::CloseAtOnce, NetPrinter::Mode::ResetAtOnce}) {
        NetPrinter printer(mode);
        const SendResult failed = sendBytes(QByteArray(1 << 20, 'x'), loopback, {cp, file});
        EXPECT_EQ(failed.outcome, SendOutcome::SendFailed);
        EXPECT_TRUE(failed.systemError == EPIPE || failed.systemError == ECONNRESET) << failed.systemError;
    }
}

// The windows' send through the port entry: it shows the link's failures.
class NetworkRoute : public ::testing::Test, private PortEntry {
  protected:
    NetworkRoute() { setPortEntry(this); }
    ~NetworkRoute() override { setPortEntry(nullptr); }

    MessageRecorder recorder;

  private:
    PortChoice portChoice(NameSource) const override { return loopback; }
    TComPort &comPort() override { return cp; }
    void selectPort(int, int) override {}

    TComPort cp;
};

TEST_F(NetworkRoute, DeliversTheCommandInOneConnectionThatIsThenClosed) {
    NetPrinter printer;
    EXPECT_TRUE(fullSend(autoDisconnect, loopback));
    EXPECT_EQ(printer.waitForConnections(1), QList<QByteArray>{autoDisconnect});
    EXPECT_EQ(PrinterIP, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(NetworkRoute, NulBytesAndAnEmptyCommandArriveAsTheyAre) {
    NetPrinter printer;
    const QByteArray withNul("\x10\x14\x01\x00\x01", 5);
    EXPECT_TRUE(fullSend(withNul, loopback));
    EXPECT_TRUE(fullSend(QByteArray(), loopback));
    EXPECT_EQ(printer.waitForConnections(2), (QList<QByteArray>{withNul, QByteArray()}));
}

TEST_F(NetworkRoute, RefusedConnectionShowsConnectErrorOnce) {
    NetPrinter printer(NetPrinter::Mode::Refuse);
    EXPECT_FALSE(fullSend(autoDisconnect, loopback));
    EXPECT_EQ(recorder.entries,
              QList<MessageRecorder::Entry>{MessageRecorder::info(QStringLiteral("Connect error"))});
}

TEST_F(NetworkRoute, PrinterDroppingTheConnectionIsASendError) {
    const QByteArray stream(50 * 1024, 'x');
    for (const auto mode : {NetPrinter::Mode::CloseAtOnce, NetPrinter::Mode::ResetAtOnce}) {
        MessageRecorder messages;
        NetPrinter printer(mode);
        EXPECT_FALSE(fullSend(stream, loopback));
        EXPECT_EQ(messages.entries,
                  QList<MessageRecorder::Entry>{MessageRecorder::info(QStringLiteral("Send error"))});
        // The library is free again: the next send opens a fresh connection.
        NetPrinter next;
        EXPECT_TRUE(fullSend(autoDisconnect, loopback));
        EXPECT_EQ(next.waitForConnections(1), QList<QByteArray>{autoDisconnect});
    }
}

TEST_F(NetworkRoute, PausesFiveMillisecondsAfterOpeningAndAfterSending) {
    NetPrinter printer;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(fullSend(autoDisconnect, loopback));
    EXPECT_GE(clock.elapsed(), 10);
    clock.restart();
    EXPECT_TRUE(fullSend(autoDisconnect, loopback, SendVariant{10}));
    EXPECT_GE(clock.elapsed(), 15);
    EXPECT_EQ(printer.waitForConnections(2).size(), 2);
}

} // namespace
