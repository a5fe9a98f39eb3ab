// DeconvLRMex: defaults, counts, damping in the image's class, weights, readout noise,
// every image class, planes and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "DeconvMexTestSupport.h"

using deconv_mex_test::FromHost;
using deconv_mex_test::Host;
using deconv_mex_test::Host3;
using deconv_test::Plane;

namespace {

// Tests Lucy-Richardson deconvolution through its entry point, mostly with PSFs whose effect is
// known exactly: a single one in the centre leaves the image alone, and one off centre shifts it.
// The arguments are positional: image, PSF, iteration count, damping, weights and readout noise,
// with three more allowed after them. Optional arguments are checked by comparing a call that
// spells out a neutral value with one that leaves it out. The later tests send the blind and
// Wiener entry points through the same round trips and empty images.
class DeconvLRMexTest : public EntryPointTest {
protected:
    // For single images only, as the output is read as float. A failed call yields an empty
    // vector, so callers that index the result check its size first.
    std::vector<float> Run(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("DeconvLRMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Real<float>(r.outputs[0].get()) : std::vector<float>();
    }
};

// Floating-point expectations are divided by this factor: a sample of 1 is expected back as about
// 0.9999965. Integer images hide the difference through rounding.
const double kScale = 1 + 3.4527e-6;

}  // namespace

TEST_F(DeconvLRMexTest, OneIterationUndoesAShiftNotReflected) {
    const Plane x0 = deconv_test::Samples(8, 6, 4);
    Plane psf(3, 3);
    // The centre of a 3 by 3 PSF is (1, 1), so a one at (2, 0) stands one row down and one column
    // left. A symmetric PSF could not reveal whether the kernel is applied the right way round.
    psf(2, 0) = 1;  // moves the image by (1, -1)
    zoraru::Array j = Host<float>(deconv_test::Shift(x0, 1, -1)), h = Host<double>(psf);
    zoraru::Array one = zoraru::MakeScalar(1);
    // A Lucy-Richardson step multiplies the estimate by the back-projected ratio of the observed
    // to the re-blurred image. Starting from the shifted image, one step gives back x0 for a pure
    // shift. With the kernel reflected in one place, the factors would no longer line up.
    const std::vector<float> got = Run({j.get(), h.get(), one.get()});
    // Also guards the loop below, because Run returns nothing after an error.
    ASSERT_EQ(got.size(), x0.v.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], x0.v[i] / kScale, 2e-5);
}

TEST_F(DeconvLRMexTest, DefaultsAreTenIterationsWithoutDampingWeightsOrNoise) {
    const Plane x0 = deconv_test::Samples(8, 8, 1);
    const Plane j = deconv_test::Blur(x0, Plane(3, 3, 1.0 / 9));
    zoraru::Array image = Host<float>(j), psf = Host<double>(Plane(3, 3, 1.0 / 9));
    zoraru::Array ten = zoraru::MakeScalar(10), empty = zoraru::MakeNumeric<double>({}, {0, 0});
    zoraru::Array zero = zoraru::MakeScalar(0), counts = zoraru::MakeNumeric<double>({10, 2}, {1, 2});
    // The damping value is a float array because it must have the class of the image, which is
    // single here.
    zoraru::Array zeroF = zoraru::MakeNumeric<float>({0.f}, {1, 1}), ones = Host<float>(Plane(8, 8, 1.0));
    const std::vector<float> base = Run({image.get(), psf.get()});
    EXPECT_EQ(Run({image.get(), psf.get(), ten.get()}), base);
    EXPECT_EQ(Run({image.get(), psf.get(), counts.get()}), base);  // first element only
    EXPECT_EQ(Run({image.get(), psf.get(), ten.get(), zeroF.get(), empty.get(), zero.get()}), base);
    // Fills all nine positions. Weights of one replace the empty array, and the last three values
    // must leave the result unchanged as well.
    EXPECT_EQ(Run({image.get(), psf.get(), ten.get(), zeroF.get(), ones.get(), zero.get(), zero.get(), empty.get(),
                   ten.get()}),
              base);
    zoraru::Array three = zoraru::MakeScalar(3);
    // Shows that the count matters; otherwise the equalities above would hold even if it were
    // never read.
    EXPECT_NE(Run({image.get(), psf.get(), three.get()}), base);
}

