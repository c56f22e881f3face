// What is attached to this machine, and the device map the window reads.
#include "arguments.h"
#include "commands.h"

#include "link/devicemap.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool canOpenNow(const QString &path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The stable names of /dev/serial/by-id, by the device they lead to.
QString stableName(const QString &device) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo &entry : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (entry.canonicalFilePath() == QFileInfo(device).canonicalFilePath())
            return entry.absoluteFilePath();
    return {};
}

void report(Io &io, const QJsonObject &object, const QString &line) {
    if (io.json)
        io.out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    else
        io.out << line << '\n';
}

QString hex4(quint16 value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

int ports(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 0, 0);
    if (!io.json)
        io.out << "Serial ports:\n";
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        const QString ids =
            info.hasVendorIdentifier() && info.hasProductIdentifier()
                ? hex4(info.vendorIdentifier()) + QLatin1Char(':') + hex4(info.productIdentifier())
                : QString();
        const bool openable = canOpenNow(device);
        report(io,
               {{QStringLiteral("kind"), QStringLiteral("serial")},
                {QStringLiteral("device"), device},
                {QStringLiteral("stable"), stableName(device)},
                {QStringLiteral("description"), info.description()},
                {QStringLiteral("manufacturer"), info.manufacturer()},
                {QStringLiteral("id"), ids},
                {QStringLiteral("serial"), info.serialNumber()},
                {QStringLiteral("openable"), openable}},
               QStringLiteral("  %1  %2  %3  %4  %5  %6  %7")
                   .arg(device, stableName(device), info.description(), info.manufacturer(), ids,
                        info.serialNumber(),
                        openable ? QStringLiteral("can open") : QStringLiteral("cannot open")));
    }
    if (!io.json)
        io.out << "Printer devices:\n";
    QStringList printers;
    for (const QString &pattern : {QStringLiteral("/dev/usb/lp*"), QStringLiteral("/dev/lp*")}) {
        const QFileInfo where(pattern);
        for (const QFileInfo &entry :
             QDir(where.path(), where.fileName(), QDir::Name, QDir::System | QDir::Files).entryInfoList())
            printers << entry.absoluteFilePath();
    }
    for (const QString &device : printers) {
        const bool openable = canOpenNow(device);
        report(io,
               {{QStringLiteral("kind"), QStringLiteral("printer")},
                {QStringLiteral("device"), device},
                {QStringLiteral("openable"), openable}},
               QStringLiteral("  %1  %2")
                   .arg(device, openable ? QStringLiteral("can open") : QStringLiteral("cannot open")));
    }
    const DeviceMap deviceMap;
    if (!io.json)
        io.out << QStringLiteral("Device map (%1):\n").arg(deviceMap.folder());
    for (const DeviceMap::Entry &entry : deviceMap.windowEntries()) {
        const QString name = entry.port.text();
        const bool present = QFileInfo::exists(deviceMap.resolve(name));
        report(io,
               {{QStringLiteral("kind"), QStringLiteral("map")},
                {QStringLiteral("name"), name},
                {QStringLiteral("device"), entry.target},
                {QStringLiteral("mapped"), entry.mapped},
                {QStringLiteral("exists"), present}},
               QStringLiteral("  %1 -> %2%3%4")
                   .arg(name, entry.target, entry.mapped ? QString() : QStringLiteral(" (default)"),
                        present ? QString() : QStringLiteral(" (missing)")));
    }
    return 0;
}

PortName mapName(const QString &text) {
    const std::optional<PortName> port = parsePortName(text);
    if (!port)
        throw UsageError{
            QStringLiteral("%1 is not a port name (COM1 to COM8, LPT1, LPT2)").arg(quoted(text))};
    return *port;
}

int map(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 2, 2);
    const PortName port = mapName(invocation.arguments[0]);
    const QString device = QFileInfo(invocation.arguments[1]).absoluteFilePath();
    if (const std::optional<LinkError> failure = DeviceMap().map(port, device, DeviceMap::Replace::Always))
        throw Refusal{failure->text};
    if (!QFileInfo::exists(device))
        io.err << QStringLiteral("kqctl: %1 does not exist yet\n").arg(device);
    report(io, {{QStringLiteral("name"), port.text()}, {QStringLiteral("device"), device}},
           QStringLiteral("%1 -> %2").arg(port.text(), device));
    return 0;
}

int unmap(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 1, 1);
    const PortName port = mapName(invocation.arguments[0]);
    if (const std::optional<LinkError> failure = DeviceMap().unmap(port))
        throw Refusal{failure->text};
    const QString device = DeviceMap::defaultDevice(port);
    report(io, {{QStringLiteral("name"), port.text()}, {QStringLiteral("device"), device}},
           QStringLiteral("%1 -> %2 (default)").arg(port.text(), device));
    return 0;
}

} // namespace

QList<Command> deviceCommands() {
    return {
        {QStringLiteral("ports"),
         QString(),
         QStringLiteral("List serial ports, printer devices and the device map."),
         {},
         ports},
        {QStringLiteral("map"),
         QStringLiteral("NAME DEVICE"),
         QStringLiteral("Point a port name of the window (COM1..COM8, LPT1, LPT2) at a device."),
         {},
         map},
        {QStringLiteral("unmap"),
         QStringLiteral("NAME"),
         QStringLiteral("Return a port name to its default device."),
         {},
         unmap},
    };
}
