// What the resize and warp families share: interpolation kernels, the clipped
// source, rounding of results into the element type, and small geometry helpers.
#ifndef KRT_IPP_GEOMETRY_COMMON_H
#define KRT_IPP_GEOMETRY_COMMON_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ipp_internal.h"
#include "ippi_geometry.h"

namespace krt::ipp::geo {

// True when the processor runs AVX2 code (asked once).
inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

enum class Kernel { kNearest, kLinear, kCubic, kLanczos, kSuper };

// A kernel and, for the cubic family, its (B, C) parameters.
struct KernelSpec {
    Kernel kind = Kernel::kNearest;
    double b = 0.0;
    double c = 0.5;
};

// Which codes a function accepts beyond nearest, linear and cubic (4).
enum KernelSet : unsigned {
    kAllowBasic = 0,
    kAllowSuperLanczos = 1u << 0,  // 8 and 16
    kAllowCubicBC = 1u << 1,       // 5, 6, 7
};

// The kernel of an interpolation code; false for a code the function refuses.
inline bool KernelOf(int interpolation, unsigned allowed, KernelSpec* spec) {
    switch (interpolation) {
        case IPPI_INTER_NN: spec->kind = Kernel::kNearest; return true;
        case IPPI_INTER_LINEAR: spec->kind = Kernel::kLinear; return true;
        case IPPI_INTER_CUBIC:
        case IPPI_INTER_CUBIC2P_CATMULLROM:
            if (interpolation != IPPI_INTER_CUBIC && !(allowed & kAllowCubicBC)) return false;
            *spec = KernelSpec{Kernel::kCubic, 0.0, 0.5};
            return true;
        case IPPI_INTER_CUBIC2P_BSPLINE:
            if (!(allowed & kAllowCubicBC)) return false;
            *spec = KernelSpec{Kernel::kCubic, 1.0, 0.0};
            return true;
        case IPPI_INTER_CUBIC2P_B05C03:
            if (!(allowed & kAllowCubicBC)) return false;
            *spec = KernelSpec{Kernel::kCubic, 0.5, 0.3};
            return true;
        case IPPI_INTER_SUPER:
            if (!(allowed & kAllowSuperLanczos)) return false;
            spec->kind = Kernel::kSuper;
            return true;
        case IPPI_INTER_LANCZOS:
            if (!(allowed & kAllowSuperLanczos)) return false;
            spec->kind = Kernel::kLanczos;
            return true;
        default: return false;
    }
}

// The two-parameter cubic family (B, C) at distance x.
inline double CubicBC(double x, double b, double c) {
    x = std::fabs(x);
    if (x < 1.0)
        return ((12.0 - 9.0 * b - 6.0 * c) * x * x * x + (-18.0 + 12.0 * b + 6.0 * c) * x * x + (6.0 - 2.0 * b)) /
               6.0;
    if (x < 2.0)
        return ((-b - 6.0 * c) * x * x * x + (6.0 * b + 30.0 * c) * x * x + (-12.0 * b - 48.0 * c) * x +
                (8.0 * b + 24.0 * c)) /
               6.0;
    return 0.0;
}

// Lanczos window of three lobes: sinc(x) sinc(x / 3) for |x| < 3.
inline double Lanczos3(double x) {
    x = std::fabs(x);
    if (x < 1e-12) return 1.0;
    if (x >= 3.0) return 0.0;
    const double pi = 3.14159265358979323846;
    const double px = pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The source: the image's plane pointers, step and the ROI clipped to the image,
// as the half-open pixel ranges [x0, x1) x [y0, y1).
struct Clip {
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// srcRoi intersected with the image rectangle.
inline Clip ClipRoi(IppiSize size, IppiRect roi) {
    const long long x0 = std::max<long long>(0, roi.x);
    const long long y0 = std::max<long long>(0, roi.y);
    const long long x1 = std::min<long long>(size.width, static_cast<long long>(roi.x) + roi.width);
    const long long y1 = std::min<long long>(size.height, static_cast<long long>(roi.y) + roi.height);
    return Clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::max(x0, x1)),
                static_cast<int>(std::max(y0, y1))};
}

// Rounding of a computed value into an element: nearest with ties away from zero
// and saturation for the integer types; unchanged for float.
template <class T>
inline T Store(float v) {
    if constexpr (std::is_same_v<T, Ipp32f>) {
        return v;
    } else {
        constexpr float lo = static_cast<float>(std::numeric_limits<T>::min());
        constexpr float hi = static_cast<float>(std::numeric_limits<T>::max());
        v = v > lo ? v : lo;  // NaN too
        v = v < hi ? v : hi;
        // Exact: the fraction is taken from the truncated value, never added to it.
        int t = static_cast<int>(v);  // toward zero
        const float f = v - static_cast<float>(t);  // exact, |f| < 1
        if constexpr (std::is_unsigned_v<T>) {
            t += f >= 0.5f;
        } else {
            t += f >= 0.5f;
            t -= f <= -0.5f;
        }
        return static_cast<T>(t);
    }
}

// Exact sine and cosine for multiples of 90 degrees, so that quarter turns move
// pixels onto pixels.
inline void SinCosDegrees(double angle, double* s, double* c) {
    const double turns = angle / 90.0;
    if (std::isfinite(turns) && turns == std::floor(turns)) {
        const long long q = static_cast<long long>(std::fmod(turns, 4.0) + 4.0) % 4;
        static const double kSin[4] = {0.0, 1.0, 0.0, -1.0};
        static const double kCos[4] = {1.0, 0.0, -1.0, 0.0};
        *s = kSin[q];
        *c = kCos[q];
        return;
    }
    const double r = angle * (3.14159265358979323846 / 180.0);
    *s = std::sin(r);
    *c = std::cos(r);
}

// Checks of the source common to every transform.
inline IppStatus CheckSource(const void* const* planes, int count, IppiSize size, int step, IppiRect roi) {
    for (int i = 0; i < count; ++i)
        if (planes[i] == nullptr) return ippStsNullPtrErr;
    if (size.width <= 0 || size.height <= 0 || roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (step <= 0) return ippStsStepErr;
    return ippStsNoErr;
}
inline IppStatus CheckPlanes(const void* const* planes, int count) {
    for (int i = 0; i < count; ++i)
        if (planes[i] == nullptr) return ippStsNullPtrErr;
    return ippStsNoErr;
}

}  // namespace krt::ipp::geo

#endif  // KRT_IPP_GEOMETRY_COMMON_H
