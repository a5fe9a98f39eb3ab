// The single-precision colour twist on three planes (ippiColorTwist_32f_P3R), compiled
// for every instruction set Highway offers and chosen at run time. A pixel's result k
// is ((m[k][0] r + m[k][1] g) + m[k][2] b) + m[k][3] in double, with the coefficients
// and samples widened exactly, rounded once to single: the vector loop does the same
// multiplies and adds in the same order on each lane, the row tails use the element
// formula itself.
#include "ippcc_twist.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ippcc_twist.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#ifndef KRT_IPPCC_TWIST_ELEMENT
#define KRT_IPPCC_TWIST_ELEMENT
namespace krt::ipp {
inline float TwistElement(const double m[4], double r, double g, double b) {
    return static_cast<float>(((m[0] * r + m[1] * g) + m[2] * b) + m[3]);
}
}  // namespace krt::ipp
#endif

HWY_BEFORE_NAMESPACE();
namespace krt::ipp {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One row of w pixels; m holds the twist in double, row after row.
void TwistRow(const float* r, const float* g, const float* b, float* out0, float* out1, float* out2, int w,
              const double* m) {
    const hn::ScalableTag<double> df;
    const hn::Rebind<float, decltype(df)> dh;
    const int N = static_cast<int>(hn::Lanes(df));
    float* out[3] = {out0, out1, out2};
    int x = 0;
    // One lane: the element formula below (this target's narrowing saturates where the
    // element's rounding gives infinity).
    for (; HWY_TARGET != HWY_SCALAR && x + N <= w; x += N) {
        const auto vr = hn::PromoteTo(df, hn::LoadU(dh, r + x));
        const auto vg = hn::PromoteTo(df, hn::LoadU(dh, g + x));
        const auto vb = hn::PromoteTo(df, hn::LoadU(dh, b + x));
        // Every input lane is read before any result is stored: a result plane may be
        // an input plane.
        decltype(hn::DemoteTo(dh, vr)) res[3];
        for (int k = 0; k < 3; ++k) {
            const double* c = m + 4 * k;
            const auto s = hn::Add(hn::Add(hn::Add(hn::Mul(hn::Set(df, c[0]), vr), hn::Mul(hn::Set(df, c[1]), vg)),
                                           hn::Mul(hn::Set(df, c[2]), vb)),
                                   hn::Set(df, c[3]));
            res[k] = hn::DemoteTo(dh, s);
        }
        for (int k = 0; k < 3; ++k) hn::StoreU(res[k], dh, out[k] + x);
    }
    for (; x < w; ++x) {
        const double vr = r[x], vg = g[x], vb = b[x];
        const float a = TwistElement(m, vr, vg, vb), c = TwistElement(m + 4, vr, vg, vb),
                    e = TwistElement(m + 8, vr, vg, vb);
        out0[x] = a;
        out1[x] = c;
        out2[x] = e;
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::ipp
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {

HWY_EXPORT(TwistRow);

IppStatus ColorTwistPlanes32f(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* const pDst[3], int dstStep,
                              IppiSize roi, const Ipp32f twist[3][4]) {
    if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
    if (pSrc[0] == nullptr || pSrc[1] == nullptr || pSrc[2] == nullptr || pDst[0] == nullptr ||
        pDst[1] == nullptr || pDst[2] == nullptr)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    double m[12];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) m[4 * k + j] = twist[k][j];
    auto at = [](auto* base, int step, int y) {
        using Byte = std::conditional_t<std::is_const_v<std::remove_pointer_t<decltype(base)>>, const char, char>;
        return reinterpret_cast<decltype(base)>(reinterpret_cast<Byte*>(base) + static_cast<std::ptrdiff_t>(step) * y);
    };
    for (int y = 0; y < roi.height; ++y)
        HWY_DYNAMIC_DISPATCH(TwistRow)(at(pSrc[0], srcStep, y), at(pSrc[1], srcStep, y), at(pSrc[2], srcStep, y),
                                       at(pDst[0], dstStep, y), at(pDst[1], dstStep, y), at(pDst[2], dstStep, y),
                                       roi.width, m);
    return ippStsNoErr;
}

// The element formula on every pixel: the reference of the vector rows.
void ColorTwistPlanes32fElements(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* const pDst[3], int dstStep,
                                 IppiSize roi, const Ipp32f twist[3][4]) {
    double m[12];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) m[4 * k + j] = twist[k][j];
    for (int y = 0; y < roi.height; ++y) {
        const std::ptrdiff_t so = static_cast<std::ptrdiff_t>(srcStep) * y, dof = static_cast<std::ptrdiff_t>(dstStep) * y;
        const float* s[3];
        float* d[3];
        for (int k = 0; k < 3; ++k) {
            s[k] = reinterpret_cast<const float*>(reinterpret_cast<const char*>(pSrc[k]) + so);
            d[k] = reinterpret_cast<float*>(reinterpret_cast<char*>(pDst[k]) + dof);
        }
        for (int x = 0; x < roi.width; ++x) {
            const double r = s[0][x], g = s[1][x], b = s[2][x];
            const float v0 = TwistElement(m, r, g, b), v1 = TwistElement(m + 4, r, g, b),
                        v2 = TwistElement(m + 8, r, g, b);
            d[0][x] = v0;
            d[1][x] = v1;
            d[2][x] = v2;
        }
    }
}

}  // namespace krt::ipp
#undef HWY_TARGET_INCLUDE
#undef KRT_IPPCC_TWIST_ELEMENT
#endif  // HWY_ONCE
