#include "manyportsink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Listeners are told apart from connections by this bit of the epoll data.
constexpr std::uint64_t listenerBit = std::uint64_t(1) << 32;

} // namespace

ManyPortSink::ManyPortSink(int printers) {
    poller = ::epoll_create1(EPOLL_CLOEXEC);
    for (int i = 0; i < printers; ++i) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
            ::listen(listener, 128) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = listenerBit | std::uint64_t(listener);
        ::epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);
        listeners.push_back(listener);
        listenPorts.push_back(ntohs(address.sin_port));
    }
    worker = std::thread([this] { serve(); });
}

ManyPortSink::~ManyPortSink() {
    stopping = true;
    worker.join();
    for (const int listener : listeners)
        ::close(listener);
    ::close(poller);
}

void ManyPortSink::serve() {
    epoll_event events[256];
    char buffer[65536];
    while (!stopping) {
        const int count = ::epoll_wait(poller, events, 256, 20);
        for (int i = 0; i < count; ++i) {
            const std::uint64_t data = events[i].data.u64;
            const int fd = int(data & 0xFFFFFFFF);
            if (data & listenerBit) {
                for (int connection;
                     (connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
                    epoll_event event{};
                    event.events = EPOLLIN;
                    event.data.u64 = std::uint64_t(connection);
                    ::epoll_ctl(poller, EPOLL_CTL_ADD, connection, &event);
                }
                continue;
            }
            ssize_t got;
            while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
                taken += got;
            if (got == 0 || (got < 0 && errno != EAGAIN)) {
                ::epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
                ::close(fd);
                ++ended;
            }
        }
    }
}
