// The write of a whole file on Windows: a temporary file of its own, moved over the name.
#include "outputfolder.h"

#include <QDir>
#include <QTemporaryFile>
#include <windows.h>

namespace {

QString systemError(DWORD code) {
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                                   : QStringLiteral("Windows error %1").arg(code);
    ::LocalFree(text);
    return message;
}

} // namespace

bool OutputFolder::write(const QString &name, const QByteArray &bytes, QString *error) const {
    // QTemporaryFile creates the file exclusively; MoveFileEx replaces the name itself, a link planted
    // there included, where QSaveFile would write through the link. QTemporaryFile holds its handle until
    // it is destroyed (its close only rewinds), and Windows moves no file that is open.
    QString temporary;
    {
        QTemporaryFile file(path + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX"));
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
            *error = file.errorString();
            return false;
        }
        file.setAutoRemove(false);
        temporary = QDir::toNativeSeparators(file.fileName());
    }
    const QString target = QDir::toNativeSeparators(path + QLatin1Char('/') + name);
    if (!::MoveFileExW(reinterpret_cast<const wchar_t *>(temporary.utf16()),
                       reinterpret_cast<const wchar_t *>(target.utf16()), MOVEFILE_REPLACE_EXISTING)) {
        *error = systemError(::GetLastError());
        QFile::remove(temporary);
        return false;
    }
    return true;
}
