// The border value of the neighbourhood filters and of padding, converted once into
// the element type: floating types take the value as it comes (single rounds to the
// nearest single); integer types round to nearest (halves away from zero) and
// saturate at the type's range, NaN gives 0. A logical pad is 0 or 1 (NhoodPadLogical).
#ifndef KRT_FILTERS_NHOODPADVALUE_H
#define KRT_FILTERS_NHOODPADVALUE_H

#include <cmath>
#include <limits>
#include <type_traits>

template <class T>
inline T NhoodPadValue(double v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        if (!(v == v)) return T(0);
        const double r = std::round(v);
        if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(r);
    }
}

inline unsigned char NhoodPadLogical(double v) {
    const unsigned char b = NhoodPadValue<unsigned char>(v);
    return b > 1 ? 1 : b;
}

#endif  // KRT_FILTERS_NHOODPADVALUE_H
