// CPCorrMex ("CPCorr") through the embedded host: points kept on identical images,
// the shift of an image moved by 3 rows, the window and search limits, the
// properties and every message.
#include <cmath>
#include <cstdint>

#include "TemplateMatchSupport.h"

namespace {

using namespace match_test;
using zoraru::Array;

// A smooth textured image; `down` moves its content that many rows down.
Matrix Scene(int M, int N, int down) {
    return Make(M, N, [down](int i0, int j) {
        const double i = i0 - down;
        return std::round(110 + 45 * std::sin(0.31 * i + 0.17 * j) + 35 * std::cos(0.13 * i - 0.29 * j) +
                          25 * std::sin(0.011 * i * j + 0.4));
    });
}

// Bright round blobs centred on the given (row, column) positions (from 0), far
// enough apart that each looks the same in every direction from its centre.
Matrix Blobs(int M, int N, const std::vector<std::pair<int, int>>& centres) {
    return Make(M, N, [&centres](int i, int j) {
        double v = 20;
        for (const auto& c : centres) {
            const double d2 = (i - c.first) * (i - c.first) + (j - c.second) * (j - c.second);
            v += 200 * std::exp(-d2 / 18);
        }
        return std::round(v);
    });
}

// n x 2 points (x, y) from 1.
Array Points(const std::vector<std::pair<double, double>>& xy) {
    std::vector<double> v(xy.size() * 2);
    for (std::size_t k = 0; k < xy.size(); ++k) {
        v[k] = xy[k].first;
        v[k + xy.size()] = xy[k].second;
    }
    return zoraru::MakeNumeric<double>(v, {static_cast<unsigned>(xy.size()), 2u});
}

class CPCorr : public EntryPointTest {
protected:
    // The refined points as (x, y) pairs.
    std::vector<std::pair<double, double>> Refine(const std::vector<std::pair<double, double>>& in,
                                                  const std::vector<std::pair<double, double>>& base,
                                                  const Array& inImage, const Array& baseImage,
                                                  const std::vector<const mxArray*>& extra = {}) {
        Array a = Points(in), b = Points(base);
        std::vector<const mxArray*> inputs = {a.get(), b.get(), inImage.get(), baseImage.get()};
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        zoraru::Result r = Call("CPCorrMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        const std::vector<double> v = MapOf<double>(r.outputs[0], static_cast<int>(in.size()), 2);
        std::vector<std::pair<double, double>> out;
        for (std::size_t k = 0; k < in.size(); ++k) out.emplace_back(v[k], v[k + in.size()]);
        return out;
    }
};

const std::vector<std::pair<double, double>> kInner = {{30, 30}, {25.4, 33.2}, {36, 22}, {20, 40}};

TEST_F(CPCorr, IdenticalImagesKeepThePoints) {
    // Around each point the image is the same in every direction, so the correlation
    // surface is too and its fitted top lies on the point. (A textured image may move
    // a point by a tenth: the fit follows the surface's own asymmetry.)
    const std::vector<std::pair<double, double>> pts = {{20, 20}, {55.3, 20.2}, {30, 55}, {60, 50}};
    const Array image = ToArray<std::uint8_t>(Blobs(80, 80, {{19, 19}, {19, 54}, {54, 29}, {49, 59}}));
    EXPECT_EQ(Refine(pts, pts, image, image), pts);
    const Array single = ToArray<float>(Blobs(80, 80, {{19, 19}, {19, 54}, {54, 29}, {49, 59}}));
    EXPECT_EQ(Refine(pts, pts, single, single), pts);
}

TEST_F(CPCorr, ImageMovedDownThreeRowsMovesThePoints) {
    const Matrix base = Scene(60, 60, 0), moved = Scene(60, 60, 3);
    const struct {
        const char* what;
        Array in, base;
    } cases[] = {
        {"uint8", ToArray<std::uint8_t>(moved), ToArray<std::uint8_t>(base)},
        {"uint16", ToArray<std::uint16_t>(moved), ToArray<std::uint16_t>(base)},
        {"single", ToArray<float>(moved), ToArray<float>(base)},
        // Two classes: both range-converted into single precision.
        {"uint8 with double", ToArray<std::uint8_t>(moved), ToArray<double>(base)},
        {"int16", ToArray<std::int16_t>(moved), ToArray<std::int16_t>(base)},
    };
    for (const auto& c : cases) {
        const auto out = Refine(kInner, kInner, c.in, c.base);
        ASSERT_EQ(out.size(), kInner.size()) << c.what;
        for (std::size_t k = 0; k < out.size(); ++k) {
            // y by 3 plus at most a few tenths, x by at most its sub-pixel part.
            EXPECT_NEAR(out[k].second, kInner[k].second + 3, 0.45) << c.what << " point " << k;
            EXPECT_NEAR(out[k].first, kInner[k].first, 0.45) << c.what << " point " << k;
            // Whole tenths from the rounded position.
            const double tenths = (out[k].second - std::round(kInner[k].second)) * 10;
            EXPECT_NEAR(tenths, std::round(tenths), 1e-9) << c.what << " point " << k;
        }
    }
    // A search range of 3 allows shifts of 2 at most: the points stay.
    Array name = Text("SearchHalfSize"), three = zoraru::MakeScalar(3);
    EXPECT_EQ(Refine(kInner, kInner, ToArray<std::uint8_t>(moved), ToArray<std::uint8_t>(base),
                     {name.get(), three.get()}),
              kInner);
}

TEST_F(CPCorr, WindowsMustLieInsideTheImages) {
    const Array base = ToArray<std::uint8_t>(Scene(60, 60, 0)), moved = ToArray<std::uint8_t>(Scene(60, 60, 3));
    // Default sizes: the base window reaches 10 samples around the rounded point; its
    // far edge may not be the last row or column.
    const std::vector<std::pair<double, double>> edge = {{30, 10}, {10, 30}, {30, 50}, {50, 30}, {30, 11}, {30, 49}};
    const auto out = Refine(edge, edge, moved, base);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], edge[k]) << "point " << k;
    for (int k = 4; k < 6; ++k) EXPECT_NEAR(out[k].second, edge[k].second + 3, 0.45) << "point " << k;
    // The template window in the input image: an input point near its edge stays.
    const std::vector<std::pair<double, double>> in = {{30, 5}}, at = {{30, 30}};
    EXPECT_EQ(Refine(in, at, moved, base), in);
}

