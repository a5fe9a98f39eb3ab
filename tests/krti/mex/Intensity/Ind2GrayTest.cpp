// Ind2GrayMex ("Ind2Gray") and Im2BWMex ("Im2BW").
#include <cmath>
#include <cstdint>
#include <string>

#include "IntensityTestSupport.h"

namespace {

// Checks the conversion of indexed images to gray and the conversion of gray, RGB or indexed
// images to black and white. Expected grays come from one luminance formula, and expected logical
// values from a strict comparison with a level. Both groups rely on the same index rules: integer
// indices count from zero, floating ones from one, and indices past the map select its last row.
// Several tests change the shared thread count and compare results across pool sizes.
class Ind2GrayEntry : public IntensityTest {};
class Im2BW : public IntensityTest {
protected:
    // dims is the size expected of the result, not of the input: an RGB image of 3 x 1 x 3 is
    // checked against 3 x 1. A failed call gives an empty vector.
    std::vector<bool> Run(const std::vector<const mxArray*>& in, std::vector<unsigned> dims) {
        zoraru::Result r = Good("Im2BWMex", in, kLogicalId);
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Logical(r.outputs[0].get());
    }
    // The bytes (0 or 1) of the logical result, for large images.
    std::vector<std::uint8_t> Bytes(const std::vector<const mxArray*>& in, std::vector<unsigned> dims) {
        zoraru::Result r = Good("Im2BWMex", in, kLogicalId);
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        const auto* p = static_cast<const std::uint8_t*>(_mx2qv_GetPr(r.outputs[0].get()));
        // Copies the bytes out while r still holds the array that p points into.
        return std::vector<std::uint8_t>(p, p + zoraru::detail::Count(r.outputs[0].get()));
    }
};

// The grouping matters: floating-point addition is not associative, and the double results are
// compared exactly. With these weights white comes to 0.9999999999999999, not 1.
double Lum(double r, double g, double b) { return (0.299 * r + 0.587 * g) + 0.114 * b; }

// Rows: black, a colour, white.
const std::vector<double> kMap = {0, 0.2, 1, 0, 0.6, 1, 0, 0.9, 1};

TEST_F(Ind2GrayEntry, EachClassSelectsRowsByItsOwnRule) {
    // Matrices are stored by column, so the first three values of kMap are the reds and row 2 is
    // (0.2, 0.6, 0.9), with gray 0.5146.
    zoraru::Array map = Mat<double>(kMap, {3, 3});
    const double g[3] = {0, Lum(0.2, 0.6, 0.9), Lum(1, 1, 1)};
    EXPECT_EQ(g[2], 0.9999999999999999);

    // Integer indices count from zero: 0, 1 and 2 select the three rows, while 5 and 255 fall back
    // to the last one.
    zoraru::Array u8 = Mat<std::uint8_t>({0, 1, 2, 5, 255}, {1, 5});
    zoraru::Result r = Good("Ind2GrayMex", {u8.get(), map.get()}, kUint8Id);
    const std::vector<std::uint8_t> o8 = zoraru::Real<std::uint8_t>(r.outputs.at(0).get());
    // The gray is scaled to the class range and rounded half up: 0.5146 * 255 = 131.2 gives 131.
    const std::uint8_t mid8 = static_cast<std::uint8_t>(std::floor(g[1] * 255 + 0.5));
    EXPECT_EQ(o8, (std::vector<std::uint8_t>{0, mid8, 255, 255, 255}));

    zoraru::Array u16 = Mat<std::uint16_t>({0, 1, 2, 65535}, {2, 2});
    r = Good("Ind2GrayMex", {u16.get(), map.get()}, kUint16Id);
    const std::uint16_t mid16 = static_cast<std::uint16_t>(std::floor(g[1] * 65535 + 0.5));
    EXPECT_EQ(zoraru::Real<std::uint16_t>(r.outputs.at(0).get()), (std::vector<std::uint16_t>{0, mid16, 65535, 65535}));

    const double inf = INFINITY;
    // Floating indices count from one and drop their fraction, so 2.7 selects row 2. Values below
    // 1 and NaN select the first row; 3 and above, infinity included, select the last.
    zoraru::Array d = Mat<double>({0, -3, 1, 2.7, 3, 8, inf, NAN}, {1, 2, 4});
    r = Good("Ind2GrayMex", {d.get(), map.get()}, kDoubleId);
    EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{1, 2, 4}));
    EXPECT_EQ(zoraru::Real<double>(r.outputs.at(0).get()), (std::vector<double>{0, 0, 0, g[1], g[2], g[2], g[2], 0}));

    zoraru::Array s = Mat<float>({0.5f, 2.9f, 3.0f, 100.0f}, {4, 1});
    r = Good("Ind2GrayMex", {s.get(), map.get()}, kSingleId);
    // Single results are the double grays rounded once at the end. The white gray lies far closer
    // to 1 than single can resolve, so it becomes exactly 1.0f.
    const float gf[3] = {0.0f, static_cast<float>(g[1]), static_cast<float>(g[2])};
    EXPECT_EQ(zoraru::Real<float>(r.outputs.at(0).get()), (std::vector<float>{gf[0], gf[1], gf[2], gf[2]}));
    EXPECT_EQ(gf[2], 1.0f);
}

