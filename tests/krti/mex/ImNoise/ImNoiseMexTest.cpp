// ImNoiseMex ("ImNoise") through the embedded host. The seed changes from call to
// call, so the noise is checked by its statistics on 512 x 512 images (within five
// standard errors), never by its values.
#include <cmath>
#include <cstdint>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// The side is a round number for the statistics: the standard error of a mean is sd / sqrt(512 *
// 512) = sd / 512, so the tests write it as sd / kSide.
const unsigned kSide = 512;
// The same pixel count as kSide * kSide, kept as a double so that the square roots and quotients
// in the tolerances are floating point. Change both constants together, or the bounds stop
// matching the images.
const double kCount = 512.0 * 512.0;

// Summary of one noisy image. The variance is the population form, divided by n and not n - 1, a
// difference that disappears at 262144 pixels.
struct Moments {
    double mean = 0, variance = 0, min = 0, max = 0;
};

// One pass gathers the sum, the sum of squares and the extremes. For an empty vector, which Noise
// returns after a failed call, the mean and variance become 0 / 0 = NaN, and a NaN fails any
// EXPECT_NEAR, so a failed call cannot look like a pass.
Moments MomentsOf(const std::vector<double>& v) {
    Moments m;
    double sum = 0, sq = 0;
    // Starting from the first element, not from 0, keeps the minimum right for images whose pixels
    // are all above 0; the test for empty avoids reading v[0] when there is none.
    m.min = m.max = v.empty() ? 0 : v[0];
    for (double x : v) {
        sum += x;
        sq += x * x;
        m.min = std::min(m.min, x);
        m.max = std::max(m.max, x);
    }
    m.mean = sum / v.size();
    // Mean of the squares minus the square of the mean: for the values 1 and 3 that is 10 / 2 - 2
    // * 2 = 1.
    m.variance = sq / v.size() - m.mean * m.mean;
    return m;
}

// A flat kSide x kSide image of class T. With a constant input, the spread of the output comes
// from the noise alone, so the moments can be compared with theory directly.
template <class T>
Array Constant(T value) {
    return zoraru::MakeNumeric<T>(std::vector<T>(kSide * kSide, value), {kSide, kSide});
}

Array S(double v) { return zoraru::MakeScalar(v); }

// Fixture with two ways into the entry point: Noise for calls that must succeed and Error for
// calls that must be refused. Both put the image first and the mode name second, so rest[0] is
// input #3 in the messages and rest[1] is #4.
class ImNoise : public EntryPointTest {
protected:
    // Runs one mode, checks what holds for any successful call (class and dimensions equal those
    // of the image) and returns the pixels as doubles. T must be the element type of the image,
    // because the output has the image's class and is read back as T.
    template <class T>
    std::vector<double> Noise(const Array& image, const char* type, std::vector<const mxArray*> rest = {}) {
        // The input list holds raw pointers, so this local must own the text until the call has
        // returned.
        Array name = Text(type);
        std::vector<const mxArray*> inputs{image.get(), name.get()};
        inputs.insert(inputs.end(), rest.begin(), rest.end());
        zoraru::Result r = Call("ImNoiseMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << type << ": " << r.error;
        // The expectation above records the failure but does not stop, and ASSERT_TRUE cannot be
        // used in a function that returns a value, so this return keeps the code below from
        // touching outputs of a failed call.
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(image.get()));
        EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(image));
        const std::vector<T> values = zoraru::Real<T>(r.outputs[0].get());
        // Widening to double loses nothing for the pixel types that carry data here: the integers
        // have at most 32 bits, and a float fits exactly.
        return std::vector<double>(values.begin(), values.end());
    }
    // Takes the same arguments as Noise, so a refused call reads like an accepted one in the
    // tests; the text it returns is compared with Msg(...).
    std::string Error(const Array& image, const char* type, std::vector<const mxArray*> rest = {}) {
        Array name = Text(type);
        std::vector<const mxArray*> inputs{image.get(), name.get()};
        inputs.insert(inputs.end(), rest.begin(), rest.end());
        return ErrorOf("ImNoiseMex", 1, inputs);
    }
};

