// ippiSet: fill a region with one value (C1R) or with one value per channel (C3R,
// C4R: the value array gives channel c of every pixel); the masked forms (C1MR) fill
// only the pixels whose mask byte is not 0. Regions of 4 MiB and more are filled in
// bands of rows over the layer's threads.
#include <algorithm>

#include "bands.h"
#include "ipp_internal.h"

namespace krt::ipp {

// The order of the tests decides which status is returned when several arguments are bad: pointer,
// then size, then step.
inline IppStatus CheckFill(const void* dst, int dstStep, IppiSize roi) {
    if (dst == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (dstStep <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

template <class T, int C>
IppStatus SetImage(const T* value, T* dst, int dstStep, IppiSize roi) {
    if (value == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckFill(dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    // The channel values are copied before the first write, so the fill stays constant even if the
    // value array lies inside the destination region.
    T v[C];
    for (int c = 0; c < C; ++c) v[c] = value[c];
    // Fills the half-open row range y0..y1 - 1. It captures v and the parameters by reference, so
    // every band has to be finished before SetImage returns.
    auto rows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            T* d = Row(dst, dstStep, y);
            if constexpr (C == 1) {
                std::fill(d, d + roi.width, v[0]);
            } else {
                for (int x = 0; x < roi.width; ++x)
                    for (int c = 0; c < C; ++c) d[x * C + c] = v[c];
            }
        }
    };
    // A large region in bands of some 256 KiB over the layer's threads (bands.h).
    const long long rowBytes = static_cast<long long>(roi.width) * C * static_cast<long long>(sizeof(T));
    // The product is formed in 64 bits. A 1920 x 1080 region of 8u has 2,073,600 bytes with one
    // channel and is filled directly; with four channels it has 8,294,400 and goes to the bands.
    if (rowBytes * roi.height < (4LL << 20)) {
        rows(0, roi.height);
        return ippStsNoErr;
    }
    // In the four-channel example a row has 7680 bytes, giving 262144 / 7680 = 34 rows per band. A
    // row longer than 256 KiB would give 0, so max keeps at least one row and the division below
    // stays valid.
    const int bandRows = static_cast<int>(std::max<long long>(1, (256LL << 10) / rowBytes));
    // The band count is rounded up so that leftover rows get a band of their own: (1080 + 33) / 34
    // = 32.
    RunBands((roi.height + bandRows - 1) / bandRows, [&](int b) {
        // min cuts the last band at the region's end: band 31 covers rows 1054 to 1079, 26 rows
        // instead of 34. No row belongs to two bands.
        rows(b * bandRows, std::min(roi.height, (b + 1) * bandRows));
    });
    return ippStsNoErr;
}

// Works on single-sample pixels, so x indexes the destination and the mask alike. Each has its own
// step, and the rows are filled on the calling thread whatever the region's size.
template <class T>
IppStatus SetMasked(T value, T* dst, int dstStep, IppiSize roi, const Ipp8u* mask, int maskStep) {
    if (mask == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckFill(dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (maskStep <= 0) return ippStsStepErr;
    for (int y = 0; y < roi.height; ++y) {
        T* d = Row(dst, dstStep, y);
        const Ipp8u* m = Row(mask, maskStep, y);
        for (int x = 0; x < roi.width; ++x)
            if (m[x] != 0) d[x] = value;
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp

#define KRT_IPP_IMAGE_SET_TYPES(X) X(8u, Ipp8u) X(16u, Ipp16u) X(16s, Ipp16s) X(32s, Ipp32s) X(32f, Ipp32f)

// C1R takes its value by value and passes the parameter's address, so the null test on value can
// only fail for the C3R and C4R forms.
#define KRT_DEF_IMAGE_SET(S, T)                                                               \
    extern "C" IppStatus ippiSet_##S##_C1R(T value, T* pDst, int dstStep, IppiSize roiSize) { \
        return krt::ipp::SetImage<T, 1>(&value, pDst, dstStep, roiSize);                      \
    }                                                                                         \
    extern "C" IppStatus ippiSet_##S##_C3R(const T value[3], T* pDst, int dstStep,            \
                                           IppiSize roiSize) {                                \
        return krt::ipp::SetImage<T, 3>(value, pDst, dstStep, roiSize);                       \
    }                                                                                         \
    extern "C" IppStatus ippiSet_##S##_C4R(const T value[4], T* pDst, int dstStep,            \
                                           IppiSize roiSize) {                                \
        return krt::ipp::SetImage<T, 4>(value, pDst, dstStep, roiSize);                       \
    }
// Five types with three layouts each give fifteen exported functions.
KRT_IPP_IMAGE_SET_TYPES(KRT_DEF_IMAGE_SET)

#define KRT_DEF_IMAGE_SET_MASKED(S, T)                                                   \
    extern "C" IppStatus ippiSet_##S##_C1MR(T value, T* pDst, int dstStep,               \
                                            IppiSize roiSize, const Ipp8u* pMask,        \
                                            int maskStep) {                              \
        return krt::ipp::SetMasked<T>(value, pDst, dstStep, roiSize, pMask, maskStep);   \
    }
KRT_DEF_IMAGE_SET_MASKED(8u, Ipp8u)
KRT_DEF_IMAGE_SET_MASKED(16s, Ipp16s)
KRT_DEF_IMAGE_SET_MASKED(32f, Ipp32f)
