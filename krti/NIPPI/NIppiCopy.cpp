// ippiCopy, masked ippiCopy, ippiSwapChannels. One template per form; the table of a
// storage type names the IPP copy variants that serve every element type of its size.
#include "NIPPI/NIppiCopy.h"

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Source and destination share one storage type, since a copy moves bits and does no arithmetic.
// That lets a table built for one type serve other element types of the same size, once Bits has
// recast the image arguments.
template <class S>
using CopyFn = IppStatus (*)(const S*, int, S*, int, IppiSize);
// N does not appear in the signature, so the three-plane and four-plane forms are the same type to
// the compiler. It will not notice if a C3P3 and a C4P4 function change places in a table.
template <class S, int N>
using SplitFn = IppStatus (*)(const S*, int, S* const*, int, IppiSize);
template <class S, int N>
using MergeFn = IppStatus (*)(const S* const*, int, S*, int, IppiSize);

// The IPP copy variants over storage type S; null where an element type has none.
template <class S>
struct CopyTable {
    // The tables below fill this struct by position, and these ten members and planeC1 have one
    // common type. A changed order here, or two swapped names there, still compiles and copies the
    // wrong channels.
    CopyFn<S> c1, c3, c4, ac4, c3c1, ac4c3, c4c1, c1c3, c3ac4, c1c4;
    CopyFn<S> planeC1;  // P3R, one call per plane
    SplitFn<S, 3> c3p3;
    MergeFn<S, 3> p3c3;
    SplitFn<S, 4> c4p4;  // also AC4P4R
    MergeFn<S, 4> p4c4;
};

// The only table with the four-plane entries, so C4P4R, AC4P4R and P4C4R work for unsigned char
// alone.
constexpr CopyTable<Ipp8u> kCopy8u{ippiCopy_8u_C1R,   ippiCopy_8u_C3R,    ippiCopy_8u_C4R,   ippiCopy_8u_AC4R,
                                   ippiCopy_8u_C3C1R, ippiCopy_8u_AC4C3R, ippiCopy_8u_C4C1R, ippiCopy_8u_C1C3R,
                                   ippiCopy_8u_C3AC4R, ippiCopy_8u_C1C4R, ippiCopy_8u_C1R,   ippiCopy_8u_C3P3R,
                                   ippiCopy_8u_P3C3R, ippiCopy_8u_C4P4R,  ippiCopy_8u_P4C4R};
// signed char: the 8u variants without the four-plane pairs.
constexpr CopyTable<Ipp8u> kCopy8s{ippiCopy_8u_C1R,   ippiCopy_8u_C3R,    ippiCopy_8u_C4R,   ippiCopy_8u_AC4R,
                                   ippiCopy_8u_C3C1R, ippiCopy_8u_AC4C3R, ippiCopy_8u_C4C1R, ippiCopy_8u_C1C3R,
                                   ippiCopy_8u_C3AC4R, ippiCopy_8u_C1C4R, ippiCopy_8u_C1R,   ippiCopy_8u_C3P3R,
                                   ippiCopy_8u_P3C3R, nullptr,            nullptr};
// Serves both short and unsigned short; the sign plays no part in a copy.
constexpr CopyTable<Ipp16s> kCopy16s{
    ippiCopy_16s_C1R,   ippiCopy_16s_C3R,   ippiCopy_16s_C4R,   ippiCopy_16s_AC4R,  ippiCopy_16s_C3C1R,
    ippiCopy_16s_AC4C3R, ippiCopy_16s_C4C1R, ippiCopy_16s_C1C3R, ippiCopy_16s_C3AC4R, ippiCopy_16s_C1C4R,
    ippiCopy_16s_C1R,   ippiCopy_16s_C3P3R, ippiCopy_16s_P3C3R, nullptr,            nullptr};
// Serves float and unsigned int, and the interleaved pairs of int. The values are moved as raw
// 32-bit patterns, so integers pass through unchanged.
constexpr CopyTable<Ipp32f> kCopy32f{
    ippiCopy_32f_C1R,   ippiCopy_32f_C3R,   ippiCopy_32f_C4R,   ippiCopy_32f_AC4R,  ippiCopy_32f_C3C1R,
    ippiCopy_32f_AC4C3R, ippiCopy_32f_C4C1R, ippiCopy_32f_C1C3R, ippiCopy_32f_C3AC4R, ippiCopy_32f_C1C4R,
    ippiCopy_32f_C1R,   ippiCopy_32f_C3P3R, ippiCopy_32f_P3C3R, nullptr,            nullptr};
