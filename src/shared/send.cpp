#include "send.h"

#include "core/messages.h"
#include "sharedstate.h"

namespace {

PortEntry *registered = nullptr;

void showFailure(const SendResult &result) {
    if (result.outcome == SendOutcome::ConnectFailed)
        showMessage(QStringLiteral("Connect error"));
    else if (result.outcome == SendOutcome::SendFailed)
        showMessage(QStringLiteral("Send error"));
}

// The network route remembers the address it was last sent to.
void noteAddress(const PortChoice &choice) {
    if (routeKindOf(choice.index) == RouteKind::Network)
        PrinterIP = choice.address;
}

} // namespace

void setPortEntry(PortEntry *entry) {
    registered = entry;
}

PortEntry &portEntry() {
    Q_ASSERT(registered);
    return *registered;
}

PortChoice currentPortChoice(NameSource names) {
    return portEntry().portChoice(names);
}

PrinterPorts printerPorts() {
    return {portEntry().comPort(), OutFile};
}

std::unique_ptr<Route> openShownRoute(const PortChoice &choice, const SendVariant &variant) {
    noteAddress(choice);
    OpenedRoute opened = openRoute(choice, printerPorts(), variant);
    if (!opened.route)
        showFailure(opened.result);
    return std::move(opened.route);
}

bool writeShown(Route &route, const QByteArray &bytes) {
    const SendResult written = route.write(bytes);
    showFailure(written);
    return written.delivered();
}

bool fullSend(const QByteArray &bytes, const PortChoice &choice, const SendVariant &variant) {
    noteAddress(choice);
    const SendResult result = sendBytes(bytes, choice, printerPorts(), variant);
    showFailure(result);
    return result.delivered();
}

bool fullSend(const QByteArray &bytes, NameSource names, const SendVariant &variant) {
    return fullSend(bytes, currentPortChoice(names), variant);
}

bool emptyPortCheck() {
    if (!currentPortChoice(NameSource::Texts).deviceName.isEmpty())
        return true;
    showMessage(NoticeStr);
    return false;
}
