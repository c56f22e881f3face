#include "devicemapentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString deviceMapDirectory() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kqsetup/devices"));
}

DeviceMapEntry::~DeviceMapEntry() {
    remove();
}

bool DeviceMapEntry::create(const QString &name, const QString &target, QString *error) {
    const QDir folder(deviceMapDirectory());
    if (!folder.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create the device map folder %1").arg(folder.path());
        return false;
    }
    const QString path = folder.filePath(name);
    const QFileInfo existing(path);
    if (existing.isSymLink() || existing.exists()) {
        if (existing.exists()) {
            *error =
                QStringLiteral("%1 already exists (%2); remove it or choose another number")
                    .arg(path, existing.isSymLink() ? existing.symLinkTarget() : QStringLiteral("a file"));
            return false;
        }
        QFile::remove(path);
    }
    if (!QFile::link(target, path)) {
        *error = QStringLiteral("cannot link %1 to %2").arg(path, target);
        return false;
    }
    linkPath = path;
    targetPath = target;
    return true;
}

void DeviceMapEntry::remove() {
    if (linkPath.isEmpty())
        return;
    const QFileInfo entry(linkPath);
    if (entry.isSymLink() && entry.symLinkTarget() == QFileInfo(targetPath).absoluteFilePath())
        QFile::remove(linkPath);
    linkPath.clear();
}
