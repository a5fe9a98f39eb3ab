// ROIPolyMex through the host: the six-input example, the output forms (1, 3, 5), xi
// and yi closed in the caller's coordinates, mirrored and shifting data ranges, the
// same masks as RasterPolygonMex for pixel coordinates, and the refused calls.
#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Taking the entry point's name as a parameter lets the masks of ROIPolyMex and RasterPolygonMex
// come back in the same flat form, so one can serve as the expected value of the other.
class ROIPolyMex : public EntryPointTest {
protected:
    std::vector<bool> PolyMaskOf(const char* name, const std::vector<const mxArray*>& inputs) {
        // A failed call is recorded as a non-fatal failure and yields an empty vector. Two failed
        // calls would compare equal, but the test has by then already failed here.
        zoraru::Result r = Call(name, 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Logical(r.outputs[0].get()) : std::vector<bool>{};
    }
};

// With six inputs the order is X, Y, M, N, xi, yi, and with five outputs it is X, Y, mask, xi, yi.
// The range 0 to 10 over 11 pixels has a step of 1, so a coordinate v falls on pixel v + 1: the
// square from 1 to 3 becomes pixels 2 to 4.
TEST_F(ROIPolyMex, SixInputsMapAxisCoordinates) {
    Array X = Row<double>({0, 10}), Y = Row<double>({0, 10}), M = zoraru::MakeScalar(11), N = zoraru::MakeScalar(11);
    Array xi = Row<double>({1, 3, 3, 1}), yi = Row<double>({1, 1, 3, 3});
    zoraru::Result r = Call("ROIPolyMex", 5, {X.get(), Y.get(), M.get(), N.get(), xi.get(), yi.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{0, 10}));
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), (std::vector<double>{0, 10}));
    EXPECT_EQ(DimsOf(r.outputs[2]), (std::vector<unsigned>{11, 11}));
    const std::vector<bool> mask = zoraru::Logical(r.outputs[2].get());
    // The mask is in column order, hence row - 1 + (c - 1) * 11. Pixels 3 and 4 are set while 2 is
    // not: a pixel on the low edge of the square stays clear and one on the high edge is set, so a
    // square of side 2 covers 2 x 2 pixels.
    for (int c = 1; c <= 11; ++c)
        for (int row = 1; row <= 11; ++row)
            EXPECT_EQ(mask[static_cast<size_t>(row - 1 + (c - 1) * 11)], row >= 3 && row <= 4 && c >= 3 && c <= 4)
                << row << "," << c;
    // The closing vertex is added in axis coordinates: the list ends with 1, the caller's first x,
    // and not with 2, its pixel position.
    EXPECT_EQ(zoraru::Real<double>(r.outputs[3].get()), (std::vector<double>{1, 3, 3, 1, 1}));
    EXPECT_EQ(zoraru::Real<double>(r.outputs[4].get()), (std::vector<double>{1, 1, 3, 3, 1}));
}

