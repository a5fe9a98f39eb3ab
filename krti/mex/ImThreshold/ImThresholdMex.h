// Hysteresis threshold of an N-dimensional image.
//
// ImThresholdT (image, out, low, high, conn), T in uint8, uint16, int16, float and
//     double: out (the image's dimensions, "Sizes mismatch" otherwise) becomes 1 on
//     every element that reaches low and is connected under conn, through elements
//     that reach low, to an element that reaches high; 0 elsewhere. An element v
//     reaches x when v >= x as real numbers (integer classes compare with the real
//     threshold, so fractions and values beyond the class's range keep their
//     meaning); single images compare with x rounded to single precision. NaN
//     elements reach nothing.
#ifndef KRT_MEX_IMTHRESHOLD_IMTHRESHOLDMEX_H
#define KRT_MEX_IMTHRESHOLD_IMTHRESHOLDMEX_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

template <class T>
void ImThresholdT(const ArrayNT<T>& image, ArrayNT<unsigned char>& out, double low, double high,
                  const CConnectivity& conn);

#endif  // KRT_MEX_IMTHRESHOLD_IMTHRESHOLDMEX_H
