// DeconvWienerMex: both forms, every image class, planes, defaults and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "DeconvMexTestSupport.h"

using deconv_mex_test::FromHost;
using deconv_mex_test::Host;
using deconv_mex_test::Host3;
using deconv_test::Plane;

namespace {

// Drives the DeconvWienerMex entry point through Call and compares what comes back with references
// built from Plane images. Inputs go through Host or Host3 into arrays whose first index runs
// fastest, and FromHost cuts one plane of a result back out. Shifted images serve as exact
// references, NaiveWiener checks the ratio, and hand-computed integers check the class
// conversions. The pool test changes the process-wide thread count, so it reads the current value
// first and sets it again at the end.
class DeconvWienerMexTest : public EntryPointTest {};

// A single 1 displaced by (dx, dy) from the centre (w / 2, h / 2), so that blurring with it is a
// pure shift. The displaced point must stay inside the plane: for 3 x 5 with (1, -2) the centre is
// (1, 2) and the 1 lands on (2, 0), a corner.
Plane MovingPsf(int w, int h, int dx, int dy) {
    Plane p(w, h);
    p(w / 2 + dx, h / 2 + dy) = 1;
    return p;
}

}  // namespace

TEST_F(DeconvWienerMexTest, ShiftingPsfRestoresTheImageAsSinglePrecision) {
    const Plane x0 = deconv_test::Samples(8, 6, 2);
    // The image is moved by the same (1, -2) as the PSF's peak, so the filter has to undo the
    // move. A wrong sign, swapped axes or another PSF centre would leave the result displaced and
    // far from x0.
    zoraru::Array j = Host<double>(deconv_test::Shift(x0, 1, -2));
    zoraru::Array psf = Host<double>(MovingPsf(3, 5, 1, -2));
    zoraru::Result r = Call("DeconvWienerMex", 1, {j.get(), psf.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{8, 6}));
    const Plane out = FromHost<double>(r.outputs[0], 8, 6);
    EXPECT_LT(deconv_test::MaxDiff(out, x0), 1e-4);
    // A value that survives the trip through float unchanged has no more than single precision.
    // This pins that a double image comes back as double holding values worked out in single
    // precision.
    for (double v : out.v) EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
}

