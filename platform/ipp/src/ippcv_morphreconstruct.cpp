// Grey reconstruction by dilation, in place on the marker. Marker and mask are
// copied into framed work images (one pixel more on every side, the frame holding
// the lowest value in both, so it neither rises nor raises), then: a raster scan
// that takes the maximum over the already-visited neighbours, an anti-raster scan
// that does the same the other way and queues every pixel still able to raise a
// neighbour, and first-in first-out propagation from that queue. A pixel is in the
// queue at most once (a byte flag), so a ring of one entry per region pixel holds it.
//
// Buffer: framed marker, framed mask (element type), queue ring (int per region
// pixel), queue flags (byte per framed pixel).
#include <cstdint>
#include <cstring>
#include <limits>

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

template <class T>
std::int64_t MorphReconBytes(IppiSize roi) {
    const std::int64_t framed = (static_cast<std::int64_t>(roi.width) + 2) * (static_cast<std::int64_t>(roi.height) + 2);
    const std::int64_t n = static_cast<std::int64_t>(roi.width) * roi.height;
    return static_cast<std::int64_t>(kAlignment) +
           2 * static_cast<std::int64_t>(AlignUp(static_cast<std::size_t>(framed) * sizeof(T))) +
           static_cast<std::int64_t>(AlignUp(static_cast<std::size_t>(n) * 4)) +
           static_cast<std::int64_t>(AlignUp(static_cast<std::size_t>(framed)));
}

