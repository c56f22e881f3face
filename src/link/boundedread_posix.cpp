#include "boundedread.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

BoundedRead::~BoundedRead() {
    if (handle >= 0)
        ::close(int(handle));
}

int BoundedRead::open(const QString &path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer without end.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    handle = fd;
    return 0;
}

qint64 BoundedRead::read(char *buffer, qint64 size, const QDeadlineTimer &deadline, int *err) {
    const int fd = int(handle);
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (polled == 0) {
            *err = ETIMEDOUT;
            return -1;
        }
        const ssize_t got = polled < 0 ? -1 : ::read(fd, buffer, size_t(size));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            *err = errno;
        return got;
    }
}
