// ippiConvert and ippiReduceBits. One template per form: a single IPP call through
// the variants of the pair, a row loop over a signal conversion, and the two special
// row forms (three planes of double to float, double to short through int).
#include "NIPPI/NIppiConvert.h"

#include "NIPPI/NIppiConventions.h"
#include "VectorNT.h"
#include "ipp.h"

namespace {

using namespace nippi;

// The three pointer shapes share source, source step, destination, destination step and ROI size,
// and differ only in what follows. Steps are row distances in bytes, as IPP counts them, so they
// must not be used as element offsets. Convert, ConvertRounded and Reduce add the trailing
// arguments in a lambda, while SingleCall prepares the images and has the variant picked.
template <class S, class D>
using ConvertFn = IppStatus (*)(const S*, int, D*, int, IppiSize);
template <class S, class D>
using RoundFn = IppStatus (*)(const S*, int, D*, int, IppiSize, IppRoundMode);
template <class S, class D>
using ReduceFn = IppStatus (*)(const S*, int, D*, int, IppiSize, int, IppiDitherType, int);

// One call on the ROI through the variant of the (src, dst) pair; `call` receives the
// variant and the two image arguments.
template <class Fn, class S, class D, class Call>
IppStatus SingleCall(const Array2dT<S>& src, Array2dT<D>& dst, const Variants<Fn>& v, Call&& call) {
    // The variants receive a single size, the source's, so this check is what keeps the write
    // within the destination's ROI. It stands before Dispatch so that a size mismatch is reported
    // ahead of a layout mismatch.
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const S> s = In(src);
    const ImageArg<D> d = Out(dst);
    return Dispatch(PairOf(src, dst), v, [&](Fn fn, int) { return call(fn, s, d); });
}

template <class S, class D>
IppStatus Convert(const Array2dT<S>& src, Array2dT<D>& dst, const Variants<ConvertFn<S, D>>& v) {
    return SingleCall(src, dst, v, [](ConvertFn<S, D> fn, const ImageArg<const S>& s, const ImageArg<D>& d) {
        return fn(s.data, s.step, d.data, d.step, s.size);
    });
}

template <class S, class D>
IppStatus ConvertRounded(const Array2dT<S>& src, Array2dT<D>& dst, const Variants<RoundFn<S, D>>& v,
                         IppRoundMode mode) {
    return SingleCall(src, dst, v, [mode](RoundFn<S, D> fn, const ImageArg<const S>& s, const ImageArg<D>& d) {
        return fn(s.data, s.step, d.data, d.step, s.size, mode);
    });
}

template <class S, class D>
IppStatus Reduce(const Array2dT<S>& src, Array2dT<D>& dst, const Variants<ReduceFn<S, D>>& v, int noise,
                 IppiDitherType type, int levels) {
    return SingleCall(src, dst, v, [&](ReduceFn<S, D> fn, const ImageArg<const S>& s, const ImageArg<D>& d) {
        return fn(s.data, s.step, d.data, d.step, s.size, noise, type, levels);
    });
}

// Row by row, one-channel images only: row(sourceRow, destinationRow, length) for
// every destination row, length = the destination's ROI width.
template <class S, class D, class RowFn>
IppStatus ConvertRows(const Array2dT<S>& src, Array2dT<D>& dst, RowFn&& row) {
    CheckSizes(src, dst, "Src, Dst");
    // The row length below is a pixel count used as a sample count, which agrees for one channel
    // only. A three-channel row of 100 pixels holds 300 samples, and only the first 100 would be
    // converted.
    if (PairOf(src, dst) != C1R) IllegalInput();
    const ImageArg<const S> s = In(src);
    const ImageArg<D> d = Out(dst);
    const int n = d.size.width;
    return ForRows(d.size.height, [&](int y) { return row(s.Row(y), d.Row(y), n); });
}

}  // namespace

// ---- one IPP call ---------------------------------------------------------------------

#define KRT_CONVERT_VARIANTS(S, D) \
    Variants<ConvertFn<Ipp##S, Ipp##D>> { ippiConvert_##S##D##_C1R, ippiConvert_##S##D##_C3R, \
                                          ippiConvert_##S##D##_C4R, ippiConvert_##S##D##_AC4R, 0 }

IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<unsigned short>& dst) {
    // The macro pastes both type tags into four IPP names, so it fits only type pairs that have
    // all four channel forms. Widening keeps the number: 200 stays 200 and is not stretched to the
    // 16-bit range.
    return Convert(src, dst, KRT_CONVERT_VARIANTS(8u, 16u));
}
IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<short>& dst) {
    return Convert(src, dst, KRT_CONVERT_VARIANTS(8u, 16s));
}
IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<int>& dst) {
    return Convert(src, dst, KRT_CONVERT_VARIANTS(8u, 32s));
}
IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<float>& dst) {
    // 255 becomes 255.0f, not 1.0f. A caller that works with values from 0 to 1 has to divide
    // afterwards.
    return Convert(src, dst, KRT_CONVERT_VARIANTS(8u, 32f));
}
IppStatus ippiConvert(const Array2dT<signed char>& src, Array2dT<float>& dst) {
    return Convert(src, dst, KRT_CONVERT_VARIANTS(8s, 32f));
}
IppStatus ippiConvert(const Array2dT<unsigned short>& src, Array2dT<unsigned char>& dst) {
    // Narrowing saturates and does not take the high byte: 300 gives 255, not 300 / 256 = 1. Data
    // that uses the full 16-bit range has to be scaled down before this call.
    return Convert(src, dst, KRT_CONVERT_VARIANTS(16u, 8u));
}
IppStatus ippiConvert(const Array2dT<unsigned short>& src, Array2dT<float>& dst) {
    return Convert(src, dst, KRT_CONVERT_VARIANTS(16u, 32f));
}
IppStatus ippiConvert(const Array2dT<short>& src, Array2dT<float>& dst) {
    return Convert(src, dst, KRT_CONVERT_VARIANTS(16s, 32f));
}
IppStatus ippiConvert(const Array2dT<int>& src, Array2dT<unsigned char>& dst) {
    // Values outside 0 to 255 are clamped rather than wrapped: -5 gives 0 and 300 gives 255.
    return Convert(src, dst, KRT_CONVERT_VARIANTS(32s, 8u));
}
#undef KRT_CONVERT_VARIANTS

IppStatus ippiConvert(const Array2dT<short>& src, Array2dT<unsigned short>& dst) {
    // The macro does not fit here, because this function's name ends in C1Rs. The null slots stand
    // for the layouts that are refused. Saturation matters for negative input only, since 0 to
    // 32767 fits the destination.
    return Convert(src, dst, Variants<ConvertFn<Ipp16s, Ipp16u>>{ippiConvert_16s16u_C1Rs, nullptr, nullptr, nullptr, 0});
}

IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<unsigned char>& dst, IppRoundMode roundMode) {
    const Variants<RoundFn<Ipp32f, Ipp8u>> v{ippiConvert_32f8u_C1R, ippiConvert_32f8u_C3R, ippiConvert_32f8u_C4R,
                                             ippiConvert_32f8u_AC4R, 0};
    // The mode decides the fraction, then the result is clamped to 0 to 255. With ippRndNear 2.5
    // gives 2 and 3.5 gives 4, with ippRndZero 2.9 gives 2, and 300.0 gives 255 in either mode.
    return ConvertRounded(src, dst, v, roundMode);
}
IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<unsigned short>& dst, IppRoundMode roundMode) {
    const Variants<RoundFn<Ipp32f, Ipp16u>> v{ippiConvert_32f16u_C1R, ippiConvert_32f16u_C3R,
                                              ippiConvert_32f16u_C4R, ippiConvert_32f16u_AC4R, 0};
    return ConvertRounded(src, dst, v, roundMode);
}

// ---- rows of signal conversions -------------------------------------------------------

IppStatus ippiConvert(const Array2dT<int>& src, Array2dT<float>& dst) {
    // Large values lose low bits, since a float holds 24 significant bits: 16777217 becomes
    // 16777216.
    return ConvertRows(src, dst, [](const int* s, float* d, int n) { return ippsConvert_32s32f(s, d, n); });
}
IppStatus ippiConvert(const Array2dT<int>& src, Array2dT<double>& dst) {
    // Exact for the whole int range, because a double holds 53 significant bits.
    return ConvertRows(src, dst, [](const int* s, double* d, int n) { return ippsConvert_32s64f(s, d, n); });
}
IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<int>& dst, IppRoundMode roundMode) {
    return ConvertRows(src, dst, [roundMode](const float* s, int* d, int n) {
        // The last argument is the scale factor, a power of two the result is divided by, so 0
        // means no scaling. Values beyond the int range saturate: 3e9 gives 2147483647.
        return ippsConvert_32f32s_Sfs(s, d, n, roundMode, 0);
    });
}
IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<double>& dst) {
    return ConvertRows(src, dst, [](const float* s, double* d, int n) { return ippsConvert_32f64f(s, d, n); });
}
IppStatus ippiConvert(const Array2dT<double>& src, Array2dT<int>& dst, IppRoundMode roundMode) {
    return ConvertRows(src, dst, [roundMode](const double* s, int* d, int n) {
        return ippsConvert_64f32s_Sfs(s, d, n, roundMode, 0);
    });
}

