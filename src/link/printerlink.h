#pragma once

#include "endpoint.h"
#include "linkerror.h"
#include "linkwatch.h"

#include <QByteArray>
#include <memory>

class OutputFile;
class TComPort;

// The network route's timeouts, in seconds: for the connection, and for the printer to take each write.
inline constexpr int networkConnectTimeoutS = 5;
inline constexpr int networkSendTimeoutS = 7;

// How a send differs from the standard one on the network route.
struct SendVariant {
    int networkPauseAfterSendMs = 5;
    bool exchange = false; // the printer's answers are read: a parallel device is opened for reading too
};

// The ends a route may use: the caller's serial port component and output file record (the window's
// `cp` and `OutFile`; a kqctl target's own), and the caller's watch over its writes, if any.
struct PrinterPorts {
    TComPort &port;
    OutputFile &file;
    const LinkWatch *watch = nullptr;
};

// How a send or an opening ended: delivered, nothing to send to (no route), or failed with its error.
enum class SendOutcome { Delivered, NothingToSend, Failed };

struct SendResult {
    SendOutcome outcome = SendOutcome::Delivered;
    LinkError error; // when Failed

    static SendResult failure(LinkError error) { return {SendOutcome::Failed, std::move(error)}; }
    bool delivered() const { return outcome == SendOutcome::Delivered; }
    bool failed() const { return outcome == SendOutcome::Failed; }
};

// One opened route. Writing delivers all bytes in order, 0x00 included, nothing added. Every failure is
// a value; a failed route has released its device or connection. Each route has its own connection, so
// routes may be used at once from different threads, each with its own PrinterPorts.
class Route {
  public:
    virtual ~Route() = default;
    virtual SendResult write(const QByteArray &bytes) = 0;
    // Whether the printer can answer on this route (serial line, network, a device opened for an exchange).
    virtual bool canRead() const { return false; }
    // Waits at most timeoutMs for the printer's bytes (0: takes what has arrived) and takes at most
    // maxBytes of them; empty when none came.
    virtual QByteArray read(int maxBytes, int timeoutMs) {
        Q_UNUSED(maxBytes);
        Q_UNUSED(timeoutMs);
        return {};
    }
    virtual SendResult close() = 0;
};

struct OpenedRoute {
    std::unique_ptr<Route> route; // nullptr when nothing is to be sent or the opening failed
    SendResult result;            // why there is no route: NothingToSend or Failed
};

// Opens the route of the endpoint; an endpoint of kind None has nothing to send to.
OpenedRoute openRoute(const Endpoint &endpoint, PrinterPorts ports, const SendVariant &variant = {});

// Open, write, close.
SendResult sendBytes(const QByteArray &bytes, const Endpoint &endpoint, PrinterPorts ports,
                     const SendVariant &variant = {});
