#include "targets.h"

#include "link/devicemap.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace {

bool isTerminalPath(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString resolved = canonical.isEmpty() ? path : canonical;
    static const QRegularExpression terminal(QStringLiteral("^/dev/(tty|pts/|rfcomm)"));
    return terminal.match(resolved).hasMatch();
}

// The dotted IPv4 address of a host name or address; empty with *error set when there is none.
QString findHost(const QString &host, QString *error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int status = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        *error =
            QStringLiteral("cannot find the host: %1").arg(QString::fromLocal8Bit(::gai_strerror(status)));
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text);
    ::freeaddrinfo(found);
    return QString::fromLatin1(text);
}

} // namespace

QString Target::label() const {
    if (endpoint.kind == RouteKind::Network)
        return QStringLiteral("%1:%2").arg(name).arg(endpoint.port);
    if (parsePortName(name)) {
        // Where the entry leads, also when that is missing.
        const QString device = DeviceMap().resolve(name);
        const QFileInfo entry(device);
        const QString canonical = entry.canonicalFilePath();
        const QString shown = !canonical.isEmpty() ? canonical
                              : entry.isSymLink()  ? entry.symLinkTarget()
                                                   : device;
        return QStringLiteral("%1 (%2)").arg(name, shown);
    }
    return name;
}

Target portTarget(const QString &name, const SerialSettings &serial) {
    const std::optional<PortName> port = parsePortName(name);
    const bool serialLine = port ? port->kind == RouteKind::Serial : isTerminalPath(name);
    return {name, serialLine ? Endpoint::serial(name, serial.rate, serial.flow) : Endpoint::parallel(name)};
}

std::optional<Target> hostTarget(const QString &text, QString *error) {
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9._-]+)(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    const int port = match.hasMatch() && match.hasCaptured(2) ? match.captured(2).toInt() : rawPrintingPort;
    if (!match.hasMatch() || port < 1 || port > 65535) {
        *error = QStringLiteral("'%1' is not a host address (ADDR or ADDR:PORT)").arg(text);
        return std::nullopt;
    }
    return Target{match.captured(1), Endpoint::network(QString(), static_cast<std::uint16_t>(port))};
}

std::optional<Endpoint> endpointOf(const Target &target, QString *error) {
    if (target.endpoint.kind != RouteKind::Network)
        return target.endpoint;
    const QString address = findHost(target.name, error);
    if (address.isEmpty())
        return std::nullopt;
    return Endpoint::network(address, target.endpoint.port);
}

std::optional<QStringList> readHostsFile(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QStringList hosts;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (!line.isEmpty())
            hosts << line;
    }
    return hosts;
}
