#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class PrinterProcess;
class QTcpSocket;

// One HTTP exchange with kqprinter's web view on 127.0.0.1, written byte for byte (so that a path reaches
// the server as given), read until the server closes or the body is complete, within a bounded time.
struct HttpReply {
    int status = 0; // 0: no answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray &name) const;
};

HttpReply exchange(quint16 port, const QByteArray &request, int timeoutMs = 5000);
// The same on a connection already open, which stays open when the server keeps it.
HttpReply exchange(QTcpSocket &socket, const QByteArray &request, int timeoutMs = 5000);
// GET path with Host 127.0.0.1.
HttpReply get(quint16 port, const QByteArray &path);
// The web view's port from the program's log, after waiting (bounded) for the line.
quint16 webPort(PrinterProcess &printer);
// Prints the text as lines of a receipt over raw TCP and cuts it (GS V 0).
bool printReceipt(quint16 tcpPort, const QByteArray &text);
