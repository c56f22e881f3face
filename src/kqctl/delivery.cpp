#include "delivery.h"

#include "coms/statusexchange.h"
#include "core/errors.h"
#include "link/comport.h"
#include "link/outputfile.h"
#include "link/printerlink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// Items of the port list whose route kqctl's targets take.
constexpr int parallelIndex = 0;
constexpr int serialIndex = 2;
constexpr int networkIndex = 10;
constexpr int parallelStallTimeoutS = OutputFile::defaultStallTimeoutMs / 1000;
constexpr qsizetype progressPiece = 16384;

// Writes bytes whole, or in pieces with progress told after each.
template <class Write>
void writeTracked(const QByteArray &bytes, const Progress &progress, qint64 &done, qint64 total,
                  Write write) {
    if (!progress) {
        write(bytes);
        done += bytes.size();
        return;
    }
    for (qsizetype at = 0; at < bytes.size(); at += progressPiece) {
        const QByteArray piece = bytes.mid(at, progressPiece);
        write(piece);
        done += piece.size();
        progress(done, total);
    }
}

qint64 totalOf(const QList<Send> &sends) {
    qint64 total = 0;
    for (const Send &send : sends)
        total += send.bytes.size();
    return total;
}

// The group that may open a device, for the hint after "permission denied".
QString deviceGroup(const QString &device) {
    struct stat info {};
    if (::stat(device.toLocal8Bit().constData(), &info) != 0)
        return {};
    const group *owner = ::getgrgid(info.st_gid);
    return owner != nullptr && owner->gr_gid != 0 ? QString::fromLocal8Bit(owner->gr_name) : QString();
}

QString openFailure(const Target &target, int err, const QString &fallback) {
    if (err == 0)
        return QStringLiteral("cannot open: %1").arg(fallback);
    QString text = QStringLiteral("cannot open: %1").arg(systemReason(err));
    if (err == EACCES || err == EPERM) {
        const QString group = deviceGroup(target.device);
        if (!group.isEmpty())
            text += QStringLiteral(" — add yourself to the group %1").arg(group);
    }
    return text;
}

QString serialFailure(const Target &target, const EComPort &error) {
    if (error.message().startsWith(QLatin1String("Unable to open")))
        return openFailure(target, error.systemError(), error.message());
    if (error.systemError() == ETIMEDOUT)
        return QStringLiteral("device stopped taking data (write timed out)");
    const QString step = error.message().startsWith(QLatin1String("SetCommState"))
                             ? QStringLiteral("cannot set up the line")
                             : QStringLiteral("cannot write");
    return QStringLiteral("%1: %2").arg(step, error.systemError() != 0 ? systemReason(error.systemError())
                                                                       : error.message());
}

QString writeFailure(const EInOutError &error) {
    if (error.systemError() == ETIMEDOUT)
        return QStringLiteral("device stopped taking data for %1 s").arg(parallelStallTimeoutS);
    return QStringLiteral("cannot write: %1")
        .arg(error.systemError() != 0 ? systemReason(error.systemError()) : error.message());
}

// The dotted IPv4 address of a host name or address; empty with *error set when there is none.
QByteArray resolve(const QString &host, QString *error) {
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
    return QByteArray(text);
}

QString connectFailure(int err) {
    if (err == ETIMEDOUT)
        return QStringLiteral("no connection within %1 s").arg(networkConnectTimeoutS);
    if (err == ECONNREFUSED)
        return QStringLiteral("connection refused");
    return QStringLiteral("cannot connect: %1").arg(systemReason(err));
}

QString sendFailure(int err) {
    if (err == ETIMEDOUT)
        return QStringLiteral("printer did not take the data within %1 s").arg(networkSendTimeoutS);
    return QStringLiteral("send failed: %1").arg(systemReason(err));
}

// The route of a target: kqctl's own line settings, the resolved address and port of a network target.
PortChoice choiceOf(const Target &target, const SerialSettings &serial, const QByteArray &address) {
    switch (target.kind) {
    case TargetKind::Parallel:
        return PortChoice(parallelIndex, target.device, {}, {});
    case TargetKind::Serial: {
        PortChoice choice(serialIndex, target.device, {}, {});
        choice.rate = serial.rate;
        choice.flow = serial.flow;
        return choice;
    }
    case TargetKind::Network:
        break;
    }
    PortChoice choice(networkIndex, {}, {}, QString::fromLatin1(address));
    choice.networkPort = target.port;
    return choice;
}

