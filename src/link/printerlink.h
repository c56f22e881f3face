#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class OutputFile;
class TComPort;

// The port list's one rule: items 0-1 are the parallel devices LPT1 and LPT2, 2-9 the serial ports COM1
// to COM8, 10 the network printer; any other index has no route.
enum class RouteKind { None, Parallel, Serial, Network };
RouteKind routeKindOf(int portIndex);
inline constexpr int portItemCount = 11;
// The list item of an index: "LPT1", "COM3", "Ethernet".
QString portItemText(int portIndex);

// What a send takes from the main window (read afresh at every send) or from kqctl's target.
struct PortChoice {
    PortChoice() = default;
    PortChoice(int index, QString deviceName, QString rateText, QString address)
        : index(index), deviceName(std::move(deviceName)), rateText(std::move(rateText)),
          address(std::move(address)) {}

    int index = -1;     // item index of the port list, see routeKindOf
    QString deviceName; // device or port name from the handler's name source
    QString rateText;   // rate text from the handler's name source
    QString address;    // the address field's text (a dotted IPv4 address), for the network route

    // A caller that sets the line itself names it here; the window leaves these unset, so its rate
    // text goes through rateFromText, the port keeps its flow control and the network route connects
    // to KQNetPort().
    std::optional<qint32> rate;
    std::optional<QSerialPort::FlowControl> flow;
    std::optional<std::uint16_t> networkPort;
};

// The network route's timeouts, in seconds: for the connection, and for the printer to take each write.
inline constexpr int networkConnectTimeoutS = 5;
inline constexpr int networkSendTimeoutS = 7;

// How a handler's send differs from the standard one on the network route.
struct SendVariant {
    int networkPauseAfterSendMs = 5;
};

// The ends a route may use: the serial port component and the output file record of the caller.
struct PrinterPorts {
    TComPort &port;
    OutputFile &file;
};

// How a send or an opening ended. Parallel and serial failures raise instead (EInOutError, EComPort),
// carrying the system's text; the route is closed before the error leaves it.
enum class SendOutcome { Delivered, NothingToSend, ConnectFailed, SendFailed };

struct SendResult {
    SendOutcome outcome = SendOutcome::Delivered;
    QString reason;      // the system's text for a failed connection
    int systemError = 0; // the errno of a failed connection or send (ETIMEDOUT when its time ran out)
    bool delivered() const { return outcome == SendOutcome::Delivered; }
};

// One opened route. Writing delivers all bytes in order, 0x00 included, nothing added. A network
// failure closes the connection and reports SendFailed. Each network route has its own connection, so
// routes may be used at once from different threads, each with its own PrinterPorts.
class Route {
  public:
    virtual ~Route() = default;
    virtual SendResult write(const QByteArray &bytes) = 0;
    // Waits at most timeoutMs for the printer's bytes and takes at most maxBytes of them; empty when none
    // came. Only the network route reads here: a serial line is read by the status exchange's own rounds,
    // a parallel device has nothing to read.
    virtual QByteArray read(int maxBytes, int timeoutMs) {
        Q_UNUSED(maxBytes);
        Q_UNUSED(timeoutMs);
        return {};
    }
    virtual void close() = 0;
};

struct OpenedRoute {
    std::unique_ptr<Route> route; // nullptr when nothing is to be sent or the connection did not open
    SendResult result;            // why there is no route: NothingToSend or ConnectFailed
};

// Opens the route of choice.index; an index outside 0 to 10 has nothing to send to.
OpenedRoute openRoute(const PortChoice &choice, PrinterPorts ports, const SendVariant &variant = {});

// Open, write, close.
SendResult sendBytes(const QByteArray &bytes, const PortChoice &choice, PrinterPorts ports,
                     const SendVariant &variant = {});
