// Moments and histograms through the wrappers: layout dispatch, argument order, the
// counting loops' bin mapping, their limits, and the mended edge cases (top 16-bit
// values, NaN, short count vectors).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../Stats/StatsFixture.h"
#include "NIPPI/NIppiMoments.h"

namespace {

using sfix::ErrorOf;
using sfix::Image;

const char* const kIllegal = "Error Message: Illegal input value";

struct State {
    IppiMomentState_64f* s = nullptr;
    State() { EXPECT_EQ(ippiMomentInitAlloc_64f(&s, ippAlgHintNone), ippStsNoErr); }
    ~State() { ippiMomentFree_64f(s); }
};

TEST(NippiMoments, LayoutDispatch) {
    State st;
    double v = 0;
    // 3 x 2 image 0 1 0 / 2 0 3 inside a margin that must not count.
    ASSERT_EQ(ippiMoments64f(Image<unsigned char>(3, 2, {0, 1, 0, 2, 0, 3}, C1, 9), st.s), ippStsNoErr);
    ASSERT_EQ(ippiGetSpatialMoment(st.s, 1, 0, 0, IppiPoint{0, 0}, &v), ippStsNoErr);
    EXPECT_EQ(v, 7.0);
    ASSERT_EQ(ippiGetSpatialMoment(st.s, 0, 1, 0, IppiPoint{0, 0}, &v), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    // C3: three channels.
    ASSERT_EQ(ippiMoments64f(Image<unsigned short>(1, 1, {4, 5, 6}, C3), st.s), ippStsNoErr);
    ASSERT_EQ(ippiGetSpatialMoment(st.s, 0, 0, 2, IppiPoint{0, 0}, &v), ippStsNoErr);
    EXPECT_EQ(v, 6.0);
    // AC4: the AC4 variant, whose alpha is no channel.
    ASSERT_EQ(ippiMoments64f(Image<float>(1, 1, {4, 5, 6, 7}, AC4), st.s), ippStsNoErr);
    ASSERT_EQ(ippiGetSpatialMoment(st.s, 0, 0, 1, IppiPoint{0, 0}, &v), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    EXPECT_EQ(ippiGetSpatialMoment(st.s, 0, 0, 3, IppiPoint{0, 0}, &v), ippStsCOIErr);
    EXPECT_EQ(ErrorOf([&] { ippiMoments64f(sfix::Filled<unsigned char>(2, 2, C4), st.s); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiMoments64f(sfix::Filled<float>(2, 2, P3), st.s); }), kIllegal);
}

TEST(NippiMoments, ReadersPassTheirArgumentsInIppsOrder) {
    State st;
    ASSERT_EQ(ippiMoments64f(Image<unsigned char>(3, 2, {0, 1, 0, 2, 0, 3}), st.s), ippStsNoErr);
    double v = 0;
    // The output is the fourth argument of the wrapper and the channel the fifth.
    ASSERT_EQ(ippiGetCentralMoment(st.s, 0, 2, &v, 0), ippStsNoErr);
    EXPECT_NEAR(v, 5.0 / 6, 1e-13);
    EXPECT_EQ(ippiGetCentralMoment(st.s, 0, 2, &v, 1), ippStsCOIErr);
    ASSERT_EQ(ippiGetSpatialMoment(st.s, 1, 0, 0, IppiPoint{1, 2}, &v), ippStsNoErr);
    EXPECT_EQ(v, 13.0);
    IppiHuMoment_64f hu = {};
    ASSERT_EQ(ippiGetHuMoments(st.s, hu, 0), ippStsNoErr);
    EXPECT_NEAR(hu[0], (29.0 / 6 + 5.0 / 6) / 36, 1e-15);
    EXPECT_EQ(ippiGetHuMoments(st.s, hu, 2), ippStsCOIErr);
}

TEST(NippiHistogramRange, CountsAndTheCountVectorCheck) {
    VectorNT<int> counts(2);
    ASSERT_EQ(ippiHistogramRange(Image<unsigned char>(5, 1, {0, 5, 9, 10, 255}), counts, sfix::Vector<int>({0, 5, 10})),
              ippStsNoErr);
    EXPECT_EQ(counts.GetData()[0], 1);
    EXPECT_EQ(counts.GetData()[1], 2);
    ASSERT_EQ(ippiHistogramRange(Image<short>(2, 1, {-5, 5}), counts, sfix::Vector<int>({-10, 0, 10})), ippStsNoErr);
    EXPECT_EQ(counts.GetData()[0], 1);
    ASSERT_EQ(ippiHistogramRange(Image<unsigned short>(1, 1, {7}), counts, sfix::Vector<int>({0, 5, 10})),
              ippStsNoErr);
    EXPECT_EQ(counts.GetData()[1], 1);
    ASSERT_EQ(ippiHistogramRange(Image<float>(2, 1, {0.25f, 0.75f}), counts, sfix::Vector<float>({0, 0.5f, 1})),
              ippStsNoErr);
    EXPECT_EQ(counts.GetData()[0], 1);
    EXPECT_EQ(counts.GetData()[1], 1);
    // Four levels make three counts; two entries cannot hold them.
    EXPECT_EQ(ErrorOf([&] { ippiHistogramRange(Image<unsigned char>(1, 1, {1}), counts, sfix::Vector<int>({0, 1, 2, 3})); }),
              "Error Message: Sizes mismatch");
    // Too few levels: IPP's status.
    EXPECT_EQ(ippiHistogramRange(Image<unsigned char>(1, 1, {1}), counts, sfix::Vector<int>({0})), ippStsSizeErr);
}

std::vector<int> Counts(const VectorNT<int>& v) { return std::vector<int>(v.GetData(), v.GetData() + v.GetLength()); }

TEST(NippiHistogram, UnsignedChar) {
    VectorNT<int> c256(256);
    c256.Set(5);
    ASSERT_EQ(ippiHistogram(Image<unsigned char>(3, 1, {0, 255, 255}, C1, 17), c256), ippStsNoErr);
    std::vector<int> expect(256, 0);
    expect[0] = 1;
    expect[255] = 2;
    EXPECT_EQ(Counts(c256), expect);
    // Two entries: 0..127 in bin 0, 128..255 in bin 1.
    std::vector<unsigned char> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
    VectorNT<int> c2(2);
    ASSERT_EQ(ippiHistogram(Image<unsigned char>(16, 16, all), c2), ippStsNoErr);
    EXPECT_EQ(Counts(c2), (std::vector<int>{128, 128}));
    // The limit is raised after the counts were cleared.
    VectorNT<int> c257(257);
    c257.Set(9);
    EXPECT_EQ(ErrorOf([&] { ippiHistogram(Image<unsigned char>(1, 1, {1}), c257); }),
              "Error Message: maximum number of entries is 256");
    EXPECT_EQ(Counts(c257), std::vector<int>(257, 0));
    VectorNT<int> none;
    EXPECT_EQ(ErrorOf([&] { ippiHistogram(Image<unsigned char>(1, 1, {1}), none); }),
              "Error Message: minimum number of entries is 1");
}

TEST(NippiHistogram, SixteenBit) {
    VectorNT<int> c(256);
    ASSERT_EQ(ippiHistogram(Image<short>(3, 1, {-32768, 0, 32767}), c), ippStsNoErr);
    EXPECT_EQ(c.GetData()[0], 1);
    EXPECT_EQ(c.GetData()[128], 1);
    EXPECT_EQ(c.GetData()[255], 1);
    ASSERT_EQ(ippiHistogram(Image<unsigned short>(3, 1, {0, 32767, 65535}), c), ippStsNoErr);
    EXPECT_EQ(c.GetData()[0], 1);
    EXPECT_EQ(c.GetData()[128], 1);
    EXPECT_EQ(c.GetData()[255], 1);
    VectorNT<int> big(65536);
    EXPECT_EQ(ErrorOf([&] { ippiHistogram(Image<short>(1, 1, {0}), big); }),
              "Error Message: maximum number of entries is 65535");
    EXPECT_EQ(ErrorOf([&] { ippiHistogram(Image<unsigned short>(1, 1, {0}), big); }),
              "Error Message: maximum number of entries is 65535");
}

TEST(NippiHistogram, TopSixteenBitValuesStayInsideTheCounts) {
    // With 65535 entries the value itself is the index, so 65535 (or 32767 + 32768)
    // would land one past the end: it is counted in the last bin instead. Guard
    // entries behind the vector show nothing is written past it.
    VectorNT<int> store(65535 + 4);
    store.Set(-1);
    VectorNT<int> full = store;
    full.SetLength(65535);
    ASSERT_EQ(ippiHistogram(Image<unsigned short>(3, 1, {65535, 65534, 0}), full), ippStsNoErr);
    EXPECT_EQ(full.GetData()[0], 1);
    EXPECT_EQ(full.GetData()[65534], 2);
    for (int i = 65535; i < 65539; ++i) EXPECT_EQ(store.GetData()[i], -1);
    ASSERT_EQ(ippiHistogram(Image<short>(2, 1, {32767, -32768}), full), ippStsNoErr);
    EXPECT_EQ(full.GetData()[65534], 1);
    EXPECT_EQ(full.GetData()[0], 1);
    for (int i = 65535; i < 65539; ++i) EXPECT_EQ(store.GetData()[i], -1);
    // 40000 entries: the factor (n - 1) / 65534 sends 65535 to 40000; clamped.
    VectorNT<int> c(40000 + 4);
    c.Set(-1);
    VectorNT<int> part = c;
    part.SetLength(40000);
    ASSERT_EQ(ippiHistogram(Image<unsigned short>(1, 1, {65535}), part), ippStsNoErr);
    EXPECT_EQ(part.GetData()[39999], 1);
    EXPECT_EQ(c.GetData()[40000], -1);
}

TEST(NippiHistogramUnit, MappingClampingAndNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    VectorNT<int> c(11);
    ASSERT_EQ(ippiHistogramUnit(Image<double>(6, 1, {-0.5, 0.04, 0.05, 1.0, 7.0, nan}), c), ippStsNoErr);
    EXPECT_EQ(Counts(c), (std::vector<int>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2}));  // NaN counted nowhere
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    VectorNT<int> f(3);
    ASSERT_EQ(ippiHistogramUnit(Image<float>(5, 1, {fnan, 0.24f, 0.25f, 0.75f, -0.0f}), f), ippStsNoErr);
    EXPECT_EQ(Counts(f), (std::vector<int>{2, 1, 1}));
    // A single entry takes everything but NaN.
    VectorNT<int> one(1);
    ASSERT_EQ(ippiHistogramUnit(Image<float>(3, 1, {-1, 0.5f, fnan}), one), ippStsNoErr);
    EXPECT_EQ(one.GetData()[0], 2);
    VectorNT<int> none;
    EXPECT_EQ(ErrorOf([&] { ippiHistogramUnit(Image<double>(1, 1, {0.5}), none); }),
              "Error Message: minimum number of entries is 1");
}

}  // namespace
