// The colour conversions from interleaved RGB with vector rows (8u, and gray of 32f), compiled for every instruction set
// Highway offers and chosen at run time. A block of pixels is split into its three
// channels (LoadInterleaved3), widened to 32-bit lanes and converted; the results are
// narrowed with saturation and interleaved back. The same rows serve three-plane
// pixels, loaded and stored plane by plane.
//
// The element forms (ippcc_color.cpp) work in double and round to nearest, halves to
// even. The vector rows must give the same samples for every input:
// - YCbCr: in integers, exact (see YCbCrRowOf); the few pixels with an exact half go to
//   the element form.
// - Gray, YUV, XYZ: the same multiplies and adds in single precision. Over 8u
//   inputs every intermediate stays below 512, and the single-precision result lies
//   within 1.2e-4 of the exact one (at most five roundings of 2^-24 relative each on
//   the sum of the magnitudes, the rounded coefficients included), the double one
//   within 1e-12. Where the single result is farther than 2^-12 from every half-integer
//   both round to the same integer and saturate alike; the few pixels where it is
//   nearer (about 1.5 in 1000) are recomputed by the element form.
// - LUV: the same in single precision with the cube root from a seed and two Halley
//   steps; its longer chain keeps a margin of 2^-10, and pixels whose luminance lies
//   near 0.008856 (where L changes formula) go to the element form too.
// - HSV, HLS: exact ratios of integers. Numerators and denominators stay below 2^24
//   (exact in single precision), the denominators at most 1530, so a ratio that is not
//   a half lies at least 1/3060 from one, far beyond the quotient's rounding error, and
//   a half is exact: rounding the correctly rounded single quotient to nearest even
//   gives the integer result.
// The row's tail (less than one block) goes to the element form.
// Gray of 32f pixels is the element form's single-precision formula on every lane.
// A developer test checks every 8u RGB triple on every instruction set the machine runs.
#include <cstdint>
#include <cstring>

#include "ippcc_color_rows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ippcc_color_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

using ColorDF = hn::ScalableTag<float>;
using ColorDI = hn::RebindToSigned<ColorDF>;
using ColorVF = hn::Vec<ColorDF>;
using ColorVI = hn::Vec<ColorDI>;
using ColorMF = hn::Mask<ColorDF>;

// A single-precision result whose distance to the nearest integer exceeds this is left
// to the element form (see above); LUV's wider margin covers its longer chain.
constexpr float kColorDoubtfulFrac = 0.5f - 1.0f / 4096;
constexpr float kColorLuvDoubtfulFrac = 0.5f - 1.0f / 1024;

// v rounded to nearest, halves to even, for |v| < 2^22: adding 1.5 x 2^23 leaves the
// rounded value in the low bits of the sum (rounded itself: n + 1.5 x 2^23).
constexpr float kColorRoundBias = 12582912.0f;
HWY_INLINE ColorVF ColorRoundBiased(ColorVF v) { return hn::Add(v, hn::Set(ColorDF(), kColorRoundBias)); }
HWY_INLINE ColorVI ColorBiasedToInt(ColorVF biased) {
    const ColorDI di;
    return hn::Sub(hn::BitCast(di, biased), hn::BitCast(di, hn::Set(ColorDF(), kColorRoundBias)));
}
HWY_INLINE ColorVI ColorRoundInt(ColorVF v) { return ColorBiasedToInt(ColorRoundBiased(v)); }

// Rounds v to the nearest integer; marks the lanes too near a half to be sure.
HWY_INLINE ColorVI ColorSettle(ColorVF v, ColorMF& doubtful, float doubtfulFrac = kColorDoubtfulFrac) {
    const ColorDF df;
    const ColorVF biased = ColorRoundBiased(v);
    const ColorVF frac = hn::Sub(v, hn::Sub(biased, hn::Set(df, kColorRoundBias)));  // both exact
    doubtful = hn::Or(doubtful, hn::Gt(hn::Abs(frac), hn::Set(df, doubtfulFrac)));
    return ColorBiasedToInt(biased);
}

// ((m0 r + m1 g) + m2 b) + m3, the element form's order.
HWY_INLINE ColorVF ColorAffine(float m0, float m1, float m2, float m3, ColorVF r, ColorVF g, ColorVF b) {
    const ColorDF df;
    const ColorVF s = hn::Add(hn::Add(hn::Mul(hn::Set(df, m0), r), hn::Mul(hn::Set(df, m1), g)), hn::Mul(hn::Set(df, m2), b));
    return m3 == 0.0f ? s : hn::Add(s, hn::Set(df, m3));
}

