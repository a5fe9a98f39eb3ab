// The vector math and the pointer-layout matrix product of the CIE colour operators
// (ipp_cie.h): cube roots, squares and one matrix times many vectors.
//
// The cube root is a seed from the exponent bits followed by Newton steps, all in
// double precision, written as one branch-free loop body that the compiler
// vectorises; the double form ends with one step whose residual y^3 - a is formed
// exactly (Dekker's products), so its result is within half an ulp plus a
// vanishing term.
#include <cstdint>
#include <cstring>

#include "ipp_cie.h"

// The branch-free loops vectorise only when floating-point operations may be assumed
// not to trap; no value changes (no contraction, no reassociation).
#pragma GCC optimize("no-trapping-math")

namespace krt::ipp {
namespace {

// Seed of a^(1/3) for a positive normal double: a third of the upper word of its bits,
// with the bias restored (relative error below 4%).
inline double CieCbrtSeed(double a) {
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const std::uint32_t hi = static_cast<std::uint32_t>(bits >> 32) / 3u + 715094163u;
    bits = static_cast<std::uint64_t>(hi) << 32;
    double y;
    std::memcpy(&y, &bits, sizeof y);
    return y;
}

// The same seed from a positive normal float's bits.
inline float CieCbrtSeed32(float a) {
    std::uint32_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    bits = bits / 3u + 709921077u;
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y;
}

// One Halley step of y^3 = a: y (y^3 + 2a) / (2y^3 + a); the error e becomes about e^3.
inline double CieCbrtHalley(double y, double a) {
    const double y3 = y * y * y;
    return y * (y3 + a + a) / (y3 + y3 + a);
}

// One Newton step of y^3 = a: (2y + a / y^2) / 3.
inline double CieCbrtNewton(double y, double a) { return (y + y + a / (y * y)) * (1.0 / 3.0); }

// Veltkamp split of v into hi + lo, each with at most 26 significant bits.
inline void CieSplit(double v, double& hi, double& lo) {
    const double c = v * 134217729.0;  // 2^27 + 1
    hi = c - (c - v);
    lo = v - hi;
}

// Exact product u v = p + e (no overflow assumed).
inline void CieTwoProduct(double u, double v, double& p, double& e) {
    p = u * v;
    double uh, ul, vh, vl;
    CieSplit(u, uh, ul);
    CieSplit(v, vh, vl);
    e = ((uh * vh - p) + uh * vl + ul * vh) + ul * vl;
}

// Cube root of one float: the seed from the float's bits (subnormals scaled by 2^24
// first, the root by 2^-8), then two Halley steps in double, which leave a relative
// error near 1e-13, so the rounded float is within 1 ulp.
inline float CieCbrt32(float x) {
    const float a0 = x < 0 ? -x : x;
    const bool regular = a0 > 0 && a0 <= 3.4028234663852886e38f;  // false for 0, inf and NaN
    const bool tiny = a0 < 1.17549435e-38f;
    const float a = regular ? (tiny ? a0 * 16777216.0f : a0) : 1.0f;
    const double s = a;
    double y = CieCbrtSeed32(a);
    y = CieCbrtHalley(y, s);
    y = CieCbrtHalley(y, s);
    y = tiny ? y * (1.0 / 256.0) : y;
    const double r = x < 0 ? -y : y;
    return regular ? static_cast<float>(r) : x;
}

// Cube root of one double. Arguments outside [2^-969, 2^960] are scaled by 2^+-162
// first (the root by 2^-+54), which keeps the seed's bit trick and the exact
// residual away from subnormals and overflow.
inline double CieCbrt64(double x) {
    const double a0 = x < 0 ? -x : x;
    const bool regular = a0 > 0 && a0 <= 1.7976931348623157e308;  // false for 0, inf and NaN
    const bool tiny = a0 < 0x1p-969;
    const bool huge = a0 > 0x1p960;
    const double scaleIn = tiny ? 0x1p162 : (huge ? 0x1p-162 : 1.0);
    const double scaleOut = tiny ? 0x1p-54 : (huge ? 0x1p54 : 1.0);
    const double a = regular ? a0 * scaleIn : 1.0;
    double y = CieCbrtSeed(a);
    y = CieCbrtNewton(y, a);
    y = CieCbrtNewton(y, a);
    y = CieCbrtNewton(y, a);
    y = CieCbrtNewton(y, a);
    // Last step: r = y^3 - a with y^3 = y2 y formed exactly, y2 = y y = p2 + e2.
    double p2, e2, p3, e3;
    CieTwoProduct(y, y, p2, e2);
    CieTwoProduct(p2, y, p3, e3);
    const double r = ((p3 - a) + e3) + e2 * y;
    y = y - r / (3.0 * p2);
    const double root = y * scaleOut;
    return regular ? (x < 0 ? -root : root) : x;
}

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
    if (m == nullptr || v == nullptr || out == nullptr) return ippStsNullPtrErr;
    if (width <= 0 || height <= 0 || len <= 0 || count <= 0 || len != width) return ippStsSizeErr;
    if (vStride <= 0 || outStride <= 0) return ippStsStrideErr;
    for (int i = 0; i < width * height; ++i)
        if (m[i] == nullptr) return ippStsNullPtrErr;
    for (int j = 0; j < len; ++j)
        if (v[j] == nullptr) return ippStsNullPtrErr;
    for (int r = 0; r < height; ++r)
        if (out[r] == nullptr) return ippStsNullPtrErr;