TEST_F(DeconvLRMexTest, ReadoutNoiseWithIdentityPsfKeepsTheImage) {
    const Plane j = deconv_test::Samples(5, 4, 2);
    // A 1 by 1 PSF of value 1 is the identity.
    zoraru::Array image = Host<double>(j), psf = zoraru::MakeScalar(1), n = zoraru::MakeScalar(4);
    zoraru::Array empty = zoraru::MakeNumeric<double>({}, {0, 0}), damping = zoraru::MakeScalar(0);
    zoraru::Array noise = zoraru::MakeNumeric<double>({0.25, 9}, {1, 2});
    // Calls the entry point directly because the image, and therefore the result, is double, while
    // Run reads single.
    zoraru::Result r =
        Call("DeconvLRMex", 1, {image.get(), psf.get(), n.get(), damping.get(), empty.get(), noise.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> got = zoraru::Real<double>(r.outputs[0].get());
    // With an identity PSF the re-blurred image equals the estimate. Readout noise is added to
    // both sides of the ratio, so it cancels and the image survives all four iterations.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], j.v[i] / kScale, 2e-5);
}

TEST_F(DeconvLRMexTest, DampingFollowsTheImageClass) {
    // uint8 damping 10 is 10 / 255 in the working scale: the same result as a single
    // image with damping 10 / 255.
    Plane x(8, 8);
    // 37 is odd, so the 64 values are all different and spread over 0 to 255; i = 7 gives 259 %
    // 256 = 3.
    for (int i = 0; i < 64; ++i) x.v[i] = (i * 37) % 256;
    const Plane blurred = deconv_test::Blur(x, Plane(3, 3, 1.0 / 9));
    Plane rounded = blurred;
    // Rounding comes before the division by 255 so that both images hold the same data: 100.4
    // becomes 100 in the uint8 image and 100 / 255 in the single one.
    for (double& v : rounded.v) v = std::floor(v + 0.5);
    Plane scaled = rounded;
    for (double& v : scaled.v) v /= 255;
    zoraru::Array u8 = Host<std::uint8_t>(rounded), f = Host<float>(scaled);
    zoraru::Array psf = Host<double>(Plane(3, 3, 1.0 / 9)), n = zoraru::MakeScalar(5);
    zoraru::Array d8 = zoraru::MakeNumeric<std::uint8_t>({10}, {1, 1});
    zoraru::Array df = zoraru::MakeNumeric<float>({static_cast<float>(10.0 / 255)}, {1, 1});
    zoraru::Result r8 = Call("DeconvLRMex", 1, {u8.get(), psf.get(), n.get(), d8.get()});
    zoraru::Result rf = Call("DeconvLRMex", 1, {f.get(), psf.get(), n.get(), df.get()});
    ASSERT_TRUE(r8.ok() && rf.ok()) << r8.error << rf.error;
    const std::vector<std::uint8_t> got = zoraru::Real<std::uint8_t>(r8.outputs[0].get());
    const std::vector<float> ref = zoraru::Real<float>(rf.outputs[0].get());
    // The uint8 result is rounded to a whole number, which accounts for 0.5; the rest allows for
    // float arithmetic.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], ref[i] * 255, 0.5 + 1e-3);
    zoraru::Array fUndamped = zoraru::MakeNumeric<float>({0.f}, {1, 1});
    zoraru::Result plain = Call("DeconvLRMex", 1, {f.get(), psf.get(), n.get(), fUndamped.get()});
    ASSERT_TRUE(plain.ok());
    // Compares against an undamped run, since the two damped results would also agree if damping
    // had no effect in either.
    EXPECT_NE(zoraru::Real<float>(plain.outputs[0].get()), ref);

    // int16: a damping of 0 switches damping off (scale only, no offset).
    Plane s = rounded;
    // Spreads 0 to 255 over -32768 to 18232, so the image has both negative and positive int16
    // values.
    for (double& v : s.v) v = v * 200 - 32768;
    zoraru::Array s16 = Host<std::int16_t>(s);
    zoraru::Array d0 = zoraru::MakeNumeric<std::int16_t>({0}, {1, 1});
    // If the offset that maps int16 to the working range were added to the damping as well, 0
    // would turn into a large threshold and the two results would differ.
    zoraru::Result with = Call("DeconvLRMex", 1, {s16.get(), psf.get(), n.get(), d0.get()});
    zoraru::Result without = Call("DeconvLRMex", 1, {s16.get(), psf.get(), n.get()});
    ASSERT_TRUE(with.ok() && without.ok()) << with.error;
    EXPECT_EQ(zoraru::Real<std::int16_t>(with.outputs[0].get()), zoraru::Real<std::int16_t>(without.outputs[0].get()));

    // MakeScalar produces a double, which does not match the uint8 image even though the value
    // itself would fit.
    zoraru::Array dDouble = zoraru::MakeScalar(10);
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {u8.get(), psf.get(), n.get(), dDouble.get()}),
              Msg("Damping argument must be of the same class as the image"));
}

