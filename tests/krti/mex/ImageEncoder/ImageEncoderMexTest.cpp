// ImageEncoderMex ("EnocodeColor") through the embedded host: the encodings worked by
// hand, the relations between the sixteen class pairs, shapes, errors and threads.
#include <cmath>
#include <cstdint>
#include <random>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Drives ImageEncoderMex through the embedded host and compares whole output vectors with
// hand-worked numbers or with the output of another class pair. A test builds an image, Encode
// turns the two option strings into arrays for the call, and Values adds the checks that the call
// succeeded and that the output has the shape of the input. Refusals go through Error, which
// yields the message instead of data. The thread count is state shared beyond a single call, so
// the test that changes it reads the old setting first and puts it back last.
class ImageEncoder : public EntryPointTest {
protected:
    zoraru::Result Encode(const Array& image, const std::string& space, const std::string& type) {
        // The call gets raw pointers, so both text arrays are named locals that live until it has
        // returned.
        Array s = Text(space), t = Text(type);
        return Call("ImageEncoderMex", 1, {image.get(), s.get(), t.get()});
    }
    template <class T>
    std::vector<T> Values(const Array& image, const std::string& space, const std::string& type) {
        zoraru::Result r = Encode(image, space, type);
        EXPECT_TRUE(r.ok()) << r.error;
        // EXPECT_TRUE lets the function go on, so a failed call must leave here before outputs[0]
        // is touched. The caller then compares an empty vector.
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(image));
        return zoraru::Real<T>(r.outputs[0].get());
    }
    std::string Error(std::vector<const mxArray*> inputs, int nlhs = 1) {
        return ErrorOf("ImageEncoderMex", nlhs, inputs);
    }
    void SetThreads(int n) {
        Array a = zoraru::MakeScalar(n);
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
};

// Colour maps: N x 3, column k the plane k.
template <class T>
Array Map(const std::vector<std::vector<T>>& colours) {
    const unsigned n = static_cast<unsigned>(colours.size());
    std::vector<T> v(3 * n);
    // Storage is column-major: for two colours, the third component of colour 1 lands at v[2 * 2 +
    // 1] = v[5]. Each inner vector must hold at least three values.
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = 0; k < 3; ++k) v[k * n + i] = colours[i][k];
    return zoraru::MakeNumeric<T>(v, {n, 3});
}

TEST_F(ImageEncoder, HandWorkedEncodings) {
    Array lab = Map<float>({{100, -128, 127}});
    // In 8 bits L is scaled by 255 / 100 and a, b are shifted by 128, so -128 gives 0 and 127
    // gives 255.
    EXPECT_EQ(Values<std::uint8_t>(lab, "Lab", "uint8"), (std::vector<std::uint8_t>{255, 0, 255}));
    // The 16-bit codes are 256 times the 8-bit ones, so L = 100 gives 255 * 256 = 65280 and not
    // 65535.
    EXPECT_EQ(Values<std::uint16_t>(lab, "Lab", "uint16"), (std::vector<std::uint16_t>{65280, 0, 65280}));
    Array luv = Map<float>({{100, 220, 116}, {0, -134, -140}});
    // u spans -134 to 220 and v spans -140 to 116, each mapped onto 0 to 255. The result is listed
    // plane by plane, hence the alternating 255 and 0 for the two colours.
    EXPECT_EQ(Values<std::uint8_t>(luv, "Luv", "uint8"), (std::vector<std::uint8_t>{255, 0, 255, 0, 255, 0}));
    Array xyz = Map<float>({{1, 2, 0}});
    EXPECT_EQ(Values<std::uint8_t>(xyz, "XYZ", "uint8"), (std::vector<std::uint8_t>{255, 255, 0}));
    // In 16 bits 1.0 is 32768, so 2.0 would be 65536 and saturates at 65535.
    EXPECT_EQ(Values<std::uint16_t>(xyz, "XYZ", "uint16"), (std::vector<std::uint16_t>{32768, 65535, 0}));
    // Re-encodings: XYZ keeps the value (8-bit 1.0 is 16-bit 1.0).
    EXPECT_EQ(Values<std::uint16_t>(Map<std::uint8_t>({{255, 0, 1}}), "XYZ", "uint16"),
              (std::vector<std::uint16_t>{32768, 0, 129}));
    EXPECT_EQ(Values<std::uint8_t>(Map<std::uint16_t>({{65535, 32768, 0}}), "XYZ", "uint8"),
              (std::vector<std::uint8_t>{255, 255, 0}));
    EXPECT_EQ(Values<std::uint16_t>(Map<std::uint8_t>({{255, 128, 0}}), "Lab", "uint16"),
              (std::vector<std::uint16_t>{65280, 32768, 0}));
    EXPECT_EQ(Values<std::uint8_t>(Map<std::uint16_t>({{384, 640, 65535}}), "Lab", "uint8"),
              (std::vector<std::uint8_t>{2, 2, 255}));  // 1.5 and 2.5 to even, saturated
    // Decoding into double widens the single-precision result.
    const std::vector<double> l = Values<double>(Map<std::uint8_t>({{1, 128, 128}}), "Lab", "double");
    ASSERT_EQ(l.size(), 3u);
    // 1 / 2.55 is 0.39215686274... in double; the digits expected here are those of the nearest
    // float, which shows that the division result went through single precision.
    EXPECT_EQ(l[0], 0.3921568691730499);
    EXPECT_EQ(l[1], 0.0);
}

