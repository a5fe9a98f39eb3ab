// iRadonMex end to end: reconstruction of a phantom from its Radon transform for
// every interpolation in both precisions, the output grid and region rules, options,
// the filter output, the mended angle count and zero frequency scale, and thread
// independence.
#include <cmath>
#include <cstdint>
#include <limits>

#include "ProjectionTestSupport.h"

namespace {

using zoraru::Array;
using projtest::Range;
using projtest::Values;

// Runs iRadonMex on phantom projections and on small generated matrices. Projections makes a
// phantom and its transform with two other Mex functions, Image runs a call that must succeed and
// checks the size of the result, and AsDouble brings both precisions to one type for comparison.
// Many tests work by comparing two calls that must agree exactly or must differ, which avoids
// stored images. Matrices are held column by column, one column per angle.
class IRadon : public ProjectionTest {
protected:
    // Phantom(n) and its Radon transform at 0 .. 179 degrees.
    void Projections(unsigned n, bool single, Array& phantom, Array& R) {
        // The two arrays go back through references because the ASSERT macros below need a
        // function that returns void.
        Array size = zoraru::MakeScalar(n);
        std::vector<Array> p = Ok("PhantomMex", 1, {size.get()});
        ASSERT_EQ(p.size(), 1u);
        phantom = std::move(p[0]);
        Array input;
        // Only the input of the transform is converted; the phantom stays double and serves as the
        // truth for both precisions.
        if (single) {
            const std::vector<double> d = zoraru::Real<double>(phantom.get());
            input = zoraru::MakeNumeric<float>(std::vector<float>(d.begin(), d.end()), {n, n});
        } else {
            // A clone, because the phantom itself has to stay with the caller.
            input = phantom.Clone();
        }
        Array theta = Row(Range(0, 1, 180));
        std::vector<Array> r = Ok("RadonMex", 1, {input.get(), theta.get()});
        ASSERT_EQ(r.size(), 1u);
        R = std::move(r[0]);
    }
    // Every float has an exact double value, so widening keeps exact comparisons between single
    // results meaningful.
    static std::vector<double> AsDouble(const Array& a) {
        if (_mx2qv_GetClassID(a.get()) == zoraru::kSingleClass) {
            const std::vector<float> f = zoraru::Real<float>(a.get());
            return std::vector<double>(f.begin(), f.end());
        }
        return zoraru::Real<double>(a.get());
    }
    // Checks the size but not the class, since AsDouble hides it; tests that care about the class
    // call Ok and look at the output themselves. On a wrong number of outputs it returns an empty
    // vector.
    std::vector<double> Image(const std::vector<const mxArray*>& inputs, std::vector<unsigned> dims) {
        std::vector<Array> out = Ok("iRadonMex", 1, inputs);
        if (out.size() != 1) return {};
        EXPECT_EQ(DimsOf(out[0]), dims);
        return AsDouble(out[0]);
    }
};

TEST_F(IRadon, ReconstructsThePhantomWithEveryInterpolation) {
    const unsigned n = 128;
    for (bool single : {false, true}) {
        Array phantom, R;
        Projections(n, single, phantom, R);
        const std::vector<double> truth = zoraru::Real<double>(phantom.get());
        Array theta = Row(Range(0, 1, 180));
        Array property = Text("OutputSize");
        // The size is passed so that the image lies pixel for pixel on the phantom, whatever the
        // default grid for this number of samples would be.
        Array size = zoraru::MakeScalar(n);
        // The words are in mixed case on purpose of the comparison: each must be recognised as
        // written here, next to a property that follows it.
        for (const char* method : {"Linear", "Nearest", "Cubic", "spline"}) {
            Array word = Text(method);
            std::vector<Array> out = Ok("iRadonMex", 1, {R.get(), theta.get(), word.get(), property.get(), size.get()});
            ASSERT_EQ(out.size(), 1u);
            // The class of the image follows the class of R.
            EXPECT_EQ(_mx2qv_GetClassID(out[0].get()), single ? zoraru::kSingleClass : zoraru::kDoubleClass);
            EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{n, n}));
            // Inside the skull (radius 0.3 of the side), away from its sharp edges; the
            // intensities there are 0.02 .. 0.04 apart.
            const double rms = projtest::DiscRms(AsDouble(out[0]), truth, n, 0.3 * n);
            // "Nearest" takes a single sample without blending its neighbours, so it gets the
            // looser bound.
            EXPECT_LT(rms, std::string(method) == "Nearest" ? 0.015 : 0.01) << method << (single ? " single" : " double");
        }
    }
}

