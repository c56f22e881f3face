#include "windowendpoint.h"

#include "link/comport.h"
#include "link/kqnetio.h"

RouteKind routeKindOf(int portIndex) {
    if (portIndex == 0 || portIndex == 1)
        return RouteKind::Parallel;
    if (portIndex >= 2 && portIndex <= 9)
        return RouteKind::Serial;
    return portIndex == 10 ? RouteKind::Network : RouteKind::None;
}

QString portItemText(int portIndex) {
    switch (routeKindOf(portIndex)) {
    case RouteKind::Parallel:
        return QStringLiteral("LPT%1").arg(portIndex + 1);
    case RouteKind::Serial:
        return QStringLiteral("COM%1").arg(portIndex - 1);
    case RouteKind::Network:
        return QStringLiteral("Ethernet");
    case RouteKind::None:
        break;
    }
    return {};
}

Endpoint windowEndpoint(int portIndex, const QString &portName, const QString &rateText,
                        const QString &address, FlowControl flow) {
    switch (routeKindOf(portIndex)) {
    case RouteKind::Parallel:
        return Endpoint::parallel(portName);
    case RouteKind::Serial:
        return Endpoint::serial(portName, rateFromText(rateText), flow);
    case RouteKind::Network:
        return Endpoint::network(address, KQNetPort());
    case RouteKind::None:
        break;
    }
    return {};
}
