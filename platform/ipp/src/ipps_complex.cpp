// Complex and polar math of runs: angle, Cartesian/polar conversion, magnitude and
// power spectrum. Single precision is computed in double and rounded once; the
// double magnitude falls back to hypot where the squares would overflow or
// underflow.
#include <cmath>
#include <limits>

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

// Null pointers are tested before the length, so a null pointer with a zero length reports
// ippStsNullPtrErr, not ippStsSizeErr. Callers with four pointers test the extra one themselves
// first, and callers with a single source pass it twice.
inline IppStatus Check3(const void* a, const void* b, const void* c, int len) {
    if (a == nullptr || b == nullptr || c == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    return ippStsNoErr;
}

// Squares of doubles leave the exact range below this and above its inverse.
constexpr double kTinyMagnitude = 1e-150;

// |a + i b| in double: the plain formula, or hypot where the squares would
// overflow or lose precision to underflow.
inline double MagnitudeOf(double a, double b) {
    // The fast result stands only if it lies between the two limits. For 3e200 and 4e200 the
    // squares become infinite and hypot returns 5e200; for 3e-200 and 4e-200 they vanish to zero
    // and hypot returns 5e-200. A NaN fails both comparisons, so it reaches hypot as well, and so
    // does an exact zero, for which hypot returns 0.
    const double m = std::sqrt(a * a + b * b);
    if (m >= kTinyMagnitude && m < std::numeric_limits<double>::infinity()) return m;
    return std::hypot(a, b);
}

// Both parts of an element are loaded before its result is stored, so dst may be the same array as
// re or im. Nothing is written to dst unless Check3 passes.
template <class T>
IppStatus Magnitude(const T* re, const T* im, T* dst, int len) {
    const IppStatus st = Check3(re, im, dst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) {
        const double a = re[i], b = im[i];
        // The largest float, about 3.4e38, squares to about 1.2e77, and the smallest non-zero one,
        // about 1.4e-45, to about 2e-90. Both are ordinary doubles, so float runs skip the range
        // test that MagnitudeOf makes.
        if constexpr (sizeof(T) == sizeof(float))
            dst[i] = static_cast<T>(std::sqrt(a * a + b * b));  // exact range of double
        else
            dst[i] = MagnitudeOf(a, b);
    }
    return ippStsNoErr;
}

// The square of the magnitude, with no root and no hypot fallback. For doubles, an element of
// 1e200 gives infinity, because the exact answer 1e400 is itself out of range.
template <class T>
IppStatus PowerSpectr(const T* re, const T* im, T* dst, int len) {
    const IppStatus st = Check3(re, im, dst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) {
        const double a = re[i], b = im[i];
        dst[i] = static_cast<T>(a * a + b * b);
    }
    return ippStsNoErr;
}

// The phase is in radians from -pi to pi: re = 0, im = 2 gives magnitude 2 and phase pi/2. On the
// negative real axis the sign of a zero im decides between pi and -pi. Float runs use MagnitudeOf
// too, but there hypot is reached only for zero, infinite or NaN elements.
template <class T>
IppStatus CartToPolar(const T* re, const T* im, T* magn, T* phase, int len) {
    if (phase == nullptr) return ippStsNullPtrErr;
    const IppStatus st = Check3(re, im, magn, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) {  // both parts read before either output is written
        const double a = re[i], b = im[i];
        magn[i] = static_cast<T>(MagnitudeOf(a, b));
        phase[i] = static_cast<T>(std::atan2(b, a));
    }
    return ippStsNoErr;
}

// Inverse of CartToPolar, with the phase in radians. The magnitude's sign is not tested, so -1 at
// phase 0 simply gives re = -1. A phase of pi/2 is not exact in binary, so re comes out as a tiny
// non-zero value.
template <class T>
IppStatus PolarToCart(const T* magn, const T* phase, T* re, T* im, int len) {
    if (im == nullptr) return ippStsNullPtrErr;
    const IppStatus st = Check3(magn, phase, re, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) {
        const double m = magn[i], p = phase[i];
        // Both products are finished before the first store, which lets re and im overlay magn and
        // phase.
        const double c = m * std::cos(p), s = m * std::sin(p);
        re[i] = static_cast<T>(c);
        im[i] = static_cast<T>(s);
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

// pSrc1 is the ordinate and pSrc2 the abscissa, so 1 and -1 give 3pi/4; swapping them changes the
// angle. The casts select the double atan2, and the result is rounded to float once.
extern "C" IppStatus ippsAtan2_32f_A24(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst,
                                       Ipp32s len) {
    const IppStatus st = Check3(pSrc1, pSrc2, pDst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i)
        pDst[i] = static_cast<Ipp32f>(std::atan2(static_cast<double>(pSrc1[i]), static_cast<double>(pSrc2[i])));
    return ippStsNoErr;
}

// Defines the four split-array entry points for one element type. S is pasted into the exported
// names while T picks the template instance, so the two must agree.
#define KRT_DEF_POLAR(S, T)                                                                     \
    extern "C" IppStatus ippsCartToPolar_##S(const T* pSrcRe, const T* pSrcIm, T* pDstMagn,     \
                                             T* pDstPhase, int len) {                           \
        return CartToPolar(pSrcRe, pSrcIm, pDstMagn, pDstPhase, len);                           \
    }                                                                                           \
    extern "C" IppStatus ippsPolarToCart_##S(const T* pSrcMagn, const T* pSrcPhase, T* pDstRe,  \
                                             T* pDstIm, int len) {                              \
        return PolarToCart(pSrcMagn, pSrcPhase, pDstRe, pDstIm, len);                           \
    }                                                                                           \
    extern "C" IppStatus ippsMagnitude_##S(const T* pSrcRe, const T* pSrcIm, T* pDst, int len) { \
        return Magnitude(pSrcRe, pSrcIm, pDst, len);                                            \
    }                                                                                           \
    extern "C" IppStatus ippsPowerSpectr_##S(const T* pSrcRe, const T* pSrcIm, T* pDst, int len) { \
        return PowerSpectr(pSrcRe, pSrcIm, pDst, len);                                          \
    }
