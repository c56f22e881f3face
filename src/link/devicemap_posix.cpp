#include "devicemap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString defaultFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kqsetup/devices");
}

bool present(const QFileInfo &entry) {
    return entry.isSymLink() || entry.exists();
}

// Creates the folder and its parents; 0, or the errno of the call that failed.
int makeFolder(const QString &folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (qsizetype at = path.indexOf('/', 1);; at = path.indexOf('/', at + 1)) {
        const QByteArray part = at < 0 ? path : path.left(at);
        if (::mkdir(part.constData(), 0777) != 0) {
            const int err = errno;
            struct stat status {};
            if (err != EEXIST || ::stat(part.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                return err == EEXIST ? ENOTDIR : err;
        }
        if (at < 0)
            return 0;
    }
}

// 0, or the errno of the call that failed.
int removeEntry(const QString &path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

} // namespace

DeviceMap::DeviceMap() : where(defaultFolder()) {}

DeviceMap::DeviceMap(const QString &folder) : where(folder) {}

QString DeviceMap::entryPath(const PortName &port) const {
    return where + QLatin1Char('/') + port.text().toLower();
}

QString DeviceMap::defaultDevice(const PortName &port) {
    return QStringLiteral("/dev/%1%2")
        .arg(port.kind == RouteKind::Parallel ? QStringLiteral("lp") : QStringLiteral("ttyS"))
        .arg(port.number - 1);
}

QString DeviceMap::resolve(const QString &name) const {
    const std::optional<PortName> port = parsePortName(name);
    if (!port)
        return name;
    const QString path = entryPath(*port);
    return present(QFileInfo(path)) ? path : defaultDevice(*port);
}

DeviceMap::Entry DeviceMap::entry(const PortName &port) const {
    const QString path = entryPath(port);
    const QFileInfo info(path);
    const bool mapped = present(info);
    return {port, path, mapped,
            info.isSymLink() ? info.symLinkTarget()
            : mapped         ? path
                             : defaultDevice(port)};
}

std::optional<LinkError> DeviceMap::map(const PortName &port, const QString &target, Replace replace) const {
    if (const int err = makeFolder(where))
        return LinkError{LinkErrorKind::Failed, err,
                         QStringLiteral("cannot create the folder %1").arg(where)};
    const QString path = entryPath(port);
    const QFileInfo existing(path);
    if (present(existing)) {
        const bool dangling = existing.isSymLink() && !existing.exists();
        if (replace == Replace::Never || (replace == Replace::Dangling && !dangling))
            return LinkError{
                LinkErrorKind::InUse, EEXIST,
                QStringLiteral("%1 already exists (%2)")
                    .arg(path, existing.isSymLink() ? existing.symLinkTarget() : QStringLiteral("a file"))};
        if (const int err = removeEntry(path))
            return LinkError{LinkErrorKind::Failed, err, QStringLiteral("cannot replace %1").arg(path)};
    }
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0) {
        const int err = errno;
        return LinkError{LinkErrorKind::Failed, err,
                         QStringLiteral("cannot link %1 to %2").arg(path, target)};
    }
    return std::nullopt;
}

std::optional<LinkError> DeviceMap::unmap(const PortName &port) const {
    const QString path = entryPath(port);
    if (!present(QFileInfo(path)))
        return LinkError{LinkErrorKind::NotFound, ENOENT,
                         QStringLiteral("%1 is not mapped").arg(port.text())};
    if (const int err = removeEntry(path))
        return LinkError{LinkErrorKind::Failed, err, QStringLiteral("cannot remove %1").arg(path)};
    return std::nullopt;
}

void DeviceMap::unmapIfLeadsTo(const PortName &port, const QString &target) const {
    const QString path = entryPath(port);
    const QFileInfo entry(path);
    if (entry.isSymLink() && entry.symLinkTarget() == QFileInfo(target).absoluteFilePath())
        QFile::remove(path);
}

std::optional<LinkError> DeviceMap::replaceLink(const PortName &port, const QString &stale,
                                                const QString &target) const {
    const QString path = entryPath(port);
    const QFileInfo existing(path);
    if (!existing.isSymLink() || existing.symLinkTarget() != QFileInfo(stale).absoluteFilePath())
        return LinkError{LinkErrorKind::InUse, EEXIST,
                         QStringLiteral("%1 no longer leads to %2").arg(path, stale)};
    const QByteArray entryName = QFile::encodeName(path);
    const QByteArray temporary = entryName + ".new." + QByteArray::number(qint64(::getpid()));
    ::unlink(temporary.constData());
    if (::symlink(QFile::encodeName(target).constData(), temporary.constData()) != 0)
        return LinkError{LinkErrorKind::Failed, errno,
                         QStringLiteral("cannot link %1 to %2").arg(path, target)};
    if (std::rename(temporary.constData(), entryName.constData()) != 0) {
        const int failure = errno;
        ::unlink(temporary.constData());
        return LinkError{LinkErrorKind::Failed, failure, QStringLiteral("cannot replace %1").arg(path)};
    }
    return std::nullopt;
}
