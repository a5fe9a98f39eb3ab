// The pointer-level thunks: each passes its arguments on to one IPP function.
#include "NIPPI/NIppsThunks.h"

#include "ipp.h"

// The in-place IPP form wants the constant first, so the first two arguments change places here.
IppStatus ippsAddC(double* srcDst, double value, int len) { return ippsAddC_64f_I(value, srcDst, len); }
IppStatus ippsAddC(const double* src, double value, double* dst, int len) { return ippsAddC_64f(src, value, dst, len); }
IppStatus ippsAddC(const float* src, float value, float* dst, int len) { return ippsAddC_32f(src, value, dst, len); }
// Accumulates into the second pointer: srcDst[i] becomes srcDst[i] + src[i].
IppStatus ippsAdd(const double* src, double* srcDst, int len) { return ippsAdd_64f_I(src, srcDst, len); }
IppStatus ippsAdd(const float* src, float* srcDst, int len) { return ippsAdd_32f_I(src, srcDst, len); }
IppStatus ippsAdd(const double* src1, const double* src2, double* dst, int len) { return ippsAdd_64f(src1, src2, dst, len); }
IppStatus ippsAdd(const float* src1, const float* src2, float* dst, int len) { return ippsAdd_32f(src1, src2, dst, len); }
// srcDst is read as well as written, so it has to hold valid numbers, for example zeros, before
// the first call of a running sum.
IppStatus ippsAddProduct(const double* src1, const double* src2, double* srcDst, int len) {
    return ippsAddProduct_64f(src1, src2, srcDst, len);
}
IppStatus ippsAddProduct(const float* src1, const float* src2, float* srcDst, int len) {
    return ippsAddProduct_32f(src1, src2, srcDst, len);
}

// IPP offers the sum of products with a constant for float only.
IppStatus ippsAddProductC(const double* src, const double& value, double* srcDst, int len) {
    // With value 2, src {1, 3} and srcDst {10, 20} the result is {12, 26}. A len of zero or less
    // skips the loop.
    for (int i = 0; i < len; ++i) {
        // value is a reference and is read again on each pass, so it should not refer to an
        // element of srcDst.
        const double product = value * src[i];
        srcDst[i] = product + srcDst[i];
    }
    // The loop has no failure to report, so this status carries no information about the
    // arguments, unlike that of the float version.
    return ippStsNoErr;
}

// IPP multiplies by 2 to the power -scaleFactor before rounding by mode and saturates to the int
// range: with scaleFactor 1, 6.0 becomes 3. Pass 0 to convert without scaling.
IppStatus ippsConvert(const double* src, int* dst, int len, IppRoundMode mode, int scaleFactor) {
    return ippsConvert_64f32s_Sfs(src, dst, len, mode, scaleFactor);
}
IppStatus ippsConvert(const float* src, int* dst, int len, IppRoundMode mode, int scaleFactor) {
    return ippsConvert_32f32s_Sfs(src, dst, len, mode, scaleFactor);
}
// One row of len elements through the image conversion.
IppStatus ippsConvert(const unsigned char* src, int* dst, int len) {
    return ippiConvert_8u32s_C1R(src, len, dst, len, IppiSize{len, 1});
}
// The in-place buffer is the dividend: src {2} and srcDst {6} leave 3 in srcDst.
IppStatus ippsDiv(const double* src, double* srcDst, int len) { return ippsDiv_64f_I(src, srcDst, len); }
IppStatus ippsDiv(const float* src, float* srcDst, int len) { return ippsDiv_32f_I(src, srcDst, len); }
// Rounds towards minus infinity, so -1.5 becomes -2; the result stays floating point.
IppStatus ippsFloor(const double* src, double* dst, int len) { return ippsFloor_64f(src, dst, len); }
IppStatus ippsFloor(const float* src, float* dst, int len) { return ippsFloor_32f(src, dst, len); }
// Sorts the values in place and records where each came from: {30, 10, 20} becomes {10, 20, 30}
// with index {1, 2, 0}. Use index to reorder arrays that run parallel to the values.
IppStatus ippsSortIndexAscend(double* srcDst, int* index, int len) {
    return ippsSortIndexAscend_64f_I(srcDst, index, len);
}
IppStatus ippsSortIndexAscend(float* srcDst, int* index, int len) {
    return ippsSortIndexAscend_32f_I(srcDst, index, len);
}
IppStatus ippsMulC(const double* src, double value, double* dst, int len) { return ippsMulC_64f(src, value, dst, len); }
IppStatus ippsMulC(const float* src, float value, float* dst, int len) { return ippsMulC_32f(src, value, dst, len); }
// The in-place form takes the constant first, while the in-place ippsAddC above takes it second.
IppStatus ippsMulC(double value, double* srcDst, int len) { return ippsMulC_64f_I(value, srcDst, len); }
IppStatus ippsMulC(float value, float* srcDst, int len) { return ippsMulC_32f_I(value, srcDst, len); }
IppStatus ippsMul(const double* src1, const double* src2, double* dst, int len) {
    return ippsMul_64f(src1, src2, dst, len);
}
IppStatus ippsMul(const float* src1, const float* src2, float* dst, int len) { return ippsMul_32f(src1, src2, dst, len); }
// Computes src2 - src1: src1 {3} and src2 {10} give 7. Swapping the pointers flips the sign.
IppStatus ippsSub(const double* src1, const double* src2, double* dst, int len) {
    return ippsSub_64f(src1, src2, dst, len);
}
IppStatus ippsSub(const float* src1, const float* src2, float* dst, int len) { return ippsSub_32f(src1, src2, dst, len); }
// Subtracts src from the buffer, srcDst[i] - src[i], in line with the three-pointer form.
IppStatus ippsSub(const double* src, double* srcDst, int len) { return ippsSub_64f_I(src, srcDst, len); }
IppStatus ippsSub(const float* src, float* srcDst, int len) { return ippsSub_32f_I(src, srcDst, len); }
IppStatus ippsReal(const Ipp64fc* src, double* dst, int len) { return ippsReal_64fc(src, dst, len); }
// The result pointer comes before the length here but after it in the IPP call.
IppStatus ippsMax(const double* src, double* max, int len) { return ippsMax_64f(src, len, max); }
// Unlike ippsMax, this one keeps IPP's order, with the length second; index is zero-based.
IppStatus ippsMaxIndx(const double* src, int len, double* max, int* index) { return ippsMaxIndx_64f(src, len, max, index); }
IppStatus ippsMaxIndx(const float* src, int len, float* max, int* index) { return ippsMaxIndx_32f(src, len, max, index); }