    constexpr int kMaxSide = 8;
    auto element = [](const T* p, int shift) {
        T e;
        std::memcpy(&e, reinterpret_cast<const unsigned char*>(p) + shift, sizeof(T));
        return e;
    };
    if (width <= kMaxSide && height <= kMaxSide) {
        T coef[kMaxSide * kMaxSide];
        for (int i = 0; i < width * height; ++i) coef[i] = element(m[i], mShift);
        const unsigned char* in[kMaxSide];
        unsigned char* res[kMaxSide];
        for (int j = 0; j < len; ++j) in[j] = reinterpret_cast<const unsigned char*>(v[j]) + vShift;
        for (int r = 0; r < height; ++r) res[r] = reinterpret_cast<unsigned char*>(out[r]) + outShift;
        // Contiguous vectors (the colour planes' case): a plain loop over arrays.
        if (vStride == static_cast<int>(sizeof(T)) && outStride == static_cast<int>(sizeof(T)) && width == 3 &&
            height == 3) {
            const T* p0 = reinterpret_cast<const T*>(in[0]);
            const T* p1 = reinterpret_cast<const T*>(in[1]);
            const T* p2 = reinterpret_cast<const T*>(in[2]);
            T* q0 = reinterpret_cast<T*>(res[0]);
            T* q1 = reinterpret_cast<T*>(res[1]);
            T* q2 = reinterpret_cast<T*>(res[2]);
            for (int k = 0; k < count; ++k) {
                const T a = p0[k], b = p1[k], c = p2[k];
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
            T x[kMaxSide], y[kMaxSide];
            const std::ptrdiff_t vo = static_cast<std::ptrdiff_t>(k) * vStride;
            for (int j = 0; j < len; ++j) std::memcpy(&x[j], in[j] + vo, sizeof(T));
            for (int r = 0; r < height; ++r) {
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
        T* y = new T[static_cast<size_t>(height)];
        for (int r = 0; r < height; ++r) {
            T sum = T(0);
            for (int c = 0; c < width; ++c) {
                const T xc = element(reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(v[c]) + vo),
                                     vShift);
                const T mc = element(m[r * width + c], mShift);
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

IppStatus ippsCbrt_32f_A24(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
    const IppStatus st = krt::ipp::CieCheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) pDst[i] = krt::ipp::CieCbrt32(pSrc[i]);
    return ippStsNoErr;
}

IppStatus ippsCbrt_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len) {
    const IppStatus st = krt::ipp::CieCheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) pDst[i] = krt::ipp::CieCbrt64(pSrc[i]);
    return ippStsNoErr;
}

IppStatus ippsSqr_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
    const IppStatus st = krt::ipp::CieCheckRun(pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) pDst[i] = pSrc[i] * pSrc[i];
    return ippStsNoErr;
}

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
