// ImAdjustMex ("ImAdjust"): y = d + (e - d) ((clip(x, a, b) - a) / (b - a))^g per channel.
#include <cmath>
#include <cstdint>

#include "IntensityTestSupport.h"

namespace {

// Checks ImAdjustMex against two references: Adjust, the mapping in double, and AdjustU8, which
// repeats the float steps so that bytes can be compared exactly. Run makes the call, checks that
// the output has the size of its first argument and returns the values. The tests cover default
// and given ranges, a range per channel, colour maps, several thread counts and the refusals. The
// thread count outlives a single call, so the tests that change it read the old value first and
// set it again at the end.
class ImAdjust : public IntensityTest {
protected:
    // The image has to be the first entry of the list, because the output size is compared with
    // it.
    template <class T>
    std::vector<T> Run(const std::vector<const mxArray*>& in, int classId) {
        zoraru::Result r = Good("ImAdjustMex", in, classId);
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), zoraru::Dims(in[0]));
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

// The mapping in the order of its steps, in double.
double Adjust(double x, double a, double b, double d, double e, double g) {
    // Clipping comes first and keeps the base of the power in [0, 1]; a negative base with a
    // fractional exponent would give NaN. For x = 0.35, range 0.2 to 0.8, output 0.1 to 0.9 and
    // gamma 2 the steps are 0.25, 0.0625 and 0.15.
    x = x < a ? a : (x > b ? b : x);
    return d + (e - d) * std::pow((x - a) / (b - a), g);
}

// A uint8 value through the float mapping with input range (a, b), output [0 1], gamma 1.
int AdjustU8(int v, double a, double b) {
    // The order of operations and the narrowing to float matter, since the callers compare the
    // result exactly. With the range 0.2 to 0.8, 100 becomes 0.39216, then 0.19216, then 0.32026,
    // and 81.67 rounds to 82.
    float x = static_cast<float>(v * (1.0 / 255));
    // Pins the top value to exactly 1, whatever the product with the reciprocal rounds to.
    if (v == 255) x = 1.0f;
    x = x < static_cast<float>(a) ? static_cast<float>(a) : (x > static_cast<float>(b) ? static_cast<float>(b) : x);
    // Shift and scale are left out when they would change nothing, so the full range [0, 1] adds
    // no rounding of its own.
    if (a != 0) x = x + static_cast<float>(0 - a);
    if (b - a != 1) x = x * static_cast<float>(1 / (b - a));
    return static_cast<int>(std::nearbyint(x * 255.0f));
}

std::vector<std::uint8_t> Ramp8() {
    std::vector<std::uint8_t> v(256);
    for (int i = 0; i < 256; ++i) v[i] = static_cast<std::uint8_t>(i);
    return v;
}

TEST_F(ImAdjust, Uint8TablesIdentityInversionAndDefaults) {
    zoraru::Array image = Mat<std::uint8_t>(Ramp8(), {16, 16});
    // The ranges are given once as a row and once as a column, and both are accepted. An output
    // range of {1, 0} inverts the image, so v becomes 255 - v.
    zoraru::Array unit = Mat<double>({0, 1}, {1, 2}), flipped = Mat<double>({1, 0}, {2, 1}), one = Scalar(1);
    EXPECT_EQ(Run<std::uint8_t>({image.get(), unit.get(), unit.get(), one.get()}, kUint8Id), Ramp8());
    const std::vector<std::uint8_t> inv = Run<std::uint8_t>({image.get(), unit.get(), flipped.get()}, kUint8Id);
    ASSERT_EQ(inv.size(), 256u);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(inv[v], 255 - v) << v;

    // Default input range: the stretch limits 2/255 and 253/255 of the ramp.
    const std::vector<std::uint8_t> def = Run<std::uint8_t>({image.get()}, kUint8Id);
    ASSERT_EQ(def.size(), 256u);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(def[v], AdjustU8(v, 2.0 / 255, 253.0 / 255)) << v;
    // The limits themselves must land on the ends of the output, whatever the float reference
    // says.
    EXPECT_EQ(def[2], 0);
    EXPECT_EQ(def[253], 255);

    // uint8 [50 200] is read as the values 50 and 200: every pixel clips to 50.
    zoraru::Array big = Mat<std::uint8_t>({50, 200}, {1, 2});
    // Floating images and ranges work on a scale of 0 to 1, so the bytes reach at most 1 and lie
    // below a lower limit of 50. Clipped to it they map to 0.
    EXPECT_EQ(Run<std::uint8_t>({image.get(), big.get()}, kUint8Id), std::vector<std::uint8_t>(256, 0));
}

TEST_F(ImAdjust, DoubleFormulaAndPerChannelRanges) {
    // The first and last values lie outside the input range and must come out as the ends of the
    // output range, 0.1 and 0.9 in the first run.
    const std::vector<double> x = {-1, 0.1, 0.2, 0.35, 0.5, 0.8, 0.9, 2};
    zoraru::Array image = Mat<double>(x, {2, 4});
    zoraru::Array in = Mat<double>({0.2, 0.8}, {2, 1}), out = Mat<double>({0.1, 0.9}, {1, 2}), g = Scalar(2);
    const std::vector<double> y = Run<double>({image.get(), in.get(), out.get(), g.get()}, kDoubleId);
    ASSERT_EQ(y.size(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], Adjust(x[i], 0.2, 0.8, 0.1, 0.9, 2), 1e-15) << i;
    // An inverted output range is applied as it is.
    zoraru::Array down = Mat<double>({0.5, 0.3}, {1, 2});
    const std::vector<double> z = Run<double>({image.get(), in.get(), down.get()}, kDoubleId);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(z[i], Adjust(x[i], 0.2, 0.8, 0.5, 0.3, 1), 1e-15) << i;

    // RGB: one column of the 2 x 3 tables per plane.
    std::vector<float> rgb;
    // All three planes hold 0, 0.25, 0.5 and 0.75, so differences between the output planes can
    // come only from the range and gamma of each channel.
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 4; ++i) rgb.push_back(0.25f * i);
    zoraru::Array color = Mat<float>(rgb, {2, 2, 3});
    zoraru::Array ranges = Mat<double>({0, 1, 0, 0.5, 0.5, 1}, {2, 3});
    zoraru::Array gammas = Mat<double>({1, 1, 2}, {1, 3}), unitOut = Mat<double>({0, 1}, {1, 2});
    // Ranges and gammas are given per channel while one output range serves all three planes. In
    // plane 1 the value 0.25 becomes 0.5; in plane 2 the value 0.75 becomes (0.25 / 0.5)^2 = 0.25.
    const std::vector<float> c = Run<float>({color.get(), ranges.get(), unitOut.get(), gammas.get()}, kSingleId);
    ASSERT_EQ(c.size(), 12u);
    const double lows[3] = {0, 0, 0.5}, highs[3] = {1, 0.5, 1}, gs[3] = {1, 1, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c[p * 4 + i], Adjust(0.25 * i, lows[p], highs[p], 0, 1, gs[p]), 1e-6) << p << "," << i;
}

