#include "fleet.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

void runBounded(int count, int jobs, const std::function<void(int)> &work,
                const std::function<void(int)> &finished) {
    std::atomic<int> next{0};
    std::mutex reporting;
    const auto worker = [&] {
        for (int i = next++; i < count; i = next++) {
            work(i);
            const std::lock_guard<std::mutex> lock(reporting);
            finished(i);
        }
    };
    const int threads = std::clamp(jobs, 1, std::max(1, count));
    if (threads == 1) {
        worker(); // one at a time needs no thread
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    for (std::thread &thread : pool)
        thread.join();
}