// The raster mask is the reference for three input forms: image; M and N; X, Y and image. M
// differs from N so that swapped rows and columns would show, and xi (double, row) differs from yi
// (float, column) in class and shape.
TEST_F(ROIPolyMex, OutputFormsAndPixelCoordinates) {
    const unsigned m = 9, n = 7;
    Array image = zoraru::MakeLogical(std::vector<bool>(m * n, false), {m, n});
    Array M = zoraru::MakeScalar(m), N = zoraru::MakeNumeric<std::uint8_t>({n}, {1, 1});
    Array xi = Row<double>({1.2, 6.4, 5.0, 2.6}), yi = zoraru::MakeNumeric<float>({0.4f, 2.2f, 8.6f, 7.0f}, {4, 1});
    Array size = Row<double>({m, n});
    const std::vector<bool> raster = PolyMaskOf("RasterPolygonMex", {xi.get(), yi.get(), size.get()});
    ASSERT_EQ(raster.size(), m * n);
    EXPECT_EQ(PolyMaskOf("ROIPolyMex", {image.get(), xi.get(), yi.get()}), raster);
    EXPECT_EQ(PolyMaskOf("ROIPolyMex", {M.get(), N.get(), xi.get(), yi.get()}), raster);
    // X runs from 1 to 7 over 7 columns and Y from 1 to 9 over 9 rows, so the mapping leaves
    // coordinates as they are and the raster mask still applies. X has a third element and Y is a
    // column, so neither has to be a 1 x 2 row.
    Array X = Row<double>({1, 4, n}), Y = zoraru::MakeNumeric<double>({1, m}, {2, 1});
    EXPECT_EQ(PolyMaskOf("ROIPolyMex", {X.get(), Y.get(), image.get(), xi.get(), yi.get()}), raster);

    // Three outputs are mask, xi, yi; the axis ranges appear in the five-output form, where they
    // come first.
    zoraru::Result three = Call("ROIPolyMex", 3, {M.get(), N.get(), xi.get(), yi.get()});
    ASSERT_TRUE(three.ok()) << three.error;
    EXPECT_EQ(zoraru::Logical(three.outputs[0].get()), raster);
    EXPECT_EQ(zoraru::Real<double>(three.outputs[1].get()), (std::vector<double>{1.2, 6.4, 5.0, 2.6, 1.2}));
    const std::vector<double> y = zoraru::Real<double>(three.outputs[2].get());
    ASSERT_EQ(y.size(), 5u);
    // The float yi is returned as double. 2.2f widened is not the double 2.2, so the expected
    // value has to go through float as well.
    EXPECT_EQ(y[1], static_cast<double>(2.2f));
    EXPECT_EQ(y[4], static_cast<double>(0.4f));
    zoraru::Result five = Call("ROIPolyMex", 5, {image.get(), xi.get(), yi.get()});
    ASSERT_TRUE(five.ok()) << five.error;
    // Without X and Y in the call the ranges default to the pixel counts: [1 7] for the columns
    // and [1 9] for the rows.
    EXPECT_EQ(zoraru::Real<double>(five.outputs[0].get()), (std::vector<double>{1, n}));
    EXPECT_EQ(zoraru::Real<double>(five.outputs[1].get()), (std::vector<double>{1, m}));

    // A polygon closed within the tolerance keeps its count, its last vertex set exactly.
    Array xs = Row<double>({2, 6, 6, 2 + 1e-8}), ys = Row<double>({2, 2, 6, 2});
    zoraru::Result closed = Call("ROIPolyMex", 3, {M.get(), N.get(), xs.get(), ys.get()});
    ASSERT_TRUE(closed.ok()) << closed.error;
    EXPECT_EQ(zoraru::Real<double>(closed.outputs[1].get()), (std::vector<double>{2, 6, 6, 2}));
    // A single vertex: one element each, an empty mask.
    Array one = zoraru::MakeScalar(3);
    zoraru::Result single = Call("ROIPolyMex", 3, {M.get(), N.get(), one.get(), one.get()});
    ASSERT_TRUE(single.ok()) << single.error;
    EXPECT_EQ(zoraru::Logical(single.outputs[0].get()), std::vector<bool>(m * n, false));
    EXPECT_EQ(zoraru::Real<double>(single.outputs[1].get()), (std::vector<double>{3}));
}

TEST_F(ROIPolyMex, MirroredAndShiftingRanges) {
    const unsigned m = 8, n = 10;
    Array M = zoraru::MakeScalar(m), N = zoraru::MakeScalar(n);
    const std::vector<double> xs = {2.5, 8, 6, 3}, ys = {1.5, 3, 7.5, 6};
    Array xi = Row<double>(xs), yi = Row<double>(ys);
    // X = [N 1] maps x to N + 1 - x.
    std::vector<double> mirrored;
    // With n = 10 this gives 11 - v: 2.5 becomes 8.5 and 8 becomes 3.
    for (double v : xs) mirrored.push_back(n + 1 - v);
    Array xm = Row<double>(mirrored);
    Array down = Row<double>({n, 1}), up = Row<double>({1, m});
    EXPECT_EQ(PolyMaskOf("ROIPolyMex", {down.get(), up.get(), M.get(), N.get(), xi.get(), yi.get()}),
              PolyMaskOf("ROIPolyMex", {M.get(), N.get(), xm.get(), yi.get()}));
    // Equal ends (a scalar range): v becomes v - x1 + 1.
    Array five = zoraru::MakeScalar(5), across = Row<double>({1, n});
    // Adding 4 cancels the shift of a range whose ends are both 5: 1.5 + 4 = 5.5, and 5.5 - 5 + 1
    // = 1.5. Equal ends need this rule of their own, since scaling by the range's length would
    // divide by zero.
    Array yfar = Row<double>({ys[0] + 4, ys[1] + 4, ys[2] + 4, ys[3] + 4});
    EXPECT_EQ(PolyMaskOf("ROIPolyMex", {across.get(), five.get(), M.get(), N.get(), xi.get(), yfar.get()}),
              PolyMaskOf("ROIPolyMex", {M.get(), N.get(), xi.get(), yi.get()}));
}

