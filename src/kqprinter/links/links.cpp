#include "links.h"

#include "link/devicemap.h"

#include "printer.h"

#include <QDir>

#ifdef Q_OS_WIN
Links::Links(Printer &target) : printer(target) {}
#else
Links::Links(Printer &target)
    : printer(target), fifoFolder(QDir::tempPath() + QStringLiteral("/kqprinter-XXXXXX")) {}
#endif

bool Links::open(const Options &options, QString *error) {
#ifndef Q_OS_WIN
    for (int number : options.serialPorts) {
        serial.push_back(std::make_unique<SerialLink>(printer, number, options.serial));
        if (!serial.back()->open(error))
            return false;
    }
    for (int number : options.parallelPorts) {
        parallel.push_back(std::make_unique<ParallelLink>(printer, number, fifoFolder.path()));
        if (!parallel.back()->open(error))
            return false;
    }
#endif
    if (options.listen) {
        network = std::make_unique<NetworkLink>(printer, options.network);
        if (!network->listen(options.address, options.port, error))
            return false;
        networkAddress = QStringLiteral("%1:%2").arg(options.address.toString()).arg(network->port());
    }
    return true;
}

QStringList Links::descriptions() const {
    QStringList lines;
    QStringList replaced;
#ifndef Q_OS_WIN
    const auto describe = [&](const auto &link) {
        lines << QStringLiteral("%1 is %2 (device map: %3)")
                     .arg(link->name(), link->devicePath(), DeviceMap().folder());
        if (link->replacedOwner() > 0)
            replaced << QStringLiteral("%1: took over the device map entry left by kqprinter pid %2, which "
                                       "ended without removing it")
                            .arg(link->name())
                            .arg(link->replacedOwner());
    };
    for (const auto &link : serial)
        describe(link);
    for (const auto &link : parallel)
        describe(link);
#endif
    if (network)
        lines << QStringLiteral("NET listening on %1").arg(networkAddress);
    return lines + replaced;
}