IppStatus ippiConvert(const Array2dT<double>& src, Array2dT<float>& dst) {
    // Shared by both layouts, so a plane of a P3R image is converted exactly as a C1R image is.
    const auto row = [](const double* s, float* d, int n) { return ippsConvert_64f32f(s, d, n); };
    CheckSizes(src, dst, "Src, Dst");
    const eChannelsPairType pair = PairOf(src, dst);
    if (pair == C1R) return ConvertRows(src, dst, row);
    if (pair != P3R) IllegalInput();
    // Three planes: each plane's region start and row step, the destination's region
    // width and height.
    const int n = dst.roiWidth;
    const int rows = dst.roiHeight;
    // Declared outside the plane loop so that one status covers all three planes. If the planes
    // return 0, a warning and 0, the warning is the result; an error ends the loop and leaves the
    // later planes unwritten.
    LoopStatus status;
    for (int p = 0; p < 3; ++p) {
        Array2dT<double> sp;
        Array2dT<float> dp;
        src.GetPlane(p, sp);
        // The rows are written through dp and nothing is copied back afterwards, so dp has to
        // refer to the memory of dst itself.
        dst.GetPlane(p, dp);
        const ImageArg<const double> s = In(sp);
        const ImageArg<float> d = Out(dp);
        if (!status.Take(ForRows(rows, [&](int y) { return row(s.Row(y), d.Row(y), n); }))) break;
    }
    return status.Result();
}

IppStatus ippiConvert(const Array2dT<double>& src, Array2dT<short>& dst) {
    // ConvertRows repeats both checks, but here they run before the scratch row is allocated, so
    // refused input costs no allocation.
    CheckSizes(src, dst, "Src, Dst");
    if (PairOf(src, dst) != C1R) IllegalInput();
    // One row of ints serves the whole image. It must hold as many elements as ConvertRows passes
    // in n, the destination's ROI width, and it must outlive the loop because the lambda keeps
    // only the raw pointer. Sharing it also means that rows cannot be converted concurrently.
    VectorNT<int> scratch(dst.roiWidth);
    int* t = scratch.GetData();
    return ConvertRows(src, dst, [t](const double* s, short* d, int n) {
        LoopStatus status;
        // The second step runs only if the first did not fail, so an error never sends stale
        // scratch data to the destination. Both steps saturate: 2.5 becomes 2, 70000.4 becomes
        // 70000 and then 32767, and 1e12 becomes 2147483647 and then 32767.
        if (status.Take(ippsConvert_64f32s_Sfs(s, t, n, ippRndNear, 0))) status.Take(ippsConvert_32s16s(t, d, n));
        return status.Result();
    });
}

// ---- bit reduction --------------------------------------------------------------------

#define KRT_REDUCE_VARIANTS(S, TS, TD) \
    Variants<ReduceFn<TS, TD>> { ippiReduceBits_##S##_C1R, ippiReduceBits_##S##_C3R, \
                                 ippiReduceBits_##S##_C4R, ippiReduceBits_##S##_AC4R, 0 }

IppStatus ippiReduceBits(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int noise,
                         IppiDitherType ditherType, int levels) {
    // The element type stays the same; what shrinks is the number of distinct values. With levels
    // = 2 at most two values per channel are left.
    return Reduce(src, dst, KRT_REDUCE_VARIANTS(8u, Ipp8u, Ipp8u), noise, ditherType, levels);
}
IppStatus ippiReduceBits(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, int noise,
                         IppiDitherType ditherType, int levels) {
    return Reduce(src, dst, KRT_REDUCE_VARIANTS(16u, Ipp16u, Ipp16u), noise, ditherType, levels);
}
IppStatus ippiReduceBits(const Array2dT<short>& src, Array2dT<short>& dst, int noise, IppiDitherType ditherType,
                         int levels) {
    return Reduce(src, dst, KRT_REDUCE_VARIANTS(16s, Ipp16s, Ipp16s), noise, ditherType, levels);
}
IppStatus ippiReduceBits(const Array2dT<float>& src, Array2dT<unsigned short>& dst, int noise,
                         IppiDitherType ditherType, int levels) {
    // The only form whose source and destination types differ, which is why the macro takes the
    // name tag and the two element types separately.
    return Reduce(src, dst, KRT_REDUCE_VARIANTS(32f16u, Ipp32f, Ipp16u), noise, ditherType, levels);
}
#undef KRT_REDUCE_VARIANTS
