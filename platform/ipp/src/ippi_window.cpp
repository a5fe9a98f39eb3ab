// Window functions over a one-channel region: radial Bartlett and Hamming windows
// from the distance to the centre, and their separable forms (a column window times
// a row window). One loop per form, over the element type; the weight profile is a
// functor.
#include <cmath>
#include <new>
#include <type_traits>
#include <vector>

#include "arith_kernels.h"
#include "ippi_window.h"

namespace krt::ipp {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Normalised coordinate of sample j of n in [-1, 1]; 0 for a single sample.
inline double AxisCoordinate(int j, int n) {
    if (n == 1) return 0.0;
    const double half = (n - 1) / 2.0;
    return (j - half) / half;
}

struct BartlettProfile {
    double operator()(double r) const { return r > 1.0 ? 0.0 : 1.0 - r; }
};
struct HammingProfile {
    double operator()(double r) const { return r > 1.0 ? 0.08 : 0.54 - 0.46 * std::cos(kPi * r + kPi); }
};
// Weights of sample j of an axis of n samples; a single sample weighs 1.
struct BartlettAxis {
    double operator()(int j, int n) const {
        if (n == 1) return 1.0;
        const double half = (n - 1) / 2.0;
        return (2.0 / (n - 1)) * (half - std::fabs(j - half));
    }
};
struct HammingAxis {
    double operator()(int j, int n) const {
        if (n == 1) return 1.0;
        return 0.54 - 0.46 * std::cos(j * (2.0 * kPi / (n - 1)));
    }
};

// A windowed value back in the element type.
template <class T>
inline T Store(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        return Saturate<T>(static_cast<std::int64_t>(std::nearbyint(v)));
    }
}

template <class T, class Profile>
IppStatus Radial(const T* src, int ss, T* dst, int ds, IppiSize roi, Profile profile) {
    const IppStatus st = CheckRegion(src, ss, dst, ds, roi);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < roi.height; ++i) {
        const double y = AxisCoordinate(i, roi.height);
        const T* s = Row(src, ss, i);
        T* d = Row(dst, ds, i);
        for (int j = 0; j < roi.width; ++j) {
            const double x = AxisCoordinate(j, roi.width);
            d[j] = Store<T>(profile(std::sqrt(x * x + y * y)) * static_cast<double>(s[j]));
        }
    }
    return ippStsNoErr;
}

template <class T, class Axis>
IppStatus Separable(const T* src, int ss, T* dst, int ds, IppiSize roi, Axis axis) {
    const IppStatus st = CheckRegion(src, ss, dst, ds, roi);
    if (st != ippStsNoErr) return st;
    std::vector<double> wx;
    try {
        wx.resize(static_cast<std::size_t>(roi.width));
    } catch (const std::bad_alloc&) {
        return ippStsNoMemErr;
    }
    for (int j = 0; j < roi.width; ++j) wx[j] = axis(j, roi.width);
    for (int i = 0; i < roi.height; ++i) {
        const double wy = axis(i, roi.height);
        const T* s = Row(src, ss, i);
        T* d = Row(dst, ds, i);
        for (int j = 0; j < roi.width; ++j) d[j] = Store<T>((wy * static_cast<double>(s[j])) * wx[j]);
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

#define KRT_DEF_WINDOW(NAME, FORM, WEIGHT, S, T)                                                             \
    extern "C" IppStatus ippi##NAME##_##S##_C1R(const T* pSrc, int srcStep, T* pDst, int dstStep,           \
                                                IppiSize roiSize) {                                         \
        return FORM(pSrc, srcStep, pDst, dstStep, roiSize, WEIGHT());                                       \
    }
#define KRT_DEF_WINDOW_TYPES(NAME, FORM, WEIGHT)                                                             \
    KRT_DEF_WINDOW(NAME, FORM, WEIGHT, 8u, Ipp8u)                                                            \
    KRT_DEF_WINDOW(NAME, FORM, WEIGHT, 16u, Ipp16u)                                                          \
    KRT_DEF_WINDOW(NAME, FORM, WEIGHT, 32f, Ipp32f)
KRT_DEF_WINDOW_TYPES(WinBartlett, Radial, BartlettProfile)
KRT_DEF_WINDOW_TYPES(WinHamming, Radial, HammingProfile)
KRT_DEF_WINDOW_TYPES(WinBartlettSep, Separable, BartlettAxis)
KRT_DEF_WINDOW_TYPES(WinHammingSep, Separable, HammingAxis)
