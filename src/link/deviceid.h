#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A printer's IEEE 1284 device ID: "MFG:maker;MDL:model;CMD:ESC/POS;" (the long keys MANUFACTURER,
// MODEL and COMMAND SET name the same), as a USB printer reports it.
struct DeviceId {
    QString maker;
    QString model;
    QString commandSet;

    // "maker model (commandSet)", leaving out what is not known.
    QString text() const;
};

// The keys of a device ID string (without its length prefix); empty when it names none of them.
std::optional<DeviceId> parseDeviceId(const QByteArray &text);
// A device ID as a driver answers with it: a two-byte big-endian length prefix that counts itself, then the
// string; the answer may be cut short by the buffer it was read into.
std::optional<DeviceId> parsePrefixedDeviceId(const QByteArray &answer);

// The device ID the usblp driver holds for the printer behind a device (its LPIOC_GET_DEVICE_ID request:
// a string with a two-byte big-endian length prefix that counts itself; on Windows the USB printer class
// driver's IOCTL_USBPRINT_GET_1284_ID, in the same form). Empty, without a word, when the device cannot be
// opened now or is no USB printer (a parallel port, a pseudo-terminal, a file).
std::optional<DeviceId> readDeviceId(const QString &device);
