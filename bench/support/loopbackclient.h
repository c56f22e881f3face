#pragma once

#include <cstdint>

// A blocking TCP connection to 127.0.0.1:port whose reads and writes give up after 5 s; -1 when refused.
int connectLoopback(std::uint16_t port);
