// ImDitherMex ("ImDither") through the embedded host.
#include <cmath>
#include <cstdint>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Each test hands ImDitherMex a small image whose output can be worked out by hand or compared
// with a second call, so no stored result images are needed. Dither runs a call that has to
// succeed and returns the pixels, while Error runs one that has to be refused and returns its
// message. The arguments follow the image in a fixed order of method, levels and noise, and
// trailing ones may be left out. Pixels are stored with the first dimension running fastest, which
// the index arithmetic in the tests relies on.
class ImDither : public EntryPointTest {
protected:
    // The argument list holds raw pointers, so every Array behind it has to stay alive until the
    // call returns; the tests keep them in named variables for that reason. Class and dimensions
    // are compared with the input on each successful call. A failed call records the error and
    // yields an empty vector, so a caller that indexes the result asserts its size first.
    template <class T>
    std::vector<T> Dither(const Array& image, std::vector<const mxArray*> rest = {}) {
        std::vector<const mxArray*> inputs{image.get()};
        inputs.insert(inputs.end(), rest.begin(), rest.end());
        zoraru::Result r = Call("ImDitherMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(image.get()));
        EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(image));
        return zoraru::Real<T>(r.outputs[0].get());
    }
    std::string Error(std::vector<const mxArray*> inputs) { return ErrorOf("ImDitherMex", 1, inputs); }
};

Array S(double v) { return zoraru::MakeScalar(v); }

// The ramp holds every uint8 value once, so the switch point is pinned exactly: with levels 0 and
// 255 the middle is 127.5, so 127 goes to 0 and 128 to 255.
TEST_F(ImDither, NoneThresholdsHalfway) {
    std::vector<std::uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i);
    Array image = zoraru::MakeNumeric<std::uint8_t>(ramp, {16, 16});
    Array none = Text("none"), two = S(2);
    const std::vector<std::uint8_t> out = Dither<std::uint8_t>(image, {none.get(), two.get()});
    ASSERT_EQ(out.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i], i <= 127 ? 0 : 255) << i;
}

// 128 in two levels sits just above the middle: the 4 x 4 Bayer matrix lifts the
// elements whose index is 8 or more to 255 (x along the first dimension).
TEST_F(ImDither, BayerPatternOnAConstantImage) {
    // Rows of this table are y and columns are x. Entry [0][1] is 8, so out[1] is 255, while
    // [1][1] is 4, so out[9] is 0. The 8 x 8 image holds the tile four times, which also checks
    // that it repeats.
    const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Array image = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(64, 128), {8, 8});
    // Upper case here, with "FS", "fs", "None" and "none" elsewhere, shows that the case of a
    // method name does not matter. The levels are left out, so the two-level default applies.
    Array method = Text("BAYER");
    const std::vector<std::uint8_t> out = Dither<std::uint8_t>(image, {method.get()});
    ASSERT_EQ(out.size(), 64u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(out[x + 8 * y], bayer[y % 4][x % 4] >= 8 ? 255 : 0) << x << "," << y;
}

TEST_F(ImDither, ErrorDiffusionKeepsTheMeanAndPlanesStaySeparate) {
    // Unequal sides make a mix-up of the two dimensions visible.
    const unsigned m = 40, n = 30;
    Array image = zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(m * n, 20000), {m, n});
    for (const char* method : {"FS", "JJN", "Stucki"}) {
        Array name = Text(method);
        const std::vector<std::uint16_t> out = Dither<std::uint16_t>(image, {name.get()});
        double sum = 0;
        for (std::uint16_t v : out) {
            EXPECT_TRUE(v == 0 || v == 65535);
            sum += v;
        }
        // A mean of 20000 needs about 366 of the 1200 pixels at 65535. The tolerance equals 24
        // pixels, which leaves room for error that is pushed past the image edges and lost.
        EXPECT_NEAR(sum / (m * n), 20000.0, 0.02 * 65535) << method;
    }
    // Three identical planes give three identical outputs: no error crosses from one
    // plane into the next.
    std::vector<std::uint8_t> plane(m * n);
    // 37 is odd, so the values run through all 256 grey levels before repeating, and the diffused
    // error changes from pixel to pixel.
    for (unsigned i = 0; i < m * n; ++i) plane[i] = static_cast<std::uint8_t>((i * 37) % 256);
    std::vector<std::uint8_t> cube;
    // Planes lie one after another in memory, so pixel i of plane p is at i + p * m * n.
    for (int p = 0; p < 3; ++p) cube.insert(cube.end(), plane.begin(), plane.end());
    Array color = zoraru::MakeNumeric<std::uint8_t>(cube, {m, n, 3});
    Array four = S(4);
    Array fs = Text("fs");
    const std::vector<std::uint8_t> out = Dither<std::uint8_t>(color, {fs.get(), four.get()});
    ASSERT_EQ(out.size(), 3u * m * n);
    for (unsigned i = 0; i < m * n; ++i) {
        EXPECT_EQ(out[i], out[i + m * n]) << i;
        EXPECT_EQ(out[i], out[i + 2 * m * n]) << i;
    }
    // The default call is FS with two levels and no noise.
    Array gray = zoraru::MakeNumeric<std::uint8_t>(plane, {m, n});
    Array two = S(2), zero = S(0);
    // If a default for method, levels or noise changes, this comparison fails.
    EXPECT_EQ(Dither<std::uint8_t>(gray), Dither<std::uint8_t>(gray, {fs.get(), two.get(), zero.get()}));
}

