#include "loopbacksink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackSink::LoopbackSink() {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    ::listen(listener, 8);
    worker = std::thread([this] { serve(); });
}

LoopbackSink::~LoopbackSink() {
    stopping = true;
    worker.join();
    ::close(listener);
}

void LoopbackSink::serve() {
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        char buffer[65536];
        while (connection >= 0 && ::read(connection, buffer, sizeof buffer) > 0) {
        }
        ::close(connection);
    }
}
