#pragma once

#include "receiptshelf.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class Printer;
class QImage;
class QTcpSocket;

// The limits of the web view.
struct WebLimits {
    int connections = 32;            // at once; more are answered 503 and closed
    int streams = 8;                 // event streams among them; more are answered 503
    qint64 requestBytes = 16 * 1024; // one request, head and body; past it 413, and closed
    int idleMs = 30000;              // a connection with no request under way is closed after this
    // Events a stream left unread (more than the largest snapshot); past it the stream is closed.
    qint64 backlogBytes = 4 * 1024 * 1024;
    int logLines = 1000; // recent log lines a new page starts with
};

// The printer in a browser (--http): a page showing the receipts as they are cut (newest first), the log
// and the settings, kept up to date by Server-Sent Events; each receipt's PNG by its number; the settings,
// the receipts and the log for scripts. Receipts are kept in memory within the folder's limits, so the view
// needs no --out. Every client is a stranger: connections and event streams are limited in number, a
// request in size, a stream in what it may leave unread; nothing is ever read from a path in a request.
class WebView : public QAbstractHttpServer {
    Q_OBJECT
  public:
    using Limits = WebLimits;
    static constexpr int logLineChars = 2000; // a longer line is cut, with an ellipsis
    static constexpr int flushMs = 100;       // events gathered meanwhile go out together
    static constexpr int heartbeatMs = 15000; // a comment on every stream, so dead peers are found

    WebView(Printer &printer, const OutputFolder::Limits &kept, const Limits &limits = Limits{},
            QObject *parent = nullptr);
    ~WebView() override;

    // Listens on address:port (port 0: any free one); false with the reason in *error.
    bool open(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

  protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

  private:
    class Gate;
    void addReceipt(int number, const QImage &receipt);
    void addLine(const QString &line);
    void startStream(QTcpSocket *socket);
    void sendToStreams(const QByteArray &bytes);
    void flush();
    int liveStreams();
    QJsonObject stateObject() const;
    QJsonArray receiptList() const;

    Printer &printer;
    Limits limits;
    Gate *gate = nullptr;
    ReceiptShelf shelf;
    QStringList log;
    QList<QPointer<QTcpSocket>> streams;
    QJsonArray pendingLines;
    QList<QByteArray> pendingEvents;
    bool pendingState = false;
    QTimer flushTimer;
    QTimer heartbeat;
};