// round(num / den) for integers below 2^24, den > 0 (see above).
HWY_INLINE ColorVI ColorRatio(ColorVI num, ColorVI den) {
    const ColorDF df;
    return ColorRoundInt(hn::Div(hn::ConvertTo(df, num), hn::ConvertTo(df, den)));
}

// Hue times 255, rounded: sixths of a turn from the sextant of the largest sample (red
// first, then green) over 6 (max - min); 0 for greys.
HWY_INLINE ColorVI ColorHue(ColorVI r, ColorVI g, ColorVI b, ColorVI mx, ColorVI d) {
    const ColorDI di;
    const auto isR = hn::Eq(r, mx);
    const auto isG = hn::AndNot(isR, hn::Eq(g, mx));
    const ColorVI twoD = hn::Add(d, d);
    ColorVI sixths = hn::IfThenElse(isR, hn::Sub(g, b),
                                    hn::IfThenElse(isG, hn::Add(twoD, hn::Sub(b, r)),
                                                   hn::Add(hn::Add(twoD, twoD), hn::Sub(r, g))));
    const ColorVI sixD = hn::Mul(d, hn::Set(di, 6));
    sixths = hn::IfThenElse(hn::Lt(sixths, hn::Zero(di)), hn::Add(sixths, sixD), sixths);
    return ColorRatio(hn::Mul(sixths, hn::Set(di, 255)), hn::Max(sixD, hn::Set(di, 1)));
}

// Cube root of a in [0, 1]: a third of the bits as the seed (within 4 %), two Halley
// steps (within a few ulps).
HWY_INLINE ColorVF ColorCbrt(ColorVF a) {
    const ColorDF df;
    const ColorDI di;
    const ColorVI third = hn::NearestInt(hn::Mul(hn::ConvertTo(df, hn::BitCast(di, a)), hn::Set(df, 1.0f / 3)));
    ColorVF y = hn::BitCast(df, hn::Add(third, hn::Set(di, 709921077)));
    for (int step = 0; step < 2; ++step) {
        const ColorVF y3 = hn::Mul(hn::Mul(y, y), y);
        y = hn::Div(hn::Mul(y, hn::Add(y3, hn::Add(a, a))), hn::Add(hn::Add(y3, y3), a));
    }
    return y;
}

// L*u*v* of 8u RGB in the 8u encoding (ippcc_color.cpp's LuvEncode).
HWY_INLINE void ColorLuv(ColorVF r, ColorVF g, ColorVF b, ColorVI out[3], ColorMF& doubtful) {
    const ColorDF df;
    constexpr double kXn = 0.412453 + 0.357580 + 0.180423, kYn = 0.212671 + 0.715160 + 0.072169,
                     kZn = 0.019334 + 0.119193 + 0.950227, kDen = kXn + 15 * kYn + 3 * kZn;
    constexpr float kUn = static_cast<float>(4 * kXn / kDen), kVn = static_cast<float>(9 * kYn / kDen);
    constexpr float kThreshold = 0.008856f;
    const ColorVF unit = hn::Set(df, 1.0f / 255);
    const ColorVF x = hn::Mul(ColorAffine(0.412453f, 0.357580f, 0.180423f, 0.0f, r, g, b), unit);
    const ColorVF yy = hn::Mul(ColorAffine(0.212671f, 0.715160f, 0.072169f, 0.0f, r, g, b), unit);
    const ColorVF z = hn::Mul(ColorAffine(0.019334f, 0.119193f, 0.950227f, 0.0f, r, g, b), unit);
    const ColorVF y = hn::Div(yy, hn::Set(df, static_cast<float>(kYn)));
    const ColorVF l = hn::IfThenElse(hn::Gt(y, hn::Set(df, kThreshold)),
                                     hn::Sub(hn::Mul(hn::Set(df, 116.0f), ColorCbrt(y)), hn::Set(df, 16.0f)),
                                     hn::Mul(hn::Set(df, 903.3f), y));
    // The two branches of L differ by 4e-4 at the threshold: pixels near it go to the
    // element form.
    doubtful = hn::Or(doubtful, hn::Lt(hn::Abs(hn::Sub(y, hn::Set(df, kThreshold))), hn::Set(df, 1e-6f)));
    const ColorVF den = hn::Add(hn::Add(x, hn::Mul(hn::Set(df, 15.0f), yy)), hn::Mul(hn::Set(df, 3.0f), z));
    const auto some = hn::Gt(den, hn::Zero(df));
    const ColorVF up = hn::IfThenElse(some, hn::Div(hn::Mul(hn::Set(df, 4.0f), x), den), hn::Set(df, kUn));
    const ColorVF vp = hn::IfThenElse(some, hn::Div(hn::Mul(hn::Set(df, 9.0f), yy), den), hn::Set(df, kVn));
    const ColorVF l13 = hn::Mul(hn::Set(df, 13.0f), l);
    const ColorVF u = hn::Mul(l13, hn::Sub(up, hn::Set(df, kUn)));
    const ColorVF v = hn::Mul(l13, hn::Sub(vp, hn::Set(df, kVn)));
    out[0] = ColorSettle(hn::Mul(l, hn::Set(df, 2.55f)), doubtful, kColorLuvDoubtfulFrac);
    out[1] = ColorSettle(hn::Mul(hn::Add(u, hn::Set(df, 134.0f)), hn::Set(df, 255.0f / 354)), doubtful,
                         kColorLuvDoubtfulFrac);
    out[2] = ColorSettle(hn::Mul(hn::Add(v, hn::Set(df, 140.0f)), hn::Set(df, 255.0f / 256)), doubtful,
                         kColorLuvDoubtfulFrac);
}

