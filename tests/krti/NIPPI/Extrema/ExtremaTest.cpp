// Extrema searches and the element-wise minimum through the wrappers: start values,
// row folds, layout checks and the hand-worked cases.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "../Stats/StatsFixture.h"
#include "NIPPI/NIppiExtrema.h"

namespace {

using sfix::ErrorOf;
using sfix::Filled;
using sfix::Image;

const char* const kIllegal = "Error Message: Illegal input value";

TEST(NippiMin, EveryTypeOverTheRoiOnly) {
    // Margins hold values below the ROI's: they must not be found.
    unsigned char u8 = 0;
    ASSERT_EQ(ippiMin(Image<unsigned char>(2, 2, {9, 7, 8, 6}, C1, 1), &u8), ippStsNoErr);
    EXPECT_EQ(u8, 6);
    signed char s8 = 0;
    ASSERT_EQ(ippiMin(Image<signed char>(3, 1, {5, -128, 127}, C1, -128), &s8), ippStsNoErr);
    EXPECT_EQ(s8, -128);
    // The ROI's minimum is -3 and the margin is -100, so a search that read past the ROI would
    // return -100. The case before it covers the lowest value of the type.
    ASSERT_EQ(ippiMin(Image<signed char>(2, 1, {5, -3}, C1, -100), &s8), ippStsNoErr);
    EXPECT_EQ(s8, -3);
    unsigned short u16 = 0;
    ASSERT_EQ(ippiMin(Image<unsigned short>(2, 2, {900, 65535, 400, 500}, C1, 1), &u16), ippStsNoErr);
    EXPECT_EQ(u16, 400);
    short s16 = 0;
    ASSERT_EQ(ippiMin(Image<short>(2, 1, {-4, 3}, C1, -9), &s16), ippStsNoErr);
    EXPECT_EQ(s16, -4);
    int s32 = 0;
    // With one pixel per row, the minimum sits in the middle row. It has to survive the fold with
    // the later row's 3, and the INT32_MIN margin must stay out of it.
    ASSERT_EQ(ippiMin(Image<int>(1, 3, {4, -2000000000, 3}, C1, INT32_MIN), &s32), ippStsNoErr);
    EXPECT_EQ(s32, -2000000000);
    unsigned int u32 = 0;
    ASSERT_EQ(ippiMin(Image<unsigned int>(2, 1, {4000000000u, 3000000000u}, C1, 0u), &u32), ippStsNoErr);
    EXPECT_EQ(u32, 3000000000u);
    std::int64_t s64 = 0;
    ASSERT_EQ(ippiMin(Image<std::int64_t>(2, 1, {-1, 5}, C1, INT64_MIN), &s64), ippStsNoErr);
    EXPECT_EQ(s64, -1);
    // Unsigned comparison of values above 2^63.
    const std::uint64_t top = 0x8000000000000000ull;
    std::uint64_t u64 = 0;
    ASSERT_EQ(ippiMin(Image<std::uint64_t>(3, 1, {top + 9, top + 2, ~0ull}, C1, 0ull), &u64), ippStsNoErr);
    EXPECT_EQ(u64, top + 2);
    float f = 0;
    ASSERT_EQ(ippiMin(Image<float>(2, 1, {2.5f, -1.5f}, C1, -9.0f), &f), ippStsNoErr);
    EXPECT_EQ(f, -1.5f);
    double d = 0;
    ASSERT_EQ(ippiMin(Image<double>(2, 2, {2.5, 7, -1.5, 3}, C1, -9.0), &d), ippStsNoErr);
    EXPECT_EQ(d, -1.5);
}

// A view 2 wide and 0 high gives the search no row to look at, so the call succeeds and hands back
// the value the fold starts from. For a minimum that is the largest value of the type, so that any
// real sample can replace it. The results are preset to 0 to show that they were written.
TEST(NippiMin, StartValuesOfAnRoiWithoutRows) {
    std::uint64_t u64 = 0;
    ASSERT_EQ(ippiMin(sfix::View(Filled<std::uint64_t>(2, 2), 0, 0, 2, 0), &u64), ippStsNoErr);
    EXPECT_EQ(u64, ~0ull);
    std::int64_t s64 = 0;
    ASSERT_EQ(ippiMin(sfix::View(Filled<std::int64_t>(2, 2), 0, 0, 2, 0), &s64), ippStsNoErr);
    EXPECT_EQ(s64, INT64_MAX);
    signed char s8 = 0;
    ASSERT_EQ(ippiMin(sfix::View(Filled<signed char>(2, 2), 0, 0, 2, 0), &s8), ippStsNoErr);
    EXPECT_EQ(s8, 127);
    unsigned short u16 = 0;
    ASSERT_EQ(ippiMin(sfix::View(Filled<unsigned short>(2, 2), 0, 0, 2, 0), &u16), ippStsNoErr);
    EXPECT_EQ(u16, 65535);
    int s32 = 0;
    ASSERT_EQ(ippiMin(sfix::View(Filled<int>(2, 2), 0, 0, 2, 0), &s32), ippStsNoErr);
    EXPECT_EQ(s32, INT32_MAX);
    unsigned int u32 = 0;
    ASSERT_EQ(ippiMin(sfix::View(Filled<unsigned int>(2, 2), 0, 0, 2, 0), &u32), ippStsNoErr);
    EXPECT_EQ(u32, 4294967295u);
    double d = 0;
    ASSERT_EQ(ippiMin(sfix::View(Filled<double>(2, 2), 0, 0, 2, 0), &d), ippStsNoErr);
    EXPECT_EQ(d, DBL_MAX);
    // The maximum starts from -DBL_MAX, the lowest finite double. DBL_MIN would be wrong as a
    // start because it is the smallest positive normal value and would beat every negative sample.
    ASSERT_EQ(ippiMax(sfix::View(Filled<double>(2, 2), 0, 0, 2, 0), &d), ippStsNoErr);
    EXPECT_EQ(d, -DBL_MAX);
    ASSERT_EQ(ippiMax(sfix::View(Filled<int>(2, 2), 0, 0, 2, 0), &s32), ippStsNoErr);
    EXPECT_EQ(s32, INT32_MIN);
    // The position is preset to 7 so that the -1, -1 below is seen to be written by the call. A
    // caller can tell from it that no sample was found.
    int pos[2] = {7, 7};
    ASSERT_EQ(ippiMaxIndx(sfix::View(Filled<double>(2, 2), 0, 0, 2, 0), &d, pos), ippStsNoErr);
    EXPECT_EQ(d, -DBL_MAX);
    EXPECT_EQ(pos[0], -1);
    EXPECT_EQ(pos[1], -1);
    // Without rows the pair comes back inverted, with the minimum above the maximum, because each
    // side keeps its own start value.
    int lo = 0, hi = 0;
    ASSERT_EQ(ippiMinMax(sfix::View(Filled<int>(2, 2), 0, 0, 2, 0), &lo, &hi), ippStsNoErr);
    EXPECT_EQ(lo, INT32_MAX);
    EXPECT_EQ(hi, INT32_MIN);
    // A zero-width ROI of a real array: the signal searches fail on every row.
    EXPECT_EQ(ippiMin(sfix::View(Filled<double>(2, 2), 0, 0, 0, 2), &d), ippStsSizeErr);
    // Zero width differs from zero height: two rows exist here, each of length 0, so the row
    // search does run and its size error is what the caller gets.
    EXPECT_EQ(ippiMax(sfix::View(Filled<double>(2, 2), 0, 0, 0, 2), &d), ippStsSizeErr);
    EXPECT_EQ(ippiMax(sfix::View(Filled<int>(2, 2), 0, 0, 0, 2), &s32), ippStsSizeErr);
}

TEST(NippiMax, TypesAndTheFloatLayoutRule) {
    unsigned char u8 = 0;
    ASSERT_EQ(ippiMax(Image<unsigned char>(2, 1, {3, 200}, C1, 255), &u8), ippStsNoErr);
    EXPECT_EQ(u8, 200);
    unsigned short u16 = 0;
    ASSERT_EQ(ippiMax(Image<unsigned short>(1, 2, {3, 60000}), &u16), ippStsNoErr);
    EXPECT_EQ(u16, 60000);
    int s32 = 0;
    // All samples are negative, so a maximum that started from 0 would wrongly return 0 instead of
    // -3. The margin of 100 would win if it were read.
    ASSERT_EQ(ippiMax(Image<int>(2, 2, {-5, -9, -3, -4}, C1, 100), &s32), ippStsNoErr);
    EXPECT_EQ(s32, -3);
    double d = 0;
    ASSERT_EQ(ippiMax(Image<double>(2, 2, {-5, -9, -3, -4}, C1, 100.0), &d), ippStsNoErr);
    EXPECT_EQ(d, -3.0);
    float f = 0;
    ASSERT_EQ(ippiMax(Image<float>(2, 1, {-1, -2}, C1, 5.0f), &f), ippStsNoErr);
    EXPECT_EQ(f, -1.0f);
    // The float form reports a refused layout with its own text, while int and double below give
    // the general illegal-value message. Code that compares messages has to keep the two apart.
    Array2dT<float> single = Filled<float>(2, 2);
    single.SetChannelType(P1);  // one plane, value 6: not the one-channel value 0
    EXPECT_EQ(ErrorOf([&] { ippiMax(single, &f); }), "Error Message: channel type mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiMax(Filled<float>(2, 2, C3), &f); }), "Error Message: channel type mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiMax(Filled<int>(2, 2, C3), &s32); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiMax(Filled<double>(2, 2, P3), &d); }), kIllegal);
}

