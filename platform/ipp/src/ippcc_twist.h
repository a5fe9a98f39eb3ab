// The single-precision colour twist on three planes, the one of ippiColorTwist_32f_P3R
// (see ippcc_twist.cpp): the vector rows, and the element loop they must equal.
#ifndef KRT_IPPCC_TWIST_H
#define KRT_IPPCC_TWIST_H

#include <cstddef>
#include <type_traits>

#include "ipptypes.h"

namespace krt::ipp {

IppStatus ColorTwistPlanes32f(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* const pDst[3], int dstStep,
                              IppiSize roi, const Ipp32f twist[3][4]);
void ColorTwistPlanes32fElements(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* const pDst[3], int dstStep,
                                 IppiSize roi, const Ipp32f twist[3][4]);

}  // namespace krt::ipp

#endif  // KRT_IPPCC_TWIST_H
