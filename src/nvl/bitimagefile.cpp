#include "bitimagefile.h"

#include "core/errors.h"
#include "link/devicemap.h"
#include "link/outputfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every way out of the read.
class ReadDescriptor {
  public:
    explicit ReadDescriptor(int fd) : fd(fd) {}
    ~ReadDescriptor() { ::close(fd); }
    ReadDescriptor(const ReadDescriptor &) = delete;
    ReadDescriptor &operator=(const ReadDescriptor &) = delete;
    const int fd;
};

} // namespace

QByteArray readFileBytes(const QString &name) {
    const QByteArray path = devicePath(name).toLocal8Bit();
    // Only a regular file is sent: a FIFO or a device is refused before it is opened, and the open
    // itself never waits, should the name change to one in between.
    struct stat status {};
    if (!path.isEmpty() && ::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        throw KqError(QStringLiteral("%1 is not a regular file; only a file can be sent.").arg(name));
    const int opened =
        path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened < 0)
        throw EInOutError(fileErrorCode(path.isEmpty() ? ENOENT : errno, false));
    const ReadDescriptor file(opened);
    if (::fstat(file.fd, &status) != 0)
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
        const ssize_t got = ::read(file.fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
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
