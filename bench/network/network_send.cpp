// Time of a full network send of 50,000 bytes to a loopback listener, beside the same bytes written by a
// plain blocking socket (the floor), in the same run. Loopback only.
#include "link/comport.h"
#include "link/kqnetio.h"
#include "link/outputfile.h"
#include "link/printerlink.h"

#include "benchtiming.h"
#include "loopbacksink.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rounds = 50;
constexpr int payloadSize = 50000;

double plainSendMs(std::uint16_t port, const QByteArray &bytes) {
    const auto start = BenchClock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::close(fd);
    return elapsedMs(start);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    LoopbackSink sink;
    KQNetSetPortForTesting(sink.port);
    const QByteArray payload(payloadSize, 'x');
    const Endpoint loopback = Endpoint::network(QStringLiteral("127.0.0.1"), sink.port);
    TComPort cp;
    OutputFile file;
    std::vector<double> route, floor, pauses;
    for (int i = 0; i < rounds; ++i) {
        const auto start = BenchClock::now();
        if (!sendBytes(payload, loopback, {cp, file}).delivered()) {
            std::fprintf(stderr, "send failed\n");
            return 1;
        }
        route.push_back(elapsedMs(start));
        floor.push_back(plainSendMs(sink.port, payload));
        // The two pauses as this machine really sleeps them: a requested 5 ms overshoots by the scheduler's
        // wake-up latency.
        const auto pauseStart = BenchClock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pauses.push_back(elapsedMs(pauseStart));
    }
    const double routeMs = median(route), floorMs = median(floor), pausesMs = median(pauses);
    const double budgetMs = pausesMs + 1.2 * floorMs;
    std::printf("full network send of %d bytes: median %.3f ms over %d rounds\n", payloadSize, routeMs,
                rounds);
    std::printf("plain blocking socket write (floor): median %.3f ms\n", floorMs);
    std::printf("two 5 ms pauses as slept here: median %.3f ms\n", pausesMs);
    std::printf("target: at most the two pauses + 1.2 x floor = %.3f ms -> %s\n", budgetMs,
                routeMs <= budgetMs ? "met" : "missed");
    return 0;
}
