// ippiMirror: copy a region reversed about the horizontal axis (row y -> h - 1 - y),
// the vertical axis (column x -> w - 1 - x) or both. AC4R leaves the destination's
// alpha sample alone. An unknown axis gives ippStsMirrorFlipErr and writes nothing.
// The destination may be the source itself (same pointer and step); other overlaps
// give an unspecified result.
#include <algorithm>
#include <cstring>

#include "ipp_internal.h"

namespace krt::ipp {

// Destination row d (n pixels) = source row s reversed pixel by pixel.
template <class T, int C, int W>
inline void ReverseRow(const T* s, T* d, int n) {
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < W; ++c) d[x * C + c] = s[(n - 1 - x) * C + c];
}

template <class T, int C, int W>
IppStatus Mirror(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiAxis axis) {
    const IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (axis != ippAxsHorizontal && axis != ippAxsVertical && axis != ippAxsBoth) return ippStsMirrorFlipErr;
    const bool flipRows = axis != ippAxsVertical;
    const bool flipColumns = axis != ippAxsHorizontal;
    const int w = roi.width, h = roi.height;
    if (src == dst && srcStep == dstStep) {
        // In place: pixel pairs are swapped, so no pixel is read after it was written.
        T tmp[W];
        const int rows = flipRows ? (h + 1) / 2 : h;
        for (int y = 0; y < rows; ++y) {
            T* a = Row(dst, dstStep, y);
            T* b = Row(dst, dstStep, flipRows ? h - 1 - y : y);
            // Pixels of row a against their partners in row b; the middle row of an
            // odd height pairs with itself and is walked only halfway.
            const int n = (a == b && flipColumns) ? w / 2 : (a == b ? 0 : w);
            for (int x = 0; x < n; ++x) {
                T* p = a + x * C;
                T* q = b + (flipColumns ? w - 1 - x : x) * C;
                for (int c = 0; c < W; ++c) tmp[c] = p[c];
                for (int c = 0; c < W; ++c) p[c] = q[c];
                for (int c = 0; c < W; ++c) q[c] = tmp[c];
            }
        }
        return ippStsNoErr;
    }
    for (int y = 0; y < h; ++y) {
        const T* s = Row(src, srcStep, flipRows ? h - 1 - y : y);
        T* d = Row(dst, dstStep, y);
        if (flipColumns) {
            ReverseRow<T, C, W>(s, d, w);
        } else if constexpr (C == W) {
            std::memmove(d, s, static_cast<std::size_t>(w) * C * sizeof(T));
        } else {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < W; ++c) d[x * C + c] = s[x * C + c];
        }
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp

#define KRT_DEF_MIRROR(S, T, V, C, W)                                                            \
    extern "C" IppStatus ippiMirror_##S##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep,  \
                                              IppiSize roiSize, IppiAxis flip) {                 \
        return krt::ipp::Mirror<T, C, W>(pSrc, srcStep, pDst, dstStep, roiSize, flip);           \
    }
#define KRT_IPP_MIRROR_CHANNELS(X, S, T) \
    X(S, T, C1R, 1, 1) X(S, T, C3R, 3, 3) X(S, T, C4R, 4, 4) X(S, T, AC4R, 4, 3)
KRT_IPP_MIRROR_CHANNELS(KRT_DEF_MIRROR, 8u, Ipp8u)
KRT_IPP_MIRROR_CHANNELS(KRT_DEF_MIRROR, 16u, Ipp16u)
KRT_IPP_MIRROR_CHANNELS(KRT_DEF_MIRROR, 32s, Ipp32s)
