#pragma once

#include <QString>

class EComPort;
class EInOutError;

// Why a route, a device or a file failed, in kinds a caller can act on.
enum class LinkErrorKind {
    NotFound,      // no device or file behind the name
    InvalidName,   // the name or its folder is not valid
    InUse,         // held by another program, or no permission
    NotSerial,     // the name leads to something that is not a serial port
    LineSettings,  // the port refused the line settings
    NoReader,      // nobody reads the device: a FIFO without reader, a device without its printer
    Stalled,       // the device took no byte in time
    ConnectFailed, // no connection to the network printer
    SendFailed,    // the network printer closed, reset or did not take the data in time
    DeviceGone,    // the device went away during a send (unplugged, line hung up): bytes may be lost
    Interrupted,   // the caller stopped the send (LinkWatch::stop)
    Failed,        // any other system failure
};

// A failure as a value: its kind, the errno behind it (ETIMEDOUT when time ran out, 0 when unknown) and
// the layer's own text, which the window shows as it stands ("Unable to open com port (win error code:
// 2)", "File not found", "Connect error"). On Windows too the field holds an errno, mapped from the Windows
// or Winsock code (2 ENOENT, 5 EACCES, 1460 ETIMEDOUT, 10061 ECONNREFUSED ...), so callers word a failure
// alike on every system; the Windows code itself is in the text of the serial and file layers.
struct LinkError {
    LinkErrorKind kind = LinkErrorKind::Failed;
    int systemError = 0;
    QString text;
    bool opening = false; // it came as the device, file or connection was opened, before any byte went
    // DeviceGone: how many of the bytes meant for the printer may not have reached it.
    qint64 unconfirmed = 0;
    qint64 meant = 0;

    // The route kinds whose failures the window shows in an information box and carries on after.
    bool isNetwork() const {
        return kind == LinkErrorKind::ConnectFailed || kind == LinkErrorKind::SendFailed;
    }
};

LinkError linkErrorOf(const EComPort &error);
LinkError linkErrorOf(const EInOutError &error);
