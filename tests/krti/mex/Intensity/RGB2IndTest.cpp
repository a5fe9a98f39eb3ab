// RGB2IndMex ("RGB2Ind"): identity, tolerance grid, quantiser and given colour maps.
#include <cmath>
#include <cstdint>
#include <set>

#include "IntensityTestSupport.h"

namespace {

// Fixture for the indexing cases. Run asks for both outputs and widens the labels to double, so
// one set of comparisons serves uint8, uint16 and double results; classId keeps the class the call
// really returned. Images are built from pixel lists by Pixels or directly as planes by Mat.
class RGB2Ind : public IntensityTest {
protected:
    // Index image as doubles (whatever its class) and the colour map.
    struct Indexed {
        // Stays 0 when the call failed, which matches none of the class numbers the tests expect.
        int classId = 0;
        // The map is column-major with rows x 3 values: all reds, then greens, then blues.
        std::vector<double> labels, map;
        unsigned rows = 0;
        std::vector<std::string> warnings;
    };
    Indexed Run(const std::vector<const mxArray*>& in) {
        Indexed out;
        // Call is used rather than Good because the class depends on the number of colours; each
        // test checks it through classId.
        zoraru::Result r = Call("RGB2IndMex", 2, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return out;
        const mxArray* x = r.outputs[0].get();
        out.classId = _mx2qv_GetClassID(x);
        // The index image keeps the first two dimensions of the input and drops the planes.
        const std::vector<unsigned> d = zoraru::Dims(in[0]);
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{d[0], d[1]}));
        if (out.classId == kUint8Id)
            for (auto v : zoraru::Real<std::uint8_t>(x)) out.labels.push_back(v);
        else if (out.classId == kUint16Id)
            for (auto v : zoraru::Real<std::uint16_t>(x)) out.labels.push_back(v);
        else
            out.labels = zoraru::Real<double>(x);
        out.map = zoraru::Real<double>(r.outputs[1].get());
        // The row count is taken from the output itself, so the check below really tests for three
        // columns.
        out.rows = DimsOf(r.outputs[1])[0];
        EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{out.rows, 3}));
        out.warnings = r.warnings;
        return out;
    }
};

// An M x N x 3 image from its pixels (r, g, b).
template <class T>
zoraru::Array Pixels(const std::vector<std::vector<T>>& px, unsigned m, unsigned n) {
    // Moves the pixels into planes: with two pixels, pixel 1 goes to elements 1, 3 and 5. The list
    // runs down the columns and must hold m * n pixels.
    std::vector<T> v(3 * px.size());
    for (std::size_t i = 0; i < px.size(); ++i)
        for (int c = 0; c < 3; ++c) v[i + c * px.size()] = px[i][c];
    return zoraru::MakeNumeric<T>(v, {m, n, 3});
}

TEST_F(RGB2Ind, IdentityLabelsEveryPixel) {
    std::vector<std::uint8_t> v(16 * 16 * 3);
    // Planes are 256 values apart, so each pixel has three equal channels; as 37 is odd, the 256
    // greys are all different.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 37) % 256);
    zoraru::Array image = Mat<std::uint8_t>(v, {16, 16, 3});
    const Indexed r = Run({image.get()});
    EXPECT_EQ(r.classId, kUint8Id);
    ASSERT_EQ(r.labels.size(), 256u);
    // Without a second argument each pixel is its own colour: labels count from 0, and 256 of them
    // just fit uint8.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(r.labels[i], i);
    ASSERT_EQ(r.rows, 256u);
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(r.map[i], v[i] / 255.0, 1e-15);

    // All 40000 pixels are equal and still get separate labels, so the identity case merges
    // nothing. The last label, 39999, needs uint16.
    zoraru::Array mid = Mat<float>(std::vector<float>(200 * 200 * 3, 0.5f), {200, 200, 3});
    const Indexed u16 = Run({mid.get()});
    EXPECT_EQ(u16.classId, kUint16Id);
    EXPECT_EQ(u16.labels.at(39999), 39999);
    // 90000 labels exceed uint16, so the result is double, and there the labels start at 1 instead
    // of 0.
    zoraru::Array big = Mat<std::uint8_t>(std::vector<std::uint8_t>(300 * 300 * 3, 9), {300, 300, 3});
    zoraru::Result r2 = Good("RGB2IndMex", {big.get()}, kDoubleId);
    const std::vector<double> d = zoraru::Real<double>(r2.outputs.at(0).get());
    EXPECT_EQ(d.front(), 1);
    EXPECT_EQ(d.back(), 90000);
}

