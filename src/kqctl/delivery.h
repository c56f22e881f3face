#pragma once

#include "targets.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// kqctl's one use of the printer link: every byte kqctl sends or reads goes through here.

// One send: a route opened, the bytes written, the route closed.
struct Send {
    QByteArray bytes;
    int networkPauseAfterSendMs = 5; // as the window's route, before the connection closes
};

struct Outcome {
    bool ok = false;
    QString error;    // the cause in plain words, with the system's reason
    qint64 sent = 0;  // bytes delivered
    QByteArray reply; // bytes read back, for an exchange
};

// Told the bytes delivered so far of all sends, and their total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Sends each of sends over a route opened afresh; stops at the first failure. With progress, the bytes
// go out in pieces (the same bytes in the same order) and progress is told after each.
Outcome deliver(const Target &target, const SerialSettings &serial, const QList<Send> &sends,
                const Progress &progress = {});

// The status exchange: over a serial line as the window does it (rounds of request, 30 ms, one byte
// taken, 20 ms); over the network the same rounds, each waiting at most replyTimeoutMs for its byte and
// ending at the first round without one. A parallel target has nothing to read from: the caller
// refuses it.
Outcome exchange(const Target &target, const SerialSettings &serial, const QByteArray &request,
                 int replyTimeoutMs);

// Creates or truncates a file (a port name reaches its device) and writes the bytes to it, as the
// window's HEX copy does. Failures raise EInOutError.
void writeFileBytes(const QString &name, const QByteArray &bytes);

// The system's text for an errno, in lower case ("permission denied").
QString systemReason(int err);
