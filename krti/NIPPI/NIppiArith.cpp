// Arithmetic of two images. Each operation shape is one template below; the
// overloads only name their IPP functions, their size messages and their pair.
#include "NIPPI/NIppiArith.h"

#include <algorithm>

#include "NIPPI/NIppiArithLoops.h"
#include "NIPPI/NIppiConventions.h"

using namespace nippi;

namespace {

// Sizes of the two sources (r1), then of the second source with the destination (r2).
void CheckThree(const ArrayN& s1, const ArrayN& s2, const ArrayN& d, const char* r1, const char* r2) {
    // Src1 is never compared with Dst directly: if both checks hold, all three sizes agree. The
    // source pair is tested first, so its text r1 is the one reported when both pairs differ.
    CheckSizes(s1, s2, r1);
    CheckSizes(s2, d, r2);
}
// The bare form: each source against the destination.
void CheckEachWithDst(const ArrayN& s1, const ArrayN& s2, const ArrayN& d) {
    // No text is passed here, so a mismatch does not say which pair of images disagreed. The
    // sources are not compared with each other, because both matching the destination already
    // settles it.
    CheckSizes(s1, d);
    CheckSizes(s2, d);
}

// Call adaptors for the IPP image signatures (src1, step, src2, step, dst, step, size
// [, scale]) and (src, step, srcDst, step, size [, scale]).
struct NoScale {
    // The argument count selects the overload: three images for out of place, two for in place.
    // The same plane number p is used for each operand, and the extent comes from the first source
    // alone, so the caller must have compared the sizes before any call gets here.
    template <class Fn, class A, class B, class D>
    IppStatus operator()(Fn fn, const A& a, const B& b, const D& d, int p) const {
        return fn(a.Plane(p), a.step, b.Plane(p), b.step, d.Plane(p), d.step, a.size);
    }
    template <class Fn, class A, class D>
    IppStatus operator()(Fn fn, const A& a, const D& d, int p) const {
        return fn(a.Plane(p), a.step, d.Plane(p), d.step, a.size);
    }
};
struct Scale {
    // IPP multiplies the exact integer result by 2^-sf and then saturates to the pixel type. For
    // unsigned char, 200 + 100 with sf = 1 stores 150, while sf = 0 stores 255. A negative sf
    // scales up.
    int sf;
    template <class Fn, class A, class B, class D>
    IppStatus operator()(Fn fn, const A& a, const B& b, const D& d, int p) const {
        return fn(a.Plane(p), a.step, b.Plane(p), b.step, d.Plane(p), d.step, a.size, sf);
    }
    // In-place form: d is read as the second operand and then overwritten, which matters for
    // subtraction and division, where the operand order decides the result.
    template <class Fn, class A, class D>
    IppStatus operator()(Fn fn, const A& a, const D& d, int p) const {
        return fn(a.Plane(p), a.step, d.Plane(p), d.step, a.size, sf);
    }
};

// Out of place with the pair of the two sources (float forms with planar fallbacks).
// The destination must have Src1's layout for the planar pairs, and before every
// call when dstLayoutAlways (multiplication); otherwise it must fit the variant.
template <class T, class Fn>
IppStatus PairSources(const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<T>& d, const Variants<Fn>& v,
                      bool dstLayoutAlways) {
    // The variant is chosen from the two sources, so the destination plays no part in the choice
    // and has to be checked separately in the lambda. Sizes are not checked here; callers do that
    // first.
    const eChannelsPairType pair = PairOf(s1, s2);
    const auto a = In(s1);
    const auto b = In(s2);
    const auto o = Out(d);
    return Dispatch(pair, v, [&](Fn fn, int p) {
        // The three layout checks sit inside the lambda, so they run only once Dispatch has a
        // function to call, and before that call writes its plane.
        if (dstLayoutAlways) CheckSameLayout(d, s1);
        CheckPlanarDst(pair, d, s1);
        CheckPixelFits(pair, d, s1);
        return NoScale()(fn, a, b, o, p);
    });
}

// In place with the pair of Src and SrcDst.
template <class S, class D, class Fn, class Call>
IppStatus PairInPlace(const Array2dT<S>& s, Array2dT<D>& sd, const Variants<Fn>& v, Call call) {
    // S and D may differ, as when unsigned char is added into float. The call adaptor is NoScale
    // or Scale through its two-image overload. As in PairSources, the caller must have checked the
    // sizes.
    const eChannelsPairType pair = PairOf(s, sd);
    const auto a = In(s);
    const auto o = Out(sd);
    return Dispatch(pair, v, [&](Fn fn, int p) { return call(fn, a, o, p); });
}

// Row loops of signal functions: f(row of first, row of second, row of dst, n).
template <class A, class B, class D, class F>
IppStatus Rows3(eChannelsPairType pair, const ArrayN& ref, const ImageArg<A>& a, const ImageArg<B>& b,
                const ImageArg<D>& d, F f) {
    // ref supplies the row geometry for all three images, so their sizes must agree beforehand. f
    // has the plain IPP signal signature (src1, src2, dst, n), so an IPP function without a scale
    // factor can be passed directly; the scaled ones need a lambda that adds it.
    return SignalRows(pair, ref, [&](int y, int n) { return f(a.Row(y), b.Row(y), d.Row(y), n); });
}

// Reverse subtraction SrcDst = Src - SrcDst over a signal subtraction sub(src1, src2,
// dst, n) that gives src2 - src1: each SrcDst row is first copied into a scratch row.
template <class T, class Copy, class Sub>
IppStatus SubRevRows(const Array2dT<T>& s, Array2dT<T>& sd, bool allowC3, Copy copy, Sub sub) {
    // Unlike the other row helpers this one checks the sizes itself, so its callers go straight
    // in.
    CheckSizes(s, sd);
    const eChannelsPairType pair = PairOf(s, sd);
    // n counts samples, not pixels, and sizes both the scratch row and each IPP call. allowC3 is
    // passed on to RowSamples; among the callers only the float overload sets it.
    const int n = RowSamples(pair, s, allowC3);
    // One scratch row serves the whole image, since each row is copied, used and finished before
    // the next one starts.
    Array2dT<T> scratch(Size2d<int>(n, 1), C1);
    T* row = scratch.GetData();
    const auto a = In(s);
    const auto o = Out(sd);
    return ForRows(s.roiHeight, [&](int y) {
        // The copy must come first, because the subtraction overwrites the row it saved. With Src
        // = 10 and SrcDst = 3, the scratch row holds 3 and sub(3, 10) writes 10 - 3 = 7. The
        // in-place IPP subtraction would give 3 - 10 instead.
        return RowCalls([&] { return copy(o.Row(y), row, n); }, [&] { return sub(row, a.Row(y), o.Row(y), n); });
    });
}

// Signed char: exact int result clamped to [-128, 127].
inline signed char ClampS8(int v) { return static_cast<signed char>(std::clamp(v, -128, 127)); }

// Plain element loop used in place of an IPP call. f receives the Src1 element, then the Src2
// element, both widened to int, so sums and differences (-256 to 255) cannot overflow before the
// clamp.
template <class F>
IppStatus S8Loop(const Array2dT<signed char>& s1, const Array2dT<signed char>& s2, Array2dT<signed char>& d, F f) {
    const auto a = In(s1);
    const auto b = In(s2);
    const auto o = Out(d);
    return ElementRows(s1, [&](int y, int n) {
        const signed char* ra = a.Row(y);
        const signed char* rb = b.Row(y);
        signed char* ro = o.Row(y);
        for (int x = 0; x < n; ++x) ro[x] = ClampS8(f(static_cast<int>(ra[x]), static_cast<int>(rb[x])));
    });
}
// f receives the Src element first and the old SrcDst element second. Each old value is read
// before its own position is written, so no scratch row is needed, even for the reversed
// difference.
template <class F>
IppStatus S8LoopInPlace(const Array2dT<signed char>& s, Array2dT<signed char>& sd, F f) {
    const auto a = In(s);
    const auto o = Out(sd);
    return ElementRows(s, [&](int y, int n) {
        const signed char* ra = a.Row(y);
        signed char* ro = o.Row(y);
        for (int x = 0; x < n; ++x) ro[x] = ClampS8(f(static_cast<int>(ra[x]), static_cast<int>(ro[x])));
    });
}

const char* const kSrcSrcDst = "Src, SrcDst";
const char* const kS1S2 = "Src1, Src2";
const char* const kS2D = "Src2, Dst";

}  // namespace