// Planes large enough to be shared out over the pool in bands of rows: the values of
// one thread on 1, 4 and 15 threads (uint8 through its table, double with a power).
TEST_F(ImAdjust, LargePlanesGiveTheSameValuesOnEveryPoolSize) {
    const unsigned w = 1536, h = 1024;
    std::vector<std::uint8_t> bytes(std::size_t(w) * h);
    std::vector<double> reals(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        reals[i] = bytes[i] / 255.0;
    }
    zoraru::Array image8 = Mat<std::uint8_t>(bytes, {w, h}), imageD = Mat<double>(reals, {w, h});
    zoraru::Array in = Mat<double>({0.2, 0.8}, {1, 2}), out = Mat<double>({0, 1}, {1, 2});
    zoraru::Array one = Scalar(1), half = Scalar(0.5);
    // Called without an input, SetThreadsMex gives the current count, kept here for the restore at
    // the end.
    const int before = zoraru::Real<std::int32_t>(Call("SetThreadsMex", 1, {}).outputs.at(0).get()).at(0);
    std::vector<double> first;
    for (int threads : {1, 4, 15}) {
        SetThreads(threads);
        const std::vector<std::uint8_t> u = Run<std::uint8_t>({image8.get(), in.get(), out.get(), one.get()}, kUint8Id);
        ASSERT_EQ(u.size(), bytes.size());
        // The assertion stops at the first wrong element, which keeps one mistake from producing
        // over a million reports.
        for (std::size_t i = 0; i < u.size(); ++i)
            ASSERT_EQ(u[i], AdjustU8(bytes[i], 0.2, 0.8)) << threads << " threads, element " << i;
        const std::vector<double> d = Run<double>({imageD.get(), in.get(), out.get(), half.get()}, kDoubleId);
        ASSERT_EQ(d.size(), reals.size());
        // The formula is checked on a sample only. The step 997 is prime and does not divide the
        // width of 1536, so the samples fall in changing positions along the lines.
        for (std::size_t i = 0; i < d.size(); i += 997) EXPECT_NEAR(d[i], Adjust(reals[i], 0.2, 0.8, 0, 1, 0.5), 1e-15);
        // The first round, on one thread, becomes the reference. Later rounds must match it in
        // every element and to the last bit, which also covers those the sample skips.
        if (first.empty())
            first = d;
        else
            EXPECT_EQ(d, first) << threads << " threads";
    }
    SetThreads(before);
}

