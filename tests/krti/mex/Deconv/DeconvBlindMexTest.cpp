// DeconvBlindMex: defaults, properties anywhere and in any case, leftovers, classes,
// planes and the PSF output.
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

// Exercises the blind deconvolution entry point, which returns the restored image and the refined
// PSF. Successful calls go through Run, which asks for both outputs; refusals go through ErrorOf,
// which yields the message to compare. Several tests pair an equality with an inequality, so that
// an option that is silently ignored cannot pass.
class DeconvBlindMexTest : public EntryPointTest {
protected:
    // A failure is recorded here but does not stop the test, so a test that must not go on to
    // index the outputs needs its own ASSERT on the result.
    zoraru::Result Run(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("DeconvBlindMex", 2, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// Eight ones and a centre of 4 add up to 12, so this PSF is deliberately not normalised. It peaks
// in the middle and is symmetric.
Plane Psf0() {
    Plane p(3, 3, 1.0);
    p(1, 1) = 4;
    return p;
}

}  // namespace

TEST_F(DeconvBlindMexTest, ZeroIterationsAreRefusedAndOneGivesANormalisedPsf) {
    const Plane j = deconv_test::Blur(deconv_test::Samples(12, 10, 1), Plane(3, 3, 1.0 / 9));
    // The PSF is sent as uint8 to show that it need not share the image's class; its values 1 and
    // 4 are exact in that class.
    zoraru::Array image = Host<double>(j), psf = Host<std::uint8_t>(Psf0()), one = zoraru::MakeScalar(1);
    zoraru::Result r = Run({image.get(), psf.get(), one.get()});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.outputs.size(), 2u);
    EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{3, 3}));
    const std::vector<float> p = zoraru::Real<float>(r.outputs[1].get());
    double sum = 0;
    for (float v : p) {
        EXPECT_GE(v, 0.f);
        sum += v;
    }
    // The input PSF sums to 12, so a sum of 1 can only come from normalisation inside the call.
    EXPECT_NEAR(sum, 1.0, 1e-5);
    zoraru::Array zero = zoraru::MakeScalar(0);
    EXPECT_EQ(ErrorOf("DeconvBlindMex", 2, {image.get(), psf.get(), zero.get()})
                  .rfind(Msg("Error while checking input argument #3, \"numOfIterations\"\nExpecting"), 0),
              0u);
}

TEST_F(DeconvBlindMexTest, PropertiesAnywhereAndInAnyCase) {
    const Plane j = deconv_test::Blur(deconv_test::Samples(8, 8, 2), Plane(3, 3, 1.0 / 9));
    zoraru::Array image = Host<float>(j), psf = Host<double>(Psf0()), n = zoraru::MakeScalar(3);
    zoraru::Array damping = zoraru::MakeScalar(0.2), noise = zoraru::MakeNumeric<double>({0.1, 5}, {1, 2});
    // Weights of one everywhere are passed only in the second call and must leave the result as it
    // is.
    zoraru::Array weight = Host<double>(Plane(8, 8, 1.0));
    zoraru::Array dName = Text("Damping"), nName = Text("NOISE"), wName = Text("weight");
    const zoraru::Result a =
        Run({image.get(), psf.get(), n.get(), dName.get(), damping.get(), nName.get(), noise.get()});
    // Name and value pairs are scattered between the positional arguments, but each value directly
    // follows its name, and image, PSF and count keep their order among themselves.
    const zoraru::Result b = Run({nName.get(), noise.get(), image.get(), wName.get(), weight.get(), psf.get(),
                                  dName.get(), damping.get(), n.get()});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(zoraru::Real<float>(a.outputs[0].get()), zoraru::Real<float>(b.outputs[0].get()));
    EXPECT_EQ(zoraru::Real<float>(a.outputs[1].get()), zoraru::Real<float>(b.outputs[1].get()));
    // Damping and noise change the result; an empty Weight is no weight.
    const zoraru::Result plain = Run({image.get(), psf.get(), n.get()});
    // The equality of a and b would also hold if both calls dropped the properties; this rules
    // that out.
    EXPECT_NE(zoraru::Real<float>(plain.outputs[0].get()), zoraru::Real<float>(a.outputs[0].get()));
    zoraru::Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    const zoraru::Result e = Run({image.get(), psf.get(), n.get(), wName.get(), empty.get()});
    EXPECT_EQ(zoraru::Real<float>(plain.outputs[0].get()), zoraru::Real<float>(e.outputs[0].get()));
}

