// Colour-value encodings of three colour planes (see EncodeImage.h).
#include "NCT/EncodeImage.h"

#include <emmintrin.h>

#include <cmath>
#include <type_traits>

#include "Exception.h"
#include "NIPPI/NIppiConventions.h"

namespace {

// Maps integer colour codes to floating values and back with one factor and offset per plane, and
// rescales directly between the two integer depths. EncodePlanes resolves the colour code to an
// Encoding before it touches a plane, and ConvertPlane then picks decoding, encoding, re-encoding
// or a plain copy from the sample types at compile time. The constants sit in DecodeOf and
// EncodeOf, which also serve the two public affine functions, so kernels elsewhere get the same
// numbers. Decoding and encoding have SSE2 blocks with scalar tails that must do the same
// arithmetic in the same order, or a pixel's result would depend on its column.
enum class Encoding { Full, Lab, Luv, XYZ };

// The encoding of a code; "Unsupported mode" for a code without one.
Encoding EncodingOf(eColorSpace code) {
    // The unsigned cast turns negative codes into large numbers, so they land in the default case.
    switch (static_cast<unsigned int>(code)) {
        case 0: case 4: case 6: case 7: return Encoding::Full;
        case 1: return Encoding::Lab;
        case 2: return Encoding::Luv;
        case 3: return Encoding::XYZ;
        default: Fail("Unsupported mode");
    }
    return Encoding::Full;
}

// v = q x factor + offset (decode); q = (v + offset) x factor (encode). Exact values,
// rounded once to the working precision where they are used.
struct Affine {
    // The offset is in value units in both directions, hence its opposite sign and its place
    // before the factor when encoding. For 16-bit Lab a, code 32768 decodes to 32768/256 - 128 =
    // 0, and 0 encodes to (0 + 128) x 256 = 32768.
    double factor;
    double offset;
};

Affine DecodeOf(Encoding e, int plane, bool sixteen) {
    const double F = sixteen ? 65535.0 : 255.0;
    switch (e) {
        case Encoding::Full: return {1.0 / F, 0.0};
        case Encoding::XYZ: return {sixteen ? 1.0 / 32768.0 : 1.0 / 255.0, 0.0};
        case Encoding::Lab:
            // 65280 is 255 x 256: a 16-bit L code is the 8-bit code times 256, so 8-bit 255 and
            // 16-bit 65280 both mean L = 100. ReencodePlane relies on this ratio for Lab.
            if (plane == 0) return {sixteen ? 100.0 / 65280.0 : 100.0 / 255.0, 0.0};
            return {sixteen ? 1.0 / 256.0 : 1.0, -128.0};
        case Encoding::Luv:
            if (plane == 0) return {100.0 / F, 0.0};
            // The codes span -134 (code 0) to 220 (full scale); the third plane spans -140 to 116.
            if (plane == 1) return {354.0 / F, -134.0};
            return {256.0 / F, -140.0};
    }
    return {1.0, 0.0};
}

// Each entry must stay the inverse of its DecodeOf entry: 652.8 is 65280/100, so L = 50 encodes to
// 32640 and decodes back to 50.
Affine EncodeOf(Encoding e, int plane, bool sixteen) {
    const double F = sixteen ? 65535.0 : 255.0;
    switch (e) {
        case Encoding::Full: return {F, 0.0};
        case Encoding::XYZ: return {sixteen ? 32768.0 : 255.0, 0.0};
        case Encoding::Lab:
            if (plane == 0) return {sixteen ? 652.8 : 2.55, 0.0};
            return {sixteen ? 256.0 : 1.0, 128.0};
        case Encoding::Luv:
            if (plane == 0) return {sixteen ? 655.35 : 2.55, 0.0};
            // Zero need not fall on a whole code: at 8 bits u = 0 gives 134 x 255/354 = 96.53,
            // stored as 97, which decodes to about 0.66.
            if (plane == 1) return {F / 354.0, 134.0};
            return {F / 256.0, 140.0};
    }
    return {1.0, 0.0};
}

}  // namespace