// uint8 images of every width through the table, a range per channel of an RGB image,
// on one and four threads: lengths with and without a part vector, down to one pixel.
TEST_F(ImAdjust, Uint8ImagesOfOddSizesThroughTheTableOnEveryPoolSize) {
    const int before = zoraru::Real<std::int32_t>(Call("SetThreadsMex", 1, {}).outputs.at(0).get()).at(0);
    // The element counts run from 1 and 15 through 3663 and 133221 to 4196352, so both small
    // images and ones worth sharing out are covered.
    const std::vector<std::vector<unsigned>> shapes = {{1, 1}, {3, 5}, {37, 33, 3}, {367, 363}, {2048, 2049}};
    const double lows[3] = {0.2, 0.1, 0}, highs[3] = {0.8, 0.5, 0.9};
    // Stored column by column, so each pair of low and high fills the column of one channel. A
    // grey image uses the first pair alone.
    zoraru::Array ranges = Mat<double>({lows[0], highs[0], lows[1], highs[1], lows[2], highs[2]}, {2, 3});
    zoraru::Array grey = Mat<double>({lows[0], highs[0]}, {1, 2}), out = Mat<double>({0, 1}, {1, 2});
    for (const auto& shape : shapes) {
        const bool rgb = shape.size() == 3;
        std::size_t n = 1;
        for (unsigned d : shape) n *= d;
        const std::size_t plane = n / (rgb ? 3 : 1);
        std::vector<std::uint8_t> bytes(n);
        std::uint32_t state = 5;
        // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere, and it
        // restarts from the same state for each shape. The top byte is used.
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
        std::vector<std::uint8_t> want(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The planes follow one another in memory, so the quotient is the channel. For a grey
            // image the plane is the whole image and the channel stays 0.
            const int c = static_cast<int>(i / plane);
            want[i] = static_cast<std::uint8_t>(AdjustU8(bytes[i], lows[c], highs[c]));
        }
        zoraru::Array image = Mat<std::uint8_t>(bytes, shape);
        for (int threads : {1, 4}) {
            SetThreads(threads);
            const std::vector<std::uint8_t> got =
                Run<std::uint8_t>({image.get(), rgb ? ranges.get() : grey.get(), out.get()}, kUint8Id);
            // Comparing inside EXPECT_TRUE makes a failure report the shape and thread count
            // instead of the contents of two long vectors.
            EXPECT_TRUE(got == want) << shape[0] << " x " << shape[1] << (rgb ? " x 3, " : ", ") << threads << " threads";
        }
    }
    SetThreads(before);
}

TEST_F(ImAdjust, ColourMapsAndSixteenBitPaths) {
    // A double N x 3 matrix is a colour map: without InRange each column gets its own
    // stretch limits (column 0 spans [0 1], column 1 [0.2 0.6], column 2 is constant).
    const std::vector<double> map = {0, 0.25, 0.5, 0.75, 1, 0.2, 0.4, 0.4, 0.4, 0.6, 0.3, 0.3, 0.3, 0.3, 0.3};
    zoraru::Array cmap = Mat<double>(map, {5, 3});
    const std::vector<double> m = Run<double>({cmap.get()}, kDoubleId);
    ASSERT_EQ(m.size(), 15u);
    // Column 0 already spans [0, 1] and must stay exactly as it is. In column 1 the value 0.4 lies
    // halfway between 0.2 and 0.6 and becomes 0.5. The constant column has no span to stretch and
    // comes back unchanged.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m[i], map[i]);
        EXPECT_NEAR(m[5 + i], Adjust(map[5 + i], 0.2, 0.6, 0, 1, 1), 1e-15);
        EXPECT_EQ(m[10 + i], 0.3);
    }
    zoraru::Array g3 = Mat<double>({1, 2, 3}, {1, 3}), unit = Mat<double>({0, 1}, {1, 2});
    // A colour map takes one gamma for all columns. The uint8 matrix of the same size below is a
    // grey image instead, and its message differs accordingly.
    EXPECT_EQ(Error("ImAdjustMex", {cmap.get(), unit.get(), unit.get(), g3.get()}),
              Msg("Forth input argument is expected to be have 1 element."));
    zoraru::Array grey3 = Mat<std::uint8_t>(std::vector<std::uint8_t>(15, 9), {5, 3});
    EXPECT_EQ(Error("ImAdjustMex", {grey3.get(), unit.get(), unit.get(), g3.get()}),
              Msg("Forth input argument is expected to be have 1 element or size(Image,3) elements."));

    // 65535 pixels are mapped directly, 65536 through the table: both identities.
    for (unsigned n : {65535u, 65536u}) {
        std::vector<std::uint16_t> v(n);
        // 7919 is odd, so the product modulo 65536 takes each 16-bit value once over 65536 pixels,
        // and all but one over 65535. The identity is thus checked across the full range on both
        // paths.
        for (unsigned i = 0; i < n; ++i) v[i] = static_cast<std::uint16_t>(i * 7919u);
        zoraru::Array image = Mat<std::uint16_t>(v, {n, 1});
        EXPECT_EQ(Run<std::uint16_t>({image.get(), unit.get()}, kUint16Id), v) << n;
    }
    zoraru::Array i16 = Mat<std::int16_t>({-32768, -1, 0, 32767}, {2, 2});
    EXPECT_EQ(Run<std::int16_t>({i16.get(), unit.get()}, kInt16Id), (std::vector<std::int16_t>{-32768, -1, 0, 32767}));
    zoraru::Array flipped = Mat<double>({1, 0}, {1, 2});
    // Inverting the full int16 range turns v into -1 - v, so the two ends swap, and so do -1 and
    // 0.
    EXPECT_EQ(Run<std::int16_t>({i16.get(), unit.get(), flipped.get()}, kInt16Id),
              (std::vector<std::int16_t>{32767, 0, -1, -32768}));
}

