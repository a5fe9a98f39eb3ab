// The bands of elements of PointRows.h over the pool.
//
// A point operation on a few megabytes streams them once at the speed of the caches (a
// 2048 x 2048 byte comparison in about 0.13 ms on one thread, 60 bytes a nanosecond),
// so what its threads cost is their start and where the bands' data lie. Each calling
// thread keeps one TBB affinity partitioner: a band goes to the thread that ran the band
// of the same place in that caller's previous run over the pool, so that passes over the
// same images (or images cut alike) find their bands in the caches of the cores that last
// touched them, a free thread still taking the bands of a late one. The same comparison
// then takes about 0.035 ms on 15 threads, where bands given out afresh every time take
// about 0.075 (their data come from other cores' caches).
#include <algorithm>
#include <atomic>

#include "Common/PointRows.h"
#include "Exception.h"
#include "MatLink.h"
#include "krtarena.h"

namespace {

// Below this many bytes read and written the bands stay on the calling thread: a
// megabyte streams in about 20 us, about what waking the workers and gathering them
// back costs.
constexpr double kPointThreadsFromBytes = 1 << 20;

}  // namespace

void RunPointBands(long long count, double bytesPerElement, const std::function<void(long long, long long)>& body) {
    if (count <= 0) return;
    const int bands = static_cast<int>((count + kPointBand - 1) / kPointBand);
    const auto band = [&](int b) {
        const long long begin = static_cast<long long>(b) * kPointBand;
        body(begin, std::min(count, begin + kPointBand) - begin);
    };
    const int threads = GetThreadPoolSize();
    if (bands == 1 || threads <= 1 || static_cast<double>(count) * bytesPerElement < kPointThreadsFromBytes) {
        for (int b = 0; b < bands; ++b) band(b);
        return;
    }
    // As the pool's runs report a block's failure: once, after every band.
    std::atomic<bool> failed{false};
    thread_local krt::KeptBands kept;
    krt::RunKeptBandsInArena(threads, bands, kept, [&](int b) {
        try {
            band(b);
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
        }
    });
    Exception::Verify(!failed.load(), "Error within threaded function", __FILE__, __LINE__, 0);
}
