#include "devicemap.h"

#include <QRegularExpression>

QString PortName::text() const {
    return QStringLiteral("%1%2")
        .arg(kind == RouteKind::Parallel ? QStringLiteral("LPT") : QStringLiteral("COM"))
        .arg(number);
}

std::optional<PortName> parsePortName(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("\\A(LPT|COM)([1-9][0-9]{0,2})\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool parallel = match.captured(1).compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0;
    return PortName{parallel ? RouteKind::Parallel : RouteKind::Serial, match.captured(2).toInt()};
}

QList<DeviceMap::Entry> DeviceMap::windowEntries() const {
    QList<Entry> entries;
    for (int number = 1; number <= 8; ++number)
        entries << entry({RouteKind::Serial, number});
    for (int number = 1; number <= 2; ++number)
        entries << entry({RouteKind::Parallel, number});
    return entries;
}
