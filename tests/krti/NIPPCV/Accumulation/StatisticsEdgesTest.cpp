// Mean and deviation of double regions, and the Canny wrapper.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../NippcvFixture.h"
#include "NIPPCV/NIppcv.h"

using cvfix::At;
using cvfix::ErrorOf;
using cvfix::Image;
using cvfix::MarginIntact;

namespace {

// Sample mean and deviation by the textbook formula.
void Expected(const std::vector<double>& v, double* mean, double* sd) {
    // Two passes are needed because the squared deviations are taken from the finished mean. For
    // {2, 4, 4, 4, 5, 5, 7, 9} the sum is 40, the mean 5, and the squared deviations add up to 32.
    double s = 0;
    for (double x : v) s += x;
    *mean = s / v.size();
    // The divisor is n - 1, not n, so one value would divide by zero; that case is set to 0.0. The
    // vector must not be empty, since the mean divides by its size.
    double q = 0;
    for (double x : v) q += (x - *mean) * (x - *mean);
    *sd = v.size() > 1 ? std::sqrt(q / (v.size() - 1)) : 0.0;
}

}  // namespace

TEST(NippcvStatistics, DoubleMeanStdDevOfAWholeArray) {
    const std::vector<double> v = {2, 4, 4, 4, 5, 5, 7, 9};
    Array2dT<double> a(Size2d<int>(4, 2), C1);
    // Row-major order: v[5] lands at column 1 of row 1.
    for (int i = 0; i < 8; ++i) At(a, i % 4, i / 4) = v[i];
    double mean = 0, sd = 0;
    ASSERT_EQ(ippiMean_StdDev(a, &mean, &sd), ippStsNoErr);
    EXPECT_DOUBLE_EQ(mean, 5.0);
    // 32 is the sum of squared deviations from 5, and 7 is n - 1 for eight samples.
    EXPECT_DOUBLE_EQ(sd, std::sqrt(32.0 / 7.0));
}

TEST(NippcvStatistics, DoubleMeanStdDevCoversOnlyTheRegion) {
    // A 3 x 2 region inside a margin of large values: only the six region values
    // count, and nothing past the buffer is read.
    const std::vector<double> v = {1, 2, 3, 10, 20, 30};
    // The margin is two pixels of 1e6 on each side. The six values add up to 66, so the mean is
    // 11, and a single margin sample in the sum would break the 1e-12 tolerance at once.
    Array2dT<double> a = Image<double>(3, 2, v, C1, 0.0, 2, 1e6);
    double mean = 0, sd = 0, wantMean = 0, wantSd = 0;
    Expected(v, &wantMean, &wantSd);
    ASSERT_EQ(ippiMean_StdDev(a, &mean, &sd), ippStsNoErr);
    EXPECT_NEAR(mean, wantMean, 1e-12);
    EXPECT_NEAR(sd, wantSd, 1e-12);
    // Three planes, a one-pixel-wide region, and one element.
    const std::vector<double> planes = {1, 2, 3, 4, 5, 6};
    // Two values in each of three planes are pooled into one result: the mean is 3.5 over all six,
    // not one mean per plane.
    Array2dT<double> p = Image<double>(1, 2, planes, P3);
    Expected(planes, &wantMean, &wantSd);
    ASSERT_EQ(ippiMean_StdDev(p, &mean, &sd), ippStsNoErr);
    EXPECT_NEAR(mean, wantMean, 1e-12);
    EXPECT_NEAR(sd, wantSd, 1e-12);
    // With one sample the n - 1 divisor would be 0, and the wrapper must give exactly 0.0 rather
    // than NaN. The margin of -3.0 shows up if a neighbour is read.
    Array2dT<double> one = Image<double>(1, 1, {4.5}, C1, 0.0, 1, -3.0);
    ASSERT_EQ(ippiMean_StdDev(one, &mean, &sd), ippStsNoErr);
    EXPECT_EQ(mean, 4.5);
    EXPECT_EQ(sd, 0.0);
    // An empty region: IPP's refusal of a run of length 0.
    Array2dT<double> empty = Image<double>(0, 2, {});
    EXPECT_EQ(ippiMean_StdDev(empty, &mean, &sd), ippStsSizeErr);
}

TEST(NippcvEdges, CannyOfAVerticalEdge) {
    Array2dT<float> dx = Image<float>(5, 3, {}), dy = Image<float>(5, 3, {});
    // Only column 2 has a gradient. Its magnitude of 1 is above the upper threshold 0.5, while the
    // other columns have 0, below the lower threshold 0.2.
    for (int y = 0; y < 3; ++y) At(dx, 2, y) = 1.0f;
    Array2dT<unsigned char> edges = Image<unsigned char>(5, 3, {});
    int size = 0;
    ASSERT_EQ(ippiCannyGetSize(IppiSize{5, 3}, &size), ippStsNoErr);
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(ippiCanny(dx, dy, edges, 0.2f, 0.5f, buffer.data()), ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(edges, x, y), x == 2 ? 255 : 0);
    EXPECT_TRUE(MarginIntact(edges));
}

TEST(NippcvEdges, CannyRefusesUnequalSizes) {
    Array2dT<float> dx = Image<float>(5, 3, {}), dy = Image<float>(5, 2, {});
    // The first call has unequal dx and dy heights, the second equal gradients but a destination
    // one column too narrow, so both comparisons are exercised.
    Array2dT<unsigned char> edges = Image<unsigned char>(5, 3, {}), small = Image<unsigned char>(4, 3, {});
    std::vector<unsigned char> buffer(4096);
    EXPECT_EQ(ErrorOf([&] { ippiCanny(dx, dy, edges, 0.2f, 0.5f, buffer.data()); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiCanny(dx, dx, small, 0.2f, 0.5f, buffer.data()); }), "Error Message: Sizes mismatch");
    EXPECT_TRUE(MarginIntact(small));
}
