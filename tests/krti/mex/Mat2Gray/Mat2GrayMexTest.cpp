// Mat2GrayMex ("Mat2Gray") through the embedded host.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every call made here goes through EntryPointTest::Call, so each case also checks that the host
// holds no more arrays afterwards than before, apart from the outputs handed back. Scale collects
// the result for comparison by value, and ErrorOf covers the refusals.
class Mat2Gray : public EntryPointTest {
protected:
    // The double result of Mat2Gray(image[, range]), with the image's dimensions.
    std::vector<double> Scale(const Array& image, const Array* range = nullptr) {
        // A null range passes one input, so the bounds are measured from the image; otherwise the
        // range goes as a second input.
        zoraru::Result r = range ? Call("Mat2GrayMex", 1, {image.get(), range->get()})
                                 : Call("Mat2GrayMex", 1, {image.get()});
        // EXPECT, not ASSERT, because ASSERT needs a function returning void. The early return
        // keeps a failed call from reading an output that is not there.
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        // The output is double whatever the image's class, which is also why the values can be
        // read as double below.
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), DimsOf(image));
        return zoraru::Real<double>(r.outputs[0].get());
    }
    // Packs the bounds as a 1 x 2 double row. To test a range of another class, build it and use
    // the pointer overload.
    std::vector<double> Scale(const Array& image, double low, double high) {
        Array range = Row<double>({low, high});
        return Scale(image, &range);
    }
};

// Equal element by element, NaN matching NaN.
void ExpectValues(const std::vector<double>& got, const std::vector<double>& expected, const char* what) {
    // ASSERT leaves only this helper, not the calling test, so later cases still run. It also
    // keeps the loop from indexing past the shorter vector.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        // NaN compares unequal to itself, so EXPECT_DOUBLE_EQ would fail on a matching pair. For
        // other values it allows 4 ULPs, which absorbs rounding in quotients such as 128.0 / 255.
        if (std::isnan(expected[i])) EXPECT_TRUE(std::isnan(got[i])) << what << " element " << i;
        else EXPECT_DOUBLE_EQ(got[i], expected[i]) << what << " element " << i;
    }
}

// Each expected value is (x - low) / (high - low). For int8, 0 becomes (0 + 128) / 255; for
// single, 1.5 becomes 0.5 / 2 = 0.25. The int32 row spans 4000000000, more than an int32 holds, so
// a difference taken in the image's own class would overflow.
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
    // EXPECT_EQ allows no rounding here, unlike ExpectValues.
    EXPECT_EQ(odd[0], 0.0);
    EXPECT_EQ(odd[1], 1.0);
}

TEST_F(Mat2Gray, ARangeMapsLinearlyAndClamps) {
    // With bounds 2 and 4, 1 maps to -0.5 and 5 to 1.5, and the clamp brings them to 0 and 1.
    ExpectValues(Scale(Row<double>({1, 3, 5}), 2, 4), {0, 0.5, 1}, "range [2 4]");
    // A reversed range is accepted and inverts the image: the scale is 1 / (2 - 4) = -0.5 and the
    // offset 2, so 2 gives 1 and 4 gives 0.
    ExpectValues(Scale(Row<double>({2, 3, 4}), 4, 2), {1, 0.5, 0}, "reversed range");
    ExpectValues(Scale(Row<std::uint8_t>({0, 50, 100, 200}), 50, 150), {0, 0, 0.5, 1}, "uint8 with a range");
    ExpectValues(Scale(Row<std::int64_t>({0, 25, 100}), 0, 50), {0, 0.5, 1}, "int64 with a range");
    ExpectValues(Scale(Row<double>({0, kNaN, 10}), 0, 10), {0, kNaN, 1}, "NaN element");
    // One NaN bound turns every element into NaN, and the clamp must let it through.
    ExpectValues(Scale(Row<double>({1, 2}), kNaN, 1), {kNaN, kNaN}, "NaN bound");
    // Any numeric class holds a range.
    Array int16Range = Row<std::int16_t>({0, 4});
    ExpectValues(Scale(Row<double>({1, 2}), &int16Range), {0.25, 0.5}, "int16 range");
}

