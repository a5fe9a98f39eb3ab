// WindowingMex end to end: the four windows of double images against their
// definitions written here (3 x 3 and 5 x 5 by hand, other shapes by formula, one
// element wide), uint8, uint16 and single against the double definitions rounded,
// the flag word anywhere, and the refusals.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

const double kPi = 3.14159265358979323846;

// Normalised coordinate of index k on an axis of n samples; 0 on an axis of one.
double Coordinate(int k, int n) { return n == 1 ? 0.0 : (k - (n - 1) / 2.0) / ((n - 1) / 2.0); }

double HammingWeight(int k, int n) { return n == 1 ? 1.0 : 0.54 - 0.46 * std::cos(2 * kPi * k / (n - 1)); }
double BartlettWeight(int k, int n) {
    return n == 1 ? 1.0 : (2.0 / (n - 1)) * ((n - 1) / 2.0 - std::abs(k - (n - 1) / 2.0));
}

// The windowed m x n column-major image by the definitions: element (row j, column
// i) with W = m, H = n.
std::vector<double> Windowed(const std::vector<double>& v, int m, int n, bool hamming, bool separable) {
    std::vector<double> out(v.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            const double x = v[j + i * m];
            double y;
            if (separable) {
                y = hamming ? HammingWeight(i, n) * x * HammingWeight(j, m)
                            : BartlettWeight(i, n) * x * BartlettWeight(j, m);
            } else {
                const double xi = Coordinate(j, m), eta = Coordinate(i, n);
                const double r = std::sqrt(xi * xi + eta * eta);
                if (hamming)
                    y = (r <= 1 ? 0.54 - 0.46 * std::cos(kPi * r + kPi) : 0.08) * x;
                else
                    y = (r <= 1 ? 1 - r : 0.0) * x;
            }
            out[j + i * m] = y;
        }
    return out;
}

struct WindowKind {
    const char* method;
    bool hamming, separable;
};
const WindowKind kKinds[] = {
    {"Hamming", true, false}, {"Hamming", true, true}, {"Bartlett", false, false}, {"Bartlett", false, true}};

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " @" << k;
}

class WindowingMexTest : public EntryPointTest {
protected:
    zoraru::Result Window(const Array& image, const WindowKind& kind) {
        Array method = Text(kind.method), sep = Text("Sep");
        std::vector<const mxArray*> in = {image.get(), method.get()};
        if (kind.separable) in.push_back(sep.get());
        zoraru::Result r = Call("WindowingMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (r.ok()) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(image.get()));
            EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(image));
        }
        return r;
    }
    std::vector<double> WindowDouble(const std::vector<double>& v, unsigned m, unsigned n, const WindowKind& kind) {
        zoraru::Result r = Window(zoraru::MakeNumeric<double>(v, {m, n}), kind);
        return r.ok() ? zoraru::Real<double>(r.outputs[0].get()) : std::vector<double>{};
    }
};

}  // namespace

TEST_F(WindowingMexTest, ThreeByThreeOnesByHand) {
    const std::vector<double> ones(9, 1.0);
    const double e = 0.08, c = 0.0064;
    const std::vector<std::vector<double>> expected = {
        {e, e, e, e, 1, e, e, e, e}, {c, e, c, e, 1, e, c, e, c}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(WindowDouble(ones, 3, 3, kKinds[k]), expected[k], 1e-15,
                   std::string(kKinds[k].method) + (kKinds[k].separable ? " sep" : ""));
}

TEST_F(WindowingMexTest, FiveByFiveSeparableWeights) {
    const std::vector<double> ones(25, 1.0);
    const double hamming[5] = {0.08, 0.54, 1, 0.54, 0.08}, bartlett[5] = {0, 0.5, 1, 0.5, 0};
    std::vector<double> h(25), b(25);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            h[j + 5 * i] = hamming[i] * hamming[j];
            b[j + 5 * i] = bartlett[i] * bartlett[j];
        }
    ExpectNear(WindowDouble(ones, 5, 5, kKinds[1]), h, 1e-15, "Hamming sep");
    ExpectNear(WindowDouble(ones, 5, 5, kKinds[3]), b, 1e-15, "Bartlett sep");
    // Radial Hamming: the corners lie outside the unit circle and take 0.08 of their
    // value; the centre keeps its own.
    std::vector<double> ramp(25);
    for (int k = 0; k < 25; ++k) ramp[k] = 1 + k;
    const std::vector<double> out = WindowDouble(ramp, 5, 5, kKinds[0]);
    ASSERT_EQ(out.size(), 25u);
    for (int k : {0, 4, 20, 24}) EXPECT_NEAR(out[k], 0.08 * ramp[k], 1e-13) << k;
    EXPECT_NEAR(out[12], 13.0, 1e-13);
}

