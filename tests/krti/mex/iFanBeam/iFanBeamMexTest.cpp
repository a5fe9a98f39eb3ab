// iFanBeamMex end to end: reconstruction of a phantom from FanBeamMex data for both
// sensor geometries, the options, the "Minimal" coverage on fan data built here, the
// sensor-count limits and the refusals.
#include <cmath>
#include <cstdint>

#include "ProjectionTestSupport.h"

namespace {

using zoraru::Array;

// Runs iFanBeamMex through the helpers of ProjectionTest: Ok for calls that must succeed and
// ErrorOf for calls that must be refused. Image is the common path for good calls: it asks for one
// output, checks that it is an n by n double matrix and hands back its values as a plain vector.
// The tests then compare such vectors with the phantom or with each other, so most expectations
// need no stored image. Fan data are held column by column, one column per rotation angle and one
// row per sensor.
class IFanBeam : public ProjectionTest {
protected:
    // The side n is what the caller expects, not something passed to the function, so a call
    // without "OutputSize" also pins the default grid. EXPECT and an early return stand here
    // because gtest's ASSERT macros work only in functions that return void.
    std::vector<double> Image(const std::vector<const mxArray*>& inputs, unsigned n) {
        std::vector<Array> out = Ok("iFanBeamMex", 1, inputs);
        if (out.size() != 1) return {};
        EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{n, n}));
        EXPECT_EQ(_mx2qv_GetClassID(out[0].get()), zoraru::kDoubleClass);
        return zoraru::Real<double>(out[0].get());
    }
};

TEST_F(IFanBeam, ReconstructsThePhantomFromFanBeamData) {
    const unsigned n = 64;
    Array size = zoraru::MakeScalar(n);
    std::vector<Array> p = Ok("PhantomMex", 1, {size.get()});
    ASSERT_EQ(p.size(), 1u);
    const std::vector<double> truth = zoraru::Real<double>(p[0].get());
    // Sensors about one pixel apart at the centre: 0.5 degrees at D = 100, or 1 pixel.
    Array D = zoraru::MakeScalar(100.0);
    Array geometryWord = Text("FanSensorGeometry"), osize = Text("OutputSize"), spacingWord = Text("FanSensorSpacing");
    // Geometry and spacing are paired because the unit changes with the geometry: "Arc" takes
    // degrees, "Line" takes pixels. At D = 100 a step of 0.5 degrees is 100 * 0.5 * pi / 180,
    // about 0.87 pixel.
    for (auto [geometry, spacing] : {std::pair<const char*, double>{"Arc", 0.5}, {"Line", 1.0}}) {
        Array g = Text(geometry);
        Array s = zoraru::MakeScalar(spacing);
        // The same D, geometry and spacing go to both functions; data read with another geometry
        // than they were made with would not give the phantom back. Neither call gets a rotation
        // increment, so both run on their defaults.
        std::vector<Array> fan =
            Ok("FanBeamMex", 1, {p[0].get(), D.get(), geometryWord.get(), g.get(), spacingWord.get(), s.get()});
        ASSERT_EQ(fan.size(), 1u);
        const std::vector<double> image = Image(
            {fan[0].get(), D.get(), geometryWord.get(), g.get(), spacingWord.get(), s.get(), osize.get(), size.get()}, n);
        // Inside the skull (radius 0.3 of the side), away from its sharp edges.
        const double rms = projtest::DiscRms(image, truth, n, 0.3 * n);
        // The disc has a radius of 0.3 * 64 = 19.2 pixels. The geometry name is added to the
        // message because both turns of the loop share this line.
        EXPECT_LT(rms, 0.015) << geometry;
    }
}

// With "Cycle" the columns share out a full turn, so 36 of them lie 10 degrees apart whatever
// increment is given. Neither 1 nor 5 is that step, and both must give exactly the image of the
// call without an increment.
TEST_F(IFanBeam, CycleCoverageIgnoresTheIncrement) {
    Array F = zoraru::MakeNumeric<double>(projtest::Values(21 * 36, 3), {21, 36});
    Array D = zoraru::MakeScalar(100.0);
    Array inc = Text("FanRotationIncrement"), one = zoraru::MakeScalar(1.0), five = zoraru::MakeScalar(5.0);
    const std::vector<double> a = Image({F.get(), D.get(), inc.get(), one.get()}, 26);
    const std::vector<double> b = Image({F.get(), D.get(), inc.get(), five.get()}, 26);
    const std::vector<double> c = Image({F.get(), D.get()}, 26);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
}