// One quarter block: samples r, g, b as 32-bit integers into out[0..2]; `doubtful`
// collects the lanes the element form must redo.
template <ColorRowKind K>
HWY_INLINE void ColorLanes(ColorVI r, ColorVI g, ColorVI b, ColorVI out[3], ColorMF& doubtful) {
    const ColorDF df;
    const ColorDI di;
    if constexpr (K == ColorRowKind::Hsv || K == ColorRowKind::Hls) {
        const ColorVI mx = hn::Max(hn::Max(r, g), b), mn = hn::Min(hn::Min(r, g), b);
        const ColorVI d = hn::Sub(mx, mn), one = hn::Set(di, 1), top = hn::Set(di, 255);
        out[0] = ColorHue(r, g, b, mx, d);
        if constexpr (K == ColorRowKind::Hsv) {
            out[1] = ColorRatio(hn::Mul(d, top), hn::Max(mx, one));
            out[2] = mx;
        } else {
            const ColorVI sum = hn::Add(mx, mn);
            out[1] = ColorRoundInt(hn::Mul(hn::ConvertTo(df, sum), hn::Set(df, 0.5f)));
            const ColorVI den = hn::IfThenElse(hn::Gt(sum, top), hn::Sub(hn::Set(di, 510), sum), sum);
            out[2] = ColorRatio(hn::Mul(d, top), hn::Max(den, one));
        }
    } else {
        const ColorVF fr = hn::ConvertTo(df, r), fg = hn::ConvertTo(df, g), fb = hn::ConvertTo(df, b);
        if constexpr (K == ColorRowKind::Gray) {
            out[0] = ColorSettle(ColorAffine(0.299f, 0.587f, 0.114f, 0.0f, fr, fg, fb), doubtful);
        } else if constexpr (K == ColorRowKind::Xyz) {
            out[0] = ColorSettle(ColorAffine(0.412453f, 0.357580f, 0.180423f, 0.0f, fr, fg, fb), doubtful);
            out[1] = ColorSettle(ColorAffine(0.212671f, 0.715160f, 0.072169f, 0.0f, fr, fg, fb), doubtful);
            out[2] = ColorSettle(ColorAffine(0.019334f, 0.119193f, 0.950227f, 0.0f, fr, fg, fb), doubtful);
        } else if constexpr (K == ColorRowKind::Luv) {
            ColorLuv(fr, fg, fb, out, doubtful);
        } else {  // YUV
            const ColorVF y = ColorAffine(0.299f, 0.587f, 0.114f, 0.0f, fr, fg, fb), mid = hn::Set(df, 128.0f);
            out[0] = ColorSettle(y, doubtful);
            out[1] = ColorSettle(hn::Add(hn::Mul(hn::Set(df, 0.492f), hn::Sub(fb, y)), mid), doubtful);
            out[2] = ColorSettle(hn::Add(hn::Mul(hn::Set(df, 0.877f), hn::Sub(fr, y)), mid), doubtful);
        }
    }
}

// The pixels of a row that its vector form leaves to the element form (rare, at random
// places), marked by one mask word per block of `block` pixels, bit j for the block's
// pixel PixelOf(j). Unless the destination row overlaps the source row they are redone
// after a chunk of up to 64 blocks (a branch per chunk rather than per block); with
// overlap each block's are redone at once, from a copy of its source pixels kept before
// the block is stored. The row's tail (less than one block) goes to the element form
// too. Interleaved rows use src[0] and dst[0] (3 and outs samples a pixel); with
// kPlanes, three planes in and three out.
template <bool kPlanes, class PixelOf>
class ColorRedo {
public:
    ColorRedo(const Ipp8u* const src[3], Ipp8u* const dst[3], int width, int outs, int block, ColorPixels8u exact,
              ColorPlanePixels8u exactPlanes)
        : src_(src), dst_(dst), width_(width), outs_(outs), block_(block), exact_(exact), exactPlanes_(exactPlanes) {
        const int outRun = kPlanes ? 1 : outs;  // samples a pixel in one output run
        for (int j = 0; j < kRuns; ++j)
            for (int c = 0; c < kRuns; ++c)
                overlap_ = overlap_ || (dst[c] < src[j] + kIns * static_cast<std::ptrdiff_t>(width) &&
                                        src[j] < dst[c] + outRun * static_cast<std::ptrdiff_t>(width));
    }