// What a failed connection or send of the network route means.
QString networkFailure(const SendResult &result) {
    return result.outcome == SendOutcome::ConnectFailed ? connectFailure(result.systemError)
                                                        : sendFailure(result.systemError);
}

// Opens a route for each send and writes it; the first failure ends the delivery.
void deliverEach(const Target &target, const PortChoice &choice, const QList<Send> &sends,
                 const Progress &progress, Outcome &outcome) {
    const qint64 total = totalOf(sends);
    TComPort port;
    OutputFile file;
    for (const Send &send : sends) {
        OpenedRoute opened;
        try {
            opened = openRoute(choice, {port, file}, SendVariant{send.networkPauseAfterSendMs});
        } catch (const EInOutError &error) {
            outcome.error = openFailure(target, error.systemError(), error.message());
            return;
        }
        if (!opened.route) {
            outcome.error = networkFailure(opened.result);
            return;
        }
        const qint64 before = outcome.sent;
        SendResult written;
        writeTracked(send.bytes, progress, outcome.sent, total, [&](const QByteArray &bytes) {
            if (written.delivered())
                written = opened.route->write(bytes);
        });
        if (!written.delivered()) {
            outcome.error = networkFailure(written);
            outcome.sent = before; // what the printer took of this send is unknown
            return;
        }
        opened.route->close();
    }
    outcome.ok = true;
}

// The status rounds over an opened network route, each waiting at most replyTimeoutMs for its byte.
Outcome exchangeNetwork(Route &route, const QByteArray &request, int replyTimeoutMs) {
    Outcome outcome;
    for (int round = 0; round < statusRounds; ++round) {
        if (const SendResult written = route.write(request); !written.delivered()) {
            outcome.error = networkFailure(written);
            return outcome;
        }
        outcome.sent += request.size();
        const QByteArray byte = route.read(1, replyTimeoutMs);
        if (byte.isEmpty())
            break;
        outcome.reply += byte;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace

void writeFileBytes(const QString &name, const QByteArray &bytes) {
    OutputFile file;
    file.assign(name);
    file.rewrite();
    file.write(bytes);
    file.close();
}

QString systemReason(int err) {
    QString text = QString::fromLocal8Bit(std::strerror(err));
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

Outcome deliver(const Target &target, const SerialSettings &serial, const QList<Send> &sends,
                const Progress &progress) {
    Outcome outcome;
    QByteArray address;
    if (target.kind == TargetKind::Network && (address = resolve(target.name, &outcome.error)).isEmpty())
        return outcome;
    try {
        deliverEach(target, choiceOf(target, serial, address), sends, progress, outcome);
    } catch (const EInOutError &error) {
        outcome.error = writeFailure(error);
    } catch (const EComPort &error) {
        outcome.error = serialFailure(target, error);
    }
    return outcome;
}

Outcome exchange(const Target &target, const SerialSettings &serial, const QByteArray &request,
                 int replyTimeoutMs) {
    Outcome outcome;
    QByteArray address;
    if (target.kind == TargetKind::Network && (address = resolve(target.name, &outcome.error)).isEmpty())
        return outcome;
    TComPort port;
    OutputFile file;
    try {
        OpenedRoute opened = openRoute(choiceOf(target, serial, address), {port, file});
        if (!opened.route) {
            outcome.error = networkFailure(opened.result);
            return outcome;
        }
        if (target.kind == TargetKind::Network)
            return exchangeNetwork(*opened.route, request, replyTimeoutMs);
        // The route has opened the line with kqctl's settings; the window's rounds run on it.
        outcome.reply = exchangeStatus(port, request);
    } catch (const EComPort &error) {
        outcome.error = serialFailure(target, error);
        return outcome;
    }
    outcome.sent = request.size() * statusRounds;
    outcome.ok = true;
    return outcome;
}
