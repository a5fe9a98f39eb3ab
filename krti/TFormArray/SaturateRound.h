// The resampling engine's store conversion of a work value into an integer pixel type:
// clamped to the type's range (strict lower test), then rounded with halves away from
// zero, in double. A NaN gives 0 for uint8, int8, uint16, int16 and uint32, and
// -2147483648 for int32 (the value a NaN takes through a signed 32-bit conversion,
// which int32 results have always had). +-Inf saturate.
// The rule is the library's SaturateRound (Common/RoundHalfAway.h) but for int32's
// NaN; it is written out here, inline, because the pass runs it for every stored value.
// T = unsigned char, signed char, unsigned short, short, unsigned int, int.
#ifndef KRT_TFORMARRAY_SATURATEROUND_H
#define KRT_TFORMARRAY_SATURATEROUND_H

#include <climits>
#include <limits>
#include <type_traits>

namespace resample {

template <class T>
inline T SaturateRound(double value) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "an integer pixel type");
    if (value != value) return std::is_same_v<T, int> ? static_cast<T>(INT_MIN) : T(0);
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (lo > value)
        value = lo;
    else if (value > hi)
        value = hi;
    // Truncation is the floor here: both operands are positive.
    const long long r = value >= 0 ? static_cast<long long>(value + 0.5) : -static_cast<long long>(0.5 - value);
    return static_cast<T>(r);
}

}  // namespace resample

#endif  // KRT_TFORMARRAY_SATURATEROUND_H
