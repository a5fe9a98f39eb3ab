// Image arithmetic: two images (Add, Sub, Mul, Div) and an image with a
// constant (AddC, SubC, MulC, DivC), for the types and layouts the libraries
// call. Operand order is IPP's: Sub gives Src2 - Src1, Div gives Src2 / Src1;
// in-place forms give SrcDst op Src. Integer Sfs forms compute the exact result,
// divide it by 2^scaleFactor rounding to nearest with ties to even, and saturate.
// Division by a zero element gives ippStsDivByZero (a warning) with the results
// of README.md; division by a zero constant is refused with ippStsDivByZeroErr.
#include "arith_kernels.h"
#include "ippi_arith.h"

namespace krt::ipp {
namespace {

// ---- element operations (W is the exact intermediate type) ----
struct AddOp {
    // Operands of integer forms arrive already widened to W, so the sum cannot wrap before it is
    // saturated.
    template <class W>
    W operator()(W a, W b) const { return a + b; }
};
// IPP's order: the first operand is subtracted from the second.
struct SubOp {
    template <class W>
    W operator()(W a, W b) const { return b - a; }
};
// OpWide recognises this type by name to select the product width. Another multiplying operation
// for integers would have to be added to that test, or it would get the narrower Wide type.
struct MulOp {
    template <class W>
    W operator()(W a, W b) const { return a * b; }
};
// Complex products in the element's own precision.
struct CplxMulOp {
    template <class C>
    C operator()(C a, C b) const {
        C r;
        // For example, (1+2i)(3+4i) gives re = 3 - 8 = -5 and im = 4 + 6 = 10.
        r.re = a.re * b.re - a.im * b.im;
        r.im = a.re * b.im + a.im * b.re;
        return r;
    }
};

// Exact intermediate type of op on T.
template <class T, class Op>
using OpWide = std::conditional_t<std::is_same_v<Op, MulOp>, WideProduct<T>, Wide<T>>;

// Saturated integer op without scaling, and with a non-zero scale factor.
template <class T, class Op>
struct Sat0 {
    // Both operands are widened first and the result is narrowed once. For Ipp8u, 200 + 100 gives
    // 300 and saturates to 255; SubOp with a = 50 and b = 20 gives -30 and saturates to 0.
    T operator()(T a, T b) const {
        using W = OpWide<T, Op>;
        return Saturate<T>(Op()(static_cast<W>(a), static_cast<W>(b)));
    }
};
template <class T, class Op>
struct SatSf {
    int sf;
    // Scaling acts on the wide result, before saturation. For Ipp8u with sf = 2, 20 * 30 = 600
    // becomes 150, whereas saturating first would give 255 and then 64.
    T operator()(T a, T b) const {
        using W = OpWide<T, Op>;
        return ScaleSaturate<T>(Op()(static_cast<W>(a), static_cast<W>(b)), sf);
    }
};
// Float op in the element's own type.
template <class T, class Op>
struct Plain {
    // No widening or saturation takes place here: a float overflow becomes infinity. Ipp32fc also
    // comes through here, with CplxMulOp.
    T operator()(T a, T b) const { return Op()(a, b); }
};

// ---- two images ----

template <int kCh, int kUse, class T, class Op>
IppStatus IntBinary(const T* a, int as, const T* b, int bs, T* d, int ds, IppiSize roi, int sf) {
    // A failed check returns before any pixel is touched. The images keep their argument order all
    // the way to the operation, so SubOp sees pSrc1 as a and yields pSrc2 - pSrc1.
    const IppStatus st = CheckRegion3(a, as, b, bs, d, ds, roi);
    if (st != ippStsNoErr) return st;
    // The scale factor is tested once for the whole image, so the unscaled kernel carries no
    // per-pixel scaling work.
    if (sf == 0)
        Region2<kCh, kUse>(a, as, b, bs, d, ds, roi, Sat0<T, Op>());
    else
        Region2<kCh, kUse>(a, as, b, bs, d, ds, roi, SatSf<T, Op>{sf});
    return ippStsNoErr;
}

// The separate source is the first operand and the updated image the second. With 30 in s and 100
// in sd, SubOp stores 70; swapping the two would flip the sign.
template <int kCh, int kUse, class T, class Op>
IppStatus IntBinaryI(const T* s, int ss, T* sd, int sds, IppiSize roi, int sf) {
    const IppStatus st = CheckRegion(s, ss, sd, sds, roi);
    if (st != ippStsNoErr) return st;
    if (sf == 0)
        RegionInPlace<kCh, kUse>(s, ss, sd, sds, roi, Sat0<T, Op>());
    else
        RegionInPlace<kCh, kUse>(s, ss, sd, sds, roi, SatSf<T, Op>{sf});
    return ippStsNoErr;
}

template <int kCh, int kUse, class T, class Op>
IppStatus FltBinary(const T* a, int as, const T* b, int bs, T* d, int ds, IppiSize roi) {
    // The status of the checked helper is passed straight on, since there is no scale factor to
    // choose a kernel by.
    return CheckedRegion2<kCh, kUse>(a, as, b, bs, d, ds, roi, Plain<T, Op>());
}

template <int kCh, int kUse, class T, class Op>
IppStatus FltBinaryI(const T* s, int ss, T* sd, int sds, IppiSize roi) {
    return CheckedRegionInPlace<kCh, kUse>(s, ss, sd, sds, roi, Plain<T, Op>());
}

// Mixed in-place addition: an integer image added into a float image.
template <class S>
IppStatus AddIntoFloat(const S* s, int ss, Ipp32f* sd, int sds, IppiSize roi) {
    // Operand types differ here, so a lambda replaces the Plain functor. The 8-bit and 16-bit
    // unsigned values used below convert to Ipp32f exactly; only the addition can round.
    return CheckedRegionInPlace<1, 1>(s, ss, sd, sds, roi,
                                      [](S a, Ipp32f b) { return b + static_cast<Ipp32f>(a); });
}

// Division, Dst = Num / Den. A zero denominator makes the status ippStsDivByZero.
template <int kCh, int kUse, class T>
IppStatus ZeroDenominator(const T* den, int dens, IppiSize roi) {
    // Comparing with T(0) also catches a float -0.0, while a NaN denominator does not count as
    // zero. The scan uses the same kCh and kUse as the division, so the warning concerns the
    // samples that are processed.
    const bool zero = RegionAny<kCh, kUse>(den, dens, roi, [](T v) { return v == T(0); });
    return zero ? ippStsDivByZero : ippStsNoErr;
}

// The denominator comes first because callers pass pSrc1 there, and the quotient is pSrc2 / pSrc1.
template <int kCh, int kUse, class T>
IppStatus IntDiv(const T* den, int dens, const T* num, int nums, T* d, int ds, IppiSize roi, int sf) {
    IppStatus st = CheckRegion3(den, dens, num, nums, d, ds, roi);
    if (st != ippStsNoErr) return st;
    // The scan comes before the division so that it still reads the original denominators if d
    // shares their memory. From here on st is either success or a warning, so the division runs in
    // both cases and st is returned at the end.
    st = ZeroDenominator<kCh, kUse>(den, dens, roi);
    // The lambda receives its arguments in image order, denominator then numerator, and swaps them
    // for DivideScaled. With n = 100, q = 8 and sf = 0 the quotient 12.5 is a tie and gives 12.
    Region2<kCh, kUse>(den, dens, num, nums, d, ds, roi, [sf](T q, T n) {
        return DivideScaled<T>(static_cast<std::int64_t>(n), static_cast<std::int64_t>(q), sf);
    });
    return st;
}

template <int kCh, int kUse, class T>
IppStatus FltDiv(const T* den, int dens, const T* num, int nums, T* d, int ds, IppiSize roi) {
    IppStatus st = CheckRegion3(den, dens, num, nums, d, ds, roi);
    if (st != ippStsNoErr) return st;
    st = ZeroDenominator<kCh, kUse>(den, dens, roi);
    // Zero denominators need no special case in the loop: IEEE division gives an infinity of the
    // matching sign, or NaN for 0 / 0.
    Region2<kCh, kUse>(den, dens, num, nums, d, ds, roi, [](T q, T n) { return n / q; });
    return st;
}

// The image being overwritten is the numerator: a pixel of 12 in sd with 4 in den becomes 3.
template <int kCh, int kUse, class T>
IppStatus FltDivI(const T* den, int dens, T* sd, int sds, IppiSize roi) {
    IppStatus st = CheckRegion(den, dens, sd, sds, roi);
    if (st != ippStsNoErr) return st;
    st = ZeroDenominator<kCh, kUse>(den, dens, roi);
    RegionInPlace<kCh, kUse>(den, dens, sd, sds, roi, [](T q, T n) { return n / q; });
    return st;
}

// ---- image with a constant (one channel) ----

// Dst = op(Src, value) for an integer type with the Sfs rule.
template <class T, class Op>
IppStatus IntConst(const T* s, int ss, T v, T* d, int ds, IppiSize roi, int sf) {
    const IppStatus st = CheckRegion(s, ss, d, ds, roi);
    if (st != ippStsNoErr) return st;
    using W = OpWide<T, Op>;
    // The constant is widened once and captured by value, so only the pixel is converted in the
    // loop. The pixel is passed as the first operand and the constant as the second.
    const W wv = static_cast<W>(v);
    if (sf == 0)
        Region1<1, 1>(s, ss, d, ds, roi, [wv](T a) { return Saturate<T>(Op()(static_cast<W>(a), wv)); });
    else
        Region1<1, 1>(s, ss, d, ds, roi,
                      [wv, sf](T a) { return ScaleSaturate<T>(Op()(static_cast<W>(a), wv), sf); });
    return ippStsNoErr;
}

// This is the in-place twin of IntConst, with a single image to check and the same widening and
// scaling. Both must change together to keep the two forms giving equal results.
template <class T, class Op>
IppStatus IntConstI(T v, T* sd, int sds, IppiSize roi, int sf) {
    const IppStatus st = CheckRegion1(sd, sds, roi);
    if (st != ippStsNoErr) return st;
    using W = OpWide<T, Op>;
    const W wv = static_cast<W>(v);
    if (sf == 0)
        RegionSelf<1, 1>(sd, sds, roi, [wv](T a) { return Saturate<T>(Op()(static_cast<W>(a), wv)); });
    else
        RegionSelf<1, 1>(sd, sds, roi,
                         [wv, sf](T a) { return ScaleSaturate<T>(Op()(static_cast<W>(a), wv), sf); });
    return ippStsNoErr;
}

// Constant forms keep the image as the first operand: SubC is Src - value.
struct ConstSubOp {
    // SubOp cannot serve here, since with the image first it would compute value - Src. For Ipp8u,
    // a pixel of 10 with value 30 gives -20 here, which saturates to 0.
    template <class W>
    W operator()(W a, W b) const { return a - b; }
};

// The functor f carries the constant itself. It sees one sample without its channel number, so all
// channels get the same treatment.
template <int kCh, class T, class F>
IppStatus FltConst(const T* s, int ss, T* d, int ds, IppiSize roi, F f) {
    return CheckedRegion1<kCh, kCh>(s, ss, d, ds, roi, f);
}

template <int kCh, class T, class F>
IppStatus FltConstI(T* sd, int sds, IppiSize roi, F f) {
    return CheckedRegionSelf<kCh, kCh>(sd, sds, roi, f);
}

// Integer division by a constant; a zero constant is refused before anything is written.
template <class T>
IppStatus IntDivC(const T* s, int ss, T v, T* d, int ds, IppiSize roi, int sf) {
    const IppStatus st = CheckRegion(s, ss, d, ds, roi);
    if (st != ippStsNoErr) return st;
    // The region check runs first, so a bad pointer or size is reported ahead of a zero constant.
    // Unlike a zero in a denominator image, this is an error and the destination stays untouched.
    if (v == T(0)) return ippStsDivByZeroErr;
    // With 64 bits the quotient -32768 / -1 = 32768 can be represented, and it then saturates to
    // 32767 for Ipp16s.
    const std::int64_t q = v;
    Region1<1, 1>(s, ss, d, ds, roi, [q, sf](T a) { return DivideScaled<T>(a, q, sf); });
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

// Channel variants: X(suffix, samples per pixel, samples processed, ...).
#define KRT_ARITH_CH4(X, ...) X(C1, 1, 1, __VA_ARGS__) X(C3, 3, 3, __VA_ARGS__) X(C4, 4, 4, __VA_ARGS__) X(AC4, 4, 3, __VA_ARGS__)
// Despite the digit in its name, this list gives the C1 and C3 layouts, with no four-channel form.
#define KRT_ARITH_CH2(X, ...) X(C1, 1, 1, __VA_ARGS__) X(C3, 3, 3, __VA_ARGS__)
// This list has AC4 but not plain C4, so functions made from it have no entry point that processes
// all four samples.
#define KRT_ARITH_CH3A(X, ...) X(C1, 1, 1, __VA_ARGS__) X(C3, 3, 3, __VA_ARGS__) X(AC4, 4, 3, __VA_ARGS__)

// Integer two-image forms.
#define KRT_DEF_INT_RSFS(CH, K, U, NAME, S, T, OP)                                                          \
    extern "C" IppStatus ippi##NAME##_##S##_##CH##RSfs(const T* pSrc1, int src1Step, const T* pSrc2,      \
                                                       int src2Step, T* pDst, int dstStep, IppiSize roiSize, \
                                                       int scaleFactor) {                                  \
        return IntBinary<K, U, T, OP>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, scaleFactor); \
    }
// The pieces are pasted into the exported name: Sub, 8u and C3 make ippiSub_8u_C3IRSfs, which
// calls IntBinaryI<3, 3, Ipp8u, SubOp>. For AC4 the first two arguments become 4 and 3.
#define KRT_DEF_INT_IRSFS(CH, K, U, NAME, S, T, OP)                                                          \
    extern "C" IppStatus ippi##NAME##_##S##_##CH##IRSfs(const T* pSrc, int srcStep, T* pSrcDst,            \
                                                        int srcDstStep, IppiSize roiSize, int scaleFactor) { \
        return IntBinaryI<K, U, T, OP>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize, scaleFactor);         \
    }
