// Mat2GrayMex ("Mat2Gray") through the embedded host.
#include <cmath>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class Mat2Gray : public EntryPointTest {
protected:
    // The double result of Mat2Gray(image[, range]), with the image's dimensions.
    std::vector<double> Scale(const Array& image, const Array* range = nullptr) {
        zoraru::Result r = range ? Call("Mat2GrayMex", 1, {image.get(), range->get()})
                                 : Call("Mat2GrayMex", 1, {image.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), DimsOf(image));
        return zoraru::Real<double>(r.outputs[0].get());
    }
    std::vector<double> Scale(const Array& image, double low, double high) {
        Array range = Row<double>({low, high});
        return Scale(image, &range);
    }
};

// Equal element by element, NaN matching NaN.
void ExpectValues(const std::vector<double>& got, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i])) EXPECT_TRUE(std::isnan(got[i])) << what << " element " << i;
        else EXPECT_DOUBLE_EQ(got[i], expected[i]) << what << " element " << i;
    }
}

TEST_F(Mat2Gray, MeasuredBoundsMapOntoZeroAndOne) {
    const struct {
        const char* what;
        Array image;
        std::vector<double> expected;
    } cases[] = {
        {"double", Row<double>({0, 5, 10}), {0, 0.5, 1}},
        {"negative double", Row<double>({-3, -2, -1}), {0, 0.5, 1}},
        {"uint8", Row<std::uint8_t>({0, 128, 255}), {0, 128.0 / 255, 1}},
        {"logical", zoraru::MakeLogical({false, true}, {1, 2}), {0, 1}},
        {"int8", Row<std::int8_t>({-128, 0, 127}), {0, 128.0 / 255, 1}},
        {"uint16", Row<std::uint16_t>({10, 20, 30}), {0, 0.5, 1}},
        {"int16", Row<std::int16_t>({-4, 0, 4}), {0, 0.5, 1}},
        {"int32", Row<std::int32_t>({-2000000000, 0, 2000000000}), {0, 0.5, 1}},
        {"single", Row<float>({1, 1.5f, 3}), {0, 0.25, 1}},
        {"uint32", Row<std::uint32_t>({2, 4, 4000000000u}), {0, 2.0 / 3999999998.0, 1}},
        {"uint64", Row<std::uint64_t>({2, 4, 6}), {0, 0.5, 1}},
        {"int64", Row<std::int64_t>({-6, -4, -2}), {0, 0.5, 1}},
        // NaN elements stay NaN; the bounds come from the other elements.
        {"NaN element", Row<double>({0, kNaN, 10}), {0, kNaN, 1}},
        {"NaN only", Row<double>({kNaN, kNaN}), {kNaN, kNaN}},
    };
    for (const auto& c : cases) ExpectValues(Scale(c.image), c.expected, c.what);
    // The minimum gives exactly 0 and the maximum 1.
    const std::vector<double> odd = Scale(Row<double>({0.1, 0.7, 0.3}));
    EXPECT_EQ(odd[0], 0.0);
    EXPECT_EQ(odd[1], 1.0);
}

TEST_F(Mat2Gray, ARangeMapsLinearlyAndClamps) {
    ExpectValues(Scale(Row<double>({1, 3, 5}), 2, 4), {0, 0.5, 1}, "range [2 4]");
    ExpectValues(Scale(Row<double>({2, 3, 4}), 4, 2), {1, 0.5, 0}, "reversed range");
    ExpectValues(Scale(Row<std::uint8_t>({0, 50, 100, 200}), 50, 150), {0, 0, 0.5, 1}, "uint8 with a range");
    ExpectValues(Scale(Row<std::int64_t>({0, 25, 100}), 0, 50), {0, 0.5, 1}, "int64 with a range");
    ExpectValues(Scale(Row<double>({0, kNaN, 10}), 0, 10), {0, kNaN, 1}, "NaN element");
    ExpectValues(Scale(Row<double>({1, 2}), kNaN, 1), {kNaN, kNaN}, "NaN bound");
    // Any numeric class holds a range.
    Array int16Range = Row<std::int16_t>({0, 4});
    ExpectValues(Scale(Row<double>({1, 2}), &int16Range), {0.25, 0.5}, "int16 range");
}

