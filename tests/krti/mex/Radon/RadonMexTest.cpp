// RadonMex end to end: the bin axis, hand-worked projections, conservation of the
// pixel sum, the position of a single pixel's projection, classes, refusals and
// independence of the thread count.
#include <cmath>
#include <cstdint>
#include <limits>

#include "ProjectionTestSupport.h"

namespace {

using zoraru::Array;
using projtest::Values;

// These sixteen digits are enough to give the double nearest to pi.
constexpr double kPi = 3.141592653589793;

// Adds no members; it gives these tests a suite name of their own on top of the inherited helpers.
class Radon : public ProjectionTest {};

// The expected numbers agree with four samples of v/4 placed a quarter pixel from the centre, each
// shared linearly between its two nearest bins. For v = 8, two samples of 2 lie at -0.25 and give
// a quarter of their weight to bin -1: 2 * 2 / 4 = 1. The same holds for bin 1, and the middle
// keeps 6.
TEST_F(Radon, OnePixelSplitsIntoQuarterSamples) {
    // 1 x 1 image of value v: three bins at -1, 0, 1 and (v/8, 3v/4, v/8) at 0 degrees.
    for (bool single : {false, true}) {
        // The uint8 image gives single results and the double image gives double ones, so both
        // kinds of output are run with the same value.
        Array image = single ? zoraru::MakeNumeric<std::uint8_t>({8}, {1, 1}) : zoraru::MakeScalar(8.0);
        Array theta = zoraru::MakeScalar(0.0);
        std::vector<Array> out = Ok("RadonMex", 2, {image.get(), theta.get()});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{3, 1}));
        EXPECT_EQ(DimsOf(out[1]), (std::vector<unsigned>{3, 1}));
        std::vector<double> R, xp;
        // The accessor's type has to match the class of the output, so single results are widened
        // to double here and share the checks below.
        if (single) {
            for (float v : zoraru::Real<float>(out[0].get())) R.push_back(v);
            for (float v : zoraru::Real<float>(out[1].get())) xp.push_back(v);
        } else {
            R = zoraru::Real<double>(out[0].get());
            xp = zoraru::Real<double>(out[1].get());
        }
        EXPECT_EQ(xp, (std::vector<double>{-1, 0, 1}));
        EXPECT_NEAR(R[0], 1.0, 1e-6);
        EXPECT_NEAR(R[1], 6.0, 1e-6);
        EXPECT_NEAR(R[2], 1.0, 1e-6);
    }
}

// a and b are the distances from the centre pixel to the last row and column. h is sqrt(a * a + b
// * b) rounded up, plus 1, and there are 2h + 1 bins. For 7 x 3, sqrt(10) = 3.16 rounds up to 4,
// so h = 5 and there are 11 bins.
TEST_F(Radon, BinCountFollowsTheDistanceToTheFarCorner) {
    struct Case {
        unsigned m, n;
        unsigned bins;
    };
    // 2 x 2: a = b = 1, h = 3; 4 x 4: a = b = 2, h = 4; 0 x 0: a = b = -1, h = 3;
    // 1 x 10: a = 0, b = 5, h = 6; 7 x 3: a = 3, b = 1, h = 5.
    for (const Case& c : {Case{2, 2, 7}, Case{4, 4, 9}, Case{0, 0, 7}, Case{1, 10, 13}, Case{7, 3, 11}}) {
        Array image = zoraru::MakeNumeric<double>(std::vector<double>(c.m * c.n, 1.0), {c.m, c.n});
        std::vector<Array> out = Ok("RadonMex", 2, {image.get()});
        ASSERT_EQ(out.size(), 2u);
        // With theta left out there is one column for each of 180 default angles.
        EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{c.bins, 180})) << c.m << "x" << c.n;
        const std::vector<double> xp = zoraru::Real<double>(out[1].get());
        ASSERT_EQ(xp.size(), c.bins);
        // The axis is symmetric about 0 in steps of 1: seven bins run from -3 to 3.
        for (unsigned k = 0; k < c.bins; ++k) EXPECT_EQ(xp[k], static_cast<double>(k) - (c.bins - 1) / 2.0);
        // An empty image is not refused: it still gives a full 7 x 180 result, filled with zeros.
        if (c.m * c.n == 0) {
            for (double v : zoraru::Real<double>(out[0].get())) EXPECT_EQ(v, 0.0);
        }
    }
}

