#include "deviceid.h"

#include <QStringList>
#include <algorithm>

QString DeviceId::text() const {
    QStringList parts;
    if (!maker.isEmpty())
        parts << maker;
    if (!model.isEmpty())
        parts << model;
    QString shown = parts.join(QLatin1Char(' '));
    if (!commandSet.isEmpty())
        shown += (shown.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(%1)").arg(commandSet);
    return shown;
}

std::optional<DeviceId> parseDeviceId(const QByteArray &text) {
    DeviceId id;
    bool named = false;
    for (const QByteArray &field : text.split(';')) {
        const qsizetype colon = field.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = field.left(colon).trimmed().toUpper();
        const QString value = QString::fromLatin1(field.mid(colon + 1)).trimmed();
        QString *slot = nullptr;
        if (key == "MFG" || key == "MANUFACTURER")
            slot = &id.maker;
        else if (key == "MDL" || key == "MODEL")
            slot = &id.model;
        else if (key == "CMD" || key == "COMMAND SET")
            slot = &id.commandSet;
        if (slot != nullptr && slot->isEmpty() && !value.isEmpty()) {
            *slot = value; // the first of a key and its long form
            named = true;
        }
    }
    return named ? std::optional<DeviceId>(id) : std::nullopt;
}

std::optional<DeviceId> parsePrefixedDeviceId(const QByteArray &answer) {
    if (answer.size() < 2)
        return std::nullopt;
    const qsizetype length = (qsizetype(quint8(answer[0])) << 8) | quint8(answer[1]);
    if (length < 2)
        return std::nullopt;
    return parseDeviceId(answer.mid(2, std::min(length, answer.size()) - 2));
}
