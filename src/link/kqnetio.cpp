#include "kqnetio.h"

namespace {

std::uint16_t port = rawPrintingPort;

} // namespace

void KQNetSetPortForTesting(std::uint16_t testPort) {
    port = testPort;
}

std::uint16_t KQNetPort() {
    return port;
}