TEST_F(RGB2Ind, ToleranceGridKeepsTheUsedColoursInOrder) {
    // Tolerance 0.5 allows 0, 0.5 and 1 per channel. (0.6, 0.2, 1) goes to (0.5, 0, 1), and the
    // last pixel is clamped, its NaN taken as 0, to (1, 0, 0).
    zoraru::Array image = Pixels<double>({{0, 0, 0}, {1, 0.5, 0}, {0.6, 0.2, 1}, {0, 0, 0}, {1.7, -0.3, NAN}}, 5, 1);
    zoraru::Array half = Scalar(0.5), nodither = Text("nodither");
    const Indexed r = Run({image.get(), half.get(), nodither.get()});
    EXPECT_EQ(r.classId, kUint8Id);
    // Sorted by blue, then green, then red: (0 0 0), (1 0 0), (1 .5 0), (.5 0 1).
    EXPECT_EQ(r.labels, (std::vector<double>{0, 2, 3, 0, 1}));
    EXPECT_EQ(r.map, (std::vector<double>{0, 1, 1, 0.5, 0, 0, 0.5, 0, 0, 0, 0, 1}));

    // With dithering every label is a row of the (27-colour) grid's used part.
    std::vector<std::uint8_t> v(20 * 10 * 3);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 53) % 256);
    zoraru::Array colourful = Mat<std::uint8_t>(v, {20, 10, 3});
    // Dithering is on unless "nodither" is passed.
    const Indexed d = Run({colourful.get(), half.get()});
    ASSERT_EQ(d.classId, kUint8Id);
    EXPECT_LE(d.rows, 27u);
    std::set<double> seen(d.labels.begin(), d.labels.end());
    // Together with the bound below, this means that each map row is used by at least one pixel.
    EXPECT_EQ(seen.size(), d.rows);  // only used colours
    for (double l : d.labels) EXPECT_LT(l, d.rows);
    for (double x : d.map) EXPECT_TRUE(x == 0 || x == 0.5 || x == 1) << x;
}

TEST_F(RGB2Ind, FinestToleranceWarns) {
    zoraru::Array image = Pixels<double>({{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}}, 1, 2);
    const std::string warning = "Tolerance is too low. Using tolerance=0.025641\n";
    // Both values lie under the finest step, 1/39 = 0.025641. Zero is accepted too and acts like
    // any other value that is too low.
    for (double t : {0.02, 0.0}) {
        zoraru::Array tol = Scalar(t), nodither = Text("NODITHER");
        const Indexed r = Run({image.get(), tol.get(), nodither.get()});
        ASSERT_EQ(r.warnings.size(), 1u) << t;
        EXPECT_EQ(r.warnings[0], warning);
        ASSERT_EQ(r.rows, 2u);
        // 39 steps: round(39 v) / 39, rounded to a multiple of 1/1024.
        EXPECT_EQ(r.map[0], std::floor(std::round(0.1 * 39) / 39 * 1024 + 0.5) / 1024);
        const Indexed dithered = Run({image.get(), tol.get()});
        EXPECT_EQ(dithered.warnings.size(), 1u);
        for (double l : dithered.labels) EXPECT_LT(l, dithered.rows);
    }
}

