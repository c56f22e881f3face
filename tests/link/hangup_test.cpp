// Devices that go away during a send, and sends their caller stops: a failure with the reason of the
// call that failed, never a send counted as done. Faults are injected on real devices: the master of a
// pseudo-terminal closed under the program, a FIFO and a loopback peer that never read.
#include "actions/jobrunner.h"
#include "core/errors.h"
#include "link/comport.h"
#include "link/linkwatch.h"
#include "link/printerlink.h"
#include "linktest.h"
#include "shared/windowprinter.h"
#include "support/ptyprinter.h"
#include "support/unacceptedlistener.h"

#include "support/gtestqt.h"
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class Hangups : public LinkTest {};

TEST_F(Hangups, LineHungUpWithBytesQueuedIsTheDeviceGoneNotADeliveredSend) {
    PtyPrinter printer(environment, QStringLiteral("COM4"));
    cp.setPort(QStringLiteral("COM4"));
    cp.Open();
    printer.holdOutput(); // the 12 bytes stay queued
    std::optional<EComPort> failure;
    std::thread unplugging([&] { printer.hangUp(); }); // before or during the write: the same failure
    try {
        cp.Write(QByteArray("\x1F\x1B\x1F\x95\x01\x02\x03\x11\x12\x13\x33\x05", 12));
    } catch (const EComPort &error) {
        failure = error;
    }
    unplugging.join();
    ASSERT_TRUE(failure.has_value()) << "the write counted as done";
    EXPECT_EQ(failure->message(), QStringLiteral("WriteFile function failed (win error code: 1167)"));
    EXPECT_EQ(failure->systemError(), EIO);
    EXPECT_EQ(cp.unconfirmedBytes(), 12);
    const LinkError error = linkErrorOf(*failure);
    EXPECT_EQ(error.kind, LinkErrorKind::DeviceGone);
    EXPECT_EQ(error.systemError, EIO);
    EXPECT_FALSE(cp.Connected());
}

TEST_F(Hangups, LineDroppedMidSendGivesTheReasonOfTheFailingWriteAndTheJobsCounts) {
    PtyPrinter printer(environment, QStringLiteral("COM4"));
    printer.takeSlowly(20);
    const qint64 size = 400000;
    qint64 told = 0;
    JobResult result;
    bool leftOpen = true;
    const std::unique_ptr<QThread> sending(QThread::create([&] {
        // The serial component lives on the thread that uses it.
        TComPort port;
        OutputFile unused;
        JobRunner runner([] { return Endpoint::serial(QStringLiteral("COM4"), 115200); }, {port, unused});
        runner.progress = [&](qint64 done, qint64) { told = done; };
        result = runner.run(Job::sending(QByteArray(size, 'M')));
        leftOpen = port.Connected();
    }));
    sending->start();
    const qsizetype arrived = printer.waitForBytes(40000).size();
    printer.hangUp();
    sending->wait();
    ASSERT_GE(arrived, 40000);
    EXPECT_FALSE(result.delivered);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, LinkErrorKind::DeviceGone);
    EXPECT_EQ(result.error->systemError, EIO); // not ENOTTY (25) left over from the line's set-up
    EXPECT_EQ(result.error->text, QStringLiteral("WriteFile function failed (win error code: 1167)"));
    EXPECT_EQ(result.error->meant, size);
    EXPECT_GT(result.error->unconfirmed, 0);
    EXPECT_LE(result.error->unconfirmed, size - arrived);
    EXPECT_EQ(result.sent, 0);
    EXPECT_GE(result.error->unconfirmed, size - told - 16384); // the piece on its way when the line dropped
    EXPECT_FALSE(leftOpen);
}

// The window's port entry on a serial port of its own.
class SerialEntry : public PortEntry {
  public:
    Endpoint endpoint(NameSource) const override { return Endpoint::serial(QStringLiteral("COM4"), 19200); }
    QString portText() const override { return QStringLiteral("COM4"); }
    TComPort &comPort() override { return cp; }

    TComPort cp;
};

