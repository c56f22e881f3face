#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <memory>
#include <vector>

class Printer;
class QTcpSocket;
class Decoder;

// The limits of the TCP link.
struct NetworkOptions {
    int maxConnections = 32;
    int idleMs = 120000;
    qint64 maxPendingBytes = qint64(64) * 1024 * 1024; // units under way of all connections together
};

// Raw TCP printing: every connection is one job with its own decoder; answers go back on it. Any client
// is a stranger: connections are limited in number, closed when idle, and together hold a bounded
// number of bytes; each takes at most readChunk bytes per turn of the event loop, so none waits long
// for another.
class NetworkLink : public QObject {
    Q_OBJECT
  public:
    using Options = NetworkOptions;
    static constexpr qint64 readChunk = 64 * 1024;
    // After a failed accept (no file descriptors left), accepting rests this long.
    static constexpr int acceptRetryMs = 200;

    explicit NetworkLink(Printer &printer, const Options &options = Options{}, QObject *parent = nullptr);
    ~NetworkLink() override;

    // Listens on address:port (port 0: any free one); false with the reason in *error.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return server.serverPort(); }
    int connections() const { return int(open.size()); }
    // Bytes of the commands under way on all connections.
    qint64 pendingBytes() const;

    // "ADDR:PORT" as given on the command line.
    static bool parseAddress(const QString &text, QHostAddress *address, quint16 *port);

  private:
    struct Connection;
    void accept();
    void acceptFailed();
    void readSome(Connection *connection);
    // Gives the connection a turn after every other event waiting now (one at a time).
    void queueTurn(Connection *connection);
    void close(Connection *connection, const QString &why);

    Printer &printer;
    Options options;
    QTcpServer server;
    QTimer acceptRetry;
    bool acceptFailing = false;
    std::vector<std::unique_ptr<Connection>> open;
};
