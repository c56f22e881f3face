#pragma once

#include <QByteArray>

class Decoder;

// What a link has read and not yet decoded. The decoder takes it until a turn's time is spent (a command
// of a few bytes may print a whole receipt), so a flood on one link keeps no other link's status request
// waiting long; the decoder reads the same however its bytes are divided. It holds one read at most.
class Intake {
  public:
    static constexpr int turnMs = 5;

    bool isEmpty() const { return offset == held.size(); }
    // Holds a read; only when empty.
    void take(const QByteArray &data);
    // Feeds until everything held is fed (true) or the turn's time is spent (false).
    bool feed(Decoder &decoder);

  private:
    QByteArray held;
    qsizetype offset = 0;
};
