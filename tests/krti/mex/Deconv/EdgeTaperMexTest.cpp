// EdgeTaperMex: the blend against a naive circular convolution, the range clamp,
// classes and the size rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "DeconvMexTestSupport.h"

using deconv_mex_test::FromHost;
using deconv_mex_test::Host;
using deconv_test::Plane;

namespace {

// Checks EdgeTaperMex against its inputs and a reference blur: edge pixels must equal the circular
// blur, and pixels farther in than the PSF's extent must equal the image. Plane images pass
// through Host and FromHost, whose first index runs fastest. The remaining tests cover value range
// and rounding, the refusals with their messages, and images of several planes.
class EdgeTaperMexTest : public EntryPointTest {};

}  // namespace

TEST_F(EdgeTaperMexTest, BordersTakeTheBlurInsideKeepsTheImage) {
    const int w = 16, h = 12;
    Plane image(w, h);
    for (int i = 0; i < w * h; ++i) image.v[i] = 10 + 5 * std::sin(0.37 * i) + (i % 5);
    Plane psf(5, 3);
    // The weights run 1, 2, 3, 4 over and over and add up to 36. The entry point gets them as they
    // are while the reference uses them divided by 36, so the match shows that it normalises the
    // PSF itself.
    for (int i = 0; i < 15; ++i) psf.v[i] = 1 + (i % 4);
    double sum = 0;
    for (double v : psf.v) sum += v;
    Plane normalised = psf;
    for (double& v : normalised.v) v /= sum;
    const Plane blurred = deconv_test::Blur(image, normalised);
    zoraru::Array a = Host<double>(image), b = Host<double>(psf);
    zoraru::Result r = Call("EdgeTaperMex", 1, {a.get(), b.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const Plane out = FromHost<double>(r.outputs[0], w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Edge pixels must be the pure blur, and those with x in 5..10 and y in 3..8 the
            // untouched image. The band between is a mixture of the two and is not checked.
            if (x == 0 || x == w - 1 || y == 0 || y == h - 1) {
                EXPECT_NEAR(out(x, y), blurred(x, y), 1e-9) << x << ", " << y;
            } else if (x >= 5 && x <= w - 1 - 5 && y >= 3 && y <= h - 1 - 3) {
                EXPECT_NEAR(out(x, y), image(x, y), 1e-9) << x << ", " << y;
            }
        }
}

TEST_F(EdgeTaperMexTest, ResultStaysInTheImageRangeAndUint8ByValue) {
    Plane image(12, 10);
    // 53 is odd, so the 120 values are all different, and a misplaced pixel cannot match by
    // chance.
    for (int i = 0; i < 120; ++i) image.v[i] = (i * 53) % 256;
    Plane psf(3, 3, 1.0);
    psf(1, 1) = -2;  // negative: used as given, can overshoot
    zoraru::Array a = Host<std::uint8_t>(image), b = Host<double>(psf);
    zoraru::Result r = Call("EdgeTaperMex", 1, {a.get(), b.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<std::uint8_t> got = zoraru::Real<std::uint8_t>(r.outputs[0].get());
    ASSERT_EQ(got.size(), 120u);
    // Inside, farther than the PSF's extent from every edge: the image itself.
    EXPECT_EQ(got[5 * 12 + 5], image(5, 5));
    zoraru::Array d = Host<double>(image);
    zoraru::Result rd = Call("EdgeTaperMex", 1, {d.get(), b.get()});
    ASSERT_TRUE(rd.ok());
    const std::vector<double> v = zoraru::Real<double>(rd.outputs[0].get());
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_GE(v[i], 0.0);
        EXPECT_LE(v[i], 255.0);
        // The uint8 result must be the double result rounded to the nearest integer, not
        // truncated; nearbyint takes halves to the even neighbour in the default rounding mode.
        EXPECT_EQ(got[i], static_cast<std::uint8_t>(std::nearbyint(v[i])));
    }
}

TEST_F(EdgeTaperMexTest, SizeRulesAndMessages) {
    zoraru::Array image = Host<double>(deconv_test::Samples(8, 8, 1));
    // The limit is strict: a width of 4 against half of 8 is refused, although the height of 2
    // would pass.
    zoraru::Array psf4 = Host<double>(Plane(4, 2, 1.0)), psf3 = Host<double>(Plane(3, 3, 1.0));
    const std::string half = Msg("PSF size must be < (1/2 * Image size) in every dimension");
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {image.get(), psf4.get()}), half);
    // A dimension of size 1 counts too: 1 is not below 1/2, while 2 against 9 / 2 would pass.
    zoraru::Array row = Host<double>(Plane(1, 9, 1.0)), pair = Host<double>(Plane(1, 2, 1.0));
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {row.get(), pair.get()}), half);
    zoraru::Array one = zoraru::MakeScalar(3);
    // The 3 x 3 PSF also breaks the size rule for this image, so the message shows that the
    // element count is tested first.
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {one.get(), psf3.get()}), Msg("Input image must have at least 2 elements"));
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {image.get(), one.get()}), Msg("PSF must have at least 2 elements"));
    zoraru::Array cubePsf = zoraru::MakeNumeric<double>(std::vector<double>(8, 1), {2, 2, 2});
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {image.get(), cubePsf.get()}), Msg("Dimension mismatch"));
    zoraru::Array zeros = Host<double>(Plane(3, 3));
    const std::string projection = Msg("PSF must have a non-zero projection onto every dimension");
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {image.get(), zeros.get()}), projection);
    Plane cancel(3, 3);
    // A PSF with non-zero samples can still be refused: the 1 and -1 cancel along each row and
    // each column.
    cancel(0, 0) = 1;
    cancel(2, 0) = -1;  // both projections are [0 0 0]
    cancel(0, 2) = -1;
    cancel(2, 2) = 1;
    zoraru::Array c = Host<double>(cancel);
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {image.get(), c.get()}), projection);
    // Image and PSF sizes are valid here, which leaves the int32 class as the reason.
    zoraru::Array i32 = Host<std::int32_t>(deconv_test::Samples(8, 8, 1));
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {i32.get(), psf3.get()}), Msg("Unsupported type"));
    zoraru::Array nan = zoraru::MakeNumeric<double>({1, NAN, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {image.get(), nan.get()})
                  .rfind(Msg("Error while checking input argument #2, \"PSF\"\nExpecting finite"), 0),
              0u);
}

