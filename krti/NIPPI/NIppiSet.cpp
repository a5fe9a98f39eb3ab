// ippiSet and masked ippiSet. One template per form; a table per storage type names
// the IPP fill variants, and element types of one size share them (the value's bits
// are passed).
#include "NIPPI/NIppiSet.h"

#include <bit>

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

namespace {

using namespace nippi;

// Fills an image ROI, or the part of it a mask selects, with one value. SetImage serves the types
// that have a SetTable, SetRows fills row by row with the signal functions, and SetMasked makes
// one masked IPP call. In all three, S is the type IPP fills with and T the array's own type;
// pixels and value are both reinterpreted as S, so types of equal size can share a fill. Empty
// images return ippStsNoErr without a fill. Masked double images are handled by a loop of their
// own.
template <class S>
struct SetTable {
    // The one-channel fill takes the value itself, while the multi-channel fills read one value
    // per channel through a pointer.
    IppStatus (*c1)(S, S*, int, IppiSize);
    IppStatus (*c3)(const S*, S*, int, IppiSize);
    IppStatus (*c4)(const S*, S*, int, IppiSize);
    unsigned planar;  // kServeP3R | kServeP4R where the planar layouts are served
};

constexpr unsigned kPlanes = kServeP3R | kServeP4R;
constexpr SetTable<Ipp8u> kSet8u{ippiSet_8u_C1R, ippiSet_8u_C3R, ippiSet_8u_C4R, kPlanes};
// Signed char borrows the unsigned byte fill for one channel only. The null entries make SetImage
// refuse C3R and C4R, and the zero flags leave out the planar layouts.
constexpr SetTable<Ipp8u> kSet8s{ippiSet_8u_C1R, nullptr, nullptr, 0};
constexpr SetTable<Ipp16u> kSet16u{ippiSet_16u_C1R, ippiSet_16u_C3R, ippiSet_16u_C4R, kPlanes};
constexpr SetTable<Ipp16s> kSet16s{ippiSet_16s_C1R, ippiSet_16s_C3R, ippiSet_16s_C4R, kPlanes};
constexpr SetTable<Ipp32s> kSet32s{ippiSet_32s_C1R, ippiSet_32s_C3R, ippiSet_32s_C4R, kPlanes};
// Unsigned int uses the signed fills, which store the same 32 bits, but unlike int it has no
// planar layouts.
constexpr SetTable<Ipp32s> kSet32u{ippiSet_32s_C1R, ippiSet_32s_C3R, ippiSet_32s_C4R, 0};
constexpr SetTable<Ipp32f> kSet32f{ippiSet_32f_C1R, ippiSet_32f_C3R, ippiSet_32f_C4R, kPlanes};

// emptyFirst: the emptiness test before the layout pair (short).
template <class S, class T>
IppStatus SetImage(Array2dT<T>& image, T value, const SetTable<S>& t, bool emptyFirst = false) {
    if (emptyFirst && IsEmpty(image)) return ippStsNoErr;
    const eChannelsPairType pair = PairOf(image);
    // This runs before the null checks below: an empty signed char C3R image returns ippStsNoErr,
    // while a 1 x 1 one is refused.
    if (IsEmpty(image)) return ippStsNoErr;
    const ImageArg<S> d = Bits<S>(Out(image));
    // The bits are kept, not the number: signed char -1 becomes 255 and the fill writes the byte
    // 0xFF. std::bit_cast compiles only if S and T have the same size.
    const S v = std::bit_cast<S>(value);
    switch (pair) {
        // The scalar is repeated for each channel, so 7 is passed as {7, 7, 7}.
        case C3R: {
            if (t.c3 == nullptr) IllegalInput();
            const auto v3 = Replicate<3>(v);
            return t.c3(v3.data(), d.data, d.step, d.size);
        }
        // The fourth channel is overwritten too; it is not spared as an alpha channel.
        case C4R: {
            if (t.c4 == nullptr) IllegalInput();
            const auto v4 = Replicate<4>(v);
            return t.c4(v4.data(), d.data, d.step, d.size);
        }
        // The C1R fill also serves planar images, one plane per call with p as the plane index, if
        // t.planar allows the layout.
        default: {
            const Variants<decltype(t.c1)> c1{t.c1, nullptr, nullptr, nullptr, t.planar};
            return Dispatch(pair, c1, [&](auto fn, int p) { return fn(v, d.Plane(p), d.step, d.size); });
        }
    }
}

// Element types without an image fill: rows of the signal fill (C1R; double also C3R).
template <class S, class T>
IppStatus SetRows(Array2dT<T>& image, T value, IppStatus (*fill)(S, S*, int), bool allowC3 = false) {
    const eChannelsPairType pair = PairOf(image);
    if (IsEmpty(image)) return ippStsNoErr;
    // The signal fill counts samples, not pixels: a C3R row 100 pixels wide needs 300.
    const int n = RowSamples(pair, image, allowC3);
    const ImageArg<S> d = Bits<S>(Out(image));
    const S v = std::bit_cast<S>(value);
    // A signal fill knows no row step, so each row gets its own call and the bytes between rows
    // are not touched.
    return ForRows(d.size.height, [&](int y) { return fill(v, d.Row(y), n); });
}

template <class S, class T>
IppStatus SetMasked(Array2dT<T>& dst, const Array2dT<unsigned char>& mask, T value,
                    IppStatus (*fill)(S, S*, int, IppiSize, const Ipp8u*, int)) {
    // The sizes are compared before the empty test, so an empty destination with a non-empty mask
    // is still a mismatch.
    CheckSizes(dst, mask, "Dst, Mask");
    if (IsEmpty(dst)) return ippStsNoErr;
    const ImageArg<S> d = Bits<S>(Out(dst));
    const ImageArg<const Ipp8u> m = In(mask);
    return fill(std::bit_cast<S>(value), d.data, d.step, d.size, m.data, m.step);
}

}  // namespace

