// Priority flooding from labelled markers over framed copies of image and labels.
#include "Morphology/Watershed.h"

#include <cmath>
#include <limits>
#include <new>
#include <queue>
#include <vector>

#include "Exception.h"
#include "Morphology/MorphFrame.h"

namespace {

// One pending element of the flood. `level` is the height at which the flood reaches it, which can
// exceed its own grey value, and `order` is a running insertion number that breaks ties, because
// std::priority_queue by itself promises no order among equal entries.
template <class T>
struct FloodEntry {
    T level;
    int index;
    int order;
};

// Served later: the higher level, then the later insertion.
template <class T>
struct FloodLater {
    bool operator()(const FloodEntry<T>& a, const FloodEntry<T>& b) const {
        if (a.level > b.level) return true;
        if (b.level > a.level) return false;
        return a.order > b.order;
    }
};

// A NaN key would compare as equal to every level and break the strict weak ordering the heap
// relies on, so it becomes minus infinity and is served first. Integer types skip the test at
// compile time.
template <class T>
T FloodSeedLevel(T v) {
    if constexpr (std::numeric_limits<T>::has_quiet_NaN)
        if (std::isnan(v)) return -std::numeric_limits<T>::infinity();
    return v;
}

}  // namespace

template <class T>
void Watershed(const ArrayNT<T>& image, const ArrayNT<int>& labels, ArrayNT<int>& output, const CConnectivity& conn) {
    const MorphFrame frame(RegionSizes(labels), 1);
    std::vector<int> full;
    frame.Offsets(conn.mask, full);
    if (frame.RegionCount() == 0) return;
    std::vector<T> img;
    std::vector<int> lab;
    std::vector<unsigned char> queued;
    FrameAllocate(img, frame.count);
    FrameAllocate(lab, frame.count);
    FrameAllocate(queued, frame.count);
    FrameFill(img, MorphLowest<T>());
    FrameLoad(image, frame, img.data());
    FrameLoad(labels, frame, lab.data());
    // Everything starts flagged and only the interior runs are cleared below, so frame elements
    // can never enter the queue and neighbour offsets need no bounds test.
    for (unsigned char& q : queued) q = 1;
    const int len = frame.runLength;
    for (size_t r = 0; r < frame.runStarts.size(); ++r)
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p) queued[p] = 0;

    std::priority_queue<FloodEntry<T>, std::vector<FloodEntry<T>>, FloodLater<T>> queue;
    int order = 0;
    const int nf = static_cast<int>(full.size());
    const int* F = full.data();
    try {
        for (size_t r = 0; r < frame.runStarts.size(); ++r)
            for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p) {
                if (lab[p] == 0) continue;
                queued[p] = 1;
                for (int k = 0; k < nf; ++k) {
                    const int q = p + F[k];
                    // The label test is needed besides the flag: a marker later in memory order
                    // has not been flagged yet.
                    if (queued[q] == 0 && lab[q] == 0) {
                        queued[q] = 1;
                        queue.push({FloodSeedLevel(img[q]), q, order++});
                    }
                }
            }
        while (!queue.empty()) {
            const FloodEntry<T> e = queue.top();
            queue.pop();
            const int p = e.index;
            // Labels are read when the element is served, not when it was queued, since other
            // floods may have reached its neighbours in between.
            int candidate = 0;
            bool line = false;
            for (int k = 0; k < nf; ++k) {
                const int l = lab[p + F[k]];
                if (l == 0) continue;
                if (candidate == 0) {
                    candidate = l;
                } else if (l != candidate) {
                    line = true;
                    break;
                }
            }
            // A watershed element keeps 0 and queues nothing, so no flood passes through it.
            if (line || candidate == 0) continue;
            lab[p] = candidate;
            for (int k = 0; k < nf; ++k) {
                const int q = p + F[k];
                if (queued[q] != 0) continue;
                queued[q] = 1;
                const T v = img[q];
                // The level is the running maximum along the path: from level 50, a value of 30 is
                // queued at 50 and one of 70 at 70. A NaN fails the comparison and takes e.level.
                queue.push({v > e.level ? v : e.level, q, order++});
            }
        }
    } catch (const std::bad_alloc&) {
        Exception::Verify(false, "Memory allocation failed", __FILE__, __LINE__, 0);
    }
    FrameStore(lab.data(), frame, output);
}

// The template's body is visible only in this source file, so other callers can link only against
// the types instantiated here.
template void Watershed<unsigned char>(const ArrayNT<unsigned char>&, const ArrayNT<int>&, ArrayNT<int>&,
                                       const CConnectivity&);
template void Watershed<signed char>(const ArrayNT<signed char>&, const ArrayNT<int>&, ArrayNT<int>&,
                                     const CConnectivity&);
template void Watershed<unsigned short>(const ArrayNT<unsigned short>&, const ArrayNT<int>&, ArrayNT<int>&,
                                        const CConnectivity&);
template void Watershed<short>(const ArrayNT<short>&, const ArrayNT<int>&, ArrayNT<int>&, const CConnectivity&);
template void Watershed<float>(const ArrayNT<float>&, const ArrayNT<int>&, ArrayNT<int>&, const CConnectivity&);
template void Watershed<double>(const ArrayNT<double>&, const ArrayNT<int>&, ArrayNT<int>&, const CConnectivity&);
