#include "deviceid.h"

#include <QFile>
#include <QStringList>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The usblp driver's request; no header of the system's carries it.
constexpr unsigned long getDeviceIdRequest(unsigned length) {
    return _IOC(_IOC_READ, 'P', 1, length);
}

constexpr unsigned deviceIdBufferSize = 1024;

} // namespace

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

std::optional<DeviceId> readDeviceId(const QString &device) {
    const int fd =
        ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    unsigned char buffer[deviceIdBufferSize] = {};
    const int asked = ::ioctl(fd, getDeviceIdRequest(sizeof buffer), buffer);
    ::close(fd);
    if (asked < 0)
        return std::nullopt;
    const unsigned length = (unsigned(buffer[0]) << 8) | buffer[1];
    if (length < 2)
        return std::nullopt;
    const unsigned end = length < sizeof buffer ? length : sizeof buffer;
    return parseDeviceId(QByteArray(reinterpret_cast<const char *>(buffer) + 2, int(end - 2)));
}
