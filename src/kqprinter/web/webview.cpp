#include "webview.h"

#include "kqprinter/links/printer.h"
#include "page.h"

#include <QBuffer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {

const char streamProperty[] = "kqEventStream";

QByteArray rawResponse(const char *status, const QByteArray &body) {
    return QByteArray("HTTP/1.1 ") + status +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Answers and closes a connection the HTTP server does not (or no longer) handle.
void refuse(QTcpSocket *socket, const char *status, const QByteArray &body) {
    socket->write(rawResponse(status, body));
    socket->disconnectFromHost();
}

QByteArray streamEvent(const char *name, const QJsonValue &data) {
    const QByteArray json = data.isArray() ? QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact)
                                           : QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact);
    return QByteArray("event: ") + name + "\ndata: " + json + "\n\n";
}

QByteArray png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

// A DNS name rebound to this machine must not let a web site read the printer: the Host header has to be
// an address, or localhost. Browsers always send one; a hand-made request may go without.
bool hostAllowed(const QByteArray &host) {
    if (host.isEmpty())
        return true;
    QString name = QString::fromLatin1(host);
    if (name.startsWith(QLatin1Char('['))) {
        const qsizetype end = name.indexOf(QLatin1Char(']'));
        name = end > 0 ? name.mid(1, end - 1) : QString();
    } else {
        name = name.section(QLatin1Char(':'), 0, 0);
    }
    return name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || !QHostAddress(name).isNull();
}

} // namespace

// Takes the connections before the HTTP server sees them: counts them, bounds what each may send for one
// request and closes idle ones. Its reading slot runs before the server's, so a request past the limit is
// refused before the server buffers more of it.
class WebView::Gate : public QTcpServer {
  public:
    explicit Gate(WebView &owner) : view(owner) {}

  protected:
    void incomingConnection(qintptr descriptor) override {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (connections >= view.limits.connections) {
            refuse(socket, "503 Service Unavailable", "too many connections\n");
            return;
        }
        ++connections;
        QObject::connect(socket, &QObject::destroyed, this, [this] { --connections; });
        // What the server may hold of one request: the limit and one read past it, no more.
        socket->setReadBufferSize(2 * view.limits.requestBytes);
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(view.limits.idleMs);
        QObject::connect(idle, &QTimer::timeout, socket, [socket] {
            if (!socket->property(streamProperty).toBool())
                socket->abort();
        });
        idle->start();
        auto requestBytes = std::make_shared<qint64>(0);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle, requestBytes] {
            idle->start();
            // The server takes all it is given while a request is unfinished, and commits at its end.
            if (!socket->isTransactionStarted())
                *requestBytes = 0;
            *requestBytes += socket->bytesAvailable();
            if (*requestBytes > view.limits.requestBytes) {
                QObject::disconnect(socket, &QTcpSocket::readyRead, &view, nullptr);
                refuse(socket, "413 Content Too Large",
                       QByteArray("a request may hold at most ") +
                           QByteArray::number(view.limits.requestBytes) + " bytes\n");
            }
        });
        addPendingConnection(socket);
    }

  private:
    WebView &view;
    int connections = 0;
};

WebView::WebView(Printer &target, const OutputFolder::Limits &kept, const Limits &chosen, QObject *parent)
    : QAbstractHttpServer(parent), printer(target), limits(chosen) {
    shelf.setLimits(kept);
    flushTimer.setSingleShot(true);
    flushTimer.setInterval(flushMs);
    connect(&flushTimer, &QTimer::timeout, this, &WebView::flush);
    heartbeat.setInterval(heartbeatMs);
    connect(&heartbeat, &QTimer::timeout, this, [this] { sendToStreams(":\n\n"); });
    heartbeat.start();
    connect(&printer, &Printer::receiptCut, this, &WebView::addReceipt);
    connect(&printer, &Printer::logged, this, &WebView::addLine);
    connect(&printer, &Printer::stateChanged, this, [this] {
        pendingState = true;
        if (!flushTimer.isActive())
            flushTimer.start();
    });
}

WebView::~WebView() {
    // The connections go before the members their slots use.
    delete gate;
}