TEST_F(DeconvLRMexTest, WeightsOfOnePlaneServeEveryPlane) {
    std::vector<Plane> planes;
    for (int p = 0; p < 3; ++p) planes.push_back(deconv_test::Samples(6, 4, p));
    zoraru::Array image = Host3<double>(planes), psf = zoraru::MakeScalar(1), n = zoraru::MakeScalar(2);
    zoraru::Array d = zoraru::MakeScalar(0);
    // The weights are uint8 for a double image: unlike damping, they need not share the image's
    // class. A single 6 by 4 plane has to serve all three image planes.
    zoraru::Array w = Host<std::uint8_t>(Plane(6, 4, 1.0));
    zoraru::Result r = Call("DeconvLRMex", 1, {image.get(), psf.get(), n.get(), d.get(), w.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{6, 4, 3}));
    for (int p = 0; p < 3; ++p) {
        const Plane got = FromHost<double>(r.outputs[0], 6, 4, p);
        // The PSF is the identity, so each plane must come back as itself; planes mixed up or left
        // out would show here.
        for (int i = 0; i < 24; ++i) EXPECT_NEAR(got.v[i], planes[p].v[i] / kScale, 2e-5);
    }
    const std::string message = Msg("The weights array must be of the same size as the input image");
    // 4 by 6 has the same 24 elements as 6 by 4, so comparing element counts alone would let it
    // through.
    zoraru::Array wrong = Host<float>(Plane(4, 6, 1.0));
    zoraru::Array cube = Host3<double>(planes);
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {image.get(), psf.get(), n.get(), d.get(), wrong.get()}), message);
    // The same refusal for integer weights, this time with one column too many.
    zoraru::Array wrong8 = Host<std::uint8_t>(Plane(6, 5, 1.0));
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {image.get(), psf.get(), n.get(), d.get(), wrong8.get()}), message);
}

TEST_F(DeconvLRMexTest, Refusals) {
    zoraru::Array image = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    zoraru::Array psf = zoraru::MakeScalar(1), d = zoraru::MakeScalar(0), w = zoraru::MakeNumeric<double>({}, {0, 0});
    const std::string arg = "Error while checking input argument #";
    // Zero and a negative count should fail the positive check, and 2.5 the integer check.
    struct Case {
        double count;
        std::string expected;
    } counts[] = {{0, arg + "3, \"numOfIterations\"\nExpecting positive."},
                  {-2, arg + "3, \"numOfIterations\"\nExpecting positive."},
                  {2.5, arg + "3, \"numOfIterations\"\nExpecting integer."}};
    for (const Case& c : counts) {
        zoraru::Array n = zoraru::MakeScalar(c.count);
        const std::string e = ErrorOf("DeconvLRMex", 1, {image.get(), psf.get(), n.get()});
        // The expected text is cut just after "Expecting" (the 10 includes the line break), so the
        // argument number and name are compared but not the word that follows. A failure prints
        // the full message.
        EXPECT_EQ(e.rfind(Msg(c.expected.substr(0, c.expected.find("\nExpecting") + 10)), 0), 0u) << e;
    }
    zoraru::Array emptyCount = zoraru::MakeNumeric<double>({}, {0, 0});
    // An empty count passes as an argument but has no first element to read, hence a message about
    // position instead of one naming the argument.
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {image.get(), psf.get(), emptyCount.get()}), Msg("Position is out of range"));
    zoraru::Array n = zoraru::MakeScalar(1);
    zoraru::Array pair = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    // Extra elements are tolerated in the count, where only the first is used, but not in the
    // damping.
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {image.get(), psf.get(), n.get(), pair.get()}),
              Msg(arg + "4, \"Damping\"\nExpecting scalar."));
    zoraru::Array negative = zoraru::MakeScalar(-1);
    // Zero damping and empty weights are only there to bring the negative noise to the sixth
    // position.
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {image.get(), psf.get(), n.get(), d.get(), w.get(), negative.get()})
                  .rfind(Msg(arg + "6, \"Readout Noise\"\nExpecting"), 0),
              0u);
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {image.get()}),
              Msg("Lucy-Richardson Deconvolution: number of input arguments must be at least 2."));
    // One pointer repeated ten times is enough: the number of arguments is refused before their
    // contents matter.
    std::vector<const mxArray*> ten(10, image.get());
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, ten),
              Msg("Lucy-Richardson Deconvolution: number of input arguments must be at most 9."));
    zoraru::Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("DeconvLRMex", 1, {i32.get(), psf.get()})
                  .rfind(Msg(arg + "1, \"Image\"\nExpecting one of the types:"), 0),
              0u);
}