// Floating-point (and complex) two-image forms.
#define KRT_DEF_FLT_R(CH, K, U, NAME, S, T, OP)                                                           \
    extern "C" IppStatus ippi##NAME##_##S##_##CH##R(const T* pSrc1, int src1Step, const T* pSrc2,         \
                                                    int src2Step, T* pDst, int dstStep, IppiSize roiSize) { \
        return FltBinary<K, U, T, OP>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);          \
    }
// For Ipp32fc one sample is a whole complex number, so K and U count complex values, not floats.
#define KRT_DEF_FLT_IR(CH, K, U, NAME, S, T, OP)                                                          \
    extern "C" IppStatus ippi##NAME##_##S##_##CH##IR(const T* pSrc, int srcStep, T* pSrcDst, int srcDstStep, \
                                                     IppiSize roiSize) {                                   \
        return FltBinaryI<K, U, T, OP>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize);                       \
    }

// Each line of this table defines one exported function per layout, so removing a line removes
// symbols that callers may link to. This first one makes ippiAdd_8u_C1RSfs and its C3, C4 and AC4
// forms.
KRT_ARITH_CH4(KRT_DEF_INT_RSFS, Add, 8u, Ipp8u, AddOp)
KRT_ARITH_CH4(KRT_DEF_INT_RSFS, Add, 16s, Ipp16s, AddOp)
KRT_ARITH_CH4(KRT_DEF_INT_IRSFS, Add, 16s, Ipp16s, AddOp)
KRT_ARITH_CH4(KRT_DEF_FLT_R, Add, 32f, Ipp32f, AddOp)
KRT_ARITH_CH4(KRT_DEF_FLT_IR, Add, 32f, Ipp32f, AddOp)

