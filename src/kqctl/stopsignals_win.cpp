#include "stopsignals.h"

#include <csignal>
#include <windows.h>

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};

// The console calls this on a thread of its own; true keeps the program running to close its routes.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    stopSignal = SIGINT;
    stopRequested = true;
    return TRUE;
}

} // namespace

StopSignals::StopSignals() {
    stopRequested = false;
    stopSignal = 0;
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

StopSignals::~StopSignals() {
    ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
}

const std::atomic<bool> *StopSignals::requested() const {
    return &stopRequested;
}

int StopSignals::signal() const {
    return stopSignal;
}