TEST_F(Ind2GrayEntry, LogicalImagesAndMapClasses) {
    // Row 1 is (0.5, 0.5, 0.5) and row 2 is (0.1, 0.2, 0.3), so the result shows which row was
    // picked.
    zoraru::Array map = Mat<double>({0.5, 0.1, 0.5, 0.2, 0.5, 0.3}, {2, 3});
    zoraru::Array image = zoraru::MakeLogical({true, false, true}, {3, 1});
    zoraru::Result r = Good("Ind2GrayMex", {image.get(), map.get()}, kDoubleId);
    // Fatal, because warnings[0] is read next.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], "Logical image is treated as Im2Double(Image,'Indexed')");
    // True and false both land on row 1: as a one-based index true is 1, and false is 0, which is
    // raised to the first row. The output class is double, not logical.
    EXPECT_EQ(zoraru::Real<double>(r.outputs.at(0).get()), std::vector<double>(3, Lum(0.5, 0.5, 0.5)));

    // Integer map values are taken as they stand, not divided by 255, so 1 is full intensity and 2
    // is out of range. Index 1 is zero-based and selects (1, 0, 1): 0.413 * 255 = 105.3 gives 105.
    zoraru::Array u8map = Mat<std::uint8_t>({0, 1, 1, 0, 0, 1}, {2, 3});  // row 1: (1, 0, 1)
    zoraru::Array idx = Mat<std::uint8_t>({1}, {1, 1});
    r = Good("Ind2GrayMex", {idx.get(), u8map.get()}, kUint8Id);
    EXPECT_EQ(zoraru::Real<std::uint8_t>(r.outputs.at(0).get())[0],
              static_cast<std::uint8_t>(std::floor(Lum(1, 0, 1) * 255 + 0.5)));
    zoraru::Array badU8 = Mat<std::uint8_t>({0, 2, 1, 1, 0, 1}, {2, 3});
    EXPECT_EQ(Error("Ind2GrayMex", {idx.get(), badU8.get()}), Msg("ColorMap values should be between 0 to 1"));
}