// int: the 32f variants serve the interleaved pairs, the 32s ones the planar pairs.
constexpr CopyTable<Ipp32s> kCopy32sPlanar{nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr,
                                           ippiCopy_32s_C1R, ippiCopy_32s_C3P3R, ippiCopy_32s_P3C3R,
                                           nullptr, nullptr};

// The copy of a checked, non-empty pair through the variants of a table.
template <class S, class T>
IppStatus CopyPair(eChannelsPairType pair, const Array2dT<T>& src, Array2dT<T>& dst, const CopyTable<S>& t) {
    // T is the caller's element type and S the table's storage type. The two must have the same
    // size, or width and step would describe a different number of bytes than the image has.
    const ImageArg<const S> s = Bits<const S>(In(src));
    const ImageArg<S> d = Bits<S>(Out(dst));
    CopyFn<S> fn = nullptr;
    switch (pair) {
        case C1R: fn = t.c1; break;
        case C3R: fn = t.c3; break;
        case C4R: fn = t.c4; break;
        case AC4R: fn = t.ac4; break;
        case C3C1R: fn = t.c3c1; break;
        case AC4C3R: fn = t.ac4c3; break;
        case C4C1R: fn = t.c4c1; break;
        case C1C3R: fn = t.c1c3; break;
        case C3AC4R: fn = t.c3ac4; break;
        case C1C4R: fn = t.c1c4; break;
        case P3R:
            if (t.planeC1 == nullptr) IllegalInput();
            // Plane i goes to plane i by a one-channel copy. The step and the ROI size are common
            // to the three planes; only the start pointers differ.
            return ForPlanes(3, [&](int i) { return t.planeC1(s.Plane(i), s.step, d.Plane(i), d.step, s.size); });
        case P3C3R:
            if (t.p3c3 == nullptr) IllegalInput();
            // The planar calls take an array of plane start pointers in place of one data pointer.
            // The array is built within the call expression, so it lasts until the copy has
            // returned.
            return t.p3c3(PlanePointers<3>(s).data(), s.step, d.data, d.step, s.size);
        case C3P3R:
            if (t.c3p3 == nullptr) IllegalInput();
            return t.c3p3(s.data, s.step, PlanePointers<3>(d).data(), d.step, s.size);
        case C4P4R:
        // The alpha channel of an AC4 source is the fourth sample of the pixel, so the plain
        // four-channel split already puts it into the fourth plane.
        case AC4P4R:
            if (t.c4p4 == nullptr) IllegalInput();
            return t.c4p4(s.data, s.step, PlanePointers<4>(d).data(), d.step, s.size);
        case P4C4R:
            if (t.p4c4 == nullptr) IllegalInput();
            return t.p4c4(PlanePointers<4>(s).data(), s.step, d.data, d.step, s.size);
        default: IllegalInput();
    }
    // Reached by the interleaved pairs, which share the call below. A null entry means that the
    // table has no such copy, and it has to be refused before the pointer is called.
    if (fn == nullptr) IllegalInput();
    return fn(s.data, s.step, d.data, d.step, s.size);
}

// The size check, the empty-source exit (before the layouts are looked at), the pair.
template <class T, class Body>
IppStatus CopyChecked(const Array2dT<T>& src, Array2dT<T>& dst, Body&& body) {
    CheckSizes(src, dst, "Src, Dst");
    // Follows the size check, so an empty source does not excuse a destination of another size.
    // Past this point body can count on a non-empty ROI.
    if (IsEmpty(src)) return ippStsNoErr;
    return body(PairOf(src, dst));
}

template <class S, class T>
IppStatus CopyImage(const Array2dT<T>& src, Array2dT<T>& dst, const CopyTable<S>& t) {
    return CopyChecked(src, dst, [&](eChannelsPairType pair) { return CopyPair(pair, src, dst, t); });
}

// Element types without an image copy: rows of 8-byte elements (C1R; double also C3R).
template <class T>
IppStatus CopyRows(const Array2dT<T>& src, Array2dT<T>& dst, bool allowC3) {
    return CopyChecked(src, dst, [&](eChannelsPairType pair) {
        // n counts 8-byte samples, not pixels, because ippsCopy_64f knows nothing of channels: a
        // C3 row of 100 pixels needs 300.
        const int n = RowSamples(pair, src, allowC3);
        // 64-bit integers travel as doubles here, but only as bit patterns; nothing is converted,
        // so values above 2^53 arrive intact.
        const ImageArg<const Ipp64f> s = Bits<const Ipp64f>(In(src));
        const ImageArg<Ipp64f> d = Bits<Ipp64f>(Out(dst));
        return ForRows(d.size.height, [&](int y) { return ippsCopy_64f(s.Row(y), d.Row(y), n); });
    });
}

}  // namespace