// Checks mean and deviation for default and for given parameters, then the clamping. The images of
// the first two parts sit about five or more deviations from both ends of the class range, so
// clamping hardly disturbs their moments.
TEST_F(ImNoise, GaussianDefaultsAndParameters) {
    // uint8 defaults: mean 0, deviation 25.5 grey levels (rounding adds 1/12).
    const Moments g = MomentsOf(Noise<std::uint8_t>(Constant<std::uint8_t>(128), "gaussian"));
    // 25.5 is a tenth of 255. Rounding to whole grey levels adds the variance of a uniform error
    // of width 1, which gives about 25.502.
    const double sd = std::sqrt(25.5 * 25.5 + 1.0 / 12);
    EXPECT_NEAR(g.mean, 128, 5 * sd / kSide);
    // The standard error of a deviation estimated from n normal values is sd / sqrt(2n). The
    // factor 1.5 widens the five-error bound, here to about 0.26 grey levels.
    EXPECT_NEAR(std::sqrt(g.variance), sd, 5 * sd / std::sqrt(2 * kCount) * 1.5);
    // Parameters in class units: uint16 mean 1000, deviation 3000.
    Array mean = S(1000), std = S(3000);
    // The upper-case name also shows that the case of the mode does not matter. The mean is added
    // to the pixel: 30000 + 1000 = 31000.
    const Moments u = MomentsOf(Noise<std::uint16_t>(Constant<std::uint16_t>(30000), "GAUSSIAN", {mean.get(), std.get()}));
    EXPECT_NEAR(u.mean, 31000, 5 * 3000 / kSide);
    EXPECT_NEAR(std::sqrt(u.variance), 3000, 5 * 3000 / std::sqrt(2 * kCount) * 1.5);
    // Clamped into the class range: double results lie in [0, 1].
    Array wide = S(2);
    // A deviation of 2 around 0.5 throws about four pixels in five outside [0, 1], so both limits
    // are certain to be reached in practice. The temporary S(0) lives until the end of the whole
    // statement, which is long enough for the call.
    const Moments d = MomentsOf(Noise<double>(Constant<double>(0.5), "gaussian", {S(0).get(), wide.get()}));
    EXPECT_GE(d.min, 0.0);
    EXPECT_LE(d.max, 1.0);
    // Together with the bounds above, equality shows that values are clamped onto the limits
    // themselves and not redrawn or scaled to fit.
    EXPECT_EQ(d.min, 0.0);
    EXPECT_EQ(d.max, 1.0);
}

// Low and High bound what is added to the pixel, so hard limits can be tested as well as moments.
// The cases run from the defaults through a clamped range and Low = High to Low > High.
TEST_F(ImNoise, UniformDefaultsBoundsAndOrder) {
    // uint8 defaults: Low 0, High 51.
    const Moments u = MomentsOf(Noise<std::uint8_t>(Constant<std::uint8_t>(100), "uniform"));
    EXPECT_GE(u.min, 100);
    EXPECT_LE(u.max, 151);
    // A uniform distribution of width 51 has variance 51 * 51 / 12 = 216.75, to which rounding is
    // added as in the Gaussian test.
    const double var = 51.0 * 51.0 / 12 + 1.0 / 12;
    // The expected mean is the pixel plus the middle of the range: 100 + 51 / 2 = 125.5.
    EXPECT_NEAR(u.mean, 125.5, 5 * std::sqrt(var / kCount));
    // The relative variance of a sample variance is (kurtosis - 1) / n. The kurtosis of a uniform
    // distribution is 1.8, hence the 0.8; the bound comes to about 1.9.
    EXPECT_NEAR(u.variance, var, 5 * var * std::sqrt(0.8 / kCount));
    Array low = S(-0.25), high = S(0.25);
    // 0.9 plus noise from [-0.25, 0.25] would span 0.65 to 1.15, so the lower bound tests Low and
    // the upper one the class limit. The 1e-6 allows for single precision.
    const Moments s = MomentsOf(Noise<float>(Constant<float>(0.9f), "uniform", {low.get(), high.get()}));
    EXPECT_GE(s.min, 0.65 - 1e-6);
    EXPECT_LE(s.max, 1.0);  // clamped
    Array equal = S(0.1);
    // With Low equal to High the range has no width, and the noise becomes a plain shift: 0.5 +
    // 0.1 = 0.6 in all pixels.
    const Moments e = MomentsOf(Noise<double>(Constant<double>(0.5), "uniform", {equal.get(), equal.get()}));
    EXPECT_NEAR(e.min, 0.6, 1e-6);
    EXPECT_NEAR(e.max, 0.6, 1e-6);
    Array one = Constant<double>(0.5);
    // Low is 0.25 and High is 0.1 here; unlike the equal pair above, this order is refused.
    EXPECT_EQ(Error(one, "uniform", {high.get(), equal.get()}), Msg("Low value must be <= High value"));
}

