#include "kqnetio.h"

#include "winsystem.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <winsock2.h>
#include <ws2tcpip.h>

// After winsock2.h, whose types it uses.
#include <mstcpip.h>

namespace {

SOCKET socketOf(qintptr handle) {
    return static_cast<SOCKET>(handle);
}

int lastError() {
    return errnoOfWindowsError(unsigned(::WSAGetLastError()));
}

// 0 when the socket became ready (readable, or writable: a connection made or refused) before the deadline,
// else why it did not.
int waitFor(SOCKET socket, bool writing, const QDeadlineTimer &deadline) {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    const qint64 waitMs = std::max<qint64>(0, deadline.remainingTime());
    timeval wait{long(waitMs / 1000), long(waitMs % 1000 * 1000)};
    const int count = ::select(0, writing ? nullptr : &ready, writing ? &ready : nullptr, &failed, &wait);
    if (count > 0)
        return 0;
    return count == 0 ? ETIMEDOUT : lastError();
}

int pendingError(SOCKET socket) {
    int err = 0;
    int length = sizeof err;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&err), &length) != 0)
        return lastError();
    return errnoOfWindowsError(unsigned(err));
}

// The connection's own count of the data it sent and the peer acknowledged. Data sent counts every
// transmission, retransmissions included (as the extended TCP statistics of RFC 4898 do), so data sent less
// data retransmitted is each byte once.
struct Sent {
    std::int64_t once = 0;     // bytes sent at least once
    std::int64_t inFlight = 0; // sent, not yet acknowledged
};

// The statistics, or nullopt with *err set: Windows has them from Windows 10 1703 on; older systems and
// Wine refuse the request (WSAEOPNOTSUPP, WSAEINVAL), and *err is 0 then.
std::optional<Sent> sentBytes(SOCKET socket, int *err) {
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD got = 0;
    if (::WSAIoctl(socket, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &got, nullptr,
                   nullptr) != 0) {
        const int code = ::WSAGetLastError();
        *err = code == WSAEOPNOTSUPP || code == WSAEINVAL ? 0 : errnoOfWindowsError(unsigned(code));
        return std::nullopt;
    }
    *err = 0;
    return Sent{std::int64_t(info.BytesOut - info.BytesRetrans), std::int64_t(info.BytesInFlight)};
}

} // namespace

int KQNetConnection::open(const char *address, std::uint16_t targetPort, int connectTimeout,
                          int sendTimeout) {
    close();
    if (const int err = startWinsock())
        return err;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(targetPort);
    if (address == nullptr || ::inet_pton(AF_INET, address, &target.sin_addr) != 1)
        return EINVAL;
    const SOCKET opened =
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (opened == INVALID_SOCKET)
        return lastError();
    u_long nonBlocking = 1;
    if (::ioctlsocket(opened, FIONBIO, &nonBlocking) != 0) {
        const int err = lastError();
        ::closesocket(opened);
        return err;
    }
    const QDeadlineTimer deadline(std::max(0, connectTimeout) * 1000LL);
    if (::connect(opened, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        int err = ::WSAGetLastError() == WSAEWOULDBLOCK ? waitFor(opened, true, deadline) : lastError();
        if (err == 0)
            err = pendingError(opened); // a refused connection is ready too, with its error
        // A reset answers only a connection that was made: the printer accepted and dropped it at once.
        // That is a failed send, as when the reset comes a moment later, not a failed connect.
        if (err != 0 && err != ECONNRESET) {
            ::closesocket(opened);
            return err;
        }
        droppedError = err;
    }
    handle = qintptr(opened);
    sendTimeoutMs = std::max(0, sendTimeout) * 1000;
    return 0;
}

int KQNetConnection::send(const char *data, std::int64_t length) {
    if (!isOpen())
        return EBADF;
    if (length < 0)
        return EINVAL;
    if (droppedError != 0)
        return droppedError;
    const SOCKET socket = socketOf(handle);
    const QDeadlineTimer deadline(sendTimeoutMs);
    QElapsedTimer waiting; // since a byte last went
    waiting.start();
    const auto stopped = [this] { return watch != nullptr && watch->stopped(); };
    // What the connection had sent before these bytes: every earlier send ended acknowledged.
    int statisticsError = 0;
    const std::optional<Sent> before = sentBytes(socket, &statisticsError);
    if (statisticsError != 0)
        return statisticsError;
    for (std::int64_t sent = 0; sent < length;) {
        if (stopped())
            return EINTR;
        const int n = ::send(socket, data + sent, int(std::min<std::int64_t>(length - sent, INT_MAX)), 0);
        if (n > 0) {
            sent += n;
            waiting.start();
            continue;
        }
        if (n == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK)
            return lastError();
        if (deadline.hasExpired())
            return ETIMEDOUT;
        if (watch != nullptr)
            watch->tell(LinkWait::NotReading, waiting.elapsed());
        // Waits a slice at a time, so the watch is looked at while the printer takes nothing.
        const QDeadlineTimer slice(std::min<qint64>(deadline.remainingTime(), watchSliceMs));
        if (const int waitErr = waitFor(socket, true, slice); waitErr != 0 && waitErr != ETIMEDOUT)
            return waitErr;
    }
    // Handed to the system is not delivered: with the connection's statistics, wait until every byte was
    // sent and the printer acknowledged it, so a printer that closed or reset the connection is seen here.
    // Without them (Windows before 10 1703, Wine), the bytes the system took count as on their way, as long
    // as the connection holds no error; a reset that comes later is seen by the next send or read.
    if (!before)
        return pendingError(socket);
    int lastUnacknowledged = -1;
    for (unsigned long pause = 1;; pause = std::min<unsigned long>(pause * 2, 10)) {
        if (const int err = pendingError(socket); err != 0)
            return err;
        int err = 0;
        const std::optional<Sent> now = sentBytes(socket, &err);
        if (!now)
            return err != 0 ? err : EIO;
        if (now->inFlight == 0 && now->once - before->once >= length)
            return 0;
        if (deadline.hasExpired())
            return ETIMEDOUT;
        if (stopped())
            return EINTR;
        const int unacknowledged =
            int(std::min<std::int64_t>(length - (now->once - before->once) + now->inFlight, INT_MAX));
        if (unacknowledged != lastUnacknowledged)
            waiting.start();
        lastUnacknowledged = unacknowledged;
        if (watch != nullptr)
            watch->tell(LinkWait::NotReading, waiting.elapsed());
        QThread::msleep(pause);
    }
}

QByteArray KQNetConnection::receive(int maxBytes, int timeoutMs) {
    if (!isOpen() || maxBytes <= 0)
        return {};
    const SOCKET socket = socketOf(handle);
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    for (;;) {
        const int n = ::recv(socket, bytes.data(), maxBytes, 0);
        if (n > 0) {
            bytes.truncate(n);
            return bytes;
        }
        if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK)
            return {};
        if (waitFor(socket, false, deadline) != 0)
            return {};
    }
}

void KQNetConnection::close() {
    if (isOpen())
        ::closesocket(socketOf(handle));
    handle = -1;
    droppedError = 0;
}