// The plane index is not range-checked: for Lab each index but 0 takes the a, b constants, and for
// code 2 each index but 0 and 1 takes those of the third plane.
ColorCodeAffine ColorDecodeAffine(eColorSpace code, int plane, bool sixteen) {
    const Affine a = DecodeOf(EncodingOf(code), plane, sixteen);
    return {a.factor, a.offset};
}

ColorCodeAffine ColorEncodeAffine(eColorSpace code, int plane, bool sixteen) {
    const Affine a = EncodeOf(EncodingOf(code), plane, sixteen);
    return {a.factor, a.offset};
}

namespace {

template <class T>
constexpr bool IsInteger() {
    // Every other sample type counts as floating in the dispatch below.
    return std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>;
}

// Nearest integer (halves to even) of a single-precision value, saturated to T; NaN
// gives 0.
template <class T>
T RoundSaturate(float v) {
    // Ties go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    const float r = std::nearbyint(v);
    // Written as a negated test because NaN fails every comparison; with r <= 0 it would pass
    // through to the integer cast, which is undefined for it.
    if (!(r > 0.0f)) return T(0);
    // ~T(0) is computed as int and gives -1; the cast back to T makes it 255 or 65535, both exact
    // in single precision.
    const float top = static_cast<float>(static_cast<T>(~T(0)));
    // Must precede the cast, since converting a float outside the range of T is undefined;
    // infinity ends here too.
    if (r >= top) return static_cast<T>(~T(0));
    return static_cast<T>(r);
}


bool OneChannel(const ArrayN& a) {
    const eChannelsType t = a.GetChannelType();
    return t == C1 || t == P1;
}

// Only the source size drives the loop, so callers must have compared it with the destination. Row
// pointers are fetched for every row, which lets the two images have different row strides.
template <class Ti, class To, class F>
void ForEachSample(const Array2dT<Ti>& s, Array2dT<To>& d, F f) {
    const int w = s.GetWidth();
    const int h = s.GetHeight();
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        const Ti* in = s.GetRowData(y);
        To* out = d.GetRowData(y);
        for (int x = 0; x < w; ++x) out[x] = f(in[x]);
    }
}

// Integer samples into floating values of precision W.
template <class Ti, class W>
void DecodePlane(const Array2dT<Ti>& s, Array2dT<W>& d, Affine a) {
    if (!nippi::SameSize(s, d)) Fail("Sizes mismatch");
    if (s.GetChannelType() != d.GetChannelType()) Fail("Channel types mismatch");
    const W factor = static_cast<W>(a.factor);
    const W offset = static_cast<W>(a.offset);
    // Tested on the exact constants, so identity steps are left out: 8-bit Lab a and b only
    // subtract 128, full-range codes only multiply.
    const bool scale = a.factor != 1.0;
    const bool shift = a.offset != 0.0;
    auto decode = [=](Ti q) {
        W v = static_cast<W>(q);
        if (scale) v = v * factor;
        if (shift) v = v + offset;
        return v;
    };
    // Three routes by type: bytes to float use SSE2, bytes to double a table, 16-bit codes one
    // sample at a time.
    if constexpr (sizeof(Ti) == 1 && std::is_same_v<W, float>) {
        // Sixteen codes at a time: the exact integer value converted, then the same
        // multiply and add as one at a time.
        const __m128 vFactor = _mm_set1_ps(factor), vOffset = _mm_set1_ps(offset);
        const __m128i zero = _mm_setzero_si128();
        // Widens four of the eight 16-bit words to 32 bits by interleaving with zero, then
        // converts; high selects words 4 to 7.
        auto lanes = [&](__m128i words, bool high) {
            __m128 v = _mm_cvtepi32_ps(high ? _mm_unpackhi_epi16(words, zero) : _mm_unpacklo_epi16(words, zero));
            if (scale) v = _mm_mul_ps(v, vFactor);
            if (shift) v = _mm_add_ps(v, vOffset);
            return v;
        };
        const int w = s.GetWidth();
        for (int y = 0; y < s.GetHeight(); ++y) {
            const Ti* in = s.GetRowData(y);
            W* out = d.GetRowData(y);
            int x = 0;
            // Unaligned loads and stores, so rows need no 16-byte alignment. The rest goes to the
            // scalar lambda: a width of 20 takes one block and 4 single samples.
            for (; x + 16 <= w; x += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
                const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
                _mm_storeu_ps(out + x, lanes(lo, false));
                _mm_storeu_ps(out + x + 4, lanes(lo, true));
                _mm_storeu_ps(out + x + 8, lanes(hi, false));
                _mm_storeu_ps(out + x + 12, lanes(hi, true));
            }
            for (; x < w; ++x) out[x] = decode(in[x]);
        }
    } else if constexpr (sizeof(Ti) == 1) {
        // 256 codes: each decoded once, the plane read through the table.
        W table[256];
        // Filled by the same lambda, so table and direct results agree; an unsigned char index
        // cannot leave the 256 entries.
        for (int q = 0; q < 256; ++q) table[q] = decode(static_cast<Ti>(q));
        ForEachSample(s, d, [&](Ti q) { return table[q]; });
    } else {
        ForEachSample(s, d, decode);
    }
}

