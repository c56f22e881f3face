// The pieces of kqctl and the link extensions it relies on, tested directly.
#include "kqctl/fleet.h"
#include "kqctl/report.h"
#include "kqctl/targets.h"

#include "core/errors.h"
#include "link/comport.h"
#include "link/kqnetio.h"
#include "link/outputfile.h"
#include "silentlistener.h"
#include "support/gtestqt.h"
#include "support/netprinter.h"
#include "support/ptyprinter.h"
#include "support/testenvironment.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <list>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <numeric>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(KqctlHexDump, ShowsOffsetHexAndAsciiThenTheLength) {
    EXPECT_EQ(hexDump(QByteArray("\x1B@Hello\x00\x7F\x80", 10)),
              QStringLiteral("00000000  1b 40 48 65 6c 6c 6f 00  7f 80                    |.@Hello...|\n"
                             "0000000a\n"));
    const QByteArray seventeen = QByteArray("0123456789abcdefg");
    EXPECT_EQ(
        hexDump(seventeen),
        QStringLiteral("00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  |0123456789abcdef|\n"
                       "00000010  67                                                |g|\n"
                       "00000011\n"));
    EXPECT_EQ(hexDump(QByteArray()), QStringLiteral("00000000\n"));
}

TEST(KqctlTargets, PortNamesAndPathsChooseTheirRoute) {
    const TestEnvironment environment;
    PtyPrinter serial(environment, QStringLiteral("COM2"));
    const QString file = environment.path(QStringLiteral("out.prn"));
    const struct {
        QString name;
        RouteKind kind;
        QString label;
    } cases[] = {
        {QStringLiteral("COM2"), RouteKind::Serial, QStringLiteral("COM2 (%1)").arg(serial.slavePath())},
        {QStringLiteral("COM6"), RouteKind::Serial, QStringLiteral("COM6 (/dev/ttyS5)")},
        {QStringLiteral("lpt2"), RouteKind::Parallel, QStringLiteral("lpt2 (/dev/lp1)")},
        {serial.slavePath(), RouteKind::Serial, serial.slavePath()},
        {file, RouteKind::Parallel, file},
        {QStringLiteral("/dev/usb/lp0"), RouteKind::Parallel, QStringLiteral("/dev/usb/lp0")},
    };
    const SerialSettings settings{38400, FlowControl::Hardware};
    for (const auto &c : cases) {
        const Target target = portTarget(c.name, settings);
        EXPECT_EQ(target.endpoint.kind, c.kind) << c.name.toStdString();
        // The device map is read at every opening: the endpoint keeps the name as given.
        EXPECT_EQ(target.endpoint.device, c.name);
        EXPECT_EQ(target.label(), c.label);
        if (c.kind == RouteKind::Serial) {
            EXPECT_EQ(target.endpoint.rate, 38400);
            EXPECT_EQ(target.endpoint.flow, FlowControl::Hardware);
        }
    }
}

