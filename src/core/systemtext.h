#pragma once

#include <QByteArray>
#include <QString>

// The conversions the system does, one source per platform: Linux's C library and Qt with ICU, Windows's
// C runtime and code pages (Qt for Windows is built without ICU, so it has no GBK codec).

// A number in the C form ("-1.5e3") at extended precision, whatever the process locale says about the
// decimal point. errno as strtold leaves it.
long double readCNumber(const QByteArray &number);

// The text in GBK (code page 936), the printers' Chinese character set.
QByteArray encodeGbk(const QString &text);
