// Gray2IndMex ("Gray2Ind"): round(x (L - 1) / R), ties to even, clipped to [0, L - 1].
#include <cmath>
#include <cstdint>

#include "IntensityTestSupport.h"

namespace {

// Checks the index images and grey colour maps of Gray2IndMex for its input classes and for level
// counts on both sides of each limit. Index builds the image and the level scalar, calls the entry
// point with the expected output class and returns the indices; IndexU8 and IndexU16 fix the
// output type for it. Calls that need the default level count or the second output, the map, go to
// Good directly, and refusals go to Error.
class Gray2Ind : public IntensityTest {
protected:
    // Tout and classId must describe the same class, since the output is read as Tout. Without
    // dims the values form a single row, so images of another shape have to pass theirs.
    template <class Tout, class T>
    std::vector<Tout> Index(const std::vector<T>& values, double levels, int classId, std::vector<unsigned> dims = {}) {
        if (dims.empty()) dims = {1, static_cast<unsigned>(values.size())};
        zoraru::Array image = Mat<T>(values, dims);
        zoraru::Array l = Scalar(levels);
        zoraru::Result r = Good("Gray2IndMex", {image.get(), l.get()}, classId);
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<Tout>(r.outputs[0].get());
    }
    // A braced list does not let the compiler deduce T, so it must be named. Writing both template
    // arguments inside EXPECT_EQ would put a bare comma there, which the macro takes as an
    // argument separator; this wrapper needs just one.
    template <class T>
    std::vector<std::uint8_t> IndexU8(const std::vector<T>& v, double l, int id, std::vector<unsigned> dims = {}) {
        return Index<std::uint8_t, T>(v, l, id, dims);
    }
    template <class T>
    std::vector<std::uint16_t> IndexU16(const std::vector<T>& v, double l, int id, std::vector<unsigned> dims = {}) {
        return Index<std::uint16_t, T>(v, l, id, dims);
    }
};

TEST_F(Gray2Ind, DefaultsAndTheColourMap) {
    std::vector<std::uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i);
    zoraru::Array image = Mat<std::uint8_t>(ramp, {16, 16});
    zoraru::Result r = Good("Gray2IndMex", {image.get()}, kUint8Id, 2);
    ASSERT_TRUE(r.ok());
    const std::vector<std::uint8_t> idx = zoraru::Real<std::uint8_t>(r.outputs[0].get());
    // The factor is narrowed to float before the product, and the reference does the same so that
    // values near a tie round alike. The default for uint8 is 64 levels, hence 63.
    const float m = static_cast<float>(63.0 / 255);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(idx[i], std::nearbyint(static_cast<float>(i) * m)) << i;
    EXPECT_EQ(idx[255], 63);
    EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{64, 3}));
    const std::vector<double> map = zoraru::Real<double>(r.outputs[1].get());
    // The map is stored column by column with three equal columns, so entry i of column c sits at
    // c * 64 + i.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 64; ++i) EXPECT_EQ(map[c * 64 + i], i / 63.0);

    // A logical image defaults to two levels: its bits are the indices, and the map holds black
    // and white.
    zoraru::Array bits = zoraru::MakeLogical({true, false, true}, {3, 1});
    r = Good("Gray2IndMex", {bits.get()}, kUint8Id, 2);
    EXPECT_EQ(zoraru::Real<std::uint8_t>(r.outputs[0].get()), (std::vector<std::uint8_t>{1, 0, 1}));
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), (std::vector<double>{0, 1, 0, 1, 0, 1}));

    // An empty Levels takes the default too.
    zoraru::Array none = Mat<double>({}, {0, 0});
    r = Good("Gray2IndMex", {image.get(), none.get()}, kUint8Id, 2);
    EXPECT_EQ(DimsOf(r.outputs.at(1)), (std::vector<unsigned>{64, 3}));

    // With one level the map formula i / (L - 1) would be 0/0. The expected map is a single black
    // row, and each index is 0.
    zoraru::Array one = Scalar(1);
    r = Good("Gray2IndMex", {image.get(), one.get()}, kUint8Id, 2);
    EXPECT_EQ(zoraru::Real<std::uint8_t>(r.outputs[0].get()), std::vector<std::uint8_t>(256, 0));
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), (std::vector<double>{0, 0, 0}));
}

