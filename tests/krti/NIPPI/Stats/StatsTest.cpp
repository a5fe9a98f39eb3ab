// Sums, means, deviations, norms, quality index and integrals through the wrappers:
// their checks and messages, layout refusals, and hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "NIPPI/NIppiStats.h"
#include "StatsFixture.h"

namespace {

using sfix::ErrorOf;
using sfix::Image;

// Refused layouts and unknown norm codes both end in this text, so a test that expects it has to
// get everything else about its arguments right.
const char* const kIllegal = "Error Message: Illegal input value";

TEST(NippiSum, RegionOnlyAndArraysWithoutElements) {
    // Starts at a value no sum below can give, so a call that returns ippStsNoErr without writing
    // its result is noticed.
    double s = -1;
    // The margin (200) never counts.
    ASSERT_EQ(ippiSum(Image<unsigned char>(2, 2, {1, 2, 3, 4}, C1, 200), &s), ippStsNoErr);
    EXPECT_EQ(s, 10.0);
    // Floats near 1e8 are 8 apart, so 100000000.5 can only come out if the samples are added in
    // double. The sources hold both addends exactly.
    ASSERT_EQ(ippiSum(Image<float>(2, 1, {0.5f, 1e8f}, C1, 7.0f), &s, ippAlgHintNone), ippStsNoErr);
    EXPECT_EQ(s, 100000000.5);
    ASSERT_EQ(ippiSum(Image<double>(1, 3, {1.5, 2, 3}, C1, 9.0), &s), ippStsNoErr);
    EXPECT_EQ(s, 6.5);
    // Arrays without elements sum to 0 whatever their type and layout.
    s = -1;
    EXPECT_EQ(ippiSum(Array2dT<unsigned char>(), &s), ippStsNoErr);
    EXPECT_EQ(s, 0.0);
    s = -1;
    // C3 passes here because the array has no elements. The 2 x 2 P3 array of doubles in
    // LayoutsAndTheStatusOfFailingRows is refused, so emptiness has to be decided before the
    // layout.
    EXPECT_EQ(ippiSum(Array2dT<double>(Size2d<int>(0, 0), C3), &s), ippStsNoErr);
    EXPECT_EQ(s, 0.0);
    s = -1;
    EXPECT_EQ(ippiSum(Array2dT<int>(), &s), ippStsNoErr);
    EXPECT_EQ(s, 0.0);
}

TEST(NippiSum, IntRowsAreSummedIn64Bits) {
    // Saturated 32-bit row sums would give 2147483647 + (-2147483648) = -1.
    const int big = std::numeric_limits<int>::max();
    double s = 0;
    // Row 0 sums to 3 * 2147483647 = 6442450941 and row 1 to -2 * 2147483647 - 7 = -4294967301.
    // Both leave the 32-bit range, but their total, 2147483640, fits again.
    ASSERT_EQ(ippiSum(Image<int>(3, 2, {big, big, big, -big, -big, -7}), &s), ippStsNoErr);
    EXPECT_EQ(s, 2147483640.0);
    ASSERT_EQ(ippiSum(Image<int>(3, 1, {big, big, big}), &s), ippStsNoErr);
    // The factor 3.0 makes the expected value a double product; 3 * big in int would overflow.
    EXPECT_EQ(s, 3.0 * big);
}

TEST(NippiSum, LayoutsAndTheStatusOfFailingRows) {
    double s = 0;
    EXPECT_EQ(ErrorOf([&] { ippiSum(sfix::Filled<int>(2, 2, C3), &s); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiSum(sfix::Filled<double>(2, 2, P3), &s); }), kIllegal);
    // A zero-width ROI of a real array: every row call fails, and the loop says so.
    const Array2dT<double> d = Image<double>(3, 2, {1, 2, 3, 4, 5, 6});
    // The ROI is 0 wide and 2 high, so the row loop does run. The status is the whole result here,
    // and s is deliberately not read.
    EXPECT_EQ(ippiSum(sfix::View(d, 0, 0, 0, 2), &s), ippStsSizeErr);
    // No rows: nothing fails, the sum is 0.
    EXPECT_EQ(ippiSum(sfix::View(d, 0, 0, 3, 0), &s), ippStsNoErr);
    EXPECT_EQ(s, 0.0);
}

TEST(NippiSumRows, OneValuePerRow) {
    // Row 0 is 1 + 2 + 3.5 = 6.5. Row 1 is -1 + 0 + 16777216 = 16777215, the largest odd integer
    // range a float still holds exactly, so the float result can be compared with EXPECT_EQ. The
    // margin of 5 would shift both sums if it were read.
    const Array2dT<float> src = Image<float>(3, 2, {1, 2, 3.5f, -1, 0, 16777216.0f}, C1, 5.0f);
    VectorNT<float> f(2);
    ASSERT_EQ(ippiSumRows(src, f), ippStsNoErr);
    EXPECT_EQ(f.GetData()[0], 6.5f);
    EXPECT_EQ(f.GetData()[1], 16777215.0f);
    VectorNT<double> d(2);
    ASSERT_EQ(ippiSumRows(src, d), ippStsNoErr);
    EXPECT_EQ(d.GetData()[0], 6.5);
    EXPECT_EQ(d.GetData()[1], 16777215.0);
    // The result length must equal the row count exactly. One element too few and one too many are
    // both refused, each with a different result type so that both overloads are covered.
    VectorNT<float> shortVector(1);
    EXPECT_EQ(ErrorOf([&] { ippiSumRows(src, shortVector); }), "Error Message: Sizes mismatch");
    VectorNT<double> longVector(3);
    EXPECT_EQ(ErrorOf([&] { ippiSumRows(src, longVector); }), "Error Message: Sizes mismatch");
    // This source has two rows and d has two elements, so the lengths agree and the C3 layout is
    // left as the reason for the refusal.
    EXPECT_EQ(ErrorOf([&] { ippiSumRows(sfix::Filled<float>(2, 2, C3), d); }), kIllegal);
}

TEST(NippiMeanRows, OneMeanPerRowAndItsMessage) {
    const Array2dT<float> src = Image<float>(2, 2, {1, 2, 3, 5});
    VectorNT<float> m(2);
    ASSERT_EQ(ippiMeanRows(src, m, ippAlgHintAccurate), ippStsNoErr);
    EXPECT_EQ(m.GetData()[0], 1.5f);
    EXPECT_EQ(m.GetData()[1], 4.0f);
    VectorNT<float> wrong(3);
    // Unlike ippiSumRows, this wrapper names the operands in its message, so the two texts are not
    // interchangeable.
    EXPECT_EQ(ErrorOf([&] { ippiMeanRows(src, wrong, ippAlgHintNone); }), "Error Message: Sizes mismatch, Src,Mean");
}

TEST(NippiMean, EveryTypeAndTheDoubleEdgeCases) {
    double m = -1;
    ASSERT_EQ(ippiMean(Image<unsigned char>(2, 1, {1, 4}, C1, 255), &m), ippStsNoErr);
    EXPECT_EQ(m, 2.5);
    ASSERT_EQ(ippiMean(Image<short>(3, 1, {-3, 5, 1}), &m), ippStsNoErr);
    EXPECT_EQ(m, 1.0);
    // 65535 + 1 = 65536 no longer fits in 16 bits; the mean 32768 shows that the sum is kept in
    // something wider.
    ASSERT_EQ(ippiMean(Image<unsigned short>(2, 1, {65535, 1}), &m), ippStsNoErr);
    EXPECT_EQ(m, 32768.0);
    ASSERT_EQ(ippiMean(Image<float>(2, 1, {1, 2}), &m, ippAlgHintNone), ippStsNoErr);
    EXPECT_EQ(m, 1.5);
    ASSERT_EQ(ippiMean(Image<double>(2, 2, {1, 2, 3, 4}), &m), ippStsNoErr);
    EXPECT_EQ(m, 2.5);
    // An ROI without rows: the sum 0 divided by 1; an array without elements: 0.
    m = -1;
    // The view has width 2 and height 0. Dividing by its pixel count would be 0 / 0, hence the
    // divisor 1. The temporary image lives until the end of the whole expression, so its pixels
    // outlast the call.
    EXPECT_EQ(ippiMean(sfix::View(Image<double>(2, 2, {1, 2, 3, 4}), 0, 0, 2, 0), &m), ippStsNoErr);
    EXPECT_EQ(m, 0.0);
    m = -1;
    EXPECT_EQ(ippiMean(Array2dT<double>(), &m), ippStsNoErr);
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(ErrorOf([&] { ippiMean(sfix::Filled<unsigned char>(2, 2, C3), &m); }), kIllegal);
    // short and unsigned short check no layout: a C3 image is read as its first samples.
    EXPECT_EQ(ippiMean(sfix::Filled<short>(2, 2, C3, short(4)), &m), ippStsNoErr);
    EXPECT_EQ(m, 4.0);
}

TEST(NippiMeanStdDev, PopulationDeviationAndChannelRefusal) {
    double m = 0, d = 0;
    // The sum 40 over 8 values gives the mean 5. The squared deviations 9 + 1 + 1 + 1 + 0 + 0 + 4
    // + 16 add up to 32, and the root of 32 / 8 is 2. Dividing by n - 1 instead would give about
    // 2.14.
    ASSERT_EQ(ippiMean_StdDev(Image<unsigned char>(4, 2, {2, 4, 4, 4, 5, 5, 7, 9}), &m, &d), ippStsNoErr);
    EXPECT_EQ(m, 5.0);
    EXPECT_EQ(d, 2.0);
    // Negative samples have to keep their sign: (-3 + 1) / 2 = -1, and both values lie 2 away from
    // it. Read as unsigned, -3 would count as 253.
    ASSERT_EQ(ippiMean_StdDev(Image<signed char>(2, 1, {-3, 1}), &m, &d), ippStsNoErr);
    EXPECT_EQ(m, -1.0);
    EXPECT_EQ(d, 2.0);
    ASSERT_EQ(ippiMean_StdDev(Image<unsigned short>(2, 1, {0, 4}), &m, &d), ippStsNoErr);
    EXPECT_EQ(d, 2.0);
    ASSERT_EQ(ippiMean_StdDev(Image<float>(2, 1, {1.5f, 2.5f}), &m, &d), ippStsNoErr);
    EXPECT_EQ(m, 2.0);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(ErrorOf([&] { ippiMean_StdDev(sfix::Filled<unsigned char>(2, 2, C3), &m, &d); }),
              "Error Message: Illegal channel type");
    EXPECT_EQ(ErrorOf([&] { ippiMean_StdDev(sfix::Filled<float>(2, 2, AC4), &m, &d); }),
              "Error Message: Illegal channel type");
    // A layout no pair exists for fails in the pair lookup itself.
    EXPECT_EQ(ErrorOf([&] { ippiMean_StdDev(Array2dT<float>(Size2d<int>(2, 2), C2X), &m, &d); }), kIllegal);
}

TEST(NippiStdDev, SampleDeviationOfAVector) {
    double d = 0;
    // The same eight values as in the ippiMean_StdDev test, with the squared deviations 32 now
    // divided by n - 1 = 7. The two functions therefore answer differently for equal data.
    ASSERT_EQ(ippiStdDev(sfix::Vector<double>({2, 4, 4, 4, 5, 5, 7, 9}), &d), ippStsNoErr);
    EXPECT_DOUBLE_EQ(d, std::sqrt(32.0 / 7.0));
    EXPECT_EQ(ippiStdDev(VectorNT<double>(), &d), ippStsNullPtrErr);  // no elements, no address
    // ErrorOf gives this text when nothing is thrown. The line shows that a plain vector passes
    // the checks; neither the status nor d is looked at.
    EXPECT_EQ(ErrorOf([&] { ippiStdDev(sfix::Vector<double>({1, 2}), &d); }), "no exception");
    VectorNT<double> c3(2);
    // A vector carries a channel type too, and the wrapper checks it although the length and the
    // data are acceptable.
    c3.SetChannelType(C3);
    EXPECT_EQ(ErrorOf([&] { ippiStdDev(c3, &d); }), "Error Message: Illegal channel type");
}

TEST(NippiNorm, CodesAndTypes) {
    const Array2dT<unsigned char> a = Image<unsigned char>(2, 1, {3, 4}, C1, 100);
    struct Case {
        int code;
        double value;
    };
    // Code 0 is the root of the sum of squares, sqrt(9 + 16) = 5; code 1 the sum of magnitudes, 3
    // + 4 = 7; code 2 the largest magnitude, 4. The three values differ, so a mixed-up code cannot
    // pass.
    for (const Case& c : {Case{0, 5.0}, Case{1, 7.0}, Case{2, 4.0}}) {
        double v = -1;
        ASSERT_EQ(ippiNorm(a, &v, c.code), ippStsNoErr);
        EXPECT_EQ(v, c.value) << c.code;
        ASSERT_EQ(ippiNorm(Image<short>(2, 1, {-3, 4}), &v, c.code), ippStsNoErr);
        EXPECT_EQ(v, c.value) << c.code;
        ASSERT_EQ(ippiNorm(Image<unsigned short>(2, 1, {3, 4}), &v, c.code), ippStsNoErr);
        EXPECT_EQ(v, c.value) << c.code;
        // The float overload takes the accuracy hint before the code. Both are integer-like
        // arguments, so their order matters when a call is changed.
        ASSERT_EQ(ippiNorm(Image<float>(2, 1, {3, -4}), &v, ippAlgHintAccurate, c.code), ippStsNoErr);
        EXPECT_EQ(v, c.value) << c.code;
        ASSERT_EQ(ippiNorm(sfix::Vector<double>({-3, 4}), &v, c.code), ippStsNoErr);
        EXPECT_EQ(v, c.value) << c.code;
    }
    double v = 0;
    // The accepted codes are 0 to 2. The values 3, -1 and 4 lie just outside on either side, and
    // each overload family has a check of its own.
    EXPECT_EQ(ErrorOf([&] { ippiNorm(a, &v, 3); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiNorm(Image<float>(1, 1, {1}), &v, ippAlgHintNone, -1); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiNorm(sfix::Vector<double>({1}), &v, 4); }), kIllegal);
}

TEST(NippiNormDiff, SizesCodesAndValues) {
    double v = 0;
    // The differences are 3 and -4, which gives sqrt(9 + 16) = 5. In unsigned bytes 0 - 4 would
    // wrap to 252 and spoil the norm.
    const Array2dT<unsigned char> a = Image<unsigned char>(2, 1, {10, 0}), b = Image<unsigned char>(2, 1, {7, 4});
    ASSERT_EQ(ippiNormDiff(a, b, &v, 0), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    // The largest difference is |-5 - 5| = 10; subtracting the magnitudes instead would give 0.
    ASSERT_EQ(ippiNormDiff(Image<short>(1, 1, {-5}), Image<short>(1, 1, {5}), &v, 2), ippStsNoErr);
    EXPECT_EQ(v, 10.0);
    // |0 - 1| + |9 - 7| = 3, again with one difference of each sign.
    ASSERT_EQ(ippiNormDiff(Image<unsigned short>(2, 1, {0, 9}), Image<unsigned short>(2, 1, {1, 7}), &v, 1),
              ippStsNoErr);
    EXPECT_EQ(v, 3.0);
    ASSERT_EQ(ippiNormDiff(Image<float>(2, 1, {1, 1}), Image<float>(2, 1, {4, -3}), &v, ippAlgHintNone, 0),
              ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    ASSERT_EQ(ippiNormDiff(sfix::Vector<double>({1, 2}), sfix::Vector<double>({4, 6}), &v, 0), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    // 2 x 1 against 1 x 2: the pixel counts are equal, so width and height must be compared
    // separately.
    EXPECT_EQ(ErrorOf([&] { ippiNormDiff(a, Image<unsigned char>(1, 2, {1, 2}), &v, 0); }),
              "Error Message: Sizes mismatch: Src1, Src2");
    EXPECT_EQ(ErrorOf([&] { ippiNormDiff(sfix::Vector<double>({1, 2}), sfix::Vector<double>({1}), &v, 0); }),
              "Error Message: Sizes mismatch: Src1, Src2");
    EXPECT_EQ(ErrorOf([&] { ippiNormDiff(a, b, &v, 7); }), kIllegal);
}

TEST(NippiQualityIndex, ValuesAndSizes) {
    float q = 0;
    // The index is 4 * cov * mx * my / ((vx + vy) * (mx^2 + my^2)). With means 2.5 and 5,
    // variances 1.25 and 5 and covariance 2.5 this is 125 / (6.25 * 31.25) = 0.64. Dividing by n
    // or by n - 1 makes no difference, since the factor cancels.
    ASSERT_EQ(ippiQualityIndex(Image<unsigned char>(4, 1, {1, 2, 3, 4}), Image<unsigned char>(4, 1, {2, 4, 6, 8}), &q),
              ippStsNoErr);
    EXPECT_FLOAT_EQ(q, 0.64f);
    ASSERT_EQ(ippiQualityIndex(Image<unsigned short>(2, 1, {1, 2}), Image<unsigned short>(2, 1, {1, 2}), &q),
              ippStsNoErr);
    EXPECT_FLOAT_EQ(q, 1.0f);
    ASSERT_EQ(ippiQualityIndex(Image<float>(2, 1, {1, 2}), Image<float>(2, 1, {2, 1}), &q), ippStsNoErr);
    // Both means are 1.5, both variances 0.25 and the covariance is -0.25. The numerator is -2.25
    // and the denominator 0.5 * 4.5 = 2.25, so reversed samples reach the lower end of the range,
    // -1.
    EXPECT_FLOAT_EQ(q, -1.0f * 4 * 0.25f * 1.5f * 1.5f / (0.5f * 4.5f));
    EXPECT_EQ(ErrorOf([&] { ippiQualityIndex(Image<float>(2, 1, {1, 2}), Image<float>(1, 1, {1}), &q); }),
              "Error Message: Sizes mismatch: Src1, Src2");
}

TEST(NippiSqrIntegral, SizesAndValues) {
    const Array2dT<unsigned char> src = Image<unsigned char>(4, 3, std::vector<unsigned char>(12, 2), C1, 50);
    // Integrals are one wider and one higher than the source, because row 0 and column 0 stand for
    // empty sums. A 4 x 3 image therefore needs 5 x 4.
    Array2dT<float> in(Size2d<int>(5, 4), C1);
    Array2dT<double> sq(Size2d<int>(5, 4), C1);
    ASSERT_EQ(ippiSqrIntegral(src, in, sq, 1.0f, 0.5), ippStsNoErr);
    // The last entry covers all 12 pixels: 12 * 2 = 24 in the plain sum and 12 * 4 = 48 in the
    // squared one, each on top of its own start value.
    EXPECT_EQ(sfix::At(in, 4, 3), 1.0f + 24);
    EXPECT_EQ(sfix::At(sq, 4, 3), 0.5 + 48);
    // Entry (2, 1) covers the two pixels left of and above it, 2 * 2 = 4. Entry (0, 3) covers none
    // and keeps the start value.
    EXPECT_EQ(sfix::At(in, 2, 1), 1.0f + 4);
    EXPECT_EQ(sfix::At(in, 0, 3), 1.0f);
    Array2dT<float> same(Size2d<int>(4, 3), C1);
    EXPECT_EQ(ErrorOf([&] { ippiSqrIntegral(src, same, sq, 0, 0); }), "Error Message: Sizes mismatch: Src, Int");
    // The first integral fits here, so the check gets as far as the second one, which is a row
    // short.
    Array2dT<double> sqSmall(Size2d<int>(5, 3), C1);
    EXPECT_EQ(ErrorOf([&] { ippiSqrIntegral(src, in, sqSmall, 0, 0); }), "Error Message: Sizes mismatch: Src, IntSqr");
    Array2dT<float> in3(Size2d<int>(5, 4), C3);
    EXPECT_EQ(ErrorOf([&] { ippiSqrIntegral(src, in3, sq, 0, 0); }), kIllegal);
}

TEST(NippiRectStdDev, SizeChecks) {
    // Integrals of a 9 x 9 image of 3 everywhere: zero deviation.
    const Array2dT<unsigned char> img = sfix::Filled<unsigned char>(9, 9, C1, 3);
    Array2dT<float> in(Size2d<int>(10, 10), C1);
    Array2dT<double> sq(Size2d<int>(10, 10), C1);
    ASSERT_EQ(ippiSqrIntegral(img, in, sq, 0, 0), ippStsNoErr);
    Array2dT<float> dst = sfix::Filled<float>(8, 8, C1, -1.0f);
    // The integral is 10 wide and the rectangle ends at 0 + 2, which leaves 10 - 2 = 8 positions
    // per axis, exactly the destination size. The fill of -1 shows that the last pixel really is
    // written.
    ASSERT_EQ(ippiRectStdDev(in, sq, dst, IppiRect{0, 0, 2, 2}), ippStsNoErr);
    EXPECT_EQ(sfix::At(dst, 7, 7), 0.0f);
    // The offset counts as well as the extent: 1 + 2 = 3 leaves 7 columns for a destination of 8.
    // In the next call the height 3 leaves 7 rows.
    EXPECT_EQ(ErrorOf([&] { ippiRectStdDev(in, sq, dst, IppiRect{1, 0, 2, 2}); }),
              "Error Message: Sizes mismatch: Src, Dst");
    EXPECT_EQ(ErrorOf([&] { ippiRectStdDev(in, sq, dst, IppiRect{0, 0, 2, 3}); }),
              "Error Message: Sizes mismatch: Src, Dst");
    Array2dT<double> sqOther(Size2d<int>(10, 9), C1);
    EXPECT_EQ(ErrorOf([&] { ippiRectStdDev(in, sqOther, dst, IppiRect{0, 0, 2, 2}); }),
              "Error Message: Sizes mismatch: Src, Sqr");
    // A rectangle starting left of the integral is refused by the IPP function.
    Array2dT<float> small(Size2d<int>(7, 7), C1);
    // 7 x 7 is less than the integral allows, and it gets past the wrapper's size check. A status
    // comes back rather than an exception.
    EXPECT_EQ(ippiRectStdDev(in, sq, small, IppiRect{-1, 0, 2, 2}), ippStsSizeErr);
    Array2dT<float> dst3(Size2d<int>(8, 8), C3);
    EXPECT_EQ(ErrorOf([&] { ippiRectStdDev(in, sq, dst3, IppiRect{0, 0, 2, 2}); }), kIllegal);
}

}  // namespace
