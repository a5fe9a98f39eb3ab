// Small-matrix algebra (ippmDet, ippmQRDecomp, ippmQRBackSubst, ippmInvert,
// ippmMul, ippmLComb_vv): one template per operation over the element type and
// over how a batch is addressed (one matrix, matrices a byte stride apart, or a
// pointer list with a common shift). The decompositions run through Eigen on a
// copy of each matrix; results are written back through the caller's strides.
#include <Eigen/Dense>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "ipp_internal.h"
#include "ippm.h"
#include "ippm_algebra.h"

namespace krt::ipp {
namespace {

template <class T>
using Mat = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;

template <class T>
T* Shift(T* p, std::ptrdiff_t bytes) {
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + bytes);
}

// Where item k of a batch starts: base + k x stride0, or list[k] + shift.
template <class T>
struct Batch {
    T* base;
    T* const* list;
    std::ptrdiff_t offset;  // stride0 of a strided batch, the shift of a listed one

    T* operator[](int k) const { return list != nullptr ? Shift(list[k], offset) : Shift(base, offset * k); }
    // Every item has an address (a list is read only for a positive count).
    bool Present(int count) const {
        if (list == nullptr) return base != nullptr;
        for (int k = 0; k < count; ++k)
            if (list[k] == nullptr) return false;
        return true;
    }
    bool StrideOk() const { return list != nullptr || offset >= 0; }
};
template <class T>
Batch<T> One(T* p) {
    return {p, nullptr, 0};
}
template <class T>
Batch<T> Strided(T* p, int stride0) {
    return {p, nullptr, stride0};
}
// A null list gives a batch without addresses (null base).
template <class T>
Batch<T> Listed(T* const* list, int shift) {
    return {nullptr, list, shift};
}

// Element (i, j) of matrix k at at[k] + i x s1 + j x s2 bytes.
template <class T>
struct Matrices {
    Batch<T> at;
    int s1;
    int s2;
    T& operator()(int k, int i, int j) const {
        return *Shift(at[k], static_cast<std::ptrdiff_t>(i) * s1 + static_cast<std::ptrdiff_t>(j) * s2);
    }
    bool StrideOk() const { return at.StrideOk() && s1 > 0 && s2 > 0; }
};

// Element i of vector k at at[k] + i x s2 bytes.
template <class T>
struct Vectors {
    Batch<T> at;
    int s2;
    T& operator()(int k, int i) const { return *Shift(at[k], static_cast<std::ptrdiff_t>(i) * s2); }
    bool StrideOk() const { return at.StrideOk() && s2 > 0; }
};

// Null pointers first, then sizes, then strides.
IppStatus Verdict(bool pointers, bool sizes, bool strides) {
    if (!pointers) return ippStsNullPtrErr;
    if (!sizes) return ippStsSizeErr;
    if (!strides) return ippStsStrideErr;
    return ippStsNoErr;
}

template <class T>
void Load(const Matrices<const T>& a, int k, int rows, int cols, Mat<T>& m) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) m(i, j) = a(k, i, j);
}
template <class T>
void Store(const Mat<T>& m, const Matrices<T>& d, int k) {
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) d(k, i, j) = m(i, j);
}

// ---- Determinants --------------------------------------------------------------

template <class T>
IppStatus Det(const Matrices<const T>& a, int n, T* buffer, T* dst, int count) {
    const bool sizes = n > 0 && count > 0;
    const IppStatus st = Verdict(a.at.Present(count) && buffer != nullptr && dst != nullptr, sizes,
                                 a.StrideOk());
    if (st != ippStsNoErr) return st;
    Mat<T> m(n, n);
    Eigen::PartialPivLU<Mat<T>> lu(n);
    for (int k = 0; k < count; ++k) {
        Load(a, k, n, n, m);
        // Up to 3 x 3 by cofactors: exact for small integer entries, no pivoting.
        if (n == 1) {
            dst[k] = m(0, 0);
        } else if (n == 2) {
            dst[k] = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
        } else if (n == 3) {
            dst[k] = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                     m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                     m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
        } else {
            lu.compute(m);
            dst[k] = lu.determinant();
        }
    }
    return ippStsNoErr;
}

// ---- QR decomposition and back substitution ------------------------------------