TEST(NippiMinMax, HandWorkedCases) {
    // Both results begin at 1 and both samples are negative, so a maximum folded from the caller's
    // old value or from 0 would not come out as -3.
    double lo = 1, hi = 1;
    ASSERT_EQ(ippiMinMax(Image<double>(2, 1, {-5, -3}), &lo, &hi), ippStsNoErr);
    EXPECT_EQ(lo, -5.0);
    EXPECT_EQ(hi, -3.0);
    // An all-zero image must overwrite the -5 and -3 left in lo and hi by the previous call.
    ASSERT_EQ(ippiMinMax(Filled<double>(2, 2, C1, 0.0), &lo, &hi), ippStsNoErr);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    signed char s8lo = 0, s8hi = 0;
    // The samples are the two ends of the signed char range, so the minimum and the maximum each
    // have to be reached without wrapping.
    ASSERT_EQ(ippiMinMax(Image<signed char>(2, 1, {-128, 127}), &s8lo, &s8hi), ippStsNoErr);
    EXPECT_EQ(s8lo, -128);
    EXPECT_EQ(s8hi, 127);
    unsigned char u8lo = 0, u8hi = 0;
    ASSERT_EQ(ippiMinMax(Image<unsigned char>(2, 1, {4, 9}, C1, 0), &u8lo, &u8hi), ippStsNoErr);
    EXPECT_EQ(u8lo, 4);
    EXPECT_EQ(u8hi, 9);
    short s16lo = 0, s16hi = 0;
    ASSERT_EQ(ippiMinMax(Image<short>(2, 1, {-4, 9}), &s16lo, &s16hi), ippStsNoErr);
    EXPECT_EQ(s16lo, -4);
    unsigned short u16lo = 0, u16hi = 0;
    ASSERT_EQ(ippiMinMax(Image<unsigned short>(2, 1, {4, 65535}), &u16lo, &u16hi), ippStsNoErr);
    EXPECT_EQ(u16hi, 65535);
    float flo = 0, fhi = 0;
    ASSERT_EQ(ippiMinMax(Image<float>(2, 1, {0.5f, -0.5f}), &flo, &fhi), ippStsNoErr);
    EXPECT_EQ(flo, -0.5f);
    EXPECT_EQ(fhi, 0.5f);
    int ilo = 0, ihi = 0;
    // The extremes lie in different rows. Row 0 gives -7 and 5, row 1 gives 0 and 9, and the fold
    // keeps -7 and 9. The margin of 100 would replace the 9 if it were read.
    ASSERT_EQ(ippiMinMax(Image<int>(2, 2, {5, -7, 9, 0}, C1, 100), &ilo, &ihi), ippStsNoErr);
    EXPECT_EQ(ilo, -7);
    EXPECT_EQ(ihi, 9);
    EXPECT_EQ(ErrorOf([&] { ippiMinMax(Filled<unsigned char>(2, 2, C3), &u8lo, &u8hi); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiMinMax(Filled<signed char>(2, 2, C4), &s8lo, &s8hi); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiMinMax(Filled<int>(2, 2, AC4), &ilo, &ihi); }), kIllegal);
}

