#pragma once

#include "rule.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <functional>

// One piece of the stream: a whole command, a run of text, bytes no command starts with, a command cut
// short by the end of the job, or the job limit.
struct Unit {
    enum Kind { Command, Text, Unknown, Truncated, Limit } kind;
    const Rule *rule = nullptr; // Command and Truncated
    QByteArrayView bytes;       // valid during the call only
    qint64 count = 0;           // Truncated: bytes the command needed; Limit: bytes discarded
    bool exact = true;          // Truncated: false when it needed at least count bytes
};

// Splits a byte stream fed in fragments of any size into units. It keeps only the unit under way, and
// no more than the job limit of one job (a connection, or a burst on a serial line).
class Parser {
  public:
    using Sink = std::function<void(const Unit &)>;

    static constexpr qint64 defaultJobLimit = qint64(16) * 1024 * 1024;
    // Longer text is cut into units of at most this many bytes (never inside a two-byte character).
    static constexpr qsizetype textLimit = 256;

    explicit Parser(qint64 jobLimit = defaultJobLimit) : limit(jobLimit) {}

    // Takes the bytes, or, once the deadline has passed, stops after a unit: returns how many it took
    // (at least one). The rest is to be fed again; the units are the same however the feeds fall.
    qsizetype feed(QByteArrayView data, const Sink &sink, QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // The job ended: reports what is left and starts a new job.
    void finish(const Sink &sink);
    // Bytes of the unit under way.
    qsizetype pendingBytes() const { return pending.size(); }

  private:
    // Splits bytes within the job limit into units.
    qsizetype process(QByteArrayView data, const Sink &sink, QDeadlineTimer deadline);
    void feedPending(QByteArrayView data, qsizetype &position, const Sink &sink);
    qsizetype emitText(QByteArrayView text, bool ended, const Sink &sink);

    QByteArray pending;
    qint64 limit;
    qint64 received = 0;
    qint64 discarded = 0;
};
