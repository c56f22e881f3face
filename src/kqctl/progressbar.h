#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

// A progress bar on a terminal for a send that takes longer than a second: drawn over itself on one
// line, erased when the send ends.
class ProgressBar {
  public:
    explicit ProgressBar(QTextStream &terminal);
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;
    ~ProgressBar() { finish(); }

    void update(qint64 done, qint64 total);
    void finish();

  private:
    QTextStream &terminal;
    QElapsedTimer running;
    int shownPercent = -1;
};
