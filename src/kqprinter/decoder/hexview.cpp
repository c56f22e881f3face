#include "hexview.h"

QString hexText(QByteArrayView bytes, qsizetype shown) {
    static const char digits[] = "0123456789ABCDEF";
    const qsizetype count = shown > 0 && shown < bytes.size() ? shown : bytes.size();
    QString text;
    text.reserve(count * 3 + 4);
    for (qsizetype i = 0; i < count; ++i) {
        if (i)
            text += QLatin1Char(' ');
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 15]);
    }
    if (count < bytes.size())
        text += QLatin1String(" ...");
    return text;
}

QString hexByte(int value) {
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}
