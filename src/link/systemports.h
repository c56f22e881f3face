#pragma once

#include <QList>
#include <QString>
#include <optional>

// A serial port the system knows, with what it says about it; a field it does not know is empty.
struct SystemSerialPort {
    QString device; // where it opens: /dev/ttyUSB0, or COM3 on Windows
    QString stable; // a name that stays with the device: /dev/serial/by-id/..., the driver's \Device\... name
    QString description;
    QString manufacturer;
    QString ids; // USB vendor:product, four hex digits each
    QString serialNumber;
};

// The serial ports of the system (Linux: its serial port list; Windows: the registry's SERIALCOMM list, and
// the COM names of the DOS device namespace).
QList<SystemSerialPort> systemSerialPorts();

// The printer devices of the system: /dev/usb/lp* and /dev/lp*; on Windows the LPT names of the DOS device
// namespace (\\.\LPT1).
QStringList systemPrinterDevices();

// Whether the device opens for reading and writing now, without waiting.
bool canOpenNow(const QString &device);

// Whether a path is a device (a character device; on Windows a port or other character device).
bool isCharacterDevice(const QString &path);

// Whether a device is a serial port; unknown (nullopt) when it cannot be opened to ask. Anything but a
// device is plainly none.
std::optional<bool> isSerialDevice(const QString &device);
