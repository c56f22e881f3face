#include "bytecollector.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

ByteCollector::~ByteCollector() {
    stopCollecting();
}

void ByteCollector::startCollecting(int fd, std::function<void()> onReadable) {
    collector = std::thread([this, fd, onReadable = std::move(onReadable)] {
        // The program reads replies 30 ms after its request: on a loaded machine the printer must still be
        // scheduled in time. Real-time priority where the test may have it (root in CI), else as it is.
        const sched_param prompt{1};
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &prompt);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    return;
            }
            // A short poll, so a stop request is seen within 20 ms.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0)
                continue;
            onReadable();
        }
    });
}

void ByteCollector::stopCollecting() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    if (collector.joinable())
        collector.join();
}

bool ByteCollector::readAvailable(int fd, const std::function<void()> &react) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    data.append(buffer, n);
    if (react)
        react();
    changed.notify_all();
    return true;
}

void ByteCollector::appendLocked(const QByteArray &bytes) {
    data.append(bytes);
    changed.notify_all();
}

QByteArray ByteCollector::waitForBytes(qsizetype count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return data.size() >= count; });
    return data;
}

QByteArray ByteCollector::received() {
    std::lock_guard<std::mutex> lock(mutex);
    return data;
}
