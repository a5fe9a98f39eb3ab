// RasterPolygonMex ("Poly2Mask") through the host: the hand-worked 2 x 3 mask, the
// three ways of giving the size, vertex classes and shapes, the refused arguments and
// sizes beyond the host's element count.
#include "MexTestSupport.h"

namespace {

using zoraru::Array;

class RasterPolygonMex : public EntryPointTest {
protected:
    zoraru::Result Raster(const std::vector<const mxArray*>& inputs) { return Call("RasterPolygonMex", 1, inputs); }
    // The dimensions are checked as well as the values because the flat vector cannot tell a 2 x 3
    // mask from a 3 x 2 one. After a failed call it returns before touching the outputs.
    std::vector<bool> Mask(const std::vector<const mxArray*>& inputs, const std::vector<unsigned>& dims) {
        zoraru::Result r = Raster(inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims);
        return zoraru::Logical(r.outputs[0].get());
    }
};

// Column-order mask of rows x columns with the listed 1-based (row, column) pixels set.
std::vector<bool> RasterPixels(unsigned rows, unsigned columns, const std::vector<std::pair<int, int>>& set) {
    std::vector<bool> v(static_cast<size_t>(rows) * columns, false);
    // With 2 rows, pixel (2, 3) lands at 1 + 2 * 2 = 5, the last of six elements. Pairs must lie
    // within 1 to rows and 1 to columns, as no range check is made.
    for (const auto& p : set) v[static_cast<size_t>(p.first - 1 + (p.second - 1) * rows)] = true;
    return v;
}

// Without a size the mask reaches the largest coordinates: y up to 2 gives two rows, x up to 3
// gives three columns. Row 1 and column 1 lie on the low edges and stay clear, which leaves (2, 2)
// and (2, 3).
TEST_F(RasterPolygonMex, SizesFromCoordinatesOrGiven) {
    Array x = Row<double>({1, 3, 3, 1}), y = Row<double>({1, 1, 2, 2});
    EXPECT_EQ(Mask({x.get(), y.get()}, {2, 3}), RasterPixels(2, 3, {{2, 2}, {2, 3}}));
    // The pair is rows then columns, and two scalars in the same order must give the same 4 x 5
    // mask. The set pixels do not move when the mask grows.
    Array pair = Row<double>({4, 5}), four = zoraru::MakeScalar(4), five = zoraru::MakeScalar(5);
    const std::vector<bool> big = RasterPixels(4, 5, {{2, 2}, {2, 3}});
    EXPECT_EQ(Mask({x.get(), y.get(), pair.get()}, {4, 5}), big);
    EXPECT_EQ(Mask({x.get(), y.get(), four.get(), five.get()}, {4, 5}), big);
    // RegionSize empty: RegionSize2 is not looked at.
    Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(Mask({x.get(), y.get(), none.get(), five.get()}, {2, 3}), RasterPixels(2, 3, {{2, 2}, {2, 3}}));
    // A zero count gives an empty logical mask.
    Array zero = Row<double>({0, 5});
    // Zero rows count as a valid size: the call succeeds instead of being refused.
    zoraru::Result empty = Raster({x.get(), y.get(), zero.get()});
    ASSERT_TRUE(empty.ok()) << empty.error;
    EXPECT_EQ(zoraru::Logical(empty.outputs[0].get()), std::vector<bool>{});
    // Largest X 3.2: four columns; every X at or below 0: one column, all 0.
    Array x32 = Row<double>({1, 3.2, 3.2, 1});
    // Rounding 3.2 up adds column 4 to the mask, but that pixel lies beyond the edge at 3.2 and
    // stays clear.
    EXPECT_EQ(Mask({x32.get(), y.get()}, {2, 4}), RasterPixels(2, 4, {{2, 2}, {2, 3}}));
    Array left = Row<double>({-3, 0, 0, -3});
    EXPECT_EQ(Mask({left.get(), y.get()}, {2, 1}), RasterPixels(2, 1, {}));
}

// The square from 2 to 4 sets pixels 3 and 4 in each direction. The same mask must come from an
// int16 column paired with a float row, from doubles, and from a size given as a uint8 column.
TEST_F(RasterPolygonMex, VertexClassesShapesAndRepeatedFirstVertex) {
    const std::vector<bool> expected = RasterPixels(6, 6, {{3, 3}, {3, 4}, {4, 3}, {4, 4}});
    Array size = Row<double>({6, 6});
    Array xi = zoraru::MakeNumeric<std::int16_t>({2, 4, 4, 2}, {4, 1});
    Array yf = Row<float>({2, 2, 4, 4});
    EXPECT_EQ(Mask({xi.get(), yf.get(), size.get()}, {6, 6}), expected);
    // The fifth vertex repeats the first, so the closing edge has no length and the mask must not
    // change.
    Array xc = Row<double>({2, 4, 4, 2, 2}), yc = Row<double>({2, 2, 4, 4, 2});
    EXPECT_EQ(Mask({xc.get(), yc.get(), size.get()}, {6, 6}), expected);
    Array su8 = zoraru::MakeNumeric<std::uint8_t>({6, 6}, {2, 1});
    EXPECT_EQ(Mask({xc.get(), yc.get(), su8.get()}, {6, 6}), expected);
}

TEST_F(RasterPolygonMex, RefusedArguments) {
    Array x = Row<double>({1, 3, 3, 1}), y = Row<double>({1, 1, 2, 2});
    Array three = Row<double>({4, 5, 6}), pair = Row<double>({4, 5}), five = zoraru::MakeScalar(5);
    Array shortY = Row<double>({1, 1, 2}), empty10 = zoraru::MakeNumeric<double>({}, {1, 0});
    // The 2 x 2 matrix has four elements, as many as y, so its shape is what gets refused and not
    // a difference in count.
    Array empty01 = zoraru::MakeNumeric<double>({}, {0, 1}), matrix = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    Array inf = Row<double>({1, INFINITY, 3, 1}), flags = zoraru::MakeLogical({true, false, true, true}, {1, 4});
    Array cx = zoraru::MakeComplex<double>({1, 3, 3, 1}, {0, 0, 1, 0}, {1, 4});
    // 50000 x 50000 is 2.5e9 elements, which fits an unsigned 32-bit count but not a signed one. A
    // check that looked just for unsigned wrap-around would let it pass.
    Array fraction = Row<double>({4.5, 5}), huge = Row<double>({50000, 50000});
    // No size is passed with these. The largest x and y are 1e5 each, so the size worked out from
    // the vertices is 1e10 elements and must meet the same limit as a given one.
    Array farX = Row<double>({1, 1e5, 1}), farY = Row<double>({1, 1, 1e5});
    const std::string x1 = "Error while checking input argument #1, \"X\"\n";
    const std::string y2 = "Error while checking input argument #2, \"Y\"\n";
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{x.get(), y.get(), three.get()}, "Region size is expected to be [width,height] format"},
        {{x.get(), y.get(), pair.get(), five.get()}, "Region size is expected to be scalar (width)"},
        {{x.get(), shortY.get()}, "Sizes mismatch"},
        {{empty10.get(), y.get()}, x1 + "Expecting non-empty."},
        {{x.get(), empty01.get()}, y2 + "Expecting non-empty."},
        {{matrix.get(), y.get()}, x1 + "Expecting vector."},
        {{inf.get(), y.get()}, x1 + "Expecting finite values."},
        {{cx.get(), y.get()}, x1 + "Expecting a real valued array."},
        {{x.get(), y.get(), fraction.get()},
         "Error while checking input argument #3, \"RegionSize\"\nExpecting integer values."},
        {{x.get(), y.get(), huge.get()}, "Requested size is too large"},
        {{farX.get(), farY.get()}, "Requested size is too large"},
    };
    for (const auto& k : cases) EXPECT_EQ(ErrorOf("RasterPolygonMex", 1, k.inputs), Msg(k.error)) << k.error;
    // Compares the start of the message and leaves the list of accepted types open.
    EXPECT_EQ(ErrorOf("RasterPolygonMex", 1, {flags.get(), y.get()}).rfind(Msg(x1 + "Expecting one of the types:"), 0),
              0u);
    // The messages about argument counts begin with "Poly2Mask" and not with the entry point's
    // name.
    EXPECT_EQ(ErrorOf("RasterPolygonMex", 0, {x.get(), y.get()}),
              Msg("Poly2Mask: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("RasterPolygonMex", 1, {x.get()}), Msg("Poly2Mask: number of input arguments must be at least 2."));
}

}  // namespace
