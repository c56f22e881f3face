#include "progressbar.h"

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
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    const int filled = barWidth * percent / 100;
    terminal << '\r' << '[' << QString(filled, QLatin1Char('#'))
             << QString(barWidth - filled, QLatin1Char(' '))
             << QStringLiteral("] %1%  %2 of %3 bytes").arg(percent, 3).arg(done).arg(total);
    terminal.flush();
}

void ProgressBar::finish() {
    if (shownPercent < 0)
        return;
    terminal << "\r\x1B[K"; // back to the line's start, and erase it
    terminal.flush();
    shownPercent = -1;
}
