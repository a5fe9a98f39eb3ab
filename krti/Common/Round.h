// Rounding of doubles to int the way the filtering, rotation, structuring-element
// and histogram code needs it.
//
// Round (x): floor(x + 0.5) as int, the sum formed in double; halves go up for both
//     signs (2.5 -> 3, -2.5 -> -2, -0.5 -> 0). Results beyond the int range saturate
//     to INT_MIN / INT_MAX and NaN gives 0, so no caller can reach an undefined
//     conversion.
#ifndef KRT_COMMON_ROUND_H
#define KRT_COMMON_ROUND_H

int Round(double x);

#endif  // KRT_COMMON_ROUND_H