// Variant tables: {C1, C3, C4, AC4, planar pairs run on C1}.
#define KRT_V4(NAME, S, KIND) \
    Variants<decltype(&NAME##_##S##_C1##KIND)>{NAME##_##S##_C1##KIND, NAME##_##S##_C3##KIND, NAME##_##S##_C4##KIND, NAME##_##S##_AC4##KIND, 0}
// Token pasting builds the IPP names: (ippiAdd, 32f, IR, ...) yields ippiAdd_32f_C1IR, _C3IR,
// _C4IR and _AC4IR. All four must share one signature, because the table type is taken from the C1
// function. AC4 functions leave the alpha channel of the destination untouched.
#define KRT_V4P(NAME, S, KIND, PLANAR) \
    Variants<decltype(&NAME##_##S##_C1##KIND)>{NAME##_##S##_C1##KIND, NAME##_##S##_C3##KIND, NAME##_##S##_C4##KIND, NAME##_##S##_AC4##KIND, PLANAR}

// The two masks differ in which side may have a single plane. In place it is Src, since SrcDst has
// to hold a result for each plane. With two sources it is Src2, since the planar destination
// follows Src1's layout.
static const unsigned kPlanarInPlace = kServeC1P3R | kServeC1P4R | kServeP3R | kServeP4R;
static const unsigned kPlanarSources = kServeP3R | kServeP4R | kServeP3C1R | kServeP4C1R;

// ---- ippiAdd ----

IppStatus ippiAdd(const Array2dT<short>& Src, Array2dT<short>& SrcDst, int scaleFactor) {
    // Both terms are added exactly before scaling: 30000 + 10000 gives 20000 with scaleFactor 1,
    // but saturates to 32767 with 0.
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, KRT_V4(ippiAdd, 16s, IRSfs), Scale{scaleFactor});
}
IppStatus ippiAdd(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<short>& Dst, int scaleFactor) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return DispatchFirstDst(Src1, Src2, Dst, KRT_V4(ippiAdd, 16s, RSfs), Scale{scaleFactor});
}
IppStatus ippiAdd(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst, int scaleFactor) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return DispatchFirstDst(Src1, Src2, Dst, KRT_V4(ippiAdd, 8u, RSfs), Scale{scaleFactor});
}
IppStatus ippiAdd(const Array2dT<float>& Src, Array2dT<float>& SrcDst) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, KRT_V4P(ippiAdd, 32f, IR, kPlanarInPlace), NoScale());
}
IppStatus ippiAdd(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<float>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return PairSources(Src1, Src2, Dst, KRT_V4P(ippiAdd, 32f, R, kPlanarSources), false);
}
// Accumulates bytes into a float image: 250 added to 10.5 gives 260.5, with no saturation at 255.
// The table names only the C1 function, as does the unsigned short overload below.
IppStatus ippiAdd(const Array2dT<unsigned char>& Src, Array2dT<float>& SrcDst) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, Variants<decltype(&ippiAdd_8u32f_C1IR)>{ippiAdd_8u32f_C1IR}, NoScale());
}
IppStatus ippiAdd(const Array2dT<unsigned short>& Src, Array2dT<float>& SrcDst) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, Variants<decltype(&ippiAdd_16u32f_C1IR)>{ippiAdd_16u32f_C1IR}, NoScale());
}
// No scale factor exists in this signature, so the IPP signal function is passed as it is and runs
// row by row.
IppStatus ippiAdd(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                  Array2dT<unsigned short>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return Rows3(PairOf(Src1, Dst), Src1, In(Src1), In(Src2), Out(Dst), ippsAdd_16u);
}
// The lambda only binds scaleFactor, because Rows3 calls its function with exactly four arguments.
IppStatus ippiAdd(const Array2dT<int>& Src1, const Array2dT<int>& Src2, Array2dT<int>& Dst, int scaleFactor) {
    CheckEachWithDst(Src1, Src2, Dst);
    return Rows3(PairOf(Src1, Dst), Src1, In(Src1), In(Src2), Out(Dst),
                 [scaleFactor](const int* a, const int* b, int* d, int n) { return ippsAdd_32s_Sfs(a, b, d, n, scaleFactor); });
}
IppStatus ippiAdd(const Array2dT<unsigned int>& Src1, const Array2dT<unsigned int>& Src2,
                  Array2dT<unsigned int>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return Rows3(PairOf(Src1, Dst), Src1, In(Src1), In(Src2), Out(Dst), ippsAdd_32u);
}
IppStatus ippiAdd(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<double>& Dst) {
    CheckEachWithDst(Src1, Src2, Dst);
    return Rows3(PairOf(Src1, Dst), Src1, In(Src1), In(Src2), Out(Dst), ippsAdd_64f);
}
// IPP adds Src into the SrcDst row directly. Order is irrelevant for a sum, so no scratch row is
// involved.
IppStatus ippiAdd(const Array2dT<double>& Src, Array2dT<double>& SrcDst) {
    CheckSizes(Src, SrcDst);
    const auto a = In(Src);
    const auto o = Out(SrcDst);
    return SignalRows(PairOf(Src, SrcDst), Src, [&](int y, int n) { return ippsAdd_64f_I(a.Row(y), o.Row(y), n); });
}
IppStatus ippiAdd(const Array2dT<signed char>& Src1, const Array2dT<signed char>& Src2, Array2dT<signed char>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    // Only the single-channel pair is accepted, and this must be settled before S8Loop starts
    // writing.
    if (PairOf(Src1, Dst) != C1R) IllegalInput();
    return S8Loop(Src1, Src2, Dst, [](int a, int b) { return a + b; });
}

