#include "printerlink.h"

#include "comport.h"
#include "core/errors.h"
#include "kqnetio.h"
#include "outputfile.h"

#include <QThread>
#include <cerrno>

namespace {

constexpr int networkPauseMs = 5;

// Runs one step of the file or serial layer; what it raises becomes the step's result.
template <class Step> SendResult attempt(Step step) {
    try {
        step();
    } catch (const EInOutError &error) {
        return SendResult::failure(linkErrorOf(error));
    } catch (const EComPort &error) {
        return SendResult::failure(linkErrorOf(error));
    }
    return {};
}

class ParallelRoute : public Route {
  public:
    ParallelRoute(OutputFile &file, const LinkWatch *watch) : file(file) { file.setWatch(watch); }
    ~ParallelRoute() override {
        file.release();
        file.setWatch(nullptr);
    }
    SendResult open(const QString &device, bool exchange) {
        return attempt([&] {
            file.assign(device);
            file.rewrite(exchange);
        });
    }
    SendResult write(const QByteArray &bytes) override {
        SendResult written = attempt([&] {
            file.write(bytes);
            file.flush();
        });
        if (written.failed())
            file.release();
        return written;
    }
    bool canRead() const override { return file.canRead(); }
    QByteArray read(int maxBytes, int timeoutMs) override { return file.read(maxBytes, timeoutMs); }
    SendResult close() override {
        return attempt([&] { file.close(); });
    }

  private:
    OutputFile &file;
};

class SerialRoute : public Route {
  public:
    SerialRoute(TComPort &port, const LinkWatch *watch) : port(port) { port.setWatch(watch); }
    ~SerialRoute() override {
        port.Close();
        port.setWatch(nullptr);
    }
    SendResult open(const Endpoint &endpoint) {
        return attempt([&] {
            port.setPort(endpoint.device);
            port.setBaudRate(endpoint.rate);
            port.setFlowControl(endpoint.flow);
            port.Open();
        });
    }
    SendResult write(const QByteArray &bytes) override {
        SendResult written = attempt([&] { port.Write(bytes); });
        if (written.failed() && written.error.kind == LinkErrorKind::DeviceGone) {
            written.error.unconfirmed = port.unconfirmedBytes();
            written.error.meant = bytes.size();
        }
        return written;
    }
    bool canRead() const override { return true; }
    QByteArray read(int maxBytes, int timeoutMs) override { return port.Read(maxBytes, timeoutMs); }
    SendResult close() override {
        port.Close();
        return {};
    }

  private:
    TComPort &port;
};

class NetworkRoute : public Route {
  public:
    NetworkRoute(const SendVariant &variant, const LinkWatch *watch)
        : pauseAfterSendMs(variant.networkPauseAfterSendMs), watch(watch) {
        connection.setWatch(watch);
    }
    SendResult open(const Endpoint &endpoint) {
        const QByteArray host = endpoint.host.toLatin1();
        if (const int err =
                connection.open(host.constData(), endpoint.port, networkConnectTimeoutS, networkSendTimeoutS))
            return SendResult::failure({LinkErrorKind::ConnectFailed, err, QStringLiteral("Connect error")});
        QThread::msleep(networkPauseMs);
        return {};
    }
    SendResult write(const QByteArray &bytes) override {
        const int err = connection.isOpen() ? connection.send(bytes.constData(), bytes.size()) : EBADF;
        if (err == 0)
            return {};
        connection.close();
        if (err == EINTR && watch != nullptr && watch->stopped())
            return SendResult::failure({LinkErrorKind::Interrupted, err, QStringLiteral("Send error")});
        return SendResult::failure({LinkErrorKind::SendFailed, err, QStringLiteral("Send error")});
    }
    bool canRead() const override { return true; }
    QByteArray read(int maxBytes, int timeoutMs) override { return connection.receive(maxBytes, timeoutMs); }
    SendResult close() override {
        if (connection.isOpen()) {
            QThread::msleep(pauseAfterSendMs);
            connection.close();
        }
        return {};
    }

  private:
    int pauseAfterSendMs;
    const LinkWatch *watch;
    KQNetConnection connection;
};

template <class Opened, class... Arguments>
OpenedRoute opened(std::unique_ptr<Opened> route, const Arguments &...arguments) {
    SendResult result = route->open(arguments...);
    if (!result.delivered()) {
        result.error.opening = true;
        return {nullptr, std::move(result)};
    }
    return {std::move(route), {}};
}

} // namespace

OpenedRoute openRoute(const Endpoint &endpoint, PrinterPorts ports, const SendVariant &variant) {
    switch (endpoint.kind) {
    case RouteKind::Parallel:
        return opened(std::make_unique<ParallelRoute>(ports.file, ports.watch), endpoint.device,
                      variant.exchange);
    case RouteKind::Serial:
        return opened(std::make_unique<SerialRoute>(ports.port, ports.watch), endpoint);
    case RouteKind::Network:
        return opened(std::make_unique<NetworkRoute>(variant, ports.watch), endpoint);
    case RouteKind::None:
        break;
    }
    return {nullptr, {SendOutcome::NothingToSend, {}}};
}

SendResult sendBytes(const QByteArray &bytes, const Endpoint &endpoint, PrinterPorts ports,
                     const SendVariant &variant) {
    OpenedRoute route = openRoute(endpoint, ports, variant);
    if (!route.route)
        return route.result;
    SendResult written = route.route->write(bytes);
    if (!written.delivered())
        return written;
    return route.route->close();
}