bool WebView::open(const QHostAddress &address, quint16 port, QString *error) {
    gate = new Gate(*this);
    if (!gate->listen(address, port)) {
        *error = QStringLiteral("HTTP: cannot listen on %1:%2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(gate->errorString());
        delete gate;
        gate = nullptr;
        return false;
    }
    bind(gate);
    return true;
}

quint16 WebView::port() const {
    return gate ? gate->serverPort() : 0;
}

void WebView::addReceipt(int number, const QImage &receipt) {
    const QList<int> dropped = shelf.add(ReceiptShelf::Receipt{number, receipt.height(), png(receipt)});
    QJsonArray droppedNumbers;
    for (int old : dropped)
        droppedNumbers.append(old);
    pendingEvents << streamEvent("receipt", QJsonObject{{QStringLiteral("number"), number},
                                                        {QStringLiteral("height"), receipt.height()},
                                                        {QStringLiteral("dropped"), droppedNumbers}});
    if (!flushTimer.isActive())
        flushTimer.start();
}

void WebView::addLine(const QString &line) {
    const QString kept = line.size() > logLineChars ? line.left(logLineChars) + QStringLiteral("…") : line;
    log << kept;
    if (log.size() > limits.logLines)
        log.removeFirst();
    pendingLines.append(kept);
    if (pendingLines.size() > limits.logLines)
        pendingLines.removeFirst();
    if (!flushTimer.isActive())
        flushTimer.start();
}

void WebView::flush() {
    QByteArray bytes;
    for (const QByteArray &receipt : std::as_const(pendingEvents))
        bytes += receipt;
    pendingEvents.clear();
    if (!pendingLines.isEmpty())
        bytes += streamEvent("log", pendingLines);
    pendingLines = QJsonArray();
    if (pendingState)
        bytes += streamEvent("state", stateObject());
    pendingState = false;
    sendToStreams(bytes);
}

void WebView::sendToStreams(const QByteArray &bytes) {
    for (const QPointer<QTcpSocket> &stream : std::as_const(streams)) {
        if (!stream || stream->state() != QAbstractSocket::ConnectedState)
            continue;
        // A client that stops reading would make the printer hold its events for ever.
        if (stream->bytesToWrite() > limits.backlogBytes)
            stream->abort();
        else
            stream->write(bytes);
    }
}

int WebView::liveStreams() {
    streams.removeIf([](const QPointer<QTcpSocket> &stream) {
        return !stream || stream->state() != QAbstractSocket::ConnectedState;
    });
    return int(streams.size());
}

QJsonObject WebView::stateObject() const {
    QJsonArray changed;
    for (const QString &key : printer.machine().state.changed())
        changed.append(key);
    return QJsonObject{{QStringLiteral("state"), QJsonDocument::fromJson(printer.stateJson()).object()},
                       {QStringLiteral("changed"), changed}};
}

QJsonArray WebView::receiptList() const {
    QJsonArray list;
    const QList<ReceiptShelf::Receipt> &receipts = shelf.receipts();
    for (auto it = receipts.crbegin(); it != receipts.crend(); ++it)
        list.append(QJsonObject{{QStringLiteral("number"), it->number},
                                {QStringLiteral("height"), it->height},
                                {QStringLiteral("url"), QStringLiteral("/receipts/%1.png").arg(it->number)}});
    return list;
}

void WebView::startStream(QTcpSocket *socket) {
    // What is waiting goes to the other streams first: the new one finds it in its snapshot.
    flushTimer.stop();
    flush();
    // The stream begins with everything a new page shows, so nothing falls between loading and listening.
    QJsonObject snapshot = stateObject();
    snapshot.insert(QStringLiteral("receipts"), receiptList());
    snapshot.insert(QStringLiteral("log"), QJsonArray::fromStringList(log));
    socket->setProperty(streamProperty, true);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                  "Connection: close\r\n\r\nretry: 1000\n\n" +
                  streamEvent("snapshot", snapshot));
    streams << socket;
}

bool WebView::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    using Status = QHttpServerResponder::StatusCode;
    if (!hostAllowed(request.value("Host"))) {
        responder.write(QByteArray("the Host header must be an address or localhost\n"), "text/plain",
                        Status::Forbidden);
        return true;
    }
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(QByteArray("only GET is served\n"),
                        {{"Content-Type", "text/plain"}, {"Allow", "GET"}}, Status::MethodNotAllowed);
        return true;
    }
    const QString path = request.url().path(QUrl::FullyEncoded);
    const auto reply = [&](const QByteArray &body, const QByteArray &type) {
        responder.write(body, {{"Content-Type", type},
                               {"Cache-Control", "no-store"},
                               {"X-Content-Type-Options", "nosniff"},
                               {"Content-Security-Policy", "default-src 'none'; script-src 'unsafe-inline'; "
                                                           "style-src 'unsafe-inline'; img-src 'self'; "
                                                           "connect-src 'self'"}});
    };
    if (path == QLatin1String("/")) {
        reply(pageHtml(), "text/html; charset=utf-8");
    } else if (path == QLatin1String("/state.json")) {
        reply(printer.stateJson(), "application/json");
    } else if (path == QLatin1String("/receipts.json")) {
        reply(QJsonDocument(receiptList()).toJson(), "application/json");
    } else if (path == QLatin1String("/log.txt")) {
        reply(log.isEmpty() ? QByteArray() : log.join(QLatin1Char('\n')).toUtf8() + '\n',
              "text/plain; charset=utf-8");
    } else if (path == QLatin1String("/events")) {
        if (liveStreams() >= limits.streams)
            responder.write(QByteArray("too many event streams\n"), "text/plain", Status::ServiceUnavailable);
        else
            startStream(socket);
    } else {
        static const QRegularExpression receiptPath(QStringLiteral("^/receipts/([1-9][0-9]{0,8})\\.png$"));
        const QRegularExpressionMatch match = receiptPath.match(path);
        const ReceiptShelf::Receipt *receipt =
            match.hasMatch() ? shelf.find(match.captured(1).toInt()) : nullptr;
        if (!receipt)
            return false;
        reply(receipt->png, "image/png");
    }
    return true;
}

void WebView::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    makeResponder(request, socket)
        .write(QByteArray("not found\n"), "text/plain", QHttpServerResponder::StatusCode::NotFound);
}
