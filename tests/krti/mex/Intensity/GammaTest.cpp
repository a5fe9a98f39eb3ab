// GammaMex ("Gamma"): the BT.709 curve and its inverse, checked against the formulas.
#include <cmath>
#include <cstdint>

#include "IntensityTestSupport.h"

namespace {

// Checks GammaMex against the BT.709 formulas for integer and floating images, for curves given by
// parameters, and for the inputs it refuses. Run builds the direction text and the image, makes
// the call and hands back the values, which the tests compare with Bt709 or with expressions
// written out on the spot. Tests that expect a refusal call Error directly. The thread count is
// shared by the calls that follow it, so the threading test sets it before each group of runs.
class GammaEntry : public IntensityTest {
protected:
    template <class T>
    std::vector<T> Run(const char* direction, const std::vector<T>& values, std::vector<unsigned> dims, int classId,
                       const mxArray* params = nullptr) {
        zoraru::Array dir = Text(direction);
        zoraru::Array image = Mat<T>(values, dims);
        std::vector<const mxArray*> in{dir.get(), image.get()};
        // Without parameters the call has two arguments and uses the built-in curve.
        if (params != nullptr) in.push_back(params);
        zoraru::Result r = Good("GammaMex", in, classId);
        // An empty result follows a failed call, so callers check the size before they index.
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

// The limit 0.018 itself belongs to the power branch, which gives about 0.081248 there, whereas
// the line would give 0.081.
double Bt709(double x) { return x < 0.018 ? 4.5 * x : 1.099 * std::pow(x, 0.45) - 0.099; }

TEST_F(GammaEntry, Uint8TableFollowsTheCurveWithTiesToEven) {
    // Each byte value occurs once, so the position in the output is the input value.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> out = Run<std::uint8_t>("Fwd", all, {16, 16}, kUint8Id);
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out[128], 180);
    EXPECT_EQ(out[1], 4);  // 4.5 -> 4
    EXPECT_EQ(out[3], 14);  // 13.5 -> 14
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[255], 255);
    for (int v = 0; v < 256; ++v) {
        // The reference takes the steps in this order because rounding depends on it: curve in
        // double, narrowing to float, scaling by 255, clipping, then nearbyint, which sends ties
        // to the even number in the default rounding mode. For 128 the scaled value is about
        // 180.27, hence 180.
        const float scaled = static_cast<float>(Bt709(v / 255.0)) * 255.0f;
        EXPECT_EQ(out[v], static_cast<int>(std::nearbyint(std::min(255.0f, std::max(0.0f, scaled))))) << v;
    }
}

TEST_F(GammaEntry, DoubleForwardAndInverse) {
    // Covers both branches, the limit itself, and values outside [0, 1]. Doubles are not clipped:
    // -0.1 follows the line to -0.45, 2.0 follows the power to about 1.40, and NaN stays NaN.
    const std::vector<double> x = {0.5, 0.01, 0.018, 1.0, -0.1, 2.0, NAN};
    const std::vector<double> f = Run<double>("fwd", x, {1, 7}, kDoubleId);
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0], 1.099 * std::pow(0.5, 0.45) + -0.099);
    EXPECT_NEAR(f[0], 0.70552, 1e-5);
    EXPECT_EQ(f[1], 4.5 * 0.01);
    // Tells the branches apart at the limit: the linear one would give 0.081, outside this
    // tolerance.
    EXPECT_NEAR(f[2], 0.081248, 1e-6);
    EXPECT_EQ(f[3], 1.0);
    EXPECT_EQ(f[4], -0.45);
    EXPECT_EQ(f[5], 1.099 * std::pow(2.0, 0.45) + -0.099);
    EXPECT_TRUE(std::isnan(f[6]));

    const std::vector<double> y = {0.08, 0.081, 1.0, NAN};
    const std::vector<double> g = Run<double>("INV", y, {2, 2}, kDoubleId);
    ASSERT_EQ(g.size(), 4u);
    // Exact equality holds only for this form of the expression. Multiplying by the reciprocal can
    // differ in the last bit from dividing by 4.5.
    EXPECT_EQ(g[0], 0.08 * (1 / 4.5));
    // 0.081 = 4.5 * 0.018 is the limit of the inverse and is expected on the power branch, giving
    // about 0.01794 instead of the 0.018 of the line.
    EXPECT_EQ(g[1], std::pow((0.081 + 0.099) * (1 / 1.099), 1 / 0.45));
    EXPECT_NEAR(g[2], 1.0, 1e-12);
    EXPECT_TRUE(std::isnan(g[3]));

    // Inverse of forward gives the input back.
    const std::vector<double> back = Run<double>("Inv", f, {1, 7}, kDoubleId);
    // The NaN at index 6 is left out, since it compares equal to nothing. The negative value and
    // the one above 1 must come back too.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], x[i], 1e-12) << i;
}