// One row of floating values (precision W) into integer samples: the arithmetic and
// rounding of RoundSaturate four lanes at a time (double values shifted and scaled in
// double, then narrowed to single like static_cast<float>). MAXPS gives its second
// operand when the first is NaN, so NaN clamps to 0; values are clamped to [0, top]
// before the conversion, which rounds to nearest even like nearbyint in the default
// rounding mode.
template <class W, class To>
void EncodeRow(const W* in, To* out, int w, W factor, W offset, bool scale, bool shift) {
    const __m128 vZero = _mm_setzero_ps();
    const __m128 vTop = _mm_set1_ps(static_cast<float>(static_cast<To>(~To(0))));
    auto lanes = [&](const W* p) {
        __m128 t;
        if constexpr (std::is_same_v<W, float>) {
            t = _mm_loadu_ps(p);
            // The offset comes before the factor, the reverse of decoding.
            if (shift) t = _mm_add_ps(t, _mm_set1_ps(offset));
            if (scale) t = _mm_mul_ps(t, _mm_set1_ps(factor));
        } else {
            __m128d a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + 2);
            if (shift) {
                a = _mm_add_pd(a, _mm_set1_pd(offset));
                b = _mm_add_pd(b, _mm_set1_pd(offset));
            }
            if (scale) {
                a = _mm_mul_pd(a, _mm_set1_pd(factor));
                b = _mm_mul_pd(b, _mm_set1_pd(factor));
            }
            // Each narrowing leaves two floats in the low half of its register; b's pair moves to
            // the upper half to keep the pixel order.
            t = _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b));
        }
        // Without the upper clamp, a value such as 3e9 would convert to 0x80000000, a negative
        // integer, and the byte packs would store 0 instead of 255.
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(t, vZero), vTop));
    };
    int x = 0;
    if constexpr (sizeof(To) == 1) {
        for (; x + 16 <= w; x += 16) {
            // The lanes already lie in 0..255, so both packs only narrow and lose nothing.
            const __m128i lo = _mm_packs_epi32(lanes(in + x), lanes(in + x + 4));
            const __m128i hi = _mm_packs_epi32(lanes(in + x + 8), lanes(in + x + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        }
    } else {
        // 0..65535 shifted into the signed range for the saturating pack, then back.
        const __m128i bias = _mm_set1_epi32(32768);
        // SSE2 has no unsigned pack from 32 to 16 bits. 65535 becomes 32767, survives the signed
        // pack, and flipping the top bit gives 65535 again; 0 goes through -32768 and returns to
        // 0.
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        for (; x + 8 <= w; x += 8) {
            const __m128i a = _mm_sub_epi32(lanes(in + x), bias);
            const __m128i b = _mm_sub_epi32(lanes(in + x + 4), bias);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_xor_si128(_mm_packs_epi32(a, b), flip));
        }
    }
    for (; x < w; ++x) {
        W t = in[x];
        if (shift) t = t + offset;
        if (scale) t = t * factor;
        out[x] = RoundSaturate<To>(static_cast<float>(t));
    }
}

