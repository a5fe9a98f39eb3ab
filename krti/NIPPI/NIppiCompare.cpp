// Comparisons and thresholds: IPP image calls where IPP has the type, element loops
// (written once as templates) where it has not.
#include "NIPPI/NIppiCompare.h"

#include <cmath>

#include "Exception.h"
#include "NIPPI/NIppiArithLoops.h"
#include "NIPPI/NIppiConventions.h"
#include "NIPPI/NIppiSet.h"

using namespace nippi;

namespace {


// The destination ROI set to 0 before an element loop marks the pixels that hold.
void Clear(Array2dT<unsigned char>& d) { Exception::VerifyIPP(ippiSet(d, 0), __FILE__, __LINE__); }

// Marks mask pixels where rel(a, b) holds, a and b from two images.
template <class T, class Rel>
void MarkImages(const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<unsigned char>& d, Rel rel) {
    // Only 255 is ever written, and pixels where the relation fails keep their old value. The
    // caller must therefore clear the mask first and must have checked that all three sizes agree,
    // since s1 alone drives the loop.
    const auto a = In(s1);
    const auto b = In(s2);
    const auto o = Out(d);
    ElementRows(s1, [&](int y, int n) {
        const T* ra = a.Row(y);
        const T* rb = b.Row(y);
        unsigned char* ro = o.Row(y);
        for (int x = 0; x < n; ++x)
            if (rel(ra[x], rb[x])) ro[x] = 255;
    });
}
// Marks mask pixels where pred(a) holds.
template <class T, class Pred>
void MarkValues(const Array2dT<T>& s, Array2dT<unsigned char>& d, Pred pred) {
    // Has the same precondition as MarkImages: a cleared mask of the same size as s.
    const auto a = In(s);
    const auto o = Out(d);
    ElementRows(s, [&](int y, int n) {
        const T* ra = a.Row(y);
        unsigned char* ro = o.Row(y);
        for (int x = 0; x < n; ++x)
            if (pred(ra[x])) ro[x] = 255;
    });
}

// Image comparison through IPP: the pair of Src1 and Dst; Src2 must fit the variant.
template <class T, class Fn>
IppStatus CompareIpp(const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<unsigned char>& d, IppCmpOp op,
                     const Variants<Fn>& v) {
    // The two checks together make all three sizes equal, so the size of the first image can stand
    // for all of them in the call below.
    CheckSizes(s1, s2, "Src1, Src2");
    CheckSizes(s2, d, "Src2, Dst");
    // The table entry fixes the channel layout only. The relation travels separately through op,
    // and IPP itself judges whether it is valid.
    return DispatchFirstDst(s1, s2, d, v, [op](Fn fn, const auto& a, const auto& b, const auto& o, int) {
        return fn(a.data, a.step, b.data, b.step, o.data, o.step, a.size, op);
    });
}

// Image comparison by element loop for the relations less, greater and (withEq) equal.
template <class T>
IppStatus CompareLoop(const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<unsigned char>& d, IppCmpOp op,
                      bool withEq) {
    // Serves the element types for which no IPP image function is used here. Less-or-equal and
    // greater-or-equal are not offered and end in the default case.
    CheckSizes(s1, s2, "Src1, Src2");
    CheckSizes(s2, d, "Src2, Dst");
    if (PairOf(s1, d) != C1R) IllegalInput();
    // Clearing comes after the size and layout checks but before op is examined, so an unsupported
    // relation raises with the mask already set to 0.
    Clear(d);
    switch (op) {
        case ippCmpLess: MarkImages(s1, s2, d, [](T a, T b) { return a < b; }); break;
        case ippCmpGreater: MarkImages(s1, s2, d, [](T a, T b) { return a > b; }); break;
        case ippCmpEq:
            // Equality is refused for the signed char overload, which passes false, and allowed
            // for double, where it is exact and NaN never matches.
            if (!withEq) IllegalInput();
            MarkImages(s1, s2, d, [](T a, T b) { return a == b; });
            break;
        default: IllegalInput();
    }
    return ippStsNoErr;
}

// Comparison with a constant through the one-channel IPP function (no layout check).
template <class T, class Fn>
IppStatus CompareCIpp(const Array2dT<T>& s, Array2dT<unsigned char>& d, T value, IppCmpOp op, Fn fn) {
    // The size test matters because only the source's size is passed to IPP, which would otherwise
    // write past a smaller mask.
    CheckSizes(s, d, kSrcDst);
    const auto a = In(s);
    const auto o = Out(d);
    return fn(a.data, a.step, value, o.data, o.step, a.size, op);
}

// In-place threshold through the one-channel IPP function (no checks).
template <class T, class Call>
IppStatus ThresholdIpp(Array2dT<T>& sd, Call call) {
    // The thresholds and op are already bound inside call, so one template serves functions with
    // different parameter lists.
    const auto o = Out(sd);
    return call(o.data, o.step, o.size);
}
// Source-to-destination threshold through the one-channel IPP function.
template <class T, class Call>
IppStatus ThresholdIpp(const Array2dT<T>& s, Array2dT<T>& d, Call call) {
    // Source and destination must match, since a single size is handed on for both.
    CheckSizes(s, d, kSrcDst);
    const auto a = In(s);
    const auto o = Out(d);
    return call(a.data, a.step, o.data, o.step, a.size);
}

}  // namespace

