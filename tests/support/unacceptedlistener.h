#pragma once

#include <cstdint>

// A listener on 127.0.0.1 that never accepts: connections complete into its queue, up to the backlog, and
// are never read.
class UnacceptedListener {
  public:
    explicit UnacceptedListener(int backlog);
    ~UnacceptedListener();
    UnacceptedListener(const UnacceptedListener &) = delete;
    UnacceptedListener &operator=(const UnacceptedListener &) = delete;

    std::uint16_t port() const { return listenPort; }

  private:
    int fd = -1;
    std::uint16_t listenPort = 0;
};