TEST_F(RGB2Ind, QuantiserCases) {
    zoraru::Array nodither = Text("nodither");
    // Runs the quantiser without dithering, so each label depends on its own pixel alone and can
    // be stated exactly.
    auto quantise = [&](const zoraru::Array& image, double k) {
        zoraru::Array levels = Scalar(k);
        return Run({image.get(), levels.get(), nodither.get()});
    };
    // One colour: the first split fails and one colour comes back.
    zoraru::Array one = Pixels<std::uint8_t>({{40, 80, 120}, {40, 80, 120}}, 2, 1);
    Indexed r = quantise(one, 16);
    EXPECT_EQ(r.rows, 1u);
    EXPECT_EQ(r.map, (std::vector<double>{40 / 255.0, 80 / 255.0, 120 / 255.0}));
    // Two colours in different cells: each its own mean; box 0 keeps the lower part.
    zoraru::Array two = Pixels<std::uint8_t>({{200, 200, 200}, {10, 12, 14}, {201, 203, 205}, {11, 12, 13}}, 2, 2);
    r = quantise(two, 256);
    ASSERT_EQ(r.rows, 2u);
    EXPECT_EQ(r.labels, (std::vector<double>{1, 0, 1, 0}));
    // Means are truncated: the dark pair averages (10.5, 12, 13.5) and gives (10, 12, 13), the
    // bright pair gives (200, 201, 202).
    EXPECT_EQ(r.map, (std::vector<double>{10 / 255.0, 200 / 255.0, 12 / 255.0, 201 / 255.0, 13 / 255.0, 202 / 255.0}));
    // (0,0,0) and (7,7,7) share a cell: one colour, (3,3,3).
    zoraru::Array cell = Pixels<std::uint8_t>({{0, 0, 0}, {7, 7, 7}}, 1, 2);
    r = quantise(cell, 4);
    EXPECT_EQ(r.map, (std::vector<double>{3 / 255.0, 3 / 255.0, 3 / 255.0}));
    // Levels 1: the truncated mean of all pixels; 2.9 acts as 2.
    r = quantise(two, 1);
    // The channel sums 422, 427 and 432 over four pixels give 105.5, 106.75 and 108. A scalar of
    // exactly 1 is thus a number of levels, not a tolerance.
    EXPECT_EQ(r.map, (std::vector<double>{105 / 255.0, 106 / 255.0, 108 / 255.0}));
    EXPECT_EQ(r.labels, std::vector<double>(4, 0));
    zoraru::Array three = Pixels<std::uint8_t>({{0, 0, 0}, {128, 0, 0}, {255, 255, 255}}, 3, 1);
    // Three separate colours are present, so two rows can only come from the limit: 2.9 is cut to
    // 2, not rounded to 3.
    EXPECT_EQ(quantise(three, 2.9).rows, 2u);
    EXPECT_EQ(quantise(three, 3).rows, 3u);
    // With dithering every label is a row of the map.
    std::vector<std::uint8_t> v(24 * 24 * 3);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 97) % 256);
    zoraru::Array colourful = Mat<std::uint8_t>(v, {24, 24, 3});
    zoraru::Array eight = Scalar(8);
    r = Run({colourful.get(), eight.get()});
    // Eight is an upper limit; fewer colours may come back.
    EXPECT_LE(r.rows, 8u);
    for (double l : r.labels) EXPECT_LT(l, r.rows);
}