// ---- ippiSub ----

IppStatus ippiSub(const Array2dT<short>& Src, Array2dT<short>& SrcDst, int scaleFactor) {
    // IPP subtracts the first operand from the second, so SrcDst becomes SrcDst - Src. ippiSubRev
    // gives the opposite sign.
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, KRT_V4(ippiSub, 16s, IRSfs), Scale{scaleFactor});
}
// Dst = Src2 - Src1, following IPP's operand order: Src1 = 3 and Src2 = 10 store 7. Swapping the
// arguments flips the sign, and this holds for each ippiSub overload with two sources.
IppStatus ippiSub(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<short>& Dst, int scaleFactor) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return DispatchFirstDst(Src1, Src2, Dst, KRT_V4(ippiSub, 16s, RSfs), Scale{scaleFactor});
}
// A negative difference saturates at 0 for unsigned pixels: SrcDst = 3 with Src = 10 stores 0.
IppStatus ippiSub(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst, int scaleFactor) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, KRT_V4(ippiSub, 8u, IRSfs), Scale{scaleFactor});
}
IppStatus ippiSub(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst, int scaleFactor) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return DispatchFirstDst(Src1, Src2, Dst, KRT_V4(ippiSub, 8u, RSfs), Scale{scaleFactor});
}
IppStatus ippiSub(const Array2dT<float>& Src, Array2dT<float>& SrcDst) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, KRT_V4P(ippiSub, 32f, IR, kPlanarInPlace), NoScale());
}
IppStatus ippiSub(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<float>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return PairSources(Src1, Src2, Dst, KRT_V4P(ippiSub, 32f, R, kPlanarSources), false);
}
// Both unsigned short forms of ippiSub use signal functions row by row, with scaleFactor applied
// to Src2 - Src1 before saturation to 0..65535.
IppStatus ippiSub(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                  Array2dT<unsigned short>& Dst, int scaleFactor) {
    CheckEachWithDst(Src1, Src2, Dst);
    return Rows3(PairOf(Src1, Dst), Src1, In(Src1), In(Src2), Out(Dst),
                 [scaleFactor](const Ipp16u* a, const Ipp16u* b, Ipp16u* d, int n) {
                     return ippsSub_16u_Sfs(a, b, d, n, scaleFactor);
                 });
}
IppStatus ippiSub(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& SrcDst, int scaleFactor) {
    CheckSizes(Src, SrcDst);
    const auto a = In(Src);
    const auto o = Out(SrcDst);
    return SignalRows(PairOf(Src, SrcDst), Src,
                      [&](int y, int n) { return ippsSub_16u_ISfs(a.Row(y), o.Row(y), n, scaleFactor); });
}
IppStatus ippiSub(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<double>& Dst) {
    CheckEachWithDst(Src1, Src2, Dst);
    return Rows3(PairOf(Src1, Dst), Src1, In(Src1), In(Src2), Out(Dst), ippsSub_64f);
}
IppStatus ippiSub(const Array2dT<double>& Src, Array2dT<double>& SrcDst) {
    CheckSizes(Src, SrcDst);
    const auto a = In(Src);
    const auto o = Out(SrcDst);
    return SignalRows(PairOf(Src, SrcDst), Src, [&](int y, int n) { return ippsSub_64f_I(a.Row(y), o.Row(y), n); });
}
IppStatus ippiSub(const Array2dT<signed char>& Src1, const Array2dT<signed char>& Src2, Array2dT<signed char>& Dst) {
    CheckSizes(Src1, Src2, kSrcSrcDst);
    CheckSizes(Src1, Dst, kSrcSrcDst);
    if (PairOf(Src1, Dst) != C1R) IllegalInput();
    // b - a keeps the same order as the IPP overloads. Src1 = -128 and Src2 = 127 give 255, which
    // is clamped to 127.
    return S8Loop(Src1, Src2, Dst, [](int a, int b) { return b - a; });
}
IppStatus ippiSub(const Array2dT<signed char>& Src, Array2dT<signed char>& SrcDst) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    if (PairOf(Src, SrcDst) != C1R) IllegalInput();
    // s is the Src element and d the old SrcDst element, so this is SrcDst - Src, matching the
    // other in-place overloads.
    return S8LoopInPlace(Src, SrcDst, [](int s, int d) { return d - s; });
}

