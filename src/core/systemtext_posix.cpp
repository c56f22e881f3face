#include "systemtext.h"

#include <QStringEncoder>
#include <cstdlib>
#include <locale.h>

long double readCNumber(const QByteArray &number) {
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return ::strtold_l(number.constData(), nullptr, cLocale);
}

QByteArray encodeGbk(const QString &text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}