// Sharing a sample between two neighbouring bins keeps its weight, so a column's sum can differ
// from the image's just by rounding, provided no sample falls outside the bins. The angles include
// negative ones and some past 180 and 360 degrees.
TEST_F(Radon, EveryProjectionKeepsThePixelSum) {
    const unsigned m = 13, n = 9;
    const std::vector<double> x = Values(m * n, 3, -1.0, 2.0);
    double total = 0;
    for (double v : x) total += v;
    const std::vector<double> angles = {0, 1, 37.3, 45, 90, 133, 179, -20, 200, 721.5};
    Array image = zoraru::MakeNumeric<double>(x, {m, n});
    Array theta = Row(angles);
    std::vector<Array> out = Ok("RadonMex", 1, {image.get(), theta.get()});
    ASSERT_EQ(out.size(), 1u);
    const std::vector<unsigned> dims = DimsOf(out[0]);
    ASSERT_EQ(dims[1], angles.size());
    const std::vector<double> R = zoraru::Real<double>(out[0].get());
    for (unsigned a = 0; a < angles.size(); ++a) {
        double s = 0;
        // Each angle is one column of dims[0] bins, so column a starts at a * dims[0].
        for (unsigned k = 0; k < dims[0]; ++k) s += R[k + a * dims[0]];
        EXPECT_NEAR(s, total, 1e-9) << angles[a];
    }
}

TEST_F(Radon, ASinglePixelProjectsOntoItsSignedDistance) {
    // Pixel at ZORARU row r, column c of an m x n image: X = c - cy to the right and
    // Y = cx - r upwards, so its projection at theta is centred on X cos + Y sin.
    const unsigned m = 21, n = 16;
    // Integer division puts the centre on a pixel: 20 / 2 = 10, and 15 / 2 = 7 for the even width,
    // left of the true middle. The third pixel, (10, 7), is this centre and must project onto 0 at
    // every angle.
    const int cx = (m - 1) / 2, cy = (n - 1) / 2;
    for (auto [r, c] : {std::pair<int, int>{3, 12}, {17, 2}, {10, 7}}) {
        std::vector<double> x(m * n, 0.0);
        // r and c count from 0 here, so the pixel (3, 12) has index 3 + 12 * 21 = 255.
        x[static_cast<std::size_t>(r + c * static_cast<int>(m))] = 5.0;
        const std::vector<double> angles = {0, 30, 45, 90, 135, 160, 250};
        Array image = zoraru::MakeNumeric<double>(x, {m, n});
        Array theta = Row(angles);
        std::vector<Array> out = Ok("RadonMex", 2, {image.get(), theta.get()});
        ASSERT_EQ(out.size(), 2u);
        const std::vector<double> R = zoraru::Real<double>(out[0].get());
        const std::vector<double> xp = zoraru::Real<double>(out[1].get());
        const std::size_t nb = xp.size();
        for (std::size_t a = 0; a < angles.size(); ++a) {
            const double th = angles[a] * kPi / 180;
            // For pixel (3, 12), c - cy = 5 and cx - r = 7, so t is 5 at 0 degrees and 7 at 90.
            // The row term is reversed because rows count downwards while Y points up.
            const double t = (c - cy) * std::cos(th) + (cx - r) * std::sin(th);
            // mass is the sum of the column and moment / mass its centre of gravity. Linear
            // sharing between bins keeps the centre of gravity of the samples, so it can be
            // compared with t to 1e-9 although t seldom falls on a bin.
            double mass = 0, moment = 0, peak = -1;
            std::size_t at = 0;
            for (std::size_t k = 0; k < nb; ++k) {
                const double v = R[k + a * nb];
                mass += v;
                moment += v * xp[k];
                // The strict comparison keeps the first of equal peaks, and starting from -1 lets
                // a zero in the first bin count.
                if (v > peak) peak = v, at = k;
            }
            EXPECT_NEAR(mass, 5.0, 1e-12);
            EXPECT_NEAR(moment / mass, t, 1e-9) << angles[a];
            // The peak sits on a whole bin while t lies anywhere between bins, so it is held to
            // within one bin.
            EXPECT_LE(std::fabs(xp[at] - t), 1.0) << angles[a];
        }
    }
}