    // Before the block at x is stored: its source pixels, where it has some to redo and
    // the rows overlap.
    void Keep(int x, std::uint64_t word) {
        if (overlap_ && word != 0)
            for (int c = 0; c < kRuns; ++c)
                std::memcpy(kept_ + c * HWY_MAX_BYTES, src_[c] + kIns * static_cast<std::ptrdiff_t>(x),
                            kIns * static_cast<std::size_t>(block_));
    }

    // After the block at x is stored.
    void Stored(int x, std::uint64_t word) {
        if (overlap_) {
            if (word != 0) {
                const Ipp8u* a[3] = {kept_, kept_ + HWY_MAX_BYTES, kept_ + 2 * HWY_MAX_BYTES};
                Redo(a, x, word);
            }
            return;
        }
        const int b = (x - chunkStart_) / block_;
        words_[b] = word;
        pending_ |= static_cast<std::uint64_t>(word != 0) << b;
        if (b == 63) {
            Flush();
            chunkStart_ = x + block_;
        }
    }

    // After the last block, which ends at x.
    void Finish(int x) {
        Flush();
        if (x >= width_) return;
        if constexpr (kPlanes) {
            const Ipp8u* s[3] = {src_[0] + x, src_[1] + x, src_[2] + x};
            Ipp8u* o[3] = {dst_[0] + x, dst_[1] + x, dst_[2] + x};
            exactPlanes_(s, o, width_ - x);
        } else {
            exact_(src_[0] + 3 * static_cast<std::ptrdiff_t>(x), dst_[0] + outs_ * static_cast<std::ptrdiff_t>(x),
                   width_ - x);
        }
    }

private:
    static constexpr int kIns = kPlanes ? 1 : 3;  // samples a pixel in one input run
    static constexpr int kRuns = kPlanes ? 3 : 1;

    // The pixels of `word` in the block at `at`, from the runs a[] (the source runs at
    // `at`, or copies of them).
    void Redo(const Ipp8u* const a[3], std::ptrdiff_t at, std::uint64_t word) const {
        for (; word != 0; word &= word - 1) {
            const int i = PixelOf()(static_cast<int>(hwy::Num0BitsBelowLS1Bit_Nonzero64(word)));
            if constexpr (kPlanes) {
                const Ipp8u* s[3] = {a[0] + i, a[1] + i, a[2] + i};
                Ipp8u* o[3] = {dst_[0] + at + i, dst_[1] + at + i, dst_[2] + at + i};
                exactPlanes_(s, o, 1);
            } else {
                exact_(a[0] + 3 * i, dst_[0] + outs_ * (at + i), 1);
            }
        }
    }

    void Flush() {
        for (; pending_ != 0; pending_ &= pending_ - 1) {
            const int b = static_cast<int>(hwy::Num0BitsBelowLS1Bit_Nonzero64(pending_));
            const std::ptrdiff_t at = chunkStart_ + static_cast<std::ptrdiff_t>(b) * block_;
            const Ipp8u* a[3];
            for (int c = 0; c < kRuns; ++c) a[c] = src_[c] + kIns * at;
            Redo(a, at, words_[b]);
        }
    }

    const Ipp8u* const* src_;
    Ipp8u* const* dst_;
    int width_, outs_, block_;
    ColorPixels8u exact_;
    ColorPlanePixels8u exactPlanes_;
    bool overlap_ = false;
    std::uint64_t words_[64];
    std::uint64_t pending_ = 0;  // bit b: block b of the chunk has pixels to redo
    int chunkStart_ = 0;
    alignas(64) Ipp8u kept_[3 * HWY_MAX_BYTES];
};

