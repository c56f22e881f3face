#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class OutputFile;
class TComPort;

// The port list's one rule: items 0-1 are the parallel devices LPT1 and LPT2, 2-9 the serial ports COM1
// to COM8, 10 the network printer; any other index has no route.
enum class RouteKind { None, Parallel, Serial, Network };
RouteKind routeKindOf(int portIndex);
inline constexpr int portItemCount = 11;
// The list item of an index: "LPT1", "COM3", "Ethernet".
QString portItemText(int portIndex);

// What a send takes from the main window, read afresh at every send.
struct PortChoice {
    int index = -1;     // item index of the port list, see routeKindOf
    QString deviceName; // device or port name from the handler's name source
    QString rateText;   // rate text from the handler's name source
    QString address;    // the address field's text, for the network route
};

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
    QString reason; // the system's reason, where it gave one
    bool delivered() const { return outcome == SendOutcome::Delivered; }
};

// One opened route. Writing delivers all bytes in order, 0x00 included, nothing added. A network
// failure closes the connection and reports SendFailed.
class Route {
  public:
    virtual ~Route() = default;
    virtual SendResult write(const QByteArray &bytes) = 0;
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
