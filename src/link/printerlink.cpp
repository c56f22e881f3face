#include "printerlink.h"

#include "comport.h"
#include "kqnetio.h"
#include "outputfile.h"

#include <QThread>
#include <cerrno>
#include <cstring>

namespace {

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
    SerialRoute(TComPort &port, const PortChoice &choice) : port(port) {
        port.setPort(choice.deviceName);
        port.setBaudRate(choice.rate ? *choice.rate : rateFromText(choice.rateText));
        if (choice.flow)
            port.setFlowControl(*choice.flow);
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
    SendResult open(const QString &address, std::uint16_t port) {
        const QByteArray text = address.toLatin1();
        if (const int err =
                connection.open(text.constData(), port, networkConnectTimeoutS, networkSendTimeoutS))
            return {SendOutcome::ConnectFailed, QString::fromLocal8Bit(std::strerror(err)), err};
        QThread::msleep(networkPauseMs);
        return {};
    }
    SendResult write(const QByteArray &bytes) override {
        if (!connection.isOpen())
            return {SendOutcome::SendFailed, {}, EBADF};
        if (const int err = connection.send(bytes.constData(), bytes.size())) {
            connection.close();
            return {SendOutcome::SendFailed, {}, err};
        }
        return {};
    }
    QByteArray read(int maxBytes, int timeoutMs) override { return connection.receive(maxBytes, timeoutMs); }
    void close() override {
        if (!connection.isOpen())
            return;
        QThread::msleep(pauseAfterSendMs);
        connection.close();
    }

  private:
    int pauseAfterSendMs;
    KQNetConnection connection;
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
        return {std::make_unique<SerialRoute>(ports.port, choice), {}};
    case RouteKind::Network: {
        auto route = std::make_unique<NetworkRoute>(variant);
        SendResult opened = route->open(choice.address, choice.networkPort.value_or(KQNetPort()));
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
