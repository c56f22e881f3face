#pragma once

#include <functional>

// Runs the event loop until condition holds, at most timeoutMs; false when the time ran out.
bool waitForEvents(const std::function<bool()> &condition, int timeoutMs = 5000);
