#include "kqnetio.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// 0 when the events came before the deadline, else the reason they did not.
int waitFor(int fd, short events, const QDeadlineTimer &deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (ready > 0)
            return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 || (p.revents & events) != 0 ? 0 : EPIPE;
        if (ready == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

int pendingError(int fd) {
    int err = 0;
    socklen_t length = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length) != 0)
        return errno;
    return err;
}

} // namespace

int KQNetConnection::open(const char *address, std::uint16_t targetPort, int connectTimeout,
                          int sendTimeout) {
    close();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(targetPort);
    if (address == nullptr || ::inet_pton(AF_INET, address, &target.sin_addr) != 1)
        return EINVAL;
    const int opened = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (opened < 0)
        return errno;
    const QDeadlineTimer deadline(std::max(0, connectTimeout) * 1000LL);
    if (::connect(opened, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        int err = errno;
        if (err == EINPROGRESS) {
            err = waitFor(opened, POLLOUT, deadline);
            if (err == 0 || err == EPIPE) {
                const int pending = pendingError(opened);
                err = pending != 0 ? pending : err;
            }
        }
        // A reset answers only a connection that was made: the printer accepted and dropped it at once.
        // That is a failed send, as when the reset comes a moment later, not a failed connect.
        if (err != 0 && err != ECONNRESET) {
            ::close(opened);
            return err;
        }
        droppedError = err;
    }
    handle = opened;
    sendTimeoutMs = std::max(0, sendTimeout) * 1000;
    return 0;
}

int KQNetConnection::send(const char *data, std::int64_t length) {
    if (handle < 0)
        return EBADF;
    const int fd = int(handle);
    if (length < 0)
        return EINVAL;
    if (droppedError != 0)
        return droppedError;
    const QDeadlineTimer deadline(sendTimeoutMs);
    QElapsedTimer waiting; // since a byte last went
    waiting.start();
    const auto stopped = [this] { return watch != nullptr && watch->stopped(); };
    for (std::int64_t sent = 0; sent < length;) {
        if (stopped())
            return EINTR;
        const ssize_t n = ::send(fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        const int err = n < 0 ? errno : 0;
        if (n > 0) {
            sent += n;
            waiting.start();
        } else if (err == EINTR) {
            continue;
        } else if (err == EAGAIN || err == EWOULDBLOCK) {
            if (deadline.hasExpired())
                return ETIMEDOUT;
            if (watch != nullptr)
                watch->tell(LinkWait::NotReading, waiting.elapsed());
            // Waits a slice at a time, so the watch is looked at while the printer takes nothing.
            const QDeadlineTimer slice(std::min<qint64>(deadline.remainingTime(), watchSliceMs));
            if (const int waitErr = waitFor(fd, POLLOUT, slice); waitErr != 0 && waitErr != ETIMEDOUT) {
                const int pending = waitErr == EPIPE ? pendingError(fd) : 0;
                return pending != 0 ? pending : waitErr;
            }
        } else {
            return n < 0 ? err : EPIPE;
        }
    }
    // Handed to the kernel is not delivered: wait until the printer has acknowledged every byte, so a
    // printer that closed or reset the connection is seen here.
    // On a local network the acknowledgement follows within microseconds: yield first, then back off.
    const QDeadlineTimer spin(std::chrono::microseconds(300));
    int before = -1;
    for (useconds_t pause = 50;; pause = std::min<useconds_t>(pause * 2, 1000)) {
        int unacknowledged = 0;
        if (::ioctl(fd, SIOCOUTQ, &unacknowledged) != 0)
            return errno;
        if (const int err = pendingError(fd); err != 0)
            return err;
        if (unacknowledged == 0)
            return 0;
        if (deadline.hasExpired())
            return ETIMEDOUT;
        if (stopped())
            return EINTR;
        if (unacknowledged != before)
            waiting.start();
        before = unacknowledged;
        if (watch != nullptr)
            watch->tell(LinkWait::NotReading, waiting.elapsed());
        if (!spin.hasExpired())
            ::sched_yield();
        else
            ::usleep(pause);
    }
}

QByteArray KQNetConnection::receive(int maxBytes, int timeoutMs) {
    if (handle < 0 || maxBytes <= 0)
        return {};
    const int fd = int(handle);
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::recv(fd, bytes.data(), static_cast<size_t>(maxBytes), 0);
        if (n > 0) {
            bytes.truncate(static_cast<qsizetype>(n));
            return bytes;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return {};
        if (errno != EINTR && waitFor(fd, POLLIN, deadline) != 0)
            return {};
    }
}

void KQNetConnection::close() {
    if (handle >= 0)
        ::close(int(handle));
    handle = -1;
    droppedError = 0;
}
