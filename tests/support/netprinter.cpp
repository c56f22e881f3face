#include "netprinter.h"

#include "link/kqnetio.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

NetPrinter::NetPrinter(Mode mode) : mode(mode) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a loopback listener");
    listenPort = ntohs(address.sin_port);
    if (mode == Mode::Refuse) {
        ::close(listener); // the port is free again: connections to it are refused
        listener = -1;
    } else {
        if (mode != Mode::Record) {
            // The smallest receive buffer (inherited by accepted connections): a send larger than it can
            // never be acknowledged in full by a printer that drops the connection unread, however late
            // this thread gets to accept it.
            const int smallest = 1;
            ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
        }
        if (::listen(listener, 8) != 0)
            throw std::runtime_error("cannot listen");
        startCollecting(listener, [this] { serveOne(); });
    }
    use();
}

NetPrinter::~NetPrinter() {
    stopCollecting();
    if (listener >= 0)
        ::close(listener);
}

void NetPrinter::use() const {
    KQNetSetPortForTesting(listenPort);
}

void NetPrinter::serveOne() {
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++accepted;
    }
    QByteArray bytes;
    qsizetype answeredUpTo = 0;
    if (mode == Mode::ResetAtOnce) {
        const linger reset{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    } else if (mode == Mode::Record) {
        // Bounded: a connection the program never closes ends the recording after 10 s.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            pollfd c{connection, POLLIN, 0};
            if (::poll(&c, 1, 20) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
            answerRequests(connection, bytes, answeredUpTo);
        }
    }
    ::close(connection);
    std::lock_guard<std::mutex> lock(mutex);
    finished.append(bytes);
    appendLocked(bytes);
}

void NetPrinter::answer(const QByteArray &requestBytes, const QList<QByteArray> &replyList) {
    std::lock_guard<std::mutex> lock(mutex);
    request = requestBytes;
    replies = replyList;
}

void NetPrinter::answerRequests(int connection, const QByteArray &bytes, qsizetype &answeredUpTo) {
    std::lock_guard<std::mutex> lock(mutex);
    while (!request.isEmpty()) {
        const qsizetype at = bytes.indexOf(request, answeredUpTo);
        if (at < 0)
            return;
        answeredUpTo = at + request.size();
        if (replies.isEmpty())
            continue;
        const QByteArray reply = replies.takeFirst();
        if (!reply.isEmpty() && ::send(connection, reply.constData(), reply.size(), MSG_NOSIGNAL) < 0)
            return;
    }
}

QList<QByteArray> NetPrinter::waitForConnections(int count, int timeoutMs) {
    waitUntil([&] { return finished.size() >= count; }, timeoutMs);
    std::lock_guard<std::mutex> lock(mutex);
    return finished;
}

int NetPrinter::acceptedCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return accepted;
}
