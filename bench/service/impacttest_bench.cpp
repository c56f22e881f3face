// Builds the impact mechanism test stream for the lines 0 to 400 and sets the same number of bytes
// with memset, the floor no builder can beat, and prints both times and their ratio.
#include "service/impacttest.h"

#include "benchtiming.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int runs = 2000;

} // namespace

// Without its quarantine the sanitizer hands a freed block back at once, as the plain allocator does;
// with it every run would measure the kernel supplying fresh pages instead of the builder.
extern "C" const char *__asan_default_options() {
    return "quarantine_size_mb=0";
}

int main() {
    ImpactTestSettings settings;
    settings.last = 400;

    unsigned checksum = 0;
    const QByteArray sample = impactTestCommand(settings);
    const double buildNs = fastestNs(runs, [&] {
        const QByteArray stream = impactTestCommand(settings);
        checksum += static_cast<unsigned char>(stream[stream.size() / 2]);
    });

    std::vector<char> floor(static_cast<size_t>(sample.size()));
    const double memsetNs = fastestNs(runs, [&] {
        std::memset(floor.data(), 0x01 + (checksum & 1), floor.size());
        checksum += static_cast<unsigned char>(floor[floor.size() / 2]);
    });

    std::printf("build of this figure: %s, %s\n", optimizerState, sanitizerState);
    std::printf("impact test stream, lines 0 to 400: %lld bytes (capacity %lld: %s)\n",
                static_cast<long long>(sample.size()), static_cast<long long>(sample.capacity()),
                sample.capacity() == sample.size() ? "one allocation of the final size" : "over-allocated");
    std::printf("build:  %10.0f ns (fastest of %d)\n", buildNs, runs);
    std::printf("memset: %10.0f ns (fastest of %d)\n", memsetNs, runs);
    std::printf("ratio:  %10.2f x the floor (target at most 10)\n", buildNs / memsetNs);
    std::printf("checksum %u\n", checksum);
    return 0;
}