// A constant image keeps its values and is then clamped like any other result.
TEST_F(Mat2Gray, ConstantImagesAreClamped) {
    // Equal bounds would make the scale 1 / 0, so the value is kept instead: 7 clamps to 1, -3 to
    // 0, and 0.25 is already inside.
    ExpectValues(Scale(Row<double>({7, 7})), {1, 1}, "7 without range");
    ExpectValues(Scale(Row<double>({-3, -3})), {0, 0}, "-3 without range");
    ExpectValues(Scale(Row<double>({0.25, 0.25})), {0.25, 0.25}, "0.25 without range");
    ExpectValues(Scale(Row<std::uint8_t>({9, 9, 9})), {1, 1, 1}, "uint8 without range");
    ExpectValues(Scale(Row<std::uint32_t>({5, 5})), {1, 1}, "uint32 without range");
    ExpectValues(Scale(Row<std::int64_t>({-5, -5})), {0, 0}, "int64 without range");
    ExpectValues(Scale(Row<double>({7, 7}), 0, 1), {1, 1}, "range [0 1]");
    ExpectValues(Scale(Row<double>({7, 7}), 7, 7), {1, 1}, "range [7 7]");
    // Equal bounds decide this, not a constant image: the elements differ, yet 0.5 stays and 2
    // clamps to 1.
    ExpectValues(Scale(Row<double>({0.5, 2}), 2, 2), {0.5, 1}, "equal bounds keep values before the clamp");
}

TEST_F(Mat2Gray, KeepsEveryDimension) {
    // The last value is 8 rather than 7, so the span is 8 and each expected value is an exact
    // binary fraction.
    Array cube = zoraru::MakeNumeric<std::int16_t>({0, 1, 2, 3, 4, 5, 6, 8}, {2, 2, 2});
    ExpectValues(Scale(cube), {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 1}, "2 x 2 x 2");
    // Columns but no rows count as non-empty; the result is as empty as the image.
    Array flat = zoraru::MakeNumeric<double>({}, {0, 5});
    // The values compare as two empty vectors; the 0 x 5 shape itself is checked inside Scale. A 0
    // x 0 image is refused instead, as RefusedArguments shows.
    ExpectValues(Scale(flat), {}, "0 x 5");
}

TEST_F(Mat2Gray, RefusedArguments) {
    const std::string image = "Error while checking input argument #1, \"Image\"\n";
    const std::string range = "Error while checking input argument #2, \"Range\"\n";
    Array x = Row<double>({1, 2});
    // An empty Array() as range means the call gets the image alone. The 2 x 2 range is refused
    // for its shape and the 0 x 0 one for being empty, although neither has 2 elements; the count
    // message appears only for a proper vector.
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
        // The whole text is compared, line breaks included, so any change of wording in the
        // library's checks shows up here.
        EXPECT_EQ(ErrorOf("Mat2GrayMex", 1, inputs), Msg(c.error));
    }
}

// The entry point is called as Mat2GrayMex, but the messages must name Mat2Gray. Each call breaks
// just one of the four limits.
TEST_F(Mat2Gray, CountsAreCheckedUnderTheDisplayName) {
    Array x = Row<double>({1, 2});
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 1, {}), Msg("Mat2Gray: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 1, {x.get(), x.get(), x.get()}),
              Msg("Mat2Gray: number of input arguments must be at most 2."));
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 0, {x.get()}), Msg("Mat2Gray: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("Mat2GrayMex", 2, {x.get()}), Msg("Mat2Gray: number of output arguments must be at most 1."));
}

}  // namespace