// A constant image keeps its values and is then clamped like any other result.
TEST_F(Mat2Gray, ConstantImagesAreClamped) {
    ExpectValues(Scale(Row<double>({7, 7})), {1, 1}, "7 without range");
    ExpectValues(Scale(Row<double>({-3, -3})), {0, 0}, "-3 without range");
    ExpectValues(Scale(Row<double>({0.25, 0.25})), {0.25, 0.25}, "0.25 without range");
    ExpectValues(Scale(Row<std::uint8_t>({9, 9, 9})), {1, 1, 1}, "uint8 without range");
    ExpectValues(Scale(Row<std::uint32_t>({5, 5})), {1, 1}, "uint32 without range");
    ExpectValues(Scale(Row<std::int64_t>({-5, -5})), {0, 0}, "int64 without range");
    ExpectValues(Scale(Row<double>({7, 7}), 0, 1), {1, 1}, "range [0 1]");
    ExpectValues(Scale(Row<double>({7, 7}), 7, 7), {1, 1}, "range [7 7]");
    ExpectValues(Scale(Row<double>({0.5, 2}), 2, 2), {0.5, 1}, "equal bounds keep values before the clamp");
}

TEST_F(Mat2Gray, KeepsEveryDimension) {
    Array cube = zoraru::MakeNumeric<std::int16_t>({0, 1, 2, 3, 4, 5, 6, 8}, {2, 2, 2});
    ExpectValues(Scale(cube), {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 1}, "2 x 2 x 2");
    // Columns but no rows count as non-empty; the result is as empty as the image.
    Array flat = zoraru::MakeNumeric<double>({}, {0, 5});
    ExpectValues(Scale(flat), {}, "0 x 5");
}

TEST_F(Mat2Gray, RefusedArguments) {
    const std::string image = "Error while checking input argument #1, \"Image\"\n";
    const std::string range = "Error while checking input argument #2, \"Range\"\n";
    Array x = Row<double>({1, 2});
    const struct {
        Array image;
        Array range;
        std::string error;
    } cases[] = {
        {zoraru::MakeNumeric<double>({}, {0, 0}), Array(), image + "Expecting non-empty."},
        {Text("ab"), Array(),
         image + "Expecting one of the types:\nlogical, \nnumeric\nwhile input is a characters array"},
        {zoraru::MakeComplex<double>({1}, {1}, {1, 1}), Array(), image + "Expecting a real valued array."},
        {x.Clone(), Row<double>({0, 1, 2}), "Second input argument, \"Range\" should have 2 elements"},
        {x.Clone(), zoraru::MakeNumeric<double>({0, 1, 0, 1}, {2, 2}), range + "Expecting vector."},
        {x.Clone(), zoraru::MakeLogical({false, true}, {1, 2}),
         range + "Expecting one of the types:\nnumeric\nwhile input is logical."},
        {x.Clone(), zoraru::MakeNumeric<double>({}, {0, 0}), range + "Expecting non-empty."},
        {x.Clone(), zoraru::MakeComplex<double>({0, 1}, {1, 1}, {1, 2}), range + "Expecting a real valued array."},
    };
    for (const auto& c : cases) {
        std::vector<const mxArray*> inputs = {c.image.get()};
        if (c.range) inputs.push_back(c.range.get());
        EXPECT_EQ(ErrorOf("Mat2GrayMex", 1, inputs), Msg(c.error));
    }
}

TEST_F(Mat2Gray, CountsAreCheckedUnderTheDisplayName) {
    Array x = Row<double>({1, 2});
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 1, {}), Msg("Mat2Gray: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 1, {x.get(), x.get(), x.get()}),
              Msg("Mat2Gray: number of input arguments must be at most 2."));
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 0, {x.get()}), Msg("Mat2Gray: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 2, {x.get()}), Msg("Mat2Gray: number of output arguments must be at most 1."));
}

}  // namespace
