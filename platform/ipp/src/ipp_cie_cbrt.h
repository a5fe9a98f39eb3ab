// The cube roots of ippsCbrt_32f_A24 and ippsCbrt_64f_A50, one element at a time.
//
// The root is a seed from the exponent bits followed by Halley or Newton steps, all in
// double precision; the double form ends with one step whose residual y^3 - a is
// formed exactly (Dekker's products), so its result is within half an ulp plus a
// vanishing term. ipp_cie_cbrt.cpp runs the same steps on whole vectors (the same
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

// The element loops: what the vector loops must give, bit for bit (their tests
// compare the two).
void CieCbrtElements32(const float* s, float* d, int n);
void CieCbrtElements64(const double* s, double* d, int n);

}  // namespace krt::ipp

#endif  // KRT_IPP_CIE_CBRT_H
