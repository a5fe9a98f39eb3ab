// Pointer-level signal thunks: one name per IPP signal operation, overloaded on the
// element type of raw pointers, so that numeric templates over T call the float or
// double function alike. They check nothing and return the one IPP call's status;
// operand order is IPP's (the first pointer is the subtrahend or divisor).
#ifndef KRT_NIPPI_NIPPSTHUNKS_H
#define KRT_NIPPI_NIPPSTHUNKS_H

#include "ipptypes.h"

IppStatus ippsAddC(double* srcDst, double value, int len);
IppStatus ippsAddC(const double* src, double value, double* dst, int len);
IppStatus ippsAddC(const float* src, float value, float* dst, int len);
IppStatus ippsAdd(const double* src, double* srcDst, int len);
IppStatus ippsAdd(const float* src, float* srcDst, int len);
IppStatus ippsAdd(const double* src1, const double* src2, double* dst, int len);
IppStatus ippsAdd(const float* src1, const float* src2, float* dst, int len);
IppStatus ippsAddProduct(const double* src1, const double* src2, double* srcDst, int len);
IppStatus ippsAddProduct(const float* src1, const float* src2, float* srcDst, int len);
// srcDst[i] = value * src[i] + srcDst[i] for len > 0; ippStsNoErr.
IppStatus ippsAddProductC(const double* src, const double& value, double* srcDst, int len);
IppStatus ippsConvert(const double* src, int* dst, int len, IppRoundMode mode, int scaleFactor);
IppStatus ippsConvert(const float* src, int* dst, int len, IppRoundMode mode, int scaleFactor);
IppStatus ippsConvert(const unsigned char* src, int* dst, int len);
IppStatus ippsDiv(const double* src, double* srcDst, int len);
IppStatus ippsDiv(const float* src, float* srcDst, int len);
IppStatus ippsFloor(const double* src, double* dst, int len);
IppStatus ippsFloor(const float* src, float* dst, int len);
IppStatus ippsSortIndexAscend(double* srcDst, int* index, int len);
IppStatus ippsSortIndexAscend(float* srcDst, int* index, int len);
IppStatus ippsMulC(const double* src, double value, double* dst, int len);
IppStatus ippsMulC(const float* src, float value, float* dst, int len);
IppStatus ippsMulC(double value, double* srcDst, int len);
IppStatus ippsMulC(float value, float* srcDst, int len);
IppStatus ippsMul(const double* src1, const double* src2, double* dst, int len);
IppStatus ippsMul(const float* src1, const float* src2, float* dst, int len);
IppStatus ippsSub(const double* src1, const double* src2, double* dst, int len);
IppStatus ippsSub(const float* src1, const float* src2, float* dst, int len);
IppStatus ippsSub(const double* src, double* srcDst, int len);
IppStatus ippsSub(const float* src, float* srcDst, int len);
IppStatus ippsReal(const Ipp64fc* src, double* dst, int len);
IppStatus ippsMax(const double* src, double* max, int len);
// The largest element and the index of its first occurrence.
IppStatus ippsMaxIndx(const double* src, int len, double* max, int* index);
IppStatus ippsMaxIndx(const float* src, int len, float* max, int* index);

#endif  // KRT_NIPPI_NIPPSTHUNKS_H