KRT_ARITH_CH4(KRT_DEF_INT_RSFS, Sub, 8u, Ipp8u, SubOp)
KRT_ARITH_CH4(KRT_DEF_INT_IRSFS, Sub, 8u, Ipp8u, SubOp)
KRT_ARITH_CH4(KRT_DEF_INT_RSFS, Sub, 16s, Ipp16s, SubOp)
KRT_ARITH_CH4(KRT_DEF_INT_IRSFS, Sub, 16s, Ipp16s, SubOp)
KRT_ARITH_CH4(KRT_DEF_FLT_R, Sub, 32f, Ipp32f, SubOp)
KRT_ARITH_CH4(KRT_DEF_FLT_IR, Sub, 32f, Ipp32f, SubOp)

KRT_ARITH_CH4(KRT_DEF_INT_RSFS, Mul, 8u, Ipp8u, MulOp)
KRT_ARITH_CH4(KRT_DEF_INT_RSFS, Mul, 16u, Ipp16u, MulOp)
KRT_ARITH_CH4(KRT_DEF_INT_RSFS, Mul, 16s, Ipp16s, MulOp)
KRT_ARITH_CH3A(KRT_DEF_FLT_R, Mul, 32f, Ipp32f, MulOp)
KRT_ARITH_CH4(KRT_DEF_FLT_IR, Mul, 32f, Ipp32f, MulOp)
KRT_ARITH_CH3A(KRT_DEF_FLT_IR, Mul, 32fc, Ipp32fc, CplxMulOp)

