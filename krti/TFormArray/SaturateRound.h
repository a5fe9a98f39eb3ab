// The resampling engine's store conversion of a work value into an integer pixel type:
// clamped to the type's range (strict lower test), then rounded with halves away from
// zero, in double. A NaN gives 0 for uint8, int8, uint16, int16 and uint32, and
// -2147483648 for int32 (the value a NaN takes through a signed 32-bit conversion,
// which int32 results have always had). +-Inf saturate.
// It lives in namespace resample beside the library-wide SaturateRound of
// Common/RoundHalfAway.h, whose rule it shares for every type but int32's NaN.
// T = unsigned char, signed char, unsigned short, short, unsigned int, int.
#ifndef KRT_TFORMARRAY_SATURATEROUND_H
#define KRT_TFORMARRAY_SATURATEROUND_H

namespace resample {

template <class T>
T SaturateRound(double value);

}  // namespace resample

#endif  // KRT_TFORMARRAY_SATURATEROUND_H
