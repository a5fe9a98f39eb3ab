// Linear combination, element-wise minimum, noise and column sums.
#include "NIPPI/NIppiCombine.h"

#include "NIPPI/NIppiArithLoops.h"
#include "NIPPI/NIppiConventions.h"

using namespace nippi;

namespace {

// One ippmLComb call over the ROIs: one vector per ROI row (row step between
// vectors, element size between elements).
template <class T, class Fn>
IppStatus LComb(const Array2dT<T>& x, T a, const Array2dT<T>& y, T b, Array2dT<T>& d, Fn fn) {
    // Comparing x with y and then x with d makes all three sizes equal, which matters because only
    // x's size is passed on below.
    CheckSizes(x, y, "X, Y");
    CheckSameSize(x, d, "Sizes mismatch: X Dst");
    if (PairOf(x, y) != C1R) IllegalInput();
    const auto px = In(x);
    const auto py = In(y);
    const auto pd = Out(d);
    // The stride between neighbouring elements in bytes, 4 for float and 8 for double.
    const int e = static_cast<int>(sizeof(T));
    // The width is the vector length and the height the number of vectors: a 640 x 480 ROI is
    // combined as 480 vectors of 640 elements.
    return fn(px.data, px.step, e, a, py.data, py.step, e, b, pd.data, pd.step, e, px.size.width, px.size.height);
}

// sd is both second operand and result, so its previous content takes part in the minimum and is
// lost.
template <class T, class Fn>
IppStatus MinEvery(const Array2dT<T>& s, Array2dT<T>& sd, Fn fn) {
    CheckSizes(s, sd);
    // A pair that the layout table knows but that is not one channel is answered with
    // a status, not an exception.
    if (PairOf(s, sd) != C1R) return static_cast<IppStatus>(-9999);
    const auto a = In(s);
    const auto o = Out(sd);
    // The pair was tested above, so the constant C1R is passed on. Each call handles one row of n
    // elements.
    return SignalRows(C1R, s, [&](int y, int n) { return fn(a.Row(y), o.Row(y), n); });
}

// p1 and p2 are handed on in order: mean and deviation for the Gaussian functions, low and high
// for the uniform ones. The seed is passed by pointer and advanced by IPP, so a later call with
// the same variable continues the sequence instead of repeating it.
template <class Fn>
IppStatus Noise(Array2dT<float>& sd, const Variants<Fn>& v, float p1, float p2, unsigned int* seed) {
    const auto o = Out(sd);
    return Dispatch(PairOf(sd), v, [&](Fn fn, int) { return fn(o.data, o.step, o.size, p1, p2, seed); });
}

}  // namespace

IppStatus ippiLComb(const Array2dT<float>& X, float a, const Array2dT<float>& Y, float b, Array2dT<float>& Dst) {
    return LComb(X, a, Y, b, Dst, ippmLComb_vava_32f);
}
IppStatus ippiLComb(const Array2dT<double>& X, double a, const Array2dT<double>& Y, double b,
                    Array2dT<double>& Dst) {
    return LComb(X, a, Y, b, Dst, ippmLComb_vava_64f);
}

IppStatus ippiMinEvery(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& SrcDst) {
    return MinEvery(Src, SrcDst, ippsMinEvery_16u_I);
}
IppStatus ippiMinEvery(const Array2dT<short>& Src, Array2dT<short>& SrcDst) {
    return MinEvery(Src, SrcDst, ippsMinEvery_16s_I);
}
IppStatus ippiMinEvery(const Array2dT<float>& Src, Array2dT<float>& SrcDst) {
    return MinEvery(Src, SrcDst, ippsMinEvery_32f_I);
}

IppStatus ippiAddRandGauss_Direct(Array2dT<float>& SrcDst, float mean, float stdDev, unsigned int* pSeed) {
    return Noise(SrcDst,
                 Variants<decltype(&ippiAddRandGauss_Direct_32f_C1IR)>{
                     ippiAddRandGauss_Direct_32f_C1IR, ippiAddRandGauss_Direct_32f_C3IR,
                     ippiAddRandGauss_Direct_32f_C4IR, ippiAddRandGauss_Direct_32f_AC4IR, 0},
                 mean, stdDev, pSeed);
}
IppStatus ippiAddRandUniform_Direct(Array2dT<float>& SrcDst, float low, float high, unsigned int* pSeed) {
    return Noise(SrcDst,
                 Variants<decltype(&ippiAddRandUniform_Direct_32f_C1IR)>{
                     ippiAddRandUniform_Direct_32f_C1IR, ippiAddRandUniform_Direct_32f_C3IR,
                     ippiAddRandUniform_Direct_32f_C4IR, ippiAddRandUniform_Direct_32f_AC4IR, 0},
                 low, high, pSeed);
}

IppStatus ippiSumCols(const Array2dT<float>& Src, VectorNT<float>& Dst) {
    Require(Src.roiWidth == Dst.GetLength(), "Sizes mismatch");
    if (PairOf(Src) != C1R) IllegalInput();
    // A zero width has to return before the calls below, because IPP signal functions answer a
    // length of 0 with a size error.
    const int n = Src.roiWidth;
    // An empty row has no column to sum.
    if (n == 0) return ippStsNoErr;
    float* sums = Dst.GetData();
    LoopStatus status;
    // The sums must start from zero, since the rows are added onto whatever Dst holds. If this
    // fails, no row is added.
    if (!status.Take(ippsSet_32f(0.0f, sums, n))) return status.Result();
    const auto a = In(Src);
    // Rows {1, 2} and {3, 4} take the sums from {0, 0} through {1, 2} to {4, 6}. Rounding follows
    // this top-down order, so changing it can change the last bits of the result.
    status.Take(ForRows(Src.roiHeight, [&](int y) { return ippsAdd_32f_I(a.Row(y), sums, n); }));
    return status.Result();
}
