#include "printerlink.h"

#include "comport.h"
#include "kqnetio.h"
#include "outputfile.h"

#include <QThread>

namespace {

constexpr int networkConnectTimeoutS = 5;
constexpr int networkSendTimeoutS = 7;
constexpr int networkPauseMs = 5;

class ParallelRoute : public Route {
  public:
    ParallelRoute(OutputFile &file, const QString &deviceName) : file(file) {
        file.assign(deviceName);
        file.rewrite();
    }
    ~ParallelRoute() override { file.release(); }
    SendResult write(const QByteArray &bytes) override {
        file.write(bytes);
        file.flush();
        return {};
    }
    void close() override { file.close(); }

  private:
    OutputFile &file;
};

class SerialRoute : public Route {
  public:
    SerialRoute(TComPort &port, const QString &portName, const QString &rateText) : port(port) {
        port.setPort(portName);
        port.setBaudRate(rateFromText(rateText));
        port.Open();
    }
    ~SerialRoute() override { port.Close(); }
    SendResult write(const QByteArray &bytes) override {
        port.Write(bytes);
        return {};
    }
    void close() override { port.Close(); }

  private:
    TComPort &port;
};

class NetworkRoute : public Route {
  public:
    // Open the connection with open(); a route that did not connect is never handed out.
    explicit NetworkRoute(const SendVariant &variant) : pauseAfterSendMs(variant.networkPauseAfterSendMs) {}
    ~NetworkRoute() override {
        if (connected)
            KQNetClose();
    }
    SendResult open(const QString &address) {
        const QByteArray text = address.toLatin1();
        if ((KQNetOpen(text.constData(), networkConnectTimeoutS, networkSendTimeoutS) & 0xFF) != 1)
            return {SendOutcome::ConnectFailed, KQNetLastError()};
        connected = true;
        QThread::msleep(networkPauseMs);
        return {};
    }
    SendResult write(const QByteArray &bytes) override {
        if (!connected)
            return {SendOutcome::SendFailed, {}};
        if (KQNetSend(bytes.constData(), bytes.size()))
            return {};
        KQNetClose();
        connected = false;
        return {SendOutcome::SendFailed, {}};
    }
    void close() override {
        if (!connected)
            return;
        QThread::msleep(pauseAfterSendMs);
        KQNetClose();
        connected = false;
    }

  private:
    int pauseAfterSendMs;
    bool connected = false;
};

} // namespace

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

OpenedRoute openRoute(const PortChoice &choice, PrinterPorts ports, const SendVariant &variant) {
    switch (routeKindOf(choice.index)) {
    case RouteKind::Parallel:
        return {std::make_unique<ParallelRoute>(ports.file, choice.deviceName), {}};
    case RouteKind::Serial:
        return {std::make_unique<SerialRoute>(ports.port, choice.deviceName, choice.rateText), {}};
    case RouteKind::Network: {
        auto route = std::make_unique<NetworkRoute>(variant);
        SendResult opened = route->open(choice.address);
        if (!opened.delivered())
            return {nullptr, std::move(opened)};
        return {std::move(route), {}};
    }
    case RouteKind::None:
        break;
    }
    return {nullptr, {SendOutcome::NothingToSend, {}}};
}

SendResult sendBytes(const QByteArray &bytes, const PortChoice &choice, PrinterPorts ports,
                     const SendVariant &variant) {
    OpenedRoute opened = openRoute(choice, ports, variant);
    if (!opened.route)
        return opened.result;
    SendResult written = opened.route->write(bytes);
    if (written.delivered())
        opened.route->close();
    return written;
}