TEST(NippiMaxIndx, FirstRowKeepsATie) {
    double d = 0;
    int pos[2] = {-5, -5};
    // The value 7 occurs at (1, 0) and at (0, 1). A later row replaces the result only when it is
    // strictly greater, so the first one stays. The position is stored as x, then y.
    ASSERT_EQ(ippiMaxIndx(Image<double>(2, 2, {1, 7, 7, 2}), &d, pos), ippStsNoErr);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[1], 0);
    // The maximum is now in the second row, so y has to follow the row that won the fold.
    ASSERT_EQ(ippiMaxIndx(Image<double>(2, 2, {1, 2, 3, 9}), &d, pos), ippStsNoErr);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[1], 1);
    float f = 0;
    // The float form keeps the first of two equal maxima as well. pos still holds 1, 1 from the
    // call before, so the expected y of 0 must be written anew.
    ASSERT_EQ(ippiMaxIndx(Image<float>(2, 2, {1, 7, 7, 2}, C1, 50.0f), &f, pos), ippStsNoErr);
    EXPECT_EQ(f, 7.0f);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[1], 0);
    EXPECT_EQ(ErrorOf([&] { ippiMaxIndx(Filled<double>(2, 2, C3), &d, pos); }), kIllegal);
}

TEST(NippiMinEvery, ElementLoopsAndNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The second array is both operand and result. The expected values match a loop that keeps the
    // destination only where it is smaller than the source. Comparisons with NaN are false, so the
    // source is taken both times: a NaN in the destination is replaced by 1, and a NaN in the
    // source overwrites the 2.
    Array2dT<double> d = Image<double>(2, 1, {nan, 2});
    ASSERT_EQ(ippiMinEvery(Image<double>(2, 1, {1, nan}), d), ippStsNoErr);
    const std::vector<double> got = sfix::Read(d);
    EXPECT_EQ(got[0], 1.0);
    EXPECT_TRUE(std::isnan(got[1]));
    Array2dT<signed char> s = Image<signed char>(3, 1, {-128, 5, 0});
    ASSERT_EQ(ippiMinEvery(Image<signed char>(3, 1, {127, -6, 0}), s), ippStsNoErr);
    EXPECT_EQ(sfix::Read(s), (std::vector<signed char>{-128, -6, 0}));
    // The last pair, 255 against 0, needs an unsigned comparison: read as signed bytes, 255 would
    // be -1 and would win. Rows of three samples with a margin also check that both arrays are
    // stepped row by row.
    Array2dT<unsigned char> u = Image<unsigned char>(3, 2, {0, 9, 200, 7, 7, 255}, C1, 1);
    ASSERT_EQ(ippiMinEvery(Image<unsigned char>(3, 2, {5, 3, 201, 8, 6, 0}), u), ippStsNoErr);
    EXPECT_EQ(sfix::Read(u), (std::vector<unsigned char>{0, 3, 200, 7, 6, 0}));
}

