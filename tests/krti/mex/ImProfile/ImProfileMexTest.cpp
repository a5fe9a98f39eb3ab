// ImProfileMex ("ImProfile") through the embedded host.
#include <cmath>
#include <limits>

#include "WarpTestSupport.h"

namespace {

using zoraru::Array;

// Expected value for samples outside the image.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Profile records a failed call and returns the result whole, since the tests need its different
// forms: one output is the profile; three are the x and y positions, then the profile; five add
// the vertices as they were given.
class ImProfile : public EntryPointTest {
protected:
    zoraru::Result Profile(int nlhs, const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call("ImProfileMex", nlhs, inputs);
        EXPECT_TRUE(r.ok()) << r.error;
        return r;
    }
};

// Allows 1e-9 because the positions and values are computed by interpolation; NaN has to be
// matched by NaN, and the size test protects the indexing.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(want[i])) EXPECT_TRUE(std::isnan(got[i])) << what << " " << i;
        else EXPECT_NEAR(got[i], want[i], 1e-9) << what << " " << i;
    }
}

// Image whose pixel (row r, column c), 1-based, is 10 c + r.
Array Ramp(unsigned M, unsigned N) {
    // The ramp is linear in both directions, so linear interpolation must give 10 c + r at
    // fractional positions too, and a sample value reveals where it was taken.
    std::vector<double> v(M * N);
    for (unsigned c = 1; c <= N; ++c)
        for (unsigned r = 1; r <= M; ++r) v[(r - 1) + (c - 1) * M] = 10.0 * c + r;
    return Image<double>(v, {M, N});
}

// Samples are spaced evenly along the path through the vertices, measured by length. The test
// covers a repeated vertex, a path that turns back, the default count and a count given as N.
TEST_F(ImProfile, SamplesAlongThePath) {
    Array image = Ramp(4, 6), linear = Text("linear");
    // (1,1), (1,1), (5,1): the repeat is dropped, L = 4 over a length of 4.
    Array xi = Row<double>({1, 1, 5}), yi = Row<double>({1, 1, 1});
    zoraru::Result r = Profile(5, {image.get(), xi.get(), yi.get(), linear.get()});
    // Four samples over a length of 4 include both ends, so the step is 4 / 3.
    const std::vector<double> cols = {1, 1 + 4 / 3.0, 1 + 8 / 3.0, 5};
    ExpectNear(Values<double>(r, 0), cols, "cx");
    ExpectNear(Values<double>(r, 1), {1, 1, 1, 1}, "cy");
    std::vector<double> want;
    // The row is 1 along the whole path, so the ramp gives 10 c + 1 at each position.
    for (double c : cols) want.push_back(10 * c + 1);
    ExpectNear(Values<double>(r, 2), want, "profile");
    // The vertices are returned as passed, including the repeated one that was dropped for the
    // sampling.
    EXPECT_EQ(Values<double>(r, 3), (std::vector<double>{1, 1, 5}));
    EXPECT_EQ(Values<double>(r, 4), (std::vector<double>{1, 1, 1}));
    // Default counts: (1,1)-(4.2,1) gives 4; (1,1)-(3,3)-(1,1) keeps the last vertex and gives 4.
    Array x2 = Row<double>({1, 4.2}), y2 = Row<double>({1, 1});
    // The span of 3.2 columns is rounded up to 4 samples.
    EXPECT_EQ(Values<double>(Profile(1, {image.get(), x2.get(), y2.get()})).size(), 4u);
    Array x3 = Row<double>({1, 3, 1}), y3 = Row<double>({1, 3, 1});
    zoraru::Result back = Profile(3, {image.get(), x3.get(), y3.get()});
    // The path goes 2 columns out and 2 back, so steps of 4 / 3 reach 2.33 on the way out, 2.33
    // again on the way back, and then the start.
    ExpectNear(Values<double>(back, 0), {1, 1 + 4 / 3.0, 1 + 4 / 3.0, 1}, "out and back");
    // N samples; N = 1 takes the first vertex.
    Array n7 = zoraru::MakeScalar(7), n1 = zoraru::MakeScalar(1);
    EXPECT_EQ(Values<double>(Profile(1, {image.get(), xi.get(), yi.get(), n7.get()})).size(), 7u);
    // The first vertex is column 1, row 1, so the ramp gives 10 + 1 = 11.
    ExpectNear(Values<double>(Profile(1, {image.get(), x3.get(), y3.get(), n1.get()})), {11}, "one sample");
}

