// ImThresholdMex ("ImThreshold") through the embedded host, against a labelling
// written here: the components (under the connectivity) of the elements >= low, kept
// when one of their elements is >= high.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MorphTestSupport.h"

namespace {

using zoraru::Array;

// Checks hysteresis thresholding by comparing the mask from ImThresholdMex with one computed here
// or written out by hand. Run passes the image, both thresholds and an optional connectivity to
// the entry point and returns its logical output as bytes. Reference builds the same kind of mask
// by flood fill from the high elements, so the two vectors compare directly. Both use column
// order, with the first dimension running fastest.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Hysteresis by flood fill over an M x N x P grid; conn 4/8 (2-D) or 6/26 (3-D).
std::vector<std::uint8_t> Reference(const std::vector<double>& v, const std::vector<unsigned>& dims, double low,
                                    double high, int conn) {
    // A two-dimensional grid is treated as a single plane, so one loop serves both cases.
    const int m = dims[0], n = dims[1], p = dims.size() > 2 ? dims[2] : 1;
    std::vector<std::uint8_t> out(v.size(), 0);
    std::vector<int> stack;
    for (std::size_t s = 0; s < v.size(); ++s) {
        // The negated comparison matters for NaN: v < high would be false for it and let it start
        // a group, while !(v >= high) skips it. Elements already reached from an earlier start are
        // skipped too.
        if (!(v[s] >= high) || out[s]) continue;
        out[s] = 1;
        stack.push_back(static_cast<int>(s));
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            // This undoes c = x + m * (y + n * z). In a 4 x 4 grid, c = 10 gives x = 2, y = 2, z =
            // 0.
            const int x = c % m, y = (c / m) % n, z = c / (m * n);
            for (int dz = -1; dz <= 1; ++dz)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Counts how many coordinates change: 1 for a direct neighbour, 2 or 3 for
                        // a diagonal one. Connectivities 4 and 6 accept just the first kind, 8 and
                        // 26 accept them all.
                        const int steps = std::abs(dx) + std::abs(dy) + std::abs(dz);
                        if (steps == 0 || ((conn == 4 || conn == 6) && steps > 1)) continue;
                        if (p == 1 && dz != 0) continue;
                        const int X = x + dx, Y = y + dy, Z = z + dz;
                        if (X < 0 || Y < 0 || Z < 0 || X >= m || Y >= n || Z >= p) continue;
                        const int q = X + m * (Y + n * Z);
                        if (out[q] || !(v[q] >= low)) continue;
                        // Marking before the push keeps an element from being put on the stack
                        // twice, which also makes the loop end.
                        out[q] = 1;
                        stack.push_back(q);
                    }
        }
    }
    return out;
}

class ImThresholdMexTest : public EntryPointTest {
protected:
    // Without conn the entry point gets three inputs and applies its default connectivity.
    std::vector<std::uint8_t> Run(const Array& image, double low, double high, const Array* conn = nullptr) {
        const Array lo = zoraru::MakeScalar(low), hi = zoraru::MakeScalar(high);
        std::vector<const mxArray*> in = {image.get(), lo.get(), hi.get()};
        if (conn != nullptr) in.push_back(conn->get());
        zoraru::Result r = Call("ImThresholdMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        // An empty mask makes the caller's comparison fail without reading an output that a failed
        // call does not have.
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(image));
        // The bits are widened to one byte each to match the element type of Reference.
        const std::vector<bool> bits = zoraru::Logical(r.outputs[0].get());
        return std::vector<std::uint8_t>(bits.begin(), bits.end());
    }
};