// The sixteen pairs on one image: equal classes copy, decoding into double widens the
// single result, double input encodes as its single narrowing.
TEST_F(ImageEncoder, ClassPairsAgree) {
    const unsigned m = 7, n = 5, count = m * n * 3;
    // The fixed seed and the standard's definition of mt19937 give the same samples on each run.
    std::mt19937 rng(5);
    std::vector<std::uint8_t> u8(count);
    std::vector<std::uint16_t> u16(count);
    std::vector<double> f64(count);
    std::vector<float> f32(count);
    for (unsigned i = 0; i < count; ++i) {
        u8[i] = static_cast<std::uint8_t>(rng());
        u16[i] = static_cast<std::uint16_t>(rng());
        // Values run from about -103.1 to 103.1, so they also fall outside the encodable ranges.
        // Dividing by 97 leaves most of them inexact in float, which makes the narrowing below
        // matter.
        f64[i] = (static_cast<int>(rng() % 20001) - 10000) / 97.0;
        f32[i] = static_cast<float>(f64[i]);
    }
    const std::vector<unsigned> dims = {m, n, 3};
    Array a8 = zoraru::MakeNumeric(u8, dims), a16 = zoraru::MakeNumeric(u16, dims);
    Array a32 = zoraru::MakeNumeric(f32, dims), a64 = zoraru::MakeNumeric(f64, dims);
    for (const char* space : {"XYZ", "Lab", "Luv"}) {
        SCOPED_TRACE(space);
        EXPECT_EQ(Values<std::uint8_t>(a8, space, "uint8"), u8);
        EXPECT_EQ(Values<std::uint16_t>(a16, space, "uint16"), u16);
        EXPECT_EQ(Values<float>(a32, space, "single"), f32);
        EXPECT_EQ(Values<double>(a64, space, "double"), f64);
        std::vector<double> widened;
        for (float v : f32) widened.push_back(v);
        EXPECT_EQ(Values<double>(a32, space, "double"), widened);
        EXPECT_EQ(Values<float>(a64, space, "single"), f32);
        for (const Array* in : {&a8, &a16}) {
            // The single result serves as the reference: widening it must give exactly what a
            // direct decode into double gives.
            const std::vector<float> single = Values<float>(*in, space, "single");
            std::vector<double> wide(single.begin(), single.end());
            EXPECT_EQ(Values<double>(*in, space, "double"), wide);
        }
        // Both sides are encoder output, so this pins their agreement only; the values themselves
        // are pinned by the hand-worked test.
        EXPECT_EQ(Values<std::uint8_t>(a64, space, "uint8"), Values<std::uint8_t>(a32, space, "uint8"));
        EXPECT_EQ(Values<std::uint16_t>(a64, space, "uint16"), Values<std::uint16_t>(a32, space, "uint16"));
        // 8 -> 16 -> 8 bits gives back the 8-bit samples.
        zoraru::Result up = Encode(a8, space, "uint16");
        ASSERT_TRUE(up.ok());
        // The finer 16-bit step makes the way back exact. In XYZ, 1 becomes 129, and 129 * 255 /
        // 32768 = 1.004 rounds to 1.
        EXPECT_EQ(Values<std::uint8_t>(up.outputs[0], space, "uint8"), u8);
    }
}

TEST_F(ImageEncoder, ShapesAndOptionNames) {
    // A single colour as a 1 x 3 map, with option names in other letter case. L = 0.5 gives 1.275,
    // stored as 1, and a = b = 0 gives 128.
    EXPECT_EQ(Values<std::uint8_t>(zoraru::MakeNumeric<float>({0.5f, 0, 0}, {1, 3}), "lab", "UINT8"),
              (std::vector<std::uint8_t>{1, 128, 128}));
    // The same colour count as a 1 x 1 x 3 image: here the planes are the third dimension, not the
    // columns.
    EXPECT_EQ(Values<double>(zoraru::MakeNumeric<std::uint8_t>({255, 0, 0}, {1, 1, 3}), "LAB", "Double"),
              (std::vector<double>{100, -128, -128}));
    // No colours is valid input. Encode is called directly because there are no samples to
    // compare, only the shape and the class of the output.
    zoraru::Result empty = Encode(zoraru::MakeNumeric<double>({}, {0, 3}), "XYZ", "uint16");
    ASSERT_TRUE(empty.ok()) << empty.error;
    EXPECT_EQ(DimsOf(empty.outputs[0]), (std::vector<unsigned>{0, 3}));
    EXPECT_EQ(_mx2qv_GetClassID(empty.outputs[0].get()), zoraru::ClassOf<std::uint16_t>::value);
    // An image may also be empty in the middle dimension; all three extents must survive.
    zoraru::Result flat = Encode(zoraru::MakeNumeric<float>({}, {4, 0, 3}), "Lab", "single");
    ASSERT_TRUE(flat.ok()) << flat.error;
    EXPECT_EQ(DimsOf(flat.outputs[0]), (std::vector<unsigned>{4, 0, 3}));
}