// The variance is given in class units squared: uint8 Var 100 is a deviation of 10.
TEST_F(ImNoise, LocalVariance) {
    // A full-size array of variances, one for each pixel, not a scalar.
    Array var = Constant<double>(100);
    const Moments m = MomentsOf(Noise<std::uint8_t>(Constant<std::uint8_t>(128), "localvar", {var.get()}));
    const double sd = std::sqrt(100 + 1.0 / 12);
    EXPECT_NEAR(m.mean, 128, 5 * sd / kSide);
    EXPECT_NEAR(std::sqrt(m.variance), sd, 5 * sd / std::sqrt(2 * kCount) * 1.5);
    // Per element: no noise where the variance is 0.
    std::vector<double> half(kSide * kSide, 0.0);
    // Even positions get variance 0.01 and odd ones 0, so noisy and untouched pixels alternate
    // down each column and a variance read from the neighbouring element would show at once.
    for (unsigned i = 0; i < kSide * kSide; i += 2) half[i] = 0.01;
    Array halfVar = zoraru::MakeNumeric<double>(half, {kSide, kSide});
    const std::vector<double> d = Noise<double>(Constant<double>(0.5), "localvar", {halfVar.get()});
    // Exact equality is right because zero variance must leave 0.5 unchanged. ASSERT stops at the
    // first wrong pixel instead of reporting up to 131072 of them.
    for (unsigned i = 1; i < d.size(); i += 2) ASSERT_EQ(d[i], 0.5) << i;
    // A three-dimensional image takes a variance of exactly its dimensions.
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(24, 0.5), {2, 4, 3});
    Array cubeVar = zoraru::MakeNumeric<double>(std::vector<double>(24, 0.0), {2, 4, 3});
    // Zero variance makes the result predictable, so this call isolates the acceptance of matching
    // three-dimensional shapes.
    EXPECT_EQ(Noise<double>(cube, "localvar", {cubeVar.get()}), std::vector<double>(24, 0.5));
    // 2 x 12 holds the same 24 elements with the same number of rows as the 2 x 4 x 3 image, so an
    // equal element count is not enough to be accepted.
    Array flat = zoraru::MakeNumeric<double>(std::vector<double>(24, 0.0), {2, 12});
    EXPECT_EQ(Error(cube, "localvar", {flat.get()}),
              Msg("Size of local variance array must be the same as the size of the image."));
    Array small = zoraru::MakeNumeric<double>(std::vector<double>(12, 0.5), {3, 4});
    // 4 x 3 against 3 x 4: again the counts agree and the order of the dimensions alone decides.
    Array transposed = zoraru::MakeNumeric<double>(std::vector<double>(12, 0.0), {4, 3});
    EXPECT_EQ(Error(small, "localvar", {transposed.get()}),
              Msg("Size of local variance array must be the same as the size of the image."));
}

// Speckle scales with the pixel, so the variance depends on the grey level; the mean stays where
// it was.
TEST_F(ImNoise, SpeckleKeepsTheMean) {
    const Moments m = MomentsOf(Noise<double>(Constant<double>(0.5), "speckle"));
    // The pixel squared, 0.5 * 0.5 = 0.25, times the default intensity 0.04 gives 0.01. The 0.8 in
    // the bound below is the factor for uniform noise.
    const double var = 0.25 * 0.04;
    EXPECT_NEAR(m.mean, 0.5, 5 * std::sqrt(var / kCount));
    EXPECT_NEAR(m.variance, var, 5 * var * std::sqrt(0.8 / kCount));
    Array big = S(1);
    // A large intensity on a bright pixel has to produce values above 1, in contrast to the
    // Gaussian and uniform modes, which hold double results within [0, 1].
    EXPECT_GT(MomentsOf(Noise<double>(Constant<double>(0.9), "Speckle", {big.get()})).max, 1.0);  // not clamped
}

// The density is the share of pixels replaced, split evenly between 0 and the class maximum. Both
// spellings of the mode must behave alike.
TEST_F(ImNoise, SaltAndPepperShares) {
    for (const char* name : {"saltnpepper", "salt & pepper"}) {
        Array density = S(0.1);
        const std::vector<double> v = Noise<double>(Constant<double>(0.5), name, {density.get()});
        double zeros = 0, ones = 0;
        for (double x : v) {
            // Comparisons add 1 or 0. Untouched pixels keep 0.5 and count for neither side.
            zeros += x == 0;
            ones += x == 1;
        }
        // Standard error of a share p is sqrt(p * (1 - p) / n). With p = 0.1 / 2 = 0.05 that is
        // about 0.0004, so the bound is about 0.002.
        const double se = std::sqrt(0.05 * 0.95 / kCount);
        EXPECT_NEAR(zeros / kCount, 0.05, 5 * se) << name;
        EXPECT_NEAR(ones / kCount, 0.05, 5 * se) << name;
    }
    Array all = S(1);
    // Density 1 replaces all pixels, so none may keep the value 77, and for uint8 the salt value
    // is 255, not 1.
    const std::vector<double> v = Noise<std::uint8_t>(Constant<std::uint8_t>(77), "SaltNPepper", {all.get()});
    double zeros = 0;
    for (double x : v) {
        ASSERT_TRUE(x == 0 || x == 255);
        zeros += x == 0;
    }
    EXPECT_NEAR(zeros / kCount, 0.5, 5 * std::sqrt(0.25 / kCount));
    // The default density 0.05.
    const std::vector<double> d = Noise<float>(Constant<float>(0.5f), "saltnpepper");
    double changed = 0;
    // 0.5 is exact in single and double precision, so an untouched pixel compares equal after the
    // conversion and any difference is noise.
    for (double x : d) changed += x != 0.5;
    EXPECT_NEAR(changed / kCount, 0.05, 5 * std::sqrt(0.05 * 0.95 / kCount));
}

