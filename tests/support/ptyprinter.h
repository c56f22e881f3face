#pragma once

#include "bytecollector.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>

class TestEnvironment;

// A serial printer on a pseudo-terminal: the slave is linked into the device map as a COM port; a
// thread collects what arrives and answers requests as told.
class PtyPrinter : public ByteCollector {
  public:
    PtyPrinter(const TestEnvironment &environment, const QString &portName);
    ~PtyPrinter();

    QString slavePath() const { return slave; }
    // Each time request arrives, the next reply of the list is sent back (an empty reply sends
    // nothing); past the end of the list nothing is sent.
    void answer(const QByteArray &request, const QList<QByteArray> &replies);
    // Sends bytes to the program at once.
    void send(const QByteArray &bytes);
    // From now on takes at most 4 KiB at a time with a pause of pauseMs after each: a slow printer.
    void takeSlowly(int pauseMs) { readPauseMs = pauseMs; }
    // Stops and restarts the flow towards the printer, as its XOFF and XON would.
    void holdOutput() const;
    void releaseOutput() const;
    // The printer goes away: the master closes, so the line hangs up under the program, as when a USB
    // serial adapter is unplugged. Bytes the program had not yet handed over stay undelivered.
    void hangUp();
    // The line settings the program left on the port.
    unsigned inputFlags() const;
    int speed() const; // in baud; -1 for a rate not listed

  private:
    // With the lock held: sends the next reply for each request that arrived.
    void answerRequests();

    int master = -1;
    int slaveHold = -1; // keeps the line up between the program's opens
    QString slave;
    qsizetype answeredUpTo = 0;
    QByteArray request;
    QList<QByteArray> replies;
    std::atomic<int> readPauseMs{0};
};