TEST_F(Ind2GrayEntry, SameResultWithOneAndFourThreads) {
    std::vector<double> map(3 * 50);
    // Values stay within 0..1, as the map check demands.
    for (int i = 0; i < 150; ++i) map[i] = ((i * 37) % 101) / 100.0;
    zoraru::Array cmap = Mat<double>(map, {50, 3});
    std::vector<std::uint8_t> idx(300 * 200);
    std::vector<double> idxD(idx.size());
    for (std::size_t i = 0; i < idx.size(); ++i) {
        // Indices run from 0 to 59 over 50 rows, and the double ones below from -2.5 to 51.5, so
        // the limits at the ends of the map are exercised as well.
        idx[i] = static_cast<std::uint8_t>((i * 131) % 60);
        idxD[i] = static_cast<double>((i * 17) % 55) - 2.5;
    }
    zoraru::Array u8 = Mat<std::uint8_t>(idx, {300, 200}), d = Mat<double>(idxD, {300, 200});
    SetThreads(1);
    // The one-thread results are the reference, and four threads must match them exactly.
    const std::vector<std::uint8_t> a1 = zoraru::Real<std::uint8_t>(Good("Ind2GrayMex", {u8.get(), cmap.get()}, kUint8Id).outputs.at(0).get());
    const std::vector<double> b1 = zoraru::Real<double>(Good("Ind2GrayMex", {d.get(), cmap.get()}, kDoubleId).outputs.at(0).get());
    SetThreads(4);
    EXPECT_EQ(zoraru::Real<std::uint8_t>(Good("Ind2GrayMex", {u8.get(), cmap.get()}, kUint8Id).outputs.at(0).get()), a1);
    EXPECT_EQ(zoraru::Real<double>(Good("Ind2GrayMex", {d.get(), cmap.get()}, kDoubleId).outputs.at(0).get()), b1);
    SetThreads(1);
    // Spot checks against the luminance formula.
    const int k = 7;  // pixel 7: index (7 * 131) % 60 = 17 selects row 18 (0-based 17)
    // The map has 50 rows, so green starts at offset 50 and blue at 100. Row 18 is (0.23, 0.55,
    // 0.87), whose gray 0.4908 becomes 125 in uint8.
    const double g = (0.299 * map[17] + 0.587 * map[50 + 17]) + 0.114 * map[100 + 17];
    EXPECT_EQ(a1[k], static_cast<std::uint8_t>(std::floor(g * 255 + 0.5)));
}

TEST_F(Ind2GrayEntry, RefusedMapsAndEmptyImages) {
    zoraru::Array idx = Mat<double>({1}, {1, 1});
    zoraru::Array four = Mat<double>(std::vector<double>(8, 0.5), {2, 4});
    EXPECT_EQ(Error("Ind2GrayMex", {idx.get(), four.get()}),
              Msg("Second input argument, \"ColorMap\" should be of size N x 3"));
    // Has the required three columns, so it gets past the size check and fails on the row count.
    zoraru::Array none = Mat<double>({}, {0, 3});
    EXPECT_EQ(Error("Ind2GrayMex", {idx.get(), none.get()}),
              Msg("Second input argument, \"ColorMap\" must have at least one row"));
    // NaN must be refused explicitly in effect: a test for below 0 or above 1 is false for it and
    // would let it through.
    zoraru::Array nanMap = Mat<double>({0.5, NAN, 0.5}, {1, 3});
    EXPECT_EQ(Error("Ind2GrayMex", {idx.get(), nanMap.get()}), Msg("ColorMap values should be between 0 to 1"));
    zoraru::Array big = Mat<double>({0.5, 1.5, 0.5}, {1, 3});
    EXPECT_EQ(Error("Ind2GrayMex", {idx.get(), big.get()}), Msg("ColorMap values should be between 0 to 1"));

    zoraru::Array map = Mat<double>({0.5, 0.5, 0.5}, {1, 3});
    zoraru::Array empty = Mat<std::uint16_t>({}, {0, 7});
    zoraru::Result r = Good("Ind2GrayMex", {empty.get(), map.get()}, kUint16Id);
    EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{0, 7}));
    // The map is validated even when there is no pixel to look up.
    EXPECT_EQ(Error("Ind2GrayMex", {empty.get(), nanMap.get()}), Msg("ColorMap values should be between 0 to 1"));
    // int16 indices are refused here, although the black and white conversion accepts them with a
    // map.
    zoraru::Array i16 = Mat<std::int16_t>({1}, {1, 1});
    EXPECT_NE(Error("Ind2GrayMex", {i16.get(), map.get()}).find("#1, \"Image\""), std::string::npos);
    EXPECT_EQ(Error("Ind2GrayMex", {idx.get()}), Msg("Ind2Gray: number of input arguments must be at least 2."));
}

