// The vector rows of the 8u conversions from interleaved RGB (C3R, C3C1R) against the
// element loop (the AC4R and AC4C1R forms of the same conversion run it on every pixel),
// bit for bit, on every instruction set this machine runs: all greys, the twelve edges
// of the RGB cube, pixels whose exact result is a half (where the vector rows hand the
// pixel to the element loop), random pixels; widths around the vector blocks and rows of
// more than 64 blocks (the doubtful pixels are redone chunk by chunk), row steps
// with padding (left untouched), a result written over its input. Gray of 32f pixels
// likewise, with the special values of floats.
// The three-plane forms with vector rows likewise.
// A disabled developer test compares the whole cube, interleaved and on three planes
// (run it with --gtest_also_run_disabled_tests --gtest_filter='*WholeCube*').
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "hwy/targets.h"
#include "ipp.h"

namespace {

using ColorRowsFn = IppStatus (*)(const Ipp8u*, int, Ipp8u*, int, IppiSize);

struct ColorRowsCase {
    const char* name;
    ColorRowsFn c3;   // vector rows
    ColorRowsFn ac4;  // element loop
    int outs;
    // Whether one of the exact results of a pixel is a half.
    std::function<bool(int, int, int)> half;
};

// 1000 x the sample for the three-decimal matrices; 10^6 x for YUV's u and v.
std::int64_t ColorRowsGray1000(int r, int g, int b) { return 299 * r + 587 * g + 114 * b; }
bool ColorRowsHalfMod(std::int64_t num, std::int64_t den) { return ((num % den) + den) % den == den / 2; }

const ColorRowsCase kColorRowsCases[] = {
    {"Gray", [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return ippiRGBToGray_8u_C3C1R(s, ss, d, ds, r); },
     [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return ippiRGBToGray_8u_AC4C1R(s, ss, d, ds, r); }, 1,
     [](int r, int g, int b) { return ColorRowsHalfMod(ColorRowsGray1000(r, g, b), 1000); }},
    {"YCbCr", ippiRGBToYCbCr_8u_C3R, ippiRGBToYCbCr_8u_AC4R, 3,
     [](int r, int g, int b) {
         return ColorRowsHalfMod(257 * r + 504 * g + 98 * b, 1000) || ColorRowsHalfMod(-148 * r - 291 * g + 439 * b, 1000) ||
                ColorRowsHalfMod(439 * r - 368 * g - 71 * b, 1000);
     }},
    {"YUV", ippiRGBToYUV_8u_C3R, ippiRGBToYUV_8u_AC4R, 3,
     [](int r, int g, int b) {
         const std::int64_t y = ColorRowsGray1000(r, g, b);
         return ColorRowsHalfMod(y, 1000) || ColorRowsHalfMod(492 * (1000 * b - y), 1000000) ||
                ColorRowsHalfMod(877 * (1000 * r - y), 1000000);
     }},
    {"XYZ", ippiRGBToXYZ_8u_C3R, ippiRGBToXYZ_8u_AC4R, 3,
     [](int r, int g, int b) {
         return ColorRowsHalfMod(412453LL * r + 357580LL * g + 180423LL * b, 1000000) ||
                ColorRowsHalfMod(212671LL * r + 715160LL * g + 72169LL * b, 1000000) ||
                ColorRowsHalfMod(19334LL * r + 119193LL * g + 950227LL * b, 1000000);
     }},
    {"HSV", ippiRGBToHSV_8u_C3R, ippiRGBToHSV_8u_AC4R, 3,
     [](int r, int g, int b) {  // saturation 255 (max - min) / max
         const int mx = std::max({r, g, b}), d = mx - std::min({r, g, b});
         return mx > 0 && ColorRowsHalfMod(255 * d, mx);
     }},
    {"HLS", ippiRGBToHLS_8u_C3R, ippiRGBToHLS_8u_AC4R, 3,
     [](int r, int g, int b) { return (std::max({r, g, b}) + std::min({r, g, b})) % 2 == 1; }},  // lightness
    {"LUV", ippiRGBToLUV_8u_C3R, ippiRGBToLUV_8u_AC4R, 3,
     [](int r, int g, int b) {  // no halves here: pixels near L's change of formula instead
         const std::int64_t y = 212671LL * r + 715160LL * g + 72169LL * b;  // 10^6 x 255 x Y, Yn = 1
         return y > 2258000 && y < 2259000;
     }},
};

using ColorRowsPixel = std::array<Ipp8u, 3>;

// Greys, the cube's edges, up to 300 pixels with a half among their exact results, and
// 3000 pseudo-random pixels.
std::vector<ColorRowsPixel> ColorRowsPixels(const ColorRowsCase& c) {
    std::vector<ColorRowsPixel> p;
    for (int v = 0; v < 256; ++v) {
        const Ipp8u u = static_cast<Ipp8u>(v);
        p.push_back({u, u, u});
        for (int a : {0, 255})
            for (int b : {0, 255}) {
                const Ipp8u ea = static_cast<Ipp8u>(a), eb = static_cast<Ipp8u>(b);
                p.push_back({u, ea, eb});
                p.push_back({ea, u, eb});
                p.push_back({ea, eb, u});
            }
    }
    int halves = 0;
    for (int r = 0; r < 256 && halves < 300; r += 3)
        for (int g = 0; g < 256 && halves < 300; g += 7)
            for (int b = 0; b < 256 && halves < 300; ++b)
                if (c.half(r, g, b)) {
                    p.push_back({static_cast<Ipp8u>(r), static_cast<Ipp8u>(g), static_cast<Ipp8u>(b)});
                    ++halves;
                }
    std::uint32_t s = 12345;
    for (int i = 0; i < 3000; ++i) {
        s = s * 1664525u + 1013904223u;
        p.push_back({static_cast<Ipp8u>(s >> 24), static_cast<Ipp8u>(s >> 16), static_cast<Ipp8u>(s >> 8)});
    }
    return p;
}

// The pixels through the element loop (AC4 source, alpha 77), one row.
std::vector<Ipp8u> ColorRowsReference(const ColorRowsCase& c, const std::vector<ColorRowsPixel>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<Ipp8u> src(4 * p.size()), dst(4 * p.size(), 0), out;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) src[4 * i + k] = p[i][k];
        src[4 * i + 3] = 77;
    }
    const int dstStep = c.outs == 1 ? n : 4 * n;
    EXPECT_EQ(c.ac4(src.data(), 4 * n, dst.data(), dstStep, IppiSize{n, 1}), ippStsNoErr);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < c.outs; ++k) out.push_back(dst[(c.outs == 1 ? i : 4 * i) + k]);
    return out;
}

