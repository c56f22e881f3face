#pragma once

#include <QString>
#include <cstdint>

// The printers' raw printing port.
inline constexpr std::uint16_t rawPrintingPort = 9100;

enum class RouteKind { None, Parallel, Serial, Network };

// A serial line's flow control: none, RTS/CTS, or XON/XOFF both ways.
enum class FlowControl { None, Hardware, Software };

// Where bytes go: a parallel device or file, a serial line with its settings, or a network printer. A
// device is a port name of the device map ("LPT1", "COM3") or a path; it is looked up at every opening.
struct Endpoint {
    RouteKind kind = RouteKind::None;
    QString device;
    qint32 rate = 9600;
    FlowControl flow = FlowControl::Software;
    QString host; // a dotted IPv4 address
    std::uint16_t port = rawPrintingPort;

    static Endpoint parallel(const QString &device) {
        Endpoint endpoint;
        endpoint.kind = RouteKind::Parallel;
        endpoint.device = device;
        return endpoint;
    }
    static Endpoint serial(const QString &device, qint32 rate, FlowControl flow = FlowControl::Software) {
        Endpoint endpoint;
        endpoint.kind = RouteKind::Serial;
        endpoint.device = device;
        endpoint.rate = rate;
        endpoint.flow = flow;
        return endpoint;
    }
    static Endpoint network(const QString &host, std::uint16_t port = rawPrintingPort) {
        Endpoint endpoint;
        endpoint.kind = RouteKind::Network;
        endpoint.host = host;
        endpoint.port = port;
        return endpoint;
    }
};