TEST_F(IRadon, DefaultGridAndOutputSize) {
    // M = 11: N = 2 floor(11 / 2.83) = 6; M = 2: N = 0, an empty matrix of the class.
    Array R11 = zoraru::MakeNumeric<double>(Values(11 * 4, 1), {11, 4});
    Array theta4 = Row<double>({0, 45, 90, 135});
    // 11 / 2.83 is 3.9, cut to 3 and doubled to 6. The side is therefore even for any number of
    // samples.
    Image({R11.get(), theta4.get()}, {6, 6});
    Array R2 = zoraru::MakeNumeric<float>({1, 2, 3, 4}, {2, 2});
    Array theta2 = Row<double>({0, 90});
    std::vector<Array> out = Ok("iRadonMex", 2, {R2.get(), theta2.get()});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(zoraru::detail::Count(out[0].get()), 0u);
    EXPECT_EQ(_mx2qv_GetClassID(out[0].get()), zoraru::kSingleClass);
    // The filter is still delivered when the image is empty, here at its minimum length, as twice
    // 2 samples is far below 64.
    EXPECT_EQ(zoraru::detail::Count(out[1].get()), 64u);

    // "OutputSize" [] and "ROI" [] are not given; 100.7 is 100.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array osize = Text("OutputSize");
    Array roi = Text("ROI");
    const std::vector<double> plain = Image({R11.get(), theta4.get()}, {6, 6});
    // The name with an empty value has to be read as a pair and then dropped; the result must
    // equal the plain call exactly.
    EXPECT_EQ(Image({R11.get(), theta4.get(), osize.get(), empty.get(), roi.get(), empty.get()}, {6, 6}), plain);
    Array big = zoraru::MakeScalar(100.7);
    Image({R11.get(), theta4.get(), osize.get(), big.get()}, {100, 100});
}

TEST_F(IRadon, RegionIsAPartOfTheFullGrid) {
    // N = 8: coordinates -3 .. 4. ROI [-2 0 3 4]: rows 0 .. 3, columns -2 .. 2.
    Array R = zoraru::MakeNumeric<double>(Values(15 * 6, 4), {15, 6});
    Array theta = Row<double>({0, 30, 60, 90, 120, 150});
    Array osize = Text("OutputSize");
    Array eight = zoraru::MakeScalar(8.0);
    // The full image is the reference: a region must give the very same numbers, not a grid of its
    // own.
    const std::vector<double> full = Image({R.get(), theta.get(), osize.get(), eight.get()}, {8, 8});
    Array roiWord = Text("ROI");
    Array roi = Row<double>({-2, 0, 3, 4});
    // The order is x1, y1, x2, y2 and the upper ends are left out, so the width is 3 - (-2) = 5
    // and the height 4 - 0 = 4. The size is rows first, hence 4 by 5.
    const std::vector<double> part = Image({R.get(), theta.get(), osize.get(), eight.get(), roiWord.get(), roi.get()}, {4, 5});
    // Coordinate -3 has index 0, so row 0 of the region is row 3 of the full image and column -2
    // is column 1. The first element of the part is thus full[3 + 8 * 1], number 11.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(part[static_cast<std::size_t>(i + 4 * j)], full[static_cast<std::size_t>((i + 3) + 8 * (j + 1))]);

    // The same in single precision; coordinates round to whole numbers.
    const std::vector<double> d = zoraru::Real<double>(R.get());
    Array Rs = zoraru::MakeNumeric<float>(std::vector<float>(d.begin(), d.end()), {15, 6});
    // Rounds to -2, 0, 3, 4, the region used above. Cutting would give -2, 0, 2, 3 and a 3 by 4
    // result, which the size check would catch.
    Array roundRoi = Row<double>({-2.4, 0.2, 2.6, 3.7});
    Image({Rs.get(), theta.get(), osize.get(), eight.get(), roiWord.get(), roundRoi.get()}, {4, 5});

    // Zero width gives an empty result; a reversed or malformed region is refused.
    Array flat = Row<double>({1, 1, 1, 5});
    std::vector<Array> out = Ok("iRadonMex", 1, {R.get(), theta.get(), roiWord.get(), flat.get()});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(zoraru::detail::Count(out[0].get()), 0u);
    const std::string bad = Msg("'ROI' property must be given as [x1,y1,x2,y2]");
    // In turn: too few values, too many values, x reversed (3 > 1) and y reversed (4 > 2). All
    // share one text.
    for (const std::vector<double>& v : {std::vector<double>{1, 2, 3}, {1, 2, 3, 4, 5}, {3, 0, 1, 4}, {0, 4, 1, 2}}) {
        Array r = Row(v);
        EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), theta.get(), roiWord.get(), r.get()}), bad);
    }
}