TEST_F(ROIPolyMex, RefusedCalls) {
    Array M = zoraru::MakeScalar(5), N = zoraru::MakeScalar(5);
    Array xi = Row<double>({1, 3, 3}), yi = Row<double>({1, 1, 3}), shortY = Row<double>({1, 1});
    Array empty = zoraru::MakeNumeric<double>({}, {1, 0}), flags = zoraru::MakeLogical({true, true, false}, {1, 3});
    Array colour = zoraru::MakeNumeric<double>(std::vector<double>(12, 0), {2, 2, 3});
    // The xi used with nanEnd is finite, so the refusal comes from the range: NaN spreads through
    // the mapping, and as NaN is unequal even to itself, a closed polygon cannot be recognised.
    Array nanEnd = Row<double>({1, NAN}), range = Row<double>({1, 5}), zero = zoraru::MakeScalar(0);
    // 100000 x 100000 is 1e10 elements, more than 32 bits can count.
    Array huge = zoraru::MakeScalar(100000);
    const std::string countText = "Number of output arguments must be 1,3 or 5";
    // Two and four outputs get the text about 1, 3 or 5, while zero outputs get the general text
    // for too few.
    EXPECT_EQ(ErrorOf("ROIPolyMex", 2, {M.get(), N.get(), xi.get(), yi.get()}), Msg(countText));
    EXPECT_EQ(ErrorOf("ROIPolyMex", 4, {M.get(), N.get(), xi.get(), yi.get()}), Msg(countText));
    EXPECT_EQ(ErrorOf("ROIPolyMex", 0, {M.get(), N.get(), xi.get(), yi.get()}),
              Msg("ROIPoly: number of output arguments must be at least 1."));
    // The name in the message follows the input form: argument 1 is "M" in a four-input call and
    // "Image" in a three-input call.
    const struct {
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {{M.get(), N.get(), xi.get(), shortY.get()},
         "The number of the Y coordinates must be the same as the number of the X coordinates"},
        {{M.get(), N.get(), empty.get(), yi.get()}, "Error while checking input argument #3, \"Xi\"\nExpecting non-empty."},
        {{empty.get(), N.get(), xi.get(), yi.get()}, "Error while checking input argument #1, \"M\"\nExpecting non-empty."},
        {{colour.get(), xi.get(), yi.get()}, "Error while checking input argument #1, \"Image\"\nExpecting 2d array."},
        {{zero.get(), N.get(), xi.get(), yi.get()},
         "Error while checking input argument #1, \"M\"\nExpecting positive values."},
        {{nanEnd.get(), range.get(), M.get(), N.get(), xi.get(), yi.get()},
         "the last vertex must be equal to the first one"},
        {{huge.get(), huge.get(), xi.get(), yi.get()}, "Requested size is too large"},
    };
    for (const auto& k : cases) EXPECT_EQ(ErrorOf("ROIPolyMex", 1, k.inputs), Msg(k.error)) << k.error;
    // rfind with position 0 can match at the start alone, so this checks the beginning of the
    // message and leaves the list of types open. flags has as many elements as yi, which leaves
    // its logical class as the reason for refusal.
    EXPECT_EQ(ErrorOf("ROIPolyMex", 1, {M.get(), N.get(), flags.get(), yi.get()})
                  .rfind(Msg("Error while checking input argument #3, \"Xi\"\nExpecting one of the types:"), 0),
              0u);
    // A logical image is accepted.
    Array logicalImage = zoraru::MakeLogical(std::vector<bool>(25, true), {5, 5});
    EXPECT_TRUE(Call("ROIPolyMex", 1, {logicalImage.get(), xi.get(), yi.get()}).ok());
}

}  // namespace
