// Border copies: the source region goes to (left, top) of a larger destination image
// and every other destination pixel is a constant (CopyConstBorder), the nearest edge
// pixel of the source (CopyReplicateBorder) or the source repeated periodically
// (CopyWrapBorder). The in-place replication (_IR) extends a region of an image over
// the whole image around it. CopySubpixIntersect samples the source at a sub-pixel
// shift.
//
// Large copies take their rows in bands over the layer's threads (BorderRows).
//
// Destination sizes must hold the source with its top and left borders: dst.width >=
// src.width + left and dst.height >= src.height + top, top >= 0, left >= 0; otherwise
// ippStsSizeErr and nothing is written.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "bands.h"
#include "ipp_internal.h"

namespace krt::ipp {

inline IppStatus CheckBorder(const void* src, int srcStep, IppiSize srcRoi, const void* dst, int dstStep,
                             IppiSize dstRoi, int top, int left) {
    if (src == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0 || dstRoi.width <= 0 || dstRoi.height <= 0)
        return ippStsSizeErr;
    if (top < 0 || left < 0) return ippStsSizeErr;
    if (static_cast<long long>(srcRoi.width) + left > dstRoi.width ||
        static_cast<long long>(srcRoi.height) + top > dstRoi.height)
        return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// f(y) for every destination row y < rows. A large copy (kPooledBytes and more) whose
// source and destination memories do not overlap takes its rows in bands of kBandRows
// over the layer's threads: every row is written from the source alone.
constexpr std::size_t kPooledBytes = std::size_t(1) << 20;
constexpr int kBandRows = 32;
template <class F>
void BorderRows(const void* src, int srcStep, int srcRows, const void* dst, int dstStep, int rows, std::size_t rowBytes,
                F f) {
    const auto* s0 = static_cast<const unsigned char*>(src);
    const auto* d0 = static_cast<const unsigned char*>(dst);
    const unsigned char* s1 = s0 + static_cast<std::ptrdiff_t>(srcStep) * srcRows;
    const unsigned char* d1 = d0 + static_cast<std::ptrdiff_t>(dstStep) * rows;
    const bool apart = s1 <= d0 || d1 <= s0;
    if (!apart || rowBytes * static_cast<std::size_t>(rows) < kPooledBytes) {
        for (int y = 0; y < rows; ++y) f(y);
        return;
    }
    RunBands((rows + kBandRows - 1) / kBandRows, [&](int b) {
        const int y1 = std::min(rows, (b + 1) * kBandRows);
        for (int y = b * kBandRows; y < y1; ++y) f(y);
    });
}

// Copies the first W samples of n pixels of C samples.
template <class T, int C, int W>
inline void CopyPixels(const T* s, T* d, int n) {
    if constexpr (C == W) {
        std::memmove(d, s, static_cast<std::size_t>(n) * C * sizeof(T));
    } else {
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < W; ++c) d[x * C + c] = s[x * C + c];
    }
}
// Writes the first W samples of pixel p into n pixels.
template <class T, int C, int W>
inline void RepeatPixel(const T* p, T* d, int n) {
    T v[W];
    for (int c = 0; c < W; ++c) v[c] = p[c];
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < W; ++c) d[x * C + c] = v[c];
}

template <class T>
IppStatus ConstBorder(const T* src, int srcStep, IppiSize srcRoi, T* dst, int dstStep, IppiSize dstRoi,
                      int top, int left, T value) {
    const IppStatus st = CheckBorder(src, srcStep, srcRoi, dst, dstStep, dstRoi, top, left);
    if (st != ippStsNoErr) return st;
    const int right = dstRoi.width - left - srcRoi.width;
    BorderRows(src, srcStep, srcRoi.height, dst, dstStep, dstRoi.height, sizeof(T) * dstRoi.width, [&](int y) {
        T* d = Row(dst, dstStep, y);
        const int sy = y - top;
        if (sy < 0 || sy >= srcRoi.height) {
            RepeatPixel<T, 1, 1>(&value, d, dstRoi.width);
            return;
        }
        RepeatPixel<T, 1, 1>(&value, d, left);
        CopyPixels<T, 1, 1>(Row(src, srcStep, sy), d + left, srcRoi.width);
        RepeatPixel<T, 1, 1>(&value, d + left + srcRoi.width, right);
    });
    return ippStsNoErr;
}

template <class T, int C, int W>
IppStatus ReplicateBorder(const T* src, int srcStep, IppiSize srcRoi, T* dst, int dstStep, IppiSize dstRoi,
                          int top, int left) {
    const IppStatus st = CheckBorder(src, srcStep, srcRoi, dst, dstStep, dstRoi, top, left);
    if (st != ippStsNoErr) return st;
    const int right = dstRoi.width - left - srcRoi.width;
    BorderRows(src, srcStep, srcRoi.height, dst, dstStep, dstRoi.height, sizeof(T) * C * dstRoi.width, [&](int y) {
        const T* s = Row(src, srcStep, std::clamp(y - top, 0, srcRoi.height - 1));
        T* d = Row(dst, dstStep, y);
        RepeatPixel<T, C, W>(s, d, left);
        CopyPixels<T, C, W>(s, d + left * C, srcRoi.width);
        RepeatPixel<T, C, W>(s + (srcRoi.width - 1) * C, d + (left + srcRoi.width) * C, right);
    });
    return ippStsNoErr;
}

