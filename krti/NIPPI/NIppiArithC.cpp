// Arithmetic of an image with a constant. The shapes shared by several overloads
// (one-channel IPP call, row loop, element loop) are templates below.
#include "NIPPI/NIppiArithC.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "NIPPI/NIppiArithLoops.h"
#include "NIPPI/NIppiConventions.h"

using namespace nippi;

namespace {


// Dst = Src op value by the one-channel IPP image call fn, after the size check;
// the trailing arguments (a scale factor) follow the ROI size.
template <class T, class... Extra>
IppStatus ImageC1(IppStatus (*fn)(const T*, int, T, T*, int, IppiSize, Extra...), const Array2dT<T>& s,
                  Array2dT<T>& d, std::type_identity_t<T> value, std::type_identity_t<Extra>... extra) {
    // A size check keeps IPP from writing Src's ROI size into a smaller Dst.
    CheckSizes(s, d, kSrcDst);
    // In and Out give the data pointer, the row step and the ROI size that the raw IPP signature
    // wants. Only the source's size is passed on, so the check above is what ties the destination
    // to it.
    const auto a = In(s);
    const auto o = Out(d);
    // T is deduced from fn and from both images, while value and the trailing arguments are
    // non-deduced and simply convert to the types fn declares. For a float function the pack is
    // empty and the call ends with the ROI size; for an Sfs function the scale factor follows it.
    return fn(a.data, a.step, value, o.data, o.step, a.size, extra...);
}

// Row loop over Src and Dst with the pair of their layouts (C1R, or C3R where
// allowed); rows and row length from Src. f(src row, dst row, n).
template <class S, class D, class F>
IppStatus RowsOut(const Array2dT<S>& s, Array2dT<D>& d, F f, bool allowC3 = false) {
    // No size test happens here, so callers run CheckSizes first; otherwise a smaller Dst would be
    // written past its rows.
    const auto a = In(s);
    const auto o = Out(d);
    // The lambda holds the two views by reference, which is sound because SignalRows finishes
    // every row before it returns. With a C3R pair n is three times the ROI width, so f must treat
    // n as a sample count and not as a pixel count.
    return SignalRows(PairOf(s, d), s, [&](int y, int n) { return f(a.Row(y), o.Row(y), n); }, allowC3);
}
// Row loop over one image in place (its layout twice must be C1R). f(row, n).
template <class T, class F>
IppStatus RowsIn(Array2dT<T>& sd, F f) {
    const auto o = Out(sd);
    // Rows, row length and layout all come from the one image, so there is no second size to
    // compare. f reads and writes through the same pointer, which is why the callers use the
    // in-place IPP functions.
    return SignalRows(PairOf(sd), sd, [&](int y, int n) { return f(o.Row(y), n); });
}
// Element loop Dst = f(Src) over Src's ROI; the pair of Src and Dst must be C1R.
template <class S, class D, class F>
IppStatus ElementsOut(const Array2dT<S>& s, Array2dT<D>& d, F f) {
    // ElementRows takes no layout pair, unlike SignalRows, so the test has to be made here before
    // a row is touched.
    if (PairOf(s, d) != C1R) IllegalInput();
    const auto a = In(s);
    const auto o = Out(d);
    // The status is ippStsNoErr whatever f computes, so a clamped or infinite element is not
    // reported to the caller.
    return ElementRows(s, [&](int y, int n) {
        const S* ra = a.Row(y);
        D* ro = o.Row(y);
        for (int x = 0; x < n; ++x) ro[x] = f(ra[x]);
    });
}

// Exact integer result clamped to the range of T.
template <class T>
T Clamp(std::int64_t v) {
    // The caller must compute v in a type wide enough for the exact result, since a value that has
    // already wrapped can't be recovered here. For signed char, 200 becomes 127 and -200 becomes
    // -128. The 64-bit comparison also holds the full unsigned int range, up to 4294967295.
    return static_cast<T>(std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

}  // namespace

// ---- ippiAddC ----

IppStatus ippiAddC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor) {
    // IPP divides the exact sum by 2 to the power scaleFactor and then saturates: 30000 + 10000
    // gives 20000 with factor 1, but 32767 with factor 0.
    return ImageC1(ippiAddC_16s_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiAddC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor) {
    return ImageC1(ippiAddC_16u_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiAddC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor) {
    return ImageC1(ippiAddC_8u_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiAddC(Array2dT<float>& SrcDst, float value) {
    // The in-place IPP signal functions take the constant first, then the row and its length; the
    // forms with a destination take source, constant, destination, length.
    return RowsIn(SrcDst, [value](float* r, int n) { return ippsAddC_32f_I(value, r, n); });
}
IppStatus ippiAddC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [value](const float* s, float* d, int n) { return ippsAddC_32f(s, value, d, n); });
}
IppStatus ippiAddC(Array2dT<double>& SrcDst, double value) {
    return RowsIn(SrcDst, [value](double* r, int n) { return ippsAddC_64f_I(value, r, n); });
}
IppStatus ippiAddC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [value](const double* s, double* d, int n) { return ippsAddC_64f(s, value, d, n); });
}
IppStatus ippiAddC(Array2dT<int>& SrcDst, int value) {
    // This overload has no scale factor parameter and passes 0, so the sum is unscaled but still
    // saturates: 2147483647 + 1 stays 2147483647.
    return RowsIn(SrcDst, [value](int* r, int n) { return ippsAddC_32s_ISfs(value, r, n, 0); });
}
IppStatus ippiAddC(const Array2dT<int>& Src, Array2dT<int>& Dst, int value, int scaleFactor) {
    CheckSizes(Src, Dst);
    return RowsOut(Src, Dst,
                   [=](const int* s, int* d, int n) { return ippsAddC_32s_Sfs(s, value, d, n, scaleFactor); });
}
IppStatus ippiAddC(const Array2dT<signed char>& Src, Array2dT<signed char>& Dst, signed char value) {
    CheckSizes(Src, Dst);
    // The sum is formed in int, where two signed char values can't overflow: 100 + 100 reaches
    // Clamp as 200 and is stored as 127.
    const int v = value;
    return ElementsOut(Src, Dst, [v](signed char x) { return Clamp<signed char>(x + v); });
}
IppStatus ippiAddC(const Array2dT<unsigned int>& Src, Array2dT<unsigned int>& Dst, unsigned int value) {
    CheckSizes(Src, Dst, kSrcDst);
    // Widening the constant makes the addition 64-bit. In unsigned int, 4294967290 + 10 would wrap
    // to 4; here it is 4294967300 and clamps to 4294967295.
    const std::int64_t v = value;
    return ElementsOut(Src, Dst, [v](unsigned int x) { return Clamp<unsigned int>(x + v); });
}

// ---- ippiSubC ----

IppStatus ippiSubC(Array2dT<float>& SrcDst, float value) {
    const auto o = Out(SrcDst);
    // This form makes a single image call over the ROI instead of looping over rows, so the status
    // is IPP's own and is returned as it is.
    return ippiSubC_32f_C1IR(value, o.data, o.step, o.size);
}
IppStatus ippiSubC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor) {
    return ImageC1(ippiSubC_16s_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiSubC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value) {
    // The float function has no scale factor, so nothing follows the constant.
    return ImageC1(ippiSubC_32f_C1R, Src, Dst, value);
}
IppStatus ippiSubC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor) {
    return ImageC1(ippiSubC_8u_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiSubC(Array2dT<int>& SrcDst, int value, int scaleFactor) {
    return RowsIn(SrcDst, [=](int* r, int n) { return ippsSubC_32s_ISfs(value, r, n, scaleFactor); });
}
IppStatus ippiSubC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [value](const double* s, double* d, int n) { return ippsSubC_64f(s, value, d, n); });
}
IppStatus ippiSubC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [=](const Ipp16u* s, Ipp16u* d, int n) {
        return ippsSubC_16u_Sfs(s, value, d, n, scaleFactor);
    });
}
IppStatus ippiSubC(const Array2dT<signed char>& Src, Array2dT<signed char>& Dst, short value) {
    CheckSizes(Src, Dst, kSrcDst);
    // The constant is a short, wider than the samples, so it may lie outside their range: -100 -
    // 300 is -400 and is stored as -128, and 10 - (-300) is 310 and is stored as 127.
    const int v = value;
    return ElementsOut(Src, Dst, [v](signed char x) { return Clamp<signed char>(x - v); });
}
IppStatus ippiSubC(const Array2dT<unsigned int>& Src, Array2dT<unsigned int>& Dst, unsigned int value) {
    CheckSizes(Src, Dst, kSrcDst);
    // The comparison comes before the subtraction because unsigned arithmetic would wrap: 5 - 7
    // would give 4294967294, and this gives 0. The upper limit needs no test, as the difference
    // never exceeds x.
    return ElementsOut(Src, Dst, [value](unsigned int x) { return x >= value ? x - value : 0u; });
}
IppStatus ippiSubC(const Array2dT<int>& Src, Array2dT<int>& Dst, int value) {
    CheckSizes(Src, Dst, kSrcDst);
    // The 64-bit constant keeps the subtraction exact at the ends of the int range: -2147483648 -
    // 1 is computed as such and clamped back to -2147483648, where int arithmetic would overflow.
    const std::int64_t v = value;
    return ElementsOut(Src, Dst, [v](int x) { return Clamp<int>(x - v); });
}