TEST_F(ImAdjust, Refusals) {
    zoraru::Array image = Mat<std::uint8_t>({1, 2, 3, 4}, {2, 2});
    // Equal limits would divide by zero and reversed ones are not allowed for the input, though an
    // output range may fall. NaN is refused with the same message.
    for (const std::vector<double>& r : {std::vector<double>{0.2, 0.2}, std::vector<double>{0.5, 0.3},
                                         std::vector<double>{NAN, 1}}) {
        zoraru::Array range = Mat<double>(r, {1, 2});
        EXPECT_EQ(Error("ImAdjustMex", {image.get(), range.get()}),
                  Msg("The \"low\" value must be smaller than the \"high\" value"));
    }
    const std::string second = "Second input argument is expected to be have 2 elements or [2,size(Image,3)] elements.";
    // An empty input range is an error here and does not select the default stretch limits; for
    // those the argument has to be left out.
    zoraru::Array none = Mat<double>({}, {0, 0}), three = Mat<double>({0, 0.5, 1}, {1, 3});
    EXPECT_EQ(Error("ImAdjustMex", {image.get(), none.get()}), Msg(second));
    EXPECT_EQ(Error("ImAdjustMex", {image.get(), three.get()}), Msg(second));
    zoraru::Array rgb = Mat<std::uint8_t>(std::vector<std::uint8_t>(12), {2, 2, 3});
    // Four elements are neither one pair for all channels nor a pair for each of the three, so the
    // RGB image refuses them for the input and the output range alike.
    zoraru::Array sq = Mat<double>({0, 1, 0, 1}, {2, 2}), unit = Mat<double>({0, 1}, {1, 2});
    EXPECT_EQ(Error("ImAdjustMex", {rgb.get(), sq.get()}), Msg(second));
    EXPECT_EQ(Error("ImAdjustMex", {rgb.get(), unit.get(), sq.get()}),
              Msg("Third input argument is expected to be have 2 elements or [2,size(Image,3)] elements."));
    zoraru::Array g2 = Mat<double>({1, 2}, {1, 2});
    EXPECT_EQ(Error("ImAdjustMex", {image.get(), unit.get(), unit.get(), g2.get()}),
              Msg("Forth input argument is expected to be have 1 element or size(Image,3) elements."));
    // An image may have two dimensions, or three with exactly three planes; the 2 x 2 x 2 case
    // below fails on the number of planes.
    zoraru::Array four = Mat<std::uint8_t>(std::vector<std::uint8_t>(16), {2, 2, 2, 2});
    EXPECT_EQ(Error("ImAdjustMex", {four.get()}), Msg("First input argument is expected to be a 2d image or a RGB image"));
    zoraru::Array two = Mat<std::uint8_t>(std::vector<std::uint8_t>(8), {2, 2, 2});
    EXPECT_EQ(Error("ImAdjustMex", {two.get()}), Msg("First input argument is expected to be a 2d image or a RGB image"));
    zoraru::Array i8 = Mat<std::int8_t>({1, 2}, {1, 2});
    EXPECT_EQ(Error("ImAdjustMex", {i8.get(), unit.get()}), Msg("Unsupported type"));
    zoraru::Array logical = zoraru::MakeLogical({true}, {1, 1});
    EXPECT_EQ(Error("ImAdjustMex", {logical.get(), unit.get()}), Msg("Unsupported type"));
    // An empty image passes even without a range, where the limits would otherwise come from its
    // pixels, and keeps its class and its 0 x 3 size.
    zoraru::Array empty = Mat<std::uint16_t>({}, {0, 3});
    zoraru::Result r = Good("ImAdjustMex", {empty.get()}, kUint16Id);
    EXPECT_EQ(DimsOf(r.outputs.at(0)), (std::vector<unsigned>{0, 3}));
}

}  // namespace
