// The TCP link against clients that do not play fair: too many connections, idle ones, unfinished
// commands held open, floods, and no file descriptors left to accept with.
#include "kqprinter/decoder/parser.h"
#include "kqprinter/links/networklink.h"
#include "kqprinter/links/printer.h"
#include "support/eventwait.h"
#include "support/gtestqt.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class NetworkLimits : public ::testing::Test {
  protected:
    void start(const NetworkLink::Options &options) {
        QObject::connect(&printer, &Printer::logged, [this](const QString &line) { lines << line; });
        QObject::connect(&printer, &Printer::settled, [this] { ++settled; });
        link = std::make_unique<NetworkLink>(printer, options);
        QString error;
        ASSERT_TRUE(link->listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    }
    std::unique_ptr<QTcpSocket> client() {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, link->port());
        EXPECT_TRUE(socket->waitForConnected(5000));
        return socket;
    }
    // Sends a status request and waits for its answer.
    bool answered(QTcpSocket &socket) {
        socket.write(QByteArray::fromHex("100401"));
        QByteArray reply;
        return waitForEvents([&] {
                   reply += socket.readAll();
                   return !reply.isEmpty();
               }) &&
               reply == QByteArray::fromHex("12");
    }
    bool logged(const QString &line) {
        return waitForEvents([&] { return lines.contains(line); });
    }

    Printer printer{QString()};
    std::unique_ptr<NetworkLink> link;
    QStringList lines;
    int settled = 0;
};

TEST_F(NetworkLimits, AConnectionPastTheLimitIsClosedAndTheOthersServed) {
    start(NetworkLink::Options{2, 60000, 1 << 20});
    auto first = client(), second = client();
    ASSERT_TRUE(waitForEvents([&] { return link->connections() == 2; }));
    auto third = client();
    EXPECT_TRUE(logged("NET   connection from 127.0.0.1 refused: 2 connections open"));
    EXPECT_TRUE(waitForEvents([&] { return third->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(answered(*second));
    first->disconnectFromHost();
    ASSERT_TRUE(waitForEvents([&] { return link->connections() == 1; }));
    auto fourth = client();
    EXPECT_TRUE(answered(*fourth));
}

TEST_F(NetworkLimits, AnIdleConnectionIsClosedAndItsCommandReportedAsTruncated) {
    start(NetworkLink::Options{32, 300, 1 << 20});
    auto idle = client();
    idle->write(QByteArray::fromHex("1D7630000100"));
    EXPECT_TRUE(logged("NET   connection closed after 0.3 s without data"));
    EXPECT_TRUE(logged("NET   1D 76 30 00 01 00  truncated raster image: 6 of at least 8 bytes received"));
    EXPECT_TRUE(waitForEvents([&] { return idle->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(link->connections(), 0);
}

TEST_F(NetworkLimits, UnfinishedCommandsAreBoundedAcrossConnections) {
    start(NetworkLink::Options{32, 60000, 1 << 20});
    // A raster image of 255 × 65535 bytes, of which 700 KB arrive: held, waiting for the rest.
    const QByteArray unfinished = QByteArray::fromHex("1D763000FF00FFFF") + QByteArray(700000, '\x55');
    auto first = client();
    first->write(unfinished);
    ASSERT_TRUE(waitForEvents([&] { return link->pendingBytes() == unfinished.size(); }));
    auto second = client();
    second->write(unfinished);
    EXPECT_TRUE(
        logged("NET   connection closed: the connections hold more than 1 MiB of unfinished commands"));
    EXPECT_TRUE(waitForEvents([&] { return second->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(link->connections(), 1);
    EXPECT_LE(link->pendingBytes(), 1 << 20);
    EXPECT_EQ(first->state(), QAbstractSocket::ConnectedState);
}

TEST_F(NetworkLimits, AFloodIsTakenAChunkATurn) {
    start(NetworkLink::Options{});
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(link->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // 2 MiB of text in one line (only its start prints), written by a thread faster than the printer reads.
    const QByteArray flood = QByteArray(2 << 20, 'x');
    std::thread writer([&] {
        for (qsizetype done = 0; done < flood.size();) {
            const ssize_t written = ::write(fd, flood.constData() + done, size_t(flood.size() - done));
            if (written <= 0)
                break;
            done += written;
        }
        ::shutdown(fd, SHUT_WR);
    });
    const int before = settled;
    EXPECT_TRUE(waitForEvents([&] { return lines.size() >= flood.size() / Parser::textLimit; }, 60000));
    writer.join();
    ::close(fd);
    EXPECT_GE(settled - before, flood.size() / NetworkLink::readChunk);
}

TEST_F(NetworkLimits, ClientsGoneBeforeTheirAnswersLeaveTheOthersServed) {
    start(NetworkLink::Options{});
    for (int round = 0; round < 20; ++round) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(link->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        const QByteArray requests = QByteArray::fromHex("100401").repeated(2000);
        ASSERT_EQ(::write(fd, requests.constData(), size_t(requests.size())), requests.size());
        // Reset, not closed: the answers meet a connection that is gone.
        const linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
    }
    EXPECT_TRUE(waitForEvents([&] { return link->connections() == 0; }));
    auto client = this->client();
    EXPECT_TRUE(answered(*client));
}

TEST_F(NetworkLimits, NoDescriptorsLeftToAcceptWithRestsThenRecovers) {
    start(NetworkLink::Options{});
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Use up every descriptor below a lowered limit, so the printer cannot accept.
    rlimit previous{};
    getrlimit(RLIMIT_NOFILE, &previous);
    std::vector<int> filler;
    for (int spare; (spare = ::open("/dev/null", O_RDONLY)) >= 0 && filler.size() < 4096;)
        filler.push_back(spare);
    rlimit lowered = previous;
    lowered.rlim_cur = rlim_t(filler.back() + 1);
    setrlimit(RLIMIT_NOFILE, &lowered);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(link->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const bool refused = waitForEvents([&] { return !lines.filter("cannot accept a connection").isEmpty(); });
    for (int spare : filler)
        ::close(spare);
    setrlimit(RLIMIT_NOFILE, &previous);
    ASSERT_TRUE(refused);
    // Said once however often it was tried meanwhile.
    EXPECT_EQ(lines.filter("cannot accept a connection").size(), 1);
    EXPECT_TRUE(logged("NET   accepting connections again"));
    ASSERT_EQ(::write(fd, "\x10\x04\x01", 3), 3);
    char answer = 0;
    EXPECT_TRUE(waitForEvents([&] { return ::recv(fd, &answer, 1, MSG_DONTWAIT) == 1; }));
    EXPECT_EQ(answer, 0x12);
    ::close(fd);
}

} // namespace
