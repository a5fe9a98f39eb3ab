// The engine's store conversion: the library's saturating rounding, int32 NaN apart.
#include "TFormArray/SaturateRound.h"

#include <climits>
#include <type_traits>

#include "Common/RoundHalfAway.h"

namespace resample {

template <class T>
T SaturateRound(double value) {
    // NaN is the one value unequal to itself. For int it is caught here, before the library's
    // rounding sees it.
    if (std::is_same_v<T, int> && value != value) return static_cast<T>(INT_MIN);
    // The leading :: picks the global template; an unqualified call would find this one and
    // recurse.
    return ::SaturateRound<T>(value);
}

template unsigned char SaturateRound<unsigned char>(double);
template signed char SaturateRound<signed char>(double);
template unsigned short SaturateRound<unsigned short>(double);
template short SaturateRound<short>(double);
template unsigned int SaturateRound<unsigned int>(double);
template int SaturateRound<int>(double);

}  // namespace resample
