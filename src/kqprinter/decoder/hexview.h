#pragma once

#include <QByteArrayView>
#include <QString>

// Bytes as the log shows them: upper-case hex pairs separated by blanks, the first `shown` bytes only
// and " ..." after them when there are more (shown 0: all).
QString hexText(QByteArrayView bytes, qsizetype shown = 0);
// One byte value as two upper-case hex digits.
QString hexByte(int value);
