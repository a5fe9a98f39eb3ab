// Template matching: a float score map of every placement of a template over an
// image, in IPP's three shapes.
//
// ippiCrossCorrFull / Same / Valid (src, tpl, dst, normLevel): normLevel 0 is the
// correlation coefficient (means removed, IPP's _NormLevel functions), 1 the
// normalised correlation (_Norm); any other value fails with "Illegal input value".
// ippiSqrDistanceFull_Norm / Same_Norm / Valid_Norm (src, tpl, dst): the normalised
// squared distance.
//
// Destination sizes (ROI widths and heights; "Sizes mismatch: Src,Tpl,Dst" for full
// and valid, "Sizes mismatch: Src,Dst" for same):
//   full   srcW + tplW - 1, srcH + tplH - 1
//   same   srcW, srcH (two empty ROIs pass too)
//   valid  srcW - tplW + 1, srcH - tplH + 1
// The source and dst layouts pick C1R, C3R, C4R or AC4R; any other pair (planar
// layouts included) fails with "Illegal input value". The template is read with
// the source's layout: a template with another number of samples per pixel fails
// with "Mismatch Channel type". Element types: float, unsigned char, signed char,
// unsigned short, each with a float destination. The IPP status is returned.
#ifndef KRT_NIPPI_NIPPIMATCH_H
#define KRT_NIPPI_NIPPIMATCH_H

#include "ArrayNT.h"
#include "ipptypes.h"

// float
IppStatus ippiCrossCorrFull(const Array2dT<float>& Src, const Array2dT<float>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrSame(const Array2dT<float>& Src, const Array2dT<float>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrValid(const Array2dT<float>& Src, const Array2dT<float>& Tpl, Array2dT<float>& Dst,
                             int normLevel);
IppStatus ippiSqrDistanceFull_Norm(const Array2dT<float>& Src, const Array2dT<float>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceSame_Norm(const Array2dT<float>& Src, const Array2dT<float>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceValid_Norm(const Array2dT<float>& Src, const Array2dT<float>& Tpl,
                                    Array2dT<float>& Dst);

// unsigned char
IppStatus ippiCrossCorrFull(const Array2dT<unsigned char>& Src, const Array2dT<unsigned char>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrSame(const Array2dT<unsigned char>& Src, const Array2dT<unsigned char>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrValid(const Array2dT<unsigned char>& Src, const Array2dT<unsigned char>& Tpl, Array2dT<float>& Dst,
                             int normLevel);
IppStatus ippiSqrDistanceFull_Norm(const Array2dT<unsigned char>& Src, const Array2dT<unsigned char>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceSame_Norm(const Array2dT<unsigned char>& Src, const Array2dT<unsigned char>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceValid_Norm(const Array2dT<unsigned char>& Src, const Array2dT<unsigned char>& Tpl,
                                    Array2dT<float>& Dst);

// signed char
IppStatus ippiCrossCorrFull(const Array2dT<signed char>& Src, const Array2dT<signed char>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrSame(const Array2dT<signed char>& Src, const Array2dT<signed char>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrValid(const Array2dT<signed char>& Src, const Array2dT<signed char>& Tpl, Array2dT<float>& Dst,
                             int normLevel);
IppStatus ippiSqrDistanceFull_Norm(const Array2dT<signed char>& Src, const Array2dT<signed char>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceSame_Norm(const Array2dT<signed char>& Src, const Array2dT<signed char>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceValid_Norm(const Array2dT<signed char>& Src, const Array2dT<signed char>& Tpl,
                                    Array2dT<float>& Dst);

// unsigned short
IppStatus ippiCrossCorrFull(const Array2dT<unsigned short>& Src, const Array2dT<unsigned short>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrSame(const Array2dT<unsigned short>& Src, const Array2dT<unsigned short>& Tpl, Array2dT<float>& Dst,
                            int normLevel);
IppStatus ippiCrossCorrValid(const Array2dT<unsigned short>& Src, const Array2dT<unsigned short>& Tpl, Array2dT<float>& Dst,
                             int normLevel);
IppStatus ippiSqrDistanceFull_Norm(const Array2dT<unsigned short>& Src, const Array2dT<unsigned short>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceSame_Norm(const Array2dT<unsigned short>& Src, const Array2dT<unsigned short>& Tpl,
                                   Array2dT<float>& Dst);
IppStatus ippiSqrDistanceValid_Norm(const Array2dT<unsigned short>& Src, const Array2dT<unsigned short>& Tpl,
                                    Array2dT<float>& Dst);
#endif  // KRT_NIPPI_NIPPIMATCH_H
