// The cube roots of ippsCbrt_32f_A24 and ippsCbrt_64f_A50, one element at a time.
//
// The root is a seed from the exponent bits followed by Newton steps, then a short
// series around the root rounded to a third of the precision's bits, whose cube is
// exact: in single precision within 0.507 ulp, in double within half an ulp plus
// about 2^-17 ulp. ipp_cie_cbrt.cpp runs the same steps on whole vectors (the same
// operations in the same order, so the same values) and these functions on the tail.
#ifndef KRT_IPP_CIE_CBRT_H
#define KRT_IPP_CIE_CBRT_H

#include <cstdint>
#include <cstring>

namespace krt::ipp {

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

// The float steps of CieCbrt32 work on arguments in [2^-60, 2^60], where every
// intermediate single value stays normal and finite; others are scaled by 2^+-90
// first (the root by 2^-+30), which is exact.
constexpr float kCieCbrt32Low = 0x1p-60f;
constexpr float kCieCbrt32High = 0x1p60f;

// Seed of a^(1/3) for a float in that range: a third of its bits, with the bias
// restored (relative error below 4%). The third is taken in single precision (the
// bits converted, multiplied by 1/3 and truncated), which moves the seed by a few
// units of its last place only.
inline float CieCbrtSeed32(float a) {
    std::int32_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    bits = static_cast<std::int32_t>(static_cast<float>(bits) * (1.0f / 3.0f)) + 709921077;
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y;
}

// One Newton step of y^3 = a: (2y + a / y^2) / 3.
template <class T>
inline T CieCbrtNewton(T y, T a) {
    return (y + y + a / (y * y)) * (T(1) / T(3));
}

// The bits of a float or a double, and the masks that round it to a third of its
// significant bits (8 of 24, 17 of 53), where its cube is exact.
template <class T>
struct CieCbrtBits;
template <>
struct CieCbrtBits<float> {
    using Word = std::uint32_t;
    static constexpr Word kHalf = 0x8000u;
    static constexpr Word kKeep = 0xFFFF0000u;
};
template <>
struct CieCbrtBits<double> {
    using Word = std::uint64_t;
    static constexpr Word kHalf = Word{1} << 35;
    static constexpr Word kKeep = ~((Word{1} << 36) - 1);
};

// The last step, from y within 0.2% of the root of a: y rounded to a third of its
// bits, h, has an exact cube c = h^3, and a = c (1 - u) with u = (c - a) / c exact but
// for the quotient's rounding, so
//   cbrt(a) = h (1 - u)^(1/3) = h - h u (1/3 + u (1/9 + u (5/81 + u (10/243 + ...)))).
// Single precision: |u| < 0.01, the terms left out below 2^-38 relative; the result is
// within 0.507 ulp for every float (checked over all of them; 0.1% of them are not the
// nearest float). Double: y within 2e-6 gives |u| < 3e-5, the terms left out below
// 2^-80; within half an ulp plus about 2^-17 ulp.
template <class T>
inline T CieCbrtSeries(T y, T a) {
    using B = CieCbrtBits<T>;
    typename B::Word bits;
    std::memcpy(&bits, &y, sizeof bits);
    bits = (bits + B::kHalf) & B::kKeep;
    T h;
    std::memcpy(&h, &bits, sizeof h);
    const T c = (h * h) * h;
    const T u = (c - a) / c;
    const T p = u * (T(1) / T(3) + u * (T(1) / T(9) + u * (T(5) / T(81) + u * (T(10) / T(243)))));
    return h - h * p;
}

// The root of a float in [2^-60, 2^60], in single precision: the seed and one Newton
// step (within 0.2%), then the series.
inline float CieCbrt32Steps(float a) { return CieCbrtSeries(CieCbrtNewton(CieCbrtSeed32(a), a), a); }

// The root of a double in [2^-969, 2^960]: the seed and two Newton steps (within
// 2e-6), then the series.
inline double CieCbrt64Steps(double a) {
    return CieCbrtSeries(CieCbrtNewton(CieCbrtNewton(CieCbrtSeed(a), a), a), a);
}

// Cube root of one float; zeros, infinities and NaN are returned as they are.
inline float CieCbrt32(float x) {
    const float a0 = x < 0 ? -x : x;
    const bool regular = a0 > 0 && a0 <= 3.4028234663852886e38f;  // false for 0, inf and NaN
    const bool tiny = a0 < kCieCbrt32Low;
    const bool huge = a0 > kCieCbrt32High;
    const float scaleIn = tiny ? 0x1p90f : (huge ? 0x1p-90f : 1.0f);
    const float scaleOut = tiny ? 0x1p-30f : (huge ? 0x1p30f : 1.0f);
    const float a = regular ? a0 * scaleIn : 1.0f;
    const float y = CieCbrt32Steps(a) * scaleOut;
    return regular ? (x < 0 ? -y : y) : x;
}

// Cube root of one double. Arguments outside [2^-969, 2^960] are scaled by 2^+-162
// first (the root by 2^-+54), which keeps the seed's bit trick and the cube away from
// subnormals and overflow.
inline double CieCbrt64(double x) {
    const double a0 = x < 0 ? -x : x;
    const bool regular = a0 > 0 && a0 <= 1.7976931348623157e308;  // false for 0, inf and NaN
    const bool tiny = a0 < 0x1p-969;
    const bool huge = a0 > 0x1p960;
    const double scaleIn = tiny ? 0x1p162 : (huge ? 0x1p-162 : 1.0);
    const double scaleOut = tiny ? 0x1p-54 : (huge ? 0x1p54 : 1.0);
    const double a = regular ? a0 * scaleIn : 1.0;
    const double root = CieCbrt64Steps(a) * scaleOut;
    return regular ? (x < 0 ? -root : root) : x;
}

// The element loops: what the vector loops must give, bit for bit (their tests
// compare the two).
void CieCbrtElements32(const float* s, float* d, int n);
void CieCbrtElements64(const double* s, double* d, int n);

}  // namespace krt::ipp

#endif  // KRT_IPP_CIE_CBRT_H
