#pragma once

#include "link/kqnetio.h"

#include <arpa/inet.h>
#include <cerrno>
#include <list>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

// A listener that never accepts, with its queue full: further connections get no answer.
class SilentListener {
  public:
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0 || ::listen(fd, 0) != 0)
            throw std::runtime_error("cannot listen on loopback");
        listenPort = ntohs(address.sin_port);
        // Fill the queue: connections complete until one does not within a second (bounded).
        for (int i = 0; i < 16; ++i) {
            held.emplace_back();
            if (held.back().open("127.0.0.1", listenPort, 1, 1) == ETIMEDOUT)
                return;
        }
        throw std::runtime_error("the listener's queue did not fill");
    }
    ~SilentListener() { ::close(fd); }
    quint16 port() const { return listenPort; }

  private:
    int fd = -1;
    quint16 listenPort = 0;
    std::list<KQNetConnection> held;
};