// ---- ippiSubCRev ----

IppStatus ippiSubCRev(const Array2dT<float>& Src, Array2dT<float>& Dst, float value) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [value](const float* s, float* d, int n) { return ippsSubCRev_32f(s, value, d, n); });
}
IppStatus ippiSubCRev(Array2dT<float>& SrcDst, float value) {
    return RowsIn(SrcDst, [value](float* r, int n) { return ippsSubCRev_32f_I(value, r, n); });
}
IppStatus ippiSubCRev(const Array2dT<double>& Src, Array2dT<double>& Dst, double value) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [value](const double* s, double* d, int n) { return ippsSubCRev_64f(s, value, d, n); });
}
IppStatus ippiSubCRev(Array2dT<double>& SrcDst, double value) {
    return RowsIn(SrcDst, [value](double* r, int n) { return ippsSubCRev_64f_I(value, r, n); });
}
IppStatus ippiSubCRev(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                      int scaleFactor) {
    CheckSizes(Src, Dst, kSrcDst);
    // The final true admits three-channel pairs, which no other RowsOut call here does. One
    // constant serves all channels, so a row 640 pixels wide is handled as 1920 independent
    // samples.
    return RowsOut(
        Src, Dst, [=](const Ipp8u* s, Ipp8u* d, int n) { return ippsSubCRev_8u_Sfs(s, value, d, n, scaleFactor); },
        true);
}
IppStatus ippiSubCRev(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [=](const Ipp16s* s, Ipp16s* d, int n) {
        return ippsSubCRev_16s_Sfs(s, value, d, n, scaleFactor);
    });
}
IppStatus ippiSubCRev(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                      int scaleFactor) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [=](const Ipp16u* s, Ipp16u* d, int n) {
        return ippsSubCRev_16u_Sfs(s, value, d, n, scaleFactor);
    });
}
IppStatus ippiSubCRev(Array2dT<short>& SrcDst, short value, int scaleFactor) {
    return RowsIn(SrcDst, [=](Ipp16s* r, int n) { return ippsSubCRev_16s_ISfs(value, r, n, scaleFactor); });
}
IppStatus ippiSubCRev(Array2dT<unsigned char>& SrcDst, unsigned char value, int scaleFactor) {
    return RowsIn(SrcDst, [=](Ipp8u* r, int n) { return ippsSubCRev_8u_ISfs(value, r, n, scaleFactor); });
}