// A Poisson count has a variance equal to its mean, so the pixel value alone predicts both
// moments. Integer pixels are used as the mean directly; double pixels are scaled first.
TEST_F(ImNoise, PoissonCounts) {
    const Moments p = MomentsOf(Noise<std::uint8_t>(Constant<std::uint8_t>(20), "poisson"));
    EXPECT_NEAR(p.mean, 20, 5 * std::sqrt(20 / kCount));
    // For a mean m the relative variance of the sample variance is (2 + 1 / m) / n: 2.05 / n for
    // 20 and 2.01 / n for 100. The 2.1 covers both.
    EXPECT_NEAR(p.variance, 20, 5 * 20 * std::sqrt(2.1 / kCount));
    // 100 takes the normal approximation.
    const Moments q = MomentsOf(Noise<std::uint16_t>(Constant<std::uint16_t>(100), "poisson"));
    EXPECT_NEAR(q.mean, 100, 5 * std::sqrt(100 / kCount));
    EXPECT_NEAR(q.variance, 100, 5 * 100 * std::sqrt(2.1 / kCount));
    // Double values are means in units of 1e-12.
    Array tiny = zoraru::MakeNumeric<double>(std::vector<double>(1000, 5e-12), {10, 100});
    double sum = 0;
    for (double x : Noise<double>(tiny, "poisson")) {
        // 5e-12 stands for a mean count of 5; scaling the result back must give whole numbers,
        // apart from the rounding of the products.
        const double k = x * 1e12;
        EXPECT_NEAR(k, std::round(k), 1e-3);
        EXPECT_GE(x, 0.0);
        sum += k;
    }
    // The deviation of the average of 1000 counts of mean 5 is sqrt(5 / 1000), so the bound is
    // about 0.35.
    EXPECT_NEAR(sum / 1000, 5, 5 * std::sqrt(5.0 / 1000));
    Array half = zoraru::MakeNumeric<double>(std::vector<double>(100, 0.5), {10, 10});
    // 0.5 is a mean of 5e11 counts with a deviation of about 7.1e5 counts, or 7.1e-7 in pixel
    // units, so 1e-4 is far outside the noise and the test cannot fail by chance.
    for (double x : Noise<double>(half, "poisson")) EXPECT_NEAR(x, 0.5, 1e-4);
    // Negative int16 pixels give 0; int32 works here only.
    Array negative = zoraru::MakeNumeric<std::int16_t>({-5, -30000, 0}, {1, 3});
    EXPECT_EQ(Noise<std::int16_t>(negative, "poisson"), (std::vector<double>{0, 0, 0}));
    Array i32 = zoraru::MakeNumeric<std::int32_t>(std::vector<std::int32_t>(1000, 1000000), {1, 1000});
    const Moments big = MomentsOf(Noise<std::int32_t>(i32, "poisson"));
    // The deviation of one count is sqrt(1000000) = 1000, divided by sqrt(1000) for the average
    // over the pixels.
    EXPECT_NEAR(big.mean, 1000000, 5 * 1000 / std::sqrt(1000.0));
    // Logical: true where the count is not 0 (mean 1: 1 - 1/e of the elements).
    Array logical = zoraru::MakeLogical(std::vector<bool>(4000, true), {1, 4000});
    Array poisson = Text("poisson");
    // Called directly because Noise reads its output as a numeric type, while this one has to be
    // read with zoraru::Logical.
    zoraru::Result r = Call("ImNoiseMex", 1, {logical.get(), poisson.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
    double set = 0;
    for (bool b : zoraru::Logical(r.outputs[0].get())) set += b;
    // A count of mean 1 is 0 with probability 1/e, which leaves a share of about 0.632 set; the
    // bound is about 0.038.
    const double share = 1 - std::exp(-1.0);
    EXPECT_NEAR(set / 4000, share, 5 * std::sqrt(share * (1 - share) / 4000));
}

// Covers which classes go with which mode, the number of inputs each mode takes, the parameter
// checks and the shortcuts for empty and logical images. The counts in the messages include the
// image and the mode name.
TEST_F(ImNoise, ClassesCountsAndRefusals) {
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2}, {1, 2});
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, 2}, {1, 2});
    Array u32 = zoraru::MakeNumeric<std::uint32_t>({1, 2}, {1, 2});
    Array i64 = zoraru::MakeNumeric<std::int64_t>({1, 2}, {1, 2});
    Array d = zoraru::MakeNumeric<double>({0.5, 0.5}, {1, 2});
    Array one = S(1);
    // int32 gets a message about the mode, not the type, because it is accepted for Poisson noise;
    // the classes in the next lines are refused by type.
    EXPECT_EQ(Error(i32, "gaussian"), Msg("unsupported mode"));
    EXPECT_EQ(Error(i8, "speckle"), Msg("unsupported type"));
    EXPECT_EQ(Error(u32, "poisson"), Msg("unsupported type"));
    EXPECT_EQ(Error(i64, "uniform", {d.get()}), Msg("unsupported type"));  // before the parameters
    // Local variance needs exactly three inputs, so both the call with two and the call with four
    // are refused.
    EXPECT_EQ(Error(d, "localvar"), Msg("ImNoise - Local Variance: number of input arguments must be at least 3."));
    EXPECT_EQ(Error(d, "localvar", {d.get(), d.get()}),
              Msg("ImNoise - Local Variance: number of input arguments must be at most 3."));
    EXPECT_EQ(Error(d, "poisson", {one.get()}), Msg("ImNoise - Poisson: number of input arguments must be at most 2."));
    EXPECT_EQ(Error(d, "speckle", {one.get(), one.get()}),
              Msg("ImNoise - Speckle: number of input arguments must be at most 3."));
    EXPECT_EQ(Error(d, "salt & pepper", {one.get(), one.get()}),
              Msg("ImNoise - Salt & Pepper: number of input arguments must be at most 3."));
    Array negative = S(-1);
    // The valid mean 1 takes position #3, so the negative deviation is reported as #4.
    EXPECT_EQ(Error(d, "gaussian", {one.get(), negative.get()}),
              Msg("Error while checking input argument #4, \"Std\"\nExpecting non-negative values."));
    Array pair = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    EXPECT_EQ(Error(d, "speckle", {pair.get()}),
              Msg("Error while checking input argument #3, \"Intensity\"\nExpecting scalar."));
    // Looks for the list of mode names inside the message, so the rest of its wording is not fixed
    // by this test.
    EXPECT_NE(Error(d, "pink").find("gaussian, localvar, poisson, saltnpepper, salt & pepper, Speckle, uniform, "),
              std::string::npos);
    Array cell = zoraru::MakeCell({1, 1});
    EXPECT_EQ(Error(d, "gaussian", {cell.get()}), Msg("Trying to convert non-numeric into numeric"));
    Array image = d.Clone();
    // Calls ErrorOf itself because the Error helper would add a mode name, and the missing name is
    // the case under test.
    EXPECT_EQ(ErrorOf("ImNoiseMex", 1, {image.get()}), Msg("ImNoise: number of input arguments must be at least 2."));
    // An empty image: no mode check, no parameter read.
    Array empty = zoraru::MakeNumeric<std::uint16_t>({}, {0, 5});
    // Localvar without its variance would be refused for an image with pixels, as above; with no
    // pixels the call succeeds, and Noise also checks that 0 x 5 is kept.
    EXPECT_EQ(Noise<std::uint16_t>(empty, "localvar").size(), 0u);
    Array emptyI64 = zoraru::MakeNumeric<std::int64_t>({}, {0, 5});
    // int64 is refused as a type when there are pixels, but passes when the image is empty.
    EXPECT_EQ(Noise<std::int64_t>(emptyI64, "gaussian").size(), 0u);
    // Logical images: true where the noisy value rounds to a non-zero grey level.
    Array logical = zoraru::MakeLogical({false, true, true, false}, {2, 2});
    Array uniform = Text("uniform"), zero = S(0);
    // Low = High = 0 adds nothing, so the logical pattern has to come back unchanged and the
    // outcome does not depend on the seed.
    zoraru::Result r = Call("ImNoiseMex", 1, {logical.get(), uniform.get(), zero.get(), zero.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{false, true, true, false}));
}

}  // namespace
