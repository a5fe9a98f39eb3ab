// BwPerimMex end to end against a perimeter found here by looking at every neighbour:
// a filled square, a ring, an L with an inner corner and a full image under every
// connectivity a matrix can be given (none, [], 4, 8, 6, 18, 26, 1, the four
// diagonals, three-dimensional masks), volumes under 6, 18, 26 and the in-plane 4 and
// 8, a four-dimensional block, image classes, empty images, 1 and 4 threads, and
// refused arguments.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BwFrontTestSupport.h"

using zoraru::Array;

namespace {

typedef std::vector<std::array<int, 3>> PerimCells;

// Object pixels with a neighbour under the cells that is background or outside.
std::vector<bool> ReferencePerimeter(const std::vector<bool>& bw, const std::vector<unsigned>& dims,
                                     const PerimCells& cells) {
    const std::array<int, 3> d = BwDims3(dims);
    std::vector<bool> out(bw.size(), false);
    for (int z = 0; z < d[2]; ++z)
        for (int y = 0; y < d[1]; ++y)
            for (int x = 0; x < d[0]; ++x) {
                const int p = x + d[0] * (y + d[1] * z);
                if (!bw[p]) continue;
                for (const auto& c : cells) {
                    const int a = x + c[0], b = y + c[1], e = z + c[2];
                    if (a < 0 || b < 0 || e < 0 || a >= d[0] || b >= d[1] || e >= d[2] ||
                        !bw[a + d[0] * (b + d[1] * e)]) {
                        out[p] = true;
                        break;
                    }
                }
            }
    return out;
}

// The 3 x 3 x 3 mask whose cells change between `low` and `high` subscripts at once.
std::vector<int> PerimCubeMask(int low, int high) {
    std::vector<int> m(27, 0);
    for (int k = 0; k < 27; ++k) {
        const int changed = (k % 3 != 1) + ((k / 3) % 3 != 1) + (k / 9 != 1);
        m[k] = changed >= low && changed <= high ? 1 : 0;
    }
    return m;
}

std::vector<double> PerimDoubles(const std::vector<int>& m) { return std::vector<double>(m.begin(), m.end()); }

class BwPerimMexTest : public EntryPointTest {
protected:
    std::vector<bool> Perim(const Array& image, const Array* conn = nullptr) {
        std::vector<const mxArray*> in = {image.get()};
        if (conn != nullptr) in.push_back(conn->get());
        return BwLogicalResult(Call("BwPerimMex", 1, in), zoraru::Dims(image.get()));
    }
};

// The three two-dimensional shapes, 9 x 9, and a full 4 x 5 image.
struct PerimShape {
    const char* name;
    unsigned m, n;
    std::vector<bool> bw;
};

std::vector<PerimShape> PerimShapes() {
    std::vector<PerimShape> shapes;
    std::vector<bool> square(81, false), ring(81, false), ell(81, false);
    BwFillBlock(square, 9, 3, 7, 3, 7);
    BwFillBlock(ring, 9, 2, 8, 2, 8);
    BwFillBlock(ring, 9, 4, 6, 4, 6, false);
    BwFillBlock(ell, 9, 2, 7, 2, 4);  // the upright bar
    BwFillBlock(ell, 9, 5, 7, 5, 8);  // the foot; (5, 4) is the inner corner
    shapes.push_back({"square", 9, 9, square});
    shapes.push_back({"ring", 9, 9, ring});
    shapes.push_back({"L", 9, 9, ell});
    shapes.push_back({"full", 4, 5, std::vector<bool>(20, true)});
    return shapes;
}

}  // namespace

