// Comparisons into 0/255 masks and thresholds.
//
// ippiCompare (Src1 op Src2), ippiCompareC (Src op value) and ippiCompareEqualEpsC
// (|Src - value| < eps for double, <= eps through IPP for float) write 255 where the
// relation holds and 0 elsewhere. The element loops of the types IPP lacks (signed
// char, int, double) first clear the destination ROI; some of their refusals come
// after that clearing. The thresholds clamp values beyond a threshold to it or set
// them to a given value; ippiReplaceC and ReplaceValue replace one 16-bit value by
// another.
#ifndef KRT_NIPPI_NIPPICOMPARE_H
#define KRT_NIPPI_NIPPICOMPARE_H

#include "ArrayNT.h"
#include "ipp.h"

IppStatus ippiCompare(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                      Array2dT<unsigned char>& Dst, IppCmpOp op);
IppStatus ippiCompare(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                      Array2dT<unsigned char>& Dst, IppCmpOp op);
IppStatus ippiCompare(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<unsigned char>& Dst,
                      IppCmpOp op);
IppStatus ippiCompare(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<unsigned char>& Dst,
                      IppCmpOp op);
IppStatus ippiCompare(const Array2dT<signed char>& Src1, const Array2dT<signed char>& Src2,
                      Array2dT<unsigned char>& Dst, IppCmpOp op);
IppStatus ippiCompare(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<unsigned char>& Dst,
                      IppCmpOp op);

IppStatus ippiCompareC(const Array2dT<unsigned short>& Src, Array2dT<unsigned char>& Dst, unsigned short value,
                       IppCmpOp op);
IppStatus ippiCompareC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                       IppCmpOp op);
IppStatus ippiCompareC(const Array2dT<short>& Src, Array2dT<unsigned char>& Dst, short value, IppCmpOp op);
IppStatus ippiCompareC(const Array2dT<float>& Src, Array2dT<unsigned char>& Dst, float value, IppCmpOp op);
IppStatus ippiCompareC(const Array2dT<int>& Src, Array2dT<unsigned char>& Dst, int value, IppCmpOp op);
IppStatus ippiCompareC(const Array2dT<double>& Src, Array2dT<unsigned char>& Dst, double value, IppCmpOp op);

IppStatus ippiCompareEqualEpsC(const Array2dT<float>& Src, Array2dT<unsigned char>& Dst, float value, float eps);
IppStatus ippiCompareEqualEpsC(const Array2dT<double>& Src, Array2dT<unsigned char>& Dst, double value, double eps);

IppStatus ippiThreshold(Array2dT<unsigned char>& SrcDst, unsigned char threshold, IppCmpOp op);
IppStatus ippiThreshold(Array2dT<float>& SrcDst, float threshold, IppCmpOp op);

IppStatus ippiThreshold_Val(Array2dT<unsigned char>& SrcDst, unsigned char threshold, unsigned char value,
                            IppCmpOp op);
IppStatus ippiThreshold_Val(Array2dT<unsigned short>& SrcDst, unsigned short threshold, unsigned short value,
                            IppCmpOp op);
IppStatus ippiThreshold_Val(Array2dT<float>& SrcDst, float threshold, float value, IppCmpOp op);
IppStatus ippiThreshold_Val(Array2dT<double>& SrcDst, double threshold, double value, IppCmpOp op);
IppStatus ippiThreshold_Val(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst,
                            unsigned char threshold, unsigned char value, IppCmpOp op);
IppStatus ippiThreshold_Val(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst,
                            unsigned short threshold, unsigned short value, IppCmpOp op);
IppStatus ippiThreshold_Val(const Array2dT<float>& Src, Array2dT<float>& Dst, float threshold, float value,
                            IppCmpOp op);

IppStatus ippiThreshold_LTValGTVal(Array2dT<float>& SrcDst, float thresholdLT, float valueLT, float thresholdGT,
                                   float valueGT);
IppStatus ippiThreshold_LTValGTVal(Array2dT<double>& SrcDst, double thresholdLT, double valueLT,
                                   double thresholdGT, double valueGT);
IppStatus ippiThreshold_LTValGTVal(const Array2dT<float>& Src, Array2dT<float>& Dst, float thresholdLT,
                                   float valueLT, float thresholdGT, float valueGT);
IppStatus ippiThreshold_LTValGTVal(const Array2dT<double>& Src, Array2dT<double>& Dst, double thresholdLT,
                                   double valueLT, double thresholdGT, double valueGT);

IppStatus ippiReplaceC(Array2dT<unsigned short>& SrcDst, unsigned short oldValue, unsigned short newValue);
// ReplaceValue: in place, every region element equal to value becomes newValue;
// an empty region does nothing; a layout other than one channel fails with "Illegal
// input value"; returns 0.
IppStatus ReplaceValue(Array2dT<unsigned short>& SrcDst, unsigned short value, unsigned short newValue);
IppStatus ReplaceValue(Array2dT<short>& SrcDst, short value, short newValue);

#endif  // KRT_NIPPI_NIPPICOMPARE_H