// Floating values of precision W into integer samples.
template <class W, class To>
void EncodePlane(const Array2dT<W>& s, Array2dT<To>& d, const ArrayN& first, Affine a) {
    if (!nippi::SameSize(s, first) || !nippi::SameSize(d, first)) Fail("Sizes mismatch: Src, Dst");
    if (!OneChannel(d)) Fail("Channel types mismatch");
    const W factor = static_cast<W>(a.factor);
    const W offset = static_cast<W>(a.offset);
    const bool scale = a.factor != 1.0;
    const bool shift = a.offset != 0.0;
    for (int y = 0; y < s.GetHeight(); ++y)
        EncodeRow(s.GetRowData(y), d.GetRowData(y), s.GetWidth(), factor, offset, scale, shift);
}

// 8 <-> 16 bits in single precision.
template <class Ti, class To>
void ReencodePlane(const Array2dT<Ti>& s, Array2dT<To>& d, const ArrayN& first, Encoding e) {
    if (!nippi::SameSize(s, first) || !nippi::SameSize(d, first)) Fail("Sizes mismatch: Src, Dst");
    if (!OneChannel(d) || !OneChannel(s)) Fail("Channel types mismatch");
    const bool up = sizeof(To) > sizeof(Ti);
    if (e == Encoding::XYZ) {
        // Value-keeping: 8-bit 1.0 is 255, 16-bit 1.0 is 32768.
        const float k = up ? static_cast<float>(32768.0 / 255.0) : static_cast<float>(255.0 / 32768.0);
        // 8-bit 128 becomes 16448. Downwards, 16-bit codes above 32768 (values over 1.0) saturate
        // at 255.
        ForEachSample(s, d, [=](Ti q) { return RoundSaturate<To>(static_cast<float>(q) * k); });
        return;
    }
    // One ratio serves all three planes, because the offsets scale with the codes. Lab 255 becomes
    // 65280, and Lab 65535 comes down as 255.996, rounds to 256 and saturates to 255; the other
    // codes map 255 to 65535 exactly.
    const float k = e == Encoding::Lab ? static_cast<float>(1.0 / 256.0) : static_cast<float>(1.0 / 257.0);
    if (up)
        ForEachSample(s, d, [=](Ti q) { return RoundSaturate<To>(static_cast<float>(q) / k); });
    else
        ForEachSample(s, d, [=](Ti q) { return RoundSaturate<To>(static_cast<float>(q) * k); });
}

// Copies, widening and narrowing: values kept (double to float rounds to nearest).
template <class Ti, class To>
void PlainPlane(const Array2dT<Ti>& s, Array2dT<To>& d) {
    if (!nippi::SameSize(s, d)) Fail("Sizes mismatch");
    if (s.GetChannelType() != d.GetChannelType()) Fail("Channel types mismatch");
    ForEachSample(s, d, [](Ti v) { return static_cast<To>(v); });
}

// Plane k (0, 1, 2) of a conversion with a known encoding.
template <class Ti, class To>
void ConvertPlane(const Array2dT<Ti>& s, Array2dT<To>& d, const ArrayN& first, Encoding e, int k) {
    // Constant expressions, so the unused branches are not instantiated; EncodeRow, for one, would
    // not compile with integer input. The depth is always taken from the integer side: the source
    // when decoding, the destination when encoding.
    constexpr bool inInt = IsInteger<Ti>();
    constexpr bool outInt = IsInteger<To>();
    if constexpr (inInt && !outInt) {
        DecodePlane(s, d, DecodeOf(e, k, sizeof(Ti) == 2));
    } else if constexpr (!inInt && outInt) {
        EncodePlane(s, d, first, EncodeOf(e, k, sizeof(To) == 2));
    } else if constexpr (inInt && outInt) {
        ReencodePlane(s, d, first, e);
    } else {
        PlainPlane(s, d);
    }
}