// A block is one vector of each channel's bytes. Seen as 32-bit lanes, byte k of every
// lane (pixels k, k + 4, ...) is "quarter" k: widened by a shift and a mask, narrowed
// back by a clamp to 0 .. 255 (the element form's saturation), a shift and an or, with
// no lane crossing. The pixels are interleaved (src[0], dst[0]: the rows, 3 and outs
// samples a pixel) or, with kPlanes, three planes in and three out (src[c], dst[c]).
template <ColorRowKind K, bool kPlanes>
void ColorRowOf(const Ipp8u* const src[3], Ipp8u* const dst[3], int width, int outs, ColorPixels8u exact,
                ColorPlanePixels8u exactPlanes) {
    const ColorDF df;
    const ColorDI di;
    const hn::Repartition<std::uint8_t, ColorDF> d8;
    const hn::RebindToUnsigned<ColorDI> du;
    const int n = static_cast<int>(hn::Lanes(df)), block = 4 * n;
    const auto byteMask = hn::Set(du, 0xFFu);
    auto quarter = [&](hn::Vec<decltype(d8)> v, int k) {
        const auto words = hn::BitCast(du, v);
        const auto shifted = k == 0 ? words : k == 1 ? hn::ShiftRight<8>(words) : k == 2 ? hn::ShiftRight<16>(words)
                                                                                       : hn::ShiftRight<24>(words);
        return hn::BitCast(di, k == 3 ? shifted : hn::And(shifted, byteMask));
    };
    // Gray, HSV and HLS results lie in 0 .. 255 already.
    constexpr bool kInRange = K == ColorRowKind::Gray || K == ColorRowKind::Hsv || K == ColorRowKind::Hls;
    auto narrow = [&](const ColorVI q[4]) {
        const ColorVI lo = hn::Zero(di), hi = hn::Set(di, 255);
        auto c = [&](ColorVI v) { return hn::BitCast(du, kInRange ? v : hn::Min(hn::Max(v, lo), hi)); };
        const auto words = hn::Or(hn::Or(c(q[0]), hn::ShiftLeft<8>(c(q[1]))),
                                  hn::Or(hn::ShiftLeft<16>(c(q[2])), hn::ShiftLeft<24>(c(q[3]))));
        return hn::BitCast(d8, words);
    };
    // Mask bit 16 q + i marks lane i of quarter q: pixel 4 i + q.
    struct QuarterPixel {
        int operator()(int j) const { return 4 * (j % 16) + j / 16; }
    };
    constexpr bool kMayDoubt = K != ColorRowKind::Hsv && K != ColorRowKind::Hls;
    ColorRedo<kPlanes, QuarterPixel> redo(src, dst, width, outs, block, exact, exactPlanes);
    int x = 0;
    for (; x + block <= width; x += block) {
        hn::Vec<decltype(d8)> vr, vg, vb;
        if constexpr (kPlanes) {
            vr = hn::LoadU(d8, src[0] + x);
            vg = hn::LoadU(d8, src[1] + x);
            vb = hn::LoadU(d8, src[2] + x);
        } else {
            hn::LoadInterleaved3(d8, src[0] + 3 * static_cast<std::ptrdiff_t>(x), vr, vg, vb);
        }
        ColorVI res[3][4];
        std::uint64_t word = 0;
        for (int q = 0; q < 4; ++q) {
            ColorMF doubtful = hn::FirstN(df, 0);
            ColorVI out[3] = {hn::Zero(di), hn::Zero(di), hn::Zero(di)};
            ColorLanes<K>(quarter(vr, q), quarter(vg, q), quarter(vb, q), out, doubtful);
            for (int c = 0; c < 3; ++c) res[c][q] = out[c];
            if constexpr (kMayDoubt) {
                std::uint8_t bits[8] = {};
                hn::StoreMaskBits(df, doubtful, bits);
                word |= (bits[0] | static_cast<std::uint64_t>(bits[1]) << 8) << (16 * q);
            }
        }
        if constexpr (kMayDoubt) redo.Keep(x, word);
        if constexpr (kPlanes) {
            for (int c = 0; c < 3; ++c) hn::StoreU(narrow(res[c]), d8, dst[c] + x);
        } else {
            Ipp8u* o = dst[0] + outs * static_cast<std::ptrdiff_t>(x);
            if constexpr (K == ColorRowKind::Gray)
                hn::StoreU(narrow(res[0]), d8, o);
            else
                hn::StoreInterleaved3(narrow(res[0]), narrow(res[1]), narrow(res[2]), d8, o);
        }
        if constexpr (kMayDoubt) redo.Stored(x, word);
    }
    redo.Finish(x);
}

// ---- RGB to YCbCr in integers ---------------------------------------------------------
//
// Sample k of a pixel is N / 1000 rounded, N = t0 R + t1 G + t2 B + t3 with the integer
// thousandths t of kYCbCrThousandths. The element form's double lies within 1e-12 of
// N / 1000, whose fraction is a multiple of 1/1000: unless that fraction is exactly a
// half, both round to floor(X / 1000), X = N + 500. The row computes X exactly in
// 32-bit lanes, as sums of pairs of 16-bit products (R with G, B with a constant that
// carries X's constant term), divides it by 1000 exactly in 16-bit lanes (a multiply by
// kYccMagic below), and hands the pixels with a multiple of 1000 among their X (an
// exact half: about 3 pixels in 1000) to the element form, which rounds its double.

