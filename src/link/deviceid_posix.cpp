#include "deviceid.h"

#include <QFile>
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

std::optional<DeviceId> readDeviceId(const QString &device) {
    const int fd =
        ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray answer(deviceIdBufferSize, '\0');
    const int asked = ::ioctl(fd, getDeviceIdRequest(deviceIdBufferSize), answer.data());
    ::close(fd);
    if (asked < 0)
        return std::nullopt;
    return parsePrefixedDeviceId(answer);
}
