// StretchLimMex ("StretchLim"): limits from the bin counts and their running sum.
#include <cmath>
#include <cstdint>

#include "IntensityTestSupport.h"

namespace {

// Results are compared exactly, so expected limits are written as bin / (bins - 1) in double: over
// 255 for uint8 and over 65535 for the other classes used here.
class StretchLimEntry : public IntensityTest {
protected:
    // Checks that the output is 2 x channels, with the low and then the high limit in each column.
    // A failed call gives an empty vector, so outputs[0] is not read and the caller's comparison
    // fails as well.
    std::vector<double> Limits(const std::vector<const mxArray*>& in, unsigned channels = 1) {
        zoraru::Result r = Good("StretchLimMex", in, kDoubleId);
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, channels}));
        return zoraru::Real<double>(r.outputs[0].get());
    }
};

// The unit-range bin of a double value with 65536 bins.
double Bin(double x) { return std::trunc(x * 65535 + 0.5) / 65535; }

TEST_F(StretchLimEntry, RunningSumRules) {
    std::vector<std::uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i);
    // Each value occurs once, so the running sum is H[i] = i + 1 and a threshold can be turned
    // into a bin by hand.
    zoraru::Array all = Mat<std::uint8_t>(ramp, {16, 16});
    // N = 256: Tlow = 2.56 (H[2] = 3 is the first above), Thigh = 253.44 (H[253] = 254).
    EXPECT_EQ(Limits({all.get()}), (std::vector<double>{2.0 / 255, 253.0 / 255}));

    zoraru::Array few = Mat<std::uint8_t>({200, 10, 20, 10}, {2, 2});
    // A scalar t stands for the pair t, 1 - t. With 0 the thresholds are 0 and N = 4: bin 10 is
    // the first with a sum above 0, bin 200 the first to reach 4.
    zoraru::Array zero = Scalar(0);
    EXPECT_EQ(Limits({few.get(), zero.get()}), (std::vector<double>{10.0 / 255, 200.0 / 255}));
    // An integer tolerance is taken at face value. Were the 1 scaled to 1/255, Thigh would be
    // about 0.016 and the high limit would drop to bin 10.
    zoraru::Array u01 = Mat<std::uint8_t>({0, 1}, {1, 2});
    EXPECT_EQ(Limits({few.get(), u01.get()}), (std::vector<double>{10.0 / 255, 200.0 / 255}));
    // Tlow = 4 equals the whole count, so no bin exceeds it and the low limit lands one past the
    // last bin, at 256 / 255.
    zoraru::Array ones = Mat<double>({1, 1}, {1, 2});
    EXPECT_EQ(Limits({few.get(), ones.get()}), (std::vector<double>{256.0 / 255, 200.0 / 255}));

    // Both thresholds, 0.09 and 8.91, fall on bin 700. Equal limits are replaced by 0 and 1.
    zoraru::Array constant = Mat<std::uint16_t>(std::vector<std::uint16_t>(9, 700), {3, 3});
    EXPECT_EQ(Limits({constant.get()}), (std::vector<double>{0, 1}));
    // Tolerance 0.5: Tlow = Thigh = 128; H[128] = 129 is the first above, H[127] = 128
    // the first to reach it.
    zoraru::Array half = Scalar(0.5);
    // Only equal limits are replaced: a low limit above the high one comes back as it is.
    EXPECT_EQ(Limits({all.get(), half.get()}), (std::vector<double>{128.0 / 255, 127.0 / 255}));

    zoraru::Array i16 = Mat<std::int16_t>({-32768, 32767, -32768, 32767}, {4, 1});
    EXPECT_EQ(Limits({i16.get()}), (std::vector<double>{0, 1}));
    // int16 values are shifted by 32768 to get their bin: -1 goes to 32767 and 5 to 32773.
    zoraru::Array i16b = Mat<std::int16_t>({-1, 0, 5}, {3, 1});
    EXPECT_EQ(Limits({i16b.get(), zero.get()}), (std::vector<double>{32767.0 / 65535, 32773.0 / 65535}));
}

