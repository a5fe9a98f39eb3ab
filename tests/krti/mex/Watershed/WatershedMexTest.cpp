// WatershedMex end to end: seeds on either side of a ridge with and without line
// marking, the norms and methods, label 255 and logical labels, and refused inputs.
#include <string>
#include <vector>

#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

class WatershedMexTest : public EntryPointTest {
protected:
    std::vector<float> Segment(const std::vector<const mxArray*>& in) {
        zoraru::Result r = Call("WatershedMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
        return zoraru::Real<float>(r.outputs[0].get());
    }
};

// 1 x 7 relief with a ridge in the middle; as a 7 x 3 image, rows repeated.
const std::vector<std::uint8_t> kRidge = {0, 1, 2, 9, 2, 1, 0};

std::vector<std::uint8_t> Ridge3() {
    std::vector<std::uint8_t> v;
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 3; ++r) v.push_back(kRidge[c]);
    return v;
}

template <class T>
std::vector<T> Seeds3(T a, T b) {
    std::vector<T> v(21, T(0));
    v[1] = a;                // row 1, column 0
    v[1 + 3 * 6] = b;        // row 1, column 6
    return v;
}

}  // namespace

TEST_F(WatershedMexTest, RidgeWithAndWithoutLines) {
    Array image = zoraru::MakeNumeric<std::uint8_t>(Ridge3(), {3, 7});
    Array labels = zoraru::MakeNumeric<double>(Seeds3<double>(1, 2), {3, 7});
    std::vector<float> lined(21);
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 3; ++r) lined[r + 3 * c] = c < 3 ? 1.f : (c > 3 ? 2.f : 0.f);
    EXPECT_EQ(Segment({image.get(), labels.get()}), lined);
    Array border = Text("Border"), zero = zoraru::MakeScalar(0), four = zoraru::MakeScalar(4);
    const std::vector<float> open = Segment({image.get(), labels.get(), border.get(), zero.get()});
    for (float v : open) EXPECT_TRUE(v == 1.f || v == 2.f);
    EXPECT_EQ(Segment({image.get(), labels.get(), border.get(), four.get()}), lined);
    // Properties may come first; the norm and method spellings are equivalent.
    Array norm = Text("Norm"), l1 = Text("l1"), method = Text("Method"), dist = Text("Distance");
    const std::vector<float> a = Segment({norm.get(), l1.get(), image.get(), labels.get()});
    EXPECT_EQ(Segment({image.get(), labels.get(), norm.get(), four.get(), method.get(), dist.get()}), a);
    EXPECT_EQ(a, lined);
}

TEST_F(WatershedMexTest, LabelValues) {
    Array image = zoraru::MakeNumeric<std::uint8_t>(Ridge3(), {3, 7});
    // Label 255 comes back as 255, with and without lines.
    Array l255 = zoraru::MakeNumeric<std::uint16_t>(Seeds3<std::uint16_t>(255, 65534), {3, 7});
    const std::vector<float> r = Segment({image.get(), l255.get()});
    EXPECT_EQ(r[0], 255.f);
    EXPECT_EQ(r[20], 65534.f);
    EXPECT_EQ(r[9], 0.f);
    // A logical label array seeds label 1.
    std::vector<bool> seeds(21, false);
    seeds[1] = seeds[19] = true;
    Array logical = zoraru::MakeLogical(seeds, {3, 7});
    const std::vector<float> l = Segment({image.get(), logical.get()});
    for (float v : l) EXPECT_TRUE(v == 1.f || v == 0.f) << v;
    EXPECT_EQ(l[0], 1.f);
    EXPECT_EQ(l[20], 1.f);
}

TEST_F(WatershedMexTest, RefusedInputs) {
    Array image = zoraru::MakeNumeric<std::uint8_t>(Ridge3(), {3, 7});
    Array big = zoraru::MakeNumeric<double>(Seeds3<double>(1, 65535), {3, 7});
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {image.get(), big.get()}), Msg("The maximum label value must be <= 65534"));
    Array neg = zoraru::MakeNumeric<double>(Seeds3<double>(-1, 2), {3, 7});
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {image.get(), neg.get()}), Msg("Labels must have positive values"));
    Array other = zoraru::MakeNumeric<double>(std::vector<double>(21, 0), {7, 3});
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {image.get(), other.get()}),
              Msg("Image and Label array must be of the same size"));
    Array i32 = zoraru::MakeNumeric<std::int32_t>(Seeds3<std::int32_t>(1, 2), {3, 7});
    Array i8 = zoraru::MakeNumeric<std::int8_t>(Seeds3<std::int8_t>(1, 2), {3, 7});
    Array u64 = zoraru::MakeNumeric<std::uint64_t>(Seeds3<std::uint64_t>(1, 2), {3, 7});
    for (const Array* bad : {&i32, &i8, &u64})
        EXPECT_NE(ErrorOf("WatershedMex", 1, {image.get(), bad->get()}).find("Labels"), std::string::npos);
    Array labels = zoraru::MakeNumeric<double>(Seeds3<double>(1, 2), {3, 7});
    Array norm = Text("Norm"), six = zoraru::MakeScalar(6), pair = zoraru::MakeNumeric<double>({4, 8}, {1, 2});
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {image.get(), labels.get(), norm.get(), six.get()}),
              Msg("Illegal value for property 'Norm'"));
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {image.get(), labels.get(), norm.get(), pair.get()}),
              Msg("Norm property must be followed by a string or scalar number"));
    Array border = Text("Border"), five = zoraru::MakeScalar(5);
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {image.get(), labels.get(), border.get(), five.get()}),
              Msg("Illegal value for property 'Border'. Values should 0,4,8"));
    Array eight = zoraru::MakeScalar(8);
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {image.get(), norm.get(), eight.get()}), Msg("Expecting 'Labels' matrix input."));
    EXPECT_EQ(ErrorOf("WatershedMex", 1, {norm.get(), eight.get()}),
              Msg("Watershed: number of input arguments must be at least 2."));
    Array u16 = zoraru::MakeNumeric<std::uint16_t>(std::vector<std::uint16_t>(21, 0), {3, 7});
    EXPECT_NE(ErrorOf("WatershedMex", 1, {u16.get(), labels.get()}).find("Image"), std::string::npos);
    EXPECT_NE(ErrorOf("WatershedMex", 1, {image.get()}).find("Watershed: number of input"), std::string::npos);
}
