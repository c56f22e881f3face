#include "outputfile.h"

#include "core/errors.h"
#include "devicemap.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString deviceFolder = QStringLiteral("/dev");

// Where a name finally leads: every link of a chain followed (as far as the system itself would), and
// the folder of the end resolved, so neither a chain nor a linked folder hides a device folder.
QString finalTarget(const QString &path) {
    constexpr int systemLinkLimit = 40;
    QString target = QFileInfo(path).absoluteFilePath();
    for (int links = 0; links < systemLinkLimit && QFileInfo(target).isSymLink(); ++links)
        target = QFileInfo(target).symLinkTarget();
    const QFileInfo end(target);
    const QString folder = QFileInfo(end.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? end.absolutePath() : folder) + QLatin1Char('/') + end.fileName();
}

bool isInside(const QString &target, const QString &folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString root = canonicalFolder.isEmpty() ? folder : canonicalFolder;
    return target.startsWith(root + QLatin1Char('/'));
}

} // namespace

void setDeviceFolderForTesting(const QString &folder) {
    deviceFolder = folder;
}

int fileErrorCode(int err, bool creating) {
    switch (err) {
    case ENOENT:
        return creating ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
        return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 101;
    default:
        return err;
    }
}

void OutputFile::rewrite(bool alsoRead) {
    release();
    // Never create a node in /dev: a missing device is "File not found", not a new regular file.
    const bool creating = !isInside(finalTarget(path), deviceFolder);
    const QByteArray name = path.toLocal8Bit();
    // Only a device is read: a FIFO opened for reading too would read back its own bytes.
    struct stat status {};
    const bool device =
        alsoRead && !name.isEmpty() && ::stat(name.constData(), &status) == 0 && S_ISCHR(status.st_mode);
    // Non-blocking: a FIFO without reader must not hang. A terminal standing in for a device never becomes
    // the program's controlling terminal.
    int flags = (device ? O_RDWR : O_WRONLY) | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (creating)
        flags |= O_CREAT;
    const int opened = name.isEmpty() ? -1 : ::open(name.constData(), flags, 0666);
    if (opened < 0) {
        const int err = name.isEmpty() ? ENOENT : errno;
        throw EInOutError(fileErrorCode(err, creating), err);
    }
    handle = opened; // left non-blocking: write() waits with a deadline of its own
    readable = device;
}

QByteArray OutputFile::read(int maxBytes, int timeoutMs) {
    if (!canRead() || maxBytes <= 0)
        return {};
    const int fd = int(handle);
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data(), static_cast<size_t>(maxBytes));
        const int err = got < 0 ? errno : 0;
        if (got > 0) {
            bytes.truncate(static_cast<qsizetype>(got));
            return bytes;
        }
        if (got == 0 || (err != EAGAIN && err != EWOULDBLOCK && err != EINTR))
            return {};
        const qint64 wait = deadline.remainingTime();
        if (err != EINTR && wait <= 0)
            return {};
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(std::min<qint64>(wait, watchSliceMs)));
    }
}

void OutputFile::write(const QByteArray &bytes) {
    if (handle < 0)
        throw EInOutError(103); // file not open
    const int fd = int(handle);
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    QDeadlineTimer stalled(stallTimeout);
    QElapsedTimer waiting;
    waiting.start();
    while (left > 0) {
        if (watch != nullptr && watch->stopped())
            throw EInOutError(abortedCode, EINTR);
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        const int err = written < 0 ? errno : 0;
        if (written > 0) {
            data += written;
            left -= written;
            stalled.setRemainingTime(stallTimeout); // progress: the wait for the next byte starts again
            waiting.start();
            continue;
        }
        if (err == EINTR)
            continue;
        if (written < 0 && err != EAGAIN && err != EWOULDBLOCK)
            throw EInOutError(fileErrorCode(err, false), err);
        // The device takes nothing now: wait until it can, at most until the stall deadline.
        const qint64 wait = stalled.remainingTime();
        if (wait <= 0)
            throw EInOutError(stallErrorCode, ETIMEDOUT);
        if (watch != nullptr)
            watch->tell(LinkWait::NotReading, waiting.elapsed());
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, static_cast<int>(std::min<qint64>(wait, watchSliceMs))) < 0) {
            const int pollErr = errno;
            if (pollErr != EINTR)
                throw EInOutError(fileErrorCode(pollErr, false), pollErr);
        }
    }
}

void OutputFile::close() {
    if (handle < 0)
        throw EInOutError(103);
    const int closing = int(handle);
    handle = -1;
    if (::close(closing) != 0) {
        const int err = errno;
        if (err != EINTR)
            throw EInOutError(fileErrorCode(err, false), err);
    }
}

void OutputFile::release() noexcept {
    if (handle >= 0)
        ::close(int(handle));
    handle = -1;
    readable = false;
}

QByteArray readFileBytes(const QString &name) {
    const QByteArray path = DeviceMap().resolve(name).toLocal8Bit();
    // Only a regular file is sent: a FIFO or a device is refused before it is opened, and the open
    // itself never waits, should the name change to one in between.
    struct stat status {};
    if (!path.isEmpty() && ::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        throw KqError(QStringLiteral("%1 is not a regular file; only a file can be sent.").arg(name));
    const int opened =
        path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened < 0)
        throw EInOutError(fileErrorCode(path.isEmpty() ? ENOENT : errno, false));
    // Closed on every way out of the read.
    const auto closing = qScopeGuard([opened] { ::close(opened); });
    if (::fstat(opened, &status) != 0)
        throw EInOutError(fileErrorCode(errno, false));
    if (!S_ISREG(status.st_mode))
        throw KqError(QStringLiteral("%1 is not a regular file; only a file can be sent.").arg(name));
    if (status.st_size > sendFileLimit)
        throw KqError(QStringLiteral("The file %1 holds %2 bytes; at most %3 bytes (64 MiB) can be sent.")
                          .arg(name)
                          .arg(qint64(status.st_size))
                          .arg(sendFileLimit));
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(opened, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EInOutError(fileErrorCode(errno, false));
        if (got == 0)
            break; // shrunk since it was measured: what is there is the file
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}
