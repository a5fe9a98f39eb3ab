// LabelCCMex end to end: labels in column order, connectivities of every kind
// (standard, diagonal-only, six cells, one dimension, none), three-dimensional
// images, the count output, binarisation of numeric classes and refused inputs.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

class LabelCCMexTest : public EntryPointTest {
protected:
    std::vector<double> Labels(const Array& image, const Array* conn = nullptr, double* count = nullptr) {
        std::vector<const mxArray*> in = {image.get()};
        if (conn != nullptr) in.push_back(conn->get());
        zoraru::Result r = Call("LabelCCMex", count != nullptr ? 2 : 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kDoubleClass);
        EXPECT_EQ(DimsOf(r.outputs[0]), zoraru::Dims(image.get()));
        if (count != nullptr) *count = zoraru::Real<double>(r.outputs[1].get())[0];
        return zoraru::Real<double>(r.outputs[0].get());
    }
};

// Labels by their definition: flood each unlabelled set element in column order.
std::vector<double> ReferenceLabels(const std::vector<bool>& bw, const std::vector<unsigned>& dims,
                                    const std::vector<std::array<int, 3>>& cells) {
    std::vector<unsigned> d = dims;
    while (d.size() < 3) d.push_back(1);
    std::vector<double> out(bw.size(), 0);
    double n = 0;
    for (size_t s = 0; s < bw.size(); ++s) {
        if (!bw[s] || out[s] != 0) continue;
        out[s] = ++n;
        std::vector<size_t> stack = {s};
        while (!stack.empty()) {
            const size_t p = stack.back();
            stack.pop_back();
            const int x = p % d[0], y = (p / d[0]) % d[1], z = p / (d[0] * d[1]);
            for (const auto& c : cells) {
                const int a = x + c[0], b = y + c[1], e = z + c[2];
                if (a < 0 || b < 0 || e < 0 || a >= int(d[0]) || b >= int(d[1]) || e >= int(d[2])) continue;
                const size_t q = a + d[0] * (b + d[1] * e);
                if (bw[q] && out[q] == 0) {
                    out[q] = n;
                    stack.push_back(q);
                }
            }
        }
    }
    return out;
}

}  // namespace