TEST_F(Im2BW, GreyImagesCompareWithTheScaledLevel) {
    // Without a level 0.5 applies: floor(255 * 0.5) = 127, and the comparison is strict, so 127 is
    // false and 128 true.
    zoraru::Array u8 = Mat<std::uint8_t>({0, 127, 128, 255}, {2, 2});
    EXPECT_EQ(Run({u8.get()}, {2, 2}), (std::vector<bool>{false, false, true, true}));
    zoraru::Array zero = Scalar(0), one = Scalar(1), l3 = Scalar(0.3);
    // Level 0 still leaves a 0 pixel false, and level 1 makes the threshold 255, which no uint8
    // value exceeds.
    EXPECT_EQ(Run({u8.get(), zero.get()}, {2, 2}), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(Run({u8.get(), one.get()}, {2, 2}), (std::vector<bool>{false, false, false, false}));
    // floor(255 * 0.3) = 76: 77 and above are true.
    zoraru::Array edge = Mat<std::uint8_t>({76, 77}, {1, 2});
    EXPECT_EQ(Run({edge.get(), l3.get()}, {1, 2}), (std::vector<bool>{false, true}));

    zoraru::Array u16 = Mat<std::uint16_t>({32767, 32768}, {1, 2});
    EXPECT_EQ(Run({u16.get()}, {1, 2}), (std::vector<bool>{false, true}));
    // int16 is shifted by 32768 before comparing with floor(65535 * 0.5) = 32767: -1 becomes 32767
    // and stays false, 0 becomes 32768 and is true.
    zoraru::Array i16 = Mat<std::int16_t>({-32768, -1, 0, 32767}, {4, 1});
    EXPECT_EQ(Run({i16.get()}, {4, 1}), (std::vector<bool>{false, false, true, true}));

    // Doubles meet the level unscaled. 0.5 itself is false, and so is NaN, since comparisons with
    // it fail.
    zoraru::Array d = Mat<double>({-1, 0, 0.5, 0.50001, 1, 2, NAN}, {1, 7});
    EXPECT_EQ(Run({d.get()}, {1, 7}), (std::vector<bool>{false, false, false, true, true, true, false}));
    EXPECT_EQ(Run({d.get(), one.get()}, {1, 7}), (std::vector<bool>{false, false, false, false, false, true, false}));
    zoraru::Array f = Mat<float>({0.2f, 0.4f}, {1, 2});
    EXPECT_EQ(Run({f.get(), l3.get()}, {1, 2}), (std::vector<bool>{false, true}));

    zoraru::Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    // Logical images pass through unchanged whatever the level; a strict comparison with 1 would
    // have made true false.
    EXPECT_EQ(Run({logical.get(), one.get()}, {1, 2}), (std::vector<bool>{true, false}));
    // A four-dimensional array is compared element by element and keeps its size, even with a
    // third dimension of 3.
    zoraru::Array nd = Mat<std::uint8_t>(std::vector<std::uint8_t>(2 * 2 * 3 * 2, 200), {2, 2, 3, 2});
    EXPECT_EQ(Run({nd.get()}, {2, 2, 3, 2}), std::vector<bool>(24, true));
    // An empty second argument means the default level, so the result equals the first case above.
    zoraru::Array none = Mat<double>({}, {0, 0});
    EXPECT_EQ(Run({u8.get(), none.get()}, {2, 2}), (std::vector<bool>{false, false, true, true}));
}

// Large images (the wider classes in bands over the pool): every element against the
// level on its own, on one and four threads, in every class that compares (uint8 and
// uint16 with floor(max level), int16 after the shift by 32768, single with the level
// rounded to single, double), for lengths with and without a part vector or band.
TEST_F(Im2BW, LargeImagesCompareEveryElementOnEveryPoolSize) {
    // Clone keeps the count beyond the temporary result that the call returns, so it can be passed
    // back at the end.
    const zoraru::Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const std::vector<std::vector<unsigned>> shapes = {{1, 1}, {3, 5}, {31, 1}, {256, 512}, {367, 363}, {65537, 1},
                                                       {2048, 2049}};
    for (const auto& shape : shapes) {
        const std::size_t n = static_cast<std::size_t>(shape[0]) * shape[1];
        std::vector<std::uint8_t> u8(n);
        std::vector<std::uint16_t> u16(n);
        std::vector<std::int16_t> i16(n);
        std::vector<float> f32(n);
        std::vector<double> f64(n);
        std::uint32_t state = 3;
        for (std::size_t i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            u8[i] = static_cast<std::uint8_t>(state >> 24);
            u16[i] = static_cast<std::uint16_t>(state >> 16);
            i16[i] = static_cast<std::int16_t>(static_cast<int>(u16[i]) - 32768);
            f32[i] = static_cast<float>(u16[i] / 65535.0);
            f64[i] = u8[i] / 255.0;
        }
        const zoraru::Array a = Mat<std::uint8_t>(u8, shape), b = Mat<std::uint16_t>(u16, shape),
                            c = Mat<std::int16_t>(i16, shape), f = Mat<float>(f32, shape), d = Mat<double>(f64, shape);
        for (double level : {0.5, 0.3}) {
            const zoraru::Array l = Scalar(level);
            // For level 0.3 the thresholds are floor(76.5) = 76 and floor(19660.5) = 19660.
            const int t8 = static_cast<int>(std::floor(255 * level)), t16 = static_cast<int>(std::floor(65535 * level));
            // Rounding the level matters for a pixel equal to it: 0.3f is slightly above the
            // double 0.3, so it would count as greater without this step.
            const float ts = static_cast<float>(level);
            std::vector<std::uint8_t> want8(n), want16(n), wantS16(n), want32(n), want64(n);
            for (std::size_t i = 0; i < n; ++i) {
                want8[i] = u8[i] > t8;
                want16[i] = u16[i] > t16;
                // The sum is formed in int, so it can't overflow; it restores u16[i], and the
                // int16 answers equal the uint16 ones.
                wantS16[i] = i16[i] + 32768 > t16;
                want32[i] = f32[i] > ts;
                want64[i] = f64[i] > level;
            }
            for (int threads : {1, 4}) {
                const zoraru::Array count = zoraru::MakeScalar(threads);
                ASSERT_TRUE(Call("SetThreadsMex", 0, {count.get()}).ok());
                const std::string what = std::to_string(shape[0]) + " x " + std::to_string(shape[1]) + ", level " +
                                         std::to_string(level) + ", " + std::to_string(threads) + " threads";
                EXPECT_TRUE(Bytes({a.get(), l.get()}, shape) == want8) << "uint8 " << what;
                EXPECT_TRUE(Bytes({b.get(), l.get()}, shape) == want16) << "uint16 " << what;
                EXPECT_TRUE(Bytes({c.get(), l.get()}, shape) == wantS16) << "int16 " << what;
                EXPECT_TRUE(Bytes({f.get(), l.get()}, shape) == want32) << "single " << what;
                EXPECT_TRUE(Bytes({d.get(), l.get()}, shape) == want64) << "double " << what;
            }
        }
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(Im2BW, RgbAndIndexedImages) {
    // Pixel 0 white, pixel 1 pure green (gray 0.587 > 0.5), pixel 2 pure red (0.299).
    zoraru::Array rgb = Mat<double>({1, 0, 1, 1, 1, 0, 1, 0, 0}, {3, 1, 3});
    EXPECT_EQ(Run({rgb.get()}, {3, 1}), (std::vector<bool>{true, true, false}));
    std::vector<std::uint8_t> px(40 * 30 * 3);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 131) % 256);
    zoraru::Array big = Mat<std::uint8_t>(px, {40, 30, 3});
    SetThreads(1);
    const std::vector<bool> t1 = Run({big.get()}, {40, 30});
    SetThreads(4);
    EXPECT_EQ(Run({big.get()}, {40, 30}), t1);
    SetThreads(1);

    zoraru::Array map = Mat<double>({0, 1, 0, 1, 0, 1}, {2, 3});  // black, white
    // Index 7 is past the two-row map and selects its last row, white.
    zoraru::Array idx8 = Mat<std::uint8_t>({0, 1, 7}, {1, 3});
    EXPECT_EQ(Run({idx8.get(), map.get()}, {1, 3}), (std::vector<bool>{false, true, true}));
    zoraru::Array idxD = Mat<double>({1, 2}, {1, 2});
    // With a map present the level moves to third place. White is just below 1 and still exceeds
    // 0.9.
    zoraru::Array l9 = Scalar(0.9);
    EXPECT_EQ(Run({idxD.get(), map.get(), l9.get()}, {1, 2}), (std::vector<bool>{false, true}));
    // int16 indices count from -32768, so -32767 is the second row.
    zoraru::Array i16 = Mat<std::int16_t>({-32768, -32767}, {1, 2});
    EXPECT_EQ(Run({i16.get(), map.get()}, {1, 2}), (std::vector<bool>{false, true}));
    zoraru::Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    // Both logical values select the first row, black, as in the gray conversion.
    EXPECT_EQ(Run({logical.get(), map.get()}, {1, 2}), (std::vector<bool>{false, false}));
    // A 1 x 3 double matrix is taken as a one-row map, not as a level, and every index ends up on
    // its white row.
    zoraru::Array row = Mat<double>({1, 1, 1}, {1, 3});
    EXPECT_EQ(Run({idx8.get(), row.get()}, {1, 3}), (std::vector<bool>{true, true, true}));
}

TEST_F(Im2BW, Refusals) {
    // Three-dimensional, but with two planes instead of three.
    zoraru::Array two = Mat<std::uint8_t>(std::vector<std::uint8_t>(8), {2, 2, 2});
    EXPECT_EQ(Error("Im2BWMex", {two.get()}), Msg("RGB image size must be [N x M x 3]"));
    zoraru::Array lrgb = zoraru::MakeLogical(std::vector<bool>(12), {2, 2, 3});
    EXPECT_EQ(Error("Im2BWMex", {lrgb.get()}), Msg("RGB image cann't be of class logical"));
    zoraru::Array rgb = Mat<std::uint8_t>(std::vector<std::uint8_t>(12), {2, 2, 3});
    zoraru::Array map = Mat<double>({0, 1, 0, 1, 0, 1}, {2, 3});
    EXPECT_EQ(Error("Im2BWMex", {rgb.get(), map.get()}), Msg("ColorMap isn't expected for an RGB image"));
    zoraru::Array img = Mat<std::uint8_t>({1, 2}, {1, 2});
    // NaN is refused like the values outside 0..1. The negative level is passed third, after a
    // map, so both positions are checked.
    zoraru::Array l = Scalar(1.5), nan = Scalar(NAN), neg = Scalar(-0.1);
    EXPECT_EQ(Error("Im2BWMex", {img.get(), l.get()}), Msg("The value of \"Level\" must be between 0 to 1"));
    EXPECT_EQ(Error("Im2BWMex", {img.get(), nan.get()}), Msg("The value of \"Level\" must be between 0 to 1"));
    EXPECT_EQ(Error("Im2BWMex", {img.get(), map.get(), neg.get()}), Msg("The value of \"Level\" must be between 0 to 1"));
    // Neither a scalar nor N x 3, so the complaint is about the level rather than a map.
    zoraru::Array sq = Mat<double>({0, 0, 0, 0}, {2, 2});
    EXPECT_NE(Error("Im2BWMex", {img.get(), sq.get()}).find("#2, \"Level\""), std::string::npos);
    // Empty is accepted as a lone second argument, but once a third is given the second must be a
    // real map.
    zoraru::Array none = Mat<double>({}, {0, 0}), l3 = Scalar(0.3);
    EXPECT_EQ(Error("Im2BWMex", {img.get(), none.get(), l3.get()}),
              Msg("Input argument #2 is expected to be a colormap: a 2-dimensional 'double' matrix of size [N x 3]."));
    // The map must be double here, while the gray conversion also takes a uint8 one.
    zoraru::Array single = Mat<float>({0, 1, 0, 1, 0, 1}, {2, 3});
    EXPECT_EQ(Error("Im2BWMex", {img.get(), single.get()}),
              Msg("Input argument #2 is expected to be a colormap: a 2-dimensional 'double' matrix of size [N x 3]."));
    zoraru::Array high = Mat<double>({0, 2, 0, 1, 0, 1}, {2, 3});
    EXPECT_EQ(Error("Im2BWMex", {img.get(), high.get()}),
              Msg("Input argument #2 is expected to be a colormap, with values between 0 to 1."));
    zoraru::Array empty = Mat<double>({}, {0, 4});
    zoraru::Result r = Good("Im2BWMex", {empty.get()}, kLogicalId);
    EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{0, 4}));
    // An empty RGB image loses its third dimension like a full one: 0 x 4 x 3 gives 0 x 4.
    zoraru::Array emptyRgb = Mat<std::uint8_t>({}, {0, 4, 3});
    r = Good("Im2BWMex", {emptyRgb.get()}, kLogicalId);
    EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{0, 4}));
}

}  // namespace