TEST_F(CPCorr, TplSizeValues) {
    const Array base = ToArray<std::uint8_t>(Scene(60, 60, 0)), moved = ToArray<std::uint8_t>(Scene(60, 60, 3));
    Array name = Text("tplsize");
    // [5 7]: 5 columns, 7 rows, so the base window reaches 8 rows and 7 columns
    // around the point (from 0): row 8 and column 7 are the first that fit.
    Array fiveSeven = Row<double>({5, 7});
    const std::vector<std::pair<double, double>> pts = {{8, 30}, {30, 8}, {30, 9}, {7, 30}};
    const auto out = Refine(pts, pts, moved, base, {name.get(), fiveSeven.get()});
    EXPECT_NEAR(out[0].second, 33, 0.45);
    EXPECT_EQ(out[1], pts[1]);
    EXPECT_NEAR(out[2].second, 12, 0.45);
    EXPECT_EQ(out[3], pts[3]);
    // 5.9 reads as 5: the same result as 5.
    Array five = zoraru::MakeScalar(5), fivePointNine = zoraru::MakeScalar(5.9);
    EXPECT_EQ(Refine(kInner, kInner, moved, base, {name.get(), fivePointNine.get()}),
              Refine(kInner, kInner, moved, base, {name.get(), five.get()}));
    // A template of 2^31 - 1: no window fits, every point stays, nothing is allocated
    // for the map.
    Array huge = zoraru::MakeScalar(2147483647.0);
    Array searchName = Text("SearchHalfSize");
    EXPECT_EQ(Refine(kInner, kInner, moved, base, {name.get(), huge.get()}), kInner);
    EXPECT_EQ(Refine(kInner, kInner, moved, base, {searchName.get(), huge.get(), name.get(), huge.get()}), kInner);
}