TEST(NippiMinEvery, SizesAndRefusedPairs) {
    Array2dT<double> d = Filled<double>(2, 2);
    EXPECT_EQ(ErrorOf([&] { ippiMinEvery(Filled<double>(2, 1), d); }), "Error Message: Sizes mismatch");
    // A pair that exists but is not one channel: -9999, nothing written.
    Array2dT<double> c3 = Image<double>(1, 1, {5, 6, 7}, C3);
    EXPECT_EQ(ippiMinEvery(Image<double>(1, 1, {1, 1, 1}, C3), c3), ippStsNotSupportedModeErr);
    EXPECT_EQ(sfix::Read(c3), (std::vector<double>{5, 6, 7}));
    Array2dT<unsigned char> u3 = Image<unsigned char>(1, 1, {5, 6, 7}, C3);
    EXPECT_EQ(ippiMinEvery(Image<unsigned char>(1, 1, {1, 1, 1}, C3), u3), ippStsNotSupportedModeErr);
    EXPECT_EQ(sfix::Read(u3), (std::vector<unsigned char>{5, 6, 7}));
    // A pair the layout table refuses fails there.
    Array2dT<signed char> single = Filled<signed char>(1, 1, P1);
    EXPECT_EQ(ErrorOf([&] { ippiMinEvery(Filled<signed char>(1, 1, C3), single); }), kIllegal);
}

}  // namespace
