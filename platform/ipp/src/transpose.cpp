// Transposition: ippiTranspose (images of 1, 3 or 4 samples per pixel, out of place
// and in place) and ippmTranspose_m_64f (a matrix with byte strides between rows and
// between elements). One template moves pixels of C samples between two byte-strided
// grids; the walk goes through tiles so that both sides stay in cache.
#include <algorithm>
#include <cstddef>

#include "ipp_internal.h"

namespace krt::ipp {

namespace {

constexpr int kTile = 32;

template <class T>
inline const T* At(const T* base, std::ptrdiff_t rowBytes, std::ptrdiff_t colBytes) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(base) + rowBytes + colBytes);
}
template <class T>
inline T* At(T* base, std::ptrdiff_t rowBytes, std::ptrdiff_t colBytes) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(base) + rowBytes + colBytes);
}

// One sample per pixel, pixels side by side on both sides: square tiles of one cache
// line's worth of elements, read row by row into a local tile and written out row by
// row, so that both the reads and the writes run along rows.
template <class T>
void TransposeDense(const T* src, std::ptrdiff_t s1, int w, int h, T* dst, std::ptrdiff_t d1) {
    constexpr int kLine = static_cast<int>(kAlignment / sizeof(T));
    T tile[kLine][kLine];
    for (int y0 = 0; y0 < h; y0 += kLine) {
        const int ny = std::min(h - y0, kLine);
        for (int x0 = 0; x0 < w; x0 += kLine) {
            const int nx = std::min(w - x0, kLine);
            for (int y = 0; y < ny; ++y) {
                const T* s = At(src, (y0 + y) * s1, static_cast<std::ptrdiff_t>(x0) * sizeof(T));
                for (int x = 0; x < nx; ++x) tile[x][y] = s[x];
            }
            for (int x = 0; x < nx; ++x) {
                T* d = At(dst, (x0 + x) * d1, static_cast<std::ptrdiff_t>(y0) * sizeof(T));
                for (int y = 0; y < ny; ++y) d[y] = tile[x][y];
            }
        }
    }
}

// Source pixel (x, y), x < w, y < h, goes to destination pixel (y, x). Strides in
// bytes: rows (s1, d1) and pixels within a row (s2, d2).
template <class T, int C>
void TransposeGrid(const T* src, std::ptrdiff_t s1, std::ptrdiff_t s2, int w, int h, T* dst,
                   std::ptrdiff_t d1, std::ptrdiff_t d2) {
    if (C == 1 && s2 == static_cast<std::ptrdiff_t>(sizeof(T)) && d2 == static_cast<std::ptrdiff_t>(sizeof(T))) {
        TransposeDense(src, s1, w, h, dst, d1);
        return;
    }
    for (int y0 = 0; y0 < h; y0 += kTile) {
        const int y1 = std::min(h, y0 + kTile);
        for (int x0 = 0; x0 < w; x0 += kTile) {
            const int x1 = std::min(w, x0 + kTile);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const T* s = At(src, y * s1, x * s2);
                    T* d = At(dst, x * d1, y * d2);
                    for (int c = 0; c < C; ++c) d[c] = s[c];
                }
            }
        }
    }
}

}  // namespace

template <class T, int C>
IppStatus Transpose(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi) {
    const IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    TransposeGrid<T, C>(src, srcStep, static_cast<std::ptrdiff_t>(C) * sizeof(T), roi.width, roi.height, dst,
                        dstStep, static_cast<std::ptrdiff_t>(C) * sizeof(T));
    return ippStsNoErr;
}

// In place: pixel (x, y) swaps with (y, x) for x > y; the diagonal stays.
template <class T, int C>
IppStatus TransposeInPlace(T* image, int step, IppiSize roi) {
    if (image == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0 || roi.width != roi.height) return ippStsSizeErr;
    if (step <= 0) return ippStsStepErr;
    const std::ptrdiff_t px = static_cast<std::ptrdiff_t>(C) * sizeof(T);
    const int n = roi.width;
    for (int y = 0; y < n; ++y) {
        for (int x = y + 1; x < n; ++x) {
            T* a = At(image, static_cast<std::ptrdiff_t>(y) * step, x * px);
            T* b = At(image, static_cast<std::ptrdiff_t>(x) * step, y * px);
            for (int c = 0; c < C; ++c) std::swap(a[c], b[c]);
        }
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp

#define KRT_DEF_TRANSPOSE(S, T, V, C)                                                              \
    extern "C" IppStatus ippiTranspose_##S##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep, \
                                                 IppiSize roiSize) {                               \
        return krt::ipp::Transpose<T, C>(pSrc, srcStep, pDst, dstStep, roiSize);                   \
    }
#define KRT_TRANSPOSE_CHANNELS(X, S, T) X(S, T, C1R, 1) X(S, T, C3R, 3) X(S, T, C4R, 4)
KRT_TRANSPOSE_CHANNELS(KRT_DEF_TRANSPOSE, 8u, Ipp8u)
KRT_TRANSPOSE_CHANNELS(KRT_DEF_TRANSPOSE, 16u, Ipp16u)
KRT_TRANSPOSE_CHANNELS(KRT_DEF_TRANSPOSE, 16s, Ipp16s)
KRT_TRANSPOSE_CHANNELS(KRT_DEF_TRANSPOSE, 32s, Ipp32s)
KRT_TRANSPOSE_CHANNELS(KRT_DEF_TRANSPOSE, 32f, Ipp32f)

#define KRT_DEF_TRANSPOSE_I(S, T, V, C)                                                            \
    extern "C" IppStatus ippiTranspose_##S##_##V(T* pSrcDst, int srcDstStep, IppiSize roiSize) {   \
        return krt::ipp::TransposeInPlace<T, C>(pSrcDst, srcDstStep, roiSize);                     \
    }
#define KRT_TRANSPOSE_I_CHANNELS(X, S, T) X(S, T, C1IR, 1) X(S, T, C3IR, 3) X(S, T, C4IR, 4)
KRT_TRANSPOSE_I_CHANNELS(KRT_DEF_TRANSPOSE_I, 32s, Ipp32s)
KRT_TRANSPOSE_I_CHANNELS(KRT_DEF_TRANSPOSE_I, 32f, Ipp32f)

extern "C" IppStatus ippmTranspose_m_64f(const Ipp64f* pSrc, int srcStride1, int srcStride2, int width,
                                         int height, Ipp64f* pDst, int dstStride1, int dstStride2) {
    if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
    if (width <= 0 || height <= 0) return ippStsSizeErr;
    if (srcStride1 <= 0 || srcStride2 <= 0 || dstStride1 <= 0 || dstStride2 <= 0) return ippStsStrideErr;
    krt::ipp::TransposeGrid<Ipp64f, 1>(pSrc, srcStride1, srcStride2, width, height, pDst, dstStride1, dstStride2);
    return ippStsNoErr;
}