// ---- ippiCompare ----

#define KRT_CMP_V(S) \
    Variants<decltype(&ippiCompare_##S##_C1R)>{ippiCompare_##S##_C1R, ippiCompare_##S##_C3R, ippiCompare_##S##_C4R, ippiCompare_##S##_AC4R, 0}

IppStatus ippiCompare(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                      Array2dT<unsigned char>& Dst, IppCmpOp op) {
    // The macro pastes the type suffix into four function names and builds the table for C1, C3,
    // C4 and AC4. The mask is 8-bit for every source type.
    return CompareIpp(Src1, Src2, Dst, op, KRT_CMP_V(8u));
}
IppStatus ippiCompare(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                      Array2dT<unsigned char>& Dst, IppCmpOp op) {
    return CompareIpp(Src1, Src2, Dst, op, KRT_CMP_V(16u));
}
IppStatus ippiCompare(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<unsigned char>& Dst,
                      IppCmpOp op) {
    return CompareIpp(Src1, Src2, Dst, op, KRT_CMP_V(16s));
}
IppStatus ippiCompare(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<unsigned char>& Dst,
                      IppCmpOp op) {
    return CompareIpp(Src1, Src2, Dst, op, KRT_CMP_V(32f));
}
// The unsigned byte function cannot stand in here as it does for border copies, because ordering
// depends on the sign: -1 has the bits of 255 and would compare greater than 1.
IppStatus ippiCompare(const Array2dT<signed char>& Src1, const Array2dT<signed char>& Src2,
                      Array2dT<unsigned char>& Dst, IppCmpOp op) {
    return CompareLoop(Src1, Src2, Dst, op, false);
}
// Passing true opens equality in addition to less and greater.
IppStatus ippiCompare(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<unsigned char>& Dst,
                      IppCmpOp op) {
    return CompareLoop(Src1, Src2, Dst, op, true);
}

// ---- ippiCompareC ----

IppStatus ippiCompareC(const Array2dT<unsigned short>& Src, Array2dT<unsigned char>& Dst, unsigned short value,
                       IppCmpOp op) {
    CheckSizes(Src, Dst, "Src2, Dst");
    const auto a = In(Src);
    const auto o = Out(Dst);
    // This overload chooses by layout itself because the one-channel function takes the constant
    // by value, while the others take a pointer to one constant per channel.
    switch (PairOf(Src, Dst)) {
        case C1R: return ippiCompareC_16u_C1R(a.data, a.step, value, o.data, o.step, a.size, op);
        // The replicated array is a temporary that lives until the end of the full expression, so
        // its pointer is valid for the whole call but must not be stored.
        case C3R: return ippiCompareC_16u_C3R(a.data, a.step, Replicate<3>(value).data(), o.data, o.step, a.size, op);
        case C4R: return ippiCompareC_16u_C4R(a.data, a.step, Replicate<4>(value).data(), o.data, o.step, a.size, op);
        case AC4R:
            // AC4 leaves the alpha channel out of the comparison, so three constants are enough
            // for a four-channel pixel.
            return ippiCompareC_16u_AC4R(a.data, a.step, Replicate<3>(value).data(), o.data, o.step, a.size, op);
        default: IllegalInput();
    }
}
// This and the short and float overloads go straight to the one-channel function, so images must
// have one channel.
IppStatus ippiCompareC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value,
                       IppCmpOp op) {
    return CompareCIpp(Src, Dst, value, op, ippiCompareC_8u_C1R);
}
IppStatus ippiCompareC(const Array2dT<short>& Src, Array2dT<unsigned char>& Dst, short value, IppCmpOp op) {
    return CompareCIpp(Src, Dst, value, op, ippiCompareC_16s_C1R);
}
IppStatus ippiCompareC(const Array2dT<float>& Src, Array2dT<unsigned char>& Dst, float value, IppCmpOp op) {
    return CompareCIpp(Src, Dst, value, op, ippiCompareC_32f_C1R);
}
IppStatus ippiCompareC(const Array2dT<int>& Src, Array2dT<unsigned char>& Dst, int value, IppCmpOp op) {
    CheckSizes(Src, Dst, kSrcDst);
    const eChannelsPairType pair = PairOf(Src, Dst);
    // The mask is cleared before the layout and the relation are examined, so both kinds of
    // refusal leave it at 0.
    Clear(Dst);
    if (pair != C1R) IllegalInput();
    // Only strict less and greater exist for int. Equality and the non-strict relations raise.
    switch (op) {
        case ippCmpLess: MarkValues(Src, Dst, [value](int x) { return x < value; }); break;
        case ippCmpGreater: MarkValues(Src, Dst, [value](int x) { return x > value; }); break;
        default: IllegalInput();
    }
    return ippStsNoErr;
}
IppStatus ippiCompareC(const Array2dT<double>& Src, Array2dT<unsigned char>& Dst, double value, IppCmpOp op) {
    CheckSizes(Src, Dst, kSrcDst);
    // Layout is checked before anything is written, and no clearing is needed because the loop
    // below assigns both outcomes.
    if (PairOf(Src, Dst) != C1R) IllegalInput();
    const auto a = In(Src);
    const auto o = Out(Dst);
    // Every byte is written, 0 or 255, from the truth of the relation (NaN: false).
    const auto write = [&](auto rel) {
        // rel is a different lambda type in each case, so the loop is compiled once per relation
        // and op is not tested per pixel.
        return ElementRows(Src, [&](int y, int n) {
            const double* ra = a.Row(y);
            unsigned char* ro = o.Row(y);
            for (int x = 0; x < n; ++x) ro[x] = rel(ra[x]) ? 255 : 0;
        });
    };
    // All five relations are available for double, more than for int. An unknown op raises before
    // the loop has written to the mask.
    switch (op) {
        case ippCmpLess: return write([value](double x) { return x < value; });
        case ippCmpLessEq: return write([value](double x) { return x <= value; });
        case ippCmpEq: return write([value](double x) { return x == value; });
        case ippCmpGreaterEq: return write([value](double x) { return x >= value; });
        case ippCmpGreater: return write([value](double x) { return x > value; });
        default: IllegalInput();
    }
}

