// The detector's 8-bit overload against its single-precision form on the same pixels:
// magnitudes far above the 16-bit range, thinning, and the LoG and Canny paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Borders/Borders.h"
#include "Margins2d.h"
#include "mex/Edge/EdgeDetector.h"
#include "mex/Edge/EdgeRows.h"

namespace {

Array2dT<unsigned char> EightBit(int w, int h, const std::vector<unsigned char>& v) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = v[static_cast<size_t>(y) * w + x];
    return a;
}

// The same pixels as floats with a replicated border of m.
Array2dT<float> Bordered(const Array2dT<unsigned char>& a, int m) {
    Array2dT<float> plain(a.GetRoiSize(), C1);
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) plain.GetRowData(y)[x] = a.GetRowData(y)[x];
    Array2dT<float> b(a.GetRoiSize(), Margins2d(m, m, m, m), C1);
    CopyWithBorders(plain, b, kBorderReplicate, 0.0f);
    return b;
}

std::vector<unsigned char> Values(const Array2dT<unsigned char>& a) {
    std::vector<unsigned char> v;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) v.push_back(a.GetRowData(y)[x]);
    return v;
}

TEST(EdgeDetector8u, MatchesTheSinglePrecisionForm) {
    const int w = 24, h = 20;
    std::vector<unsigned char> v(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v[y * w + x] = (x >= 9 ? 255 : 0) ^ static_cast<unsigned char>((x * 7 + y * 13) % 29);
    const Array2dT<unsigned char> image = EightBit(w, h, v);
    const struct {
        int method;
        bool automatic;
        float threshold;
        bool thinning;
        int margin;
    } cases[] = {{0, false, 200.0f, false, 1}, {0, false, 200.0f, true, 1}, {1, true, 0.0f, true, 1},
                 {2, false, 150.0f, true, 2},  {4, true, 0.0f, false, 6},   {5, true, 0.0f, false, 5},
                 {5, false, 0.3f, false, 5}};
    for (const auto& c : cases) {
        EdgeParams p8(c.method, c.automatic, c.threshold, c.thinning, 0), pf = p8;
        p8.lowThreshold = pf.lowThreshold = 0.1f;
        Array2dT<unsigned char> e8(image.GetRoiSize(), C1), ef(image.GetRoiSize(), C1);
        CEdgeDetector::Detect(image, e8, p8);
        CEdgeDetector::Detect(Bordered(image, c.margin), ef, pf);
        EXPECT_EQ(Values(e8), Values(ef)) << c.method << " " << c.thinning;
        EXPECT_EQ(p8.threshold, pf.threshold) << c.method;
        EXPECT_EQ(p8.lowThreshold, pf.lowThreshold) << c.method;
    }
    // A 255 step has a Sobel magnitude of 1020: far beyond 181, the root of 32767.
    EdgeParams p(0, false, 1000.0f, false, 0);
    Array2dT<unsigned char> e(image.GetRoiSize(), C1);
    std::vector<unsigned char> s(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s[y * w + x] = x >= 9 ? 255 : 0;
    CEdgeDetector::Detect(EightBit(w, h, s), e, p);
    const std::vector<unsigned char> got = Values(e);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(got[y * w + x], (x == 8 || x == 9) ? 255 : 0) << x << "," << y;
    // Method 3 counts as 4 here; 6 is refused.
    EdgeParams three(3, true, 0.0f, false, 0), four(4, true, 0.0f, false, 0), six(6, true, 0.0f, false, 0);
    Array2dT<unsigned char> e3(image.GetRoiSize(), C1), e4(image.GetRoiSize(), C1);
    CEdgeDetector::Detect(image, e3, three);
    CEdgeDetector::Detect(image, e4, four);
    EXPECT_EQ(Values(e3), Values(e4));
    EXPECT_THROW(CEdgeDetector::Detect(image, e3, six), Exception);
}



// The row extremes the Canny path folds against a plain loop: NaN skipped wherever it
// lies (in a vector or in the remainder), infinities kept, nothing but NaN reported.
TEST(EdgeRows, ExtremesSkipNaNOnEveryPath) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int w : {0, 1, 7, 8, 9, 16, 31, 33}) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<float> v(static_cast<std::size_t>(w));
            for (int x = 0; x < w; ++x) v[static_cast<std::size_t>(x)] = static_cast<float>((x * 37) % 11) - 5.0f;
            if (pattern == 1)
                for (int x = 0; x < w; x += 3) v[static_cast<std::size_t>(x)] = nan;
            if (pattern == 2 && w > 0) {
                v[0] = -inf;
                v[static_cast<std::size_t>(w - 1)] = inf;
            }
            if (pattern == 3)
                for (float& a : v) a = nan;
            float lo = HUGE_VALF, hi = -HUGE_VALF;
            bool any = false;
            for (float a : v)
                if (a == a) {
                    any = true;
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                }
            float l = 0.0f, u = 0.0f;
            SCOPED_TRACE(std::to_string(w) + " values, pattern " + std::to_string(pattern));
            EXPECT_EQ(EdgeExtremesRow(v.data(), w, l, u), any);
            if (any) {
                EXPECT_EQ(l, lo);
                EXPECT_EQ(u, hi);
            }
        }
    }
}