// Compares two routes to one image: a short set read with "Minimal" and a full turn read with the
// default coverage.
TEST_F(IFanBeam, MinimalCoverageReadsOnlyTheSensorsThatHoldData) {
    // Fan data that do not change with the rotation angle (a symmetric object at the
    // centre), 23 sensors. "Minimal" with spacing 1 and increment 1 needs 203 rotation
    // angles (-11 .. 191) and gives the image "Cycle" gives from 360 of them.
    std::vector<double> sensors(23);
    // A bell curve centred on sensor 11, the middle of 0 .. 22, so sensors 11 - a and 11 + a hold
    // the same value. At the ends it has dropped to exp(-121 / 8), about 3e-7.
    for (int j = 0; j < 23; ++j) sensors[static_cast<std::size_t>(j)] = std::exp(-(j - 11.0) * (j - 11.0) / 8.0);
    std::vector<double> cycle, minimal;
    for (int k = 0; k < 360; ++k) cycle.insert(cycle.end(), sensors.begin(), sensors.end());
    // The first 203 columns can stand for angles -11 .. 191 because all columns are equal. The
    // range is half a turn widened by the half span of 11 degrees at both ends: 191 + 11 + 1 =
    // 203.
    minimal.assign(cycle.begin(), cycle.begin() + 23 * 203);
    Array Fcycle = zoraru::MakeNumeric<double>(cycle, {23, 360});
    Array Fmin = zoraru::MakeNumeric<double>(minimal, {23, 203});
    Array D = zoraru::MakeScalar(10.0);
    Array coverage = Text("FanCoverage"), word = Text("minimal"), inc = Text("FanRotationIncrement");
    Array one = zoraru::MakeScalar(1.0), osize = Text("OutputSize"), sixteen = zoraru::MakeScalar(16.0);
    const std::vector<double> a =
        Image({Fmin.get(), D.get(), coverage.get(), word.get(), inc.get(), one.get(), osize.get(), sixteen.get()}, 16);
    const std::vector<double> b = Image({Fcycle.get(), D.get(), osize.get(), sixteen.get()}, 16);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_TRUE(std::isfinite(a[k])) << k;
        // The two images are sums over different numbers of angles, so they agree only to rounding
        // and not bit for bit.
        EXPECT_NEAR(a[k], b[k], 1e-9) << k;
    }
    // One rotation angle more or less is "Wrong length".
    std::vector<double> longer(cycle.begin(), cycle.begin() + 23 * 204);
    Array Flong = zoraru::MakeNumeric<double>(longer, {23, 204});
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {Flong.get(), D.get(), coverage.get(), word.get(), inc.get(), one.get()}),
              Msg("Wrong length"));
    // Steps of 1e-12 over 202 degrees would need about 2e14 rotation angles. The expected text is
    // the one about memory and not "Wrong length", although 203 columns do not match that count
    // either.
    Array tiny = zoraru::MakeScalar(1e-12);
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {Fmin.get(), D.get(), coverage.get(), word.get(), inc.get(), tiny.get()}),
              Msg("Memory allocation failed"));
    // "Minimal" has no default increment: the call is refused even though the 203 columns would
    // fit an increment of 1.
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {Fmin.get(), D.get(), coverage.get(), word.get()}),
              Msg("When 'FanCoverage' is 'Minimal' you must specify the 'FanRotationIncrement'"));
}

// Each limit is tested from both sides, with the largest accepted case next to the first refused
// one.
TEST_F(IFanBeam, SensorCountLimits) {
    Array D = zoraru::MakeScalar(100.0), osize = Text("OutputSize"), one = zoraru::MakeScalar(1.0);
    // Zeros are enough, as only the number of sensors decides here. Four columns and an output of
    // one pixel keep the accepted calls short.
    auto fan = [](unsigned sensors) { return zoraru::MakeNumeric<double>(std::vector<double>(sensors * 4, 0.0), {sensors, 4}); };
    // "Arc", spacing 1: 177 sensors (179 padded, half span 89) pass; 178 and 179 (181
    // padded) do not.
    Array f177 = fan(177), f178 = fan(178), f179 = fan(179);
    Image({f177.get(), D.get(), osize.get(), one.get()}, 1);
    // With 181 padded sensors the half span is (181 - 1) / 2 = 90 degrees, so 90 itself is already
    // refused.
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {f178.get(), D.get(), osize.get(), one.get()}),
              Msg("Maximal angle exceeds 90 degrees"));
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {f179.get(), D.get(), osize.get(), one.get()}),
              Msg("Maximal angle exceeds 90 degrees"));
    // "Line", spacing 1: 101 sensors (103 padded) need D >= 51.
    Array geometry = Text("FanSensorGeometry"), line = Text("Line");
    // The half width is (103 - 1) / 2 = 51 pixels. D = 51 equals it and passes, 50.9 falls short,
    // so the limit itself belongs to the accepted side.
    Array f101 = fan(101), d51 = zoraru::MakeScalar(51.0), d50 = zoraru::MakeScalar(50.9);
    Image({f101.get(), d51.get(), geometry.get(), line.get(), osize.get(), one.get()}, 1);
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {f101.get(), d50.get(), geometry.get(), line.get(), osize.get(), one.get()}),
              Msg("'D' is too small"));
}

