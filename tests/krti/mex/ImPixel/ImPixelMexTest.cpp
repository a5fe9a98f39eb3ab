// ImPixelMex ("ImPixel") through the embedded host.
#include <cmath>
#include <limits>

#include "WarpTestSupport.h"

namespace {

using zoraru::Array;

// Expected value for points outside the image.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pixels wraps the form with one output. Its values come in three runs, red for all points, then
// green, then blue; grey images repeat the same run three times. With three outputs the pixels
// move to the third place behind the coordinates, so that form is called directly.
class ImPixel : public EntryPointTest {
protected:
    std::vector<double> Pixels(const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ImPixelMex", 1, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        // The failure is already recorded; the empty result lets ExpectSame fail on the size
        // instead of reading a missing output.
        if (!r.ok()) return {};
        return Values<double>(r);
    }
};

// Equal element by element, NaN matching NaN.
void ExpectSame(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    // Stops before the loop could index past the shorter vector. It leaves this function alone,
    // and the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        // NaN is unequal to itself, so EXPECT_EQ would fail on the very points that are right.
        if (std::isnan(want[i])) EXPECT_TRUE(std::isnan(got[i])) << what << " " << i;
        else EXPECT_EQ(got[i], want[i]) << what << " " << i;
    }
}

// The inside test uses the coordinate as given, before rounding: it must lie within 1 to N and 1
// to M. So 6.4 and 0.6 give NaN although they would round to columns 6 and 1.
TEST_F(ImPixel, NearestPixelAndTheInsideTest) {
    const unsigned M = 5, N = 6;
    std::vector<std::uint8_t> v(M * N);
    for (unsigned i = 0; i < M * N; ++i) v[i] = static_cast<std::uint8_t>(10 + i);
    Array image = Image<std::uint8_t>(v, {M, N});
    // Apart from the outside points, 2.5 and 2.49 test the rounding: a half goes up to column 3,
    // anything less goes down to column 2.
    Array xi = Row<double>({1, 6, 6.4, 0.6, 2.5, 2.49, 1}), yi = Row<double>({1, 5, 1, 1, 1, 1, 5.5});
    // Row and column counted from 1 to a column-order index: at(5, 6) is v[4 + 5 * 5] = 39.
    const auto at = [&](int r, int c) { return double(v[(r - 1) + (c - 1) * M]); };
    const std::vector<double> p = {at(1, 1), at(5, 6), kNaN, kNaN, at(1, 3), at(1, 2), kNaN};
    std::vector<double> want;
    for (int j = 0; j < 3; ++j) want.insert(want.end(), p.begin(), p.end());
    ExpectSame(Pixels({image.get(), xi.get(), yi.get()}), want, "grey");
    // RGB: the three planes.
    std::vector<std::uint16_t> rgb(M * N * 3);
    for (unsigned i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint16_t>(1000 + i);
    Array colour = Image<std::uint16_t>(rgb, {M, N, 3}), x2 = Row<double>({2, 9}), y2 = Row<double>({3, 1});
    // Point (column 2, row 3) is index 2 + 1 * 5 = 7 and so reads 1007, 1037 and 1067, as the
    // planes lie M * N = 30 apart. Column 9 is outside and gives NaN in all three.
    ExpectSame(Pixels({colour.get(), x2.get(), y2.get()}),
               {double(rgb[2 + 1 * M]), kNaN, double(rgb[2 + 1 * M + M * N]), kNaN, double(rgb[2 + 1 * M + 2 * M * N]),
                kNaN},
               "rgb");
    // Logical gives 0 and 1; uint32 stays unsigned.
    Array logical = zoraru::MakeLogical({true, false}, {1, 2}), one = Row<double>({1, 2}), ones = Row<double>({1, 1});
    ExpectSame(Pixels({logical.get(), one.get(), ones.get()}), {1, 0, 1, 0, 1, 0}, "logical");
    Array big = Image<std::uint32_t>({4294967295u}, {1, 1}), p1 = Row<double>({1});
    // The largest uint32 would come back as -1 if it were read as signed; a double holds it
    // exactly.
    ExpectSame(Pixels({big.get(), p1.get(), p1.get()}), {4294967295.0, 4294967295.0, 4294967295.0}, "uint32");
    // No points: no values.
    Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    // Empty coordinates are valid input and not an error, unlike the empty axes tested below.
    EXPECT_TRUE(Pixels({image.get(), none.get(), none.get()}).empty());
}

// Pixels are looked up in the map, stored by columns: entry 1 is 0.1, 0.4, 0.7 and entry 3 is 0.3,
// 0.6, 0.9. What differs between the classes is whether counting starts at 0 or 1 and what happens
// to fractions and NaN.
TEST_F(ImPixel, IndexedImages) {
    // Map of K = 3 entries.
    Array map = Image<double>({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, {3, 3});
    // Integer classes count from 0.
    Array u8 = Image<std::uint8_t>({0, 2, 3}, {1, 3});
    Array x01 = Row<double>({1, 2}), y01 = Row<double>({1, 1});
    // Pixels 0 and 2 select the first and third entries, listed by colour and not by point.
    ExpectSame(Pixels({u8.get(), map.get(), x01.get(), y01.get()}), {0.1, 0.3, 0.4, 0.6, 0.7, 0.9}, "uint8");
    Array x3 = Row<double>({3}), y3 = Row<double>({1});
    // A pixel of 3 would need a fourth entry, so the call fails. The calls before it show that
    // such a pixel does no harm while it is not asked for.
    EXPECT_EQ(ErrorOf("ImPixelMex", 1, {u8.get(), map.get(), x3.get(), y3.get()}),
              Msg("Image values exceeds color map entries"));
    // Single and double count from 1: 1 the first entry, 3 the last.
    Array d = Image<double>({1, 1.4, 3, kNaN, 0.4, 4}, {1, 6});
    // The points read 1, 1.4, 3 and NaN, then a place outside. 1.4 rounds to the first entry,
    // while a NaN pixel and an outside point both give NaN.
    Array xs = Row<double>({1, 2, 3, 4, 9}), ys = Row<double>({1, 1, 1, 1, 1});
    ExpectSame(Pixels({d.get(), map.get(), xs.get(), ys.get()}),
               {0.1, 0.1, 0.3, kNaN, kNaN, 0.4, 0.4, 0.6, kNaN, kNaN, 0.7, 0.7, 0.9, kNaN, kNaN}, "double");
    // Columns 5 and 6 hold 0.4, which rounds to 0 and lies below the first entry, and 4, which
    // lies beyond the last.
    for (double x : {5.0, 6.0}) {
        Array px = Row<double>({x});
        EXPECT_EQ(ErrorOf("ImPixelMex", 1, {d.get(), map.get(), px.get(), y3.get()}),
                  Msg("Image values exceeds color map entries"))
            << x;
    }
    Array s = Image<float>({2}, {1, 1}), p1 = Row<double>({1});
    ExpectSame(Pixels({s.get(), map.get(), p1.get(), p1.get()}), {0.2, 0.5, 0.8}, "single");
}

// With axis vectors in front of the image, points are given in axis units and have to be converted
// to pixels before the lookup.
TEST_F(ImPixel, AxesAndCoordinateOutputs) {
    const unsigned M = 4, N = 5;
    std::vector<double> v(M * N);
    for (unsigned i = 0; i < M * N; ++i) v[i] = i;
    Array image = Image<double>(v, {M, N});
    // X = [0 N-1] maps 0 to column 1; reversed extents map alike; Y = [10 40] over 4 rows.
    Array X = Row<double>({N - 1.0, 0}), Y = Row<double>({10, 40}), xi = Row<double>({0, 4}), yi = Row<double>({10, 40});
    // X runs over 0 to 4 for five columns, so 4 is column 5; Y = 40 gives (40 - 10) / 30 * 3 + 1 =
    // row 4. The two points are thus opposite corners, v[0] and v[19].
    zoraru::Result r = Call("ImPixelMex", 3, {X.get(), Y.get(), image.get(), xi.get(), yi.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    ExpectSame(Values<double>(r, 2), {v[0], v[M - 1 + (N - 1) * M], v[0], v[M - 1 + (N - 1) * M], v[0],
                                      v[M - 1 + (N - 1) * M]},
               "mapped");
    // The coordinates come back as columns although they were passed as rows, and in axis units,
    // not as pixel positions.
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(Values<double>(r, 0), (std::vector<double>{0, 4}));
    EXPECT_EQ(Values<double>(r, 1), (std::vector<double>{10, 40}));
    // Equal extents shift by the extent: X = [5 5] takes Xi = 5 to column 1.
    Array X5 = Row<double>({5, 5}), Y1 = Row<double>({1, 4}), x5 = Row<double>({5}), y1 = Row<double>({1});
    // Equal extents leave no width to divide by, so the position is 5 - 5 + 1 = 1. Y = [1 4] over
    // four rows leaves the row unchanged.
    ExpectSame(Pixels({X5.get(), Y1.get(), image.get(), x5.get(), y1.get()}),
               {v[0], v[0], v[0]}, "equal extents");
}

// Refusals with their exact texts. The position in a message follows the form of the call: Xi is
// #2 without axes, while X is #1 when axes come first. A logical array is refused as a coordinate,
// although it is accepted as an image.
TEST_F(ImPixel, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), xi = Row<double>({1, 2}), yi = Row<double>({1});
    Array map2 = Image<double>({0, 1, 0, 1}, {2, 2}), map3 = Image<double>({0, 0, 0}, {1, 3});
    Array rgb = Image<double>(std::vector<double>(12, 1), {2, 2, 3}), two = Image<double>(std::vector<double>(8, 1), {2, 2, 2});
    Array inf = Row<double>({INFINITY}), p1 = Row<double>({1}), lx = zoraru::MakeLogical({true}, {1, 1});
    const struct {
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {2, {image.get(), xi.get(), xi.get()}, "Number of output arguments must be 1 or 3"},
        {1, {image.get(), xi.get()}, "ImPixel: number of input arguments must be at least 3."},
        {1, {image.get(), xi.get(), yi.get()}, "Size of input arguments 'Xi' and 'Yi' must be equal"},
        {1, {image.get(), map2.get(), p1.get(), p1.get()}, "Colormap is expected to be 2d array of size (N x 3)"},
        {1, {rgb.get(), map3.get(), p1.get(), p1.get()}, "Only indexed image can be used when the 'ColorMap' argument is used"},
        {1, {two.get(), p1.get(), p1.get()}, "Expecting graylevel or RGB image"},
        {1, {image.get(), inf.get(), p1.get()}, "Error while checking input argument #2, \"Xi\"\nExpecting finite values."},
        {1, {inf.get(), p1.get(), image.get(), p1.get(), p1.get()},
         "Error while checking input argument #1, \"X\"\nExpecting finite values."},
        {1, {image.get(), lx.get(), p1.get()},
         "Error while checking input argument #2, \"Xi\"\nExpecting one of the types:\nnumeric\nwhile input is logical."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("ImPixelMex", c.nlhs, c.inputs), Msg(c.error));
}

// An axis vector without elements has no extent: refused whatever its empty shape (the
// table's non-empty flag alone lets 1 x 0 and 0 x 1 through), for both entry points that
// read axes, with the point and profile forms of five and six inputs.
TEST_F(ImPixel, EmptyAxesAreRefused) {
    Array image = Image<std::uint8_t>(std::vector<std::uint8_t>(35, 7), {5, 7});
    Array axis = Row<double>({5, 9}), p = Row<double>({2, 3}), n4 = zoraru::MakeScalar(4);
    // The four shapes all have zero elements but differ in which dimension is 0, so a check of one
    // dimension alone would miss some.
    const std::vector<std::vector<unsigned>> shapes = {{0, 0}, {1, 0}, {0, 1}, {0, 5}};
    for (const auto& shape : shapes) {
        Array empty = zoraru::MakeNumeric<double>({}, shape);
        const std::string x = "Error while checking input argument #1, \"X\"\nExpecting non-empty.";
        const std::string y = "Error while checking input argument #2, \"Y\"\nExpecting non-empty.";
        const std::string at = std::to_string(shape[0]) + " x " + std::to_string(shape[1]);
        // X and Y are emptied in turn, with valid data in the other places, so the message must
        // name the axis that is at fault.
        EXPECT_EQ(ErrorOf("ImPixelMex", 1, {empty.get(), axis.get(), image.get(), p.get(), p.get()}), Msg(x)) << at;
        EXPECT_EQ(ErrorOf("ImPixelMex", 3, {axis.get(), empty.get(), image.get(), p.get(), p.get()}), Msg(y)) << at;
        EXPECT_EQ(ErrorOf("ImProfileMex", 1, {empty.get(), axis.get(), image.get(), p.get(), p.get()}), Msg(x)) << at;
        // The sixth input is the sample count; its presence must not change which argument is
        // reported.
        EXPECT_EQ(ErrorOf("ImProfileMex", 1, {axis.get(), empty.get(), image.get(), p.get(), p.get(), n4.get()}),
                  Msg(y))
            << at;
    }
}

}  // namespace
