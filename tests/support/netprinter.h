#pragma once

#include "bytecollector.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

// A network printer on 127.0.0.1 only: a listener on a free port, which the network library is pointed
// at, recording each connection's bytes. It can also refuse connections, or accept and then close or
// reset at once. The bytes it collects are those of every ended connection, one after the other.
class NetPrinter : public ByteCollector {
  public:
    enum class Mode { Record, Refuse, CloseAtOnce, ResetAtOnce };

    explicit NetPrinter(Mode mode = Mode::Record);
    ~NetPrinter();

    std::uint16_t port() const { return listenPort; }
    // Points the network library at this printer (done by the constructor; call again after another
    // printer was made).
    void use() const;
    // Waits (bounded) until count connections have ended; returns the bytes of every ended connection.
    QList<QByteArray> waitForConnections(int count, int timeoutMs = 5000);
    int acceptedCount();
    // In Record mode: each time request arrives on a connection, the next reply of the list is sent back
    // on it (an empty reply sends nothing); past the end of the list nothing is sent.
    void answer(const QByteArray &request, const QList<QByteArray> &replies);

  private:
    // Takes one connection and, as the mode says, records, closes or resets it.
    void serveOne();
    void answerRequests(int connection, const QByteArray &bytes, qsizetype &answeredUpTo);

    Mode mode;
    int listener = -1;
    std::uint16_t listenPort = 0;
    QList<QByteArray> finished;
    int accepted = 0;
    QByteArray request;
    QList<QByteArray> replies;
};