// ---- ippiSubRev ----

IppStatus ippiSubRev(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst, int scaleFactor) {
    // The scratch copy becomes IPP's first operand, so the stored value is (Src - old SrcDst)
    // scaled and saturated. Src = 3 and SrcDst = 10 store 0.
    return SubRevRows(Src, SrcDst, false, ippsCopy_8u, [scaleFactor](const Ipp8u* a, const Ipp8u* b, Ipp8u* d, int n) {
        return ippsSub_8u_Sfs(a, b, d, n, scaleFactor);
    });
}
IppStatus ippiSubRev(const Array2dT<short>& Src, Array2dT<short>& SrcDst, int scaleFactor) {
    return SubRevRows(Src, SrcDst, false, ippsCopy_16s, [scaleFactor](const Ipp16s* a, const Ipp16s* b, Ipp16s* d, int n) {
        return ippsSub_16s_Sfs(a, b, d, n, scaleFactor);
    });
}
IppStatus ippiSubRev(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& SrcDst, int scaleFactor) {
    // The 16-bit signed copy moves the bits unchanged.
    const auto copy = [](const Ipp16u* s, Ipp16u* d, int n) {
        return ippsCopy_16s(reinterpret_cast<const Ipp16s*>(s), reinterpret_cast<Ipp16s*>(d), n);
    };
    return SubRevRows(Src, SrcDst, false, copy, [scaleFactor](const Ipp16u* a, const Ipp16u* b, Ipp16u* d, int n) {
        return ippsSub_16u_Sfs(a, b, d, n, scaleFactor);
    });
}
IppStatus ippiSubRev(const Array2dT<float>& Src, Array2dT<float>& SrcDst) {
    // Copy and subtraction already have the signatures SubRevRows expects, so no lambda is needed.
    // This is the one overload that passes allowC3 as true.
    return SubRevRows(Src, SrcDst, true, ippsCopy_32f, ippsSub_32f);
}
IppStatus ippiSubRev(const Array2dT<double>& Src, Array2dT<double>& SrcDst) {
    return SubRevRows(Src, SrcDst, false, ippsCopy_64f, ippsSub_64f);
}
IppStatus ippiSubRev(const Array2dT<signed char>& Src, Array2dT<signed char>& SrcDst) {
    CheckSizes(Src, SrcDst);
    if (PairOf(Src, SrcDst) != C1R) IllegalInput();
    // The only SubRev overload without a scratch row: the loop reads each old element just before
    // replacing it. The lambda is the mirror image of the one in ippiSub.
    return S8LoopInPlace(Src, SrcDst, [](int s, int d) { return s - d; });
}