TEST_F(IFanBeam, OptionsAndTheFilterOutput) {
    Array F = zoraru::MakeNumeric<double>(projtest::Values(15 * 24, 5), {15, 24});
    Array D = zoraru::MakeScalar(100.0);
    // A fractional size is cut, not rounded: 12.9 gives a side of 12.
    Array osize = Text("OutputSize"), size = zoraru::MakeScalar(12.9);
    Image({F.get(), D.get(), osize.get(), size.get()}, 12);

    Array interp = Text("Interpolation"), pchip = Text("pchip"), cubic = Text("CUBIC"), nearest = Text("nearest");
    const std::vector<double> a = Image({F.get(), D.get(), interp.get(), pchip.get()}, 18);
    // "pchip" and "cubic" name the same interpolation, and case does not matter.
    EXPECT_EQ(a, Image({F.get(), D.get(), interp.get(), cubic.get()}, 18));
    // The unequal result shows that the option has an effect; if it were ignored, the equality
    // above would hold as well.
    EXPECT_NE(a, Image({F.get(), D.get(), interp.get(), nearest.get()}, 18));

    // A filter name is found anywhere, also after a word that is no property.
    Array hann = Text("Hann"), other = Text("whatever");
    const std::vector<double> h = Image({F.get(), D.get(), hann.get()}, 18);
    EXPECT_EQ(h, Image({F.get(), D.get(), other.get(), hann.get()}, 18));
    EXPECT_NE(h, Image({F.get(), D.get()}, 18));

    Array scaling = Text("FrequencyScaling"), over = zoraru::MakeScalar(1.5), half = zoraru::MakeScalar(0.5);
    // The upper limit 1 is inclusive in the text, and 1.5 lies beyond it. The call with 0.5
    // further down shows that a value inside the range is taken.
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {F.get(), D.get(), scaling.get(), over.get()}),
              Msg("'FrequencyScaling' is expected to be >0, <=1"));
    Image({F.get(), D.get(), scaling.get(), half.get()}, 18);

    std::vector<Array> out = Ok("iFanBeamMex", 2, {F.get(), D.get()});
    ASSERT_EQ(out.size(), 2u);
    const unsigned nf = zoraru::detail::Count(out[1].get());
    EXPECT_GE(nf, 64u);
    // A power of two has a single bit set, so 64 & 63 is 0 while 96 & 95 is 64. Zero would pass
    // this line too, but the lower bound of 64 before it rules that out.
    EXPECT_EQ(nf & (nf - 1), 0u);
    // Without options the ramp reaches exactly 1 at the middle bin, so no window and no cut-off
    // may be active by default.
    EXPECT_EQ(zoraru::Real<double>(out[1].get())[nf / 2], 1.0);
}

TEST_F(IFanBeam, RefusalsCarryTheirTexts) {
    Array F = zoraru::MakeNumeric<double>(std::vector<double>(15 * 8, 1.0), {15, 8});
    Array D = zoraru::MakeScalar(20.0);
    Array coverage = Text("FanCoverage"), half = Text("Half");
    // The text lists the accepted words and repeats the refused one in the case in which it was
    // given.
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {F.get(), D.get(), coverage.get(), half.get()}),
              Msg("Error while evaluating input argument of function Para2Fun\n expected to be one of the following "
                  "strings:\nCycle, Minimal, \nInstead it have value:'Half'."));
    Array interp = Text("Interpolation");
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {F.get(), D.get(), interp.get()}),
              Msg("Property \"Interpolation\" must be followed by a value."));
    EXPECT_EQ(ErrorOf("iFanBeamMex", 1, {F.get()}), Msg("iFanBeam: number of input arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("iFanBeamMex", 3, {F.get(), D.get()}),
              Msg("iFanBeam: number of output arguments must be at most 2."));
    Array minus = zoraru::MakeScalar(-1.0);
    // Only the place and the name of the argument are checked here, not the rest of the sentence.
    EXPECT_NE(ErrorOf("iFanBeamMex", 1, {F.get(), minus.get()}).find("#2, \"D\""), std::string::npos);
}

}  // namespace
