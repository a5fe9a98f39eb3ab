// ippiMirror (src, dst, axis): the source region copied upside down (axis 0,
// ippAxsHorizontal: row y goes to row h - 1 - y), left to right (axis 1,
// ippAxsVertical: column x goes to column w - 1 - x) or both (axis 2).
// "Sizes mismatch: Src, Dst"; an empty source returns ippStsNoErr; then the layout
// pair: C1R, C3R, C4R, AC4R for unsigned char, unsigned short, short and float; C1R
// for double, whose own loop copies the region unchanged for any other axis value.
// Other pairs fail with "Illegal input value".
#ifndef KRT_NIPPI_NIPPIMIRROR_H
#define KRT_NIPPI_NIPPIMIRROR_H

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiMirror(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, IppiAxis axis);
IppStatus ippiMirror(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, IppiAxis axis);
IppStatus ippiMirror(const Array2dT<short>& src, Array2dT<short>& dst, IppiAxis axis);
IppStatus ippiMirror(const Array2dT<float>& src, Array2dT<float>& dst, IppiAxis axis);
IppStatus ippiMirror(const Array2dT<double>& src, Array2dT<double>& dst, IppiAxis axis);

#endif  // KRT_NIPPI_NIPPIMIRROR_H