// In place: pSrc is the region's first pixel inside an image of dstRoi pixels whose
// first pixel lies top rows and left pixels before it.
template <class T, int C, int W>
IppStatus ReplicateBorderInPlace(const T* region, int step, IppiSize srcRoi, IppiSize dstRoi, int top,
                                 int left) {
    const IppStatus st = CheckBorder(region, step, srcRoi, region, step, dstRoi, top, left);
    if (st != ippStsNoErr) return st;
    T* image = const_cast<T*>(Row(region, step, -top)) - static_cast<std::ptrdiff_t>(left) * C;
    const int right = dstRoi.width - left - srcRoi.width;
    // The region's rows first, extended to the left and right ...
    for (int y = top; y < top + srcRoi.height; ++y) {
        T* d = Row(image, step, y);
        RepeatPixel<T, C, W>(d + left * C, d, left);
        RepeatPixel<T, C, W>(d + (left + srcRoi.width - 1) * C, d + (left + srcRoi.width) * C, right);
    }
    // ... then the rows above and below take the first and last extended row.
    for (int y = 0; y < dstRoi.height; ++y) {
        if (y >= top && y < top + srcRoi.height) continue;
        const int from = y < top ? top : top + srcRoi.height - 1;
        CopyPixels<T, C, W>(Row(image, step, from), Row(image, step, y), dstRoi.width);
    }
    return ippStsNoErr;
}

template <class T>
IppStatus WrapBorder(const T* src, int srcStep, IppiSize srcRoi, T* dst, int dstStep, IppiSize dstRoi,
                     int top, int left) {
    const IppStatus st = CheckBorder(src, srcStep, srcRoi, dst, dstStep, dstRoi, top, left);
    if (st != ippStsNoErr) return st;
    const int sw = srcRoi.width;
    // Source column of destination column 0: (-left) modulo the source width.
    const int x0 = ((-left) % sw + sw) % sw;
    BorderRows(src, srcStep, srcRoi.height, dst, dstStep, dstRoi.height, sizeof(T) * dstRoi.width, [&](int y) {
        const int sy = ((y - top) % srcRoi.height + srcRoi.height) % srcRoi.height;
        const T* s = Row(src, srcStep, sy);
        T* d = Row(dst, dstStep, y);
        int sx = x0;
        for (int x = 0; x < dstRoi.width;) {
            const int n = std::min(sw - sx, dstRoi.width - x);
            CopyPixels<T, 1, 1>(s + sx, d + x, n);
            x += n;
            sx = 0;
        }
    });
    return ippStsNoErr;
}

// Result of an interpolation in the destination type: integers round to nearest
// (ties to even) and saturate.
template <class T>
inline T FromReal(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        const double r = std::nearbyint(v);
        if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(r);
    }
}

// Destination pixel (x, y) samples the source at (x + point.x - (dw - 1) / 2,
// y + point.y - (dh - 1) / 2), bilinearly, with the source's edge pixels replicated
// beyond it. min/max receive the first and last destination column and row whose
// sample position lies inside the source; without one, nothing is written, min is
// (0, 0), max is (-1, -1) and the status is ippStsWrongIntersectROI.
template <class T>
IppStatus SubpixIntersect(const T* src, int srcStep, IppiSize srcRoi, T* dst, int dstStep, IppiSize dstRoi,
                          IppiPoint_32f point, IppiPoint* pMin, IppiPoint* pMax) {
    if (src == nullptr || dst == nullptr || pMin == nullptr || pMax == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0 || dstRoi.width <= 0 || dstRoi.height <= 0)
        return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    const double ox = static_cast<double>(point.x) - (dstRoi.width - 1) / 2.0;
    const double oy = static_cast<double>(point.y) - (dstRoi.height - 1) / 2.0;
    auto inside = [](double v, int n) { return v >= 0.0 && v <= n - 1; };
    int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    for (int x = 0; x < dstRoi.width; ++x)
        if (inside(x + ox, srcRoi.width)) {
            if (x0 < 0) x0 = x;
            x1 = x;
        }
    for (int y = 0; y < dstRoi.height; ++y)
        if (inside(y + oy, srcRoi.height)) {
            if (y0 < 0) y0 = y;
            y1 = y;
        }
    if (x0 < 0 || y0 < 0) {
        *pMin = IppiPoint{0, 0};
        *pMax = IppiPoint{-1, -1};
        return ippStsWrongIntersectROI;
    }
    *pMin = IppiPoint{x0, y0};
    *pMax = IppiPoint{x1, y1};
    // Integer cell and weight of a coordinate clamped to [0, n - 1].
    auto cell = [](double v, int n, int& i0, int& i1, double& f) {
        v = std::clamp(v, 0.0, static_cast<double>(n - 1));
        i0 = static_cast<int>(std::floor(v));
        f = v - i0;
        i1 = std::min(i0 + 1, n - 1);
    };
    for (int y = 0; y < dstRoi.height; ++y) {
        int r0, r1;
        double fy;
        cell(y + oy, srcRoi.height, r0, r1, fy);
        const T* s0 = Row(src, srcStep, r0);
        const T* s1 = Row(src, srcStep, r1);
        T* d = Row(dst, dstStep, y);
        for (int x = 0; x < dstRoi.width; ++x) {
            int c0, c1;
            double fx;
            cell(x + ox, srcRoi.width, c0, c1, fx);
            const double top = s0[c0] + fx * (static_cast<double>(s0[c1]) - s0[c0]);
            const double bottom = s1[c0] + fx * (static_cast<double>(s1[c1]) - s1[c0]);
            d[x] = FromReal<T>(top + fy * (bottom - top));
        }
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp

#define KRT_DEF_CONST_BORDER(S, T)                                                              \
    extern "C" IppStatus ippiCopyConstBorder_##S##_C1R(const T* pSrc, int srcStep, IppiSize srcRoiSize, \
                                                       T* pDst, int dstStep, IppiSize dstRoiSize, \
                                                       int topBorderHeight, int leftBorderWidth, \
                                                       T value) {                               \
        return krt::ipp::ConstBorder<T>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,   \
                                        topBorderHeight, leftBorderWidth, value);               \
    }
