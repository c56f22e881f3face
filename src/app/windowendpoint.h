#pragma once

#include "link/endpoint.h"

#include <QString>

// The port list's one rule: items 0-1 are the parallel devices LPT1 and LPT2, 2-9 the serial ports COM1
// to COM8, 10 the network printer; any other index has no route.
RouteKind routeKindOf(int portIndex);
inline constexpr int portItemCount = 11;
// The list item of an index: "LPT1", "COM3", "Ethernet".
QString portItemText(int portIndex);

// Where the main window sends: the route of the port index, the device by the name the handler takes,
// the rate by its text (a text the serial component does not know gives 9600), the address field's
// text, and the network port (9100, or a test's listener).
Endpoint windowEndpoint(int portIndex, const QString &portName, const QString &rateText,
                        const QString &address, FlowControl flow);