// Eigen's Householder QR keeps R on and above the diagonal and the essential part of
// each reflector (its first entry 1 implied) below it; the reflector's factor tau is
// 2 / (v^T v), or 0 when Eigen left the column alone and stored no vector. The back
// substitution recomputes tau from the stored vector, so nothing else is kept.
template <class T>
IppStatus QRDecomp(const Matrices<const T>& a, T* buffer, const Matrices<T>& d, int w, int h, int count) {
    const bool sizes = w > 0 && h > 0 && count > 0;
    const IppStatus st =
        Verdict(a.at.Present(count) && d.at.Present(count) && buffer != nullptr, sizes && h >= w,
                a.StrideOk() && d.StrideOk());
    if (st != ippStsNoErr) return st;
    Mat<T> m(h, w);
    Eigen::HouseholderQR<Mat<T>> qr(h, w);
    for (int k = 0; k < count; ++k) {
        Load(a, k, h, w, m);
        qr.compute(m);
        const Mat<T>& r = qr.matrixQR();
        for (int c = 0; c < w; ++c)
            if (r(c, c) == T(0)) return ippStsDivByZeroErr;  // column rank below the width
        Store(r, d, k);
    }
    return ippStsNoErr;
}

template <class T>
IppStatus QRBackSubst(const Matrices<const T>& qr, T* buffer, const Vectors<const T>& b, const Vectors<T>& x, int w,
                      int h, int count) {
    const bool sizes = w > 0 && h > 0 && count > 0;
    const IppStatus st = Verdict(
        qr.at.Present(count) && b.at.Present(count) && x.at.Present(count) && buffer != nullptr,
        sizes && h >= w, qr.StrideOk() && b.StrideOk() && x.StrideOk());
    if (st != ippStsNoErr) return st;
    std::vector<T> y(h);
    std::vector<T> sol(w);
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < h; ++i) y[i] = b(k, i);
        // y = Q^T b, one reflector after the other.
        for (int c = 0; c < w; ++c) {
            T ss = 0;
            bool stored = false;
            for (int i = c + 1; i < h; ++i) {
                const T v = qr(k, i, c);
                stored = stored || v != T(0);
                ss += v * v;
            }
            if (!stored) continue;
            const T tau = T(2) / (T(1) + ss);
            T dot = y[c];
            for (int i = c + 1; i < h; ++i) dot += qr(k, i, c) * y[i];
            const T f = tau * dot;
            y[c] -= f;
            for (int i = c + 1; i < h; ++i) y[i] -= f * qr(k, i, c);
        }
        // R sol = y[0 .. w-1].
        for (int c = w - 1; c >= 0; --c) {
            const T rcc = qr(k, c, c);
            if (rcc == T(0)) return ippStsDivByZeroErr;
            T s = y[c];
            for (int j = c + 1; j < w; ++j) s -= qr(k, c, j) * sol[j];
            sol[c] = s / rcc;
        }
        for (int c = 0; c < w; ++c) x(k, c) = sol[c];
    }
    return ippStsNoErr;
}

// ---- Inversion -------------------------------------------------------------------

template <class T>
IppStatus Invert(const Matrices<const T>& a, T* buffer, const Matrices<T>& d, int n, int count) {
    const bool sizes = n > 0 && count > 0;
    const IppStatus st =
        Verdict(a.at.Present(count) && d.at.Present(count) && buffer != nullptr, sizes,
                a.StrideOk() && d.StrideOk());
    if (st != ippStsNoErr) return st;
    Mat<T> m(n, n);
    Mat<T> inv(n, n);
    Eigen::PartialPivLU<Mat<T>> lu(n);
    for (int k = 0; k < count; ++k) {
        Load(a, k, n, n, m);
        lu.compute(m);
        for (int c = 0; c < n; ++c)
            if (lu.matrixLU()(c, c) == T(0)) return ippStsDivByZeroErr;
        inv = lu.inverse();
        Store(inv, d, k);
    }
    return ippStsNoErr;
}

// ---- Products ----------------------------------------------------------------------

// One matrix (height ah x width aw) times one matrix (bh x bw).
template <class T>
IppStatus MulMM(const Matrices<const T>& a, int aw, int ah, const Matrices<const T>& b, int bw, int bh,
                const Matrices<T>& c) {
    const bool sizes = aw > 0 && ah > 0 && bw > 0 && bh > 0;
    const IppStatus st = Verdict(a.at.Present(1) && b.at.Present(1) && c.at.Present(1),
                                 sizes && aw == bh, a.StrideOk() && b.StrideOk() && c.StrideOk());
    if (st != ippStsNoErr) return st;
    Mat<T> out(ah, bw);
    for (int i = 0; i < ah; ++i)
        for (int j = 0; j < bw; ++j) {
            T s = 0;
            for (int q = 0; q < aw; ++q) s += a(0, i, q) * b(0, q, j);
            out(i, j) = s;
        }
    Store(out, c, 0);
    return ippStsNoErr;
}

