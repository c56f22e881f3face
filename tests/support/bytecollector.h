#pragma once

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// What the printers of the fixtures share: a thread that watches one descriptor and collects the bytes the
// program sends, with a bounded wait for them.
class ByteCollector {
  public:
    ByteCollector(const ByteCollector &) = delete;
    ByteCollector &operator=(const ByteCollector &) = delete;

    // Waits (bounded) until at least count bytes have arrived; returns all that arrived.
    QByteArray waitForBytes(qsizetype count, int timeoutMs = 5000);
    // All that has arrived so far.
    QByteArray received();

  protected:
    ByteCollector() = default;
    ~ByteCollector();

    // Calls onReadable on the collecting thread each time fd has something to read, until stopCollecting.
    void startCollecting(int fd, std::function<void()> onReadable);
    // Ends the thread; a derived printer calls it before it closes what the thread reads.
    void stopCollecting();
    // Reads what fd holds and appends it; then, still holding the lock, runs react and wakes the waiters.
    // False when nothing could be read.
    bool readAvailable(int fd, const std::function<void()> &react = {});
    // Appends bytes and wakes the waiters; the caller holds the lock.
    void appendLocked(const QByteArray &bytes);
    // Waits (bounded) until done() holds; done runs with the lock held.
    template <class Done> bool waitUntil(Done done, int timeoutMs) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    }

    std::mutex mutex;
    QByteArray data;

  private:
    std::thread collector;
    std::condition_variable changed;
    bool stopping = false;
};