TEST_F(CPCorr, WeakCorrelationKeepsThePoints) {
    const Array base = ToArray<std::uint8_t>(Scene(60, 60, 0));
    // A flat input image: every score is 0, below 0.5.
    const Array flat = ToArray<std::uint8_t>(Make(60, 60, [](int, int) { return 90; }));
    EXPECT_EQ(Refine(kInner, kInner, flat, base), kInner);
    // An image without rows (it passes the non-empty check): no window fits.
    const Array noRows = zoraru::MakeNumeric<std::uint8_t>({}, {0, 60});
    EXPECT_EQ(Refine(kInner, kInner, noRows, base), kInner);
    EXPECT_EQ(Refine(kInner, kInner, base, noRows), kInner);
    // No points (a 0 x 2 array): an empty result.
    const Array none = zoraru::MakeNumeric<double>({}, {0, 2});
    zoraru::Result r = Call("CPCorrMex", 1, {none.get(), none.get(), flat.get(), base.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(zoraru::Real<double>(r.outputs[0].get()).empty());
}

TEST_F(CPCorr, Messages) {
    const Array base = ToArray<std::uint8_t>(Scene(60, 60, 0));
    const Array pts = Points(kInner);
    const Array three = Points({{1, 2}, {3, 4}, {5, 6}});
    const Array rows3 = zoraru::MakeNumeric<double>(std::vector<double>(12, 1), {4, 3});
    const Array single = zoraru::MakeNumeric<float>(std::vector<float>(8, 30), {4, 2});
    const Array rgb = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(12, 1), {2, 2, 3});
    const Array tpl = Text("TplSize"), search = Text("SearchHalfSize"), foo = Text("Foo");
    const Array four = zoraru::MakeScalar(4), one = zoraru::MakeScalar(1), five = zoraru::MakeScalar(5);
    const Array triple = Row<double>({3, 5, 7}), zero = zoraru::MakeScalar(0), half = zoraru::MakeScalar(0.5);
    const struct {
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string message;
    } cases[] = {
        {0, {pts.get(), pts.get(), base.get(), base.get()}, Msg("CPCorr: number of output arguments must be at least 1.")},
        {1, {pts.get(), pts.get(), base.get()}, Msg("CPCorr: number of input arguments must be at least 4.")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get(), five.get(), search.get(), five.get(), foo.get()},
         Msg("CPCorr: number of input arguments must be at most 8.")},
        {1, {pts.get(), pts.get(), rgb.get(), base.get()},
         Msg("Error while checking input argument #3, \"InImage\"\nExpecting 2d array.")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get(), four.get()},
         Msg("'TplSize' value must be an odd integer.")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get(), one.get()}, Msg("'TplSize' value must be >1 .")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get(), half.get()},
         Msg("'TplSize' value must be an odd integer.")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get(), triple.get()},
         Msg("'TplSize' property must be followed by either a scalar or vector of length 2 ([x,y]).")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), search.get(), four.get()},
         Msg("'SearchHalfSize' value must be an odd integer.")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), search.get(), one.get()},
         Msg("'SearchHalfSize' value must be >1 .")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), search.get(), triple.get()},
         Msg("'SearchHalfSize' property must be followed by either a scalar or vector of length 2 ([x,y]).")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get()}, 
         Msg("Property \"TplSize\" must be followed by a value.")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get(), zero.get()}, 
         Msg("Error while checking input argument #4, \"TplSize\"\nExpecting positive values.")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), foo.get(), five.get()}, 
         Msg("Error while checking input argument #4, \nExcpecting one of the following strings:\n"
             "TplSize, SearchHalfSize.\nInstead, it's value is:'Foo'")},
        {1, {pts.get(), pts.get(), base.get(), base.get(), tpl.get(), five.get(), tpl.get(), five.get()}, 
         Msg("Error while checking input argument #4, \nExcpecting one of the following strings:\n"
             "TplSize, SearchHalfSize.\nInstead, it's value is:'TplSize'")},
        {1, {rows3.get(), rows3.get(), base.get(), base.get()}, Msg("Points array must have size [2,n].")},
        {1, {pts.get(), three.get(), base.get(), base.get()},
         Msg("The number of \"in\" points must be the same as the number of base points.")},
        {1, {single.get(), single.get(), base.get(), base.get()}, Msg("Types Mismatch")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("CPCorrMex", c.nlhs, c.inputs), c.message);
}

}  // namespace