TEST(KqctlTargets, HostAddressesTakePort9100UnlessGiven) {
    QString error;
    const struct {
        QString text;
        QString name;
        quint16 port;
    } good[] = {{QStringLiteral("127.0.0.7"), QStringLiteral("127.0.0.7"), 9100},
                {QStringLiteral("printer-2.shop:9101"), QStringLiteral("printer-2.shop"), 9101},
                {QStringLiteral(" 127.0.0.1:1 "), QStringLiteral("127.0.0.1"), 1}};
    for (const auto &g : good) {
        const std::optional<Target> target = hostTarget(g.text, &error);
        ASSERT_TRUE(target) << g.text.toStdString();
        EXPECT_EQ(target->endpoint.kind, RouteKind::Network);
        EXPECT_EQ(target->name, g.name);
        EXPECT_EQ(target->endpoint.port, g.port);
        EXPECT_EQ(target->label(), QStringLiteral("%1:%2").arg(g.name).arg(g.port));
    }
    // An address is its own dotted address (a host name is never looked up in a test).
    const std::optional<Endpoint> endpoint =
        endpointOf(*hostTarget(QStringLiteral("127.0.0.7:9101"), &error), &error);
    ASSERT_TRUE(endpoint) << error.toStdString();
    EXPECT_EQ(endpoint->kind, RouteKind::Network);
    EXPECT_EQ(endpoint->host, QStringLiteral("127.0.0.7"));
    EXPECT_EQ(endpoint->port, 9101);
    for (const char *bad :
         {"", "127.0.0.7:", "127.0.0.7:0", "127.0.0.7:65536", "a b", "[::1]:9100", "host:port"}) {
        error.clear();
        EXPECT_FALSE(hostTarget(QString::fromLatin1(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    // Digits and dots are an address: a malformed one is refused as it stands, never looked up.
    for (const char *malformed :
         {"999.1.1.1", "10.1.2", "1.2.3.4.5", "256.0.0.1:9100", "1..2.3", "010.0.0.1"}) {
        error.clear();
        EXPECT_FALSE(hostTarget(QString::fromLatin1(malformed), &error)) << malformed;
        EXPECT_TRUE(error.endsWith(
            QStringLiteral(" is not a valid IPv4 address (four numbers 0 to 255, as 192.0.2.7)")))
            << error.toStdString();
    }
}

// The bound of a host name lookup, with a lookup standing in for the resolver (a test never resolves a
// name): an answer within it is taken, a lookup that outlasts it fails at the bound.
TEST(KqctlTargets, AHostLookupHasItsOwnBound) {
    QString error;
    const HostLookup answering = [](const QString &host, QString *) {
        return host == QLatin1String("printer.shop") ? QStringLiteral("127.0.0.9") : QString();
    };
    EXPECT_EQ(boundedLookup(QStringLiteral("printer.shop"), answering, 1000, &error),
              QStringLiteral("127.0.0.9"));

    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const HostLookup hanging = [gate](const QString &, QString *) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->opened.wait_for(lock, std::chrono::seconds(30), [&gate] { return gate->open; });
        return QStringLiteral("127.0.0.9");
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(boundedLookup(QStringLiteral("slow.shop"), hanging, 300, &error), QString());
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(error,
              QStringLiteral("no answer when looking up the host name within 0.3 s — check the name and "
                             "the DNS server, or give the address"));
    const std::lock_guard<std::mutex> lock(gate->mutex);
    gate->open = true;
    gate->opened.notify_all();
}

// A hosts file from a pipe (as /dev/fd/N of a process substitution) is read until its writer ends; a
// FIFO nobody writes to ends at the bound.
TEST(KqctlTargets, AHostsFileIsReadUntilTheEndOfItsData) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([ends] {
        const QByteArray lines = "# shop\n127.0.0.5\n\n127.0.0.6:9101 # door";
        for (const char byte : lines) // a byte at a time: each read may find only part of a line
            if (::write(ends[1], &byte, 1) != 1)
                break;
        ::close(ends[1]);
    });
    QString error;
    const std::optional<QStringList> hosts = readHostsFile(QStringLiteral("/dev/fd/%1").arg(ends[0]), &error);
    writer.join();
    ::close(ends[0]);
    ASSERT_TRUE(hosts) << error.toStdString();
    EXPECT_EQ(*hosts, (QStringList{QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.6:9101")}));

    const TestEnvironment environment;
    const QString fifo = environment.path(QStringLiteral("hosts-without-writer"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(readHostsFile(fifo, &error, 300));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(error, fifo + QStringLiteral(": no end of data within 0.3 s — is anything writing to it?"));
}

// Every work item holds its place until the test lets one go: while items remain, exactly as many hold
// places as run at once.
TEST(KqctlFleet, RunsExactlyJobsAtOnceAndReportsEachOnce) {
    for (const int jobs : {1, 3, 8}) {
        const int count = 20;
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
        int largest = 0;
        int tickets = 0;
        int done = 0;
        std::vector<int> reported;
        std::thread fleet([&] {
            runBounded(
                count, jobs,
                [&](int) {
                    std::unique_lock<std::mutex> lock(mutex);
                    largest = std::max(largest, ++running);
                    changed.notify_all();
                    changed.wait_for(lock, std::chrono::seconds(5), [&] { return tickets > 0; });
                    --tickets;
                    --running;
                    ++done;
                    changed.notify_all();
                },
                [&](int i) { reported.push_back(i); });
        });
        for (int step = 0; step < count; ++step) {
            std::unique_lock<std::mutex> lock(mutex);
            const int expected = std::min(jobs, count - step);
            EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return running == expected; }))
                << jobs << " jobs, step " << step << ": " << running << " running";
            ++tickets;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(5), [&] { return done > step; });
        }
        fleet.join();
        EXPECT_EQ(largest, jobs);
        std::sort(reported.begin(), reported.end());
        std::vector<int> every(count);
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(reported, every);
    }
}

TEST(KqctlLink, ConnectionsSayWhyTheyFailed) {
    KQNetConnection connection;
    EXPECT_EQ(connection.open("printer", 9100, 5, 7), EINVAL);
    EXPECT_FALSE(connection.isOpen());
    NetPrinter refusing(NetPrinter::Mode::Refuse);
    EXPECT_EQ(connection.open("127.0.0.1", refusing.port(), 5, 7), ECONNREFUSED);
    EXPECT_EQ(connection.send("x", 1), EBADF);
}

TEST(KqctlLink, SeveralConnectionsAtOnceAndAReplyReadWithATimeout) {
    NetPrinter first;
    NetPrinter second;
    second.answer(QByteArray("?"), {QByteArray("!")});
    KQNetConnection a;
    KQNetConnection b;
    ASSERT_EQ(a.open("127.0.0.1", first.port(), 5, 7), 0);
    ASSERT_EQ(b.open("127.0.0.1", second.port(), 5, 7), 0);
    EXPECT_EQ(a.send("one", 3), 0);
    EXPECT_EQ(b.send("?", 1), 0);
    EXPECT_EQ(b.receive(4, 2000), QByteArray("!"));
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(b.receive(4, 100), QByteArray()); // nothing more comes
    EXPECT_GE(waited.elapsed(), 90);
    a.close();
    b.close();
    EXPECT_EQ(first.waitForConnections(1), QList<QByteArray>{QByteArray("one")});
    EXPECT_EQ(second.waitForConnections(1), QList<QByteArray>{QByteArray("?")});
}

TEST(KqctlLink, AConnectionWithoutAnswerTimesOut) {
    const SilentListener silent;
    KQNetConnection connection;
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(connection.open("127.0.0.1", silent.port(), 1, 7), ETIMEDOUT);
    EXPECT_GE(waited.elapsed(), 900);
}

TEST(KqctlLink, TheSerialLayerTakesTheFlowControlAsked) {
    const TestEnvironment environment;
    PtyPrinter printer(environment, QStringLiteral("COM3"));
    TComPort port;
    port.setPort(QStringLiteral("COM3"));
    EXPECT_EQ(port.FlowControl(), FlowControl::Software);
    port.setFlowControl(FlowControl::None);
    port.Open();
    EXPECT_EQ(printer.inputFlags() & (IXON | IXOFF), 0u);
    port.Close();
    port.setFlowControl(FlowControl::Software);
    port.Open();
    EXPECT_EQ(printer.inputFlags() & (IXON | IXOFF), unsigned(IXON | IXOFF));
    port.Close();
}

TEST(KqctlLink, AFileWriteWithAStallTimeoutEndsWhenTheDeviceTakesNothing) {
    const TestEnvironment environment;
    const QString fifo = environment.path(QStringLiteral("stuck"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    OutputFile file;
    file.setStallTimeoutMs(200);
    file.assign(fifo);
    file.rewrite();
    file.write(QByteArray(1000, 'a')); // the pipe takes this much
    QElapsedTimer waited;
    waited.start();
    try {
        file.write(QByteArray(1024 * 1024, 'b'));
        ADD_FAILURE() << "a device that takes nothing took a megabyte";
    } catch (const EInOutError &error) {
        EXPECT_EQ(error.code(), OutputFile::stallErrorCode);
        EXPECT_EQ(error.systemError(), ETIMEDOUT);
    }
    EXPECT_GE(waited.elapsed(), 190);
    // The bytes the device took are the ones written, in order.
    char buffer[4096];
    EXPECT_EQ(::read(reader, buffer, 1000), 1000);
    EXPECT_EQ(QByteArray(buffer, 1000), QByteArray(1000, 'a'));
    file.release();
    ::close(reader);
}

TEST(KqctlLink, OpenFailuresCarryTheSystemsReason) {
    const TestEnvironment environment;
    environment.linkPort(QStringLiteral("COM4"), environment.path(QStringLiteral("unplugged")));
    TComPort port;
    port.setPort(QStringLiteral("COM4"));
    try {
        port.Open();
        ADD_FAILURE() << "opened a missing device";
    } catch (const EComPort &error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.systemError(), ENOENT);
    }
}

} // namespace