template <class T>
IppStatus MorphReconGetSize(IppiSize roi, int* size) {
    if (size == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    const std::int64_t b = MorphReconBytes<T>(roi);
    if (b > INT32_MAX) return ippStsSizeErr;
    *size = static_cast<int>(b);
    return ippStsNoErr;
}

// The frame value: below every pixel that takes part.
template <class T>
T MorphReconLowest() {
    if constexpr (std::numeric_limits<T>::has_infinity)
        return -std::numeric_limits<T>::infinity();
    else
        return std::numeric_limits<T>::lowest();
}

// cur[x] = max(cur[x], ref[x]) (and ref[x - 1], ref[x + 1] with the diagonals) for
// x = 1..w: ref is the row the scan has just left, so there is nothing to carry. A
// NaN neighbour never wins; a NaN pixel (under a NaN mask) stays NaN.
template <class T>
void MorphReconRowMax(T* __restrict cur, const T* __restrict ref, int w, bool diagonal) {
    if (diagonal) {
        for (int x = 1; x <= w; ++x) {
            T v = cur[x];
            v = ref[x - 1] > v ? ref[x - 1] : v;
            v = ref[x] > v ? ref[x] : v;
            v = ref[x + 1] > v ? ref[x + 1] : v;
            cur[x] = v;
        }
    } else {
        for (int x = 1; x <= w; ++x) {
            T v = cur[x];
            v = ref[x] > v ? ref[x] : v;
            cur[x] = v;
        }
    }
}

template <class T>
IppStatus MorphReconDilate(const T* mask, int maskStep, T* marker, int markerStep, IppiSize roi,
                           Ipp8u* buffer, IppiNorm norm) {
    if (mask == nullptr || marker == nullptr || buffer == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (MorphReconBytes<T>(roi) > INT32_MAX) return ippStsSizeErr;
    const std::int64_t rowBytes = static_cast<std::int64_t>(roi.width) * sizeof(T);
    if (maskStep < rowBytes || markerStep < rowBytes) return ippStsStepErr;
    if (norm != ippiNormInf && norm != ippiNormL1) return ippStsBadArgErr;

    const int w = roi.width, h = roi.height;
    const int W = w + 2;
    const std::size_t framed = static_cast<std::size_t>(W) * (h + 2);
    const std::size_t n = static_cast<std::size_t>(w) * h;
    unsigned char* base = AlignPtr(buffer);
    T* J = reinterpret_cast<T*>(base);
    T* I = reinterpret_cast<T*>(base + AlignUp(framed * sizeof(T)));
    int* ring = reinterpret_cast<int*>(base + 2 * AlignUp(framed * sizeof(T)));
    unsigned char* queued = base + 2 * AlignUp(framed * sizeof(T)) + AlignUp(n * 4);

    // The frame rows and columns hold the lowest value; the interior is written once.
    const T low = MorphReconLowest<T>();
    std::memset(queued, 0, framed);
    for (int x = 0; x < W; ++x) {
        J[x] = I[x] = low;
        J[framed - W + x] = I[framed - W + x] = low;
    }
    for (int y = 0; y < h; ++y) {
        const T* m = Row(mask, maskStep, y);
        const T* s = Row(static_cast<const T*>(marker), markerStep, y);
        T* Jr = J + static_cast<std::ptrdiff_t>(y + 1) * W;
        T* Ir = I + static_cast<std::ptrdiff_t>(y + 1) * W;
        Jr[0] = Ir[0] = Jr[w + 1] = Ir[w + 1] = low;
        ++Jr;
        ++Ir;
        for (int x = 0; x < w; ++x) {
            Ir[x] = m[x];
            // Lowered to the mask; NaN marker under a mask value takes it.
            Jr[x] = s[x] < m[x] ? s[x] : m[x];
        }
    }

    // Neighbour offsets in raster order; the first half precede the pixel.
    const int eight[8] = {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1};
    const int four[4] = {-W, -1, 1, W};
    const bool diagonal = norm == ippiNormInf;
    const int* F = diagonal ? eight : four;
    const int nf = diagonal ? 8 : 4;

    // Raster scan, a row at a time: first the row above (and the pixel itself), a loop
    // without dependencies, then the left neighbour, which carries along the row.
    for (int y = 1; y <= h; ++y) {
        T* cur = J + static_cast<std::ptrdiff_t>(y) * W;
        const T* ref = cur - W;
        const T* Ir = I + static_cast<std::ptrdiff_t>(y) * W;
        MorphReconRowMax(cur, ref, w, diagonal);
        T v = cur[0];
        for (int x = 1; x <= w; ++x) {
            const T t = cur[x];
            v = v > t ? v : t;
            v = v < Ir[x] ? v : Ir[x];
            cur[x] = v;
        }
    }
    // Anti-raster scan the same way from below and the right; then every pixel of the
    // row that can still raise a following neighbour joins the queue (right to left,
    // the scan's order).
    std::size_t head = 0, count = 0, tail = 0;
    for (int y = h; y >= 1; --y) {
        T* cur = J + static_cast<std::ptrdiff_t>(y) * W;
        const T* ref = cur + W;
        const T* Ir = I + static_cast<std::ptrdiff_t>(y) * W;
        MorphReconRowMax(cur, ref, w, diagonal);
        T v = cur[w + 1];
        for (int x = w; x >= 1; --x) {
            const T t = cur[x];
            v = v > t ? v : t;
            v = v < Ir[x] ? v : Ir[x];
            cur[x] = v;
        }
        const T* Iref = Ir + W;
        for (int x = w; x >= 1; --x) {
            const T c = cur[x];
            bool raise = c > cur[x + 1] && Ir[x + 1] > cur[x + 1];
            raise = raise || (c > ref[x] && Iref[x] > ref[x]);
            if (diagonal)
                raise = raise || (c > ref[x - 1] && Iref[x - 1] > ref[x - 1]) || (c > ref[x + 1] && Iref[x + 1] > ref[x + 1]);
            if (raise) {
                // In int: the buffer, an int of bytes, holds the framed pixels (and an int each).
                const int p = y * W + x;
                ring[tail] = p;
                tail = tail + 1 == n ? 0 : tail + 1;
                ++count;
                queued[p] = 1;
            }
        }
    }
    while (count > 0) {
        const int p = ring[head];
        head = head + 1 == n ? 0 : head + 1;
        --count;
        queued[p] = 0;
        const T v = J[p];
        for (int k = 0; k < nf; ++k) {
            const int q = p + F[k];
            if (v > J[q] && I[q] != J[q]) {
                J[q] = v < I[q] ? v : I[q];
                if (!queued[q]) {
                    queued[q] = 1;
                    ring[tail] = q;
                    tail = tail + 1 == n ? 0 : tail + 1;
                    ++count;
                }
            }
        }
    }

    for (int y = 0; y < h; ++y) {
        T* d = Row(marker, markerStep, y);
        const T* Jr = J + static_cast<std::ptrdiff_t>(y + 1) * W + 1;
        for (int x = 0; x < w; ++x) d[x] = Jr[x];
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippiMorphReconstructGetBufferSize_8u_C1(IppiSize roiSize, int* pSize) {
    return krt::ipp::MorphReconGetSize<Ipp8u>(roiSize, pSize);
}
extern "C" IppStatus ippiMorphReconstructGetBufferSize_32f_C1(IppiSize roiSize, int* pSize) {
    return krt::ipp::MorphReconGetSize<Ipp32f>(roiSize, pSize);
}
extern "C" IppStatus ippiMorphReconstructDilate_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst,
                                                        int srcDstStep, IppiSize roiSize, Ipp8u* pBuf,
                                                        IppiNorm norm) {
    return krt::ipp::MorphReconDilate(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, pBuf, norm);
}
extern "C" IppStatus ippiMorphReconstructDilate_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst,
                                                         int srcDstStep, IppiSize roiSize, Ipp8u* pBuf,
                                                         IppiNorm norm) {
    return krt::ipp::MorphReconDilate(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, pBuf, norm);
}