TEST_F(GammaEntry, GivenParametersSingleAndPlanes) {
    // a = 2, b = 0 (no linear part), c = 0, d = 1: a plain square.
    zoraru::Array params = Mat<float>({2, 0, 0, 1, 1}, {5, 1});
    const std::vector<float> sq = Run<float>("Fwd", {0.5f, 0.25f, 1.0f}, {1, 3}, kSingleId, params.get());
    // The inputs are powers of two, so their squares are exact in float and can be compared
    // without a tolerance.
    EXPECT_EQ(sq, (std::vector<float>{0.25f, 0.0625f, 1.0f}));

    std::vector<std::uint16_t> planes(4 * 3 * 3);
    // The three planes of 12 pixels hold the same values, at most 55000, so each output must equal
    // the one at the same place in the first plane. An input of 5000 gives 5000 * 5000 / 65535 =
    // 381.5 and is stored as 381.
    for (std::size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<std::uint16_t>((i % 12) * 5000);
    const std::vector<std::uint16_t> out = Run<std::uint16_t>("Fwd", planes, {4, 3, 3}, kUint16Id, params.get());
    ASSERT_EQ(out.size(), planes.size());
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const double v = planes[i] / 65535.0;
        const float scaled = static_cast<float>(v * v) * 65535.0f;
        EXPECT_EQ(out[i], static_cast<std::uint16_t>(std::nearbyint(scaled))) << i;
        EXPECT_EQ(out[i], out[i % 12]);
    }
}

TEST_F(GammaEntry, SameResultWithOneAndFourThreads) {
    std::vector<std::uint8_t> b(300 * 200 * 3);
    std::vector<double> d(300 * 200);
    // Takes bits 24 to 31 of the product as a scattered but repeatable byte; index 1 gives 158.
    // The doubles on the next line are spread over [0, 1].
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<double>((i * 40503u) % 1000) / 999.0;
    SetThreads(1);
    const std::vector<std::uint8_t> b1 = Run<std::uint8_t>("Fwd", b, {300, 200, 3}, kUint8Id);
    const std::vector<double> d1 = Run<double>("Inv", d, {300, 200}, kDoubleId);
    SetThreads(4);
    // The results of one thread serve as reference, and equality is exact, so splitting the work
    // may not change even the last bit.
    EXPECT_EQ(Run<std::uint8_t>("Fwd", b, {300, 200, 3}, kUint8Id), b1);
    EXPECT_EQ(Run<double>("Inv", d, {300, 200}, kDoubleId), d1);
    SetThreads(1);
}

TEST_F(GammaEntry, EmptyImagesAndRefusals) {
    zoraru::Array fwd = Text("Fwd");
    // Empty int16 and logical images pass and keep their class, although the same classes with one
    // element are refused as unsupported below.
    zoraru::Array emptyI16 = Mat<std::int16_t>({}, {0, 4});
    zoraru::Result r = Good("GammaMex", {fwd.get(), emptyI16.get()}, kInt16Id);
    EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{0, 4}));
    zoraru::Array emptyLogical = zoraru::MakeLogical({}, {3, 0});
    Good("GammaMex", {fwd.get(), emptyLogical.get()}, kLogicalId);

    zoraru::Array i16 = Mat<std::int16_t>({1}, {1, 1});
    EXPECT_EQ(Error("GammaMex", {fwd.get(), i16.get()}), Msg("unsupported type"));
    zoraru::Array logical = zoraru::MakeLogical({true}, {1, 1});
    EXPECT_EQ(Error("GammaMex", {fwd.get(), logical.get()}), Msg("unsupported type"));

    zoraru::Array image = Mat<double>({0.5}, {1, 1});
    zoraru::Array four = Mat<double>({1, 2, 3, 4}, {1, 4}), six = Mat<double>({1, 2, 3, 4, 5, 6}, {6, 1});
    EXPECT_EQ(Error("GammaMex", {fwd.get(), image.get(), four.get()}), Msg("Gamma parameters vector must have 5 elements."));
    EXPECT_EQ(Error("GammaMex", {fwd.get(), image.get(), six.get()}), Msg("Gamma parameters vector must have 5 elements."));
    // An empty parameter array means the default curve and is not counted as a vector of the wrong
    // length.
    zoraru::Array none = Mat<double>({}, {0, 0});
    const std::vector<double> def = zoraru::Real<double>(Good("GammaMex", {fwd.get(), image.get(), none.get()}, kDoubleId).outputs.at(0).get());
    EXPECT_EQ(def.at(0), 1.099 * std::pow(0.5, 0.45) + -0.099);

    // Case is ignored in the direction, as the runs above show, but a longer word is not accepted.
    zoraru::Array forward = Text("forward");
    EXPECT_NE(Error("GammaMex", {forward.get(), image.get()}).find("Error while evaluating input argument #1"), std::string::npos);
    zoraru::Array one = Scalar(1);
    EXPECT_NE(Error("GammaMex", {one.get(), image.get()}).find("#1, \"Direction\""), std::string::npos);
    EXPECT_EQ(Error("GammaMex", {image.get()}), Msg("Gamma: number of input arguments must be at least 2."));
    // Six elements would also be the wrong count, yet the message expected is the one about the
    // shape.
    zoraru::Array matrix = Mat<double>({1, 2, 3, 4, 5, 6}, {2, 3});
    EXPECT_NE(Error("GammaMex", {fwd.get(), image.get(), matrix.get()}).find("Expecting vector."), std::string::npos);
}

}  // namespace