// Matrix k (height ah x width aw) times vector k (len = aw) into vector k of ah.
template <class T>
IppStatus MulMV(const Matrices<const T>& a, int aw, int ah, const Vectors<const T>& v, int len,
                const Vectors<T>& d, int count) {
    const bool sizes = aw > 0 && ah > 0 && len > 0 && count > 0;
    const IppStatus st = Verdict(a.at.Present(count) && v.at.Present(count) && d.at.Present(count),
                                 sizes && len == aw, a.StrideOk() && v.StrideOk() && d.StrideOk());
    if (st != ippStsNoErr) return st;
    std::vector<T> out(ah);
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < ah; ++i) {
            T s = 0;
            for (int j = 0; j < aw; ++j) s += a(k, i, j) * v(k, j);
            out[i] = s;
        }
        for (int i = 0; i < ah; ++i) d(k, i) = out[i];
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

extern "C" {

IppStatus ippmDet_ma_32f(const Ipp32f* pSrc, int srcStride0, int srcStride1, int srcStride2, int widthHeight,
                         Ipp32f* pBuffer, Ipp32f* pDst, int count) {
    return Det<Ipp32f>({Strided(pSrc, srcStride0), srcStride1, srcStride2}, widthHeight, pBuffer, pDst, count);
}
IppStatus ippmDet_ma_64f(const Ipp64f* pSrc, int srcStride0, int srcStride1, int srcStride2, int widthHeight,
                         Ipp64f* pBuffer, Ipp64f* pDst, int count) {
    return Det<Ipp64f>({Strided(pSrc, srcStride0), srcStride1, srcStride2}, widthHeight, pBuffer, pDst, count);
}

IppStatus ippmQRDecomp_m_64f(const Ipp64f* pSrc, int srcStride1, int srcStride2, Ipp64f* pBuffer, Ipp64f* pDst,
                             int dstStride1, int dstStride2, int width, int height) {
    return QRDecomp<Ipp64f>({One(pSrc), srcStride1, srcStride2}, pBuffer, {One(pDst), dstStride1, dstStride2},
                            width, height, 1);
}
IppStatus ippmQRDecomp_ma_32f(const Ipp32f* pSrc, int srcStride0, int srcStride1, int srcStride2,
                              Ipp32f* pBuffer, Ipp32f* pDst, int dstStride0, int dstStride1, int dstStride2,
                              int width, int height, int count) {
    return QRDecomp<Ipp32f>({Strided(pSrc, srcStride0), srcStride1, srcStride2}, pBuffer,
                            {Strided(pDst, dstStride0), dstStride1, dstStride2}, width, height, count);
}
IppStatus ippmQRDecomp_ma_64f_L(const Ipp64f** ppSrc, int srcRoiShift, int srcStride1, int srcStride2,
                                Ipp64f* pBuffer, Ipp64f** ppDst, int dstRoiShift, int dstStride1,
                                int dstStride2, int width, int height, int count) {
    return QRDecomp<Ipp64f>({Listed(ppSrc, srcRoiShift), srcStride1, srcStride2}, pBuffer,
                            {Listed(ppDst, dstRoiShift), dstStride1, dstStride2}, width, height, count);
}

IppStatus ippmQRBackSubst_mv_64f(const Ipp64f* pSrc1, int src1Stride1, int src1Stride2, Ipp64f* pBuffer,
                                 const Ipp64f* pSrc2, int src2Stride2, Ipp64f* pDst, int dstStride2, int width,
                                 int height) {
    return QRBackSubst<Ipp64f>({One(pSrc1), src1Stride1, src1Stride2}, pBuffer, {One(pSrc2), src2Stride2},
                               {One(pDst), dstStride2}, width, height, 1);
}
IppStatus ippmQRBackSubst_mava_32f(const Ipp32f* pSrc1, int src1Stride0, int src1Stride1, int src1Stride2,
                                   Ipp32f* pBuffer, const Ipp32f* pSrc2, int src2Stride0, int src2Stride2,
                                   Ipp32f* pDst, int dstStride0, int dstStride2, int width, int height,
                                   int count) {
    return QRBackSubst<Ipp32f>({Strided(pSrc1, src1Stride0), src1Stride1, src1Stride2}, pBuffer,
                               {Strided(pSrc2, src2Stride0), src2Stride2}, {Strided(pDst, dstStride0), dstStride2},
                               width, height, count);
}
IppStatus ippmQRBackSubst_mava_64f_L(const Ipp64f** ppSrc1, int src1RoiShift, int src1Stride1, int src1Stride2,
                                     Ipp64f* pBuffer, const Ipp64f** ppSrc2, int src2RoiShift, int src2Stride2,
                                     Ipp64f** ppDst, int dstRoiShift, int dstStride2, int width, int height,
                                     int count) {
    return QRBackSubst<Ipp64f>({Listed(ppSrc1, src1RoiShift), src1Stride1, src1Stride2}, pBuffer,
                               {Listed(ppSrc2, src2RoiShift), src2Stride2}, {Listed(ppDst, dstRoiShift), dstStride2},
                               width, height, count);
}

IppStatus ippmInvert_m_64f(const Ipp64f* pSrc, int srcStride1, int srcStride2, Ipp64f* pBuffer, Ipp64f* pDst,
                           int dstStride1, int dstStride2, int widthHeight) {
    return Invert<Ipp64f>({One(pSrc), srcStride1, srcStride2}, pBuffer, {One(pDst), dstStride1, dstStride2},
                          widthHeight, 1);
}
IppStatus ippmInvert_ma_32f_L(const Ipp32f** ppSrc, int srcRoiShift, int srcStride1, int srcStride2,
                              Ipp32f* pBuffer, Ipp32f** ppDst, int dstRoiShift, int dstStride1, int dstStride2,
                              int widthHeight, int count) {
    return Invert<Ipp32f>({Listed(ppSrc, srcRoiShift), srcStride1, srcStride2}, pBuffer,
                          {Listed(ppDst, dstRoiShift), dstStride1, dstStride2}, widthHeight, count);
}

IppStatus ippmMul_mm_64f(const Ipp64f* pSrc1, int src1Stride1, int src1Stride2, int src1Width, int src1Height,
                         const Ipp64f* pSrc2, int src2Stride1, int src2Stride2, int src2Width, int src2Height,
                         Ipp64f* pDst, int dstStride1, int dstStride2) {
    return MulMM<Ipp64f>({One(pSrc1), src1Stride1, src1Stride2}, src1Width, src1Height,
                         {One(pSrc2), src2Stride1, src2Stride2}, src2Width, src2Height,
                         {One(pDst), dstStride1, dstStride2});
}
IppStatus ippmMul_mva_64f(const Ipp64f* pSrc1, int src1Stride1, int src1Stride2, int src1Width, int src1Height,
                          const Ipp64f* pSrc2, int src2Stride0, int src2Stride2, int src2Len, Ipp64f* pDst,
                          int dstStride0, int dstStride2, int count) {
    // The one matrix serves every vector: a batch of stride 0.
    return MulMV<Ipp64f>({One(pSrc1), src1Stride1, src1Stride2}, src1Width, src1Height,
                         {Strided(pSrc2, src2Stride0), src2Stride2}, src2Len, {Strided(pDst, dstStride0), dstStride2},
                         count);
}
IppStatus ippmMul_mava_32f_L(const Ipp32f** ppSrc1, int src1RoiShift, int src1Stride1, int src1Stride2,
                             int src1Width, int src1Height, const Ipp32f** ppSrc2, int src2RoiShift,
                             int src2Stride2, int src2Len, Ipp32f** ppDst, int dstRoiShift, int dstStride2,
                             int count) {
    return MulMV<Ipp32f>({Listed(ppSrc1, src1RoiShift), src1Stride1, src1Stride2}, src1Width, src1Height,
                         {Listed(ppSrc2, src2RoiShift), src2Stride2}, src2Len, {Listed(ppDst, dstRoiShift), dstStride2},
                         count);
}

IppStatus ippmLComb_vv_32f(const Ipp32f* pSrc1, int src1Stride2, Ipp32f scale1, const Ipp32f* pSrc2,
                           int src2Stride2, Ipp32f scale2, Ipp32f* pDst, int dstStride2, int len) {
    // One vector of a vector array; its Stride0 is never used, any positive value does.
    return ippmLComb_vava_32f(pSrc1, 1, src1Stride2, scale1, pSrc2, 1, src2Stride2, scale2, pDst, 1, dstStride2, len,
                              1);
}

}  // extern "C"