TEST_F(IRadon, OptionsClassesAndTheFilterOutput) {
    Array R = zoraru::MakeNumeric<double>(Values(20 * 3, 2), {20, 3});
    Array theta = Row<double>({0, 60, 120});
    Array hann = Text("HaNn");
    Array hannLower = Text("hann");
    Array hamming = Text("hamming");
    // An option word is found in any case and even before R; the remaining arguments then keep
    // their order. The side 14 is the default for 20 samples: 20 / 2.83 is 7.07, cut to 7 and
    // doubled.
    EXPECT_EQ(Image({R.get(), theta.get(), hann.get()}, {14, 14}), Image({hannLower.get(), R.get(), theta.get()}, {14, 14}));
    // Guards the line above: two windows that were both ignored would also give equal images.
    EXPECT_NE(Image({R.get(), theta.get(), hann.get()}, {14, 14}), Image({R.get(), theta.get(), hamming.get()}, {14, 14}));

    // An abbreviation is no option: ignored as the third argument, refused after it.
    Array han = Text("han");
    EXPECT_EQ(Image({R.get(), theta.get(), han.get()}, {14, 14}), Image({R.get(), theta.get()}, {14, 14}));
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), theta.get(), han.get(), han.get()}),
              Msg("Error while checking input argument #3, \nExcpecting one of the following strings:\nram-lak, "
                  "shepp-logan, cosine, hamming, hann, nearest, linear, cubic, spline, OutputSize, Nyq, ROI.\n"
                  "Instead, it's value is:'han'"));

    // Classes: double in, double out; single, uint8 and int16 by value into single.
    const std::vector<double> d = zoraru::Real<double>(R.get());
    std::vector<std::uint8_t> u8;
    std::vector<std::int16_t> i16;
    // The casts drop the fractions. The float matrix is built from the resulting bytes, so it
    // holds exactly the same numbers as the uint8 one.
    for (double v : d) u8.push_back(static_cast<std::uint8_t>(v * 200)), i16.push_back(static_cast<std::int16_t>(v * 200));
    std::vector<float> f(u8.begin(), u8.end());
    Array Ru8 = zoraru::MakeNumeric<std::uint8_t>(u8, {20, 3});
    Array Rf = zoraru::MakeNumeric<float>(f, {20, 3});
    std::vector<Array> a = Ok("iRadonMex", 1, {Ru8.get(), theta.get()});
    std::vector<Array> b = Ok("iRadonMex", 1, {Rf.get(), theta.get()});
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(_mx2qv_GetClassID(a[0].get()), zoraru::kSingleClass);
    // Exact equality shows that bytes are taken at face value and not scaled to 0 .. 1.
    EXPECT_EQ(zoraru::Real<float>(a[0].get()), zoraru::Real<float>(b[0].get()));
    Array Ri16 = zoraru::MakeNumeric<std::int16_t>(i16, {20, 3});
    EXPECT_EQ(_mx2qv_GetClassID(Ok("iRadonMex", 1, {Ri16.get(), theta.get()})[0].get()), zoraru::kSingleClass);
    Array logical = zoraru::MakeLogical(std::vector<bool>(60, true), {20, 3});
    // Logical data are refused rather than converted; the check looks only for the place and name
    // of the argument.
    EXPECT_NE(ErrorOf("iRadonMex", 1, {logical.get(), theta.get()}).find("#1, \"Radon\""), std::string::npos);

    // The filter: Nf bins, 0 at bin 0 and 1 at bin Nf / 2 for "ram-lak".
    for (auto [m, nf] : {std::pair<unsigned, unsigned>{32, 64}, {33, 128}, {64, 128}}) {
        Array Rm = zoraru::MakeNumeric<double>(Values(m, 5), {m, 1});
        Array zero = zoraru::MakeScalar(0.0);
        std::vector<Array> out = Ok("iRadonMex", 2, {Rm.get(), zero.get()});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(DimsOf(out[1]), (std::vector<unsigned>{nf, 1}));
        const std::vector<double> H = zoraru::Real<double>(out[1].get());
        EXPECT_EQ(H[0], 0.0);
        EXPECT_EQ(H[nf / 2], 1.0);
    }

    // Ten arguments: R, theta, two options and three properties.
    Array osize = Text("OutputSize"), nyq = Text("Nyq"), roi = Text("ROI"), cubic = Text("cubic");
    Array ten = zoraru::MakeScalar(10.0), half = zoraru::MakeScalar(0.5), region = Row<double>({-1, -1, 2, 3});
    // Every kind of argument in one call. The region spans x from -1 to 2 and y from -1 to 3,
    // which gives 4 rows and 3 columns and overrides the side of 10.
    Image({R.get(), theta.get(), hann.get(), cubic.get(), osize.get(), ten.get(), nyq.get(), half.get(), roi.get(),
           region.get()},
          {4, 3});
}