TEST_F(DeconvBlindMexTest, LeftoversAndBadPropertiesAreRefused) {
    zoraru::Array image = Host<double>(deconv_test::Samples(6, 6, 1)), psf = Host<double>(Psf0());
    zoraru::Array n = zoraru::MakeScalar(2), d = zoraru::MakeScalar(0.1);
    zoraru::Array damp = Text("Damp"), dName = Text("damping"), extra = zoraru::MakeScalar(5);
    const std::string options = "\nExcpecting one of the following strings:\nDamping, Weight, Noise.";
    // Names must match in full apart from case, so a shortened name is a leftover and is quoted as
    // the caller wrote it.
    EXPECT_EQ(ErrorOf("DeconvBlindMex", 2, {image.get(), psf.get(), n.get(), damp.get(), d.get()}),
              Msg("Error while checking input argument #3, " + options + "\nInstead, it's value is:'Damp'"));
    // A property is taken once. The second pair stays behind as a leftover and is reported with
    // the same number as in the case above, since the first pair no longer counts.
    EXPECT_EQ(
        ErrorOf("DeconvBlindMex", 2, {image.get(), psf.get(), n.get(), dName.get(), d.get(), dName.get(), d.get()}),
        Msg("Error while checking input argument #3, " + options + "\nInstead, it's value is:'damping'"));
    // A numeric leftover has no text to quote, so the message ends after the list of names.
    EXPECT_EQ(ErrorOf("DeconvBlindMex", 2, {image.get(), psf.get(), n.get(), extra.get()}),
              Msg("Error while checking input argument #3, " + options));
    // The message spells the property its own way, with a capital, although the caller wrote it in
    // lower case.
    EXPECT_EQ(ErrorOf("DeconvBlindMex", 2, {image.get(), psf.get(), dName.get()}),
              Msg("Property \"Damping\" must be followed by a value."));
    zoraru::Array pair = zoraru::MakeNumeric<double>({1, 2}, {1, 2});
    EXPECT_NE(ErrorOf("DeconvBlindMex", 2, {image.get(), psf.get(), dName.get(), pair.get()})
                  .find("\"Damping\"\nExpecting scalar."),
              std::string::npos);
    zoraru::Array wrong = Host<double>(Plane(5, 6, 1.0)), wName = Text("Weight");
    EXPECT_EQ(ErrorOf("DeconvBlindMex", 2, {image.get(), psf.get(), wName.get(), wrong.get()}),
              Msg("The weights array must be of the same size as the input image"));
    EXPECT_EQ(ErrorOf("DeconvBlindMex", 1, {image.get(), psf.get()}),
              Msg("Blind Deconvolution: number of output arguments must be at least 2."));
}

TEST_F(DeconvBlindMexTest, ClassesPlanesAndLargePsf) {
    std::vector<Plane> planes;
    for (int p = 0; p < 3; ++p) planes.push_back(deconv_test::Samples(6, 5, 3 * p));
    std::vector<Plane> counts = planes;
    // Scaling and flooring gives whole numbers, so converting to an integer class changes nothing
    // further.
    for (Plane& p : counts)
        for (double& v : p.v) v = std::floor(v * 100);
    zoraru::Array u16 = Host3<std::uint16_t>(counts), psf = Host<double>(Psf0()), n = zoraru::MakeScalar(2);
    zoraru::Result r = Run({u16.get(), psf.get(), n.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{6, 5, 3}));
    // The third plane alone gives the same plane and the same PSF.
    zoraru::Array last = Host<std::uint16_t>(counts[2]);
    zoraru::Result r3 = Run({last.get(), psf.get(), n.get()});
    ASSERT_TRUE(r3.ok());
    const std::vector<std::uint16_t> all = zoraru::Real<std::uint16_t>(r.outputs[0].get());
    // Each plane has 6 * 5 = 30 samples, so the third one starts at offset 60.
    EXPECT_EQ(std::vector<std::uint16_t>(all.begin() + 60, all.end()), zoraru::Real<std::uint16_t>(r3.outputs[0].get()));
    // The one PSF returned belongs to the last plane. Since it equals the PSF from that plane
    // alone, each plane has to start from the caller's PSF and not from the one refined on the
    // plane before.
    EXPECT_EQ(zoraru::Real<float>(r.outputs[1].get()), zoraru::Real<float>(r3.outputs[1].get()));

    // This PSF is larger than the 6 by 5 image in both directions, and the refined one still has
    // to keep its full size.
    zoraru::Array big = Host<double>(Plane(13, 11, 1.0));
    zoraru::Result rb = Run({last.get(), big.get(), n.get()});
    ASSERT_TRUE(rb.ok());
    EXPECT_EQ(DimsOf(rb.outputs[1]), (std::vector<unsigned>{13, 11}));

    // int16 is accepted while int8 is refused, so being a signed integer is not what decides.
    zoraru::Array s16 = Host<std::int16_t>(counts[0]), i8 = Host<std::int8_t>(Plane(4, 4, 1.0));
    zoraru::Result rs = Run({s16.get(), psf.get(), n.get()});
    ASSERT_TRUE(rs.ok());
    EXPECT_EQ(ErrorOf("DeconvBlindMex", 2, {i8.get(), psf.get()})
                  .rfind(Msg("Error while checking input argument #1, \"Image\"\nExpecting one of the types:"), 0),
              0u);
}