TEST_F(EdgeTaperMexTest, ThreePlanesAreBlendedPlaneByPlane) {
    // A 2-D PSF with an M x N x 3 image: nothing is tapered along the third dimension,
    // so each plane equals the plane tapered alone.
    std::vector<float> v;
    // The values repeat every 13 elements and a plane holds 100, so neighbouring planes differ and
    // a mix-up would show.
    for (int i = 0; i < 10 * 10 * 3; ++i) v.push_back(static_cast<float>(1 + (i * 7) % 13));
    zoraru::Array image = zoraru::MakeNumeric<float>(v, {10, 10, 3});
    zoraru::Array psf = Host<double>(Plane(3, 3, 1.0));
    zoraru::Result r = Call("EdgeTaperMex", 1, {image.get(), psf.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{10, 10, 3}));
    const std::vector<float> all = zoraru::Real<float>(r.outputs[0].get());
    // Elements 100 to 199 are the second plane, the same range that is compared below.
    zoraru::Array second = zoraru::MakeNumeric<float>(std::vector<float>(v.begin() + 100, v.begin() + 200), {10, 10});
    zoraru::Result r2 = Call("EdgeTaperMex", 1, {second.get(), psf.get()});
    ASSERT_TRUE(r2.ok());
    const std::vector<float> alone = zoraru::Real<float>(r2.outputs[0].get());
    for (int i = 0; i < 100; ++i) EXPECT_NEAR(all[100 + i], alone[i], 1e-5);
    // The PSF's third extent counts as 1: with three planes 1 < 1.5 passes, with two 1 < 1 does
    // not.
    zoraru::Array two = zoraru::MakeNumeric<float>(std::vector<float>(v.begin(), v.begin() + 200), {10, 10, 2});
    EXPECT_EQ(ErrorOf("EdgeTaperMex", 1, {two.get(), psf.get()}),
              Msg("PSF size must be < (1/2 * Image size) in every dimension"));
}
