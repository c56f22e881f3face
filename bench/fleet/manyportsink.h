#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Many printers on 127.0.0.1, one listening port each, all served by one thread: every connection is
// accepted and read to its end, and its bytes counted for its port's printer.
class ManyPortSink {
  public:
    explicit ManyPortSink(int printers);
    ~ManyPortSink();
    ManyPortSink(const ManyPortSink &) = delete;
    ManyPortSink &operator=(const ManyPortSink &) = delete;

    const std::vector<std::uint16_t> &ports() const { return listenPorts; }
    // Connections ended and bytes taken so far, over all printers.
    std::int64_t connections() const { return ended; }
    std::int64_t bytes() const { return taken; }

  private:
    void serve();

    int poller = -1;
    std::vector<int> listeners;
    std::vector<std::uint16_t> listenPorts;
    std::atomic<std::int64_t> ended{0};
    std::atomic<std::int64_t> taken{0};
    std::atomic<bool> stopping{false};
    std::thread worker;
};
