#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class Printer;

// Raw TCP printing: every connection is one job with its own decoder; answers go back on it.
class NetworkLink : public QObject {
    Q_OBJECT
  public:
    NetworkLink(Printer &printer, QObject *parent = nullptr);

    // Listens on address:port (port 0: any free one); false with the reason in *error.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return server.serverPort(); }

    // "ADDR:PORT" as given on the command line.
    static bool parseAddress(const QString &text, QHostAddress *address, quint16 *port);

  private:
    void accept();

    Printer &printer;
    QTcpServer server;
};