TEST(IppColorRows, VectorRowsEqualTheElementLoop) {
    for (const ColorRowsCase& c : kColorRowsCases) {
        const std::vector<ColorRowsPixel> pixels = ColorRowsPixels(c);
        const std::vector<Ipp8u> want = ColorRowsReference(c, pixels);
        const int total = static_cast<int>(pixels.size());
        for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
            hwy::SetSupportedTargetsForTest(target);
            const std::string where = std::string(c.name) + " on " + hwy::TargetName(target);
            // The pixels as rows of w (the last row partly used), with padded steps.
            for (int w : {1, 7, 15, 16, 17, 31, 33, 63, 64, 65, 95, 129, 1000, 4500}) {
                const int h = (total + w - 1) / w;
                const int srcStep = 3 * w + 5, dstStep = c.outs * w + 3;
                std::vector<Ipp8u> src(static_cast<std::size_t>(srcStep) * h, 201);
                for (int i = 0; i < total; ++i)
                    for (int k = 0; k < 3; ++k) src[(i / w) * srcStep + 3 * (i % w) + k] = pixels[i][k];
                std::vector<Ipp8u> dst(static_cast<std::size_t>(dstStep) * h, 199);
                ASSERT_EQ(c.c3(src.data(), srcStep, dst.data(), dstStep, IppiSize{w, h}), ippStsNoErr) << where;
                int bad = 0;
                for (int i = 0; i < total && bad < 5; ++i)
                    for (int k = 0; k < c.outs; ++k)
                        if (dst[(i / w) * dstStep + c.outs * (i % w) + k] != want[c.outs * i + k]) {
                            ADD_FAILURE() << where << " width " << w << " pixel " << i << " (" << int(pixels[i][0])
                                          << ", " << int(pixels[i][1]) << ", " << int(pixels[i][2]) << ") sample " << k;
                            ++bad;
                        }
                for (int y = 0; y < h; ++y)
                    for (int x = c.outs * w; x < dstStep; ++x)
                        ASSERT_EQ(dst[y * dstStep + x], 199) << where << " padding written, width " << w;
                // In place, same layout.
                if (c.outs == 3) {
                    ASSERT_EQ(c.c3(src.data(), srcStep, src.data(), srcStep, IppiSize{w, h}), ippStsNoErr) << where;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < 3 * w; ++x)
                            if (src[y * srcStep + x] != dst[y * dstStep + x]) {
                                ADD_FAILURE() << where << " in place, width " << w << " row " << y << " at " << x;
                                y = h;
                                break;
                            }
                }
            }
        }
        hwy::SetSupportedTargetsForTest(0);
    }
}