// ---- ippiMul ----

IppStatus ippiMul(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<short>& Dst, int scaleFactor) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return DispatchFirstDst(Src1, Src2, Dst, KRT_V4(ippiMul, 16s, RSfs), Scale{scaleFactor});
}
IppStatus ippiMul(const Array2dT<unsigned short>& Src1, const Array2dT<unsigned short>& Src2,
                  Array2dT<unsigned short>& Dst, int scaleFactor) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return DispatchFirstDst(Src1, Src2, Dst, KRT_V4(ippiMul, 16u, RSfs), Scale{scaleFactor});
}
// Products soon exceed eight bits, so the scale factor usually matters: 200 * 100 = 20000
// saturates to 255 with scaleFactor 0, but gives 78 with 8 (20000 / 256 = 78.125).
IppStatus ippiMul(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst, int scaleFactor) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return DispatchFirstDst(Src1, Src2, Dst, KRT_V4(ippiMul, 8u, RSfs), Scale{scaleFactor});
}
IppStatus ippiMul(const Array2dT<float>& Src, Array2dT<float>& SrcDst) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst, KRT_V4P(ippiMul, 32f, IR, kPlanarInPlace), NoScale());
}
// The final true demands Src1's layout of Dst before each call, not just for planar pairs as in
// ippiAdd and ippiSub. The null entry holds the C4 place in the table, so that the AC4 function
// keeps its own position.
IppStatus ippiMul(const Array2dT<float>& Src1, const Array2dT<float>& Src2, Array2dT<float>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    // No four-channel variant.
    return PairSources(Src1, Src2, Dst,
                       Variants<decltype(&ippiMul_32f_C1R)>{ippiMul_32f_C1R, ippiMul_32f_C3R, nullptr,
                                                            ippiMul_32f_AC4R, kPlanarSources},
                       true);
}
// Elements are multiplied as complex numbers, not part by part. The table again has null for C4,
// and the planar mask is 0.
IppStatus ippiMul(const Array2dT<Ipp32fc>& Src, Array2dT<Ipp32fc>& SrcDst) {
    CheckSizes(Src, SrcDst, kSrcSrcDst);
    return PairInPlace(Src, SrcDst,
                       Variants<decltype(&ippiMul_32fc_C1IR)>{ippiMul_32fc_C1IR, ippiMul_32fc_C3IR, nullptr,
                                                              ippiMul_32fc_AC4IR, 0},
                       NoScale());
}
// Pair and row geometry come from Dst alone. Float avoids saturation to short, but large products
// are rounded to 24 significant bits: 32767 * 32767 = 1073676289 is stored as 1073676288.
IppStatus ippiMul(const Array2dT<short>& Src1, const Array2dT<short>& Src2, Array2dT<float>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return Rows3(PairOf(Dst), Dst, In(Src1), In(Src2), Out(Dst), ippsMul_16s32f);
}
IppStatus ippiMul(const Array2dT<double>& Src1, const Array2dT<double>& Src2, Array2dT<double>& Dst) {
    CheckThree(Src1, Src2, Dst, kS1S2, kS2D);
    return Rows3(PairOf(Dst), Dst, In(Src1), In(Src2), Out(Dst), ippsMul_64f);
}
IppStatus ippiMul(const Array2dT<double>& Src, Array2dT<double>& SrcDst) {
    CheckSizes(Src, SrcDst, kS2D);
    const auto a = In(Src);
    const auto o = Out(SrcDst);
    return SignalRows(PairOf(Src, SrcDst), SrcDst, [&](int y, int n) { return ippsMul_64f_I(a.Row(y), o.Row(y), n); });
}
// Complex product per element: (1 + 2i) * (3 + 4i) stores -5 + 10i. n counts complex elements, not
// their separate parts.
IppStatus ippiMul(const Array2dT<Ipp64fc>& Src, Array2dT<Ipp64fc>& SrcDst) {
    CheckSizes(Src, SrcDst, kS2D);
    const auto a = In(Src);
    const auto o = Out(SrcDst);
    return SignalRows(PairOf(Src, SrcDst), SrcDst, [&](int y, int n) { return ippsMul_64fc_I(a.Row(y), o.Row(y), n); });
}