KRT_DEF_POLAR(32f, Ipp32f)
KRT_DEF_POLAR(64f, Ipp64f)

extern "C" IppStatus ippsMagnitude_64fc(const Ipp64fc* pSrc, Ipp64f* pDst, int len) {
    // The parts are interleaved in one array, so pSrc fills two of the three pointer slots. The
    // loop calls MagnitudeOf directly and so keeps its protection against extreme values.
    const IppStatus st = Check3(pSrc, pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) pDst[i] = MagnitudeOf(pSrc[i].re, pSrc[i].im);
    return ippStsNoErr;
}

extern "C" IppStatus ippsPowerSpectr_64fc(const Ipp64fc* pSrc, Ipp64f* pDst, int len) {
    const IppStatus st = Check3(pSrc, pSrc, pDst, len);
    if (st != ippStsNoErr) return st;
    // Plain squares, as in PowerSpectr: a part of 1e200 gives infinity here, although
    // ippsMagnitude_64fc still returns a finite value for it.
    for (int i = 0; i < len; ++i) pDst[i] = pSrc[i].re * pSrc[i].re + pSrc[i].im * pSrc[i].im;
    return ippStsNoErr;
}

// Both parts of an element are read before either output is written.
extern "C" IppStatus ippsCplxToReal_32fc(const Ipp32fc* pSrc, Ipp32f* pDstRe, Ipp32f* pDstIm, int len) {
    const IppStatus st = Check3(pSrc, pDstRe, pDstIm, len);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < len; ++i) {
        const Ipp32fc v = pSrc[i];
        pDstRe[i] = v.re;
        pDstIm[i] = v.im;
    }
    return ippStsNoErr;
}
