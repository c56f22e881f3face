#include "systemtext.h"

#include <clocale>
#include <cstdlib>
#include <windows.h>

long double readCNumber(const QByteArray &number) {
    // MinGW's strtold (its own, at 80 bits) has no form that takes a locale: it reads the decimal point of
    // the C runtime's current one, so the number is written with that point.
    const char *point = std::localeconv()->decimal_point;
    QByteArray local = number;
    if (point && qstrcmp(point, ".") != 0)
        local.replace('.', point);
    return std::strtold(local.constData(), nullptr);
}

QByteArray encodeGbk(const QString &text) {
    if (text.isEmpty())
        return {};
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = ::WideCharToMultiByte(936, 0, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(length, Qt::Uninitialized);
    ::WideCharToMultiByte(936, 0, wide, int(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}