KRT_DEF_CONST_BORDER(8u, Ipp8u)
KRT_DEF_CONST_BORDER(16s, Ipp16s)
KRT_DEF_CONST_BORDER(16u, Ipp16u)
KRT_DEF_CONST_BORDER(32s, Ipp32s)

// X(suffix, type, variant, samples, samples written)
#define KRT_IPP_BORDER_CHANNELS(X, S, T) \
    X(S, T, C1, 1, 1) X(S, T, C3, 3, 3) X(S, T, C4, 4, 4) X(S, T, AC4, 4, 3)

#define KRT_DEF_REPLICATE_BORDER(S, T, V, C, W)                                                     \
    extern "C" IppStatus ippiCopyReplicateBorder_##S##_##V##R(                                      \
        const T* pSrc, int srcStep, IppiSize srcRoiSize, T* pDst, int dstStep, IppiSize dstRoiSize, \
        int topBorderHeight, int leftBorderWidth) {                                                 \
        return krt::ipp::ReplicateBorder<T, C, W>(pSrc, srcStep, srcRoiSize, pDst, dstStep,         \
                                                  dstRoiSize, topBorderHeight, leftBorderWidth);    \
    }
KRT_IPP_BORDER_CHANNELS(KRT_DEF_REPLICATE_BORDER, 8u, Ipp8u)
KRT_IPP_BORDER_CHANNELS(KRT_DEF_REPLICATE_BORDER, 16s, Ipp16s)
KRT_IPP_BORDER_CHANNELS(KRT_DEF_REPLICATE_BORDER, 16u, Ipp16u)
KRT_IPP_BORDER_CHANNELS(KRT_DEF_REPLICATE_BORDER, 32s, Ipp32s)

#define KRT_DEF_REPLICATE_BORDER_IP(S, T, V, C, W)                                                \
    extern "C" IppStatus ippiCopyReplicateBorder_##S##_##V##IR(                                   \
        const T* pSrc, int srcDstStep, IppiSize srcRoiSize, IppiSize dstRoiSize,                  \
        int topBorderHeight, int leftBorderWidth) {                                               \
        return krt::ipp::ReplicateBorderInPlace<T, C, W>(pSrc, srcDstStep, srcRoiSize, dstRoiSize, \
                                                         topBorderHeight, leftBorderWidth);       \
    }
KRT_IPP_BORDER_CHANNELS(KRT_DEF_REPLICATE_BORDER_IP, 8u, Ipp8u)
KRT_IPP_BORDER_CHANNELS(KRT_DEF_REPLICATE_BORDER_IP, 16s, Ipp16s)
KRT_IPP_BORDER_CHANNELS(KRT_DEF_REPLICATE_BORDER_IP, 32s, Ipp32s)

extern "C" IppStatus ippiCopyWrapBorder_32s_C1R(const Ipp32s* pSrc, int srcStep, IppiSize srcRoiSize,
                                                Ipp32s* pDst, int dstStep, IppiSize dstRoiSize,
                                                int topBorderHeight, int leftBorderWidth) {
    return krt::ipp::WrapBorder<Ipp32s>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,
                                        topBorderHeight, leftBorderWidth);
}

#define KRT_DEF_SUBPIX(S, T)                                                                       \
    extern "C" IppStatus ippiCopySubpixIntersect_##S##_C1R(                                        \
        const T* pSrc, int srcStep, IppiSize srcRoiSize, T* pDst, int dstStep, IppiSize dstRoiSize, \
        IppiPoint_32f point, IppiPoint* pMin, IppiPoint* pMax) {                                   \
        return krt::ipp::SubpixIntersect<T>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,  \
                                            point, pMin, pMax);                                    \
    }
KRT_DEF_SUBPIX(8u, Ipp8u)
KRT_DEF_SUBPIX(16u, Ipp16u)
KRT_DEF_SUBPIX(32f, Ipp32f)
