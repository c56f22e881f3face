#include "report.h"

#include <QJsonDocument>

QString hexDump(const QByteArray &bytes) {
    QString text;
    constexpr int perLine = 16;
    for (qsizetype offset = 0; offset < bytes.size(); offset += perLine) {
        const QByteArray line = bytes.mid(offset, perLine);
        text += QStringLiteral("%1 ").arg(offset, 8, 16, QLatin1Char('0'));
        QString ascii;
        for (int i = 0; i < perLine; ++i) {
            if (i % 8 == 0)
                text += QLatin1Char(' ');
            if (i < line.size()) {
                const auto byte = static_cast<unsigned char>(line[i]);
                text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0'));
                ascii +=
                    byte >= 0x20 && byte < 0x7F ? QLatin1Char(static_cast<char>(byte)) : QLatin1Char('.');
            } else {
                text += QStringLiteral("   ");
            }
        }
        text += QStringLiteral(" |%1|\n").arg(ascii);
    }
    text += QStringLiteral("%1\n").arg(bytes.size(), 8, 16, QLatin1Char('0'));
    return text;
}

QString jsonLine(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
