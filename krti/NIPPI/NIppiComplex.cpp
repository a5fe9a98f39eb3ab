// Complex, polar and packed-spectrum wrappers over the IPP layer: row loops over the
// signal functions, one call for the packed spectra.
#include "NIPPI/NIppiComplex.h"

#include <algorithm>

#include "NIPPI/NIppiConventions.h"
#include "VectorNT.h"

namespace {

using namespace nippi;

// Two sources and two destinations row by row; rows and row length of `rowsOf`.
template <class T, class Fn>
IppStatus Rows4(const Array2dT<T>& rowsOf, const Array2dT<T>& a, const Array2dT<T>& b, Array2dT<T>& c,
                Array2dT<T>& d, eChannelsPairType pair, Fn fn) {
    // RowSamples is called without allowC3, so any pair but C1R throws here, before a row is
    // written. n is then the ROI width of rowsOf.
    const int n = RowSamples(pair, rowsOf);
    const ImageArg<const T> sa = In(a), sb = In(b);
    const ImageArg<T> dc = Out(c), dd = Out(d);
    // The loop bounds come from rowsOf alone, so the callers must have matched the sizes of all
    // four arrays first. Each Row(y) uses its own array's byte step, so the strides may differ.
    // Height 0 makes no call and gives ippStsNoErr, while width 0 with a nonzero height still
    // calls fn with n = 0.
    return ForRows(rowsOf.roiHeight, [&](int y) { return fn(sa.Row(y), sb.Row(y), dc.Row(y), dd.Row(y), n); });
}

// Two sources into one destination row by row; rows and row length of `rowsOf`.
template <class T, class Fn>
IppStatus Rows3(const Array2dT<T>& rowsOf, const Array2dT<T>& a, const Array2dT<T>& b, Array2dT<T>& c,
                eChannelsPairType pair, Fn fn) {
    const int n = RowSamples(pair, rowsOf);
    const ImageArg<const T> sa = In(a), sb = In(b);
    const ImageArg<T> dc = Out(c);
    return ForRows(rowsOf.roiHeight, [&](int y) { return fn(sa.Row(y), sb.Row(y), dc.Row(y), n); });
}

template <class T, class Fn>
IppStatus CartToPolar(const Array2dT<T>& re, const Array2dT<T>& im, Array2dT<T>& magnitude, Array2dT<T>& phase,
                      Fn fn) {
    // Every check is made against re, so once the three pass, all four arrays agree with each
    // other too.
    CheckSizes(re, magnitude, "Src, Dst");
    CheckSizes(re, phase, "Src, Dst");
    CheckSizes(re, im, "Src, Dst");
    return Rows4(re, re, im, magnitude, phase, PairOf(re, im), fn);
}

template <class T, class Fn>
IppStatus PolarToCart(const Array2dT<T>& magnitude, const Array2dT<T>& phase, Array2dT<T>& re, Array2dT<T>& im,
                      Fn fn) {
    CheckSizes(re, magnitude, "Src, Dst");
    CheckSizes(re, phase, "Src, Dst");
    CheckSizes(re, im, "Src, Dst");
    // Here the pair is formed from the two destinations; the layouts of magnitude and phase take
    // no part in it, so both must be one-channel as well.
    return Rows4(re, magnitude, phase, re, im, PairOf(re, im), fn);
}

template <class T, class Fn>
IppStatus Magnitude(const Array2dT<T>& re, const Array2dT<T>& im, Array2dT<T>& dst, Fn fn) {
    CheckSizes(re, dst, "Src, Dst");
    CheckSizes(im, dst, "Src, Dst");
    return Rows3(re, re, im, dst, PairOf(re, im), fn);
}

template <class T, class Fn>
IppStatus PowerSpectr(const Array2dT<T>& re, const Array2dT<T>& im, Array2dT<T>& dst, Fn fn) {
    CheckSizes(re, dst);
    CheckSizes(im, dst);
    // Unlike Magnitude, the pair is formed from re and dst, so it is im whose layout takes no
    // part.
    return Rows3(re, re, im, dst, PairOf(re, dst), fn);
}

using PackInPlaceFn = IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize);
using PackFn = IppStatus (*)(const Ipp32f*, int, const Ipp32f*, int, Ipp32f*, int, IppiSize);

