// CorrelationCoefficient (a, b): Pearson's r of two single-channel images of one
// size, (sum a b - ma mb N) / (N sa sb), computed in double. The image overloads take
// the population deviation, the double-vector overload the sample one with N - 1 in
// the denominator, which gives the same r. One element, no elements, or a
// denominator below 2^-126 (a constant image) gives NaN. "Sizes mismatch" for
// regions of different sizes, "Illegal input value" unless both are one-channel.
#ifndef KRT_REGISTRATION_CORRELATIONCOEFFICIENT_H
#define KRT_REGISTRATION_CORRELATIONCOEFFICIENT_H

#include "ArrayNT.h"
#include "VectorNT.h"

double CorrelationCoefficient(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b);
double CorrelationCoefficient(const Array2dT<unsigned short>& a, const Array2dT<unsigned short>& b);
double CorrelationCoefficient(const Array2dT<float>& a, const Array2dT<float>& b);
double CorrelationCoefficient(const VectorNT<double>& a, const VectorNT<double>& b);

#endif  // KRT_REGISTRATION_CORRELATIONCOEFFICIENT_H