TEST_F(BwPerimMexTest, MatricesUnderEveryConnectivity) {
    const std::vector<int> diagonals = {1, 0, 1, 0, 0, 0, 1, 0, 1};
    std::vector<int> above(27, 0);
    above[4] = above[22] = 1;  // only the neighbours above and below the plane
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    Array c4 = zoraru::MakeScalar(4), c8 = zoraru::MakeScalar(8), c6 = zoraru::MakeScalar(6);
    Array c18 = zoraru::MakeScalar(18), c26 = zoraru::MakeScalar(26), c1 = zoraru::MakeScalar(1);
    Array diag = zoraru::MakeNumeric<double>(PerimDoubles(diagonals), {3, 3});
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(27, 1), {3, 3, 3});
    Array updown = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(above.begin(), above.end()), {3, 3, 3});
    // A matrix is one plane: three-dimensional connectivities apply as their middle plane.
    const struct {
        const char* name;
        const Array* conn;
        PerimCells cells;
    } cases[] = {
        {"none", nullptr, MaskCells(Conn4())},   {"[]", &empty, MaskCells(Conn4())},
        {"4", &c4, MaskCells(Conn4())},          {"8", &c8, MaskCells(Conn8())},
        {"6", &c6, MaskCells(Conn4())},          {"18", &c18, MaskCells(Conn8())},
        {"26", &c26, MaskCells(Conn8())},        {"1", &c1, {}},
        {"diagonals", &diag, MaskCells(diagonals)}, {"cube", &cube, MaskCells(Conn8())},
        {"above and below", &updown, {}},
    };
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (const PerimShape& s : PerimShapes()) {
            Array image = zoraru::MakeLogical(s.bw, {s.m, s.n});
            for (const auto& c : cases)
                EXPECT_EQ(Perim(image, c.conn), ReferencePerimeter(s.bw, {s.m, s.n}, c.cells))
                    << s.name << " " << c.name << " threads " << threads;
        }
    }
    SetThreads(4);
    // Worked by hand: the 5 x 5 square keeps its 16 outer pixels under 4 and 8 (and
    // with no connectivity: not every object pixel); the inner corner of the L is on
    // the perimeter under 8 only.
    const std::vector<PerimShape> shapes = PerimShapes();
    Array square = zoraru::MakeLogical(shapes[0].bw, {9, 9});
    std::vector<bool> outline = shapes[0].bw;
    BwFillBlock(outline, 9, 4, 6, 4, 6, false);
    EXPECT_EQ(Perim(square), outline);
    EXPECT_EQ(Perim(square, &c4), outline);
    EXPECT_EQ(Perim(square, &c8), outline);
    Array ell = zoraru::MakeLogical(shapes[2].bw, {9, 9});
    const int corner = (5 - 1) + 9 * (4 - 1);
    EXPECT_TRUE(Perim(ell, &c8)[corner]);
    EXPECT_FALSE(Perim(ell, &c4)[corner]);
    EXPECT_FALSE(Perim(ell)[corner]);
    // Lines one pixel wide and single pixels are all perimeter.
    const std::vector<bool> line = BwPixels(3, 5, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {1, 5}});
    Array lineImage = zoraru::MakeLogical(line, {3, 5});
    EXPECT_EQ(Perim(lineImage, &c4), line);
    EXPECT_EQ(Perim(lineImage, &c8), line);
}

TEST_F(BwPerimMexTest, VolumesAndMoreDimensions) {
    const std::vector<unsigned> dims = {5, 6, 4};
    std::vector<bool> random(120);
    std::uint32_t seed = 11;
    for (size_t i = 0; i < random.size(); ++i) random[i] = NextRandom(seed) % 4 != 0;
    // A block through every plane: under 6 its first and last planes are all perimeter.
    std::vector<bool> block(120, false);
    for (int z = 0; z < 4; ++z)
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 4; ++x) block[x + 5 * (y + 6 * z)] = true;
    Array c4 = zoraru::MakeScalar(4), c8 = zoraru::MakeScalar(8), c6 = zoraru::MakeScalar(6);
    Array c18 = zoraru::MakeScalar(18), c26 = zoraru::MakeScalar(26);
    const struct {
        const char* name;
        const Array* conn;
        PerimCells cells;
    } cases[] = {
        {"none", nullptr, MaskCells(PerimCubeMask(1, 1))}, {"6", &c6, MaskCells(PerimCubeMask(1, 1))},
        {"18", &c18, MaskCells(PerimCubeMask(1, 2))},      {"26", &c26, MaskCells(PerimCubeMask(1, 3))},
        {"4", &c4, MaskCells(Conn4())},                    {"8", &c8, MaskCells(Conn8())},
    };
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (const std::vector<bool>* bw : {&random, &block}) {
            Array image = zoraru::MakeLogical(*bw, dims);
            for (const auto& c : cases)
                EXPECT_EQ(Perim(image, c.conn), ReferencePerimeter(*bw, dims, c.cells)) << c.name << " " << threads;
        }
    }
    SetThreads(4);
    const std::vector<bool> p6 = Perim(zoraru::MakeLogical(block, dims));
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 4; ++x) {
            EXPECT_TRUE(p6[x + 5 * y]);
            EXPECT_TRUE(p6[x + 5 * (y + 6 * 3)]);
        }
    EXPECT_FALSE(p6[2 + 5 * (2 + 6 * 1)]);
    // Four dimensions, 3 x 3 x 3 x 3 all set: only the centre is inside (8 face
    // neighbours by default).
    Array hyper = zoraru::MakeLogical(std::vector<bool>(81, true), {3, 3, 3, 3});
    std::vector<bool> want(81, true);
    want[40] = false;
    EXPECT_EQ(Perim(hyper), want);
}

