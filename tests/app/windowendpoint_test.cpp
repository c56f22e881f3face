// The port list's rule: each item index to its route, item text and endpoint.
#include "app/windowendpoint.h"
#include "link/kqnetio.h"
#include "support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(PortList, EveryIndexHasOneRouteKindAndItemText) {
    const struct {
        int index;
        RouteKind kind;
        const char *text;
    } cases[] = {{-1, RouteKind::None, ""},
                 {0, RouteKind::Parallel, "LPT1"},
                 {1, RouteKind::Parallel, "LPT2"},
                 {2, RouteKind::Serial, "COM1"},
                 {5, RouteKind::Serial, "COM4"},
                 {9, RouteKind::Serial, "COM8"},
                 {10, RouteKind::Network, "Ethernet"},
                 {11, RouteKind::None, ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(routeKindOf(c.index), c.kind) << c.index;
        EXPECT_EQ(portItemText(c.index), QLatin1String(c.text)) << c.index;
        EXPECT_EQ(windowEndpoint(c.index, QStringLiteral("COM3"), QStringLiteral("9600"), QString(),
                                 FlowControl::Software)
                      .kind,
                  c.kind)
            << c.index;
    }
    EXPECT_EQ(portItemCount, 11);
}

// The rate text goes through the serial component's lookup: a text it does not know is 9600.
TEST(PortList, SerialRateTextsAndTheNetworkPort) {
    EXPECT_EQ(windowEndpoint(4, QStringLiteral("COM3"), QStringLiteral("115200"), {}, FlowControl::None).rate,
              115200);
    const Endpoint unknown =
        windowEndpoint(4, QStringLiteral("COM3"), QStringLiteral("12345"), {}, FlowControl::Software);
    EXPECT_EQ(unknown.rate, 9600);
    EXPECT_EQ(unknown.device, QStringLiteral("COM3"));
    const Endpoint network =
        windowEndpoint(10, QString(), QString(), QStringLiteral("127.0.0.1"), FlowControl::Software);
    EXPECT_EQ(network.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network.port, KQNetPort());
}

} // namespace