// True when the types differ and at least one is integer. For the other pairs the code has no
// effect, not even an error.
template <class Ti, class To>
constexpr bool Examined() {
    return IsInteger<Ti>() != IsInteger<To>() || (IsInteger<Ti>() && !std::is_same_v<Ti, To>);
}

template <class Ti, class To>
void EncodePlanes(const Array2dT<Ti>& s1, const Array2dT<Ti>& s2, const Array2dT<Ti>& s3, Array2dT<To>& d1,
                  Array2dT<To>& d2, Array2dT<To>& d3, eColorSpace code) {
    Encoding e = Encoding::Full;
    if constexpr (Examined<Ti, To>()) e = EncodingOf(code);
    // Equal integer types must not reach ConvertPlane: ReencodePlane would take them for a
    // narrowing and scale them down.
    if constexpr (std::is_same_v<Ti, To>) {
        // Copies: each plane with its destination.
        PlainPlane(s1, d1);
        PlainPlane(s2, d2);
        PlainPlane(s3, d3);
    } else {
        ConvertPlane(s1, d1, s1, e, 0);
        // Checks run plane by plane, so a mismatch in plane 3 is raised when planes 1 and 2 are
        // already written.
        ConvertPlane(s2, d2, s1, e, 1);
        ConvertPlane(s3, d3, s1, e, 2);
    }
}

// The plane index 0 is arbitrary, since the XYZ constants ignore it.
template <class Ti, class To>
void EncodeXYZ(const Array2dT<Ti>& s, Array2dT<To>& d) {
    if constexpr (std::is_same_v<Ti, To>)
        PlainPlane(s, d);
    else
        ConvertPlane(s, d, s, Encoding::XYZ, 0);
}

}  // namespace

bool IsEncodableColorSpace(eColorSpace code) {
    const unsigned int c = static_cast<unsigned int>(code);
    // Bits 0 to 4, 6 and 7 of 0xDF are set: code 5 gives 0xDF >> 5 = 6, whose low bit is 0. The
    // bound keeps the shift defined and rejects negative codes. The mask must match the cases of
    // EncodingOf.
    return c < 32 && ((0xDFu >> c) & 1u) != 0;
}

// Defines ordinary overloads over the templates above, one pair of functions for each pair of
// types declared in the header; a pair dropped here would leave its callers unresolved at link
// time.
#define KRT_ENCODE_PLANES_DEF(Ti, To)                                                                         \
    void EncodeColorPlanes(const Array2dT<Ti>& s1, const Array2dT<Ti>& s2, const Array2dT<Ti>& s3,           \
                           Array2dT<To>& d1, Array2dT<To>& d2, Array2dT<To>& d3, eColorSpace code) {         \
        EncodePlanes<Ti, To>(s1, s2, s3, d1, d2, d3, code);                                                   \
    }                                                                                                         \
    void EncodeXYZPlane(const Array2dT<Ti>& s, Array2dT<To>& d) { EncodeXYZ<Ti, To>(s, d); }

KRT_ENCODE_PLANES_DEF(unsigned char, unsigned char)
KRT_ENCODE_PLANES_DEF(unsigned char, unsigned short)
KRT_ENCODE_PLANES_DEF(unsigned char, float)
KRT_ENCODE_PLANES_DEF(unsigned char, double)
KRT_ENCODE_PLANES_DEF(unsigned short, unsigned char)
KRT_ENCODE_PLANES_DEF(unsigned short, unsigned short)
KRT_ENCODE_PLANES_DEF(unsigned short, float)
KRT_ENCODE_PLANES_DEF(unsigned short, double)
KRT_ENCODE_PLANES_DEF(float, unsigned char)
KRT_ENCODE_PLANES_DEF(float, unsigned short)
KRT_ENCODE_PLANES_DEF(float, float)
KRT_ENCODE_PLANES_DEF(float, double)
KRT_ENCODE_PLANES_DEF(double, unsigned char)
KRT_ENCODE_PLANES_DEF(double, unsigned short)
KRT_ENCODE_PLANES_DEF(double, float)
KRT_ENCODE_PLANES_DEF(double, double)
