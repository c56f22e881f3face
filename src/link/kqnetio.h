#pragma once

#include <QString>
#include <cstdint>

// The network printing library: raw TCP to port 9100 of the printer, one connection at a time.
// KQNetOpen's low byte is 1 when the connection is open. connectTimeout and sendTimeout are seconds.
int KQNetOpen(const char *address, int connectTimeout, int sendTimeout);
// True when every byte was delivered to the printer within the send timeout. The length is 64 bits
// wide: no send is ever cut to what an int holds.
bool KQNetSend(const char *data, std::int64_t length);
int KQNetClose();
// The system's text for the last failed KQNetOpen; empty when it gave none.
QString KQNetLastError();

// Tests point the library at a loopback listener's port instead of 9100.
void KQNetSetPortForTesting(std::uint16_t port);
