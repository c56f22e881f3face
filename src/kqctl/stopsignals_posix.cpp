#include "stopsignals.h"

#include <csignal>

namespace {

std::atomic<bool> stopRequested{false};
volatile std::sig_atomic_t stopSignal = 0;
struct sigaction oldInterrupt {};
struct sigaction oldTerminate {};

void onStopSignal(int signal) {
    stopSignal = signal;
    stopRequested = true;
}

} // namespace

StopSignals::StopSignals() {
    stopRequested = false;
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &oldInterrupt);
    ::sigaction(SIGTERM, &action, &oldTerminate);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGINT, &oldInterrupt, nullptr);
    ::sigaction(SIGTERM, &oldTerminate, nullptr);
}

const std::atomic<bool> *StopSignals::requested() const {
    return &stopRequested;
}

int StopSignals::signal() const {
    return stopSignal;
}
