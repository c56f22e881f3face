#include "delivery.h"

#include "coms/statusexchange.h"
#include "core/errors.h"
#include "link/comport.h"
#include "link/kqnetio.h"
#include "link/outputfile.h"

#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

constexpr int networkPauseAfterOpenMs = 5;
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

QString reasonOr(const EInOutError &error) {
    return error.systemError() != 0 ? systemReason(error.systemError()) : error.message();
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
        return QStringLiteral("no connection within %1 s").arg(connectTimeoutS);
    if (err == ECONNREFUSED)
        return QStringLiteral("connection refused");
    return QStringLiteral("cannot connect: %1").arg(systemReason(err));
}

QString sendFailure(int err) {
    if (err == ETIMEDOUT)
        return QStringLiteral("printer did not take the data within %1 s").arg(sendTimeoutS);
    return QStringLiteral("send failed: %1").arg(systemReason(err));
}

Outcome deliverParallel(const Target &target, const QList<Send> &sends, const Progress &progress) {
    Outcome outcome;
    const qint64 total = totalOf(sends);
    for (const Send &send : sends) {
        OutputFile file;
        file.assign(target.device);
        try {
            file.rewrite();
        } catch (const EInOutError &error) {
            outcome.error = openFailure(target, error.systemError(), error.message());
            return outcome;
        }
        try {
            writeTracked(send.bytes, progress, outcome.sent, total,
                         [&](const QByteArray &bytes) { file.write(bytes); });
            file.close();
        } catch (const EInOutError &error) {
            outcome.error =
                error.systemError() == ETIMEDOUT
                    ? QStringLiteral("device stopped taking data for %1 s").arg(parallelStallTimeoutS)
                    : QStringLiteral("cannot write: %1").arg(reasonOr(error));
            return outcome;
        }
    }
    outcome.ok = true;
    return outcome;
}

void setUp(TComPort &port, const Target &target, const SerialSettings &serial) {
    port.setPort(target.device);
    port.setBaudRate(serial.rate);
    port.setFlowControl(serial.flow);
}

Outcome deliverSerial(const Target &target, const SerialSettings &serial, const QList<Send> &sends,
                      const Progress &progress) {
    Outcome outcome;
    const qint64 total = totalOf(sends);
    TComPort port;
    try {
        setUp(port, target, serial);
        for (const Send &send : sends) {
            port.Open();
            writeTracked(send.bytes, progress, outcome.sent, total,
                         [&](const QByteArray &bytes) { port.Write(bytes); });
            port.Close();
        }
    } catch (const EComPort &error) {
        outcome.error = serialFailure(target, error);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

Outcome deliverNetwork(const Target &target, const QList<Send> &sends, const Progress &progress) {
    Outcome outcome;
    const qint64 total = totalOf(sends);
    const QByteArray address = resolve(target.name, &outcome.error);
    if (address.isEmpty())
        return outcome;
    for (const Send &send : sends) {
        KQNetConnection connection;
        if (const int err =
                connection.open(address.constData(), target.port, connectTimeoutS, sendTimeoutS)) {
            outcome.error = connectFailure(err);
            return outcome;
        }
        QThread::msleep(networkPauseAfterOpenMs);
        const qint64 before = outcome.sent;
        int err = 0;
        writeTracked(send.bytes, progress, outcome.sent, total, [&](const QByteArray &bytes) {
            if (err == 0)
                err = connection.send(bytes.constData(), static_cast<int>(bytes.size()));
        });
        if (err != 0) {
            outcome.error = sendFailure(err);
            outcome.sent = before; // what the printer took of this send is unknown
            return outcome;
        }
        QThread::msleep(static_cast<unsigned long>(send.networkPauseAfterSendMs));
        connection.close();
    }
    outcome.ok = true;
    return outcome;
}

Outcome exchangeNetwork(const Target &target, const QByteArray &request, int replyTimeoutMs) {
    Outcome outcome;
    const QByteArray address = resolve(target.name, &outcome.error);
    if (address.isEmpty())
        return outcome;
    KQNetConnection connection;
    if (const int err = connection.open(address.constData(), target.port, connectTimeoutS, sendTimeoutS)) {
        outcome.error = connectFailure(err);
        return outcome;
    }
    for (int round = 0; round < statusRounds; ++round) {
        if (const int err = connection.send(request.constData(), static_cast<int>(request.size()))) {
            outcome.error = sendFailure(err);
            return outcome;
        }
        outcome.sent += request.size();
        const QByteArray byte = connection.receive(1, replyTimeoutMs);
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
    switch (target.kind) {
    case TargetKind::Parallel:
        return deliverParallel(target, sends, progress);
    case TargetKind::Serial:
        return deliverSerial(target, serial, sends, progress);
    case TargetKind::Network:
        break;
    }
    return deliverNetwork(target, sends, progress);
}

Outcome exchange(const Target &target, const SerialSettings &serial, const QByteArray &request,
                 int replyTimeoutMs) {
    if (target.kind == TargetKind::Network)
        return exchangeNetwork(target, request, replyTimeoutMs);
    Outcome outcome;
    TComPort port;
    try {
        setUp(port, target, serial);
        outcome.reply = exchangeStatus(port, request);
    } catch (const EComPort &error) {
        outcome.error = serialFailure(target, error);
        return outcome;
    }
    outcome.sent = request.size() * statusRounds;
    outcome.ok = true;
    return outcome;
}