// Unlike "FrequencyScaling" of iFanBeamMex, "Nyq" may be 0. Each window must then give an image of
// exact zeros; a NaN from a division by the scale would fail the comparison.
TEST_F(IRadon, ZeroFrequencyScaleGivesZeroForEveryFilter) {
    Array R = zoraru::MakeNumeric<double>(Values(20 * 4, 9), {20, 4});
    Array theta = Row<double>({0, 45, 90, 135});
    Array nyq = Text("Nyq");
    Array zero = zoraru::MakeScalar(0.0);
    for (const char* filter : {"ram-lak", "shepp-logan", "cosine", "hamming", "hann"}) {
        Array word = Text(filter);
        for (double v : Image({R.get(), theta.get(), word.get(), nyq.get(), zero.get()}, {14, 14}))
            EXPECT_EQ(v, 0.0) << filter;
    }
}

TEST_F(IRadon, AnglesMustMatchTheProjections) {
    Array R = zoraru::MakeNumeric<double>(Values(20 * 4, 9), {20, 4});
    const std::string msg = Msg("The number of angles must equal the number of projections");
    // Both directions are refused: missing angles are not made up and surplus ones are not
    // dropped.
    Array fewer = Row<double>({0, 45, 90});
    Array more = Row<double>({0, 45, 90, 135, 170});
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), fewer.get()}), msg);
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), more.get()}), msg);
}

TEST_F(IRadon, AnAngleThatIsNoNumberAddsNothing) {
    // With a NaN angle the sum has one term less; the scale pi / (2 A) counts it.
    Array R = zoraru::MakeNumeric<double>(Values(25 * 4, 6), {25, 4});
    // Relies on Values giving the same sequence for the same seed, so that these 75 numbers are
    // the first three columns of R.
    std::vector<double> part = Values(25 * 3, 6);
    Array R3 = zoraru::MakeNumeric<double>(part, {25, 3});
    Array theta = Row<double>({0, 60, 120, std::numeric_limits<double>::quiet_NaN()});
    Array theta3 = Row<double>({0, 60, 120});
    for (const char* method : {"linear", "nearest", "cubic", "spline"}) {
        Array word = Text(method);
        const std::vector<double> a = Image({R.get(), theta.get(), word.get()}, {16, 16});
        const std::vector<double> b = Image({R3.get(), theta3.get(), word.get()}, {16, 16});
        ASSERT_EQ(a.size(), b.size());
        // With S as the sum over the three real angles, a is S * pi / 8 and b is S * pi / 6. Times
        // 4 and times 3 both are S * pi / 2, equal up to rounding.
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k] * 4, b[k] * 3, 1e-12) << method << " " << k;
    }
}