// ---- ippiDiv ----

#define KRT_V2(NAME, S, KIND) Variants<decltype(&NAME##_##S##_C1##KIND)>{NAME##_##S##_C1##KIND, NAME##_##S##_C3##KIND, nullptr, nullptr, 0}

// The divisor comes first because IPP divides its second source by its first: Denom = 2 and
// Numerator = 8 store 4. Exchanging the arguments inverts the quotient. KRT_V2 supplies only C1
// and C3 functions and serves no planar pairs.
IppStatus ippiDiv(const Array2dT<short>& Denom, const Array2dT<short>& Numerator, Array2dT<short>& Dst,
                  int scaleFactor) {
    CheckThree(Denom, Numerator, Dst, "Denom, Numerator", "Numerator, Dst");
    return DispatchFirstDst(Denom, Numerator, Dst, KRT_V2(ippiDiv, 16s, RSfs), Scale{scaleFactor});
}
IppStatus ippiDiv(const Array2dT<unsigned short>& Denom, const Array2dT<unsigned short>& Numerator,
                  Array2dT<unsigned short>& Dst, int scaleFactor) {
    CheckThree(Denom, Numerator, Dst, "Denom, Numerator", "Numerator, Dst");
    return DispatchFirstDst(Denom, Numerator, Dst, KRT_V2(ippiDiv, 16u, RSfs), Scale{scaleFactor});
}
// A negative scale factor keeps fractional precision in an integer image: 1 / 3 with scaleFactor
// -8 is stored as 85 (256 / 3 = 85.33), whereas scaleFactor 0 stores 0.
IppStatus ippiDiv(const Array2dT<unsigned char>& Denom, const Array2dT<unsigned char>& Numerator,
                  Array2dT<unsigned char>& Dst, int scaleFactor) {
    CheckThree(Denom, Numerator, Dst, "Denom, Numerator", "Numerator, Dst");
    return DispatchFirstDst(Denom, Numerator, Dst, KRT_V2(ippiDiv, 8u, RSfs), Scale{scaleFactor});
}
// SrcDst is the numerator and receives SrcDst / Denom. Unlike the other float in-place operations,
// the table has planar mask 0.
IppStatus ippiDiv(const Array2dT<float>& Denom, Array2dT<float>& SrcDst) {
    CheckSizes(Denom, SrcDst, "Denom, SrcDst");
    return PairInPlace(Denom, SrcDst, KRT_V4(ippiDiv, 32f, IR), NoScale());
}
IppStatus ippiDiv(const Array2dT<float>& Denom, const Array2dT<float>& Numerator, Array2dT<float>& Dst) {
    CheckThree(Denom, Numerator, Dst, "Denom, Numerator", "Numerator, Dst");
    return DispatchFirstDst(Denom, Numerator, Dst, KRT_V4(ippiDiv, 32f, R), NoScale());
}
IppStatus ippiDiv(const Array2dT<double>& Denom, const Array2dT<double>& Numerator, Array2dT<double>& Dst) {
    CheckThree(Denom, Numerator, Dst, "Denom, Numerator", "Numerator, Dst");
    // Denom is passed as the first source for the same IPP operand order. The pair is formed from
    // Denom and Dst, and Denom supplies the row geometry.
    return Rows3(PairOf(Denom, Dst), Denom, In(Denom), In(Numerator), Out(Dst), ippsDiv_64f);
}
IppStatus ippiDiv(const Array2dT<double>& Denom, Array2dT<double>& SrcDst) {
    CheckSizes(Denom, SrcDst, "Denom, Numerator");
    const auto a = In(Denom);
    const auto o = Out(SrcDst);
    // Denom is only read; each SrcDst row is divided by it in place, so the numerator is lost
    // afterwards.
    return SignalRows(PairOf(Denom, SrcDst), Denom, [&](int y, int n) { return ippsDiv_64f_I(a.Row(y), o.Row(y), n); });
}
// Complex quotient Numerator / Denom per element: -5 + 10i divided by 1 + 2i stores 3 + 4i.
IppStatus ippiDiv(const Array2dT<Ipp64fc>& Denom, const Array2dT<Ipp64fc>& Numerator, Array2dT<Ipp64fc>& Dst) {
    CheckThree(Denom, Numerator, Dst, "Denom, Numerator", "Numerator, Dst");
    return Rows3(PairOf(Denom, Dst), Denom, In(Denom), In(Numerator), Out(Dst), ippsDiv_64fc);
}
