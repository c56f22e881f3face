#include "progressbar.h"

#include <algorithm>

namespace {

constexpr qint64 quietMs = 1000;
constexpr int barWidth = 40;

} // namespace

ProgressBar::ProgressBar(QTextStream &terminal) : terminal(terminal) {
    running.start();
}

void ProgressBar::update(qint64 done, qint64 total) {
    if (total <= 0 || running.elapsed() < quietMs)
        return;
    const int percent = static_cast<int>(100 * done / total);
    if (percent == shownPercent && shownWaitS < 0)
        return;
    shownWaitS = -1;
    shownPercent = percent;
    const int filled = barWidth * percent / 100;
    terminal << '\r' << '[' << QString(filled, QLatin1Char('#'))
             << QString(barWidth - filled, QLatin1Char(' '))
             << QStringLiteral("] %1%  %2 of %3 bytes").arg(percent, 3).arg(done).arg(total);
    terminal.flush();
}

void ProgressBar::waiting(LinkWait why, qint64 waitedMs) {
    const qint64 seconds = waitedMs / 1000;
    if (seconds == shownWaitS)
        return;
    shownWaitS = seconds;
    shownPercent = std::max(shownPercent, 0); // the line is drawn: finish erases it
    terminal << "\r\x1B[K" << waitingText(why, waitedMs);
    terminal.flush();
}

void ProgressBar::finish() {
    if (shownPercent < 0)
        return;
    terminal << "\r\x1B[K"; // back to the line's start, and erase it
    terminal.flush();
    shownPercent = -1;
    shownWaitS = -1;
}

QString waitingText(LinkWait why, qint64 waitedMs) {
    QString what;
    switch (why) {
    case LinkWait::Xoff:
        what = QStringLiteral("printer holds XOFF");
        break;
    case LinkWait::Cts:
        what = QStringLiteral("printer holds CTS low");
        break;
    case LinkWait::Line:
        what = QStringLiteral("the serial line takes no data");
        break;
    case LinkWait::NotReading:
        what = QStringLiteral("the printer is not reading");
        break;
    }
    return QStringLiteral("waiting: %1 (%2 s)").arg(what).arg(waitedMs / 1000);
}
