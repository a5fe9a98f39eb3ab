// The vector math and the pointer-layout matrix product of the CIE colour operators
// (ipp_cie.h): squares and one matrix times many vectors. The cube roots are in
// ipp_cie_cbrt.cpp.
#include <cstdint>
#include <cstring>

#include "ipp_cie.h"

// The branch-free loops vectorise only when floating-point operations may be assumed
// not to trap; no value changes (no contraction, no reassociation). GCC's own pragma:
// clang assumes no trapping by default.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

namespace krt::ipp {
namespace {

// A length of zero is a size error, not an empty success.
template <class T>
IppStatus CieCheckRun(const T* s, const T* d, int len) {
    if (s == nullptr || d == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    return ippStsNoErr;
}

// The pointer-layout product (see ipp_cie.h).
template <class T>
IppStatus CieMulMvaP(const T** m, int mShift, int width, int height, const T** v, int vShift, int vStride, int len,
                     T** out, int outShift, int outStride, int count) {
    // The matrix is a row-major table of element pointers: m[r * width + c] addresses row r,
    // column c. v[j] addresses component j of the first vector, and out[r] component r of the
    // first result.
    if (m == nullptr || v == nullptr || out == nullptr) return ippStsNullPtrErr;
    // A vector needs one component per matrix column, hence len has to equal width.
    if (width <= 0 || height <= 0 || len <= 0 || count <= 0 || len != width) return ippStsSizeErr;
    if (vStride <= 0 || outStride <= 0) return ippStsStrideErr;
    // All three pointer tables are checked before any result is stored, so an error return leaves
    // the output untouched.
    for (int i = 0; i < width * height; ++i)
        if (m[i] == nullptr) return ippStsNullPtrErr;
    for (int j = 0; j < len; ++j)
        if (v[j] == nullptr) return ippStsNullPtrErr;
    for (int r = 0; r < height; ++r)
        if (out[r] == nullptr) return ippStsNullPtrErr;

    constexpr int kMaxSide = 8;
    // Shifts and strides count bytes, not elements. memcpy reads the value without requiring that
    // the shifted address be aligned for T.
    auto element = [](const T* p, int shift) {
        T e;
        std::memcpy(&e, reinterpret_cast<const unsigned char*>(p) + shift, sizeof(T));
        return e;
    };
    if (width <= kMaxSide && height <= kMaxSide) {
        // The coefficients are gathered once, so the loops over the vectors no longer go through
        // the pointer table. They are packed by width, not by kMaxSide: row r starts at r * width.
        T coef[kMaxSide * kMaxSide];
        for (int i = 0; i < width * height; ++i) coef[i] = element(m[i], mShift);
        const unsigned char* in[kMaxSide];
        unsigned char* res[kMaxSide];
        // The shifts are applied here once; after this only the strides are added.
        for (int j = 0; j < len; ++j) in[j] = reinterpret_cast<const unsigned char*>(v[j]) + vShift;
        for (int r = 0; r < height; ++r) res[r] = reinterpret_cast<unsigned char*>(out[r]) + outShift;
        // Contiguous vectors (the colour planes' case): a plain loop over arrays.
        if (vStride == static_cast<int>(sizeof(T)) && outStride == static_cast<int>(sizeof(T)) && width == 3 &&
            height == 3) {
            // With both strides equal to sizeof(T), vector k is simply element k of each array.
            const T* p0 = reinterpret_cast<const T*>(in[0]);
            const T* p1 = reinterpret_cast<const T*>(in[1]);
            const T* p2 = reinterpret_cast<const T*>(in[2]);
            T* q0 = reinterpret_cast<T*>(res[0]);
            T* q1 = reinterpret_cast<T*>(res[1]);
            T* q2 = reinterpret_cast<T*>(res[2]);
            for (int k = 0; k < count; ++k) {
                // All three components are read before any result is stored, so the output planes
                // may be the input planes themselves.
                const T a = p0[k], b = p1[k], c = p2[k];
                // The sum runs left to right like the general loop below, so both paths round
                // alike. Row (1, 2, 3) times vector (4, 5, 6) gives (4 + 10) + 18 = 32.
                const T r0 = (coef[0] * a + coef[1] * b) + coef[2] * c;
                const T r1 = (coef[3] * a + coef[4] * b) + coef[5] * c;
                const T r2 = (coef[6] * a + coef[7] * b) + coef[8] * c;
                q0[k] = r0;
                q1[k] = r1;
                q2[k] = r2;
            }
            return ippStsNoErr;
        }
        for (int k = 0; k < count; ++k) {
            // y holds the whole result until every row is computed; storing row 0 at once would
            // spoil the input of row 1 when working in place.
            T x[kMaxSide], y[kMaxSide];
            // Widened before the multiplication: vector 70000 at a stride of 40000 lies
            // 2,800,000,000 bytes in, more than a 32-bit int holds.
            const std::ptrdiff_t vo = static_cast<std::ptrdiff_t>(k) * vStride;
            for (int j = 0; j < len; ++j) std::memcpy(&x[j], in[j] + vo, sizeof(T));
            for (int r = 0; r < height; ++r) {
                // Starting from the first product rather than from zero keeps a sum of negative
                // zeros negative, since 0 + (-0) is +0.
                T sum = coef[r * width] * x[0];
                for (int c = 1; c < width; ++c) sum = sum + coef[r * width + c] * x[c];
                y[r] = sum;
            }
            const std::ptrdiff_t oo = static_cast<std::ptrdiff_t>(k) * outStride;
            for (int r = 0; r < height; ++r) std::memcpy(res[r] + oo, &y[r], sizeof(T));
        }
        return ippStsNoErr;
    }
    // Larger matrices: the same sums, element by element from the tables.
    for (int k = 0; k < count; ++k) {
        const std::ptrdiff_t vo = static_cast<std::ptrdiff_t>(k) * vStride;
        const std::ptrdiff_t oo = static_cast<std::ptrdiff_t>(k) * outStride;
        // The height has no upper limit on this path, so the result buffer comes from the heap. It
        // serves the same purpose as y above and is released at the end of each pass.
        T* y = new T[static_cast<size_t>(height)];
        for (int r = 0; r < height; ++r) {
            T sum = T(0);
            for (int c = 0; c < width; ++c) {
                // The stride offset is added here and the shift inside element, which together
                // give the same address as in the small-matrix path.
                const T xc = element(reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(v[c]) + vo),
                                     vShift);
                const T mc = element(m[r * width + c], mShift);
                // At c == 0 the product replaces the initial zero, matching the small-matrix sum.
                sum = c == 0 ? mc * xc : sum + mc * xc;
            }
            y[r] = sum;
        }
        for (int r = 0; r < height; ++r)
            std::memcpy(reinterpret_cast<unsigned char*>(out[r]) + outShift + oo, &y[r], sizeof(T));
        delete[] y;
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

extern "C" {

IppStatus ippsSqr_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
    const IppStatus st = krt::ipp::CieCheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    // Each element is read before its own slot is written, so pDst may equal pSrc.
    for (int i = 0; i < len; ++i) pDst[i] = pSrc[i] * pSrc[i];
    return ippStsNoErr;
}

// T is deduced from the pointer tables, so this and the 64f entry share one implementation and
// return its status unchanged.
IppStatus ippmMul_mva_32f_P(const Ipp32f** ppSrc1, int src1RoiShift, int src1Width, int src1Height,
                            const Ipp32f** ppSrc2, int src2RoiShift, int src2Stride0, int src2Len, Ipp32f** ppDst,
                            int dstRoiShift, int dstStride0, int count) {
    return krt::ipp::CieMulMvaP(ppSrc1, src1RoiShift, src1Width, src1Height, ppSrc2, src2RoiShift, src2Stride0,
                                src2Len, ppDst, dstRoiShift, dstStride0, count);
}

IppStatus ippmMul_mva_64f_P(const Ipp64f** ppSrc1, int src1RoiShift, int src1Width, int src1Height,
                            const Ipp64f** ppSrc2, int src2RoiShift, int src2Stride0, int src2Len, Ipp64f** ppDst,
                            int dstRoiShift, int dstStride0, int count) {
    return krt::ipp::CieMulMvaP(ppSrc1, src1RoiShift, src1Width, src1Height, ppSrc2, src2RoiShift, src2Stride0,
                                src2Len, ppDst, dstRoiShift, dstStride0, count);
}

}  // extern "C"