TEST_F(Gray2Ind, LevelsChooseTheClassAndClip) {
    std::vector<std::uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(Index<std::uint8_t>(ramp, 256, kUint8Id), ramp);
    // The fraction is dropped before the class is chosen: 256.5 still counts as 256 levels, whose
    // highest index 255 fits uint8. From 257 levels on the output is uint16.
    EXPECT_EQ(Index<std::uint8_t>(ramp, 256.5, kUint8Id), ramp);
    const std::vector<std::uint16_t> wide = Index<std::uint16_t>(ramp, 257, kUint16Id);
    EXPECT_EQ(wide[255], 256);
    // 65536 is the largest count accepted, and its top index 65535 just fits uint16.
    EXPECT_EQ(IndexU16<std::uint16_t>({0, 65535, 1}, 65536, kUint16Id),
              (std::vector<std::uint16_t>{0, 65535, 1}));

    // 0.5 * (2 - 1) is a tie and goes to the even 0.
    EXPECT_EQ(IndexU8<double>({0.5}, 2, kUint8Id), (std::vector<std::uint8_t>{0}));
    // With four levels the factor is 3: 0.5 gives 1.5 and rounds to the even 2, -0.2 and 2.0 are
    // clipped to 0 and 3, and NaN becomes index 0.
    EXPECT_EQ(IndexU8<double>({0.5, -0.2, 2.0, NAN, 1.0}, 4, kUint8Id),
              (std::vector<std::uint8_t>{2, 0, 3, 0, 3}));
    EXPECT_EQ(IndexU8<double>({2.0}, 10, kUint8Id), (std::vector<std::uint8_t>{9}));
    EXPECT_EQ(IndexU8<float>({0.5f, 7.0f}, 3, kUint8Id), (std::vector<std::uint8_t>{1, 2}));
    // int16 is shifted to start at 0 before scaling, so 0 lies at 32768 / 65535 of the range and
    // gives 2.00003, index 2.
    EXPECT_EQ(IndexU8<std::int16_t>({-32768, 32767, 0}, 5, kUint8Id), (std::vector<std::uint8_t>{0, 4, 2}));
    // 10.9 levels act as 10: 255 gives 9 (not 10), a logical true 9.
    EXPECT_EQ(IndexU8<std::uint8_t>({255, 0}, 10.9, kUint8Id), (std::vector<std::uint8_t>{9, 0}));
    zoraru::Array bits = zoraru::MakeLogical({true}, {1, 1});
    zoraru::Array l = Scalar(10.9);
    zoraru::Result r = Good("Gray2IndMex", {bits.get(), l.get()}, kUint8Id, 2);
    EXPECT_EQ(zoraru::Real<std::uint8_t>(r.outputs.at(0).get())[0], 9);
    EXPECT_EQ(DimsOf(r.outputs.at(1)), (std::vector<unsigned>{10, 3}));
    // A true pixel takes the top index L - 1, here 299, which needs the wider class.
    zoraru::Array l300 = Scalar(300);
    r = Good("Gray2IndMex", {bits.get(), l300.get()}, kUint16Id);
    EXPECT_EQ(zoraru::Real<std::uint16_t>(r.outputs.at(0).get())[0], 299);

    EXPECT_EQ(IndexU8<std::uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}, 256, kUint8Id, {2, 2, 2}).size(), 8u);
    // The shape is given because the default for no values would be 1 x 0.
    EXPECT_TRUE((IndexU8<std::uint8_t>({}, 16, kUint8Id, {0, 4})).empty());
    zoraru::Array emptyBits = zoraru::MakeLogical({}, {2, 0});
    Good("Gray2IndMex", {emptyBits.get()}, kUint8Id);
}

TEST_F(Gray2Ind, Refusals) {
    zoraru::Array image = Mat<std::uint8_t>({1}, {1, 1});
    const std::string high = Msg("Second input argument, \"Levels\" exceed its maximum allowed value (65535).");
    const std::string low = Msg("Second input argument, \"Levels\" exceed its minimum allowed value (1).");
    // NaN is answered with the message for the maximum. 65537 is the first whole number refused,
    // as 65536 passes above.
    for (double v : {65537.0, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        zoraru::Array l = Scalar(v);
        EXPECT_EQ(Error("Gray2IndMex", {image.get(), l.get()}), high) << v;
    }
    // 0.5 is below the minimum of 1 and is not rounded up to it.
    for (double v : {0.5, 0.0, -static_cast<double>(INFINITY)}) {
        zoraru::Array l = Scalar(v);
        EXPECT_EQ(Error("Gray2IndMex", {image.get(), l.get()}), low) << v;
    }
    zoraru::Array i8 = Mat<std::int8_t>({1}, {1, 1});
    EXPECT_EQ(Error("Gray2IndMex", {i8.get()}), Msg("Unsupported type"));
    // Levels must be a scalar; the fragment looked for names the argument by number and label.
    zoraru::Array two = Mat<double>({2, 3}, {1, 2});
    EXPECT_NE(Error("Gray2IndMex", {image.get(), two.get()}).find("#2, \"Levels\""), std::string::npos);
    EXPECT_EQ(Error("Gray2IndMex", {image.get()}, 3), Msg("Gray2Ind: number of output arguments must be at most 2."));
}

}  // namespace
