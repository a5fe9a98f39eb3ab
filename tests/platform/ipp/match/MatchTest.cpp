// Template matching of the IPP layer: hand-worked scores, agreement with a plain
// long-double evaluation of the definitions (small templates take the direct sum,
// large ones the FFT tiles, outputs ending in partial tiles among them), peaks of
// templates cut from the image, flat windows, untouched alpha and padding, and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "ipp.h"

namespace {

enum Kind { kLevel = 0, kNorm = 1, kSqr = 2 };
enum Shape { kFull = 0, kSame = 1, kValid = 2 };
enum Variant { kC1 = 0, kC3 = 1, kC4 = 2, kAC4 = 3 };
constexpr int kSamples[4] = {1, 3, 4, 4};
constexpr int kChannels[4] = {1, 3, 4, 3};

template <class T>
using Fn = IppStatus (*)(const T*, int, IppiSize, const T*, int, IppiSize, Ipp32f*, int);

// fns[kind][shape][variant]
template <class T>
struct Table {
    Fn<T> fns[3][3][4];
};

#define V4(NAME) {NAME##_C1R, NAME##_C3R, NAME##_C4R, NAME##_AC4R}
#define TABLE(S)                                                                                   \
    {{{V4(ippiCrossCorrFull_NormLevel_##S), V4(ippiCrossCorrSame_NormLevel_##S),                   \
       V4(ippiCrossCorrValid_NormLevel_##S)},                                                      \
      {V4(ippiCrossCorrFull_Norm_##S), V4(ippiCrossCorrSame_Norm_##S), V4(ippiCrossCorrValid_Norm_##S)}, \
      {V4(ippiSqrDistanceFull_Norm_##S), V4(ippiSqrDistanceSame_Norm_##S),                         \
       V4(ippiSqrDistanceValid_Norm_##S)}}}
const Table<Ipp32f> k32f = TABLE(32f);
const Table<Ipp8u> k8u = TABLE(8u32f);
const Table<Ipp8s> k8s = TABLE(8s32f);
const Table<Ipp16u> k16u = TABLE(16u32f);
const Table<Ipp32f>& TableOf(Ipp32f) { return k32f; }
const Table<Ipp8u>& TableOf(Ipp8u) { return k8u; }
const Table<Ipp8s>& TableOf(Ipp8s) { return k8s; }
const Table<Ipp16u>& TableOf(Ipp16u) { return k16u; }

// An interleaved image of w x h pixels and s samples, tightly packed.
template <class T>
struct Image {
    int w, h, s;
    std::vector<T> v;
    Image(int w_, int h_, int s_, T fill = T(0)) : w(w_), h(h_), s(s_), v(static_cast<std::size_t>(w_) * h_ * s_, fill) {}
    T& at(int x, int y, int c = 0) { return v[(static_cast<std::size_t>(y) * w + x) * s + c]; }
    T at(int x, int y, int c = 0) const { return v[(static_cast<std::size_t>(y) * w + x) * s + c]; }
    int step() const { return static_cast<int>(w * s * sizeof(T)); }
    IppiSize size() const { return {w, h}; }
    // The w x h block at (x0, y0).
    Image cut(int x0, int y0, int cw, int ch) const {
        Image r(cw, ch, s);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                for (int c = 0; c < s; ++c) r.at(x, y, c) = at(x0 + x, y0 + y, c);
        return r;
    }
};

template <class T>
Image<T> Random(int w, int h, int s, unsigned seed, int lo, int hi) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    Image<T> im(w, h, s);
    for (T& x : im.v) x = static_cast<T>(d(rng));
    return im;
}

IppiSize OutSize(Shape shape, IppiSize src, IppiSize tpl) {
    switch (shape) {
        case kFull: return {src.width + tpl.width - 1, src.height + tpl.height - 1};
        case kSame: return {src.width, src.height};
        default: return {src.width - tpl.width + 1, src.height - tpl.height + 1};
    }
}

// Score of one placement straight from the definitions, in long double. The window
// of destination (x, y) starts at source (x - ox, y - oy); outside the source is 0.
template <class T>
double Reference(Kind kind, const Image<T>& src, const Image<T>& tpl, int c, int x0, int y0) {
    long double st = 0, st2 = 0, ss = 0, ss2 = 0, sts = 0;
    const long double n = static_cast<long double>(tpl.w) * tpl.h;
    for (int j = 0; j < tpl.h; ++j)
        for (int i = 0; i < tpl.w; ++i) {
            const int sx = x0 + i, sy = y0 + j;
            const long double s = sx >= 0 && sx < src.w && sy >= 0 && sy < src.h ? src.at(sx, sy, c) : 0;
            const long double t = tpl.at(i, j, c);
            st += t;
            st2 += t * t;
            ss += s;
            ss2 += s * s;
            sts += s * t;
        }
    if (kind == kLevel) {
        const long double vt = st2 - st * st / n, vs = ss2 - ss * ss / n;
        if (vt <= 1e-9L * st2 || vs <= 1e-9L * ss2) return 0;
        return static_cast<double>((sts - st * ss / n) / std::sqrt(vt * vs));
    }
    if (kind == kNorm) return st2 == 0 || ss2 == 0 ? 0 : static_cast<double>(sts / std::sqrt(st2 * ss2));
    if (st2 == 0 && ss2 == 0) return 0;
    if (st2 == 0 || ss2 == 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>((ss2 + st2 - 2 * sts) / std::sqrt(st2 * ss2));
}

// Source offset of destination (0, 0) for a shape.
void Origin(Shape shape, int tw, int th, int& ox, int& oy) {
    ox = shape == kFull ? tw - 1 : shape == kSame ? (tw - 1) / 2 : 0;
    oy = shape == kFull ? th - 1 : shape == kSame ? (th - 1) / 2 : 0;
}

template <class T>
std::vector<float> Match(Kind kind, Shape shape, Variant var, const Image<T>& src, const Image<T>& tpl,
                       IppStatus* status = nullptr) {
    const IppiSize out = OutSize(shape, src.size(), tpl.size());
    std::vector<float> dst(static_cast<std::size_t>(out.width) * out.height * kSamples[var], -7.0f);
    const IppStatus st = TableOf(T{}).fns[kind][shape][var](src.v.data(), src.step(), src.size(), tpl.v.data(),
                                                            tpl.step(), tpl.size(), dst.data(),
                                                            out.width * kSamples[var] * 4);
    if (status != nullptr)
        *status = st;
    else
        EXPECT_EQ(st, ippStsNoErr);
    return dst;
}

const char* const kKindName[] = {"NormLevel", "Norm", "SqrDistance"};
const char* const kShapeName[] = {"Full", "Same", "Valid"};

// ---- Hand-worked scores ---------------------------------------------------------------

struct HandCase {
    Kind kind;
    Shape shape;
    int w, h;
    std::vector<float> src;
    int tw, th;
    std::vector<float> tpl;
    std::vector<double> expected;
};

TEST(IppMatch, HandWorkedScores) {
    const double r5 = std::sqrt(5.0);
    const std::vector<HandCase> cases = {
        // Valid: template [1 2] over [1 2 3 4].
        {kNorm, kValid, 4, 1, {1, 2, 3, 4}, 2, 1, {1, 2}, {1, 8 / std::sqrt(65.0), 11 / std::sqrt(125.0)}},
        {kLevel, kValid, 4, 1, {1, 2, 3, 4}, 2, 1, {1, 2}, {1, 1, 1}},
        {kLevel, kValid, 4, 1, {1, 2, 3, 4}, 2, 1, {2, 1}, {-1, -1, -1}},
        {kSqr, kValid, 4, 1, {1, 2, 3, 4}, 2, 1, {1, 2}, {0, 2 / std::sqrt(65.0), 8 / std::sqrt(125.0)}},
        // Full: zeros beyond both ends.
        {kNorm, kFull, 3, 1, {1, 2, 3}, 2, 1, {1, 1},
         {1 / std::sqrt(2.0), 3 / std::sqrt(10.0), 5 / std::sqrt(26.0), 3 / std::sqrt(18.0)}},
        // Same: the template's element (w - 1) / 2 lies over the pixel.
        {kNorm, kSame, 3, 1, {1, 2, 3}, 3, 1, {0, 1, 0}, {1 / r5, 2 / std::sqrt(14.0), 3 / std::sqrt(13.0)}},
        {kNorm, kSame, 3, 1, {1, 2, 3}, 2, 1, {1, 1}, {3 / std::sqrt(10.0), 5 / std::sqrt(26.0), 3 / std::sqrt(18.0)}},
        // Down the rows.
        {kNorm, kValid, 1, 3, {1, 2, 3}, 1, 2, {1, 2}, {1, 8 / std::sqrt(65.0)}},
        {kNorm, kValid, 3, 2, {1, 2, 3, 4, 5, 6}, 2, 2, {1, 0, 0, 1}, {6 / std::sqrt(92.0), 8 / std::sqrt(148.0)}},
        // Full correlation coefficient of a 2 x 2 image with itself. The template
        // less its mean is [-1.5 -0.5; 0.5 1.5] (energy 5); the corner (0, 0) sees the
        // window [0 0; 0 1]: cross term 1.5, window variance x 4 = 1 - 1/4.
        {kLevel, kFull, 2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4},
         {1.5 / std::sqrt(5 * 0.75), 3.5 / std::sqrt(5 * 2.75), 1 / std::sqrt(5 * 3.0),
          4 / std::sqrt(5 * 6.0), 1, -1 / std::sqrt(5 * 11.0),
          -1.5 / std::sqrt(5 * 6.75), -6.5 / std::sqrt(5 * 12.75), -6 / std::sqrt(5 * 12.0)}},
    };
    for (const HandCase& c : cases) {
        Image<float> src(c.w, c.h, 1), tpl(c.tw, c.th, 1);
        src.v = c.src;
        tpl.v = c.tpl;
        const std::vector<float> got = Match(c.kind, c.shape, kC1, src, tpl);
        ASSERT_EQ(got.size(), c.expected.size()) << kKindName[c.kind] << " " << kShapeName[c.shape];
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6) << kKindName[c.kind] << " " << kShapeName[c.shape] << " at " << i;
    }
}

// ---- Agreement with the definitions -----------------------------------------------------

// Every score of every channel of one call against Reference; at most three
// failures are reported per call.
template <class T>
void ExpectReferenceScores(Kind kind, Shape shape, Variant var, const Image<T>& src, const Image<T>& tpl) {
    const std::vector<float> got = Match(kind, shape, var, src, tpl);
    const IppiSize out = OutSize(shape, src.size(), tpl.size());
    int ox, oy;
    Origin(shape, tpl.w, tpl.h, ox, oy);
    int bad = 0;
    for (int c = 0; c < kChannels[var]; ++c)
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const double want = Reference(kind, src, tpl, c, x - ox, y - oy);
                const float g = got[(static_cast<std::size_t>(y) * out.width + x) * kSamples[var] + c];
                const bool ok = std::isinf(want) ? std::isinf(g) && g > 0
                                                 : std::fabs(g - want) <= 2e-5 * std::max(1.0, std::fabs(want));
                if (!ok && ++bad <= 3)
                    ADD_FAILURE() << kKindName[kind] << " " << kShapeName[shape] << " tpl " << tpl.w << "x" << tpl.h
                                  << " channel " << c << " at (" << x << ", " << y << "): " << g << " want " << want;
            }
}

template <class T>
void CheckAgainstReference(int lo, int hi) {
    // A flat patch and a zero patch among random values.
    Image<T> src = Random<T>(70, 50, 1, 11, lo, hi);
    for (int y = 5; y < 30; ++y)
        for (int x = 4; x < 34; ++x) src.at(x, y) = static_cast<T>(lo + (hi - lo) / 3);
    for (int y = 30; y < 50; ++y)
        for (int x = 40; x < 70; ++x) src.at(x, y) = T(0);
    // 3 x 2 is summed directly, 23 x 17 through FFT tiles.
    for (IppiSize ts : {IppiSize{3, 2}, IppiSize{23, 17}}) {
        const Image<T> tpl = Random<T>(ts.width, ts.height, 1, 5, lo, hi);
        for (Kind kind : {kLevel, kNorm, kSqr})
            for (Shape shape : {kFull, kSame, kValid}) ExpectReferenceScores(kind, shape, kC1, src, tpl);
    }
}

TEST(IppMatch, AgreesWithDefinitions32f) { CheckAgainstReference<Ipp32f>(-40, 200); }
TEST(IppMatch, AgreesWithDefinitions8u) { CheckAgainstReference<Ipp8u>(0, 255); }
TEST(IppMatch, AgreesWithDefinitions8s) { CheckAgainstReference<Ipp8s>(-128, 127); }
TEST(IppMatch, AgreesWithDefinitions16u) { CheckAgainstReference<Ipp16u>(0, 65535); }

// A 7 x 7 template on 268 x 136 is cheaper through FFT tiles than directly; the
// tiles chosen (69 x 48, 54 x 69 and 66 x 66 placements for the full, same and
// valid shapes) do not divide the output, so every shape ends in partial tiles
// along both axes, the last band of rows four or five tiles long. A partial tile
// must not see what an earlier tile left beyond its own samples.
template <class T>
void CheckPartialTiles(int lo, int hi) {
    for (Variant var : {kC1, kC3}) {
        SCOPED_TRACE(var == kC1 ? "C1" : "C3");
        const Image<T> src = Random<T>(268, 136, kSamples[var], 61, lo, hi);
        const Image<T> tpl = Random<T>(7, 7, kSamples[var], 62, lo, hi);
        for (Kind kind : {kLevel, kNorm, kSqr})
            for (Shape shape : {kFull, kSame, kValid}) ExpectReferenceScores(kind, shape, var, src, tpl);
    }
}

TEST(IppMatch, PartialFftTilesAgreeWithDefinitions32f) { CheckPartialTiles<Ipp32f>(-40, 200); }
TEST(IppMatch, PartialFftTilesAgreeWithDefinitions8u) { CheckPartialTiles<Ipp8u>(0, 255); }
TEST(IppMatch, PartialFftTilesAgreeWithDefinitions8s) { CheckPartialTiles<Ipp8s>(-128, 127); }
TEST(IppMatch, PartialFftTilesAgreeWithDefinitions16u) { CheckPartialTiles<Ipp16u>(0, 65535); }

// A small template cut from a VGA image: the output ends in partial FFT tiles (one
// shape in columns, another in rows). The true place scores 1 (correlation
// coefficient) and 0 (distance), better than every other place.
TEST(IppMatch, TemplateCutFromVgaImageIsFoundThroughPartialTiles) {
    const Image<Ipp8u> src = Random<Ipp8u>(640, 480, 1, 71, 0, 255);
    const int x0 = 560, y0 = 400;
    const Image<Ipp8u> tpl = src.cut(x0, y0, 11, 11);
    for (Shape shape : {kFull, kSame, kValid}) {
        const IppiSize out = OutSize(shape, src.size(), tpl.size());
        int ox, oy;
        Origin(shape, tpl.w, tpl.h, ox, oy);
        const std::size_t at = static_cast<std::size_t>(y0 + oy) * out.width + (x0 + ox);
        const std::vector<float> level = Match(kLevel, shape, kC1, src, tpl);
        const std::vector<float> sqr = Match(kSqr, shape, kC1, src, tpl);
        EXPECT_NEAR(level[at], 1.0f, 1e-5) << kShapeName[shape];
        EXPECT_NEAR(sqr[at], 0.0f, 1e-5) << kShapeName[shape];
        int nearOne = 0, nearZero = 0;
        for (std::size_t i = 0; i < level.size(); ++i) {
            nearOne += i != at && level[i] >= 0.9f;
            nearZero += i != at && sqr[i] <= 0.1f;
        }
        EXPECT_EQ(nearOne, 0) << kShapeName[shape];
        EXPECT_EQ(nearZero, 0) << kShapeName[shape];
    }
}

// ---- A template cut from the image ------------------------------------------------------

template <class T>
void CheckPeak(int w, int h, int tw, int th, int x0, int y0, Variant var, int lo, int hi) {
    const Image<T> src = Random<T>(w, h, kSamples[var], 3, lo, hi);
    const Image<T> tpl = src.cut(x0, y0, tw, th);
    for (Shape shape : {kFull, kSame, kValid}) {
        const std::vector<float> got = Match(kLevel, shape, var, src, tpl);
        const IppiSize out = OutSize(shape, src.size(), tpl.size());
        int ox, oy;
        Origin(shape, tw, th, ox, oy);
        for (int c = 0; c < kChannels[var]; ++c) {
            float best = -2;
            int bx = -1, by = -1;
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    const float v = got[(static_cast<std::size_t>(y) * out.width + x) * kSamples[var] + c];
                    if (v > best) best = v, bx = x, by = y;
                }
            EXPECT_NEAR(best, 1.0f, 1e-5) << kShapeName[shape] << " channel " << c;
            EXPECT_EQ(bx, x0 + ox) << kShapeName[shape] << " channel " << c;
            EXPECT_EQ(by, y0 + oy) << kShapeName[shape] << " channel " << c;
        }
    }
}

TEST(IppMatch, TemplateCutFromImagePeaksAtOneAtItsPlace) {
    for (Variant var : {kC1, kC3, kC4, kAC4}) {
        SCOPED_TRACE(var);
        CheckPeak<Ipp8u>(80, 60, 13, 11, 29, 17, var, 0, 255);    // direct
        CheckPeak<Ipp32f>(80, 60, 13, 11, 29, 17, var, -9, 9);
        CheckPeak<Ipp8u>(120, 100, 31, 31, 57, 40, var, 0, 255);  // FFT tiles
        CheckPeak<Ipp32f>(120, 100, 31, 31, 57, 40, var, -9, 9);
    }
    CheckPeak<Ipp8s>(90, 70, 21, 15, 40, 33, kC1, -128, 127);
    CheckPeak<Ipp16u>(90, 70, 21, 15, 40, 33, kC1, 0, 65535);
    // A template of 180 x 180: integer window sums beyond 64-bit products.
    CheckPeak<Ipp16u>(200, 190, 180, 180, 11, 6, kC1, 0, 65535);
}

TEST(IppMatch, FloatTextureOnLargeOffsetPeaksAtOne) {
    // Small differences on a large level: the scores must not drown in the level.
    Image<float> src = Random<float>(64, 48, 1, 9, 0, 1000);
    for (float& v : src.v) v = 50000.0f + v / 1000.0f;
    const Image<float> tpl = src.cut(20, 14, 9, 7);
    const std::vector<float> got = Match(kLevel, kValid, kC1, src, tpl);
    const int ow = 64 - 9 + 1;
    EXPECT_NEAR(got[14 * ow + 20], 1.0f, 1e-4);
    for (std::size_t i = 0; i < got.size(); ++i)
        if (i != static_cast<std::size_t>(14 * ow + 20)) {
            EXPECT_LT(got[i], 0.99f) << i;
        }
}

TEST(IppMatch, ChannelsAreMatchedOnTheirOwn) {
    // Each channel of a C3 map equals the C1 map of that channel, bit for bit.
    const Image<Ipp8u> src = Random<Ipp8u>(60, 40, 3, 21, 0, 255);
    const Image<Ipp8u> tpl = Random<Ipp8u>(19, 17, 3, 22, 0, 255);
    for (Kind kind : {kLevel, kNorm, kSqr}) {
        const std::vector<float> c3 = Match(kind, kSame, kC3, src, tpl);
        for (int c = 0; c < 3; ++c) {
            Image<Ipp8u> s1(60, 40, 1), t1(19, 17, 1);
            for (std::size_t i = 0; i < s1.v.size(); ++i) s1.v[i] = src.v[i * 3 + c];
            for (std::size_t i = 0; i < t1.v.size(); ++i) t1.v[i] = tpl.v[i * 3 + c];
            const std::vector<float> c1 = Match(kind, kSame, kC1, s1, t1);
            for (std::size_t i = 0; i < c1.size(); ++i) ASSERT_EQ(c3[i * 3 + c], c1[i]) << kKindName[kind] << " " << c;
        }
    }
}

TEST(IppMatch, ConcurrentCallsAgreeWithASingleCall) {
    // FFT plans are made and destroyed by every call; calls on several threads at once
    // must neither disturb each other nor differ from a lone call.
    const Image<Ipp32f> src = Random<Ipp32f>(150, 110, 1, 51, -50, 50);
    const Image<Ipp32f> tpl = src.cut(40, 30, 27, 25);
    const std::vector<float> alone = Match(kLevel, kSame, kC1, src, tpl);
    std::vector<std::vector<float>> results(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] {
            for (int r = 0; r < 3; ++r) results[i] = Match(kLevel, kSame, kC1, src, tpl);
        });
    for (std::thread& t : threads) t.join();
    for (const std::vector<float>& r : results) EXPECT_EQ(r, alone);
}

TEST(IppMatch, ScoresDoNotDependOnTheThreadCount) {
    // The output blocks run on the layer's threads: every kind, the direct sum (small
    // template) and the FFT tiles (large one, partial tiles at the right and bottom),
    // integer and float sources, one and three channels give the same bits on 1, 4 and
    // all threads.
    int before = 1;
    ASSERT_EQ(ippGetNumThreads(&before), ippStsNoErr);
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    const Image<Ipp8u> src8 = Random<Ipp8u>(613, 287, 3, 61, 0, 255);
    const Image<Ipp32f> src32 = Random<Ipp32f>(613, 287, 1, 62, -50, 50);
    for (const int side : {5, 41}) {
        const Image<Ipp8u> tpl8 = src8.cut(100, 80, side, side - 2);
        const Image<Ipp32f> tpl32 = src32.cut(200, 90, side, side - 2);
        for (int kind : {kLevel, kNorm, kSqr})
            for (int shape : {kFull, kSame, kValid}) {
                std::vector<float> ref8, ref32;
                for (const int threads : {1, 4, all}) {
                    ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
                    const std::vector<float> m8 = Match(Kind(kind), Shape(shape), kC3, src8, tpl8);
                    const std::vector<float> m32 = Match(Kind(kind), Shape(shape), kC1, src32, tpl32);
                    if (threads == 1) {
                        ref8 = m8;
                        ref32 = m32;
                        continue;
                    }
                    EXPECT_EQ(m8, ref8) << kKindName[kind] << " shape " << shape << " side " << side << " threads " << threads;
                    EXPECT_EQ(m32, ref32) << kKindName[kind] << " shape " << shape << " side " << side << " threads " << threads;
                }
            }
    }
    ippSetNumThreads(before);
}

// ---- Flat windows and templates -----------------------------------------------------------

TEST(IppMatch, FlatWindowsAndTemplates) {
    Image<float> src = Random<float>(20, 16, 1, 31, 1, 9);
    for (int y = 2; y < 10; ++y)
        for (int x = 3; x < 11; ++x) src.at(x, y) = 0.1f;  // not exact in binary
    for (int y = 10; y < 16; ++y)
        for (int x = 12; x < 20; ++x) src.at(x, y) = 0.0f;
    const Image<float> tpl = Random<float>(3, 3, 1, 32, 1, 9);
    const int ow = 20 - 3 + 1;
    // Placements wholly in the 0.1 block (x 3..8, y 2..7) and in the zero block
    // (x 12..17, y 10..13).
    const std::vector<float> level = Match(kLevel, kValid, kC1, src, tpl);
    const std::vector<float> norm = Match(kNorm, kValid, kC1, src, tpl);
    const std::vector<float> sqr = Match(kSqr, kValid, kC1, src, tpl);
    for (int y = 2; y <= 7; ++y)
        for (int x = 3; x <= 8; ++x) EXPECT_EQ(level[y * ow + x], 0.0f) << x << "," << y;
    for (int y = 10; y <= 13; ++y)
        for (int x = 12; x <= 17; ++x) {
            EXPECT_EQ(level[y * ow + x], 0.0f);
            EXPECT_EQ(norm[y * ow + x], 0.0f);
            EXPECT_EQ(sqr[y * ow + x], std::numeric_limits<float>::infinity());
        }
    // A template without variance scores 0 everywhere; one without energy gives 0
    // (correlation), 0 over zero windows and +infinity elsewhere (distance).
    const Image<float> flat(3, 3, 1, 4.0f), zero(3, 3, 1, 0.0f);
    for (float v : Match(kLevel, kSame, kC1, src, flat)) EXPECT_EQ(v, 0.0f);
    for (float v : Match(kNorm, kSame, kC1, src, zero)) EXPECT_EQ(v, 0.0f);
    const std::vector<float> zz = Match(kSqr, kValid, kC1, src, zero);
    EXPECT_EQ(zz[11 * ow + 14], 0.0f);
    EXPECT_EQ(zz[0], std::numeric_limits<float>::infinity());
    // Integer sources: exact flat detection.
    Image<Ipp16u> s16(12, 9, 1, 40000);
    s16.at(11, 8) = 40001;
    const Image<Ipp16u> t16 = Random<Ipp16u>(4, 4, 1, 33, 0, 65535);
    const std::vector<float> l16 = Match(kLevel, kValid, kC1, s16, t16);
    EXPECT_EQ(l16[0], 0.0f);
    EXPECT_NE(l16.back(), 0.0f);
}

// ---- Alpha, padding and refusals ------------------------------------------------------------

TEST(IppMatch, AlphaAndRowPaddingUntouched) {
    const Image<Ipp8u> src = Random<Ipp8u>(30, 20, 4, 41, 0, 255);
    const Image<Ipp8u> tpl = src.cut(5, 6, 7, 5);
    const int ow = 24, oh = 16, stride = ow * 4 + 3;  // three floats of padding per row
    std::vector<float> dst(static_cast<std::size_t>(stride) * oh, -7.0f);
    ASSERT_EQ(ippiCrossCorrValid_NormLevel_8u32f_AC4R(src.v.data(), src.step(), src.size(), tpl.v.data(), tpl.step(),
                                                      tpl.size(), dst.data(), stride * 4),
              ippStsNoErr);
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) EXPECT_EQ(dst[y * stride + x * 4 + 3], -7.0f);
        for (int p = ow * 4; p < stride; ++p) EXPECT_EQ(dst[y * stride + p], -7.0f);
    }
    EXPECT_NEAR(dst[6 * stride + 5 * 4], 1.0f, 1e-5);
}

TEST(IppMatch, Refusals) {
    const Image<float> src(8, 6, 1, 1.0f), tpl(3, 3, 1, 2.0f), wide(9, 2, 1, 1.0f), empty(0, 3, 1);
    std::vector<float> dst(200, -7.0f);
    const float* s = src.v.data();
    const float* t = tpl.v.data();
    struct Case {
        const char* what;
        const float* src;
        int srcStep;
        IppiSize srcSize;
        const float* tpl;
        int tplStep;
        IppiSize tplSize;
        float* dst;
        int dstStep;
        IppStatus want;
    };
    const Case cases[] = {
        {"null src", nullptr, 32, {8, 6}, t, 12, {3, 3}, dst.data(), 40, ippStsNullPtrErr},
        {"null tpl", s, 32, {8, 6}, nullptr, 12, {3, 3}, dst.data(), 40, ippStsNullPtrErr},
        {"null dst", s, 32, {8, 6}, t, 12, {3, 3}, nullptr, 40, ippStsNullPtrErr},
        {"empty src", s, 32, {0, 6}, t, 12, {3, 3}, dst.data(), 40, ippStsSizeErr},
        {"empty tpl", s, 32, {8, 6}, t, 12, {3, 0}, dst.data(), 40, ippStsSizeErr},
        {"tpl wider", s, 32, {8, 6}, wide.v.data(), 36, {9, 2}, dst.data(), 40, ippStsSizeErr},
        {"tpl taller", s, 32, {8, 2}, t, 12, {3, 3}, dst.data(), 40, ippStsSizeErr},
        {"short src step", s, 28, {8, 6}, t, 12, {3, 3}, dst.data(), 40, ippStsStepErr},
        {"short tpl step", s, 32, {8, 6}, t, 8, {3, 3}, dst.data(), 40, ippStsStepErr},
        {"short dst step", s, 32, {8, 6}, t, 12, {3, 3}, dst.data(), 36, ippStsStepErr},
    };
    for (const Case& c : cases) {
        // Full shape: the destination row is 10 floats (40 bytes).
        EXPECT_EQ(ippiCrossCorrFull_Norm_32f_C1R(c.src, c.srcStep, c.srcSize, c.tpl, c.tplStep, c.tplSize, c.dst,
                                                 c.dstStep),
                  c.want)
            << c.what;
    }
    for (float v : dst) EXPECT_EQ(v, -7.0f);
    (void)empty;
}

}  // namespace