TEST_F(ImageEncoder, Errors) {
    Array lab = Text("Lab"), u8 = Text("uint8");
    // A 2-D input counts as a colour map, so its four columns break the N x 3 rule, while the 3-D
    // case below is refused for its planes.
    Array four = zoraru::MakeNumeric<double>(std::vector<double>(8, 0.5), {2, 4});
    EXPECT_EQ(Error({four.get(), lab.get(), u8.get()}),
              Msg("First input can be a color map (size is N x 3) or color image (size is N x M x 3)"));
    Array planes4 = zoraru::MakeNumeric<double>(std::vector<double>(16, 0.5), {2, 2, 4});
    EXPECT_EQ(Error({planes4.get(), lab.get(), u8.get()}), Msg("number of planes should be 3"));
    Array fourD = zoraru::MakeNumeric<double>(std::vector<double>(12, 0.5), {1, 2, 3, 2});
    EXPECT_NE(Error({fourD.get(), lab.get(), u8.get()}).find("Expecting 3d array."), std::string::npos);
    Array logical = zoraru::MakeLogical({true, false, true}, {1, 3});
    Array int8 = zoraru::MakeNumeric<std::int8_t>({1, 2, 3}, {1, 3});
    Array chars = zoraru::MakeChar("abc");
    // These classes are turned down by the list of accepted types.
    for (const Array* bad : {&logical, &int8, &chars})
        EXPECT_NE(Error({bad->get(), lab.get(), u8.get()}).find("Expecting one of the types"), std::string::npos);
    Array int16 = zoraru::MakeNumeric<std::int16_t>({1, 2, 3}, {1, 3});
    // int16 gets a different message from the classes above, so it is refused at another point
    // than they are.
    EXPECT_EQ(Error({int16.get(), lab.get(), u8.get()}), Msg("unsupported type"));
    Array map = zoraru::MakeNumeric<double>({1, 2, 3}, {1, 3});
    // Leaving out the space or the type gives this message rather than one about the number of
    // inputs.
    EXPECT_EQ(Error({map.get()}), Msg("pointer was not initialized."));
    EXPECT_EQ(Error({map.get(), lab.get()}), Msg("pointer was not initialized."));
    Array rgb = Text("RGB"), i16 = Text("int16");
    const std::string e1 = Error({map.get(), rgb.get(), u8.get()});
    // The message must list the accepted names and also repeat the one that was given.
    EXPECT_NE(e1.find("XYZ, Lab, Luv"), std::string::npos) << e1;
    EXPECT_NE(e1.find("RGB"), std::string::npos) << e1;
    const std::string e2 = Error({map.get(), lab.get(), i16.get()});
    EXPECT_NE(e2.find("uint8, uint16, single, double"), std::string::npos) << e2;
    // The counts of outputs and inputs have messages of their own, which carry the name
    // EnocodeColor in just this spelling.
    EXPECT_EQ(Error({map.get(), lab.get(), u8.get()}, 0),
              Msg("EnocodeColor: number of output arguments must be at least 1."));
    EXPECT_EQ(Error({map.get(), lab.get(), u8.get(), u8.get()}),
              Msg("EnocodeColor: number of input arguments must be at most 3."));
}

TEST_F(ImageEncoder, SameForOneAndFourThreads) {
    // Neither 333 nor 257 divides by four, so four threads cannot get equal shares of rows or
    // columns.
    const unsigned m = 333, n = 257, count = m * n * 3;
    std::vector<float> v(count);
    std::mt19937 rng(9);
    // Samples lie between -134 and 165.99, which includes L values below 0 and above 100 and so
    // reaches the saturating paths.
    for (float& x : v) x = static_cast<float>(rng() % 30000) / 100.0f - 134.0f;
    Array image = zoraru::MakeNumeric(v, {m, n, 3});
    // Called without input, SetThreadsMex returns a setting that can be passed back to it. The
    // clone outlives the temporary result.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    SetThreads(1);
    const std::vector<std::uint8_t> one8 = Values<std::uint8_t>(image, "Luv", "uint8");
    const std::vector<std::uint16_t> one16 = Values<std::uint16_t>(image, "Luv", "uint16");
    const std::vector<double> one64 = Values<double>(image, "Luv", "double");
    SetThreads(4);
    // Equality is exact, for double too: the split of the work must not change a single bit of
    // rounding.
    EXPECT_EQ(Values<std::uint8_t>(image, "Luv", "uint8"), one8);
    EXPECT_EQ(Values<std::uint16_t>(image, "Luv", "uint16"), one16);
    EXPECT_EQ(Values<double>(image, "Luv", "double"), one64);
    // The checks above are EXPECTs, so a mismatch there still lets this restore run.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

}  // namespace
