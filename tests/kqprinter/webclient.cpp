#include "webclient.h"

#include "printerprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>

QByteArray HttpReply::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

namespace {

// Parses what arrived; true once the head and the whole body (by Content-Length) are there.
bool parse(const QByteArray &data, HttpReply *reply) {
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    reply->status = statusLine.size() >= 2 ? statusLine[1].toInt() : 0;
    reply->headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply->headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    reply->body = data.mid(headEnd + 4);
    bool hasLength = false;
    const qsizetype length = reply->header("Content-Length").toLongLong(&hasLength);
    return hasLength && reply->body.size() >= length;
}

} // namespace

HttpReply exchange(quint16 port, const QByteArray &request, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return HttpReply();
    return exchange(socket, request, timeoutMs);
}

HttpReply exchange(QTcpSocket &socket, const QByteArray &request, int timeoutMs) {
    HttpReply reply;
    socket.write(request);
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray data;
    while (!deadline.hasExpired()) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(20);
        socket.waitForReadyRead(20);
        data += socket.readAll();
        if (parse(data, &reply))
            return reply;
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            data += socket.readAll();
            parse(data, &reply);
            return reply;
        }
    }
    reply.status = 0;
    return reply;
}

HttpReply get(quint16 port, const QByteArray &path) {
    return exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

quint16 webPort(PrinterProcess &printer) {
    static const QRegularExpression line(QStringLiteral("web view on http://127\\.0\\.0\\.1:(\\d+)/$"));
    quint16 port = 0;
    printer.waitForLine([&](const QString &text) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            port = quint16(match.captured(1).toUInt());
        return match.hasMatch();
    });
    return port;
}

bool printReceipt(quint16 tcpPort, const QByteArray &text) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, tcpPort);
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(text + "\n" + QByteArray::fromHex("1D5600"));
    const bool written = socket.waitForBytesWritten(5000);
    socket.disconnectFromHost();
    return written;
}