IppStatus PackInPlace(const Array2dT<float>& src, Array2dT<float>& srcDst, const Variants<PackInPlaceFn>& v) {
    CheckSizes(src, srcDst, "Src, SrcDst");
    const ImageArg<const float> s = In(src);
    const ImageArg<float> d = Out(srcDst);
    // The ROI goes to IPP in one call because the packed 2D layout stores the parts of some
    // first-column frequencies in successive rows; a row loop could not multiply those. The plane
    // index is ignored, as the callers pass a planar mask of 0 and Dispatch then calls once.
    return Dispatch(PairOf(src, srcDst), v, [&](PackInPlaceFn fn, int) { return fn(s.data, s.step, d.data, d.step, s.size); });
}

}  // namespace

IppStatus ippiAtan2(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst) {
    CheckSizes(src1, dst, "Src, Dst");
    CheckSizes(src2, dst, "Src, Dst");
    // The operand order decides the quadrant: src1 = 1 with src2 = -1 gives 3π/4, about 2.356,
    // while swapping them gives -π/4, about -0.785.
    return Rows3(dst, src1, src2, dst, PairOf(src1, src2), ippsAtan2_32f_A24);
}

IppStatus ippiCartToPolar(const Array2dT<float>& re, const Array2dT<float>& im, Array2dT<float>& magnitude,
                          Array2dT<float>& phase) {
    // The phase is in radians: re = 3, im = 4 gives magnitude 5 and phase of about 0.927.
    return CartToPolar(re, im, magnitude, phase, ippsCartToPolar_32f);
}
IppStatus ippiCartToPolar(const Array2dT<double>& re, const Array2dT<double>& im, Array2dT<double>& magnitude,
                          Array2dT<double>& phase) {
    return CartToPolar(re, im, magnitude, phase, ippsCartToPolar_64f);
}
IppStatus ippiPolarToCart(const Array2dT<float>& magnitude, const Array2dT<float>& phase, Array2dT<float>& re,
                          Array2dT<float>& im) {
    return PolarToCart(magnitude, phase, re, im, ippsPolarToCart_32f);
}
IppStatus ippiPolarToCart(const Array2dT<double>& magnitude, const Array2dT<double>& phase, Array2dT<double>& re,
                          Array2dT<double>& im) {
    return PolarToCart(magnitude, phase, re, im, ippsPolarToCart_64f);
}

IppStatus ippiMagnitude(const Array2dT<float>& re, const Array2dT<float>& im, Array2dT<float>& dst) {
    return Magnitude(re, im, dst, ippsMagnitude_32f);
}
IppStatus ippiMagnitude(const Array2dT<double>& re, const Array2dT<double>& im, Array2dT<double>& dst) {
    return Magnitude(re, im, dst, ippsMagnitude_64f);
}
IppStatus ippiMagnitude(const Array2dT<Ipp32fc>& src, Array2dT<double>& dst) {
    CheckSizes(src, dst, "Src, Dst");
    const int n = RowSamples(PairOf(src, dst), src);
    const ImageArg<const Ipp32fc> s = In(src);
    const ImageArg<double> d = Out(dst);
    // Allocated once outside the loop and overwritten by each row. A complex pixel has two parts,
    // so a row of 640 pixels takes 1280 doubles.
    VectorNT<double> scratch(2 * n);  // one row of parts in double; released on every exit
    double* wide = scratch.GetData();
    return ForRows(s.size.height, [&](int y) {
        // The row of n complex pixels is read as 2n interleaved floats. Widening before the
        // squares are formed keeps large parts in range: 1e30 squared is 1e60, beyond float but
        // not double.
        const IppStatus c = ippsConvert_32f64f(reinterpret_cast<const Ipp32f*>(s.Row(y)), wide, 2 * n);
        // After a failed conversion the scratch row must not be used, so the error goes straight
        // to ForRows, which ends the loop.
        if (c < 0) return c;
        const IppStatus m = ippsMagnitude_64fc(reinterpret_cast<const Ipp64fc*>(wide), d.Row(y), n);
        // ForRows takes one status per row, so the two are merged by its own rule: an error wins,
        // else the larger warning, which keeps a conversion warning from being lost.
        return m < 0 ? m : std::max(c, m);
    });
}