// The three-plane forms with vector rows (RGBToYCbCr, RGBToYUV P3R) give the element
// loop's samples too: the same pixels as planes with padded steps, every instruction set,
// widths around the blocks, and a result written over its input planes.
TEST(IppColorRows, PlaneRowsEqualTheElementLoop) {
    using PlanarFn = IppStatus (*)(const Ipp8u* const*, int, Ipp8u* const*, int, IppiSize);
    const std::pair<const ColorRowsCase*, PlanarFn> cases[] = {{&kColorRowsCases[1], ippiRGBToYCbCr_8u_P3R},
                                                              {&kColorRowsCases[2], ippiRGBToYUV_8u_P3R}};
    for (const auto& [c, p3] : cases) {
        const std::vector<ColorRowsPixel> pixels = ColorRowsPixels(*c);
        const std::vector<Ipp8u> want = ColorRowsReference(*c, pixels);
        const int total = static_cast<int>(pixels.size());
        for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
            hwy::SetSupportedTargetsForTest(target);
            const std::string where = std::string(c->name) + " planes on " + hwy::TargetName(target);
            for (int w : {1, 15, 16, 17, 63, 65, 129, 4500}) {
                const int h = (total + w - 1) / w, step = w + 3;
                std::vector<Ipp8u> in[3], out[3];
                for (int k = 0; k < 3; ++k) {
                    in[k].assign(static_cast<std::size_t>(step) * h, 201);
                    out[k].assign(static_cast<std::size_t>(step) * h, 199);
                }
                for (int i = 0; i < total; ++i)
                    for (int k = 0; k < 3; ++k) in[k][(i / w) * step + i % w] = pixels[i][k];
                const Ipp8u* src[3] = {in[0].data(), in[1].data(), in[2].data()};
                Ipp8u* const dst[3] = {out[0].data(), out[1].data(), out[2].data()};
                ASSERT_EQ(p3(src, step, dst, step, IppiSize{w, h}), ippStsNoErr) << where;
                int bad = 0;
                for (int i = 0; i < total && bad < 5; ++i)
                    for (int k = 0; k < 3; ++k)
                        if (out[k][(i / w) * step + i % w] != want[3 * i + k]) {
                            ADD_FAILURE() << where << " width " << w << " pixel " << i << " sample " << k;
                            ++bad;
                        }
                for (int y = 0; y < h; ++y)
                    for (int k = 0; k < 3; ++k)
                        for (int x = w; x < step; ++x) ASSERT_EQ(out[k][y * step + x], 199) << where << " padding";
                // In place: the output planes are the input planes.
                Ipp8u* const same[3] = {in[0].data(), in[1].data(), in[2].data()};
                ASSERT_EQ(p3(src, step, same, step, IppiSize{w, h}), ippStsNoErr) << where;
                for (int k = 0; k < 3; ++k)
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            ASSERT_EQ(in[k][y * step + x], out[k][y * step + x]) << where << " in place, width " << w;
            }
        }
        hwy::SetSupportedTargetsForTest(0);
    }
}

// A few results worked by hand (the halves show the rounding to even of the element form).
TEST(IppColorRows, KnownPixels) {
    // Gray of (5, 0, 0) is 1.495 -> 1; of (100, 50, 25) is 29.9 + 29.35 + 2.85 = 62.1 -> 62;
    // of (0, 0, 255) is 29.07 -> 29. Pixel 4 of a 40-wide row so the vector block sees them.
    std::vector<Ipp8u> rgb(3 * 40, 0), gray(40, 9);
    const Ipp8u picked[3][3] = {{5, 0, 0}, {100, 50, 25}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) rgb[3 * (4 + i) + k] = picked[i][k];
    ASSERT_EQ(ippiRGBToGray_8u_C3C1R(rgb.data(), 120, gray.data(), 40, IppiSize{40, 1}), ippStsNoErr);
    EXPECT_EQ(gray[4], 1);
    EXPECT_EQ(gray[5], 62);
    EXPECT_EQ(gray[6], 29);
    EXPECT_EQ(gray[0], 0);
    // HLS of (255, 0, 1): L = 128 (127.5 to even), S = 255, H = 255 x (6 - 1/255) / 6 = 254.83 -> 255.
    std::vector<Ipp8u> hls(3 * 40, 0);
    rgb.assign(3 * 40, 0);
    rgb[0] = 255;
    rgb[2] = 1;
    ASSERT_EQ(ippiRGBToHLS_8u_C3R(rgb.data(), 120, hls.data(), 120, IppiSize{40, 1}), ippStsNoErr);
    EXPECT_EQ(hls[0], 255);
    EXPECT_EQ(hls[1], 128);
    EXPECT_EQ(hls[2], 255);
}

