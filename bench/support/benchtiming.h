#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

using BenchClock = std::chrono::steady_clock;

// The fastest of the runs of work, in nanoseconds: the least disturbed by the rest of the machine.
template <class Work> double fastestNs(int runs, Work work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = BenchClock::now();
        work();
        const std::chrono::duration<double, std::nano> spent = BenchClock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

double elapsedMs(BenchClock::time_point start);

// The middle of the values (the upper one of an even count); 0 for none.
double median(std::vector<double> values);

// How the benchmark's own source was compiled, for the line beside its figures.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr const char *sanitizerState = "address sanitizer on";
#else
inline constexpr const char *sanitizerState = "address sanitizer off";
#endif
#if defined(__OPTIMIZE__)
inline constexpr const char *optimizerState = "optimized";
#else
inline constexpr const char *optimizerState = "not optimized";
#endif