using YccD16 = hn::ScalableTag<int16_t>;
using YccD32 = hn::Repartition<int32_t, YccD16>;
using YccV16 = hn::Vec<YccD16>;
using YccV32 = hn::Vec<YccD32>;

// B's partner in its pair of products, and the range of X of each sample.
constexpr int kYccPair = 4;
constexpr int YccConstant(int k) { return kYCbCrThousandths[k][3] + 500; }
constexpr int YccBound(int k, bool largest) {
    int x = YccConstant(k);
    for (int i = 0; i < 3; ++i)
        if ((kYCbCrThousandths[k][i] > 0) == largest) x += 255 * kYCbCrThousandths[k][i];
    return x;
}
// floor(X / 1000) = floor(x / 125) with x = X >> 3 (below 2^15). With P = x kYccMagic,
// x = 125 q + rho and kYccMagic = (2^23 + kYccExcess) / 125, P = q 2^23 + f where
// f = kYccExcess q + rho kYccMagic. While f < 2^23, P >> 23 is q; and f < 2^16 (bits 16
// to 22 of P clear) exactly where rho is 0 (kYccExcess q < 2^16 <= kYccMagic). So X is a
// multiple of 1000 where those bits and X's lowest three are all 0.
constexpr int kYccMagic = 67109, kYccExcess = 125 * kYccMagic - (1 << 23);
constexpr bool YccExact() {
    if (kYccExcess < 0 || kYccMagic < (1 << 16) || kYccMagic >= (1 << 17)) return false;
    for (int k = 0; k < 3; ++k) {
        const long long top = YccBound(k, true) >> 3, q = top / 125;
        if (YccBound(k, false) < 0 || YccBound(k, true) / 1000 > 255) return false;  // 0 .. 255 without saturation
        if (top >= 32768 || kYccExcess * q + 124LL * kYccMagic >= (1 << 23) || kYccExcess * q >= (1 << 16))
            return false;
        if ((top * kYccMagic) >> 16 >= 32768) return false;  // P >> 16 in 16 bits, as a sum in 16 bits
        if (YccConstant(k) % kYccPair != 0 || YccConstant(k) / kYccPair > 32767) return false;
        for (int i = 0; i < 3; ++i)
            if (kYCbCrThousandths[k][i] < -32768 || kYCbCrThousandths[k][i] > 32767) return false;
    }
    return true;
}
static_assert(YccExact(), "the integer YCbCr row would not be exact");

// Two 16-bit lanes as one 32-bit lane: lo in the even lane, hi in the odd one.
HWY_INLINE YccV16 YccPairOf(int lo, int hi) {
    const hn::RebindToUnsigned<YccD32> du32;
    const std::uint32_t word =
        static_cast<std::uint16_t>(lo) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16;
    return hn::BitCast(YccD16(), hn::Set(du32, word));
}

// X of sample k of the pixels of the pairs (R, G) and (B, kYccPair) rg, bp.
template <int k>
HWY_INLINE YccV32 YccX(YccV16 rg, YccV16 bp) {
    const YccD32 d32;
    YccV32 odd = hn::Zero(d32);
    YccV32 sum = hn::ReorderWidenMulAccumulate(
        d32, rg, YccPairOf(kYCbCrThousandths[k][0], kYCbCrThousandths[k][1]), hn::Zero(d32), odd);
    sum = hn::ReorderWidenMulAccumulate(d32, bp, YccPairOf(kYCbCrThousandths[k][2], YccConstant(k) / kYccPair), sum,
                                        odd);
    return hn::RearrangeToOddPlusEven(sum, odd);
}

// Sample k of the pixels of r, g, b (16-bit lanes, in order) as 16-bit lanes in order;
// `rest` gets a value that is 0 where X is a multiple of 1000 (the smaller of it and
// `rest` for k > 0). The pairs take the lower and upper halves of every 128-bit block,
// so that the lanes of lo are the block's first pixels and those of hi the others;
// ReorderDemote2To packs block by block, lo's lanes before hi's, which gives the pixels
// back in order.
template <int k>
HWY_INLINE YccV16 YccSample(YccV16 rgLo, YccV16 rgHi, YccV16 bpLo, YccV16 bpHi, YccV16& rest) {
    const YccD16 d16;
    const YccD32 d32;
    const hn::RebindToUnsigned<YccD16> du16;
    const YccV32 lo = YccX<k>(rgLo, bpLo), hi = YccX<k>(rgHi, bpHi);
    const auto eighths = hn::BitCast(du16, hn::ReorderDemote2To(d16, hn::ShiftRight<3>(lo), hn::ShiftRight<3>(hi)));
    // P >> 16, below 2^15.
    const auto p16 = hn::Add(hn::MulHigh(eighths, hn::Set(du16, kYccMagic - (1 << 16))), eighths);
    const YccV32 seven = hn::Set(d32, 7);
    const YccV16 low = hn::ReorderDemote2To(d16, hn::And(lo, seven), hn::And(hi, seven));
    const YccV16 r = hn::Or(hn::BitCast(d16, hn::And(p16, hn::Set(du16, 127))), low);  // 0 .. 127
    if constexpr (k == 0)
        rest = r;
    else
        rest = hn::Min(rest, r);
    return hn::BitCast(d16, hn::ShiftRight<7>(p16));
}