// Nearest sampling accepts positions from 0.5 up to, but not including, N + 0.5, while linear and
// cubic need 1 to N, where neighbours exist. ImPixel differs: it refuses 0.6 although it also
// takes the nearest pixel.
TEST_F(ImProfile, InsideTestsAndKeptValues) {
    const unsigned M = 3, N = 4;
    Array image = Ramp(M, N), nearest = Text("nearest"), cubic = Text("BiCubic"), linear = Text("bilinear");
    Array n2 = zoraru::MakeScalar(2);
    // Profile of a single point in row 2, where the default count is one sample; column c gives 10
    // c + 2.
    const auto at = [&](double x, Array& word) {
        Array xi = Row<double>({x}), yi = Row<double>({2});
        return Values<double>(Profile(1, {image.get(), xi.get(), yi.get(), word.get()}))[0];
    };
    // 0.6 rounds to column 1, which gives 12.
    EXPECT_EQ(at(0.6, nearest), 12);
    EXPECT_TRUE(std::isnan(at(0.4999, nearest)));
    // 4.4 is still nearest to the last column, which gives 42; half a unit past that column is
    // already outside.
    EXPECT_EQ(at(N + 0.4, nearest), 42);
    EXPECT_TRUE(std::isnan(at(N + 0.5, nearest)));
    EXPECT_TRUE(std::isnan(at(-0.5, nearest)));
    EXPECT_TRUE(std::isnan(at(0.9999, linear)));
    EXPECT_TRUE(std::isnan(at(0.9999, cubic)));
    EXPECT_EQ(at(N, linear), 42);
    EXPECT_TRUE(std::isnan(at(N + 0.001, linear)));
    // The same position that linear sampling refuses in the line above is accepted by nearest.
    EXPECT_EQ(at(N + 0.001, nearest), 42);
    // Integer images keep the unrounded value: midway between 10 and 11 is 10.5.
    Array u8 = Image<std::uint8_t>({10, 10, 10, 11, 11, 11, 12, 12, 12}, {3, 3});
    Array xi = Row<double>({1.5}), yi = Row<double>({2});
    ExpectNear(Values<double>(Profile(1, {u8.get(), xi.get(), yi.get(), linear.get()})), {10.5}, "uint8 midway");
    // RGB: L x 1 x 3, NaN in every plane outside.
    std::vector<std::int16_t> rgb(M * N * 3);
    // Values start at -20, so reading int16 as unsigned would show, and they are distinct across
    // the planes.
    for (unsigned i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::int16_t>(i) - 20;
    Array colour = Image<std::int16_t>(rgb, {M, N, 3}), px = Row<double>({1, 9}), py = Row<double>({1, 1});
    // N = 2 takes just the two end points, one inside and one at column 9 of 4.
    zoraru::Result r = Profile(1, {colour.get(), px.get(), py.get(), n2.get()});
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 1, 3}));
    // The planes lie M * N = 12 elements apart, so the inside sample reads -20, -8 and 4.
    ExpectNear(Values<double>(r), {-20, kNaN, -20.0 + M * N, kNaN, -20.0 + 2 * M * N, kNaN}, "rgb");
}

// 50 units over 6 columns and 30 over 4 rows are both 10 units per pixel, so the diagonal spans 5
// columns and 3 rows.
TEST_F(ImProfile, AxisUnits) {
    Array image = Ramp(4, 6), X = Row<double>({0, 50}), Y = Row<double>({0, 30});
    Array xi = Row<double>({0, 50}), yi = Row<double>({0, 30});
    zoraru::Result r = Profile(3, {X.get(), Y.get(), image.get(), xi.get(), yi.get()});
    const std::vector<double> cx = Values<double>(r, 0), cy = Values<double>(r, 1);
    // Counting in axis units would give 50 samples. The size is asserted because the lines below
    // use the first and last elements.
    ASSERT_EQ(cx.size(), 5u);  // the default count in pixels: max(ceil 5, ceil 3)
    // Positions are returned in the units of X and Y, although the sampling is done in pixels.
    EXPECT_NEAR(cx.back(), 50, 1e-9);
    EXPECT_NEAR(cy.back(), 30, 1e-9);
    EXPECT_NEAR(cx[0], 0, 1e-9);
    // The profile ends on the last pixel.
    EXPECT_NEAR(Values<double>(r, 2).back(), 64, 1e-9);
}

// Refusals with their exact texts. A method word does not count as one of the three to six inputs,
// so an image, a word and one vector are too few. "cub" is not a method name, so it is taken as
// the count N and refused as text. One point is valid by itself, but not with N = 3.
TEST_F(ImProfile, Messages) {
    Array image = Image<double>({1, 2, 3, 4}, {2, 2}), xi = Row<double>({1, 2}), yi = Row<double>({1});
    Array p1 = Row<double>({1}), n3 = zoraru::MakeScalar(3), none = zoraru::MakeNumeric<double>({}, {0, 0});
    Array two = Image<double>(std::vector<double>(8, 1), {2, 2, 2}), i32 = Image<std::int32_t>({1, 2}, {1, 2});
    Array word = Text("nearest"), cub = Text("cub");
    const struct {
        int nlhs;
        std::vector<const mxArray*> inputs;
        std::string error;
    } cases[] = {
        {2, {image.get(), p1.get(), p1.get()}, "Number of output arguments must be 1,3 or 5"},
        {1, {image.get(), p1.get(), p1.get(), n3.get(), p1.get(), p1.get(), p1.get()},
         "Number of input arguments must be 3,4,5,6"},
        {1, {image.get(), word.get(), p1.get()}, "Number of input arguments must be 3,4,5,6"},
        {1, {two.get(), p1.get(), p1.get()}, "Expecting graylevel or RGB image"},
        {1, {image.get(), xi.get(), yi.get()}, "Size of input arguments 'Xi' and 'Yi' must be equal"},
        {1, {image.get(), p1.get(), p1.get(), n3.get()}, "At leaset 2 data points are needed"},
        {1, {image.get(), p1.get(), p1.get(), none.get()}, "Input variable 'N' is expected be scalar"},
        {1, {i32.get(), p1.get(), p1.get()}, "Unsupported type"},
        {1, {image.get(), none.get(), none.get()}, "Error while checking input argument #2, \"Xi\"\nExpecting non-empty."},
        {1, {image.get(), p1.get(), p1.get(), cub.get()},
         "Error while checking input argument #4, \"N\"\nExpecting one of the types:\nnumeric\nwhile input is a "
         "characters array"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("ImProfileMex", c.nlhs, c.inputs), Msg(c.error));
}

}  // namespace
