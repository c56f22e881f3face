#include "link/comport.h"
#include "link/kqnetio.h"
#include "link/outputfile.h"
#include "link/printerlink.h"
#include "shared/sharedstate.h"
#include "shared/windowprinter.h"
#include "support/messagerecorder.h"
#include "support/netprinter.h"

#include "support/gtestqt.h"
#include <QElapsedTimer>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// The loopback printer the test made last: its port is the network library's test port.
Endpoint loopback() {
    return Endpoint::network(QStringLiteral("127.0.0.1"), KQNetPort());
}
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
        EXPECT_EQ(sendBytes(autoDisconnect, loopback(), {cp, file}).outcome, SendOutcome::Delivered);
        EXPECT_EQ(printer.waitForConnections(1), QList<QByteArray>{autoDisconnect});
    }
    {
        NetPrinter printer(NetPrinter::Mode::Refuse);
        const SendResult refused = sendBytes(autoDisconnect, loopback(), {cp, file});
        EXPECT_EQ(refused.outcome, SendOutcome::Failed);
        EXPECT_EQ(refused.error.kind, LinkErrorKind::ConnectFailed);
        EXPECT_EQ(refused.error.text, QStringLiteral("Connect error"));
    }
    {
        NetPrinter printer(NetPrinter::Mode::CloseAtOnce);
        const SendResult dropped = sendBytes(QByteArray(50 * 1024, 'x'), loopback(), {cp, file});
        EXPECT_EQ(dropped.error.kind, LinkErrorKind::SendFailed);
        EXPECT_EQ(dropped.error.text, QStringLiteral("Send error"));
    }
    EXPECT_EQ(PrinterIP, QStringLiteral("untouched"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

// Each route has its own connection, so two printers are served at once.
TEST_F(NetworkLink, RoutesToNamedPortsHoldTheirOwnConnections) {
    NetPrinter first;
    NetPrinter second;
    first.answer("Q", {"1"});
    OpenedRoute a = openRoute(Endpoint::network(QStringLiteral("127.0.0.1"), first.port()), {cp, file});
    OpenedRoute b = openRoute(Endpoint::network(QStringLiteral("127.0.0.1"), second.port()), {cp, file});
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
    EXPECT_TRUE(sendBytes("window", loopback(), {cp, file}).delivered()); // the last printer made
    EXPECT_EQ(second.waitForConnections(2).last(), "window");
}

// The system's reason stays with the result, for callers that explain it in their own words.
TEST_F(NetworkLink, FailuresKeepTheSystemsErrno) {
    {
        NetPrinter printer(NetPrinter::Mode::Refuse);
        EXPECT_EQ(sendBytes(autoDisconnect, loopback(), {cp, file}).error.systemError, ECONNREFUSED);
    }
    for (const auto mode : {NetPrinter::Mode::CloseAtOnce, NetPrinter::Mode::ResetAtOnce}) {
        NetPrinter printer(mode);
        const SendResult failed = sendBytes(QByteArray(1 << 20, 'x'), loopback(), {cp, file});
        EXPECT_EQ(failed.error.kind, LinkErrorKind::SendFailed);
        EXPECT_TRUE(failed.error.systemError == EPIPE || failed.error.systemError == ECONNRESET)
            << failed.error.systemError;
    }
}

// The windows' send through the port entry: it shows the link's failures.
class NetworkRoute : public ::testing::Test, private PortEntry {
  protected:
    // A window's send of bytes, with a network pause after sending.
    bool windowSend(const QByteArray &bytes, const SendVariant &variant = {}) {
        return WindowPrinter(*this, NameSource::Items).run(Job::sending(bytes, variant)).delivered;
    }

    MessageRecorder recorder;

  private:
    Endpoint endpoint(NameSource) const override { return loopback(); }
    QString portText() const override { return QStringLiteral("Ethernet"); }
    TComPort &comPort() override { return cp; }

    TComPort cp;
};

TEST_F(NetworkRoute, DeliversTheCommandInOneConnectionThatIsThenClosed) {
    NetPrinter printer;
    EXPECT_TRUE(windowSend(autoDisconnect));
    EXPECT_EQ(printer.waitForConnections(1), QList<QByteArray>{autoDisconnect});
    EXPECT_EQ(PrinterIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(CmdStr, autoDisconnect);
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(NetworkRoute, NulBytesAndAnEmptyCommandArriveAsTheyAre) {
    NetPrinter printer;
    const QByteArray withNul("\x10\x14\x01\x00\x01", 5);
    EXPECT_TRUE(windowSend(withNul));
    EXPECT_TRUE(windowSend(QByteArray()));
    EXPECT_EQ(printer.waitForConnections(2), (QList<QByteArray>{withNul, QByteArray()}));
}

TEST_F(NetworkRoute, RefusedConnectionShowsConnectErrorOnce) {
    NetPrinter printer(NetPrinter::Mode::Refuse);
    EXPECT_FALSE(windowSend(autoDisconnect));
    EXPECT_EQ(recorder.entries,
              QList<MessageRecorder::Entry>{MessageRecorder::info(QStringLiteral("Connect error"))});
}

TEST_F(NetworkRoute, PrinterDroppingTheConnectionIsASendError) {
    const QByteArray stream(50 * 1024, 'x');
    for (const auto mode : {NetPrinter::Mode::CloseAtOnce, NetPrinter::Mode::ResetAtOnce}) {
        MessageRecorder messages;
        NetPrinter printer(mode);
        EXPECT_FALSE(windowSend(stream));
        EXPECT_EQ(messages.entries,
                  QList<MessageRecorder::Entry>{MessageRecorder::info(QStringLiteral("Send error"))});
        // The library is free again: the next send opens a fresh connection.
        NetPrinter next;
        EXPECT_TRUE(windowSend(autoDisconnect));
        EXPECT_EQ(next.waitForConnections(1), QList<QByteArray>{autoDisconnect});
    }
}

TEST_F(NetworkRoute, PausesFiveMillisecondsAfterOpeningAndAfterSending) {
    NetPrinter printer;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(windowSend(autoDisconnect));
    EXPECT_GE(clock.elapsed(), 10);
    clock.restart();
    EXPECT_TRUE(windowSend(autoDisconnect, SendVariant{10}));
    EXPECT_GE(clock.elapsed(), 15);
    EXPECT_EQ(printer.waitForConnections(2).size(), 2);
}

} // namespace