extern "C" IppStatus ippiAdd_8u32f_C1IR(const Ipp8u* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                        IppiSize roiSize) {
    // The element type is deduced from pSrc. A float pixel of 1.5 and a byte of 2 give 3.5, and no
    // saturation applies to the running sum.
    return AddIntoFloat(pSrc, srcStep, pSrcDst, srcDstStep, roiSize);
}
extern "C" IppStatus ippiAdd_16u32f_C1IR(const Ipp16u* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                         IppiSize roiSize) {
    return AddIntoFloat(pSrc, srcStep, pSrcDst, srcDstStep, roiSize);
}

// Division.
#define KRT_DEF_DIV_RSFS(CH, K, U, S, T)                                                                     \
    extern "C" IppStatus ippiDiv_##S##_##CH##RSfs(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, \
                                                  T* pDst, int dstStep, IppiSize roiSize, int scaleFactor) {  \
        return IntDiv<K, U, T>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, scaleFactor);       \
    }
// pSrc1 lands in the den parameter of FltDiv, so the parameter order here must not be swapped to
// look like a usual quotient.
#define KRT_DEF_DIV_R(CH, K, U, S, T)                                                                     \
    extern "C" IppStatus ippiDiv_##S##_##CH##R(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, \
                                               T* pDst, int dstStep, IppiSize roiSize) {                  \
        return FltDiv<K, U, T>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);                 \
    }