// The window's send: the device gone ends the handler with the layer's text (its error box), never a
// silent success.
TEST(WindowHangup, AnAdapterUnpluggedMidSendEndsTheHandlerWithTheLayersText) {
    const TestEnvironment environment;
    const MessageRecorder recorder;
    PtyPrinter printer(environment, QStringLiteral("COM4"));
    printer.takeSlowly(20);
    QString raised;
    bool leftOpen = true;
    const std::unique_ptr<QThread> window(QThread::create([&] {
        SerialEntry entry; // the serial component lives on the thread that uses it
        try {
            WindowPrinter(entry, NameSource::Items).run(Job::sending(QByteArray(400000, 'W')));
            raised = QStringLiteral("nothing");
        } catch (const KqError &error) {
            raised = error.message();
        }
        leftOpen = entry.cp.Connected();
    }));
    window->start();
    EXPECT_GE(printer.waitForBytes(20000).size(), 20000);
    printer.hangUp();
    window->wait();
    EXPECT_EQ(raised, QStringLiteral("WriteFile function failed (win error code: 1167)"));
    EXPECT_FALSE(leftOpen);
}

// A FIFO whose reader opens it and never reads.
class DeafFifo {
  public:
    explicit DeafFifo(const QString &path) {
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            throw std::runtime_error("mkfifo");
        reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~DeafFifo() { ::close(reader); }

  private:
    int reader = -1;
};

struct Held {
    Endpoint endpoint;
    std::shared_ptr<void> holding; // keeps the device in its state while the test runs
};

struct WaitRow {
    const char *name;
    std::function<Held(const TestEnvironment &)> make;
    LinkWait why;
};

const WaitRow waitRows[] = {
    {"SerialPrinterHoldsXoff",
     [](const TestEnvironment &environment) {
         auto printer = std::make_shared<PtyPrinter>(environment, QStringLiteral("COM2"));
         printer->holdOutput();
         return Held{Endpoint::serial(QStringLiteral("COM2"), 19200), printer};
     },
     LinkWait::Xoff},
    {"SerialPrinterWithoutFlowControlDoesNotDrain",
     [](const TestEnvironment &environment) {
         auto printer = std::make_shared<PtyPrinter>(environment, QStringLiteral("COM2"));
         printer->holdOutput();
         return Held{Endpoint::serial(QStringLiteral("COM2"), 19200, FlowControl::None), printer};
     },
     LinkWait::Line},
    {"FifoReaderNeverReads",
     [](const TestEnvironment &environment) {
         auto fifo = std::make_shared<DeafFifo>(environment.path(QStringLiteral("lp")));
         environment.linkPort(QStringLiteral("LPT1"), environment.path(QStringLiteral("lp")));
         return Held{Endpoint::parallel(QStringLiteral("LPT1")), fifo};
     },
     LinkWait::NotReading},
    {"NetworkPeerNeverReads",
     [](const TestEnvironment &) {
         // A peer whose connection completes but which never accepts it, so never reads.
         auto peer = std::make_shared<UnacceptedListener>(4);
         return Held{Endpoint::network(QStringLiteral("127.0.0.1"), peer->port()), peer};
     },
     LinkWait::NotReading},
};

class Waits : public ::testing::TestWithParam<WaitRow> {};

// The send waits; after a second its watch is told why, and the watch's stop then ends it at once as
// interrupted, with the device released.
TEST_P(Waits, AreToldAfterASecondAndAStopEndsThem) {
    const TestEnvironment environment;
    const Held held = GetParam().make(environment);
    TComPort port;
    OutputFile file;
    std::atomic<bool> stop{false};
    LinkWatch watch;
    watch.stop = &stop;
    std::optional<LinkWait> toldWhy;
    qint64 toldAfterMs = 0;
    watch.waiting = [&](LinkWait why, qint64 waitedMs) {
        if (!toldWhy) {
            toldWhy = why;
            toldAfterMs = waitedMs;
        }
        stop = true;
    };
    const SendResult result = sendBytes(QByteArray(16 << 20, 'W'), held.endpoint, {port, file, &watch});
    ASSERT_TRUE(toldWhy.has_value()) << "the wait was never told";
    EXPECT_EQ(*toldWhy, GetParam().why);
    EXPECT_GE(toldAfterMs, LinkWatch::waitNoticeMs);
    ASSERT_TRUE(result.failed());
    EXPECT_EQ(result.error.kind, LinkErrorKind::Interrupted);
    EXPECT_EQ(result.error.systemError, EINTR);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(file.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Routes, Waits, ::testing::ValuesIn(waitRows),
                         [](const ::testing::TestParamInfo<WaitRow> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