TEST_F(Radon, ResultClassFollowsTheImageClass) {
    const std::vector<double> v = {0, 1, 2, 3, 1, 0};
    // Uses EXPECT and an explicit return because ASSERT macros return without a value and cannot
    // be used in a lambda that returns int. The projection and the bin axis must share one class.
    auto classOf = [&](const Array& image) {
        std::vector<Array> out = Ok("RadonMex", 2, {image.get()});
        EXPECT_EQ(out.size(), 2u);
        if (out.size() != 2) return -1;
        EXPECT_EQ(_mx2qv_GetClassID(out[0].get()), _mx2qv_GetClassID(out[1].get()));
        return static_cast<int>(_mx2qv_GetClassID(out[0].get()));
    };
    std::vector<bool> bits = {false, true, true, true, true, false};
    EXPECT_EQ(classOf(zoraru::MakeLogical(bits, {2, 3})), zoraru::kSingleClass);
    EXPECT_EQ(classOf(zoraru::MakeNumeric<std::uint8_t>({0, 1, 2, 3, 1, 0}, {2, 3})), zoraru::kSingleClass);
    EXPECT_EQ(classOf(zoraru::MakeNumeric<std::uint16_t>({0, 1, 2, 3, 1, 0}, {2, 3})), zoraru::kSingleClass);
    EXPECT_EQ(classOf(zoraru::MakeNumeric<std::int16_t>({0, 1, 2, 3, 1, 0}, {2, 3})), zoraru::kSingleClass);
    EXPECT_EQ(classOf(zoraru::MakeNumeric<std::int32_t>({0, 1, 2, 3, 1, 0}, {2, 3})), zoraru::kSingleClass);
    EXPECT_EQ(classOf(zoraru::MakeNumeric<float>({0, 1, 2, 3, 1, 0}, {2, 3})), zoraru::kSingleClass);
    EXPECT_EQ(classOf(zoraru::MakeNumeric<double>(v, {2, 3})), zoraru::kDoubleClass);

    // Integer classes are projected by value: the same numbers as the double image.
    Array d = zoraru::MakeNumeric<double>(v, {2, 3});
    Array i = zoraru::MakeNumeric<std::int16_t>({0, 1, 2, 3, 1, 0}, {2, 3});
    std::vector<Array> rd = Ok("RadonMex", 1, {d.get()});
    std::vector<Array> ri = Ok("RadonMex", 1, {i.get()});
    const std::vector<double> a = zoraru::Real<double>(rd[0].get());
    const std::vector<float> b = zoraru::Real<float>(ri[0].get());
    ASSERT_EQ(a.size(), b.size());
    // One side was computed in single precision, so the values are compared with a tolerance and
    // not exactly.
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-5);
}

TEST_F(Radon, AnglesDefaultToWholeDegreesAndNonFiniteAnglesGiveZeroRows) {
    Array image = zoraru::MakeNumeric<double>(Values(25, 1), {5, 5});
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    // An empty theta means the same as leaving it out: 180 angles.
    EXPECT_EQ(DimsOf(Ok("RadonMex", 1, {image.get(), empty.get()})[0])[1], 180u);
    Array one = zoraru::MakeScalar(33.0);
    EXPECT_EQ(DimsOf(Ok("RadonMex", 1, {image.get(), one.get()})[0])[1], 1u);

    // The default equals 0:179 given explicitly.
    Array all = Row(projtest::Range(0, 1, 180));
    EXPECT_EQ(zoraru::Real<double>(Ok("RadonMex", 1, {image.get()})[0].get()),
              zoraru::Real<double>(Ok("RadonMex", 1, {image.get(), all.get()})[0].get()));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Array odd = Row<double>({10, nan, inf, -inf});
    std::vector<Array> out = Ok("RadonMex", 1, {image.get(), odd.get()});
    const std::vector<double> R = zoraru::Real<double>(out[0].get());
    // Four angles were given, so a quarter of the elements is one column. The first nb values
    // belong to 10 degrees and the rest to NaN and the two infinities.
    const std::size_t nb = R.size() / 4;
    double first = 0;
    for (std::size_t k = 0; k < nb; ++k) first += R[k];
    // Shows that the finite angle was still projected; an all-zero result would otherwise pass the
    // loop below.
    EXPECT_GT(first, 0.0);
    for (std::size_t k = nb; k < R.size(); ++k) EXPECT_EQ(R[k], 0.0) << k;
}

