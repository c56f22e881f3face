#pragma once

#include <QList>
#include <QSerialPort>
#include <QString>
#include <QtGlobal>
#include <optional>

// Where a command goes: a port of the device map (COM1, LPT1), a device path or file, or a network
// printer.
enum class TargetKind { Parallel, Serial, Network };

struct Target {
    TargetKind kind = TargetKind::Parallel;
    QString name;     // as given: "COM3", "/dev/usb/lp0", "10.0.0.7", "printer.shop"
    QString device;   // the path the port name leads to (port kinds)
    quint16 port = 0; // network kind

    // How errors and results name the target: "COM3 (/dev/ttyUSB0)", "/dev/usb/lp0", "10.0.0.7:9100".
    QString label() const;
};

// A port name or device path. COMn is serial and LPTn parallel, as in the window; a path is serial when
// it leads to a terminal device (/dev/tty*, /dev/pts/*, /dev/rfcomm*), else it is written as a file.
Target portTarget(const QString &name);

// "ADDR[:PORT]": an IPv4 address or host name, port 9100 unless given. Empty with *error set when the
// text is no such address.
std::optional<Target> hostTarget(const QString &text, QString *error);

// The hosts of a hosts file: one per line, blank lines and "#" comments skipped. Empty with *error set
// when the file cannot be read.
std::optional<QStringList> readHostsFile(const QString &path, QString *error);

// How a serial target's line is set up.
struct SerialSettings {
    qint32 rate = 19200;
    QSerialPort::FlowControl flow = QSerialPort::SoftwareControl;
};
