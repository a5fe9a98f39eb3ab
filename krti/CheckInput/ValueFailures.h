// The value tests of a float array in one pass: which of the failures below some
// element shows, as an OR of the bits.
//   vfNonInteger   not within 2^-23 of its truncation to a 32-bit integer (values
//                  outside [-2^31, 2^31) and infinities fail; NaN does not)
//   vfNonFinite    infinite or NaN
//   vfNaN          NaN
//   vfNegative     not >= 0 (NaN included)
//   vfNonPositive  not > 0 (NaN included)
#ifndef KRT_CHECKINPUT_VALUEFAILURES_H
#define KRT_CHECKINPUT_VALUEFAILURES_H

#include <cstddef>

enum ValueFailure { vfNonInteger = 1, vfNonFinite = 2, vfNaN = 4, vfNegative = 8, vfNonPositive = 16 };

int FloatValueFailures(const float* x, std::size_t n);
int FloatValueFailures(const double* x, std::size_t n);

#endif  // KRT_CHECKINPUT_VALUEFAILURES_H
