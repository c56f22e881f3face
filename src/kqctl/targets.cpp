#include "targets.h"

#include "arguments.h"
#include "delivery.h"

#include "link/boundedread.h"
#include "link/devicemap.h"
#include "link/hostlookup.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

bool isTerminalPath(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString resolved = canonical.isEmpty() ? path : canonical;
    static const QRegularExpression terminal(QStringLiteral("^/dev/(tty|pts/|rfcomm)"));
    return terminal.match(resolved).hasMatch();
}

const QString filePrefix = QStringLiteral("file:");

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
    if (name.startsWith(filePrefix))
        return {name, Endpoint::parallel(name.mid(filePrefix.size()))};
    const std::optional<PortName> port = parsePortName(name);
    const bool serialLine = port ? port->kind == RouteKind::Serial : isTerminalPath(name);
    return {name, serialLine ? Endpoint::serial(name, serial.rate, serial.flow) : Endpoint::parallel(name)};
}

std::optional<QString> portRefusal(const QString &name) {
    if (parsePortName(name) || (name.startsWith(filePrefix) && name.size() > filePrefix.size()))
        return std::nullopt;
    const QFileInfo path(name);
    if (!name.isEmpty() && (path.exists() || path.isSymLink()))
        return std::nullopt;
    return QStringLiteral("port %1 is no port name and no existing device or file; give COMn or LPTn "
                          "(n from 1, see kqctl ports), the path of a device or file, or file:PATH for a "
                          "new file")
        .arg(quoted(name));
}

std::optional<Target> hostTarget(const QString &text, QString *error) {
    static const QRegularExpression pattern(QStringLiteral("\\A([A-Za-z0-9._-]+)(?::([0-9]{1,5}))?\\z"));
    static const QRegularExpression dotted(QStringLiteral("\\A[0-9.]+\\z"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    const int port = match.hasMatch() && match.hasCaptured(2) ? match.captured(2).toInt() : rawPrintingPort;
    if (!match.hasMatch() || port < 1 || port > 65535) {
        *error = QStringLiteral("%1 is not a host address (ADDR or ADDR:PORT)").arg(quoted(text));
        return std::nullopt;
    }
    const QString host = match.captured(1);
    if (dotted.match(host).hasMatch() && !isIpv4Address(host)) {
        *error = QStringLiteral("%1 is not a valid IPv4 address (four numbers 0 to 255, as 192.0.2.7)")
                     .arg(quoted(host));
        return std::nullopt;
    }
    return Target{host, Endpoint::network(QString(), static_cast<std::uint16_t>(port))};
}

QString boundedLookup(const QString &host, const HostLookup &lookup, int boundMs, QString *error) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        bool given = false;
        QString address;
        QString error;
    };
    const auto answer = std::make_shared<Answer>();
    // The thread keeps the answer alive when it outlasts the wait.
    std::thread([answer, host, lookup] {
        QString failure;
        const QString address = lookup(host, &failure);
        const std::lock_guard<std::mutex> lock(answer->mutex);
        answer->address = address;
        answer->error = failure;
        answer->given = true;
        answer->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(answer->mutex);
    if (!answer->done.wait_for(lock, std::chrono::milliseconds(boundMs),
                               [&answer] { return answer->given; })) {
        *error = QStringLiteral("no answer when looking up the host name within %1 s — check the name and "
                                "the DNS server, or give the address")
                     .arg(boundMs / 1000.0);
        return {};
    }
    *error = answer->error;
    return answer->address;
}

std::optional<Endpoint> endpointOf(const Target &target, QString *error) {
    if (target.endpoint.kind != RouteKind::Network)
        return target.endpoint;
    if (isIpv4Address(target.name))
        return Endpoint::network(target.name, target.endpoint.port);
    const QString address = boundedLookup(target.name, lookUpHost, hostLookupBoundMs, error);
    if (address.isEmpty())
        return std::nullopt;
    return Endpoint::network(address, target.endpoint.port);
}

std::optional<QStringList> readHostsFile(const QString &path, QString *error, int boundMs) {
    BoundedRead file;
    if (const int err = file.open(path)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, systemReason(err));
        return std::nullopt;
    }
    QStringList hosts;
    QByteArray line;
    int lineNumber = 1;
    qint64 total = 0;
    const auto take = [&hosts, &line] {
        const QString host = QString::fromUtf8(line).section(QLatin1Char('#'), 0, 0).trimmed();
        if (!host.isEmpty())
            hosts << host;
        line.clear();
    };
    const QDeadlineTimer deadline(boundMs);
    for (;;) {
        char bytes[4096];
        int err = 0;
        const qint64 got = file.read(bytes, sizeof bytes, deadline, &err);
        if (got < 0 && err == ETIMEDOUT) {
            *error = QStringLiteral("%1: no end of data within %2 s — is anything writing to it?")
                         .arg(path)
                         .arg(boundMs / 1000.0);
            return std::nullopt;
        }
        if (got < 0) {
            *error = QStringLiteral("%1: cannot read: %2").arg(path, systemReason(err));
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += got;
        if (total > maxHostsBytes) {
            *error =
                QStringLiteral("%1: more than %2 bytes; is it a hosts file?").arg(path).arg(maxHostsBytes);
            return std::nullopt;
        }
        for (qint64 i = 0; i < got; ++i) {
            if (bytes[i] == '\n') {
                take();
                ++lineNumber;
            } else if (line.size() < maxHostsLine) {
                line += bytes[i];
            } else {
                *error = QStringLiteral("%1: line %2 is longer than %3 bytes; a line holds one host")
                             .arg(path)
                             .arg(lineNumber)
                             .arg(maxHostsLine);
                return std::nullopt;
            }
        }
    }
    take();
    if (hosts.isEmpty()) {
        *error = QStringLiteral("%1: no host in it; give one a line (ADDR or ADDR:PORT)").arg(path);
        return std::nullopt;
    }
    return hosts;
}
