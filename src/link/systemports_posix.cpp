#include "systemports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stable names of /dev/serial/by-id, by the device they lead to.
QString stableName(const QString &device) {
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo &entry : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (entry.canonicalFilePath() == QFileInfo(device).canonicalFilePath())
            return entry.absoluteFilePath();
    return {};
}

QString hex4(quint16 value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

} // namespace

QList<SystemSerialPort> systemSerialPorts() {
    QList<SystemSerialPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString device = info.systemLocation();
        ports << SystemSerialPort{device,
                                  stableName(device),
                                  info.description(),
                                  info.manufacturer(),
                                  info.hasVendorIdentifier() && info.hasProductIdentifier()
                                      ? hex4(info.vendorIdentifier()) + QLatin1Char(':') +
                                            hex4(info.productIdentifier())
                                      : QString(),
                                  info.serialNumber()};
    }
    return ports;
}

QStringList systemPrinterDevices() {
    QStringList printers;
    for (const QString &pattern : {QStringLiteral("/dev/usb/lp*"), QStringLiteral("/dev/lp*")}) {
        const QFileInfo where(pattern);
        for (const QFileInfo &entry :
             QDir(where.path(), where.fileName(), QDir::Name, QDir::System | QDir::Files).entryInfoList())
            printers << entry.absoluteFilePath();
    }
    return printers;
}

bool canOpenNow(const QString &device) {
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool isCharacterDevice(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

std::optional<bool> isSerialDevice(const QString &device) {
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0)
        return std::nullopt;
    if (!S_ISCHR(status.st_mode))
        return false;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}