// pSrc is the denominator and pSrcDst the numerator, which is then replaced by the quotient.
#define KRT_DEF_DIV_IR(CH, K, U, S, T)                                                                     \
    extern "C" IppStatus ippiDiv_##S##_##CH##IR(const T* pSrc, int srcStep, T* pSrcDst, int srcDstStep,     \
                                                IppiSize roiSize) {                                        \
        return FltDivI<K, U, T>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize);                              \
    }
// Integer division is offered for C1 and C3 and only with a separate destination; the float form
// adds C4, AC4 and in-place variants.
KRT_ARITH_CH2(KRT_DEF_DIV_RSFS, 8u, Ipp8u)
KRT_ARITH_CH2(KRT_DEF_DIV_RSFS, 16u, Ipp16u)
KRT_ARITH_CH2(KRT_DEF_DIV_RSFS, 16s, Ipp16s)
KRT_ARITH_CH4(KRT_DEF_DIV_R, 32f, Ipp32f)
KRT_ARITH_CH4(KRT_DEF_DIV_IR, 32f, Ipp32f)

// ---- constants ----

#define KRT_DEF_INTC_RSFS(NAME, S, T, OP)                                                                  \
    extern "C" IppStatus ippi##NAME##_##S##_C1RSfs(const T* pSrc, int srcStep, T value, T* pDst, int dstStep, \
                                                   IppiSize roiSize, int scaleFactor) {                     \
        return IntConst<T, OP>(pSrc, srcStep, value, pDst, dstStep, roiSize, scaleFactor);                  \
    }
#define KRT_DEF_INTC_IRSFS(NAME, S, T, OP)                                                                 \
    extern "C" IppStatus ippi##NAME##_##S##_C1IRSfs(T value, T* pSrcDst, int srcDstStep, IppiSize roiSize, \
                                                    int scaleFactor) {                                     \
        return IntConstI<T, OP>(value, pSrcDst, srcDstStep, roiSize, scaleFactor);                         \
    }

