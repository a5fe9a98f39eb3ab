// Rounding of doubles with halves away from zero, the rule every value the library
// stores into an integer class follows (arithmetic, linear combinations, resampling,
// colour quantisation, complement).
//
// RoundHalfAway (x): floor(x + 0.5) for x >= 0, -floor(0.5 - x) otherwise, so 2.5 ->
//     3, -2.5 -> -3, 0.5 -> 1, -0.5 -> -1 and -0.0 -> 0. NaN, and any x whose rounded
//     value lies outside the int range, give INT_MIN (-2147483648); callers that can
//     meet such values clamp or test them first.
// SaturateRound<T> (v): v stored into the integer class T: below T's range its
//     minimum, above it its maximum, NaN 0, otherwise rounded with halves away from
//     zero (so +-inf saturate). T = unsigned char, signed char, unsigned short, short,
//     unsigned int, int.
#ifndef KRT_COMMON_ROUNDHALFAWAY_H
#define KRT_COMMON_ROUNDHALFAWAY_H

int RoundHalfAway(double x);

template <class T>
T SaturateRound(double v);

#endif  // KRT_COMMON_ROUNDHALFAWAY_H
