#pragma once

#include "parser.h"

#include <QString>
#include <functional>

class Machine;

// One line of the log: the link, the command's bytes in hex and what they mean.
struct LogLine {
    QString link;
    QString hex;
    QString meaning;
    QString text() const;
};

// The decoding of one link: splits what arrives into units, applies them to the printer and reports a
// log line per unit; answers go back through the reply callback.
class Decoder {
  public:
    Decoder(const QString &link, Machine &machine, qint64 jobLimit = Parser::defaultJobLimit);
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    std::function<void(const LogLine &)> onLine;
    std::function<void(const QByteArray &)> onReply; // none: the link cannot answer

    // Takes the bytes, or, once the deadline has passed, stops after a command: returns how many it took
    // (at least one); the rest is to be fed again.
    qsizetype feed(QByteArrayView data, QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // The job ended (connection closed, the line went quiet).
    void finish();
    bool midCommand() const { return parser.pendingBytes() > 0; }
    qsizetype pendingBytes() const { return parser.pendingBytes(); }
    // With automatic status on (GS a): sends the status, with a log line, when what it reports changed.
    void sendAutomaticStatus();

  private:
    void handle(const Unit &unit);
    // Reports the line, then the notes the machine gathered meanwhile.
    void emitLine(const LogLine &line);

    QString name;
    Machine &machine;
    Parser parser;
    Parser::Sink sink;
    qint64 limit;
    int automaticKinds = 0; // GS a n: what automatic status reports
    QByteArray automaticSent;
};