IppStatus ippiCopy(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst) {
    return CopyImage(src, dst, kCopy8u);
}
IppStatus ippiCopy(const Array2dT<signed char>& src, Array2dT<signed char>& dst) {
    return CopyImage(src, dst, kCopy8s);
}
IppStatus ippiCopy(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst) {
    return CopyImage(src, dst, kCopy16s);
}
IppStatus ippiCopy(const Array2dT<short>& src, Array2dT<short>& dst) { return CopyImage(src, dst, kCopy16s); }
IppStatus ippiCopy(const Array2dT<unsigned int>& src, Array2dT<unsigned int>& dst) {
    return CopyImage(src, dst, kCopy32f);
}
IppStatus ippiCopy(const Array2dT<int>& src, Array2dT<int>& dst) {
    return CopyChecked(src, dst, [&](eChannelsPairType pair) {
        // The tables have different storage types, so this choice also selects the CopyPair
        // instantiation. The planar table is null for the interleaved pairs, so a pair added to
        // one side must have its entry in the table used there.
        if (pair == P3R || pair == P3C3R || pair == C3P3R) return CopyPair(pair, src, dst, kCopy32sPlanar);
        return CopyPair(pair, src, dst, kCopy32f);
    });
}
IppStatus ippiCopy(const Array2dT<float>& src, Array2dT<float>& dst) { return CopyImage(src, dst, kCopy32f); }
IppStatus ippiCopy(const Array2dT<double>& src, Array2dT<double>& dst) { return CopyRows(src, dst, true); }
IppStatus ippiCopy(const Array2dT<std::int64_t>& src, Array2dT<std::int64_t>& dst) {
    // With false a three-channel image is refused, unlike for double.
    return CopyRows(src, dst, false);
}
IppStatus ippiCopy(const Array2dT<std::uint64_t>& src, Array2dT<std::uint64_t>& dst) {
    return CopyRows(src, dst, false);
}

IppStatus ippiCopy(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                   const Array2dT<unsigned char>& mask) {
    CheckSizes(src, dst, "Src, Dst");
    // Together the two checks tie all three images to one size, which matters because the copy
    // below gets only the source's.
    CheckSizes(dst, mask, "Dst, Mask");
    if (IsEmpty(src)) return ippStsNoErr;
    const Variants<decltype(&ippiCopy_8u_C1MR)> v{ippiCopy_8u_C1MR, ippiCopy_8u_C3MR, ippiCopy_8u_C4MR,
                                                  ippiCopy_8u_AC4MR, 0};
    const ImageArg<const Ipp8u> s = In(src);
    const ImageArg<Ipp8u> d = Out(dst);
    const ImageArg<const Ipp8u> m = In(mask);
    // The mask has one byte per pixel in all four layouts, so a nonzero byte copies the whole
    // pixel of a C3 image. AC4 leaves the destination's alpha as it was.
    return Dispatch(PairOf(src, dst), v,
                    [&](auto fn, int) { return fn(s.data, s.step, d.data, d.step, s.size, m.data, m.step); });
}

IppStatus ippiCopy(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<unsigned char>& mask) {
    CheckSizes(src, dst, "Src, Dst");
    CheckSizes(src, mask, "Src, Mask");
    if (IsEmpty(src)) return ippStsNoErr;
    // The loop below handles one sample per pixel, so x can index the mask and both images alike.
    if (PairOf(src, dst) != C1R) IllegalInput();
    const ImageArg<const double> s = In(src);
    const ImageArg<double> d = Out(dst);
    const ImageArg<const Ipp8u> m = In(mask);
    for (int y = 0; y < s.size.height; ++y) {
        const double* sr = s.Row(y);
        double* dr = d.Row(y);
        const Ipp8u* mr = m.Row(y);
        // Pixels with a zero mask byte are not written and keep the destination's old value.
        for (int x = 0; x < s.size.width; ++x)
            if (mr[x] != 0) dr[x] = sr[x];
    }
    return ippStsNoErr;
}

IppStatus ippiSwapChannels(Array2dT<unsigned char>& image, const int order[3]) {
    // The three-channel variant walks three samples per pixel: any other layout would
    // let it run past the image's rows.
    Require(image.GetChannelType() == C3, "Illegal input value");
    const ImageArg<Ipp8u> a = Out(image);
    // With order {2, 1, 0} the pixel (10, 20, 30) becomes (30, 20, 10). The [3] in the parameter
    // is not enforced by the language, so the caller must supply three entries, each from 0 to 2.
    return ippiSwapChannels_8u_C3IR(a.data, a.step, a.size, order);
}