TEST_F(ImDither, FloatingImagesAreClampedAndTheInputKept) {
    Array single = zoraru::MakeNumeric<float>({-0.5f, 0.2f, 0.7f, 1.5f}, {2, 2});
    Array none = Text("None"), two = S(2);
    EXPECT_EQ(Dither<float>(single, {none.get(), two.get()}), (std::vector<float>{0, 0, 1, 1}));
    // Clamping has to happen on a copy: writing it back into the argument would turn -0.5 into 0
    // and 1.5 into 1 here.
    EXPECT_EQ(zoraru::Real<float>(single.get()), (std::vector<float>{-0.5f, 0.2f, 0.7f, 1.5f}));
    Array dbl = zoraru::MakeNumeric<double>({-3, 0.4, 0.6, 9}, {1, 4});
    EXPECT_EQ(Dither<double>(dbl, {none.get(), two.get()}), (std::vector<double>{0, 0, 1, 1}));
    // Three levels: 0, 32768 / 65535 (the platform's middle level) and 1.
    Array three = S(3);
    // 0.4 and 0.6 both lie nearer the middle level than either end, while -3 and 9 are clamped to
    // 0 and 1 first. The comparison is exact, so the middle has to be 32768 / 65535 in double
    // precision and not 0.5.
    const std::vector<double> out = Dither<double>(dbl, {none.get(), three.get()});
    EXPECT_EQ(out, (std::vector<double>{0, 32768.0 / 65535.0, 32768.0 / 65535.0, 1}));
}

// The noise fraction becomes a truncated percentage capped at 100. A NaN fraction
// never gets there: the argument check refuses it as not non-negative.
TEST_F(ImDither, NoisePercentage) {
    std::vector<std::uint8_t> values(400);
    for (int i = 0; i < 400; ++i) values[i] = static_cast<std::uint8_t>((i * 13) % 256);
    Array image = zoraru::MakeNumeric<std::uint8_t>(values, {20, 20});
    Array none = Text("None"), two = S(2);
    // 0.004 is 0.4 percent, which truncates to 0 and so has to give the noiseless image.
    Array zero = S(0), small = S(0.004), nan = S(std::numeric_limits<double>::quiet_NaN());
    Array one = S(1), three = S(3), half = S(0.5);
    const auto clean = Dither<std::uint8_t>(image, {none.get(), two.get(), zero.get()});
    EXPECT_EQ(Dither<std::uint8_t>(image, {none.get(), two.get(), small.get()}), clean);
    EXPECT_EQ(Error({image.get(), none.get(), two.get(), nan.get()}),
              Msg("Error while checking input argument #4, \"Noise\"\nExpecting non-negative values."));
    const auto full = Dither<std::uint8_t>(image, {none.get(), two.get(), one.get()});
    EXPECT_NE(full, clean);
    // 3 becomes 300 percent and is capped at 100. Equality with the result for 1 also requires the
    // noise to repeat from call to call: a generator that carried its state over would break this
    // line.
    EXPECT_EQ(Dither<std::uint8_t>(image, {none.get(), two.get(), three.get()}), full);
    EXPECT_NE(Dither<std::uint8_t>(image, {none.get(), two.get(), half.get()}), full);
}

