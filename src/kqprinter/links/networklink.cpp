#include "networklink.h"

#include "intake.h"
#include "printer.h"

#include <QTcpSocket>
#include <algorithm>

struct NetworkLink::Connection {
    QTcpSocket *socket = nullptr;
    QTimer *idle = nullptr; // the socket's child, so it goes with the socket, later
    std::unique_ptr<Decoder> decoder;
    Intake intake;
    bool turnQueued = false;
    bool ended = false; // the client closed: the job ends once what it sent is decoded
};

NetworkLink::NetworkLink(Printer &target, const Options &settings, QObject *parent)
    : QObject(parent), printer(target), options(settings) {
    server.setMaxPendingConnections(options.maxConnections);
    connect(&server, &QTcpServer::newConnection, this, &NetworkLink::accept);
    connect(&server, &QTcpServer::acceptError, this, &NetworkLink::acceptFailed);
    acceptRetry.setSingleShot(true);
    acceptRetry.setInterval(acceptRetryMs);
    connect(&acceptRetry, &QTimer::timeout, this, [this] { server.resumeAccepting(); });
}

NetworkLink::~NetworkLink() {
    for (const auto &connection : open)
        connection->socket->disconnect(this);
}

bool NetworkLink::parseAddress(const QString &text, QHostAddress *address, quint16 *port) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (!ok || number > 65535 || !address->setAddress(host))
        return false;
    *port = quint16(number);
    return true;
}

bool NetworkLink::listen(const QHostAddress &address, quint16 port, QString *error) {
    if (!server.listen(address, port)) {
        *error = QStringLiteral("NET: cannot listen on %1:%2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(server.errorString());
        return false;
    }
    return true;
}

void NetworkLink::acceptFailed() {
    // Qt stops accepting after a failure; accepting again at once would fail again as fast as it can.
    if (!acceptFailing)
        printer.note(QStringLiteral("NET"),
                     QStringLiteral("cannot accept a connection: %1; trying again every %2 ms")
                         .arg(server.errorString())
                         .arg(acceptRetryMs));
    acceptFailing = true;
    acceptRetry.start();
}

void NetworkLink::accept() {
    if (acceptFailing) {
        acceptFailing = false;
        printer.note(QStringLiteral("NET"), QStringLiteral("accepting connections again"));
    }
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        if (connections() >= options.maxConnections) {
            printer.note(QStringLiteral("NET"),
                         QStringLiteral("connection from %1 refused: %2 connections open")
                             .arg(socket->peerAddress().toString())
                             .arg(connections()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        // Qt reads no further ahead than this; the rest waits in the system's buffers and the sender waits.
        socket->setReadBufferSize(readChunk);
        auto connection = std::make_unique<Connection>();
        Connection *raw = connection.get();
        raw->socket = socket;
        raw->decoder = printer.decoder(QStringLiteral("NET"));
        raw->decoder->onReply = [socket](const QByteArray &reply) {
            // Sent now, not when the event loop next comes round: it may be busy with another client.
            socket->write(reply);
            socket->flush();
        };
        raw->idle = new QTimer(socket);
        raw->idle->setSingleShot(true);
        raw->idle->setInterval(options.idleMs);
        connect(raw->idle, &QTimer::timeout, this, [this, raw] {
            close(raw,
                  QStringLiteral("connection closed after %1 s without data").arg(options.idleMs / 1000.0));
        });
        // A connection with a turn queued waits for it: one turn a round for each.
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] {
            if (!raw->turnQueued)
                readSome(raw);
        });
        // Queued: an answer that fails to go out ends the connection from inside its own decoding.
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] {
            raw->ended = true;
            queueTurn(raw);
        });
        open.push_back(std::move(connection));
        raw->idle->start();
    }
}

void NetworkLink::readSome(Connection *connection) {
    if (connection->intake.isEmpty()) {
        const QByteArray data = connection->socket->read(readChunk);
        if (data.isEmpty()) {
            if (connection->ended)
                close(connection, QString());
            return;
        }
        connection->idle->start();
        connection->intake.take(data);
    }
    connection->intake.feed(*connection->decoder);
    printer.settle();
    if (pendingBytes() > options.maxPendingBytes) {
        close(connection, QStringLiteral("connection closed: the connections hold more than %1 MiB of "
                                         "unfinished commands")
                              .arg(options.maxPendingBytes / (1024 * 1024)));
        return;
    }
    // What is left waits for the next turn, after every other client's turn.
    const bool more = !connection->intake.isEmpty() || connection->socket->bytesAvailable() > 0;
    if (more || connection->ended)
        queueTurn(connection);
}

void NetworkLink::queueTurn(Connection *connection) {
    if (connection->turnQueued)
        return;
    connection->turnQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, connection] {
            const bool stillOpen = std::any_of(open.begin(), open.end(),
                                               [connection](const auto &c) { return c.get() == connection; });
            if (stillOpen) {
                connection->turnQueued = false;
                readSome(connection);
            }
        },
        Qt::QueuedConnection);
}

void NetworkLink::close(Connection *connection, const QString &why) {
    const auto found =
        std::find_if(open.begin(), open.end(), [connection](const auto &c) { return c.get() == connection; });
    if (found == open.end())
        return;
    std::unique_ptr<Connection> closing = std::move(*found);
    open.erase(found);
    QTcpSocket *socket = closing->socket;
    socket->disconnect(this);
    closing->idle->stop();
    closing->idle->disconnect(this);
    if (!why.isEmpty())
        printer.note(QStringLiteral("NET"), why);
    closing->decoder->finish();
    printer.settle();
    socket->abort();
    socket->deleteLater();
}

qint64 NetworkLink::pendingBytes() const {
    qint64 total = 0;
    for (const auto &connection : open)
        total += connection->decoder->pendingBytes();
    return total;
}