IppStatus ippiPowerSpectr(const Array2dT<float>& re, const Array2dT<float>& im, Array2dT<float>& dst) {
    // No root is taken: re = 3, im = 4 gives 25, where ippiMagnitude gives 5.
    return PowerSpectr(re, im, dst, ippsPowerSpectr_32f);
}
IppStatus ippiPowerSpectr(const Array2dT<double>& re, const Array2dT<double>& im, Array2dT<double>& dst) {
    return PowerSpectr(re, im, dst, ippsPowerSpectr_64f);
}
IppStatus ippiPowerSpectr(const Array2dT<Ipp64fc>& src, Array2dT<double>& dst) {
    CheckSizes(src, dst);
    const int n = RowSamples(PairOf(src, dst), src);
    const ImageArg<const Ipp64fc> s = In(src);
    const ImageArg<double> d = Out(dst);
    return ForRows(s.size.height, [&](int y) { return ippsPowerSpectr_64fc(s.Row(y), d.Row(y), n); });
}

IppStatus ippiMulPack(const Array2dT<float>& src, Array2dT<float>& srcDst) {
    return PackInPlace(src, srcDst,
                       {ippiMulPack_32f_C1IR, ippiMulPack_32f_C3IR, ippiMulPack_32f_C4IR, ippiMulPack_32f_AC4IR, 0});
}
IppStatus ippiMulPackConj(const Array2dT<float>& src, Array2dT<float>& srcDst) {
    // The conjugate is taken of src, so the roles are not interchangeable: srcDst = 1+2i with src
    // = 3+4i gives 11+2i, and swapped 11-2i.
    return PackInPlace(src, srcDst,
                       {ippiMulPackConj_32f_C1IR, ippiMulPackConj_32f_C3IR, ippiMulPackConj_32f_C4IR,
                        ippiMulPackConj_32f_AC4IR, 0});
}
IppStatus ippiMulPackConj(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst) {
    CheckSizes(src1, src2, "Src, SrcDst");
    CheckSizes(src1, dst, "Src, SrcDst");
    const Variants<PackFn> v{ippiMulPackConj_32f_C1R, ippiMulPackConj_32f_C3R, ippiMulPackConj_32f_C4R,
                             ippiMulPackConj_32f_AC4R, 0};
    const ImageArg<const float> a = In(src1), b = In(src2);
    const ImageArg<float> d = Out(dst);
    const eChannelsPairType pair = PairOf(src1, src2);
    // The pixel check sits inside the callback, so it runs only once Dispatch has accepted the
    // pair; an unserved pair reports "Illegal input value" even if dst would not fit either.
    return Dispatch(pair, v, [&](PackFn fn, int) {
        // The variant writes as many samples per pixel as the sources hold.
        CheckPixelFits(pair, dst, src1);
        return fn(a.data, a.step, b.data, b.step, d.data, d.step, a.size);
    });
}
IppStatus ippiMagnitudePack(const Array2dT<float>& src, Array2dT<float>& dst) {
    CheckSizes(src, dst, "Src, Dst");
    using Fn = IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize);
    // The null entries make Dispatch refuse C4R and AC4R pairs.
    const Variants<Fn> v{ippiMagnitudePack_32f_C1R, ippiMagnitudePack_32f_C3R, nullptr, nullptr, 0};
    const ImageArg<const float> s = In(src);
    const ImageArg<float> d = Out(dst);
    return Dispatch(PairOf(src, dst), v, [&](Fn fn, int) { return fn(s.data, s.step, d.data, d.step, s.size); });
}
IppStatus ippiPackToCplxExtend(const Array2dT<float>& src, Array2dT<Ipp32fc>& dst) {
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const float> s = In(src);
    const ImageArg<Ipp32fc> d = Out(dst);
    // This function takes the size before the source step, unlike the calls above. The packed
    // source omits the frequencies that follow from conjugate symmetry: a single row R0 R1 I1 R2
    // becomes R0, R1+iI1, R2, R1-iI1.
    return ippiPackToCplxExtend_32f32fc_C1R(s.data, s.size, s.step, d.data, d.step);
}
