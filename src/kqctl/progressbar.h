#pragma once

#include "link/linkwatch.h"

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

// A progress bar on a terminal for a send that takes longer than a second: drawn over itself on one
// line, erased when the send ends. While the send waits, the line says why instead.
class ProgressBar {
  public:
    explicit ProgressBar(QTextStream &terminal);
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;
    ~ProgressBar() { finish(); }

    void update(qint64 done, qint64 total);
    // The send has taken no byte for waitedMs: "waiting: printer holds XOFF (4 s)"; the bar comes back
    // with the next progress.
    void waiting(LinkWait why, qint64 waitedMs);
    void finish();

  private:
    QTextStream &terminal;
    QElapsedTimer running;
    int shownPercent = -1;
    qint64 shownWaitS = -1;
};

// The words of a wait, for the progress line: "waiting: printer holds XOFF (4 s)".
QString waitingText(LinkWait why, qint64 waitedMs);
