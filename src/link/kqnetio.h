#pragma once

#include "endpoint.h"
#include "linkwatch.h"

#include <QByteArray>
#include <cstdint>

// One raw TCP connection to a printer. Each step returns 0 when it succeeded, else the system's errno
// (ETIMEDOUT when its time ran out; on Windows the errno of the Winsock code), so a caller can say why.
// Connections are independent: several may be used at once from different threads.
class KQNetConnection {
  public:
    KQNetConnection() = default;
    KQNetConnection(const KQNetConnection &) = delete;
    KQNetConnection &operator=(const KQNetConnection &) = delete;
    ~KQNetConnection() { close(); }

    // address is a dotted IPv4 address; connectTimeout and sendTimeout are seconds.
    int open(const char *address, std::uint16_t port, int connectTimeout, int sendTimeout);
    // Returns when every byte was acknowledged by the printer within the send timeout; EINTR when the
    // watch stopped it first.
    int send(const char *data, std::int64_t length);
    // The caller's watch over sends; nullptr for none. It must outlive the sends.
    void setWatch(const LinkWatch *watch) { this->watch = watch; }
    // Waits at most timeoutMs for bytes to arrive and takes at most maxBytes of them; empty when none
    // came, or when the connection failed or was closed by the printer.
    QByteArray receive(int maxBytes, int timeoutMs);
    bool isOpen() const { return handle != -1; }
    void close();

  private:
    qintptr handle = -1; // a socket: a file descriptor, or on Windows a SOCKET (-1 is INVALID_SOCKET)
    int sendTimeoutMs = 0;
    int droppedError = 0; // the printer reset the connection as it opened: the first send reports it
    const LinkWatch *watch = nullptr;
};

// The port the window's network route connects to: rawPrintingPort, or a test's loopback listener.
std::uint16_t KQNetPort();
// Tests point the window's network route at a loopback listener's port instead of 9100.
void KQNetSetPortForTesting(std::uint16_t port);
