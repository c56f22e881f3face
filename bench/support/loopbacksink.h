#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A printer on 127.0.0.1 that takes everything: accepts connections one after the other and reads each
// to its end, on a thread of its own.
class LoopbackSink {
  public:
    LoopbackSink();
    ~LoopbackSink();
    LoopbackSink(const LoopbackSink &) = delete;
    LoopbackSink &operator=(const LoopbackSink &) = delete;

    std::uint16_t port = 0;

  private:
    void serve();
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
};