TEST_F(StretchLimEntry, FloatingBinsNaNAndChannels) {
    zoraru::Array zero = Scalar(0);
    zoraru::Array d = Mat<double>({0.25, 0.5, 0.75}, {3, 1});
    EXPECT_EQ(Limits({d.get(), zero.get()}), (std::vector<double>{Bin(0.25), Bin(0.75)}));
    // 0.5 * 65535 + 0.5 is exactly 32768, so a half goes to the upper bin.
    EXPECT_EQ(Bin(0.5), 32768.0 / 65535);
    zoraru::Array wide = Mat<double>({-3, 7, -3, 7}, {2, 2});
    EXPECT_EQ(Limits({wide.get()}), (std::vector<double>{0, 1}));
    // NaN must stay out of the total as well as the bins: with N = 4, Thigh would be 3.96, which
    // two counted pixels never reach.
    zoraru::Array withNaN = Mat<float>({NAN, 0.2f, 0.8f, NAN}, {1, 4});
    // Two binned pixels: Tlow = 0.02 and Thigh = 1.98 fall on the two values.
    const double b2 = static_cast<double>(std::trunc(0.2f * 65535.0f + 0.5f)) / 65535,
                 b8 = static_cast<double>(std::trunc(0.8f * 65535.0f + 0.5f)) / 65535;
    EXPECT_EQ(Limits({withNaN.get()}), (std::vector<double>{b2, b8}));
    zoraru::Array allNaN = Mat<double>({NAN, NAN}, {1, 2});
    EXPECT_EQ(Limits({allNaN.get()}), (std::vector<double>{0, 1}));

    // Three planes: one column each, in plane order.
    std::vector<std::uint8_t> rgb = {0, 10, 20, 30, 5, 5, 5, 5, 100, 50, 0, 250};
    // The middle plane is constant, so its column alone falls back to 0 and 1; the thresholds are
    // worked out per plane.
    zoraru::Array image = Mat<std::uint8_t>(rgb, {2, 2, 3});
    EXPECT_EQ(Limits({image.get(), zero.get()}, 3),
              (std::vector<double>{0, 30.0 / 255, 0, 1, 0, 250.0 / 255}));
    // A 5 x 0 image is accepted and gives the default limits, whereas the 0 x 0 image in Refusals
    // is an error.
    zoraru::Array noColumns = Mat<double>({}, {5, 0});
    EXPECT_EQ(Limits({noColumns.get()}), (std::vector<double>{0, 1}));
}

TEST_F(StretchLimEntry, Refusals) {
    zoraru::Array image = Mat<std::uint8_t>({1, 2}, {1, 2});
    zoraru::Array three = Mat<double>({0.1, 0.2, 0.3}, {1, 3});
    EXPECT_EQ(Error("StretchLimMex", {image.get(), three.get()}),
              Msg("Second input argument, \"Tolerance\" should have 1 or 2 elements"));
    // One bad element is enough to refuse a pair, and NaN counts as out of range.
    for (const std::vector<double>& t : {std::vector<double>{-0.1, 0.5}, std::vector<double>{0.5, 1.5},
                                         std::vector<double>{NAN}}) {
        zoraru::Array tol = Mat<double>(t, {1, static_cast<unsigned>(t.size())});
        EXPECT_EQ(Error("StretchLimMex", {image.get(), tol.get()}),
                  Msg("Second input argument, \"Tolerance\" must have values between 0 to 1"));
    }
    // The scalar 0.6 expands to 0.6, 0.4, which decreases, so 0.5 is the largest scalar that
    // passes.
    zoraru::Array six = Scalar(0.6), down = Mat<double>({0.2, 0.1}, {2, 1});
    EXPECT_EQ(Error("StretchLimMex", {image.get(), six.get()}), Msg("\"Tolerance\" values must be non-decreasing"));
    EXPECT_EQ(Error("StretchLimMex", {image.get(), down.get()}), Msg("\"Tolerance\" values must be non-decreasing"));
    // An empty tolerance gets the message that names the argument, not the one about 1 or 2
    // elements.
    zoraru::Array none = Mat<double>({}, {0, 0});
    EXPECT_NE(Error("StretchLimMex", {image.get(), none.get()}).find("#2, \"Tolerance\""), std::string::npos);
    zoraru::Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    EXPECT_NE(Error("StretchLimMex", {image.get(), logical.get()}).find("#2, \"Tolerance\""), std::string::npos);
    EXPECT_NE(Error("StretchLimMex", {logical.get()}).find("#1, \"Image\""), std::string::npos);
    zoraru::Array four = Mat<std::uint8_t>(std::vector<std::uint8_t>(16), {2, 2, 2, 2});
    EXPECT_NE(Error("StretchLimMex", {four.get()}).find("#1, \"Image\""), std::string::npos);
    zoraru::Array empty = Mat<double>({}, {0, 0});
    EXPECT_NE(Error("StretchLimMex", {empty.get()}).find("Expecting non-empty."), std::string::npos);
}

}  // namespace