namespace {

// Large images find their extremes and scale in bands over the pool: the values of the
// formula, x * s + o with s = 1 / (high - low), o = 0 - low * s, clamped to [0, 1], bit
// for bit, on one and four threads. The double image has NaN (a whole first band of
// them, and scattered), both zeros and its extremes in late bands; a uint8 and a
// single image and a given range take the other roads.
TEST_F(Mat2Gray, LargeImagesScaleEveryElementByTheFormulaOnEveryPoolSize) {
    // Called without inputs, SetThreadsMex hands back the current count. The clone outlives the
    // temporary result and is used to restore the count at the end.
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // These hold 15, 133221 and 196611 elements, so only the last two take the n > 65536 branches
    // below.
    const std::vector<std::vector<unsigned>> shapes = {{3, 5}, {367, 363}, {65537, 3}};
    for (const auto& shape : shapes) {
        const std::size_t n = static_cast<std::size_t>(shape[0]) * shape[1];
        std::vector<double> f64(n);
        std::vector<std::uint8_t> u8(n);
        std::vector<float> f32(n);
        std::uint32_t state = 11;
        for (std::size_t i = 0; i < n; ++i) {
            // A fixed start value and unsigned wraparound give the same data on every run.
            state = state * 1664525u + 1013904223u;
            u8[i] = static_cast<std::uint8_t>(state >> 24);
            // Ordinary values run from -20 to 79.999. The order of these assignments matters: a
            // zero may replace a NaN, and the leading block of NaN replaces both.
            f64[i] = (state >> 8) % 7 == 0 ? kNaN : ((state >> 8) % 100000) / 1000.0 - 20;
            if ((state >> 8) % 13 == 0) f64[i] = (state & 1) ? -0.0 : 0.0;
            if (n > 65536 && i < 65536) f64[i] = kNaN;
            f32[i] = static_cast<float>(u8[i]) / 7;
        }
        if (n > 65536) {
            // Both values lie outside the drawn span, so they are the extremes, and a search that
            // misses the end of the image gets the wrong scale.
            f64[n - 1] = 91.5;
            f64[n - 2] = -33.25;
        }
        auto formula = [](const auto& values, double low, double high) {
            // The comparison is exact, so the order of operations is part of the expectation: (v -
            // low) * s could round differently. NaN fails both comparisons in the clamp and passes
            // through.
            const double s = 1.0 / (high - low), o = 0.0 - low * s;
            std::vector<double> want;
            for (const auto v : values) {
                const double y = static_cast<double>(v) * s + o;
                want.push_back(y < 0 ? 0.0 : (y > 1 ? 1.0 : y));
            }
            return want;
        };
        auto extremes = [](const auto& values, double& low, double& high) {
            // Starting from infinities lets the first element that is not NaN set both bounds.
            low = std::numeric_limits<double>::infinity();
            high = -low;
            for (const auto v : values)
                if (!std::isnan(static_cast<double>(v))) {
                    low = std::min(low, static_cast<double>(v));
                    high = std::max(high, static_cast<double>(v));
                }
        };
        double lo64, hi64, lo8, hi8, lo32, hi32;
        extremes(f64, lo64, hi64);
        extremes(u8, lo8, hi8);
        extremes(f32, lo32, hi32);
        const std::vector<double> want64 = formula(f64, lo64, hi64), want8 = formula(u8, lo8, hi8),
                                  want32 = formula(f32, lo32, hi32), wantRange = formula(f64, -5, 30);
        const Array d = zoraru::MakeNumeric<double>(f64, shape), b = zoraru::MakeNumeric<std::uint8_t>(u8, shape),
                    f = zoraru::MakeNumeric<float>(f32, shape);
        // Gives one verdict per image instead of an expectation per element, with no tolerance for
        // rounding.
        auto same = [](const std::vector<double>& got, const std::vector<double>& want) {
            if (got.size() != want.size()) return false;
            for (std::size_t i = 0; i < got.size(); ++i)
                if (!(std::isnan(want[i]) ? std::isnan(got[i]) : got[i] == want[i])) return false;
            return true;
        };
        for (int threads : {1, 4}) {
            const Array count = zoraru::MakeScalar(threads);
            // If the count could not be set, both rounds might run on the same pool size and prove
            // nothing.
            ASSERT_TRUE(Call("SetThreadsMex", 0, {count.get()}).ok());
            const std::string what = std::to_string(shape[0]) + " x " + std::to_string(shape[1]) + ", " +
                                     std::to_string(threads) + " threads";
            EXPECT_TRUE(same(Scale(d), want64)) << "double, " << what;
            EXPECT_TRUE(same(Scale(b), want8)) << "uint8, " << what;
            EXPECT_TRUE(same(Scale(f), want32)) << "single, " << what;
            // Bounds of -5 and 30 lie inside the drawn span, so elements on both sides can be
            // clamped.
            EXPECT_TRUE(same(Scale(d, -5, 30), wantRange)) << "range, " << what;
        }
    }
    // The thread count outlasts a single call, so it is put back for the tests that follow.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

}  // namespace
