// Bitwise image operations over the IPP layer.
#include "NIPPI/NIppiLogic.h"

#include "NIPPI/NIppiConventions.h"

using namespace nippi;

namespace {


// In place with the pair of Src and SrcDst.
template <class Fn>
IppStatus InPlace(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& sd, const Variants<Fn>& v) {
    // The call below passes only a.size, the source's, so this check is what makes that size hold
    // for sd as well.
    CheckSizes(s, sd, "Src, SrcDst");
    const auto a = In(s);
    const auto o = Out(sd);
    // Both images are operands and the result lands in sd, so the source keeps its pixels. The
    // variant is picked from the layouts of both images, and the lambda's int is left unused.
    return Dispatch(PairOf(s, sd), v, [&](Fn fn, int) { return fn(a.data, a.step, o.data, o.step, a.size); });
}

// Out of place with the pair of Src1 and Dst; Src2 must fit the variant.
template <class Fn>
IppStatus OutOfPlace(const Array2dT<unsigned char>& s1, const Array2dT<unsigned char>& s2,
                     Array2dT<unsigned char>& d, const Variants<Fn>& v) {
    CheckSizes(s1, s2, "Src1, Src2");
    // Two comparisons cover three images: if s1 is 640 x 480 and s2 matches it, a d that matches
    // s2 is 640 x 480 too. That is why a.size alone can be passed on for all three.
    CheckSizes(s2, d, "Src2, Dst");
    return DispatchFirstDst(s1, s2, d, v, [](Fn fn, const auto& a, const auto& b, const auto& o, int) {
        return fn(a.data, a.step, b.data, b.step, o.data, o.step, a.size);
    });
}

// Source to destination through a one-channel function, no layout check.
template <class T, class Call>
IppStatus OneChannel(const Array2dT<T>& s, Array2dT<T>& d, Call call) {
    // The size check comes before the views are made, and each callable then passes only the
    // source's size to IPP.
    CheckSizes(s, d, kSrcDst);
    return call(In(s), Out(d));
}

}  // namespace

