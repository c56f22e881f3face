// The write of a whole file on Linux: a temporary file of its own, renamed over the name.
#include "outputfolder.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(strerror(code));
}

} // namespace

bool OutputFolder::write(const QString &name, const QByteArray &bytes, QString *error) const {
    const QByteArray target = QFile::encodeName(path + QLatin1Char('/') + name);
    QByteArray temporary = QFile::encodeName(path + QStringLiteral("/.") + name) + ".XXXXXX";
    // mkostemp creates the file exclusively, so a link under the temporary name is not followed either.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    int failure = 0;
    for (qsizetype done = 0; done < bytes.size() && !failure;) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0)
            done += written;
        else if (written < 0 && errno != EINTR)
            failure = errno;
    }
    if (!failure && fchmod(fd, 0644) != 0)
        failure = errno;
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && !failure)
        failure = errno;
    if (!failure && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure) {
        ::unlink(temporary.constData());
        *error = systemError(failure);
        return false;
    }
    return true;
}