TEST(IppColorRows, Statuses) {
    Ipp8u a[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, b[12] = {};
    for (const ColorRowsCase& c : kColorRowsCases) {
        EXPECT_EQ(c.c3(nullptr, 12, b, 12, IppiSize{4, 1}), ippStsNullPtrErr) << c.name;
        EXPECT_EQ(c.c3(a, 12, nullptr, 12, IppiSize{4, 1}), ippStsNullPtrErr) << c.name;
        EXPECT_EQ(c.c3(a, 12, b, 12, IppiSize{0, 1}), ippStsSizeErr) << c.name;
        EXPECT_EQ(c.c3(a, 12, b, 12, IppiSize{4, -1}), ippStsSizeErr) << c.name;
        EXPECT_EQ(c.c3(a, 0, b, 12, IppiSize{4, 1}), ippStsStepErr) << c.name;
        EXPECT_EQ(c.c3(a, 12, b, -3, IppiSize{4, 1}), ippStsStepErr) << c.name;
    }
    for (Ipp8u v : b) EXPECT_EQ(v, 0);  // nothing written
}

// Gray of 32f pixels: vector rows against the element loop on every instruction set,
// bit for bit (NaN for NaN), with zeros of both signs, infinities, NaN, subnormals, the
// largest values and samples outside [0, 1].
TEST(IppColorRows, Gray32fEqualsTheElementLoop) {
    const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
    const float special[] = {0.0f, -0.0f, inf, -inf, std::nanf(""), std::numeric_limits<float>::denorm_min(), big,
                             -big, 1.0f, 0.5f, -3.25f, 1e30f};
    for (int w : {1, 3, 7, 8, 15, 16, 17, 33, 100}) {
        const int h = 3, srcStride = 3 * w + 2, dstStride = w + 1;
        std::vector<float> src(static_cast<std::size_t>(srcStride) * h, 5.0f), ac4(4u * w * h);
        for (int i = 0; i < 3 * w * h; ++i) {
            const float v = i % 5 == 2 ? special[(i / 5) % 12] : static_cast<float>((i * 7919) % 1999) / 997.0f - 0.5f;
            src[(i / (3 * w)) * srcStride + i % (3 * w)] = v;
            ac4[4 * (i / 3) + i % 3] = v;
        }
        std::vector<float> want(static_cast<std::size_t>(w) * h);
        ASSERT_EQ(ippiRGBToGray_32f_AC4C1R(ac4.data(), 16 * w, want.data(), 4 * w, IppiSize{w, h}), ippStsNoErr);
        for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
            hwy::SetSupportedTargetsForTest(target);
            std::vector<float> got(static_cast<std::size_t>(dstStride) * h, 9.0f);
            ASSERT_EQ(ippiRGBToGray_32f_C3C1R(src.data(), 4 * srcStride, got.data(), 4 * dstStride, IppiSize{w, h}),
                      ippStsNoErr);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const float a = got[y * dstStride + x], b = want[y * w + x];
                    EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)))
                        << hwy::TargetName(target) << " width " << w << " at " << x << ", " << y;
                }
                EXPECT_EQ(got[y * dstStride + w], 9.0f) << "padding written";
            }
        }
        hwy::SetSupportedTargetsForTest(0);
    }
    // By hand: (0.299 x 1 + 0.587 x 0) + 0.114 x 0 is 0.299f; zeros keep the sign of the sum.
    const float px[6] = {1.0f, 0.0f, 0.0f, -0.0f, -0.0f, -0.0f};
    float out[2];
    ASSERT_EQ(ippiRGBToGray_32f_C3C1R(px, 24, out, 8, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(out[0], 0.299f);
    EXPECT_TRUE(out[1] == 0.0f && std::signbit(out[1]));
    Ipp32f none[3] = {};
    EXPECT_EQ(ippiRGBToGray_32f_C3C1R(nullptr, 12, none, 4, IppiSize{1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiRGBToGray_32f_C3C1R(px, 12, none, 4, IppiSize{1, 0}), ippStsSizeErr);
    EXPECT_EQ(ippiRGBToGray_32f_C3C1R(px, 12, none, 0, IppiSize{1, 1}), ippStsStepErr);
}

// Developer check (too slow for the suite): every RGB triple, vector rows against the
// element loop, on every instruction set this machine runs; interleaved, then the
// three-plane forms.
TEST(IppColorRows, DISABLED_WholeCube) {
    const int side = 4096;
    std::vector<Ipp8u> c3(3u * side * side), ac4(4u * side * side);
    for (std::uint32_t i = 0; i < (1u << 24); ++i) {
        const Ipp8u r = static_cast<Ipp8u>(i >> 16), g = static_cast<Ipp8u>(i >> 8), b = static_cast<Ipp8u>(i);
        c3[3 * i] = ac4[4 * i] = r;
        c3[3 * i + 1] = ac4[4 * i + 1] = g;
        c3[3 * i + 2] = ac4[4 * i + 2] = b;
        ac4[4 * i + 3] = 0;
    }
    for (const ColorRowsCase& c : kColorRowsCases) {
        std::vector<Ipp8u> want(4u * side * side), got(3u * side * side);
        ASSERT_EQ(c.ac4(ac4.data(), 4 * side, want.data(), c.outs == 1 ? side : 4 * side, IppiSize{side, side}),
                  ippStsNoErr);
        for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
            hwy::SetSupportedTargetsForTest(target);
            ASSERT_EQ(c.c3(c3.data(), 3 * side, got.data(), c.outs * side, IppiSize{side, side}), ippStsNoErr);
            std::size_t bad = 0;
            for (std::uint32_t i = 0; i < (1u << 24); ++i)
                for (int k = 0; k < c.outs; ++k)
                    if (got[c.outs * i + k] != want[(c.outs == 1 ? i : 4 * i) + k] && ++bad <= 5)
                        ADD_FAILURE() << c.name << " on " << hwy::TargetName(target) << " at " << (i >> 16) << ", "
                                      << ((i >> 8) & 255) << ", " << (i & 255) << " sample " << k;
            EXPECT_EQ(bad, 0u) << c.name << " on " << hwy::TargetName(target);
        }
        hwy::SetSupportedTargetsForTest(0);
    }
    // The three-plane forms with vector rows on the same cube.
    using PlanarFn = IppStatus (*)(const Ipp8u* const*, int, Ipp8u* const*, int, IppiSize);
    const std::pair<const ColorRowsCase*, PlanarFn> planar[] = {{&kColorRowsCases[1], ippiRGBToYCbCr_8u_P3R},
                                                               {&kColorRowsCases[2], ippiRGBToYUV_8u_P3R}};
    std::vector<Ipp8u> in[3], out[3];
    for (int k = 0; k < 3; ++k) {
        in[k].resize(1u << 24);
        out[k].resize(1u << 24);
        for (std::uint32_t i = 0; i < (1u << 24); ++i) in[k][i] = c3[3 * i + k];
    }
    const Ipp8u* src[3] = {in[0].data(), in[1].data(), in[2].data()};
    Ipp8u* const dst[3] = {out[0].data(), out[1].data(), out[2].data()};
    for (const auto& [c, p3] : planar) {
        std::vector<Ipp8u> want(4u * side * side);
        ASSERT_EQ(c->ac4(ac4.data(), 4 * side, want.data(), 4 * side, IppiSize{side, side}), ippStsNoErr);
        for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
            hwy::SetSupportedTargetsForTest(target);
            ASSERT_EQ(p3(src, side, dst, side, IppiSize{side, side}), ippStsNoErr);
            std::size_t bad = 0;
            for (std::uint32_t i = 0; i < (1u << 24); ++i)
                for (int k = 0; k < 3; ++k)
                    if (out[k][i] != want[4 * i + k] && ++bad <= 5)
                        ADD_FAILURE() << c->name << " planes on " << hwy::TargetName(target) << " at " << (i >> 16)
                                      << ", " << ((i >> 8) & 255) << ", " << (i & 255) << " sample " << k;
            EXPECT_EQ(bad, 0u) << c->name << " planes on " << hwy::TargetName(target);
        }
        hwy::SetSupportedTargetsForTest(0);
    }
}

}  // namespace