TEST_F(WindowingMexTest, DoubleImagesFollowTheDefinitions) {
    // Non-square shapes of even and odd sides, and images one element wide or high,
    // where that axis has the coordinate 0 and the weight 1.
    const struct {
        unsigned m, n;
    } shapes[] = {{4, 6}, {7, 3}, {1, 5}, {6, 1}, {1, 1}, {2, 2}};
    for (const auto& s : shapes) {
        std::vector<double> v(s.m * s.n);
        for (std::size_t k = 0; k < v.size(); ++k) v[k] = 3.0 + std::sin(1.7 * k) * 2;
        for (const WindowKind& kind : kKinds) {
            const std::string what = std::to_string(s.m) + "x" + std::to_string(s.n) + " " + kind.method +
                                     (kind.separable ? " sep" : "");
            const std::vector<double> out = WindowDouble(v, s.m, s.n, kind);
            ExpectNear(out, Windowed(v, s.m, s.n, kind.hamming, kind.separable), 1e-14, what);
            for (double x : out) EXPECT_FALSE(std::isnan(x)) << what;
        }
    }
    // One row of five ones: the weights along its length.
    ExpectNear(WindowDouble(std::vector<double>(5, 1.0), 1, 5, kKinds[0]), {0.08, 0.54, 1, 0.54, 0.08}, 1e-15,
               "1 x 5 Hamming");
    ExpectNear(WindowDouble(std::vector<double>(5, 1.0), 5, 1, kKinds[3]), {0, 0.5, 1, 0.5, 0}, 1e-15,
               "5 x 1 Bartlett sep");
}

TEST_F(WindowingMexTest, IntegerAndSingleImagesAreTheDoubleWindowRounded) {
    const unsigned m = 5, n = 6;
    std::vector<double> v(m * n);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<double>((k * 37 + 11) % 256);
    std::vector<std::uint8_t> u8;
    std::vector<std::uint16_t> u16;
    std::vector<float> f32;
    for (double x : v) {
        u8.push_back(static_cast<std::uint8_t>(x));
        u16.push_back(static_cast<std::uint16_t>(x * 200 + 7));
        f32.push_back(static_cast<float>(x / 7));
    }
    for (const WindowKind& kind : kKinds) {
        const std::string what = std::string(kind.method) + (kind.separable ? " sep" : "");
        {
            const std::vector<double> exact = Windowed(v, m, n, kind.hamming, kind.separable);
            zoraru::Result r = Window(zoraru::MakeNumeric<std::uint8_t>(u8, {m, n}), kind);
            ASSERT_TRUE(r.ok());
            const std::vector<std::uint8_t> out = zoraru::Real<std::uint8_t>(r.outputs[0].get());
            for (std::size_t k = 0; k < out.size(); ++k)
                EXPECT_EQ(out[k], std::nearbyint(exact[k])) << what << " uint8 @" << k;
        }
        {
            std::vector<double> w(u16.begin(), u16.end());
            const std::vector<double> exact = Windowed(w, m, n, kind.hamming, kind.separable);
            zoraru::Result r = Window(zoraru::MakeNumeric<std::uint16_t>(u16, {m, n}), kind);
            ASSERT_TRUE(r.ok());
            const std::vector<std::uint16_t> out = zoraru::Real<std::uint16_t>(r.outputs[0].get());
            for (std::size_t k = 0; k < out.size(); ++k)
                EXPECT_EQ(out[k], std::nearbyint(exact[k])) << what << " uint16 @" << k;
        }
        {
            std::vector<double> w(f32.begin(), f32.end());
            const std::vector<double> exact = Windowed(w, m, n, kind.hamming, kind.separable);
            zoraru::Result r = Window(zoraru::MakeNumeric<float>(f32, {m, n}), kind);
            ASSERT_TRUE(r.ok());
            const std::vector<float> out = zoraru::Real<float>(r.outputs[0].get());
            for (std::size_t k = 0; k < out.size(); ++k)
                EXPECT_FLOAT_EQ(out[k], static_cast<float>(exact[k])) << what << " single @" << k;
        }
    }
}

