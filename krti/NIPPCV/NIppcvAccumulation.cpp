// Accumulation and absolute difference over the IPP layer. The wrappers that IPP
// serves in one call check the three sizes first, so a region smaller than the
// first one is never read or written past its end.
#include "NIPPCV/NIppcvAccumulation.h"

#include "NIPPI/NIppiConventions.h"
#include "VectorNT.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Computes absolute differences and adds products or squares into an existing float or double
// image, using IPP image functions where one call serves and IPP vector functions row by row
// elsewhere. Each function checks the sizes, turns the arrays into pointer, step and size with In
// and Out, and then calls IPP. The accumulating functions read their destination as well as write
// it, so it must hold valid values beforehand. Wrong sizes are raised by the checks, while IPP's
// own result comes back as a status the caller has to look at.
template <class T, class Fn>
IppStatus AbsDiff(const Array2dT<T>& src1, const Array2dT<T>& src2, Array2dT<T>& dst, Fn fn) {
    CheckSizes(src1, src2);
    CheckSizes(src2, dst);
    const ImageArg<const T> a = In(src1);
    const ImageArg<const T> b = In(src2);
    const ImageArg<T> d = Out(dst);
    return fn(a.data, a.step, b.data, b.step, d.data, d.step, a.size);
}

}  // namespace

IppStatus ippiAbsDiff(const Array2dT<unsigned char>& src1, const Array2dT<unsigned char>& src2,
                      Array2dT<unsigned char>& dst) {
    return AbsDiff(src1, src2, dst, ippiAbsDiff_8u_C1R);
}
IppStatus ippiAbsDiff(const Array2dT<unsigned short>& src1, const Array2dT<unsigned short>& src2,
                      Array2dT<unsigned short>& dst) {
    return AbsDiff(src1, src2, dst, ippiAbsDiff_16u_C1R);
}
IppStatus ippiAbsDiff(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst) {
    return AbsDiff(src1, src2, dst, ippiAbsDiff_32f_C1R);
}

IppStatus ippiAddProduct(const Array2dT<float>& src1, const Array2dT<float>& src2,
                         Array2dT<float>& srcDst) {
    CheckSizes(src1, srcDst);
    CheckSizes(src2, srcDst);
    const eChannelsPairType pair = PairOf(src1, src2);
    // Only the one-channel function is supplied; the planar flags let it run once per plane, and
    // the empty slots leave the interleaved layouts unserved.
    const Variants<decltype(&ippiAddProduct_32f_C1IR)> v{
        ippiAddProduct_32f_C1IR, nullptr, nullptr, nullptr,
        kServeP3R | kServeP4R | kServeP3C1R | kServeP4C1R};
    // Tested only for a pair that is served, so an unsupported pair still reaches Dispatch and
    // fails there with its own message instead of a layout mismatch.
    if (pair == C1R || (v.planar & PlanarBit(pair)) != 0) CheckSameLayout(srcDst, src1);
    const ImageArg<const float> a = In(src1);
    const ImageArg<const float> b = In(src2);
    const ImageArg<float> d = Out(srcDst);
    return Dispatch(pair, v, [&](auto fn, int p) {
        return fn(a.Plane(p), a.step, b.Plane(p), b.step, d.Plane(p), d.step, a.size);
    });
}

IppStatus ippiAddProductC(const Array2dT<float>& src, float value, Array2dT<float>& srcDst) {
    CheckSizes(src, srcDst);
    // The layout is judged before the empty test, so an empty image with a wrong pair of layouts
    // still fails.
    const int n = RowSamples(PairOf(src, srcDst), src);
    if (IsEmpty(src)) return ippStsNoErr;
    const ImageArg<const float> s = In(src);
    const ImageArg<float> d = Out(srcDst);
    return ForRows(s.size.height, [&](int y) { return ippsAddProductC_32f(s.Row(y), value, d.Row(y), n); });
}

IppStatus ippiAddProductC(const Array2dT<double>& src, double value, Array2dT<double>& srcDst) {
    CheckSizes(src, srcDst);
    const int n = RowSamples(PairOf(src, srcDst), src);
    if (IsEmpty(src)) return ippStsNoErr;
    // One row of scratch is shared by all rows, each overwriting the last; it is allocated after
    // the empty test, so n is not 0 here.
    VectorNT<double> scratch(n);
    double* row = scratch.GetData();
    const ImageArg<const double> s = In(src);
    const ImageArg<double> d = Out(srcDst);
    return ForRows(s.size.height, [&](int y) {
        // A failed product would leave the scratch row unset: its status counts too.
        const IppStatus product = ippsMulC_64f(s.Row(y), value, row, n);
        // IPP errors are negative and warnings positive, so a warning lets the row go on to the
        // addition.
        if (product < 0) return product;
        const IppStatus sum = ippsAdd_64f_I(row, d.Row(y), n);
        // An error from the sum wins, otherwise the larger warning: product 2 and sum 0 give 2,
        // product 0 and sum -6 give -6.
        return sum < 0 || sum > product ? sum : product;
    });
}

IppStatus ippiAddSquare(const Array2dT<float>& src, Array2dT<float>& srcDst) {
    CheckSizes(src, srcDst);
    const ImageArg<const float> s = In(src);
    const ImageArg<float> d = Out(srcDst);
    return ippiAddSquare_32f_C1IR(s.data, s.step, d.data, d.step, s.size);
}
