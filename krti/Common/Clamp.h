// Clamp (value, low, high): low when value < low, high when value > high, the value
// otherwise; a NaN value passes through unchanged (both tests fail).
#ifndef KRT_COMMON_CLAMP_H
#define KRT_COMMON_CLAMP_H

double Clamp(double value, double low, double high);

#endif  // KRT_COMMON_CLAMP_H