TEST_F(LabelCCMexTest, DiagonalPairsAndColumnOrder) {
    Array pair = zoraru::MakeLogical({1, 0, 0, 1}, {2, 2});
    Array four = zoraru::MakeScalar(4);
    double n = 0;
    EXPECT_EQ(Labels(pair, &four, &n), (std::vector<double>{1, 0, 0, 2}));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(Labels(pair, nullptr, &n), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(n, 1);
    // 5 x 5: an element at row 4, column 1 comes before one at row 1, column 3.
    std::vector<bool> v(25, false);
    v[3 + 5 * 0] = true;
    v[0 + 5 * 2] = true;
    Array image = zoraru::MakeLogical(v, {5, 5});
    const std::vector<double> l = Labels(image);
    EXPECT_EQ(l[3], 1);
    EXPECT_EQ(l[10], 2);
}

TEST_F(LabelCCMexTest, EveryConnectivityAgainstTheDefinition) {
    std::uint32_t seed = 3;
    std::vector<bool> bw2(13 * 11), bw3(7 * 6 * 5);
    for (size_t k = 0; k < bw2.size(); ++k) bw2[k] = NextRandom(seed) % 5 < 2;
    for (size_t k = 0; k < bw3.size(); ++k) bw3[k] = NextRandom(seed) % 5 < 2;
    std::vector<int> six(27, 0);
    for (int k : {4, 10, 12, 14, 16, 22}) six[k] = 1;
    struct Case {
        std::vector<int> mask;
        bool volume;
    };
    const std::vector<Case> cases = {{Conn4(), false},
                                     {Conn8(), false},
                                     {{1, 0, 1, 0, 0, 0, 1, 0, 1}, false},  // diagonals only
                                     {{1, 1, 0, 1, 0, 1, 0, 1, 1}, false},  // six cells
                                     {{0, 0, 0, 1, 0, 1, 0, 0, 0}, false},  // first dimension only
                                     {std::vector<int>(9, 0), false},       // no neighbour
                                     {Conn8(), true},
                                     {six, true},
                                     {std::vector<int>(27, 1), true}};
    for (const Case& c : cases) {
        const std::vector<unsigned> dims = c.volume ? std::vector<unsigned>{7, 6, 5} : std::vector<unsigned>{13, 11};
        const std::vector<bool>& bw = c.volume ? bw3 : bw2;
        std::vector<double> m(c.mask.begin(), c.mask.end());
        Array conn = zoraru::MakeNumeric<double>(m, m.size() == 27 ? std::vector<unsigned>{3, 3, 3}
                                                                    : std::vector<unsigned>{3, 3});
        Array image = zoraru::MakeLogical(bw, dims);
        double n = 0;
        const std::vector<double> got = Labels(image, &conn, &n);
        const std::vector<double> expected = ReferenceLabels(bw, dims, MaskCells(c.mask));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(n, *std::max_element(expected.begin(), expected.end()));
    }
}

TEST_F(LabelCCMexTest, ScalarConnectivitiesAndVolumes) {
    // 2 x 2 x 2 with two elements touching only across an edge of a cube face.
    std::vector<bool> v(8, false);
    v[0] = true;  // (0,0,0)
    v[6] = true;  // (0,1,1)
    Array image = zoraru::MakeLogical(v, {2, 2, 2});
    Array c6 = zoraru::MakeScalar(6), c18 = zoraru::MakeScalar(18), c1 = zoraru::MakeScalar(1);
    double n = 0;
    Labels(image, &c6, &n);
    EXPECT_EQ(n, 2);
    Labels(image, &c18, &n);
    EXPECT_EQ(n, 1);
    Labels(image, nullptr, &n);
    EXPECT_EQ(n, 1);
    // Connectivity 1: every set element is a component of its own.
    Array all = zoraru::MakeLogical(std::vector<bool>(6, true), {2, 3});
    EXPECT_EQ(Labels(all, &c1, &n), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(n, 6);
}

TEST_F(LabelCCMexTest, NumericClassesAndEmptyImages) {
    Array u = zoraru::MakeNumeric<std::uint8_t>({1, 0, 0, 1}, {2, 2});
    Array l = zoraru::MakeLogical({1, 0, 0, 1}, {2, 2});
    EXPECT_EQ(Labels(u), Labels(l));
    // Every non-zero element is set, NaN and negative values included.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Array d = zoraru::MakeNumeric<double>({nan, 0, -2, 0, 0, 0.5}, {1, 6});
    Array four = zoraru::MakeScalar(4);
    EXPECT_EQ(Labels(d, &four), (std::vector<double>{1, 0, 2, 0, 0, 3}));
    double n = -1;
    Array allFalse = zoraru::MakeLogical(std::vector<bool>(20, false), {4, 5});
    EXPECT_EQ(Labels(allFalse, nullptr, &n), std::vector<double>(20, 0));
    EXPECT_EQ(n, 0);
    Array e = zoraru::MakeNumeric<double>({}, {0, 5});
    Labels(e, nullptr, &n);
    EXPECT_EQ(n, 0);
}

TEST_F(LabelCCMexTest, RefusedInputs) {
    Array l = zoraru::MakeLogical({1, 0, 0, 1}, {2, 2});
    Array e = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_NE(ErrorOf("LabelCCMex", 1, {e.get()}).find("bwImage"), std::string::npos);
    Array text = Text("ab");
    EXPECT_NE(ErrorOf("LabelCCMex", 1, {text.get()}).find("bwImage"), std::string::npos);
    Array c5 = zoraru::MakeScalar(5);
    EXPECT_EQ(ErrorOf("LabelCCMex", 1, {l.get(), c5.get()}),
              Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"));
    EXPECT_NE(ErrorOf("LabelCCMex", 1, {l.get(), c5.get(), c5.get()}).find("LabelCC: number of input"),
              std::string::npos);
    EXPECT_NE(ErrorOf("LabelCCMex", 3, {l.get()}).find("LabelCC: number of output"), std::string::npos);
    EXPECT_NE(ErrorOf("LabelCCMex", 0, {l.get()}).find("LabelCC: number of output"), std::string::npos);
}

TEST_F(LabelCCMexTest, SameResultWithOneAndFourThreads) {
    std::uint32_t seed = 11;
    std::vector<bool> bw(64 * 48);
    for (size_t k = 0; k < bw.size(); ++k) bw[k] = NextRandom(seed) % 3 == 0;
    Array image = zoraru::MakeLogical(bw, {64, 48});
    SetThreads(1);
    const std::vector<double> one = Labels(image);
    SetThreads(4);
    EXPECT_EQ(Labels(image), one);
}

// Images large enough to be labelled in blocks: the components that cross block
// borders (dense noise near the percolation threshold, and one long winding stripe
// through every column) are numbered exactly as the flood numbers them, with one and
// with four threads, for the two-dimensional neighbourhoods, a mask followed cell by
// cell, and volumes.
TEST_F(LabelCCMexTest, BlocksNumberLikeTheFloodOnOneAndFourThreads) {
    std::uint32_t seed = 29;
    const std::vector<unsigned> plane = {301, 203}, volume = {61, 37, 29};
    std::vector<bool> noise2(301 * 203), snake(301 * 203, false), noise3(61 * 37 * 29);
    for (size_t k = 0; k < noise2.size(); ++k) noise2[k] = NextRandom(seed) % 100 < 55;
    for (size_t k = 0; k < noise3.size(); ++k) noise3[k] = NextRandom(seed) % 100 < 30;
    // A stripe down column 0, across row 300 or 0 to the next column but one, and so on.
    for (unsigned c = 0; c < 203; c += 2) {
        for (unsigned r = 0; r < 301; ++r) snake[r + 301 * c] = true;
        if (c + 1 < 203) snake[(c / 2 % 2 == 0 ? 300 : 0) + 301 * (c + 1)] = true;
    }
    std::vector<int> six(27, 0);
    for (int k : {4, 10, 12, 14, 16, 22}) six[k] = 1;
    struct Case {
        const std::vector<bool>* bw;
        std::vector<unsigned> dims;
        std::vector<int> mask;
    };
    const std::vector<Case> cases = {{&noise2, plane, Conn8()},
                                     {&noise2, plane, Conn4()},
                                     {&noise2, plane, {1, 0, 1, 0, 0, 0, 1, 0, 1}},
                                     {&snake, plane, Conn4()},
                                     {&snake, plane, Conn8()},
                                     {&noise3, volume, std::vector<int>(27, 1)},
                                     {&noise3, volume, six},
                                     {&noise3, volume, Conn8()}};
    for (const Case& c : cases) {
        std::vector<double> m(c.mask.begin(), c.mask.end());
        Array conn = zoraru::MakeNumeric<double>(m, m.size() == 27 ? std::vector<unsigned>{3, 3, 3}
                                                                    : std::vector<unsigned>{3, 3});
        Array image = zoraru::MakeLogical(*c.bw, c.dims);
        const std::vector<double> expected = ReferenceLabels(*c.bw, c.dims, MaskCells(c.mask));
        for (int threads : {1, 4}) {
            SetThreads(threads);
            double n = 0;
            EXPECT_EQ(Labels(image, &conn, &n), expected) << "threads " << threads;
            EXPECT_EQ(n, *std::max_element(expected.begin(), expected.end()));
        }
    }
    // The stripe is one component that runs through every block.
    const std::vector<double> one = ReferenceLabels(snake, plane, MaskCells(Conn4()));
    EXPECT_EQ(*std::max_element(one.begin(), one.end()), 1);
}

// The plane scans (4- and 8-connected, a 2 x 2 block per label for 8) on hand-worked
// orders: a component whose first element opens a block on the first line of a line
// pair, reached only from a block that starts on the second line, keeps its place
// before a component that starts later on that first line.
TEST_F(LabelCCMexTest, PlaneScanKeepsTheOrderOfFirstElements) {
    // 6 x 2, column 0 = 0 0 1 0 0 1, column 1 = 1 1 0 0 0 0: the first component
    // starts at element 2 and runs diagonally to elements 7 and 6; the second is
    // element 5 alone.
    Array image = zoraru::MakeLogical({0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0}, {6, 2});
    double n = 0;
    EXPECT_EQ(Labels(image, nullptr, &n), (std::vector<double>{0, 0, 1, 0, 0, 2, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(n, 2);
    Array four = zoraru::MakeScalar(4);
    EXPECT_EQ(Labels(image, &four, &n), (std::vector<double>{0, 0, 1, 0, 0, 2, 3, 3, 0, 0, 0, 0}));
    EXPECT_EQ(n, 3);
}

// Odd line lengths and line counts, images of several chunks of lines, stacks of
// planes with an odd number of lines each, every density from sparse to nearly full,
// the numeric classes (any non-zero value set), 1 and 4 threads: the plane scans number
// exactly as the flood does.
TEST_F(LabelCCMexTest, PlaneScansOnOddSizesChunksAndClasses) {
    struct Case {
        std::vector<unsigned> dims;
        int percent;
    };
    const std::vector<Case> cases = {{{1025, 131}, 47}, {{1025, 131}, 62}, {{1025, 131}, 90}, {{7, 3}, 60},
                                     {{1, 9}, 50},      {{9, 1}, 50},      {{33, 131, 3}, 55}, {{2, 1000}, 70},
                                     {{517, 200}, 20}};
    std::uint32_t seed = 41;
    for (const Case& c : cases) {
        std::size_t count = 1;
        for (unsigned d : c.dims) count *= d;
        std::vector<bool> bw(count);
        std::vector<std::uint8_t> bytes(count);
        std::vector<double> doubles(count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t r = NextRandom(seed);
            bw[k] = static_cast<int>(r % 100) < c.percent;
            bytes[k] = bw[k] ? static_cast<std::uint8_t>(1 + (r >> 8) % 255) : 0;
            doubles[k] = bw[k] ? ((r >> 9) % 3 == 0 ? std::nan("") : -0.5) : 0.0;
        }
        const Array logical = zoraru::MakeLogical(bw, c.dims);
        const Array u8 = zoraru::MakeNumeric<std::uint8_t>(bytes, c.dims);
        const Array d = zoraru::MakeNumeric<double>(doubles, c.dims);
        for (const std::vector<int>& mask : {Conn4(), Conn8()}) {
            std::vector<double> m(mask.begin(), mask.end());
            Array conn = zoraru::MakeNumeric<double>(m, {3, 3});
            const std::vector<double> expected = ReferenceLabels(bw, c.dims, MaskCells(mask));
            for (int threads : {1, 4}) {
                SetThreads(threads);
                double n = 0;
                EXPECT_EQ(Labels(logical, &conn, &n), expected) << c.dims[0] << " x " << c.dims[1] << " " << threads;
                EXPECT_EQ(n, *std::max_element(expected.begin(), expected.end()));
                EXPECT_EQ(Labels(u8, &conn), expected);
                EXPECT_EQ(Labels(d, &conn), expected);
            }
        }
    }
}
