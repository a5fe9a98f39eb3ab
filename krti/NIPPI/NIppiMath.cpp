// Unary math over the IPP layer. The shapes shared by several overloads (one IPP
// image call per layout, a row loop of a signal function, a row loop through a
// scratch row) are templates below.
#include "NIPPI/NIppiMath.h"

#include <bit>
#include <cstdint>

#include "NIPPI/NIppiArithLoops.h"
#include "NIPPI/NIppiConventions.h"
#include "VectorNT.h"

using namespace nippi;

namespace {


// ln 2 rounded to single precision, the divisor of the base-2 logarithm.
const float kLn2 = std::bit_cast<float>(std::uint32_t{0x3F317218});

// One IPP image call on SrcDst, chosen by its layout twice: fn(data, step, size, extra...).
template <class T, class Fn, class... Extra>
IppStatus ImageInPlace(Array2dT<T>& sd, const Variants<Fn>& v, Extra... extra) {
    // The image is its own source, so its layout is paired with itself. The extra arguments follow
    // the fixed ones, which is where IPP expects a scale factor.
    const auto o = Out(sd);
    return Dispatch(PairOf(sd), v, [&](Fn fn, int) { return fn(o.data, o.step, o.size, extra...); });
}
// One IPP image call from Src to Dst, chosen by their pair: fn(src, step, dst, step, size, extra...).
template <class T, class Fn, class... Extra>
IppStatus ImageOut(const Array2dT<T>& s, Array2dT<T>& d, const Variants<Fn>& v, Extra... extra) {
    // IPP receives a single size, a.size, for both images, so the sizes must agree before the
    // call; otherwise a smaller destination would be written outside its region.
    CheckSizes(s, d, kSrcDst);
    const auto a = In(s);
    const auto o = Out(d);
    return Dispatch(PairOf(s, d), v,
                    [&](Fn fn, int) { return fn(a.data, a.step, o.data, o.step, a.size, extra...); });
}

// Row loops of one-channel images: f(row, n) in place, f(src row, dst row, n) out.
template <class T, class F>
IppStatus RowsIn(Array2dT<T>& sd, F f) {
    // A signal function knows nothing of row steps, so each row is located by o.Row(y) and passed
    // on with its sample count n.
    const auto o = Out(sd);
    return SignalRows(PairOf(sd), sd, [&](int y, int n) { return f(o.Row(y), n); });
}
template <class S, class D, class F>
IppStatus RowsOut(const Array2dT<S>& s, Array2dT<D>& d, const char* roles, F f) {
    // The row length below is taken from the source alone, which is enough only because the sizes
    // have been compared here.
    CheckSizes(s, d, roles);
    const auto a = In(s);
    const auto o = Out(d);
    return SignalRows(PairOf(s, d), s, [&](int y, int n) { return f(a.Row(y), o.Row(y), n); });
}
// In place through one scratch row of ROI-width elements of U allocated once:
// f(row, scratch, n).
template <class U, class T, class F>
IppStatus RowsThroughScratch(Array2dT<T>& sd, F f) {
    const eChannelsPairType pair = PairOf(sd);
    const int n = RowSamples(pair, sd);
    // One buffer serves all rows, so f must copy its result back into the row before it returns.
    // The vector is a local of this function and outlives the loop that uses tmp.
    VectorNT<U> scratch(n);
    U* tmp = scratch.GetData();
    const auto o = Out(sd);
    return ForRows(sd.roiHeight, [&](int y) { return f(o.Row(y), tmp, n); });
}

// Builds the table by token pasting: (ippiAbs, 16s, IR) gives ippiAbs_16s_C1IR, _C3IR, _C4IR and
// _AC4IR, in that order. The pointer type is taken from the C1 function, so the other three must
// have the same signature.
#define KRT_MATH_V4(NAME, S, KIND) \
    Variants<decltype(&NAME##_##S##_C1##KIND)>{NAME##_##S##_C1##KIND, NAME##_##S##_C3##KIND, NAME##_##S##_C4##KIND, NAME##_##S##_AC4##KIND, 0}
// For functions with image forms for one and three channels only; the C4 and AC4 slots stay null
// to keep the positions of the table.
#define KRT_MATH_V2(NAME, S, KIND) \
    Variants<decltype(&NAME##_##S##_C1##KIND)>{NAME##_##S##_C1##KIND, NAME##_##S##_C3##KIND, nullptr, nullptr, 0}

}  // namespace

// ---- ippiAbs ----

IppStatus ippiAbs(Array2dT<short>& SrcDst) { return ImageInPlace(SrcDst, KRT_MATH_V4(ippiAbs, 16s, IR)); }
IppStatus ippiAbs(Array2dT<float>& SrcDst) { return ImageInPlace(SrcDst, KRT_MATH_V4(ippiAbs, 32f, IR)); }
IppStatus ippiAbs(const Array2dT<float>& Src, Array2dT<float>& Dst) {
    return ImageOut(Src, Dst, KRT_MATH_V4(ippiAbs, 32f, R));
}
// Double goes row by row through the signal function, whose (row, n) signature already fits
// RowsIn, so no lambda is needed.
IppStatus ippiAbs(Array2dT<double>& SrcDst) { return RowsIn(SrcDst, ippsAbs_64f_I); }

// ---- ippiSqr ----

IppStatus ippiSqr(Array2dT<short>& SrcDst, int scaleFactor) {
    // IPP scales the square before saturating to 16 bits: 300 squared is 90000, which becomes
    // 22500 with scale factor 2 but is capped at 32767 with scale factor 0.
    return ImageInPlace(SrcDst, KRT_MATH_V4(ippiSqr, 16s, IRSfs), scaleFactor);
}
IppStatus ippiSqr(const Array2dT<short>& Src, Array2dT<short>& Dst, int scaleFactor) {
    return ImageOut(Src, Dst, KRT_MATH_V4(ippiSqr, 16s, RSfs), scaleFactor);
}
IppStatus ippiSqr(Array2dT<float>& SrcDst) { return ImageInPlace(SrcDst, KRT_MATH_V4(ippiSqr, 32f, IR)); }
IppStatus ippiSqr(const Array2dT<float>& Src, Array2dT<float>& Dst) {
    return ImageOut(Src, Dst, KRT_MATH_V4(ippiSqr, 32f, R));
}
IppStatus ippiSqr(Array2dT<double>& SrcDst) { return RowsIn(SrcDst, ippsSqr_64f_I); }
IppStatus ippiSqr(const Array2dT<double>& Src, Array2dT<double>& Dst) {
    return RowsOut(Src, Dst, nullptr, ippsSqr_64f);
}
// Each row is widened into the scratch row first and squared afterwards. Squaring in float would
// overflow for 1e20, whose square 1e40 is above the float maximum of about 3.4e38. In double the
// square of a float is also exact, as it needs at most 48 significant bits.
IppStatus ippiSqr(const Array2dT<float>& Src, Array2dT<double>& Dst) {
    CheckSizes(Src, Dst);
    const eChannelsPairType pair = PairOf(Src, Dst);
    const int n = RowSamples(pair, Src);
    VectorNT<double> scratch(n);
    double* tmp = scratch.GetData();
    const auto a = In(Src);
    const auto o = Out(Dst);
    return ForRows(Src.roiHeight, [&](int y) {
        // The order matters: the second call reads the scratch row that the first one fills.
        return RowCalls([&] { return ippsConvert_32f64f(a.Row(y), tmp, n); },
                        [&] { return ippsSqr_64f(tmp, o.Row(y), n); });
    });
}

// ---- ippiSqrt, ippiExp, ippiLn, ippiLog2 ----

IppStatus ippiSqrt(Array2dT<float>& SrcDst) { return ImageInPlace(SrcDst, KRT_MATH_V4(ippiSqrt, 32f, IR)); }
IppStatus ippiSqrt(const Array2dT<float>& Src, Array2dT<float>& Dst) {
    // No four-channel variant.
    return ImageOut(Src, Dst,
                    Variants<decltype(&ippiSqrt_32f_C1R)>{ippiSqrt_32f_C1R, ippiSqrt_32f_C3R, nullptr,
                                                          ippiSqrt_32f_AC4R, 0});
}
IppStatus ippiExp(Array2dT<float>& SrcDst) { return ImageInPlace(SrcDst, KRT_MATH_V2(ippiExp, 32f, IR)); }
IppStatus ippiExp(Array2dT<double>& SrcDst) { return RowsIn(SrcDst, ippsExp_64f_I); }
IppStatus ippiLn(Array2dT<float>& SrcDst) { return ImageInPlace(SrcDst, KRT_MATH_V2(ippiLn, 32f, IR)); }
IppStatus ippiLn(const Array2dT<float>& Src, Array2dT<float>& Dst) {
    return ImageOut(Src, Dst, KRT_MATH_V2(ippiLn, 32f, R));
}
IppStatus ippiLn(const Array2dT<double>& Src, Array2dT<double>& Dst) {
    return RowsOut(Src, Dst, kSrcDst, ippsLn_64f);
}
// The logarithm is taken in place and then divided by ln 2, so 8 gives 2.0794 / 0.6931 = 3. A zero
// element becomes minus infinity, which the division leaves as it is.
IppStatus ippiLog2(Array2dT<float>& SrcDst) {
    return RowsIn(SrcDst, [](float* r, int n) {
        return RowCalls([&] { return ippsLn_32f_I(r, n); }, [&] { return ippsDivC_32f_I(kLn2, r, n); });
    });
}
IppStatus ippiLog2(const Array2dT<float>& Src, Array2dT<float>& Dst) {
    // Only the first call reads s; the division then works in place on d, so no scratch row is
    // needed and the source stays unchanged.
    return RowsOut(Src, Dst, kSrcDst, [](const float* s, float* d, int n) {
        return RowCalls([&] { return ippsLn_32f(s, d, n); }, [&] { return ippsDivC_32f_I(kLn2, d, n); });
    });
}

// ---- ippiPowx ----

IppStatus ippiPowx(const Array2dT<float>& Src, Array2dT<float>& Dst, float exponent) {
    // The lambda is needed because IPP takes the exponent between the source and the destination.
    // The A24 suffix is IPP's accuracy level for single precision, about 24 correct bits.
    return RowsOut(Src, Dst, kSrcDst,
                   [exponent](const float* s, float* d, int n) { return ippsPowx_32f_A24(s, exponent, d, n); });
}
// The powers are computed into the scratch row and copied back, since the power function used here
// has separate source and destination arguments.
IppStatus ippiPowx(Array2dT<float>& SrcDst, float exponent) {
    return RowsThroughScratch<float>(SrcDst, [exponent](float* r, float* tmp, int n) {
        return RowCalls([&] { return ippsPowx_32f_A24(r, exponent, tmp, n); }, [&] { return ippsCopy_32f(tmp, r, n); });
    });
}
IppStatus ippiPowx(const Array2dT<double>& Src, Array2dT<double>& Dst, double exponent) {
    // A50 is the double-precision counterpart, with about 50 correct bits.
    return RowsOut(Src, Dst, kSrcDst,
                   [exponent](const double* s, double* d, int n) { return ippsPowx_64f_A50(s, exponent, d, n); });
}
IppStatus ippiPowx(Array2dT<double>& SrcDst, double exponent) {
    return RowsThroughScratch<double>(SrcDst, [exponent](double* r, double* tmp, int n) {
        return RowCalls([&] { return ippsPowx_64f_A50(r, exponent, tmp, n); }, [&] { return ippsCopy_64f(tmp, r, n); });
    });
}

// ---- ippiCos, ippiSin, ippiCeil, ippiRound ----

IppStatus ippiCos(const Array2dT<double>& Src, Array2dT<double>& Dst) {
    // The signature (source, destination, length) matches what RowsOut calls, so the IPP function
    // is passed directly.
    return RowsOut(Src, Dst, kSrcDst, ippsCos_64f_A50);
}
IppStatus ippiSin(const Array2dT<double>& Src, Array2dT<double>& Dst) {
    return RowsOut(Src, Dst, kSrcDst, ippsSin_64f_A50);
}
// Rounds toward plus infinity by way of the scratch row: 1.2 becomes 2 and -1.5 becomes -1.
IppStatus ippiCeil(Array2dT<double>& SrcDst) {
    return RowsThroughScratch<double>(SrcDst, [](double* r, double* tmp, int n) {
        return RowCalls([&] { return ippsCeil_64f(r, tmp, n); }, [&] { return ippsCopy_64f(tmp, r, n); });
    });
}
IppStatus ippiRound(const Array2dT<double>& Src, Array2dT<double>& Dst) {
    CheckSizes(Src, Dst, kSrcDst);
    // This must stay between the size check and SignalRows: unequal sizes are still reported,
    // while an empty region returns before any layout is looked at.
    if (IsEmpty(Dst)) return ippStsNoErr;
    const auto a = In(Src);
    const auto o = Out(Dst);
    // The pair is built from Dst alone, so the layout of Src has no part in the choice.
    return SignalRows(PairOf(Dst), Dst, [&](int y, int n) { return ippsRound_64f(a.Row(y), o.Row(y), n); });
}
