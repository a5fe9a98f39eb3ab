// Window wrappers: the double windows against hand-computed weights, a single row
// or column (no NaN), empty regions, the size check, and the IPP overloads'
// arguments (ROI pointer, step and size).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../Stats/StatsFixture.h"
#include "NIPPI/NIppiWindow.h"

namespace {

using sfix::ErrorOf;
using sfix::Filled;
using sfix::Image;

using DoubleWindow = IppStatus (*)(const Array2dT<double>&, Array2dT<double>&);

// The weights of a w x h double window (applied to a constant 2, then halved).
std::vector<double> Weights(DoubleWindow fn, int w, int h) {
    // The fill of -1 is not a weight any of these windows produces, so a pixel left unwritten
    // stands out.
    Array2dT<double> dst = Filled<double>(w, h, C1, -1.0);
    // A constant 2 instead of 1 shows that the source is really multiplied in, and halving it
    // again is exact.
    EXPECT_EQ(fn(Filled<double>(w, h, C1, 2.0), dst), ippStsNoErr);
    std::vector<double> v = sfix::Read(dst);
    for (double& x : v) x /= 2;
    return v;
}

TEST(NippiWindowDouble, FiveByFiveByHand) {
    // In a 5 x 5 window the neighbours of the centre lie half the radius away along each axis, so
    // a diagonal one is at sqrt(0.25 + 0.25) = 0.707 and weighs about 0.293.
    const double q = 1.0 - std::sqrt(0.5);  // Bartlett at the quarter diagonals
    // Equal to 0.54 + 0.46 * cos(pi * r): 1 at the centre, 0.54 at r = 0.5 and about 0.26 here.
    const double hq = 0.54 - 0.46 * std::cos(M_PI * std::sqrt(0.5) + M_PI);
    const double e = 0.08;
    struct Case {
        const char* name;
        DoubleWindow fn;
        std::vector<double> expected;
    };
    auto outer = [](std::vector<double> v) {
        std::vector<double> m;
        for (double a : v)
            for (double b : v) m.push_back(a * b);
        return m;
    };
    // The radial corners lie at r = 1.41, beyond the edge. They are held at the edge weight: 1 - r
    // would be negative for Bartlett, and the Hamming cosine would rise again to about 0.42.
    const std::vector<Case> cases = {
        {"radial Bartlett", ippiWinBartlett,
         {0, 0, 0, 0, 0, 0, q, 0.5, q, 0, 0, 0.5, 1, 0.5, 0, 0, q, 0.5, q, 0, 0, 0, 0, 0, 0}},
        {"radial Hamming", ippiWinHamming,
         {e, e, e, e, e, e, hq, 0.54, hq, e, e, 0.54, 1, 0.54, e, e, hq, 0.54, hq, e, e, e, e, e, e}},
        {"separable Bartlett", ippiWinBartlettSep, outer({0, 0.5, 1, 0.5, 0})},
        {"separable Hamming", ippiWinHammingSep, outer({0.08, 0.54, 1, 0.54, 0.08})},
    };
    for (const Case& c : cases) {
        const std::vector<double> w = Weights(c.fn, 5, 5);
        for (int i = 0; i < 25; ++i) EXPECT_NEAR(w[i], c.expected[i], 1e-12) << c.name << " at " << i;
        // Index 12 is row 2, column 2, the centre, which must be exactly 1 and not merely close.
        EXPECT_EQ(w[12], 1.0) << c.name;
    }
    // Separable Hamming: corners 0.08 x 0.08.
    EXPECT_NEAR(Weights(ippiWinHammingSep, 5, 5)[0], 0.0064, 1e-15);
}

TEST(NippiWindowDouble, SingleRowOrColumnHasNoNaN) {
    for (DoubleWindow fn : std::vector<DoubleWindow>{ippiWinBartlett, ippiWinBartlettSep}) {
        // An extent of 1 has a half-width of 0, so scaling by it would give 0 / 0. Such an axis
        // has to contribute the weight 1, which leaves the profile of the other axis. These
        // weights are exact in binary, so whole vectors are compared.
        const std::vector<double> line = {0, 0.5, 1, 0.5, 0};
        EXPECT_EQ(Weights(fn, 1, 5), line);
        EXPECT_EQ(Weights(fn, 5, 1), line);
        EXPECT_EQ(Weights(fn, 1, 1), std::vector<double>{1});
    }
    for (DoubleWindow fn : std::vector<DoubleWindow>{ippiWinHamming, ippiWinHammingSep}) {
        const std::vector<double> w = Weights(fn, 3, 1);
        // 0.08 has no exact binary form, hence the tolerance at the ends while the centre stays
        // exact.
        EXPECT_NEAR(w[0], 0.08, 1e-15);
        EXPECT_EQ(w[1], 1.0);
        EXPECT_NEAR(w[2], 0.08, 1e-15);
        EXPECT_EQ(Weights(fn, 1, 1), std::vector<double>{1});
    }
}

TEST(NippiWindowDouble, EmptyRegionAndSizes) {
    Array2dT<double> dst = Filled<double>(3, 3, C1, 5.0);
    Array2dT<double> emptyDst = sfix::View(dst, 0, 0, 0, 3);
    for (DoubleWindow fn : std::vector<DoubleWindow>{ippiWinBartlett, ippiWinBartlettSep, ippiWinHamming, ippiWinHammingSep}) {
        // The source is 2 x 0 and the destination 0 x 3. The sizes differ, yet the call succeeds,
        // so emptiness must be tested before the sizes are compared.
        EXPECT_EQ(fn(sfix::View(Filled<double>(2, 2), 0, 0, 2, 0), emptyDst), ippStsNoErr);
        EXPECT_EQ(ErrorOf([&] { fn(Filled<double>(3, 2), dst); }), "Error Message: Sizes mismatch: Src, Dst");
    }
    // Neither the empty calls nor the refused ones have written to the destination.
    EXPECT_EQ(sfix::Read(dst), std::vector<double>(9, 5.0));
}

TEST(NippiWindowIpp, RoiArgumentsReachIpp) {
    // 3 x 1 ROIs inside margins: Bartlett 0, 1, 0 along x.
    Array2dT<unsigned char> d8 = Filled<unsigned char>(3, 1, C1, 0);
    EXPECT_EQ(ippiWinBartlett(Image<unsigned char>(3, 1, {9, 9, 9}, C1, 50), d8), ippStsNoErr);
    EXPECT_EQ(sfix::Read(d8), (std::vector<unsigned char>{0, 9, 0}));
    EXPECT_EQ(sfix::At(d8, 3, 0), 0);  // margin untouched
    Array2dT<unsigned short> d16 = Filled<unsigned short>(3, 1, C1, 0);
    // The ends are 100 * 0.08 = 8 and the centre keeps 100.
    EXPECT_EQ(ippiWinHammingSep(Image<unsigned short>(3, 1, {100, 100, 100}), d16), ippStsNoErr);
    EXPECT_EQ(sfix::Read(d16), (std::vector<unsigned short>{8, 100, 8}));
    Array2dT<float> f = Filled<float>(1, 3, C1, 0);
    EXPECT_EQ(ippiWinBartlettSep(Image<float>(1, 3, {4, 4, 4}), f), ippStsNoErr);
    EXPECT_EQ(sfix::Read(f), (std::vector<float>{0, 4, 0}));
    EXPECT_EQ(ErrorOf([&] { ippiWinHamming(Filled<float>(2, 1), f); }), "Error Message: Sizes mismatch: Src, Dst");
    // An empty ROI reaches IPP, which answers with its size error.
    Array2dT<float> empty = sfix::View(f, 0, 0, 0, 0);
    // The double windows accept an empty region themselves; here both sizes are 0 x 0, so the size
    // check passes and the status is IPP's.
    EXPECT_EQ(ippiWinHamming(sfix::View(Filled<float>(1, 1), 0, 0, 0, 0), empty), ippStsSizeErr);
}

}  // namespace