TEST_F(ImThresholdMexTest, DiagonalGroupsAndConnectivity) {
    // 4 x 4 (element x + 4 y): group A {0, 1, 4, 5} holds the high element 9; group B
    // {10, 14, 15} touches A only diagonally, (2,2) against (1,1).
    const std::vector<double> linked = {9, 5, 0, 0, 5, 5, 0, 0, 0, 0, 5, 0, 0, 0, 5, 5};
    const Array image = zoraru::MakeNumeric<double>(linked, {4, 4});
    const Array four = zoraru::MakeScalar(4), eight = zoraru::MakeScalar(8);
    EXPECT_EQ(Run(image, 5, 9), Reference(linked, {4, 4}, 5, 9, 8));
    EXPECT_EQ(Run(image, 5, 9, &eight), Reference(linked, {4, 4}, 5, 9, 8));
    EXPECT_EQ(Run(image, 5, 9, &four), Reference(linked, {4, 4}, 5, 9, 4));
    // Guards the fixture itself: 4-connectivity keeps the four elements of A, 8-connectivity all
    // seven. If the masks were equal, the checks above could not tell the two apart.
    EXPECT_NE(Reference(linked, {4, 4}, 5, 9, 4), Reference(linked, {4, 4}, 5, 9, 8));
    // low = high: exactly the elements at or above it.
    std::vector<std::uint8_t> atLeast;
    for (double x : linked) atLeast.push_back(x >= 5);
    EXPECT_EQ(Run(image, 5, 5), atLeast);
    // Nothing reaches high.
    EXPECT_EQ(Run(image, 1, 10), std::vector<std::uint8_t>(16, 0));
}

TEST_F(ImThresholdMexTest, RandomFixturesMatchTheLabellingWithOneAndFourThreads) {
    // A fixed seed gives the same grids on each run.
    std::uint32_t seed = 7;
    for (const std::vector<unsigned>& dims : {std::vector<unsigned>{23, 17}, std::vector<unsigned>{9, 8, 7}}) {
        std::size_t n = 1;
        for (unsigned d : dims) n *= d;
        std::vector<double> v(n);
        // Values are 0 to 9. With thresholds 4 and 8, an 8 or 9 starts a group and 4 to 7 survive
        // only when linked to one.
        for (double& x : v) x = NextRandom(seed) % 10;
        // One NaN in the middle checks that the entry point and the flood fill both leave it out.
        v[n / 2] = kNaN;
        const bool three = dims.size() == 3;
        const Array image = zoraru::MakeNumeric<double>(v, dims);
        const Array minimal = zoraru::MakeScalar(three ? 6 : 4);
        for (int threads : {1, 4}) {
            SetThreads(threads);
            EXPECT_EQ(Run(image, 4, 8), Reference(v, dims, 4, 8, three ? 26 : 8)) << threads;
            EXPECT_EQ(Run(image, 4, 8, &minimal), Reference(v, dims, 4, 8, three ? 6 : 4)) << threads;
        }
    }
    SetThreads(4);
}

TEST_F(ImThresholdMexTest, NaNBreaksAPath) {
    const std::vector<double> v = {9, 5, kNaN, 5, 5};
    const Array image = zoraru::MakeNumeric<double>(v, {1, 5});
    // The two elements after the NaN reach low, but their only path to the 9 runs through it, so
    // they are dropped.
    EXPECT_EQ(Run(image, 5, 9), (std::vector<std::uint8_t>{1, 1, 0, 0, 0}));
}