TEST_F(BwPerimMexTest, ClassesAndEmptyImages) {
    const PerimShape ell = PerimShapes()[2];
    Array logical = zoraru::MakeLogical(ell.bw, {9, 9});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::uint8_t> u8(81);
    std::vector<std::int16_t> i16(81);
    std::vector<float> f32(81);
    std::vector<double> f64(81);
    for (int i = 0; i < 81; ++i) {
        u8[i] = ell.bw[i] ? 200 : 0;
        i16[i] = ell.bw[i] ? -3 : 0;
        f32[i] = ell.bw[i] ? (i % 2 ? nan : 0.25f) : 0.0f;
        f64[i] = ell.bw[i] ? -0.5 : 0.0;
    }
    Array c8 = zoraru::MakeScalar(8);
    const std::vector<bool> want = Perim(logical, &c8);
    EXPECT_EQ(Perim(zoraru::MakeNumeric<std::uint8_t>(u8, {9, 9}), &c8), want);
    EXPECT_EQ(Perim(zoraru::MakeNumeric<std::int16_t>(i16, {9, 9}), &c8), want);
    EXPECT_EQ(Perim(zoraru::MakeNumeric<float>(f32, {9, 9}), &c8), want);
    EXPECT_EQ(Perim(zoraru::MakeNumeric<double>(f64, {9, 9}), &c8), want);
    // No elements: the empty logical array of that size, the connectivity unread.
    Array c5 = zoraru::MakeScalar(5);
    EXPECT_TRUE(Perim(zoraru::MakeNumeric<double>({}, {0, 3}), &c5).empty());
    EXPECT_TRUE(Perim(zoraru::MakeLogical({}, {2, 0, 4})).empty());
}

TEST_F(BwPerimMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical({1, 1, 0, 1}, {2, 2}), c4 = zoraru::MakeScalar(4);
    const std::string conn = "Error while checking input argument #2, \"Connectivity\"\n";
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {}), Msg("BwPerim: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), c4.get(), c4.get()}),
              Msg("BwPerim: number of input arguments must be at most 2."));
    EXPECT_EQ(ErrorOf("BwPerimMex", 2, {image.get()}), Msg("BwPerim: number of output arguments must be at most 1."));
    EXPECT_EQ(ErrorOf("BwPerimMex", 0, {image.get()}), Msg("BwPerim: number of output arguments must be at least 1."));
    Array complex = zoraru::MakeComplex<double>({1, 0}, {1, 1}, {2, 1});
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {complex.get()}),
              Msg("Error while checking input argument #1, \"bwImage\"\nExpecting a real valued array."));
    Array half = zoraru::MakeScalar(4.5), five = zoraru::MakeScalar(5);
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), half.get()}), Msg(conn + "Expecting integer values."));
    Array yes = zoraru::MakeLogical({true}, {1, 1}), word = Text("8");
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), yes.get()}).find(Msg(conn)), 0u);
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), word.get()}).find(Msg(conn)), 0u);
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), five.get()}),
              Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"));
    Array small = zoraru::MakeNumeric<double>({1, 1, 1, 1}, {2, 2});
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), small.get()}),
              Msg("Connectivity definition array must be of size 3x3x...x3"));
    Array lopsided = zoraru::MakeNumeric<double>({1, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 3});
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), lopsided.get()}),
              Msg("Connectivity array must be symmetric around its center."));
    Array twos = zoraru::MakeNumeric<double>({0, 2, 0, 1, 0, 1, 0, 2, 0}, {3, 3});
    EXPECT_EQ(ErrorOf("BwPerimMex", 1, {image.get(), twos.get()}),
              Msg("Connectivity array must contain only 0's and 1's"));
}
