// The auto-disconnect command to 64 loopback printers: kqctl with --jobs 8 beside a plain sequential loop
// of the same job through the same link, in the same run. Loopback only.
#include "kqctl/delivery.h"
#include "kqctl/kqctl.h"
#include "kqctl/targets.h"

#include "actions/printeractions.h"

#include "benchtiming.h"
#include "loopbacksink.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int printers = 64;
constexpr int rounds = 5;

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<LoopbackSink>> sinks;
    QStringList arguments{QStringLiteral("--jobs"), QStringLiteral("8")};
    QList<Target> targets;
    QString error;
    for (int i = 0; i < printers; ++i) {
        sinks.push_back(std::make_unique<LoopbackSink>());
        const QString host = QStringLiteral("127.0.0.1:%1").arg(sinks.back()->port);
        arguments << QStringLiteral("-H") << host;
        targets << *hostTarget(host, &error);
    }
    arguments << QStringLiteral("auto-disconnect") << QStringLiteral("5");
    const Job job = autoDisconnect(5);

    std::vector<double> sequential;
    std::vector<double> fleet;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = BenchClock::now();
        for (const Target &target : targets)
            failures += deliver(target, job).ok ? 0 : 1;
        sequential.push_back(elapsedMs(start));

        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        start = BenchClock::now();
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
