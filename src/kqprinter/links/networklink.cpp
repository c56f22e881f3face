#include "networklink.h"

#include "printer.h"

#include <QTcpSocket>
#include <memory>

NetworkLink::NetworkLink(Printer &target, QObject *parent) : QObject(parent), printer(target) {
    connect(&server, &QTcpServer::newConnection, this, &NetworkLink::accept);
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

void NetworkLink::accept() {
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        socket->setParent(this);
        std::shared_ptr<Decoder> decoder = printer.decoder(QStringLiteral("NET"));
        decoder->onReply = [socket](const QByteArray &reply) { socket->write(reply); };
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, decoder] {
            const QByteArray data = socket->readAll();
            decoder->feed(data);
            printer.settle();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, decoder] {
            const QByteArray rest = socket->readAll();
            if (!rest.isEmpty())
                decoder->feed(rest);
            decoder->finish();
            printer.settle();
            socket->deleteLater();
        });
    }
}
