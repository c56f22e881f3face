#pragma once

#include "link/endpoint.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// How a serial target's line is set up.
struct SerialSettings {
    qint32 rate = 19200;
    FlowControl flow = FlowControl::Software;
};

// Where a command goes: a port of the device map (COM1, LPT1), a device path or file, or a network
// printer.
struct Target {
    QString name; // as given: "COM3", "/dev/usb/lp0", "10.0.0.7", "printer.shop"
    // A port name or path stands in the endpoint as given, so the device map is read at every opening. A
    // network endpoint has its port; its address is filled in once the host is found (endpointOf).
    Endpoint endpoint;

    // How errors and results name the target: "COM3 (/dev/ttyUSB0)", "/dev/usb/lp0", "10.0.0.7:9100".
    QString label() const;
};

// A port name or device path. COMn is serial and LPTn parallel, as in the window; a path is serial when
// it leads to a terminal device (/dev/tty*, /dev/pts/*, /dev/rfcomm*), else it is written as a file.
// "file:PATH" is the file PATH, created when it does not exist.
Target portTarget(const QString &name, const SerialSettings &serial);

// Why a -p argument is refused: it is none of a port name, an existing device or file, or file:PATH
// (so a mistyped port name never becomes a new file). None when it is accepted.
std::optional<QString> portRefusal(const QString &name);

// "ADDR[:PORT]": an IPv4 address or host name, port 9100 unless given. Empty with *error set when the
// text is no such address; digits and dots are a dotted address, never a host name to look up.
std::optional<Target> hostTarget(const QString &text, QString *error);

// Looking up a host name may take the resolver several tries of 5 s: it is given this long of its own,
// before the connection's 5 s.
inline constexpr int hostLookupBoundMs = 5000;

// The endpoint to send to: a network target's host found and given as its dotted address. Empty with
// *error set when the host cannot be found.
std::optional<Endpoint> endpointOf(const Target &target, QString *error);

// Finds a host name's dotted address: lookup's answer (empty with *error set when there is none), or
// an error when it gives none within boundMs. The lookup runs on a thread of its own and is left to
// finish there when it takes longer.
using HostLookup = std::function<QString(const QString &host, QString *error)>;
QString boundedLookup(const QString &host, const HostLookup &lookup, int boundMs, QString *error);

// A hosts file is read until the end of its data (a pipe, a FIFO, /dev/stdin as well as a file), at
// most this long; its lines are at most maxHostsLine bytes, and it at most maxHostsBytes.
inline constexpr int hostsReadBoundMs = 10000;
inline constexpr int maxHostsLine = 1024;
inline constexpr qint64 maxHostsBytes = 16 << 20;

// The hosts of a hosts file: one per line, blank lines and "#" comments skipped. Empty with *error set
// when the file cannot be read within boundMs, holds a line too long, or names no host.
std::optional<QStringList> readHostsFile(const QString &path, QString *error, int boundMs = hostsReadBoundMs);
