// IntLutMex ("IntLUT"): the image's values index the table.
#include <cstdint>

#include "IntensityTestSupport.h"

namespace {

// Each case runs IntLutMex through Good, which also checks the output's class number against the
// table's class, or through Error, which yields the message of a refused call.
class IntLut : public IntensityTest {};

TEST_F(IntLut, TablesOfEveryWidthAreIndexed) {
    // Indices 0 and 255 reach both ends of a 256-entry table, and the repeated 3 shows that equal
    // pixels read the same entry.
    std::vector<std::uint8_t> idx = {0, 255, 3, 3, 128, 1};
    zoraru::Array image = Mat<std::uint8_t>(idx, {1, 2, 3});
    std::vector<std::int8_t> t8(256);
    std::vector<double> td(256);
    std::vector<std::int64_t> t64(256);
    std::vector<float> tf(256);
    for (int i = 0; i < 256; ++i) {
        t8[i] = static_cast<std::int8_t>(i - 128);
        td[i] = i * 0.5 - 3;
        // At i = 255 this is -255000001785, outside the 32-bit range, so an entry cut to 32 bits
        // would not compare equal.
        t64[i] = -static_cast<std::int64_t>(i) * 1000000007LL;
        tf[i] = static_cast<float>(i) / 3.0f;
    }
    // Replaces the -125 that the loop stored, and has to come before a8 is built from t8.
    t8[3] = -1;
    // Column and row tables are both accepted; the output's shape comes from the image alone.
    zoraru::Array a8 = Mat<std::int8_t>(t8, {256, 1}), ad = Mat<double>(td, {1, 256});
    zoraru::Array a64 = Mat<std::int64_t>(t64, {1, 256}), af = Mat<float>(tf, {256, 1});

    zoraru::Result r = Good("IntLutMex", {image.get(), a8.get()}, kInt8Id);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 2, 3}));
    const std::vector<std::int8_t> o8 = zoraru::Real<std::int8_t>(r.outputs[0].get());
    r = Good("IntLutMex", {image.get(), ad.get()}, kDoubleId);
    const std::vector<double> od = zoraru::Real<double>(r.outputs[0].get());
    // The shared enum has no name for the int64 class, so its number is passed directly.
    r = Good("IntLutMex", {image.get(), a64.get()}, 14);
    const std::vector<std::int64_t> o64 = zoraru::Real<std::int64_t>(r.outputs[0].get());
    r = Good("IntLutMex", {image.get(), af.get()}, kSingleId);
    const std::vector<float> of = zoraru::Real<float>(r.outputs[0].get());
    for (std::size_t i = 0; i < idx.size(); ++i) {
        EXPECT_EQ(o8[i], t8[idx[i]]);
        EXPECT_EQ(od[i], td[idx[i]]);
        EXPECT_EQ(o64[i], t64[idx[i]]);
        EXPECT_EQ(of[i], tf[idx[i]]);
    }
    EXPECT_EQ(o8[2], -1);
}

TEST_F(IntLut, LogicalTableAndUint16Image) {
    std::vector<bool> bits(65536);
    // Entries 0, 3 and 65535 (3 * 21845) are true; 1 and 65534 are false.
    for (int i = 0; i < 65536; ++i) bits[i] = i % 3 == 0;
    zoraru::Array table = zoraru::MakeLogical(bits, {65536, 1});
    zoraru::Array image = Mat<std::uint16_t>({0, 1, 65535, 3, 65534}, {5, 1});
    zoraru::Result r = Good("IntLutMex", {image.get(), table.get()}, kLogicalId);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), (std::vector<bool>{true, false, true, true, false}));

    zoraru::Array shortTable = Mat<double>(std::vector<double>(65535, 1.0), {1, 65535});
    EXPECT_EQ(Error("IntLutMex", {image.get(), shortTable.get()}), Msg("Length of uint16 lookup table must be 65536."));
}

TEST_F(IntLut, LengthsEmptyImagesAndRefusals) {
    zoraru::Array image = Mat<std::uint8_t>({1, 2}, {1, 2});
    zoraru::Array t255 = Mat<std::uint8_t>(std::vector<std::uint8_t>(255), {1, 255});
    EXPECT_EQ(Error("IntLutMex", {image.get(), t255.get()}), Msg("Length of uint8 lookup table must be 256."));

    zoraru::Array empty = Mat<std::uint8_t>({}, {0, 5});
    zoraru::Array three = Mat<std::int16_t>({1, 2, 3}, {1, 3});
    // With no pixels to look up, three entries are enough, and the output still takes the table's
    // class and the image's 0 x 5 shape.
    zoraru::Result r = Good("IntLutMex", {empty.get(), three.get()}, kInt16Id);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{0, 5}));

    // The table has 256 entries, so it is the logical class of the image that is refused.
    zoraru::Array logicalImage = zoraru::MakeLogical({true, false}, {1, 2});
    zoraru::Array t256 = Mat<std::uint8_t>(std::vector<std::uint8_t>(256), {256, 1});
    EXPECT_EQ(Error("IntLutMex", {logicalImage.get(), t256.get()}), Msg("Unsupported type"));

    zoraru::Array i16 = Mat<std::int16_t>({1}, {1, 1});
    EXPECT_NE(Error("IntLutMex", {i16.get(), t256.get()}).find("#1, \"Image\""), std::string::npos);
    // 256 elements are not enough: the table must be a vector.
    zoraru::Array square = Mat<std::uint8_t>(std::vector<std::uint8_t>(256), {16, 16});
    EXPECT_NE(Error("IntLutMex", {image.get(), square.get()}).find("#2, \"LUT\""), std::string::npos);
    EXPECT_EQ(Error("IntLutMex", {image.get()}), Msg("IntLUT: number of input arguments must be at least 2."));
}

}  // namespace