// ---- ippiCompareEqualEpsC ----

IppStatus ippiCompareEqualEpsC(const Array2dT<float>& Src, Array2dT<unsigned char>& Dst, float value, float eps) {
    // The tolerance test is done by IPP, with eps as the last argument, after the size.
    CheckSizes(Src, Dst, kSrcDst);
    const auto a = In(Src);
    const auto o = Out(Dst);
    return ippiCompareEqualEpsC_32f_C1R(a.data, a.step, value, o.data, o.step, a.size, eps);
}
IppStatus ippiCompareEqualEpsC(const Array2dT<double>& Src, Array2dT<unsigned char>& Dst, double value, double eps) {
    CheckSizes(Src, Dst, kSrcDst);
    const eChannelsPairType pair = PairOf(Src, Dst);
    // MarkValues writes only the matches, so the mask must be 0 beforehand. It is also 0 when the
    // layout test below raises.
    Clear(Dst);
    if (pair != C1R) IllegalInput();
    MarkValues(Src, Dst, [value, eps](double x) {
        // The two comparisons together mean |value - x| < eps, strictly. With value 1.0 and eps
        // 0.5, x = 1.25 gives dlt = -0.25 and is marked, while x = 1.5 gives -0.5 and is not, as
        // 0.5 > 0.5 is false. An eps of 0 marks nothing, not even exact equality, and NaN is not
        // marked.
        const double dlt = value - x;
        return eps > -dlt && eps > dlt;
    });
    return ippStsNoErr;
}

// ---- ippiThreshold ----

