// The sliding neighbourhood sweep (run tables of a mask), the local histogram, the
// local entropy and the sliding-histogram order statistic on the library's arrays,
// each against a full recount or a sort of every window written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Filters/INhoodOp.h"
#include "Filters/NhoodBorder.h"
#include "Filters/OrdFilter2.h"
#include "Margins2d.h"

namespace {

template <class F>
std::string NhoodHistError(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no failure";
}

// A w x h region of random bytes below `levels`, inside memory with the given margins
// (margin bytes random too).
Array2dT<unsigned char> NhoodHistSource(int w, int h, const Margins2d& m, int levels, unsigned seed) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), m, C1);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, levels - 1);
    for (int y = -m.top; y < h + m.bottom; ++y)
        for (int x = -m.left; x < w + m.right; ++x)
            a.GetRowData(0)[static_cast<std::ptrdiff_t>(y) * a.GetRowStep() + x] = static_cast<unsigned char>(d(rng));
    return a;
}

Array2dT<unsigned char> NhoodHistMask(int w, int h, const std::vector<int>& v) {
    Array2dT<unsigned char> m(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.GetRowData(y)[x] = static_cast<unsigned char>(v[static_cast<std::size_t>(y * w + x)]);
    return m;
}

unsigned char NhoodHistAt(const Array2dT<unsigned char>& a, int x, int y) {
    return a.GetRowData(0)[static_cast<std::ptrdiff_t>(y) * a.GetRowStep() + x];
}

// Compares the histogram and the occupied bits of every window with a recount.
class NhoodHistProbe : public CLocalHist<unsigned char> {
public:
    NhoodHistProbe() : CLocalHist<unsigned char>(256) {}
    int windows = 0;
    int wrong = 0;

protected:
    void ProcessWindow() override {
        ++windows;
        std::vector<int> want(256, 0);
        for (int r = 0; r < kernelSize.height; ++r)
            for (int c = 0; c < kernelSize.width; ++c)
                if (mask.GetRowData(r)[c] != 0) ++want[*SourceAt(x - anchor.x + c, y - anchor.y + r)];
        for (int b = 0; b < 256; ++b) {
            const bool bit = (occupied[static_cast<std::size_t>(b) >> 6] >> (b & 63)) & 1u;
            if (want[b] != counts[b] || bit != (want[b] > 0)) {
                ++wrong;
                return;
            }
        }
    }
};

}  // namespace