TEST_F(WindowingMexTest, FlagWordAndOptionsInAnyCaseAndPosition) {
    std::vector<double> v(12);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = 1 + k;
    Array image = zoraru::MakeNumeric<double>(v, {3, 4});
    const std::vector<double> sepBartlett = Windowed(v, 3, 4, false, true);
    const std::vector<double> hamming = Windowed(v, 3, 4, true, false);
    const struct {
        std::vector<std::string> words;  // "#" marks the image's place
        const std::vector<double>* expected;
    } cases[] = {
        {{"Sep", "#", "Bartlett"}, &sepBartlett}, {{"#", "sEp", "bartlett"}, &sepBartlett},
        {{"#", "BARTLETT", "SEP"}, &sepBartlett}, {{"#", "hamming"}, &hamming}, {{"#", "HAMMING"}, &hamming},
    };
    for (const auto& c : cases) {
        std::vector<Array> keep;
        std::vector<const mxArray*> in;
        for (const std::string& w : c.words) {
            if (w == "#") {
                in.push_back(image.get());
            } else {
                keep.push_back(Text(w));
                in.push_back(keep.back().get());
            }
        }
        zoraru::Result r = Call("WindowingMex", 1, in);
        ASSERT_TRUE(r.ok()) << r.error;
        ExpectNear(zoraru::Real<double>(r.outputs[0].get()), *c.expected, 1e-13, c.words[0] + " " + c.words[1]);
    }
    // An image of one row and no columns passes the checks and gives its empty result.
    Array empty = zoraru::MakeNumeric<std::uint8_t>({}, {1, 0}), bartlett = Text("Bartlett");
    zoraru::Result r = Call("WindowingMex", 1, {empty.get(), bartlett.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kUint8Class);
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 0}));
}

TEST_F(WindowingMexTest, Refusals) {
    Array image = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}), hamming = Text("Hamming"), sep = Text("Sep"),
          ham = Text("Ham"), five = zoraru::MakeScalar(5), number = zoraru::MakeScalar(1),
          int16Image = zoraru::MakeNumeric<std::int16_t>({1, 2, 3, 4}, {2, 2}),
          logicalImage = zoraru::MakeLogical({true, false}, {1, 2}),
          emptyImage = zoraru::MakeNumeric<double>({}, {0, 0}),
          cube = zoraru::MakeNumeric<float>(std::vector<float>(8, 1.f), {2, 2, 2}),
          complexImage = zoraru::MakeComplex<double>({1, 2}, {0, 1}, {1, 2});
    const std::string imageArg = "Error while checking input argument #1, \"Image\"\n";
    const struct {
        const char* what;
        int nlhs;
        std::vector<const mxArray*> in;
        std::string error;
    } cases[] = {
        {"flag word as one of two inputs", 1, {image.get(), sep.get()}, Msg("index is out of range")},
        {"third input", 1, {image.get(), hamming.get(), five.get()}, Msg("Too many input arguments")},
        {"int16", 1, {int16Image.get(), hamming.get()}, Msg("Unsupported type")},
        {"abbreviation", 1, {image.get(), ham.get()},
         Msg("Error while evaluating input argument #2 of function \n expected to be one of the following "
             "strings:\nHamming, Bartlett, \nInstead it have value:'Ham'.")},
        {"empty image", 1, {emptyImage.get(), hamming.get()}, Msg(imageArg + "Expecting non-empty.")},
        {"three dimensions", 1, {cube.get(), hamming.get()}, Msg(imageArg + "Expecting 2d array.")},
        {"complex", 1, {complexImage.get(), hamming.get()}, Msg(imageArg + "Expecting a real valued array.")},
        {"no output", 0, {image.get(), hamming.get()}, Msg("Windowing: number of output arguments must be at least 1.")},
        {"one input", 1, {image.get()}, Msg("Windowing: number of input arguments must be at least 2.")},
        {"four inputs", 1, {image.get(), hamming.get(), sep.get(), sep.get()},
         Msg("Windowing: number of input arguments must be at most 3.")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("WindowingMex", c.nlhs, c.in), c.error) << c.what;
    for (const auto& bad : {std::vector<const mxArray*>{logicalImage.get(), hamming.get()},
                            std::vector<const mxArray*>{image.get(), number.get()}}) {
        const std::string e = ErrorOf("WindowingMex", 1, bad);
        EXPECT_NE(e.find("Expecting one of the types:"), std::string::npos) << e;
    }
}
