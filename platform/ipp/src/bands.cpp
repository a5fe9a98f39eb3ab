// Bands of rows over the layer's threads (bands.h).
#include "bands.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "ipp.h"

namespace krt::ipp {

void RunBands(int count, const std::function<void(int)>& body) {
    if (count <= 0) return;
    int threads = 1;
    if (ippGetNumThreads(&threads) != ippStsNoErr) threads = 1;
    threads = std::max(1, std::min(threads, count));
    if (threads == 1) {
        for (int i = 0; i < count; ++i) body(i);
        return;
    }
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) body(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    try {
        for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    } catch (...) {
        // No thread to be had: the calling thread and those started do the rest.
    }
    work();
    for (std::thread& t : helpers) t.join();
}

}  // namespace krt::ipp