IppStatus ippiSet(Array2dT<unsigned char>& image, unsigned char value) { return SetImage(image, value, kSet8u); }
IppStatus ippiSet(Array2dT<signed char>& image, signed char value) { return SetImage(image, value, kSet8s); }
IppStatus ippiSet(Array2dT<unsigned short>& image, unsigned short value) { return SetImage(image, value, kSet16u); }
// The last argument moves the empty test ahead of PairOf, so an empty short image succeeds without
// its layout being looked at.
IppStatus ippiSet(Array2dT<short>& image, short value) { return SetImage(image, value, kSet16s, true); }
IppStatus ippiSet(Array2dT<unsigned int>& image, unsigned int value) { return SetImage(image, value, kSet32u); }
IppStatus ippiSet(Array2dT<int>& image, int value) { return SetImage(image, value, kSet32s); }
IppStatus ippiSet(Array2dT<float>& image, float value) { return SetImage(image, value, kSet32f); }
// Double is the only row-filled type that passes allowC3.
IppStatus ippiSet(Array2dT<double>& image, double value) { return SetRows(image, value, ippsSet_64f, true); }
IppStatus ippiSet(Array2dT<Ipp32fc>& image, Ipp32fc value) { return SetRows(image, value, ippsSet_32fc); }
IppStatus ippiSet(Array2dT<Ipp64fc>& image, Ipp64fc value) { return SetRows(image, value, ippsSet_64fc); }
IppStatus ippiSet(Array2dT<std::int64_t>& image, std::int64_t value) { return SetRows(image, value, ippsSet_64s); }
// Shares the signed 64-bit fill; the largest unsigned value is passed as -1, which has the same
// bits.
IppStatus ippiSet(Array2dT<std::uint64_t>& image, std::uint64_t value) {
    return SetRows(image, value, ippsSet_64s);
}

IppStatus ippiSet(Array2dT<unsigned char>& dst, const Array2dT<unsigned char>& mask, unsigned char value) {
    return SetMasked(dst, mask, value, ippiSet_8u_C1MR);
}
IppStatus ippiSet(Array2dT<signed char>& dst, const Array2dT<unsigned char>& mask, signed char value) {
    return SetMasked(dst, mask, value, ippiSet_8u_C1MR);
}
IppStatus ippiSet(Array2dT<short>& dst, const Array2dT<unsigned char>& mask, short value) {
    return SetMasked(dst, mask, value, ippiSet_16s_C1MR);
}
// Goes through the signed masked fill: 65535 is passed as -1 and stored as 0xFFFF.
IppStatus ippiSet(Array2dT<unsigned short>& dst, const Array2dT<unsigned char>& mask, unsigned short value) {
    return SetMasked(dst, mask, value, ippiSet_16s_C1MR);
}
IppStatus ippiSet(Array2dT<float>& dst, const Array2dT<unsigned char>& mask, float value) {
    return SetMasked(dst, mask, value, ippiSet_32f_C1MR);
}
// Writes the value where the mask is non-zero and leaves other pixels as they were, without
// calling an IPP fill.
IppStatus ippiSet(Array2dT<double>& dst, const Array2dT<unsigned char>& mask, double value) {
    CheckSizes(dst, mask, "Dst, Mask");
    if (IsEmpty(dst)) return ippStsNoErr;
    // The loop uses x both as mask column and as sample index, which holds only for one channel
    // per pixel.
    if (PairOf(dst) != C1R) IllegalInput();
    const ImageArg<double> d = Out(dst);
    const ImageArg<const Ipp8u> m = In(mask);
    // Row pointers are taken anew for each y because image and mask have separate row steps. A
    // mask row of 0, 1, 255 sets columns 1 and 2.
    for (int y = 0; y < d.size.height; ++y) {
        double* dr = d.Row(y);
        const Ipp8u* mr = m.Row(y);
        for (int x = 0; x < d.size.width; ++x)
            if (mr[x] != 0) dr[x] = value;
    }
    return ippStsNoErr;
}