// ---- ippiMulC ----

IppStatus ippiMulC(Array2dT<unsigned short>& SrcDst, unsigned short value, int scaleFactor) {
    // The image function is called directly, without RowsIn and its layout test, so the test is
    // made here.
    if (PairOf(SrcDst) != C1R) IllegalInput();
    const auto o = Out(SrcDst);
    // Products outgrow 16 bits quickly: 40000 x 3 is 120000, stored as 60000 with scale factor 1
    // and saturated to 65535 with factor 0.
    return ippiMulC_16u_C1IRSfs(value, o.data, o.step, o.size, scaleFactor);
}
IppStatus ippiMulC(Array2dT<float>& SrcDst, float value) {
    // The layout chooses the IPP variant: one call for interleaved data, one call per plane for
    // planar data.
    const eChannelsPairType pair = PairOf(SrcDst);
    const auto o = Out(SrcDst);
    switch (pair) {
        case C1R: return ippiMulC_32f_C1IR(value, o.data, o.step, o.size);
        // IPP's three-channel form takes a pointer to three factors, one per channel, instead of a
        // single value. A temporary made in this expression lives until the call has returned.
        case C3R: return ippiMulC_32f_C3IR(Replicate<3>(value).data(), o.data, o.step, o.size);
        case P3R:
        case P4R:
            // The plane count comes from the channel type, so both planar layouts share this code.
            // Each plane is a one-channel image with the common step and size.
            return ForPlanes(GetChannelPlanesNum(SrcDst.GetChannelType()),
                             [&](int i) { return ippiMulC_32f_C1IR(value, o.Plane(i), o.step, o.size); });
        // No return statement follows, so this path relies on IllegalInput not returning.
        default: IllegalInput();
    }
}
IppStatus ippiMulC(Array2dT<unsigned char>& SrcDst, unsigned char value, int scaleFactor) {
    Require(SrcDst.GetChannelType() == C1, "Wrong channel type");
    const auto o = Out(SrcDst);
    return ippiMulC_8u_C1IRSfs(value, o.data, o.step, o.size, scaleFactor);
}
IppStatus ippiMulC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor) {
    return ImageC1(ippiMulC_16s_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiMulC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor) {
    return ImageC1(ippiMulC_16u_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiMulC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor) {
    return ImageC1(ippiMulC_8u_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiMulC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value) {
    CheckSizes(Src, Dst, kSrcDst);
    // Unlike the in-place float form, this one accepts only C1R and C3R; planar pairs end in the
    // default branch.
    const eChannelsPairType pair = PairOf(Src, Dst);
    const auto a = In(Src);
    const auto o = Out(Dst);
    switch (pair) {
        case C1R: return ippiMulC_32f_C1R(a.data, a.step, value, o.data, o.step, a.size);
        // Every sample of a three-channel row gets the same factor: one channel of
        // three times the width.
        case C3R: return ippiMulC_32f_C1R(a.data, a.step, value, o.data, o.step, IppiSize{3 * a.size.width, a.size.height});
        default: IllegalInput();
    }
}
IppStatus ippiMulC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value) {
    CheckSizes(Src, Dst, kSrcDst);
    const auto a = In(Src);
    const auto o = Out(Dst);
    // Layout, row count and row length are taken from Dst here, while RowsOut takes the rows from
    // Src; the size check above is what links the two images.
    return SignalRows(PairOf(Dst), Dst, [&](int y, int n) { return ippsMulC_64f(a.Row(y), value, o.Row(y), n); });
}
IppStatus ippiMulC(Array2dT<double>& SrcDst, double value) {
    return RowsIn(SrcDst, [value](double* r, int n) { return ippsMulC_64f_I(value, r, n); });
}

// ---- ippiDivC ----

IppStatus ippiDivC(Array2dT<float>& SrcDst, float value) {
    const auto o = Out(SrcDst);
    // A zero constant makes IPP return an error status, which goes to the caller unchanged.
    return ippiDivC_32f_C1IR(value, o.data, o.step, o.size);
}
IppStatus ippiDivC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value, int scaleFactor) {
    // A negative scale factor keeps fractional bits of an integer quotient: 7 / 4 with factor -2
    // is 1.75 x 4, stored as 7.
    return ImageC1(ippiDivC_16s_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiDivC(const Array2dT<float>& Src, Array2dT<float>& Dst, float value) {
    return ImageC1(ippiDivC_32f_C1R, Src, Dst, value);
}
IppStatus ippiDivC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                   int scaleFactor) {
    return ImageC1(ippiDivC_8u_C1RSfs, Src, Dst, value, scaleFactor);
}
IppStatus ippiDivC(const Array2dT<double>& Src, Array2dT<double>& Dst, double value) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [value](const double* s, double* d, int n) { return ippsDivC_64f(s, value, d, n); });
}
IppStatus ippiDivC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value,
                   int scaleFactor) {
    CheckSizes(Src, Dst, kSrcDst);
    return RowsOut(Src, Dst, [=](const Ipp16u* s, Ipp16u* d, int n) {
        return ippsDivC_16u_Sfs(s, value, d, n, scaleFactor);
    });
}

// ---- ippiDivCRev ----

IppStatus ippiDivCRev(Array2dT<float>& SrcDst, float value) {
    // The samples are the divisors here, so a zero can turn up in any row even when the constant
    // is not zero.
    return RowsIn(SrcDst, [value](float* r, int n) { return ippsDivCRev_32f_I(value, r, n); });
}
IppStatus ippiDivCRev(Array2dT<double>& SrcDst, double value) {
    if (PairOf(SrcDst) != C1R) IllegalInput();
    const auto o = Out(SrcDst);
    // The division is plain C++ on doubles: a zero sample yields an infinity, or NaN when value is
    // also zero, and the status is still ippStsNoErr.
    return ElementRows(SrcDst, [&](int y, int n) {
        double* r = o.Row(y);
        for (int x = 0; x < n; ++x) r[x] = value / r[x];
    });
}
IppStatus ippiDivCRev(const Array2dT<double>& Src, Array2dT<double>& Dst, double value) {
    CheckSizes(Src, Dst, kSrcDst);
    // ElementsOut tests the layout pair, so only the size check is needed beforehand. Zero samples
    // behave as in the in-place form above.
    return ElementsOut(Src, Dst, [value](double x) { return value / x; });
}
