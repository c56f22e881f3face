#pragma once

#include "link/endpoint.h"

#include <QList>
#include <QSerialPort>
#include <QString>
#include <QtGlobal>
#include <optional>

// How a serial target's line is set up.
struct SerialSettings {
    qint32 rate = 19200;
    QSerialPort::FlowControl flow = QSerialPort::SoftwareControl;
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
Target portTarget(const QString &name, const SerialSettings &serial);

// "ADDR[:PORT]": an IPv4 address or host name, port 9100 unless given. Empty with *error set when the
// text is no such address.
std::optional<Target> hostTarget(const QString &text, QString *error);

// The endpoint to send to: a network target's host found and given as its dotted address. Empty with
// *error set when the host cannot be found.
std::optional<Endpoint> endpointOf(const Target &target, QString *error);

// The hosts of a hosts file: one per line, blank lines and "#" comments skipped. Empty with *error set
// when the file cannot be read.
std::optional<QStringList> readHostsFile(const QString &path, QString *error);
