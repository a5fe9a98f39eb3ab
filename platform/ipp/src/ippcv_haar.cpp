// Haar classifier states: copies of the stage's rectangles, weights, thresholds,
// results and counts, and the window size they need.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "ipp_internal.h"

// Creation checks all counts and rectangles before it allocates, so a refused input leaves the
// caller's pointer untouched. Rectangles and weights are flat arrays as long as the sum of the
// counts, while thresholds and the two values have one entry per count. The window size is worked
// out once, at creation, and the size query only reads it back. The state owns its copies and
// lives until the free call deletes it.
struct KrtHaarClassifier_32f {
    std::vector<IppiRect> rects;
    std::vector<Ipp32f> weights;
    std::vector<Ipp32f> thresholds;
    std::vector<Ipp32f> below;
    std::vector<Ipp32f> above;
    std::vector<int> counts;
    IppiSize size{0, 0};
};

extern "C" IppStatus ippiHaarClassifierInitAlloc_32f(IppiHaarClassifier_32f** pState,
                                                     const IppiRect* pFeature,
                                                     const Ipp32f* pWeight,
                                                     const Ipp32f* pThreshold, const Ipp32f* pVal1,
                                                     const Ipp32f* pVal2, const int* pNum,
                                                     int length) {
    if (pState == nullptr || pFeature == nullptr || pWeight == nullptr || pThreshold == nullptr ||
        pVal1 == nullptr || pVal2 == nullptr || pNum == nullptr)
        return ippStsNullPtrErr;
    if (length <= 0) return ippStsSizeErr;
    // Summed in 64 bits and checked after each addition, so counts of 2000000000 and 200000000 are
    // refused instead of wrapping.
    std::int64_t total = 0;
    for (int k = 0; k < length; ++k) {
        if (pNum[k] <= 0) return ippStsSizeErr;
        total += pNum[k];
        if (total > INT32_MAX) return ippStsSizeErr;
    }
    // Stays 0 x 0 when every rectangle is empty, which still succeeds.
    IppiSize size{0, 0};
    for (std::int64_t r = 0; r < total; ++r) {
        const IppiRect& rc = pFeature[r];
        if (rc.x < 0 || rc.y < 0 || rc.width < 0 || rc.height < 0) return ippStsSizeErr;
        // A rectangle without area adds nothing to a window, nor to its size.
        if (rc.width == 0 || rc.height == 0) continue;
        // Widened before adding, since x = 2147483647 with width 1 would overflow an int. Spans 3
        // + 4 and 0 + 5 give a window width of 7.
        const std::int64_t right = static_cast<std::int64_t>(rc.x) + rc.width;
        const std::int64_t bottom = static_cast<std::int64_t>(rc.y) + rc.height;
        if (right > INT32_MAX || bottom > INT32_MAX) return ippStsSizeErr;
        if (right > size.width) size.width = static_cast<int>(right);
        if (bottom > size.height) size.height = static_cast<int>(bottom);
    }
    // Until release() the unique_ptr frees a partly filled state if a copy throws.
    try {
        auto s = std::make_unique<KrtHaarClassifier_32f>();
        s->rects.assign(pFeature, pFeature + total);
        s->weights.assign(pWeight, pWeight + total);
        s->thresholds.assign(pThreshold, pThreshold + length);
        s->below.assign(pVal1, pVal1 + length);
        s->above.assign(pVal2, pVal2 + length);
        s->counts.assign(pNum, pNum + length);
        s->size = size;
        *pState = s.release();
    } catch (const std::bad_alloc&) {
        return ippStsMemAllocErr;
    }
    return ippStsNoErr;
}

extern "C" IppStatus ippiHaarClassifierFree_32f(IppiHaarClassifier_32f* pState) {
    // Deleting null does nothing, so a null state succeeds here.
    delete pState;
    return ippStsNoErr;
}

extern "C" IppStatus ippiGetHaarClassifierSize_32f(IppiHaarClassifier_32f* pState,
                                                   IppiSize* pSize) {
    if (pState == nullptr || pSize == nullptr) return ippStsNullPtrErr;
    *pSize = pState->size;
    return ippStsNoErr;
}