TEST_F(IRadon, ThreadCountDoesNotChangeTheResult) {
    // 37 projections do not divide evenly among 4 threads, so the shares are unequal.
    Array R = zoraru::MakeNumeric<double>(Values(60 * 37, 8, -1, 1), {60, 37});
    const std::vector<double> d = zoraru::Real<double>(R.get());
    Array Rs = zoraru::MakeNumeric<float>(std::vector<float>(d.begin(), d.end()), {60, 37});
    Array theta = Row(Range(0, 4.9, 37));
    Array osize = Text("OutputSize");
    Array n = zoraru::MakeScalar(70.0);
    for (const char* method : {"linear", "nearest", "cubic", "spline"}) {
        Array word = Text(method);
        // Pointers, so that neither matrix is copied for the loop.
        for (const Array* r : {&R, &Rs}) {
            // Has to be set again on each turn, because the turn before left 4 threads.
            SetThreads(1);
            const std::vector<double> one = Image({r->get(), theta.get(), word.get(), osize.get(), n.get()}, {70, 70});
            SetThreads(4);
            const std::vector<double> four = Image({r->get(), theta.get(), word.get(), osize.get(), n.get()}, {70, 70});
            // Compared bit for bit. Floating-point addition depends on its order, so the split of
            // the work must not change the order in which a pixel's terms are added.
            EXPECT_EQ(one, four) << method;
        }
    }
}

TEST_F(IRadon, RefusalsCarryTheirTexts) {
    Array R = zoraru::MakeNumeric<double>(Values(20 * 2, 9), {20, 2});
    Array theta = Row<double>({0, 90});
    Array hann = Text("hann");
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get()}),
              Msg("Inverse Radon Transform: number of input arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("iRadonMex", 3, {R.get(), theta.get()}),
              Msg("Inverse Radon Transform: number of output arguments must be at most 2."));
    // The word in second place is taken as an option, which leaves no angles; the text is
    // therefore the same as for an empty theta below.
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), hann.get()}),
              Msg("Error while checking input argument #2, \"theta\"\nExpecting non-empty."));
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), empty.get()}),
              Msg("Error while checking input argument #2, \"theta\"\nExpecting non-empty."));
    Array nyq = Text("Nyq"), minus = zoraru::MakeScalar(-1.0);
    // Only one word of the text is checked, enough to tell this refusal from the one for a missing
    // value that follows.
    EXPECT_NE(ErrorOf("iRadonMex", 1, {R.get(), theta.get(), nyq.get(), minus.get()}).find("non-negative"),
              std::string::npos);
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), theta.get(), nyq.get()}),
              Msg("Property \"Nyq\" must be followed by a value."));
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {cube.get(), theta.get()}),
              Msg("Error while checking input argument #1, \"Radon\"\nExpecting 2d array."));
    // Sizes beyond what the host can hold are refused before anything is made.
    Array osize = Text("OutputSize"), huge = zoraru::MakeScalar(1e6), roi = Text("ROI");
    Array small = Row<double>({0, 0, 2, 2});
    // A side of 1e6 means 1e12 pixels, about 8 terabytes in double.
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), theta.get(), osize.get(), huge.get()}), Msg("Memory allocation failed"));
    Array hugeSide = zoraru::MakeScalar(2e9);
    // The region would hold only 2 by 2 pixels, yet the call is refused: the full side counts,
    // even when a small part of the grid is asked for. 2e9 still fits a 32-bit signed integer,
    // whose limit is 2147483647.
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), theta.get(), osize.get(), hugeSide.get(), roi.get(), small.get()}),
              Msg("Memory allocation failed"));
    Array cell = zoraru::MakeCell({1, 1});
    // A cell in third place is not skipped as an unknown word is; it ends in this internal error.
    EXPECT_EQ(ErrorOf("iRadonMex", 1, {R.get(), theta.get(), cell.get()}), Msg("Internal Error: Dynamic cast faild"));
}

}  // namespace
