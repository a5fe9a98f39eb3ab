// Halves away from zero, with the conversion to int kept defined for every double.
#include "Common/RoundHalfAway.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

int RoundHalfAway(double x) {
    const double r = x >= 0 ? std::floor(x + 0.5) : -std::floor(0.5 - x);
    // NaN fails both tests and lands here too.
    if (!(r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX))) return INT_MIN;
    return static_cast<int>(r);
}

template <class T>
T SaturateRound(double v) {
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (v < lo) return std::numeric_limits<T>::lowest();
    if (v > hi) return std::numeric_limits<T>::max();
    if (v != v) return T(0);
    // Within [lo, hi] with integral bounds the rounded value stays inside; 64 bits
    // hold the uint32 range too.
    return static_cast<T>(static_cast<std::int64_t>(v >= 0 ? std::floor(v + 0.5) : -std::floor(0.5 - v)));
}

template unsigned char SaturateRound<unsigned char>(double);
template signed char SaturateRound<signed char>(double);
template unsigned short SaturateRound<unsigned short>(double);
template short SaturateRound<short>(double);
template unsigned int SaturateRound<unsigned int>(double);
template int SaturateRound<int>(double);
