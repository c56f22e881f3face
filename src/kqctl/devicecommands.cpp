// What is attached to this machine, and the device map the window reads.
#include "arguments.h"
#include "commands.h"

#include "link/devicemap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QStringList mapNames = {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                              QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"),
                              QStringLiteral("COM7"), QStringLiteral("COM8"), QStringLiteral("LPT1"),
                              QStringLiteral("LPT2")};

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
    if (!io.json)
        io.out << QStringLiteral("Device map (%1):\n").arg(deviceMapFolder());
    for (const QString &name : mapNames) {
        const QString entry = deviceMapFolder() + QLatin1Char('/') + name.toLower();
        const QFileInfo entryInfo(entry);
        const bool mapped = entryInfo.isSymLink() || entryInfo.exists();
        const QString target = entryInfo.isSymLink() ? entryInfo.symLinkTarget() : devicePath(name);
        const bool present = QFileInfo::exists(devicePath(name));
        report(io,
               {{QStringLiteral("kind"), QStringLiteral("map")},
                {QStringLiteral("name"), name},
                {QStringLiteral("device"), target},
                {QStringLiteral("mapped"), mapped},
                {QStringLiteral("exists"), present}},
               QStringLiteral("  %1 -> %2%3%4")
                   .arg(name, target, mapped ? QString() : QStringLiteral(" (default)"),
                        present ? QString() : QStringLiteral(" (missing)")));
    }
    return 0;
}

QString mapName(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^(LPT|COM)[1-9][0-9]{0,2}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!pattern.match(text).hasMatch())
        throw UsageError{QStringLiteral("'%1' is not a port name (COM1 to COM8, LPT1, LPT2)").arg(text)};
    return text.toUpper();
}

int map(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 2, 2);
    const QString name = mapName(invocation.arguments[0]);
    const QString device = QFileInfo(invocation.arguments[1]).absoluteFilePath();
    const QString entry = deviceMapFolder() + QLatin1Char('/') + name.toLower();
    if (!QDir().mkpath(deviceMapFolder()))
        throw Refusal{QStringLiteral("%1: cannot create the folder").arg(deviceMapFolder())};
    const QFileInfo old(entry);
    if ((old.isSymLink() || old.exists()) && !QFile::remove(entry))
        throw Refusal{QStringLiteral("%1: cannot replace the entry").arg(entry)};
    if (!QFile::link(device, entry))
        throw Refusal{QStringLiteral("%1: cannot create the entry").arg(entry)};
    if (!QFileInfo::exists(device))
        io.err << QStringLiteral("kqctl: %1 does not exist yet\n").arg(device);
    report(io, {{QStringLiteral("name"), name}, {QStringLiteral("device"), device}},
           QStringLiteral("%1 -> %2").arg(name, device));
    return 0;
}

int unmap(const Invocation &invocation, Io &io) {
    expectArguments(invocation.arguments, 1, 1);
    const QString name = mapName(invocation.arguments[0]);
    const QString entry = deviceMapFolder() + QLatin1Char('/') + name.toLower();
    const QFileInfo old(entry);
    if (!old.isSymLink() && !old.exists())
        throw Refusal{QStringLiteral("%1 is not mapped").arg(name)};
    if (!QFile::remove(entry))
        throw Refusal{QStringLiteral("%1: cannot remove the entry").arg(entry)};
    report(io, {{QStringLiteral("name"), name}, {QStringLiteral("device"), devicePath(name)}},
           QStringLiteral("%1 -> %2 (default)").arg(name, devicePath(name)));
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