// Pastes the four function names of one operation: ippiAnd with IR gives ippiAnd_8u_C1IR,
// ippiAnd_8u_C3IR, ippiAnd_8u_C4IR and ippiAnd_8u_AC4IR. The type comes from the C1 function, so
// the other three must share its signature. For the same reason a swapped order would still
// compile and run the wrong layout.
#define KRT_LOGIC_V(NAME, KIND) \
    Variants<decltype(&NAME##_8u_C1##KIND)>{NAME##_8u_C1##KIND, NAME##_8u_C3##KIND, NAME##_8u_C4##KIND, NAME##_8u_AC4##KIND, 0}

IppStatus ippiAnd(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst) {
    return InPlace(Src, SrcDst, KRT_LOGIC_V(ippiAnd, IR));
}
IppStatus ippiAnd(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst) {
    return OutOfPlace(Src1, Src2, Dst, KRT_LOGIC_V(ippiAnd, R));
}
IppStatus ippiOr(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst) {
    return InPlace(Src, SrcDst, KRT_LOGIC_V(ippiOr, IR));
}
IppStatus ippiOr(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                 Array2dT<unsigned char>& Dst) {
    return OutOfPlace(Src1, Src2, Dst, KRT_LOGIC_V(ippiOr, R));
}
// XOR undoes itself: 0xF0 with 0x3C gives 0xCC, and a second call with the same Src brings 0xF0
// back.
IppStatus ippiXor(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& SrcDst) {
    return InPlace(Src, SrcDst, KRT_LOGIC_V(ippiXor, IR));
}
IppStatus ippiXor(const Array2dT<unsigned char>& Src1, const Array2dT<unsigned char>& Src2,
                  Array2dT<unsigned char>& Dst) {
    return OutOfPlace(Src1, Src2, Dst, KRT_LOGIC_V(ippiXor, R));
}

// A single image needs no size check, and its own layout picks the variant. The lambda takes its
// parameter type from v.c1 because the function type has no name here.
IppStatus ippiNot(Array2dT<unsigned char>& SrcDst) {
    const auto o = Out(SrcDst);
    const auto v = KRT_LOGIC_V(ippiNot, IR);
    return Dispatch(PairOf(SrcDst), v, [&](decltype(v.c1) fn, int) { return fn(o.data, o.step, o.size); });
}
IppStatus ippiNot(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst) {
    CheckSizes(Src, Dst, kSrcDst);
    const auto a = In(Src);
    const auto o = Out(Dst);
    const auto v = KRT_LOGIC_V(ippiNot, R);
    return Dispatch(PairOf(Src, Dst), v,
                    [&](decltype(v.c1) fn, int) { return fn(a.data, a.step, o.data, o.step, a.size); });
}

// The in-place IPP function takes the constant first, while the out-of-place one takes it between
// source and destination.
IppStatus ippiXorC(Array2dT<unsigned char>& SrcDst, unsigned char value) {
    const auto o = Out(SrcDst);
    return ippiXorC_8u_C1IR(value, o.data, o.step, o.size);
}
IppStatus ippiXorC(Array2dT<unsigned short>& SrcDst, unsigned short value) {
    const auto o = Out(SrcDst);
    return ippiXorC_16u_C1IR(value, o.data, o.step, o.size);
}
IppStatus ippiXorC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned char value) {
    return OneChannel(Src, Dst, [value](const auto& a, const auto& o) {
        return ippiXorC_8u_C1R(a.data, a.step, value, o.data, o.step, a.size);
    });
}
// The cast keeps the bit pattern: value -1 becomes 255 and flips all eight bits, so a pixel of 5
// (0x05) becomes 0xFA, which reads as -6.
IppStatus ippiXorC(const Array2dT<signed char>& Src, Array2dT<signed char>& Dst, signed char value) {
    return OneChannel(Src, Dst, [value](const auto& s, const auto& d) {
        const auto a = Bits<const Ipp8u>(s);
        const auto o = Bits<Ipp8u>(d);
        return ippiXorC_8u_C1R(a.data, a.step, static_cast<Ipp8u>(value), o.data, o.step, a.size);
    });
}
IppStatus ippiXorC(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, unsigned short value) {
    return OneChannel(Src, Dst, [value](const auto& a, const auto& o) {
        return ippiXorC_16u_C1R(a.data, a.step, value, o.data, o.step, a.size);
    });
}
// Works on the 16-bit pattern: value -32768 becomes 0x8000 and flips just the sign bit, so a pixel
// of 0 turns into -32768 and -32768 into 0.
IppStatus ippiXorC(const Array2dT<short>& Src, Array2dT<short>& Dst, short value) {
    return OneChannel(Src, Dst, [value](const auto& s, const auto& d) {
        const auto a = Bits<const Ipp16u>(s);
        const auto o = Bits<Ipp16u>(d);
        return ippiXorC_16u_C1R(a.data, a.step, static_cast<Ipp16u>(value), o.data, o.step, a.size);
    });
}

// Bits pushed past the top of the byte are lost, not saturated: 0x81 shifted by 1 gives 0x02.
IppStatus ippiLShiftC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned int shift) {
    return OneChannel(Src, Dst, [shift](const auto& a, const auto& o) {
        return ippiLShiftC_8u_C1R(a.data, a.step, shift, o.data, o.step, a.size);
    });
}
// Zeros come in from the top and the low bits are dropped without rounding: 200 shifted by 3 gives
// 25, and 7 shifted by 3 gives 0.
IppStatus ippiRShiftC(Array2dT<unsigned char>& SrcDst, unsigned int shift) {
    const auto o = Out(SrcDst);
    return ippiRShiftC_8u_C1IR(shift, o.data, o.step, o.size);
}
IppStatus ippiRShiftC(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, unsigned int shift) {
    return OneChannel(Src, Dst, [shift](const auto& a, const auto& o) {
        return ippiRShiftC_8u_C1R(a.data, a.step, shift, o.data, o.step, a.size);
    });
}