// The limits depend on the image class, so each class is tried with its own message. Every refused
// call has one bad argument and otherwise acceptable ones, so that the message belongs to the
// check under test.
TEST_F(ImDither, LevelLimitsAndRefusals) {
    Array u8 = zoraru::MakeNumeric<std::uint8_t>({1, 200}, {1, 2});
    Array u16 = zoraru::MakeNumeric<std::uint16_t>({1, 60000}, {1, 2});
    Array i16 = zoraru::MakeNumeric<std::int16_t>({-100, 100}, {1, 2});
    Array f = zoraru::MakeNumeric<float>({0.1f, 0.9f}, {1, 2});
    Array d = zoraru::MakeNumeric<double>({0.1, 0.9}, {1, 2});
    Array fs = Text("FS");
    Array l1 = S(1), l256 = S(256), l257 = S(257), l65535 = S(65535), l65536 = S(65536), l40000 = S(40000);
    Array l70000 = S(70000), frac = S(2.5), negative = S(-0.1);
    EXPECT_EQ(Error({u8.get(), fs.get(), l1.get()}), Msg("Number of levels must be between 2 to 256"));
    EXPECT_EQ(Error({u8.get(), fs.get(), l257.get()}), Msg("Number of levels must be between 2 to 256"));
    // With 256 levels every uint8 value is a level of its own, so there is no error to diffuse and
    // the image comes back unchanged.
    EXPECT_EQ(Dither<std::uint8_t>(u8, {fs.get(), l256.get()}), (std::vector<std::uint8_t>{1, 200}));
    EXPECT_EQ(Error({u16.get(), fs.get(), l65536.get()}), Msg("Number of levels must be between 2 to 2^16"));
    // Only the element count is checked here: the point is that 65535 levels are accepted.
    EXPECT_EQ(Dither<std::uint16_t>(u16, {fs.get(), l65535.get()}).size(), 2u);
    EXPECT_EQ(Error({i16.get(), fs.get(), l1.get()}), Msg("Number of levels must be between 2 to 2^15"));
    EXPECT_EQ(Dither<std::int16_t>(i16, {fs.get(), l40000.get()}).size(), 2u);
    EXPECT_EQ(Error({f.get(), fs.get(), l1.get()}), Msg("Number of levels must be >= 2 "));
    EXPECT_EQ(Error({d.get(), fs.get(), l1.get()}), Msg("Number of levels must be >= 2 "));
    // Floating images have only a lower bound in their own message; 70000 levels are refused with
    // a library status text instead.
    EXPECT_EQ(Error({d.get(), fs.get(), l70000.get()}),
              Msg("ippStsOutOfRangeErr: Argument is out of range, or point is outside the image"));
    EXPECT_EQ(Error({u8.get(), fs.get(), frac.get()}),
              Msg("Error while checking input argument #3, \"Levels\"\nExpecting integer values."));
    EXPECT_EQ(Error({u8.get(), fs.get(), l256.get(), negative.get()}),
              Msg("Error while checking input argument #4, \"Noise\"\nExpecting non-negative values."));
    Array bad = Text("Floyd");
    EXPECT_NE(Error({u8.get(), bad.get()}).find("None, FS, JJN, Stucki, Bayer, "), std::string::npos);
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, 2}, {1, 2});
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // list of types after it open.
    EXPECT_EQ(Error({i8.get()}).rfind(Msg("Error while checking input argument #1, \"Image\"\nExpecting one of the types:"), 0), 0u);
    Array four = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(16, 1), {2, 2, 2, 2});
    EXPECT_EQ(Error({four.get()}), Msg("Error while checking input argument #1, \"Image\"\nExpecting 3d array."));
    EXPECT_EQ(Error({u8.get(), fs.get(), l256.get(), l1.get(), l1.get()}),
              Msg("ImDither: number of input arguments must be at most 4."));
    // An empty image passes without a look at the levels.
    Array empty = zoraru::MakeNumeric<std::uint16_t>({}, {4, 5, 0});
    Array l0 = S(0);
    // Zero levels would be refused for an image with pixels. Dither still checks the class and the
    // 4 x 5 x 0 dimensions of the result.
    EXPECT_EQ(Dither<std::uint16_t>(empty, {fs.get(), l0.get()}).size(), 0u);
}

}  // namespace