IppStatus ippiThreshold(Array2dT<unsigned char>& SrcDst, unsigned char threshold, IppCmpOp op) {
    // Pixels for which the relation holds become the threshold itself: with threshold 100 and
    // ippCmpLess, 40 becomes 100 and 150 stays.
    return ThresholdIpp(SrcDst, [&](Ipp8u* p, int st, IppiSize sz) { return ippiThreshold_8u_C1IR(p, st, sz, threshold, op); });
}
IppStatus ippiThreshold(Array2dT<float>& SrcDst, float threshold, IppCmpOp op) {
    return ThresholdIpp(SrcDst, [&](Ipp32f* p, int st, IppiSize sz) { return ippiThreshold_32f_C1IR(p, st, sz, threshold, op); });
}

// ---- ippiThreshold_Val ----

IppStatus ippiThreshold_Val(Array2dT<unsigned char>& SrcDst, unsigned char threshold, unsigned char value,
                            IppCmpOp op) {
    // Unlike ippiThreshold, matching pixels receive a separate value. With two neighbouring
    // arguments of the same type, swapping threshold and value would still compile.
    return ThresholdIpp(SrcDst, [&](Ipp8u* p, int st, IppiSize sz) {
        return ippiThreshold_Val_8u_C1IR(p, st, sz, threshold, value, op);
    });
}
IppStatus ippiThreshold_Val(Array2dT<unsigned short>& SrcDst, unsigned short threshold, unsigned short value,
                            IppCmpOp op) {
    return ThresholdIpp(SrcDst, [&](Ipp16u* p, int st, IppiSize sz) {
        return ippiThreshold_Val_16u_C1IR(p, st, sz, threshold, value, op);
    });
}
IppStatus ippiThreshold_Val(Array2dT<float>& SrcDst, float threshold, float value, IppCmpOp op) {
    return ThresholdIpp(SrcDst, [&](Ipp32f* p, int st, IppiSize sz) {
        return ippiThreshold_Val_32f_C1IR(p, st, sz, threshold, value, op);
    });
}
// Built row by row: the strict relations use IPP signal functions and the non-strict ones an
// element loop. With threshold 10 and value 0, ippCmpLessEq turns a pixel of 10 into 0, while
// ippCmpLess keeps it.
IppStatus ippiThreshold_Val(Array2dT<double>& SrcDst, double threshold, double value, IppCmpOp op) {
    if (PairOf(SrcDst) != C1R) IllegalInput();
    const auto o = Out(SrcDst);
    // The non-strict relations have no signal function: element loops that leave NaN.
    const auto replace = [&](auto rel) {
        return ElementRows(SrcDst, [&](int y, int n) {
            double* r = o.Row(y);
            for (int x = 0; x < n; ++x)
                if (rel(r[x])) r[x] = value;
        });
    };
    switch (op) {
        case ippCmpLess:
            // C1R can be passed as a constant because the layout was tested at the top.
            return SignalRows(C1R, SrcDst,
                              [&](int y, int n) { return ippsThreshold_LTVal_64f_I(o.Row(y), n, threshold, value); });
        case ippCmpGreater:
            return SignalRows(C1R, SrcDst,
                              [&](int y, int n) { return ippsThreshold_GTVal_64f_I(o.Row(y), n, threshold, value); });
        case ippCmpLessEq: return replace([threshold](double x) { return x <= threshold; });
        case ippCmpGreaterEq: return replace([threshold](double x) { return x >= threshold; });
        // Equality lands here too, as no branch handles it.
        default: IllegalInput();
    }
}
IppStatus ippiThreshold_Val(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst,
                            unsigned char threshold, unsigned char value, IppCmpOp op) {
    // Pixels that do not meet the relation are copied unchanged, so the whole destination ROI is
    // written.
    return ThresholdIpp(Src, Dst, [&](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize sz) {
        return ippiThreshold_Val_8u_C1R(s, ss, d, ds, sz, threshold, value, op);
    });
}
IppStatus ippiThreshold_Val(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst,
                            unsigned short threshold, unsigned short value, IppCmpOp op) {
    return ThresholdIpp(Src, Dst, [&](const Ipp16u* s, int ss, Ipp16u* d, int ds, IppiSize sz) {
        return ippiThreshold_Val_16u_C1R(s, ss, d, ds, sz, threshold, value, op);
    });
}
IppStatus ippiThreshold_Val(const Array2dT<float>& Src, Array2dT<float>& Dst, float threshold, float value,
                            IppCmpOp op) {
    return ThresholdIpp(Src, Dst, [&](const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize sz) {
        return ippiThreshold_Val_32f_C1R(s, ss, d, ds, sz, threshold, value, op);
    });
}