TEST_F(DeconvWienerMexTest, RatioFormMatchesTheNaiveFilter) {
    const Plane image = deconv_test::Samples(8, 6, 1);
    Plane psf(3, 2);
    // The weights add up to 1, and the height is even, so the check also depends on which of the
    // two middle rows counts as the centre.
    psf.v = {0.5, 0.2, 0.05, 0.1, 0.1, 0.05};
    zoraru::Array j = Host<float>(image), h = Host<double>(psf);
    zoraru::Array k = zoraru::MakeNumeric<double>({0.01, 7, 7, 7}, {2, 2});  // first element only
    // The reference below uses the ratio 0.01 alone, so reading one of the 7s in k would show up
    // as a large difference.
    zoraru::Result r = Call("DeconvWienerMex", 1, {j.get(), h.get(), k.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_LT(deconv_test::MaxDiff(FromHost<float>(r.outputs[0], 8, 6), deconv_test::NaiveWiener(image, psf, 0.01)),
              1e-4);
    // An empty fourth argument is the ratio form; an empty third one the ratio 0.
    zoraru::Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    zoraru::Result same = Call("DeconvWienerMex", 1, {j.get(), h.get(), k.get(), empty.get()});
    ASSERT_TRUE(same.ok()) << same.error;
    // Compared exactly, not within a tolerance: both calls are expected to run the same
    // computation on the same input.
    EXPECT_EQ(zoraru::Real<float>(same.outputs[0].get()), zoraru::Real<float>(r.outputs[0].get()));
    zoraru::Result zero = Call("DeconvWienerMex", 1, {j.get(), h.get(), empty.get()});
    zoraru::Result two = Call("DeconvWienerMex", 1, {j.get(), h.get()});
    ASSERT_TRUE(zero.ok() && two.ok());
    EXPECT_EQ(zoraru::Real<float>(zero.outputs[0].get()), zoraru::Real<float>(two.outputs[0].get()));
}

TEST_F(DeconvWienerMexTest, CorrelationFormWithScalarsEqualsTheRatio) {
    const Plane image = deconv_test::Samples(6, 6, 3);
    // Eight weights of 0.05 and a centre of 0.6 add up to 1.
    Plane psf(3, 3, 0.05);
    psf(1, 1) = 0.6;
    zoraru::Array j = Host<double>(image), h = Host<double>(psf);
    // Noise power 0.5 over image correlation 10 gives 0.05, the ratio handed to the plain call.
    zoraru::Array noise = zoraru::MakeScalar(0.5), icorr = zoraru::MakeScalar(10), ratio = zoraru::MakeScalar(0.05);
    zoraru::Result corr = Call("DeconvWienerMex", 1, {j.get(), h.get(), noise.get(), icorr.get()});
    zoraru::Result plain = Call("DeconvWienerMex", 1, {j.get(), h.get(), ratio.get()});
    ASSERT_TRUE(corr.ok() && plain.ok()) << corr.error << plain.error;
    EXPECT_LT(deconv_test::MaxDiff(FromHost<double>(corr.outputs[0], 6, 6), FromHost<double>(plain.outputs[0], 6, 6)),
              1e-4);
}

TEST_F(DeconvWienerMexTest, EveryClassTravelsThroughTheWorkingScale) {
    // PSF [0.5] doubles every value: uint8 saturates, int16 keeps its offset.
    zoraru::Array half = zoraru::MakeScalar(0.5);
    // Dividing by 0.5 turns 200 into 400, which is held at 255, while 50 and 100 double exactly.
    zoraru::Array u8 = zoraru::MakeNumeric<std::uint8_t>({0, 50, 100, 200}, {2, 2});
    zoraru::Result r8 = Call("DeconvWienerMex", 1, {u8.get(), half.get()});
    ASSERT_TRUE(r8.ok()) << r8.error;
    EXPECT_EQ(zoraru::Real<std::uint8_t>(r8.outputs[0].get()), (std::vector<std::uint8_t>{0, 100, 200, 255}));
    zoraru::Array u16 = zoraru::MakeNumeric<std::uint16_t>({0, 1000, 30000, 40000}, {2, 2});
    zoraru::Result r16 = Call("DeconvWienerMex", 1, {u16.get(), half.get()});
    ASSERT_TRUE(r16.ok()) << r16.error;
    EXPECT_EQ(zoraru::Real<std::uint16_t>(r16.outputs[0].get()),
              (std::vector<std::uint16_t>{0, 2000, 60000, 65535}));
    // int16: -32768 enters as 0, so it stays; -32000 enters as 768 / 65535.
    zoraru::Array s16 = zoraru::MakeNumeric<std::int16_t>({-32768, -32000, 0, 32767}, {2, 2});
    zoraru::Result rs = Call("DeconvWienerMex", 1, {s16.get(), half.get()});
    ASSERT_TRUE(rs.ok()) << rs.error;
    // In offset terms -32000 is 768, doubles to 1536 and leaves as 1536 - 32768 = -31232. The
    // value 0 is 32768, doubles past 65535 and is held at the top, so it leaves as 32767, as does
    // the last element.
    EXPECT_EQ(zoraru::Real<std::int16_t>(rs.outputs[0].get()),
              (std::vector<std::int16_t>{-32768, -31232, 32767, 32767}));
    zoraru::Array one = zoraru::MakeScalar(1);
    // Floating images are neither rescaled nor clamped: -1.5 lies below 0 and 2.25 and 3 above 1,
    // and with a PSF of 1 they must come back as they went in.
    zoraru::Array f = zoraru::MakeNumeric<float>({-1.5f, 2.25f, 3, 0}, {2, 2});
    zoraru::Result rf = Call("DeconvWienerMex", 1, {f.get(), one.get()});
    ASSERT_TRUE(rf.ok()) << rf.error;
    const std::vector<float> got = zoraru::Real<float>(rf.outputs[0].get());
    const float expected[] = {-1.5f, 2.25f, 3, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-5);
}

TEST_F(DeconvWienerMexTest, PlanesAreRestoredIndependently) {
    std::vector<Plane> x0, blurred;
    for (int p = 0; p < 3; ++p) {
        // Each plane gets a different third argument, so a result taken from the wrong plane would
        // not match its own x0.
        x0.push_back(deconv_test::Samples(6, 5, 10 * p));
        blurred.push_back(deconv_test::Shift(x0.back(), 2, 0));
    }
    // The PSF's 1 sits at (4, 0), the last sample of the row, matching the shift by 2 applied to
    // each plane.
    zoraru::Array j = Host3<float>(blurred), psf = Host<double>(MovingPsf(5, 1, 2, 0));
    zoraru::Result r = Call("DeconvWienerMex", 1, {j.get(), psf.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{6, 5, 3}));
    for (int p = 0; p < 3; ++p) EXPECT_LT(deconv_test::MaxDiff(FromHost<float>(r.outputs[0], 6, 5, p), x0[p]), 1e-4);
}

TEST_F(DeconvWienerMexTest, Refusals) {
    zoraru::Array image = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    // A valid PSF, so that a refusal of the image cannot be blamed on the second argument.
    zoraru::Array psf = zoraru::MakeScalar(1);
    zoraru::Array logical = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    zoraru::Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    zoraru::Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {2, 2, 2});
    zoraru::Array four = zoraru::MakeNumeric<double>(std::vector<double>(16, 1), {2, 2, 2, 2});
    const std::string count = "Wiener Deconvolution: number of ";
    EXPECT_EQ(ErrorOf("DeconvWienerMex", 1, {image.get()}), Msg(count + "input arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("DeconvWienerMex", 0, {image.get(), psf.get()}),
              Msg(count + "output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("DeconvWienerMex", 1, {empty.get(), psf.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting non-empty."));
    EXPECT_EQ(ErrorOf("DeconvWienerMex", 1, {four.get(), psf.get()}),
              Msg("Error while checking input argument #1, \"Image\"\nExpecting 3d array."));
    EXPECT_EQ(ErrorOf("DeconvWienerMex", 1, {image.get(), cube.get()}),
              Msg("Error while checking input argument #2, \"PSF\"\nExpecting 2d array."));
    // rfind with position 0 succeeds only for a prefix. The list of accepted types that follows
    // the colon is left unpinned.
    EXPECT_EQ(ErrorOf("DeconvWienerMex", 1, {logical.get(), psf.get()})
                  .rfind(Msg("Error while checking input argument #1, \"Image\"\nExpecting one of the types:"), 0),
              0u);
    EXPECT_EQ(ErrorOf("DeconvWienerMex", 1, {image.get(), logical.get()})
                  .rfind(Msg("Error while checking input argument #2, \"PSF\"\nExpecting one of the types:"), 0),
              0u);
}

TEST_F(DeconvWienerMexTest, ResultsDoNotDependOnThePoolSize) {
    zoraru::Result now = Call("SetThreadsMex", 1, {});
    ASSERT_TRUE(now.ok()) << now.error;
    // Called without arguments, SetThreadsMex returns the current size as an int32 scalar, which
    // is kept for the restore.
    const double original = zoraru::Real<std::int32_t>(now.outputs[0].get())[0];
    const Plane x0 = deconv_test::Samples(64, 48, 5);
    zoraru::Array j = Host<float>(deconv_test::Blur(x0, Plane(3, 3, 1.0 / 9)));
    zoraru::Array psf = Host<double>(Plane(3, 3, 1.0 / 9)), k = zoraru::MakeScalar(0.01), n = zoraru::MakeScalar(4);
    std::vector<std::vector<float>> results[2];
    const int pools[2] = {1, 4};
    // results[0] collects the runs with one thread and results[1] those with four, on identical
    // inputs.
    for (int i = 0; i < 2; ++i) {
        zoraru::Array count = zoraru::MakeScalar(pools[i]);
        ASSERT_TRUE(Call("SetThreadsMex", 0, {count.get()}).ok());
        zoraru::Result w = Call("DeconvWienerMex", 1, {j.get(), psf.get(), k.get()});
        zoraru::Result lr = Call("DeconvLRMex", 1, {j.get(), psf.get(), n.get()});
        zoraru::Result b = Call("DeconvBlindMex", 2, {j.get(), psf.get(), n.get()});
        ASSERT_TRUE(w.ok() && lr.ok() && b.ok()) << w.error << lr.error << b.error;
        // The order is Wiener, Lucy-Richardson, then both outputs of the blind call. The index
        // printed on a mismatch follows it, so 3 means the second blind output.
        for (const zoraru::Array* a : {&w.outputs[0], &lr.outputs[0], &b.outputs[0], &b.outputs[1]})
            results[i].push_back(zoraru::Real<float>(a->get()));
    }
    zoraru::Array back = zoraru::MakeScalar(original);
    ASSERT_TRUE(Call("SetThreadsMex", 0, {back.get()}).ok());
    // Vector equality on floats demands identical values, so even a change in the order of a
    // summation between pool sizes could fail here.
    for (std::size_t r = 0; r < results[0].size(); ++r) EXPECT_EQ(results[0][r], results[1][r]) << r;
}