TEST(CLocalHist, SlidingCountsEqualAFullRecount) {
    struct Case {
        int w, h;
        std::vector<int> mask;
    };
    const std::vector<Case> cases = {
        {3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {3, 2, {1, 0, 1, 0, 1, 1}},               // a row with a hole: two runs
        {4, 2, {1, 2, 2, 1, 0, 3, 0, 1}},         // values that differ split the runs
        {5, 1, {0, 0, 0, 0, 0}},                  // no member at all
        {2, 3, {1, 1, 0, 1, 1, 0}},               // even sizes
    };
    for (const Case& k : cases) {
        const Array2dT<unsigned char> mask = NhoodHistMask(k.w, k.h, k.mask);
        for (int width : {1, 9}) {
            const Array2dT<unsigned char> src = NhoodHistSource(width, 6, Margins2d(k.w, k.w, k.h, k.h), 7, 3);
            NhoodHistProbe probe;
            probe.Apply(src, mask);
            EXPECT_EQ(probe.windows, width * 6);
            EXPECT_EQ(probe.wrong, 0) << k.w << " x " << k.h << " width " << width;
            NhoodHistProbe shifted;  // an explicit anchor
            shifted.Apply(src, mask, Point2d<int>(0, k.h - 1));
            EXPECT_EQ(shifted.wrong, 0) << k.w << " x " << k.h;
        }
    }
}

TEST(CLocalHist, RefusesMemoryWithoutTheMargins) {
    // A 3 x 3 mask centred needs one column on each side; the right one is missing.
    const Array2dT<unsigned char> src = NhoodHistSource(4, 4, Margins2d(1, 0, 1, 1), 5, 1);
    NhoodHistProbe probe;
    EXPECT_EQ(NhoodHistError([&] { probe.Apply(src, NhoodHistMask(3, 3, std::vector<int>(9, 1))); }),
              "Error Message: Filter kernel exceeding image borders");
    EXPECT_EQ(probe.windows, 0);
}

TEST(CLocalEntropy, EntropyOfEveryWindow) {
    const Array2dT<unsigned char> src = NhoodHistSource(7, 5, Margins2d(2, 2, 1, 1), 4, 9);
    const std::vector<int> holed = {1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1};
    const Array2dT<unsigned char> mask = NhoodHistMask(5, 3, holed);
    Array2dT<float> out(Size2d<int>(7, 5), C1);
    CLocalEntropy entropy(&out);
    entropy.Apply(src, mask);
    const int n = 10;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            int c[256] = {0};
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 5; ++k)
                    if (holed[static_cast<std::size_t>(r * 5 + k)]) ++c[NhoodHistAt(src, x - 2 + k, y - 1 + r)];
            double h = 0;
            for (int b = 0; b < 256; ++b)
                if (c[b] > 0) h -= (c[b] / double(n)) * std::log2(c[b] / double(n));
            EXPECT_NEAR(out.GetRowData(y)[x], h, 1e-5) << x << " " << y;
            EXPECT_GE(out.GetRowData(y)[x], 0.0f);
        }
    // A constant source gives 0, nine distinct values log2 9, a mask without ones 0.
    Array2dT<unsigned char> flat(Size2d<int>(3, 3), Margins2d(1, 1, 1, 1), C1);
    for (int y = -1; y < 4; ++y)
        for (int x = -1; x < 4; ++x) flat.GetRowData(0)[static_cast<std::ptrdiff_t>(y) * flat.GetRowStep() + x] = 5;
    Array2dT<float> o3(Size2d<int>(3, 3), C1);
    CLocalEntropy e3(&o3);
    e3.Apply(flat, NhoodHistMask(3, 3, std::vector<int>(9, 1)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(o3.GetRowData(y)[x], 0.0f);
    for (int y = -1; y < 4; ++y)
        for (int x = -1; x < 4; ++x)
            flat.GetRowData(0)[static_cast<std::ptrdiff_t>(y) * flat.GetRowStep() + x] =
                static_cast<unsigned char>(10 * (y + 1) + x + 1);
    e3.Apply(flat, NhoodHistMask(3, 3, std::vector<int>(9, 1)));
    EXPECT_NEAR(o3.GetRowData(1)[1], std::log2(9.0), 1e-6);
    e3.Apply(flat, NhoodHistMask(3, 3, std::vector<int>(9, 0)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(o3.GetRowData(y)[x], 0.0f);
    Array2dT<float> small(Size2d<int>(2, 3), C1);
    CLocalEntropy bad(&small);
    EXPECT_EQ(NhoodHistError([&] { bad.Apply(flat, NhoodHistMask(3, 3, std::vector<int>(9, 1))); }),
              "Error Message: Sizes mismatch");
}

TEST(OrdFilterRankRoi, EveryOrderAgainstASortOfEachWindow) {
    struct Case {
        int w, h;
        std::vector<int> mask;
    };
    const std::vector<Case> cases = {
        {3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}},
        {4, 3, {1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0}},  // even width: anchor column 1
        {2, 2, {1, 1, 1, 1}},
        {1, 5, {1, 1, 0, 1, 1}},
    };
    for (const Case& k : cases) {
        const int ax = (k.w - 1) / 2, ay = (k.h - 1) / 2;
        const Array2dT<unsigned char> src = NhoodHistSource(11, 7, Margins2d(ax, k.w - 1 - ax, ay, k.h - 1 - ay), 256, 17);
        const Array2dT<unsigned char> mask = NhoodHistMask(k.w, k.h, k.mask);
        int n = 0;
        for (int v : k.mask) n += v;
        for (int order = 0; order < n; ++order) {
            Array2dT<unsigned char> out(Size2d<int>(11, 7), C1);
            OrdFilterRankRoi(src, out, mask, order);
            int wrong = 0;
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 11; ++x) {
                    std::vector<int> win;
                    for (int r = 0; r < k.h; ++r)
                        for (int c = 0; c < k.w; ++c)
                            if (k.mask[static_cast<std::size_t>(r * k.w + c)]) win.push_back(NhoodHistAt(src, x - ax + c, y - ay + r));
                    std::sort(win.begin(), win.end());
                    wrong += out.GetRowData(y)[x] != win[static_cast<std::size_t>(order)];
                }
            EXPECT_EQ(wrong, 0) << k.w << " x " << k.h << " order " << order;
        }
    }
}

// The bordered copy's size check on both sides of the byte limit, nothing allocated: a
// 3 x 3 window's margins of 2 take an n x n image of b-byte elements to b (n + 4)^2 bytes.
TEST(NhoodMarginsTest, TheCopyAtTheByteLimit) {
    const std::string memory = "Error Message: Memory allocation failed";
    const std::string window = "Error Message: Neighbourhood is too large for the image";
    const struct {
        int n, bytes;
    } edges[] = {{46336, 1}, {32763, 2}, {23166, 4}, {16379, 8}};  // the largest n that fits
    for (const auto& e : edges) {
        const Margins2d m = NhoodMargins(e.n, e.n, 3, 3, e.bytes);
        EXPECT_EQ(m.left + m.right + m.top + m.bottom, 8) << e.n;
        EXPECT_EQ(NhoodHistError([&] { NhoodMargins(e.n + 1, e.n + 1, 3, 3, e.bytes); }), memory) << e.n;
    }
    // A row of 2^31 - 1 bytes around one pixel fits; one byte more is a window too large
    // in itself, and the same margins around two pixels a copy too large for memory.
    EXPECT_EQ(NhoodExactMargins(1, 1, 1073741823, 1073741823, 0, 0, 1).right, 1073741823);
    EXPECT_EQ(NhoodHistError([&] { NhoodExactMargins(1, 1, 1073741823, 1073741824, 0, 0, 1); }), window);
    EXPECT_EQ(NhoodHistError([&] { NhoodExactMargins(2, 1, 1073741823, 1073741823, 0, 0, 1); }), memory);
    EXPECT_EQ(NhoodHistError([&] { NhoodExactMargins(1, 1, 0, 0, 4294967296LL, 0, 1); }), window);
    EXPECT_EQ(NhoodHistError([&] { NhoodExactMargins(1, 1, -1, 0, 0, 0, 1); }), window);
}