// The magnitude row with its largest against a plain loop: the same magnitudes bit for
// bit, NaN skipped wherever it lies, an infinity kept, nothing but NaN reported.
TEST(EdgeRows, MagnitudeLargestSkipsNaNOnEveryPath) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int w : {0, 1, 7, 8, 9, 16, 31, 33}) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<float> a(static_cast<std::size_t>(w)), b(a.size());
            for (int x = 0; x < w; ++x) {
                a[static_cast<std::size_t>(x)] = static_cast<float>((x * 37) % 11) - 5.0f;
                b[static_cast<std::size_t>(x)] = 0.37f * static_cast<float>((x * 13) % 7);
            }
            if (pattern == 1)
                for (int x = 0; x < w; x += 3) a[static_cast<std::size_t>(x)] = nan;
            if (pattern == 2 && w > 0) b[static_cast<std::size_t>(w - 1)] = -inf;
            if (pattern == 3)
                for (float& v : b) v = nan;
            std::vector<float> want(a.size());
            float hi = -HUGE_VALF;
            bool any = false;
            for (std::size_t x = 0; x < a.size(); ++x) {
                const float s = a[x] * a[x], t = b[x] * b[x];
                want[x] = std::sqrt(s + t);
                if (want[x] == want[x]) {
                    any = true;
                    hi = std::max(hi, want[x]);
                }
            }
            std::vector<float> m(a.size(), -1.0f);
            float largest = 0.0f, alone = 0.0f;
            SCOPED_TRACE(std::to_string(w) + " values, pattern " + std::to_string(pattern));
            EXPECT_EQ(EdgeMagnitudeLargestRow(a.data(), b.data(), m.data(), w, largest), any);
            EXPECT_EQ(EdgeMagnitudeLargestRow(a.data(), b.data(), nullptr, w, alone), any);
            EXPECT_TRUE(m.empty() || std::memcmp(m.data(), want.data(), m.size() * sizeof(float)) == 0);
            if (any) {
                EXPECT_EQ(largest, hi);
                EXPECT_EQ(alone, hi);
            }
        }
    }
}

// The normalisation row against the plain products: the magnitude of the values as
// given, then its product by the factor; the values' products; bit for bit, on widths
// that end in a vector's remainder, with and without the magnitude.
TEST(EdgeRows, CannyScaleRowMatchesThePlainProducts) {
    unsigned state = 99;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) / 3e5f;
    };
    const float factor = 1.0f / 37.3f;
    for (int w : {0, 1, 7, 8, 9, 17, 67}) {
        std::vector<float> a(static_cast<std::size_t>(w)), b(a.size());
        for (std::size_t x = 0; x < a.size(); ++x) {
            a[x] = next();
            b[x] = next();
        }
        std::vector<float> wantM(a.size()), wantA(a.size()), wantB(a.size());
        for (std::size_t x = 0; x < a.size(); ++x) {
            const float s = a[x] * a[x], t = b[x] * b[x];
            wantM[x] = std::sqrt(s + t) * factor;
            wantA[x] = a[x] * factor;
            wantB[x] = b[x] * factor;
        }
        for (bool magnitude : {true, false}) {
            std::vector<float> sa = a, sb = b, m(a.size(), -1.0f);
            EdgeCannyScaleRow(sa.data(), sb.data(), w, factor, magnitude ? m.data() : nullptr);
            SCOPED_TRACE(std::to_string(w) + " values");
            EXPECT_EQ(sa, wantA);
            EXPECT_EQ(sb, wantB);
            if (magnitude) {
                EXPECT_EQ(m, wantM);
            }
        }
    }
}

// The threshold histogram's bins against a plain scan of the levels: values on every
// level and one step either side of it, zeros of both signs, negatives, NaN,
// infinities and values beyond the levels, for largest values about 1 (the normalised
// magnitude), far smaller and far larger ones, on widths that end in a vector's
// remainder.
TEST(EdgeRows, CannyBinsMatchTheLevels) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float top : {1.0f, 0.99999994f, 0.7f, 1e-3f, 3.3e-30f, 1e-35f, 2.5e37f}) {
        float level[65];
        for (int i = 0; i <= 64; ++i) level[i] = static_cast<float>(i * static_cast<double>(top) / 65.0);
        const float inverse = static_cast<float>(65.0 / static_cast<double>(top));
        std::vector<float> v = {0.0f, -0.0f, -1e-30f, -top, nan, inf, -inf, top, top * 1.01f, 1e-40f, 1e-45f};
        for (int k = 0; k <= 64; ++k)
            for (float a : {level[k], std::nextafter(level[k], -inf), std::nextafter(level[k], inf)}) v.push_back(a);
        unsigned state = 12345;
        for (int i = 0; i < 400; ++i) {
            state = state * 1664525u + 1013904223u;
            v.push_back(top * 1.05f * static_cast<float>(state >> 8) / 16777216.0f);
        }
        std::vector<int> want(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            want[i] = 64;
            for (int k = 0; k < 64; ++k)
                if (v[i] >= level[k] && v[i] < level[k + 1]) want[i] = k;
        }
        for (int w : {1, 7, 8, 9, 33, static_cast<int>(v.size())})
            for (std::size_t start = 0; start + static_cast<std::size_t>(w) <= v.size(); start += static_cast<std::size_t>(w)) {
                std::vector<int> bins(static_cast<std::size_t>(w), -1);
                EdgeCannyBinsRow(v.data() + start, w, level, inverse, bins.data());
                SCOPED_TRACE("top " + std::to_string(top) + ", width " + std::to_string(w) + " from " +
                             std::to_string(start));
                ASSERT_EQ(bins, std::vector<int>(want.begin() + static_cast<std::ptrdiff_t>(start),
                                                 want.begin() + static_cast<std::ptrdiff_t>(start) + w));
            }
    }
}

}  // namespace