// ---- ippiThreshold_LTValGTVal ----

IppStatus ippiThreshold_LTValGTVal(Array2dT<float>& SrcDst, float thresholdLT, float valueLT, float thresholdGT,
                                   float valueGT) {
    // Values below thresholdLT become valueLT, values above thresholdGT become valueGT, and the
    // rest, both limits included, stay. With 10 to 0 and 200 to 255, a 5 becomes 0, a 10 stays 10
    // and a 250 becomes 255. IPP returns an error status if thresholdLT exceeds thresholdGT.
    return ThresholdIpp(SrcDst, [&](Ipp32f* p, int st, IppiSize sz) {
        return ippiThreshold_LTValGTVal_32f_C1IR(p, st, sz, thresholdLT, valueLT, thresholdGT, valueGT);
    });
}
IppStatus ippiThreshold_LTValGTVal(Array2dT<double>& SrcDst, double thresholdLT, double valueLT,
                                   double thresholdGT, double valueGT) {
    const auto o = Out(SrcDst);
    // The pair of the image itself is passed on here, not a constant C1R, because no layout test
    // precedes the call.
    return SignalRows(PairOf(SrcDst), SrcDst, [&](int y, int n) {
        return ippsThreshold_LTValGTVal_64f_I(o.Row(y), n, thresholdLT, valueLT, thresholdGT, valueGT);
    });
}
IppStatus ippiThreshold_LTValGTVal(const Array2dT<float>& Src, Array2dT<float>& Dst, float thresholdLT,
                                   float valueLT, float thresholdGT, float valueGT) {
    return ThresholdIpp(Src, Dst, [&](const Ipp32f* s, int ss, Ipp32f* d, int ds, IppiSize sz) {
        return ippiThreshold_LTValGTVal_32f_C1R(s, ss, d, ds, sz, thresholdLT, valueLT, thresholdGT, valueGT);
    });
}
IppStatus ippiThreshold_LTValGTVal(const Array2dT<double>& Src, Array2dT<double>& Dst, double thresholdLT,
                                   double valueLT, double thresholdGT, double valueGT) {
    // The rows are walked by Src's ROI alone, so Dst must be known to have the same size before
    // o.Row(y) is written.
    CheckSizes(Src, Dst, kSrcDst);
    const auto a = In(Src);
    const auto o = Out(Dst);
    return SignalRows(PairOf(Src, Dst), Src, [&](int y, int n) {
        return ippsThreshold_LTValGTVal_64f(a.Row(y), o.Row(y), n, thresholdLT, valueLT, thresholdGT, valueGT);
    });
}

// ---- ippiReplaceC ----

namespace {

// Every region element equal to oldValue becomes newValue, row by row (16-bit types).
template <class T>
IppStatus CompareReplace16(Array2dT<T>& SrcDst, T oldValue, T newValue) {
    const eChannelsPairType pair = PairOf(SrcDst);
    // Being tested before the layout, an empty image succeeds even when it is not one-channel.
    if (IsEmpty(SrcDst)) return ippStsNoErr;
    if (pair != C1R) IllegalInput();
    const auto o = Out(SrcDst);
    // Each element is compared once, against the value it held on entry, so a replaced pixel is
    // not examined again. Equal old and new values leave the image as it is.
    return ElementRows(SrcDst, [&](int y, int n) {
        T* r = o.Row(y);
        for (int x = 0; x < n; ++x)
            if (r[x] == oldValue) r[x] = newValue;
    });
}

}  // namespace

IppStatus ippiReplaceC(Array2dT<unsigned short>& SrcDst, unsigned short oldValue, unsigned short newValue) {
    return CompareReplace16(SrcDst, oldValue, newValue);
}

// The same operation as ippiReplaceC under a second name, which also has an overload for short.
IppStatus ReplaceValue(Array2dT<unsigned short>& SrcDst, unsigned short value, unsigned short newValue) {
    return CompareReplace16(SrcDst, value, newValue);
}
IppStatus ReplaceValue(Array2dT<short>& SrcDst, short value, short newValue) {
    return CompareReplace16(SrcDst, value, newValue);
}