// The three samples of the pixels of r, g, b and the smallest rest of each pixel.
HWY_INLINE void YccPixels(YccV16 r, YccV16 g, YccV16 b, YccV16 out[3], YccV16& rest) {
    const YccD16 d16;
    const YccV16 pair = hn::Set(d16, kYccPair);
    const YccV16 rgLo = hn::InterleaveLower(d16, r, g), rgHi = hn::InterleaveUpper(d16, r, g);
    const YccV16 bpLo = hn::InterleaveLower(d16, b, pair), bpHi = hn::InterleaveUpper(d16, b, pair);
    out[0] = YccSample<0>(rgLo, rgHi, bpLo, bpHi, rest);
    out[1] = YccSample<1>(rgLo, rgHi, bpLo, bpHi, rest);
    out[2] = YccSample<2>(rgLo, rgHi, bpLo, bpHi, rest);
}

// One row of RGB to YCbCr: interleaved pixels (src[0], dst[0]) or, with kPlanes, three
// planes in and three out. A block is two vectors of 16-bit lanes of pixels; its
// samples are narrowed to bytes by keeping the low byte of each lane (all lie in
// 16 .. 240). The pixels with a half go to the element form (ColorRedo).
template <bool kPlanes>
void YCbCrRowOf(const Ipp8u* const src[3], Ipp8u* const dst[3], int width, ColorPixels8u exact,
                ColorPlanePixels8u exactPlanes) {
    const YccD16 d16;
    const hn::RebindToUnsigned<YccD16> du16;
    const hn::Rebind<std::uint8_t, YccD16> d8h;  // one byte per 16-bit lane
    const hn::Repartition<std::uint8_t, YccD16> d8;
    const int n = static_cast<int>(hn::Lanes(d16)), block = 2 * n;
    struct SamePixel {
        int operator()(int j) const { return j; }
    };
    ColorRedo<kPlanes, SamePixel> redo(src, dst, width, 3, block, exact, exactPlanes);
    int x = 0;
    for (; x + block <= width; x += block) {
        YccV16 out[2][3], rest[2];
        for (int h = 0; h < 2; ++h) {
            const std::ptrdiff_t at = x + h * n;
            YccV16 r, g, b;
            if constexpr (kPlanes) {
                r = hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(d8h, src[0] + at)));
                g = hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(d8h, src[1] + at)));
                b = hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(d8h, src[2] + at)));
            } else {
                hn::Vec<decltype(d8h)> r8, g8, b8;
                hn::LoadInterleaved3(d8h, src[0] + 3 * at, r8, g8, b8);
                r = hn::BitCast(d16, hn::PromoteTo(du16, r8));
                g = hn::BitCast(d16, hn::PromoteTo(du16, g8));
                b = hn::BitCast(d16, hn::PromoteTo(du16, b8));
            }
            YccPixels(r, g, b, out[h], rest[h]);
        }
        auto bytes = [&](YccV16 lo, YccV16 hi) { return hn::ConcatEven(d8, hn::BitCast(d8, hi), hn::BitCast(d8, lo)); };
        const auto halves = hn::Eq(bytes(rest[0], rest[1]), hn::Zero(d8));
        std::uint8_t bits[8] = {};
        hn::StoreMaskBits(d8, halves, bits);
        std::uint64_t word;
        std::memcpy(&word, bits, sizeof(word));
        redo.Keep(x, word);
        const auto y = bytes(out[0][0], out[1][0]), cb = bytes(out[0][1], out[1][1]), cr = bytes(out[0][2], out[1][2]);
        if constexpr (kPlanes) {
            hn::StoreU(y, d8, dst[0] + x);
            hn::StoreU(cb, d8, dst[1] + x);
            hn::StoreU(cr, d8, dst[2] + x);
        } else {
            hn::StoreInterleaved3(y, cb, cr, d8, dst[0] + 3 * static_cast<std::ptrdiff_t>(x));
        }
        redo.Stored(x, word);
    }
    redo.Finish(x);
}

#endif  // HWY_TARGET != HWY_SCALAR

