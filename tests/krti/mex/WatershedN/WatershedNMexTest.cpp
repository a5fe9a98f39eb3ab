// WatershedNMex end to end: the watershed lines of hand-worked profiles and 4 x 4
// images under 4 and 8 neighbours, plateaus, enclosed elements, volumes, classes and
// refused inputs.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

class WatershedNMexTest : public EntryPointTest {
protected:
    template <class T>
    std::vector<double> Basins(const std::vector<T>& image, const std::vector<unsigned>& dims, double conn = 0) {
        Array img = zoraru::MakeNumeric<T>(image, dims);
        Array c = zoraru::MakeScalar(conn);
        std::vector<const mxArray*> in = {img.get()};
        if (conn != 0) in.push_back(c.get());
        zoraru::Result r = Call("WatershedNMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Real<double>(r.outputs[0].get());
    }
};

}  // namespace

TEST_F(WatershedNMexTest, Profiles) {
    EXPECT_EQ(Basins<double>({0, 2, 5, 2, 0}, {5, 1}, 4), (std::vector<double>{1, 1, 0, 2, 2}));
    EXPECT_EQ(Basins<double>({0, 3, 3, 3, 3, 0}, {6, 1}, 4), (std::vector<double>{1, 1, 1, 0, 2, 2}));
    EXPECT_EQ(Basins<double>({0, 3, 3, 3, 0}, {5, 1}, 4), (std::vector<double>{1, 1, 0, 2, 2}));
    EXPECT_EQ(Basins<std::uint8_t>({5, 3, 1, 3, 5}, {5, 1}, 4), std::vector<double>(5, 1));
    // A constant image is one minimum and one basin.
    EXPECT_EQ(Basins<float>(std::vector<float>(12, 3), {3, 4}), std::vector<double>(12, 1));
}

TEST_F(WatershedNMexTest, FourByFourImages) {
    std::vector<double> image(16, 1);
    image[0] = 0;
    image[15] = 0;
    EXPECT_EQ(Basins<double>(image, {4, 4}, 4),
              (std::vector<double>{1, 1, 1, 0, 1, 1, 0, 2, 1, 0, 2, 2, 0, 2, 2, 2}));
    EXPECT_EQ(Basins<double>(image, {4, 4}, 8),
              (std::vector<double>{1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 2, 1, 0, 2, 2}));
    EXPECT_EQ(Basins<double>(image, {4, 4}), Basins<double>(image, {4, 4}, 8));
    // An element enclosed by watershed elements is never reached and stays 0.
    const std::vector<double> enclosed = {1, 2, 2, 0, 4, 4, 2, 1, 1, 1, 4, 0, 2, 4, 4, 1};
    EXPECT_EQ(Basins<double>(enclosed, {4, 4}, 4),
              (std::vector<double>{1, 1, 0, 2, 0, 0, 0, 0, 3, 3, 0, 4, 3, 3, 0, 4}));
}

TEST_F(WatershedNMexTest, ClassesAndVolumes) {
    const std::vector<double> image = {0, 2, 5, 2, 0};
    const std::vector<double> expected = {1, 1, 0, 2, 2};
    EXPECT_EQ(Basins<std::int32_t>({0, 2, 5, 2, 0}, {5, 1}, 4), expected);
    EXPECT_EQ(Basins<std::uint32_t>({0, 2, 5, 2, 0}, {5, 1}, 4), expected);
    EXPECT_EQ(Basins<std::int8_t>({-9, 2, 5, 2, -9}, {5, 1}, 4), expected);
    EXPECT_EQ(Basins<std::uint16_t>({0, 2, 5, 2, 0}, {5, 1}, 4), expected);
    // NaN elements are flooded at the level of the element that reaches them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> withNaN = Basins<double>({0, nan, 5, 2, 0}, {5, 1}, 4);
    EXPECT_EQ(withNaN[0], 1);
    EXPECT_EQ(withNaN[4], 2);
    // Two planes, each with its own minimum: 26 neighbours join across planes,
    // a 2-D connectivity keeps them apart.
    std::vector<double> vol(18, 5);
    vol[0] = 0;
    vol[17] = 0;
    const std::vector<double> planes = Basins<double>(vol, {3, 3, 2}, 8);
    EXPECT_EQ(std::vector<double>(planes.begin(), planes.begin() + 9), std::vector<double>(9, 1));
    EXPECT_EQ(std::vector<double>(planes.begin() + 9, planes.end()), std::vector<double>(9, 2));
    const std::vector<double> joined = Basins<double>(vol, {3, 3, 2});
    EXPECT_EQ(joined[0], 1);
    EXPECT_EQ(joined[17], 2);
    EXPECT_NE(std::count(joined.begin(), joined.end(), 0.0), 0);
}

TEST_F(WatershedNMexTest, RefusedInputs) {
    Array i64 = zoraru::MakeNumeric<std::int64_t>({1, 2}, {1, 2});
    EXPECT_EQ(ErrorOf("WatershedNMex", 1, {i64.get()}), Msg("Unsupported type"));
    Array text = Text("ab");
    EXPECT_NE(ErrorOf("WatershedNMex", 1, {text.get()}).find("Image"), std::string::npos);
    Array img = zoraru::MakeNumeric<double>({1, 2}, {1, 2}), c5 = zoraru::MakeScalar(5);
    EXPECT_EQ(ErrorOf("WatershedNMex", 1, {img.get(), c5.get()}),
              Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"));
    EXPECT_NE(ErrorOf("WatershedNMex", 1, {img.get(), c5.get(), c5.get()})
                  .find("Watershed: number of input arguments must be at most 2"),
              std::string::npos);
    EXPECT_NE(ErrorOf("WatershedNMex", 0, {img.get()}).find("Watershed: number of output"), std::string::npos);
}
