// The auto-disconnect command to 64 loopback printers: kqctl with --jobs 8 beside a plain sequential loop
// of the same sends through the same link, in the same run. Loopback only.
#include "kqctl/delivery.h"
#include "kqctl/kqctl.h"
#include "kqctl/targets.h"

#include "app/autodisconnect.h"
#include "core/controlchars.h"

#include <QCoreApplication>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int printers = 64;
constexpr int rounds = 5;

// A printer on 127.0.0.1: accepts connections one after the other and reads each to its end.
class Sink {
  public:
    Sink() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(listener, 8);
        worker = std::thread([this] { serve(); });
    }
    ~Sink() {
        stopping = true;
        worker.join();
        ::close(listener);
    }
    std::uint16_t port = 0;
    std::atomic<int> received{0};

  private:
    void serve() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int connection = ::accept(listener, nullptr, nullptr);
            char buffer[4096];
            for (ssize_t n; connection >= 0 && (n = ::read(connection, buffer, sizeof buffer)) > 0;)
                received += static_cast<int>(n);
            ::close(connection);
        }
    }
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

double elapsedMs(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    setControlCharacters();
    std::vector<std::unique_ptr<Sink>> sinks;
    QStringList arguments{QStringLiteral("--jobs"), QStringLiteral("8")};
    QList<Target> targets;
    QString error;
    for (int i = 0; i < printers; ++i) {
        sinks.push_back(std::make_unique<Sink>());
        const QString host = QStringLiteral("127.0.0.1:%1").arg(sinks.back()->port);
        arguments << QStringLiteral("-H") << host;
        targets << *hostTarget(host, &error);
    }
    arguments << QStringLiteral("auto-disconnect") << QStringLiteral("5");
    const QList<Send> sends{Send{autoDisconnectCommand(5)}};

    std::vector<double> sequential;
    std::vector<double> fleet;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        for (const Target &target : targets)
            failures += deliver(target, SerialSettings{}, sends).ok ? 0 : 1;
        sequential.push_back(elapsedMs(start));

        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        start = Clock::now();
        failures += runKqctl(arguments, outStream, errStream) == exitSuccess ? 0 : 1;
        fleet.push_back(elapsedMs(start));
    }
    const double sequentialMs = median(sequential);
    const double fleetMs = median(fleet);
    std::printf("auto-disconnect to %d loopback printers, median of %d rounds\n", printers, rounds);
    std::printf("  sequential loop of sends: %8.1f ms\n", sequentialMs);
    std::printf("  kqctl --jobs 8:           %8.1f ms  (%.3fx the sequential time; target at most 0.2x)\n",
                fleetMs, fleetMs / sequentialMs);
    if (failures != 0)
        std::printf("  %d sends or runs failed\n", failures);
    return failures == 0 && fleetMs <= 0.2 * sequentialMs ? 0 : 1;
}
