// What is attached to this machine, and the device map the window reads.
#include "arguments.h"
#include "commands.h"

#include "link/deviceid.h"
#include "link/devicemap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPortInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

bool isCharacterDevice(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

QJsonValue deviceIdJson(const std::optional<DeviceId> &id) {
    if (!id)
        return QJsonValue();
    return QJsonObject{{QStringLiteral("maker"), id->maker},
                       {QStringLiteral("model"), id->model},
                       {QStringLiteral("commandSet"), id->commandSet}};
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

// Whether a device is a terminal, as a serial port must be; unknown (nullopt) when it cannot be opened to
// ask. Anything but a character device is plainly none.
std::optional<bool> isTerminal(const QString &device) {
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0)
        return std::nullopt;
    if (!S_ISCHR(status.st_mode))
        return false;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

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
    else if (port.kind == RouteKind::Serial && isTerminal(device) == false)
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
