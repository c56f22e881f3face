// What is attached to this machine, and the device map the window reads.
#include "arguments.h"
#include "commands.h"

#include "link/deviceid.h"
#include "link/devicemap.h"
#include "link/systemports.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>

namespace {

void report(Io &io, const QJsonObject &object, const QString &line) {
    if (io.json)
        io.out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    else
        io.out << line << '\n';
}

QJsonValue deviceIdJson(const std::optional<DeviceId> &id) {
    if (!id)
        return QJsonValue();
    return QJsonObject{{QStringLiteral("maker"), id->maker},
                       {QStringLiteral("model"), id->model},
                       {QStringLiteral("commandSet"), id->commandSet}};
}

int ports(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 0, 0);
    if (!io.json)
        io.out << "Serial ports:\n";
    for (const SystemSerialPort &port : systemSerialPorts()) {
        const bool openable = canOpenNow(port.device);
        report(io,
               {{QStringLiteral("kind"), QStringLiteral("serial")},
                {QStringLiteral("device"), port.device},
                {QStringLiteral("stable"), port.stable},
                {QStringLiteral("description"), port.description},
                {QStringLiteral("manufacturer"), port.manufacturer},
                {QStringLiteral("id"), port.ids},
                {QStringLiteral("serial"), port.serialNumber},
                {QStringLiteral("openable"), openable}},
               QStringLiteral("  %1  %2  %3  %4  %5  %6  %7")
                   .arg(port.device, port.stable, port.description, port.manufacturer, port.ids,
                        port.serialNumber,
                        openable ? QStringLiteral("can open") : QStringLiteral("cannot open")));
    }
    if (!io.json)
        io.out << "Printer devices:\n";
    const QStringList printers = systemPrinterDevices();
    for (const QString &device : printers) {
        const bool openable = canOpenNow(device);
        const std::optional<DeviceId> id = readDeviceId(device);
        report(io,
               {{QStringLiteral("kind"), QStringLiteral("printer")},
                {QStringLiteral("device"), device},
                {QStringLiteral("openable"), openable},
                {QStringLiteral("deviceId"), deviceIdJson(id)}},
               QStringLiteral("  %1  %2%3")
                   .arg(device, openable ? QStringLiteral("can open") : QStringLiteral("cannot open"),
                        id ? QStringLiteral("  ") + id->text() : QString()));
    }
    // Windows names its ports itself: there is no map to show.
    if (!deviceMapInUse)
        return 0;
    const DeviceMap deviceMap;
    if (!io.json)
        io.out << QStringLiteral("Device map (%1):\n").arg(deviceMap.folder());
    for (const DeviceMap::Entry &entry : deviceMap.windowEntries()) {
        const QString name = entry.port.text();
        const bool present = QFileInfo::exists(deviceMap.resolve(name));
        // A USB printer mapped as an LPT port names itself.
        const std::optional<DeviceId> id =
            entry.port.kind == RouteKind::Parallel && isCharacterDevice(entry.target)
                ? readDeviceId(entry.target)
                : std::nullopt;
        QJsonObject object{{QStringLiteral("kind"), QStringLiteral("map")},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("device"), entry.target},
                           {QStringLiteral("mapped"), entry.mapped},
                           {QStringLiteral("exists"), present}};
        if (entry.port.kind == RouteKind::Parallel)
            object.insert(QStringLiteral("deviceId"), deviceIdJson(id));
        report(io, object,
               QStringLiteral("  %1 -> %2%3%4%5")
                   .arg(name, entry.target, entry.mapped ? QString() : QStringLiteral(" (default)"),
                        present ? QString() : QStringLiteral(" (missing)"),
                        id ? QStringLiteral("  ") + id->text() : QString()));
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

const QCommandLineOption forceOption(QStringLiteral("force"),
                                     QStringLiteral("Replace an existing entry (a link another program made "
                                                    "included)."));

int map(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 2, 2);
    const PortName port = mapName(invocation.arguments[0]);
    const QString device = QFileInfo(invocation.arguments[1]).absoluteFilePath();
    const bool force = invocation.options.isSet(forceOption);
    if (const std::optional<LinkError> failure =
            DeviceMap().map(port, device, force ? DeviceMap::Replace::Always : DeviceMap::Replace::Never))
        throw Refusal{
            failure->systemError == EEXIST
                ? QStringLiteral("%1: %2; give --force to replace it").arg(port.text(), failure->text)
                : failure->text};
    if (!QFileInfo::exists(device))
        io.err << QStringLiteral("kqctl: %1 does not exist yet\n").arg(device);
    else if (port.kind == RouteKind::Serial && isSerialDevice(device) == false)
        io.err << QStringLiteral("kqctl: warning: %1 is not a terminal; %2 cannot open it as a serial port\n")
                      .arg(device, port.text());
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
         QStringLiteral("Point a port name of the window (COM1..COM8, LPT1, LPT2) at a device; an existing "
                        "entry only with --force."),
         {forceOption},
         map},
        {QStringLiteral("unmap"),
         QStringLiteral("NAME"),
         QStringLiteral("Return a port name to its default device."),
         {},
         unmap},
    };
}