namespace {

// Identity PSF, one iteration: the image comes back in its own class (integers exactly,
// floats within the working precision), and a double result carries single values.
template <class T>
void ExpectIdentityRoundTrip(DeconvLRMexTest& test, const char* entry, int nlhs, const std::vector<double>& values) {
    std::vector<T> v;
    for (double x : values) v.push_back(static_cast<T>(x));
    // The dimensions fix the length of the value lists: each caller must supply exactly six
    // values.
    zoraru::Array image = zoraru::MakeNumeric<T>(v, {3, 2});
    zoraru::Array psf = zoraru::MakeScalar(1), n = zoraru::MakeScalar(1);
    zoraru::Result r = zoraru::Call(entry, nlhs, {image.get(), psf.get(), n.get()});
    ASSERT_TRUE(r.ok()) << entry << ": " << r.error;
    const std::vector<T> got = zoraru::Real<T>(r.outputs[0].get());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // This is an ordinary if, so both branches are compiled for each T; the casts to double in
        // the other branch keep it valid for integers too.
        if (std::is_integral<T>::value) {
            EXPECT_EQ(got[i], v[i]) << entry << " " << i;
        } else {
            // The tolerance grows with the value, as the error from kScale does: for 7 that error
            // is about 2.4e-5 against an allowance of 7.1e-5.
            EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(v[i]), 1e-5 * std::fabs(v[i]) + 1e-6) << entry;
            // A value that survives the trip through float unchanged holds no more than single
            // precision. This says something only for double images; for float it holds by itself.
            EXPECT_EQ(static_cast<double>(got[i]), static_cast<double>(static_cast<float>(got[i]))) << entry;
        }
    }
    (void)test;
}

}  // namespace

TEST_F(DeconvLRMexTest, EveryClassOfLucyRichardsonAndBlind) {
    // The second number is the count of outputs to request, because the blind entry point refuses
    // fewer than two.
    for (const auto& [entry, nlhs] : std::vector<std::pair<const char*, int>>{{"DeconvLRMex", 1}, {"DeconvBlindMex", 2}}) {
        ExpectIdentityRoundTrip<std::uint8_t>(*this, entry, nlhs, {0, 1, 17, 128, 254, 255});
        // The ends of the range are the hard cases: 65535 / kScale is about 65534.77, which still
        // rounds to 65535.
        ExpectIdentityRoundTrip<std::uint16_t>(*this, entry, nlhs, {0, 1, 300, 32768, 65534, 65535});
        // Includes both int16 limits, so an offset lost on the way in or out would show.
        ExpectIdentityRoundTrip<std::int16_t>(*this, entry, nlhs, {-32768, -32767, -5, 0, 1000, 32767});
        ExpectIdentityRoundTrip<float>(*this, entry, nlhs, {0.5, 1.25, 3, 0.1, 7, 2});
        // 2.000001 has no exact float form, so it comes back as a nearby single value and needs
        // the tolerance.
        ExpectIdentityRoundTrip<double>(*this, entry, nlhs, {0.5, 1.25, 3, 0.1, 7, 2.000001});
    }
}

TEST_F(DeconvLRMexTest, ImageWithAZeroDimensionGivesAnEmptyResult) {
    // M x 0 passes the non-empty check of the argument layer.
    zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>({}, {3, 0}), psf = zoraru::MakeScalar(1);
    for (const char* entry : {"DeconvLRMex", "DeconvWienerMex"}) {
        // Image and PSF are the only arguments here, so the defaults must also cope with an image
        // that has no samples.
        zoraru::Result r = Call(entry, 1, {image.get(), psf.get()});
        ASSERT_TRUE(r.ok()) << entry << ": " << r.error;
        // The result keeps its three rows and does not collapse to 0 by 0.
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 0})) << entry;
    }
    // The blind entry point is called apart from the loop because it needs two outputs; only the
    // size of the image output is checked.
    zoraru::Result b = Call("DeconvBlindMex", 2, {image.get(), psf.get()});
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(DimsOf(b.outputs[0]), (std::vector<unsigned>{3, 0}));
}
