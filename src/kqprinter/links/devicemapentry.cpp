#include "devicemapentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int lockTries = 3;
constexpr qint64 recordLimit = 4096;

struct OwnerRecord {
    qint64 pid = 0;
    QString target;
};

OwnerRecord readRecord(int fd) {
    QByteArray text(recordLimit, '\0');
    const ssize_t got = ::pread(fd, text.data(), size_t(text.size()), 0);
    text.resize(got > 0 ? got : 0);
    OwnerRecord record;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("pid "))
            record.pid = line.mid(4).toLongLong();
        else if (line.startsWith("target "))
            record.target = QFile::decodeName(line.mid(7));
    }
    return record;
}

bool writeRecord(int fd, const QString &target) {
    const QByteArray text =
        "pid " + QByteArray::number(qint64(::getpid())) + "\ntarget " + QFile::encodeName(target) + '\n';
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size();
}

QString systemError(int code) {
    return QString::fromLocal8Bit(strerror(code));
}

} // namespace

DeviceMapEntry::~DeviceMapEntry() {
    remove();
}

QString DeviceMapEntry::ownerRecordPath(const PortName &port) {
    return DeviceMap().entryPath(port) + QStringLiteral(".owner");
}

bool DeviceMapEntry::lockRecord(const PortName &port, QString *error) {
    const QString path = ownerRecordPath(port);
    const QByteArray name = QFile::encodeName(path);
    // An owner ending meanwhile removes the record it held: the lock taken must be on the file the name
    // still leads to.
    for (int attempt = 0; attempt < lockTries; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            *error = QStringLiteral("cannot open %1: %2").arg(path, systemError(errno));
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int failure = errno;
            const OwnerRecord owner = readRecord(fd);
            ::close(fd);
            const QString pid = owner.pid > 0 ? QStringLiteral(" (pid %1)").arg(owner.pid) : QString();
            *error = failure == EWOULDBLOCK
                         ? QStringLiteral("%1 is in use by a running kqprinter%2; choose another number")
                               .arg(DeviceMap().entryPath(port), pid)
                         : QStringLiteral("cannot lock %1: %2").arg(path, systemError(failure));
            return false;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            record = fd;
            return true;
        }
        ::close(fd);
    }
    *error = QStringLiteral("cannot lock %1: it keeps being replaced").arg(path);
    return false;
}

void DeviceMapEntry::releaseRecord() {
    if (record < 0)
        return;
    ::close(record);
    record = -1;
}

bool DeviceMapEntry::create(const PortName &port, const QString &target, QString *error) {
    if (!QDir().mkpath(DeviceMap().folder())) {
        *error = QStringLiteral("cannot create the folder %1").arg(DeviceMap().folder());
        return false;
    }
    if (!lockRecord(port, error))
        return false;
    const OwnerRecord previous = readRecord(record);
    const QFileInfo existing(DeviceMap().entryPath(port));
    const bool left = !previous.target.isEmpty() && existing.isSymLink() &&
                      existing.symLinkTarget() == QFileInfo(previous.target).absoluteFilePath();
    const std::optional<LinkError> failed = left
                                                ? DeviceMap().replaceLink(port, previous.target, target)
                                                : DeviceMap().map(port, target, DeviceMap::Replace::Dangling);
    if (failed) {
        *error = failed->kind == LinkErrorKind::InUse
                     ? failed->text + QStringLiteral(" and was not made by kqprinter: it stays; remove it or "
                                                     "choose another number")
                     : failed->text;
        ::unlink(QFile::encodeName(ownerRecordPath(port)).constData());
        releaseRecord();
        return false;
    }
    if (!writeRecord(record, target)) {
        *error = QStringLiteral("cannot write %1: %2").arg(ownerRecordPath(port), systemError(errno));
        made = port;
        targetPath = target;
        remove();
        return false;
    }
    made = port;
    targetPath = target;
    staleOwner = left ? previous.pid : 0;
    return true;
}

void DeviceMapEntry::remove() {
    if (made) {
        DeviceMap().unmapIfLeadsTo(*made, targetPath);
        ::unlink(QFile::encodeName(ownerRecordPath(*made)).constData());
    }
    made.reset();
    releaseRecord();
}