KRT_DEF_INTC_RSFS(AddC, 8u, Ipp8u, AddOp)
KRT_DEF_INTC_RSFS(AddC, 16u, Ipp16u, AddOp)
KRT_DEF_INTC_RSFS(AddC, 16s, Ipp16s, AddOp)
KRT_DEF_INTC_RSFS(SubC, 8u, Ipp8u, ConstSubOp)
KRT_DEF_INTC_RSFS(SubC, 16s, Ipp16s, ConstSubOp)
KRT_DEF_INTC_RSFS(MulC, 8u, Ipp8u, MulOp)
KRT_DEF_INTC_RSFS(MulC, 16u, Ipp16u, MulOp)
KRT_DEF_INTC_RSFS(MulC, 16s, Ipp16s, MulOp)
KRT_DEF_INTC_IRSFS(MulC, 8u, Ipp8u, MulOp)
KRT_DEF_INTC_IRSFS(MulC, 16u, Ipp16u, MulOp)

extern "C" IppStatus ippiDivC_8u_C1RSfs(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep,
                                        IppiSize roiSize, int scaleFactor) {
    return IntDivC(pSrc, srcStep, value, pDst, dstStep, roiSize, scaleFactor);
}
extern "C" IppStatus ippiDivC_16s_C1RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst,
                                         int dstStep, IppiSize roiSize, int scaleFactor) {
    // Signed quotients follow the same tie rule: -7 / 2 with scaleFactor 0 is -3.5 and gives -4.
    return IntDivC(pSrc, srcStep, value, pDst, dstStep, roiSize, scaleFactor);
}

extern "C" IppStatus ippiSubC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                                      IppiSize roiSize) {
    // The lambda keeps the image as the first operand, as ConstSubOp does for integers, and the
    // float result is not saturated.
    return FltConst<1>(pSrc, srcStep, pDst, dstStep, roiSize, [value](Ipp32f a) { return a - value; });
}
extern "C" IppStatus ippiSubC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize) {
    return FltConstI<1>(pSrcDst, srcDstStep, roiSize, [value](Ipp32f a) { return a - value; });
}
extern "C" IppStatus ippiMulC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                                      IppiSize roiSize) {
    return FltConst<1>(pSrc, srcStep, pDst, dstStep, roiSize, [value](Ipp32f a) { return a * value; });
}
extern "C" IppStatus ippiMulC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize) {
    return FltConstI<1>(pSrcDst, srcDstStep, roiSize, [value](Ipp32f a) { return a * value; });
}
// Each channel has its own factor, so this form loops by itself: the functor taken by FltConstI
// could not tell which channel a sample belongs to.
extern "C" IppStatus ippiMulC_32f_C3IR(const Ipp32f value[3], Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize) {
    if (value == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckRegion1(pSrcDst, srcDstStep, roiSize);
    if (st != ippStsNoErr) return st;
    // The factors are copied before the first write, so they stay fixed even if value points into
    // the image being scaled.
    const Ipp32f v0 = value[0], v1 = value[1], v2 = value[2];
    for (int y = 0; y < roiSize.height; ++y) {
        Ipp32f* r = Row(pSrcDst, srcDstStep, y);
        for (int x = 0; x < roiSize.width; ++x) {
            // Samples are interleaved, so pixel x = 2 occupies elements 6, 7 and 8 of the row.
            r[3 * x] *= v0;
            r[3 * x + 1] *= v1;
            r[3 * x + 2] *= v2;
        }
    }
    return ippStsNoErr;
}
extern "C" IppStatus ippiDivC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep,
                                      IppiSize roiSize) {
    // Checking here, ahead of the constant, keeps the error priority of IntDivC: a bad region wins
    // over a zero value.
    const IppStatus st = CheckRegion(pSrc, srcStep, pDst, dstStep, roiSize);
    if (st != ippStsNoErr) return st;
    // The comparison also refuses -0.0. A NaN constant passes and makes every result NaN.
    if (value == 0.0f) return ippStsDivByZeroErr;
    // A true division rounds once; multiplying by a precomputed 1 / value would round twice and
    // could change the last bit.
    return FltConst<1>(pSrc, srcStep, pDst, dstStep, roiSize, [value](Ipp32f a) { return a / value; });
}
extern "C" IppStatus ippiDivC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize) {
    const IppStatus st = CheckRegion1(pSrcDst, srcDstStep, roiSize);
    if (st != ippStsNoErr) return st;
    // Returning here leaves the image as it was, which matters in place because the source pixels
    // could not be recovered.
    if (value == 0.0f) return ippStsDivByZeroErr;
    return FltConstI<1>(pSrcDst, srcDstStep, roiSize, [value](Ipp32f a) { return a / value; });
}
