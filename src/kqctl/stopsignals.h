#pragma once

#include <atomic>

// While a command serves its targets, a stop from the user (Ctrl-C and SIGTERM; on Windows Ctrl-C and
// Ctrl-Break at the console) stops the sends, whose routes then close as after any failure, instead of
// killing the program mid-write; the old handling comes back after. One source per platform.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // Set once a stop came, for the routes to watch.
    const std::atomic<bool> *requested() const;
    // The signal that stopped the sends (Ctrl-C is SIGINT on every system), 0 while none did.
    int signal() const;
};