// Gray of single-precision pixels: ColorGray32f on every lane.
void GrayRow32fTarget(const Ipp32f* src, Ipp32f* dst, int width) {
    const hn::ScalableTag<float> df;
    const int n = static_cast<int>(hn::Lanes(df));
    int x = 0;
    for (; HWY_TARGET != HWY_SCALAR && x + n <= width; x += n) {
        hn::Vec<decltype(df)> r, g, b;
        hn::LoadInterleaved3(df, src + 3 * static_cast<std::ptrdiff_t>(x), r, g, b);
        const auto sum = hn::Add(hn::Add(hn::Mul(hn::Set(df, 0.299f), r), hn::Mul(hn::Set(df, 0.587f), g)),
                                 hn::Mul(hn::Set(df, 0.114f), b));
        hn::StoreU(sum, df, dst + x);
    }
    for (; x < width; ++x) {
        const Ipp32f* p = src + 3 * static_cast<std::ptrdiff_t>(x);
        dst[x] = ColorGray32f(p[0], p[1], p[2]);
    }
}

void ColorRow8uTarget(ColorRowKind kind, const Ipp8u* src, Ipp8u* dst, int width, int outs, ColorPixels8u exact) {
#if HWY_TARGET == HWY_SCALAR
    (void)kind;
    (void)outs;
    exact(src, dst, width);
#else
    const Ipp8u* s[3] = {src, src, src};
    Ipp8u* d[3] = {dst, dst, dst};
    switch (kind) {
        case ColorRowKind::Gray: return ColorRowOf<ColorRowKind::Gray, false>(s, d, width, outs, exact, nullptr);
        case ColorRowKind::YCbCr: return YCbCrRowOf<false>(s, d, width, exact, nullptr);
        case ColorRowKind::Yuv: return ColorRowOf<ColorRowKind::Yuv, false>(s, d, width, outs, exact, nullptr);
        case ColorRowKind::Xyz: return ColorRowOf<ColorRowKind::Xyz, false>(s, d, width, outs, exact, nullptr);
        case ColorRowKind::Hsv: return ColorRowOf<ColorRowKind::Hsv, false>(s, d, width, outs, exact, nullptr);
        case ColorRowKind::Hls: return ColorRowOf<ColorRowKind::Hls, false>(s, d, width, outs, exact, nullptr);
        case ColorRowKind::Luv: return ColorRowOf<ColorRowKind::Luv, false>(s, d, width, outs, exact, nullptr);
    }
    exact(src, dst, width);
#endif
}

void ColorPlaneRow8uTarget(ColorRowKind kind, const Ipp8u* const src[3], Ipp8u* const dst[3], int width,
                           ColorPlanePixels8u exact) {
#if HWY_TARGET == HWY_SCALAR
    (void)kind;
    exact(src, dst, width);
#else
    switch (kind) {
        case ColorRowKind::YCbCr: return YCbCrRowOf<true>(src, dst, width, nullptr, exact);
        case ColorRowKind::Yuv: return ColorRowOf<ColorRowKind::Yuv, true>(src, dst, width, 3, nullptr, exact);
        case ColorRowKind::Xyz: return ColorRowOf<ColorRowKind::Xyz, true>(src, dst, width, 3, nullptr, exact);
        case ColorRowKind::Hsv: return ColorRowOf<ColorRowKind::Hsv, true>(src, dst, width, 3, nullptr, exact);
        case ColorRowKind::Hls: return ColorRowOf<ColorRowKind::Hls, true>(src, dst, width, 3, nullptr, exact);
        case ColorRowKind::Luv: return ColorRowOf<ColorRowKind::Luv, true>(src, dst, width, 3, nullptr, exact);
        case ColorRowKind::Gray: break;
    }
    exact(src, dst, width);
#endif
}

}  // namespace krt::ipp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {
HWY_EXPORT(ColorRow8uTarget);
HWY_EXPORT(ColorPlaneRow8uTarget);
HWY_EXPORT(GrayRow32fTarget);

void GrayRow32f(const Ipp32f* src, Ipp32f* dst, int width) { HWY_DYNAMIC_DISPATCH(GrayRow32fTarget)(src, dst, width); }

void ColorRow8u(ColorRowKind kind, const Ipp8u* src, Ipp8u* dst, int width, int outs, ColorPixels8u exact) {
    HWY_DYNAMIC_DISPATCH(ColorRow8uTarget)(kind, src, dst, width, outs, exact);
}

void ColorPlaneRow8u(ColorRowKind kind, const Ipp8u* const src[3], Ipp8u* const dst[3], int width,
                     ColorPlanePixels8u exact) {
    HWY_DYNAMIC_DISPATCH(ColorPlaneRow8uTarget)(kind, src, dst, width, exact);
}
}  // namespace krt::ipp
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