// The value -1e-6 sits exactly on the limit, so the limit itself counts as zero, and the test is
// on the magnitude.
TEST_F(Radon, NearZeroPixelsAreNotProjected) {
    // |v| <= 1e-6 counts as zero on both paths; NaN pixels are projected.
    Array tiny = zoraru::MakeNumeric<double>({1e-7, -1e-6, 0, 1e-7}, {2, 2});
    for (double v : zoraru::Real<double>(Ok("RadonMex", 1, {tiny.get()})[0].get())) EXPECT_EQ(v, 0.0);
    Array tinySingle = zoraru::MakeNumeric<float>({1e-7f, 0, 0, 0}, {2, 2});
    for (float v : zoraru::Real<float>(Ok("RadonMex", 1, {tinySingle.get()})[0].get())) EXPECT_EQ(v, 0.0f);
    // Comparisons with NaN are false, so NaN passes a test that skips |v| <= 1e-6. Turning that
    // test round, to project when |v| > 1e-6, would drop NaN pixels and fail here.
    Array withNaN = zoraru::MakeNumeric<double>({0, std::numeric_limits<double>::quiet_NaN(), 0, 0}, {2, 2});
    Array zero = zoraru::MakeScalar(0.0);
    bool sawNaN = false;
    for (double v : zoraru::Real<double>(Ok("RadonMex", 1, {withNaN.get(), zero.get()})[0].get()))
        sawNaN = sawNaN || std::isnan(v);
    EXPECT_TRUE(sawNaN);
}

// The results must match exactly, with no tolerance. Floating-point sums depend on the order of
// addition, so the contributions to a bin must be added in an order that does not vary with the
// number of threads. The 123 angles do not divide evenly among four.
TEST_F(Radon, ThreadCountDoesNotChangeTheResult) {
    for (bool single : {false, true}) {
        const std::vector<double> x = Values(47 * 33, 7, -3, 5);
        std::vector<float> xf(x.begin(), x.end());
        Array image = single ? zoraru::MakeNumeric<float>(xf, {47, 33}) : zoraru::MakeNumeric<double>(x, {47, 33});
        Array theta = Row(projtest::Range(-3.5, 1.7, 123));
        // The count has to be set before the call it is meant for; the single-thread result is the
        // reference.
        SetThreads(1);
        std::vector<Array> one = Ok("RadonMex", 1, {image.get(), theta.get()});
        SetThreads(4);
        std::vector<Array> four = Ok("RadonMex", 1, {image.get(), theta.get()});
        ASSERT_EQ(one.size(), 1u);
        ASSERT_EQ(four.size(), 1u);
        if (single)
            EXPECT_EQ(zoraru::Real<float>(one[0].get()), zoraru::Real<float>(four[0].get()));
        else
            EXPECT_EQ(zoraru::Real<double>(one[0].get()), zoraru::Real<double>(four[0].get()));
    }
}

// An unsupported class is refused with a bare text, whereas a complex or three-dimensional image
// is reported with its argument number and name. int8, uint32 and int64 are refused although
// uint8, int32 and the 16-bit classes are accepted.
TEST_F(Radon, RefusalsCarryTheirTexts) {
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("RadonMex", 1, {i8.get()}), Msg("Unsupported type"));
    Array u32 = zoraru::MakeNumeric<std::uint32_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("RadonMex", 1, {u32.get()}), Msg("Unsupported type"));
    Array i64 = zoraru::MakeNumeric<std::int64_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("RadonMex", 1, {i64.get()}), Msg("Unsupported type"));
    Array complex = zoraru::MakeComplex<double>({1, 2}, {0, 1}, {1, 2});
    EXPECT_EQ(ErrorOf("RadonMex", 1, {complex.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting a real valued array."));
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    EXPECT_EQ(ErrorOf("RadonMex", 1, {cube.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting 2d array."));
    Array image = zoraru::MakeScalar(1.0);
    // A theta of 2 x 2 is refused and not read as four angles.
    Array matrix = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("RadonMex", 1, {image.get(), matrix.get()}),
              Msg("Error while checking input argument #2, \"theta\"\nExpecting vector."));
    EXPECT_EQ(ErrorOf("RadonMex", 1, {}), Msg("Radon: number of input arguments must be at least 1."));
    // The projection and the bin axis are the two outputs there are, so a request for a third is
    // refused.
    EXPECT_EQ(ErrorOf("RadonMex", 3, {image.get()}), Msg("Radon: number of output arguments must be at most 2."));
}

}  // namespace