TEST_F(ImThresholdMexTest, ThresholdsCompareAsRealNumbers) {
    const Array u8 = Row<std::uint8_t>({99, 100, 101, 255, 0});
    // The fractional and out-of-range rows would go wrong if a threshold were first converted to
    // the image's class. In the last row low admits everything, but nothing reaches 256, so the
    // mask is empty.
    const struct {
        double low, high;
        std::vector<std::uint8_t> expected;
    } u8Cases[] = {
        {100.7, 100.7, {0, 0, 1, 1, 0}},  // 100 does not reach 100.7
        {99.2, 255, {0, 1, 1, 1, 0}},
        {300, 300, {0, 0, 0, 0, 0}},  // beyond the class: nothing, not 300 mod 256
        {-1, -1, {1, 1, 1, 1, 1}},    // below it: everything, not 255
        {-1, 256, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : u8Cases) EXPECT_EQ(Run(u8, c.low, c.high), c.expected) << c.low << " " << c.high;
    const Array i16 = Row<std::int16_t>({-4, -3, 0, -32768, 32767});
    // -3 is above -3.7 and -4 is below it; rounding the threshold to -4 would wrongly let -4 in.
    EXPECT_EQ(Run(i16, -3.7, -3.7), (std::vector<std::uint8_t>{0, 1, 1, 0, 1}));
    EXPECT_EQ(Run(i16, -40000, 40000), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
    // 32767 reaches high, and since low admits the whole row, the other elements are linked to it
    // and kept. In the line before, no element reaches 40000.
    EXPECT_EQ(Run(i16, -40000, 32767), (std::vector<std::uint8_t>{1, 1, 1, 1, 1}));
    const Array u16 = Row<std::uint16_t>({65535, 65534, 1});
    EXPECT_EQ(Run(u16, 65534.5, 65534.5), (std::vector<std::uint8_t>{1, 0, 0}));
    // Single images compare with the threshold rounded to single precision.
    // 0.1 - 1e-12 is below 0.1 in double but rounds to the same single value.
    const Array s = Row<float>({static_cast<float>(0.1 - 1e-12), 0.09f});
    EXPECT_EQ(Run(s, 0.1, 0.1), (std::vector<std::uint8_t>{1, 0}));
    const Array d = Row<double>({0.1 - 1e-12, 0.1});
    EXPECT_EQ(Run(d, 0.1, 0.1), (std::vector<std::uint8_t>{0, 1}));
}

TEST_F(ImThresholdMexTest, ThreeDimensionalDefaultIsTwentySix) {
    // Two elements touching only at a corner across planes.
    std::vector<double> v(8, 0);
    v[0] = 9;      // (0,0,0)
    v[7] = 5;      // (1,1,1)
    const Array image = zoraru::MakeNumeric<double>(v, {2, 2, 2});
    std::vector<std::uint8_t> both(8, 0);
    both[0] = both[7] = 1;
    // The two elements differ in all three coordinates, so they join under the default of 26 but
    // not under 6 below.
    EXPECT_EQ(Run(image, 5, 9), both);
    const Array six = zoraru::MakeScalar(6);
    std::vector<std::uint8_t> one(8, 0);
    one[0] = 1;
    EXPECT_EQ(Run(image, 5, 9, &six), one);
}

TEST_F(ImThresholdMexTest, Refusals) {
    const Array image = Row<double>({1, 2});
    const Array one = zoraru::MakeScalar(1), two = zoraru::MakeScalar(2), nan = zoraru::MakeScalar(kNaN);
    const std::string order = Msg("The low threshold must be <= the high threshold.");
    EXPECT_EQ(ErrorOf("ImThresholdMex", 1, {image.get(), two.get(), one.get()}), order);
    // A NaN on either side makes low <= high false, so it is reported with the same message as a
    // reversed pair.
    EXPECT_EQ(ErrorOf("ImThresholdMex", 1, {image.get(), nan.get(), one.get()}), order);
    EXPECT_EQ(ErrorOf("ImThresholdMex", 1, {image.get(), one.get(), nan.get()}), order);
    const Array i8 = Row<std::int8_t>({1, 2});
    EXPECT_EQ(ErrorOf("ImThresholdMex", 1, {i8.get(), one.get(), two.get()}), Msg("Unsupported type"));
    const Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    // From here on most checks look for a fragment of the message, leaving the rest of its wording
    // open.
    EXPECT_NE(ErrorOf("ImThresholdMex", 1, {logical.get(), one.get(), two.get()}).find("Image"), std::string::npos);
    const Array five = zoraru::MakeScalar(5);
    EXPECT_NE(ErrorOf("ImThresholdMex", 1, {image.get(), one.get(), two.get(), five.get()}).find("Scalar connectivity"),
              std::string::npos);
    EXPECT_NE(ErrorOf("ImThresholdMex", 1, {image.get(), one.get(), two.get(), one.get(), one.get()})
                  .find("at most"),
              std::string::npos);
    EXPECT_NE(ErrorOf("ImThresholdMex", 0, {image.get(), one.get(), two.get()}).find("at least"), std::string::npos);
    const Array pair = Row<double>({1, 2});
    // A two-element threshold must be refused, whatever the text of the error.
    EXPECT_FALSE(ErrorOf("ImThresholdMex", 1, {image.get(), pair.get(), two.get()}).empty());
}

}  // namespace