TEST_F(RGB2Ind, GivenColourMaps) {
    zoraru::Array image = Pixels<std::uint8_t>({{10, 20, 30}, {250, 240, 230}, {100, 100, 100}, {200, 200, 200}}, 2, 2);
    // Column-major, so row 0 is black and row 1 is white. Without dithering the grey 100 goes to
    // black and 200 to white.
    zoraru::Array map = Mat<double>({0, 1, 0, 1, 0, 1}, {2, 3});
    zoraru::Array nodither = Text("NoDither"), dither = Text("DITHER");
    Indexed r = Run({image.get(), map.get(), nodither.get()});
    EXPECT_EQ(r.classId, kUint8Id);
    EXPECT_EQ(r.labels, (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(r.map, (std::vector<double>{0, 1, 0, 1, 0, 1}));
    // The option word may also come before the map.
    r = Run({image.get(), dither.get(), map.get()});
    for (double l : r.labels) EXPECT_TRUE(l == 0 || l == 1);
    // A 1 x 3 argument is a map with one colour, not a scalar, so every label is 0 even with
    // dithering.
    zoraru::Array row = Mat<double>({0.3, 0.3, 0.3}, {1, 3});
    EXPECT_EQ(Run({image.get(), row.get()}).labels, std::vector<double>(4, 0));
    // Values above 1 act as 1.
    zoraru::Array bright = Mat<double>({0, 5, 0, 5, 0, 5}, {2, 3});
    EXPECT_EQ(Run({image.get(), bright.get(), nodither.get()}).labels, (std::vector<double>{0, 1, 0, 1}));

    std::vector<double> grey257(257 * 3);
    // A grey ramp with one row more than uint8 labels can address, so the index image must become
    // uint16.
    for (int i = 0; i < 257; ++i)
        for (int c = 0; c < 3; ++c) grey257[i + 257 * c] = i / 256.0;
    zoraru::Array big = Mat<double>(grey257, {257, 3});
    r = Run({image.get(), big.get(), nodither.get()});
    EXPECT_EQ(r.classId, kUint16Id);
    for (double l : r.labels) EXPECT_LT(l, 257);
    // This takes the first 768 values of the column-major data, not the first 256 rows: the red of
    // row 256 becomes the first green. Only the row count matters here, and 256 rows still fit
    // uint8.
    zoraru::Array fits = Mat<double>(std::vector<double>(grey257.begin(), grey257.begin() + 256 * 3), {256, 3});
    EXPECT_EQ(Run({image.get(), fits.get()}).classId, kUint8Id);
}

TEST_F(RGB2Ind, Refusals) {
    zoraru::Array image = Pixels<std::uint8_t>({{1, 2, 3}}, 1, 1);
    zoraru::Array four = Mat<double>(std::vector<double>(8, 0.5), {2, 4});
    EXPECT_EQ(Error("RGB2IndMex", {image.get(), four.get()}), Msg("Expecting ColorMap of size N x 3"));
    // NaN and negative map entries are refused, while entries above 1 are accepted and act as 1.
    zoraru::Array nanMap = Mat<double>({0, NAN, 0, 0, 0, 0}, {2, 3});
    EXPECT_NE(Error("RGB2IndMex", {image.get(), nanMap.get()}).find("#2, \"ColorMap\""), std::string::npos);
    zoraru::Array negative = Mat<double>({0, -1, 0, 0, 0, 0}, {2, 3});
    EXPECT_NE(Error("RGB2IndMex", {image.get(), negative.get()}).find("#2, \"ColorMap\""), std::string::npos);
    // One row more than uint16 labels can address.
    zoraru::Array huge = Mat<double>(std::vector<double>(65537 * 3, 0.5), {65537, 3});
    EXPECT_EQ(Error("RGB2IndMex", {image.get(), huge.get()}), Msg("Expecting ColorMap of size N x 3 with N <= 65536"));
    for (double v : {-1.0, static_cast<double>(NAN)}) {
        zoraru::Array l = Scalar(v);
        EXPECT_EQ(Error("RGB2IndMex", {image.get(), l.get()}), Msg("Input argument 'Tolerance'/'Levels' must be >0."));
    }
    // Infinity and 3e9, which is above the signed 32-bit maximum of 2147483647, count as levels
    // and get their own message.
    for (double v : {static_cast<double>(INFINITY), 3e9}) {
        zoraru::Array l = Scalar(v);
        EXPECT_EQ(Error("RGB2IndMex", {image.get(), l.get()}), Msg("Input argument 'Levels' is too large."));
    }
    // A 2-D image and one with four planes fail alike: exactly three planes are required.
    zoraru::Array flat = Mat<std::uint8_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(Error("RGB2IndMex", {flat.get()}), Msg("Expection RGB image with 3 planes"));
    zoraru::Array rgba = Mat<std::uint8_t>(std::vector<std::uint8_t>(16), {2, 2, 4});
    EXPECT_EQ(Error("RGB2IndMex", {rgba.get()}), Msg("Expection RGB image with 3 planes"));
    // The option word is not matched by its beginning; unknown text is reported as a bad second
    // argument.
    zoraru::Array dith = Text("dith");
    EXPECT_NE(Error("RGB2IndMex", {image.get(), dith.get()}).find("#2, \"Levels\""), std::string::npos);
    // Tolerance and levels share one place, so a second scalar is one argument too many.
    zoraru::Array half = Scalar(0.5), extra = Scalar(2);
    EXPECT_EQ(Error("RGB2IndMex", {image.get(), half.get(), extra.get()}), Msg("Too many input arguments"));
    zoraru::Array i16 = Mat<std::int16_t>({1, 2, 3}, {1, 1, 3});
    EXPECT_NE(Error("RGB2IndMex", {i16.get()}).find("#1, \"Image\""), std::string::npos);

    // An image without rows is valid for the quantiser, the tolerance grid and the identity case.
    // The index image keeps the 0 x 4 shape, and the identity map is 0 x 3.
    zoraru::Array empty = Mat<std::uint8_t>({}, {0, 4, 3});
    zoraru::Array eight = Scalar(8);
    zoraru::Result r = Good("RGB2IndMex", {empty.get(), eight.get()}, kUint8Id);
    EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{0, 4}));
    Good("RGB2IndMex", {empty.get(), half.get()}, kUint8Id);
    r = Call("RGB2IndMex", 2, {empty.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(DimsOf(r.outputs.at(1)), (std::vector<unsigned>{0, 3}));
}

}  // namespace
