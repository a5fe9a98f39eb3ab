// The polygon rasteriser: hand-worked masks (squares, one and two vertices, open and
// closed lists, parts above, below and beside the mask, a self-intersecting star), the
// closing tolerance, the refused lists, and random polygons with vertices on the 1/5
// grid against an even-odd point-in-polygon test written here, at every pixel centre
// farther than 0.2 px from every side.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Morphology/Poly2Mask.h"
#include "VectorNT.h"

namespace {

// Copies a literal list into the library's vector type. The length is fixed at construction, so an
// empty list gives length 0 and the loop writes nothing.
VectorNT<double> PolyVector(const std::vector<double>& v) {
    VectorNT<double> out(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) out.GetData()[i] = v[i];
    return out;
}

// The mask of M rows and N columns in column order (element r + c * M), run as the
// callers run the rasteriser.
std::vector<int> PolyMask(const std::vector<double>& xs, const std::vector<double>& ys, int rows, int columns) {
    // Local copies, because ClosePolygon changes its arguments: it may overwrite the last vertex
    // or append one.
    VectorNT<double> x = PolyVector(xs), y = PolyVector(ys);
    // Closing has to come before GetPolygonEdges, which refuses a list whose last vertex differs
    // from the first.
    ClosePolygon(x, y);
    VectorNT<int> xe, ye;
    GetPolygonEdges(x, y, xe, ye, 5);
    // The view is as wide as the mask has rows and as high as it has columns, so one view row
    // holds one mask column. Swapping the two sizes would go unnoticed on square masks; the 3 x 5
    // case guards against it.
    Array2dT<unsigned char> view(Size2d<int>(rows, columns), C1);
    EdgesToMask(xe, ye, view);
    std::vector<int> out(static_cast<size_t>(rows) * columns);
    // Copies row by row through GetRowData, so the result is tightly packed whatever the row step
    // of the view is.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) out[static_cast<size_t>(r + c * rows)] = view.GetRowData(c)[r];
    return out;
}

// 1 at the 1-based rows r0..r1 and columns c0..c1.
std::vector<int> PolyBlock(int rows, int columns, int r0, int r1, int c0, int c1) {
    // Both ranges include their ends, and a range with its end below its start sets nothing:
    // PolyBlock(6, 6, 1, 0, 1, 0) is the all-zero mask. PolyBlock(6, 6, 3, 4, 3, 4) sets elements
    // 14, 15, 20 and 21, the first being (3 - 1) + (3 - 1) * 6.
    std::vector<int> out(static_cast<size_t>(rows) * columns, 0);
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) out[static_cast<size_t>(r - 1 + (c - 1) * rows)] = 1;
    return out;
}

// Turns the outcome of a call into text, so that a refusal is checked by its exact message. Only
// the library's Exception is caught; another exception type goes on to the test framework and
// fails the test.
std::string PolyError(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no error";
}

// Even-odd rule at (px, py) over the closed polygon, and the distance to its nearest side.
bool PolyInside(const std::vector<double>& x, const std::vector<double>& y, double px, double py) {
    bool inside = false;
    const size_t n = x.size();
    // j trails i by one and starts at the last vertex, so the side from last to first is included
    // and the list need not repeat its first vertex.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        // The two y comparisons are half open: a vertex exactly at py counts for one of two sides
        // that pass through it, not for both. They also reject horizontal sides before the
        // division, whose divisor would be 0 there.
        if ((y[i] > py) != (y[j] > py) && px < (x[j] - x[i]) * (py - y[i]) / (y[j] - y[i]) + x[i]) inside = !inside;
    }
    return inside;
}

// Projects the point on each side and keeps the smallest distance. Pixels very near a side are
// left out of the comparisons by this value, since rounding of the outline may decide them
// differently from the exact rule.
double PolySideDistance(const std::vector<double>& x, const std::vector<double>& y, double px, double py) {
    double best = 1e300;
    const size_t n = x.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double dx = x[i] - x[j], dy = y[i] - y[j];
        const double len2 = dx * dx + dy * dy;
        // A side of length 0, as when two neighbouring vertices coincide, takes t = 0 and is
        // measured as a point instead of dividing by 0.
        double t = len2 > 0 ? ((px - x[j]) * dx + (py - y[j]) * dy) / len2 : 0;
        // Limits the foot of the perpendicular to the side itself; without it the distance would
        // be to the endless line, and pixels far from the polygon would be skipped.
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, std::hypot(px - (x[j] + t * dx), py - (y[j] + t * dy)));
    }
    return best;
}

TEST(Poly2Mask, HandWorkedMasks) {
    // Pixel centres lie at whole 1-based coordinates. A square from 2 to 4 therefore runs through
    // centres, and the expected mask leaves out row and column 2 but keeps row and column 4. A
    // square from 1.5 to 4.5 passes between centres and gives 2..4 on both axes.
    const struct {
        const char* what;
        std::vector<double> x, y;
        std::vector<int> expected;
    } cases[] = {
        {"square on centres", {2, 4, 4, 2}, {2, 2, 4, 4}, PolyBlock(6, 6, 3, 4, 3, 4)},
        {"the same, other way round", {2, 2, 4, 4}, {2, 4, 4, 2}, PolyBlock(6, 6, 3, 4, 3, 4)},
        {"square on pixel borders", {1.5, 4.5, 4.5, 1.5}, {1.5, 1.5, 4.5, 4.5}, PolyBlock(6, 6, 2, 4, 2, 4)},
        {"first vertex repeated", {1.5, 4.5, 4.5, 1.5, 1.5}, {1.5, 1.5, 4.5, 4.5, 1.5}, PolyBlock(6, 6, 2, 4, 2, 4)},
        {"single vertex", {3}, {3}, PolyBlock(6, 6, 1, 0, 1, 0)},
        {"two vertices", {1, 5}, {2, 4}, PolyBlock(6, 6, 1, 0, 1, 0)},
        {"above the top: crossings count at row 1", {2, 4, 4, 2}, {-3, -3, 2, 2}, PolyBlock(6, 6, 1, 2, 3, 4)},
        {"below the bottom: filled to the end", {2, 4, 4, 2}, {3, 3, 10, 10}, PolyBlock(6, 6, 4, 6, 3, 4)},
        {"beside the mask: columns dropped", {-3, 3, 3, -3}, {2, 2, 4, 4}, PolyBlock(6, 6, 3, 4, 1, 3)},
        {"right of the mask", {5, 9, 9, 5}, {2, 2, 4, 4}, PolyBlock(6, 6, 3, 4, 6, 6)},
        {"everything covered", {-1, 9, 9, -1}, {-1, -1, 9, 9}, PolyBlock(6, 6, 1, 6, 1, 6)},
    };
    for (const auto& k : cases) EXPECT_EQ(PolyMask(k.x, k.y, 6, 6), k.expected) << k.what;
    // Rows and columns kept apart: 3 x 5 with the square (2, 1)..(4, 2).
    EXPECT_EQ(PolyMask({1.5, 4.5, 4.5, 1.5}, {0.5, 0.5, 2.5, 2.5}, 3, 5), PolyBlock(3, 5, 1, 2, 2, 4));
}

TEST(Poly2Mask, SelfIntersectingStarFollowsEvenOdd) {
    std::vector<double> x, y;
    // Steps of two around five points of a circle visit them in the order 0, 2, 4, 1, 3, which
    // draws the crossing star instead of a pentagon. The centre is (12, 12) and the radius 10, so
    // the star fits inside the 24 x 24 mask.
    for (int k = 0; k < 5; ++k) {
        const double a = 2 * M_PI * ((2 * k) % 5) / 5 + 0.1;
        x.push_back(12 + 10 * std::cos(a));
        y.push_back(12 + 10 * std::sin(a));
    }
    const std::vector<int> mask = PolyMask(x, y, 24, 24);
    // Element 11 + 11 * 24 is row 12, column 12. The outline winds round it twice, so even-odd
    // leaves it empty where a nonzero winding rule would fill it.
    EXPECT_EQ(mask[static_cast<size_t>(11 + 11 * 24)], 0) << "the centre is covered twice";
    int checked = 0;
    for (int c = 1; c <= 24; ++c)
        for (int r = 1; r <= 24; ++r) {
            // The column is the x coordinate and the row is the y coordinate, hence c before r.
            if (PolySideDistance(x, y, c, r) <= 0.2) continue;
            ++checked;
            EXPECT_EQ(mask[static_cast<size_t>(r - 1 + (c - 1) * 24)], PolyInside(x, y, c, r) ? 1 : 0) << r << "," << c;
        }
    // Keeps the test from passing with next to nothing compared: more than 400 of the 576 pixels
    // must lie clear of the sides.
    EXPECT_GT(checked, 400);
}

TEST(Poly2Mask, RandomPolygonsOnTheFifthGridMatchEvenOdd) {
    // The fixed seed repeats the same raw numbers on each run. The distributions below may map
    // them differently in another standard library, so failures are reported with trial and pixel.
    std::mt19937 gen(2718);
    const int rows = 17, columns = 23;
    for (int trial = 0; trial < 60; ++trial) {
        // 3 to 12 vertices, drawn freely, so the outlines may cross themselves.
        const int n = 3 + static_cast<int>(gen() % 10);
        // In fifths of a pixel: x runs from -2 to 25 on 23 columns and y from -2 to 19 on 17 rows,
        // so vertices also fall outside the mask on all four sides.
        std::uniform_int_distribution<int> gx(-10, 5 * (columns + 2)), gy(-10, 5 * (rows + 2));
        std::vector<double> x, y;
        for (int i = 0; i < n; ++i) {
            x.push_back(gx(gen) / 5.0);
            y.push_back(gy(gen) / 5.0);
        }
        const std::vector<int> mask = PolyMask(x, y, rows, columns);
        for (int c = 1; c <= columns; ++c)
            for (int r = 1; r <= rows; ++r) {
                if (PolySideDistance(x, y, c, r) <= 0.2) continue;
                ASSERT_EQ(mask[static_cast<size_t>(r - 1 + (c - 1) * rows)], PolyInside(x, y, c, r) ? 1 : 0)
                    << "trial " << trial << " at row " << r << ", column " << c;
            }
    }
}

TEST(Poly2Mask, ClosingTolerance) {
    // An exact power of two, so 1 + tiny and 1 + 2 * tiny carry no rounding in double and the gap
    // to the first vertex is precisely the one meant.
    const double tiny = 1.1920928955078125e-07;
    // Length 4 means the last vertex was close enough and was set to the first one; length 5 means
    // a copy of the first was appended. A gap of exactly tiny still counts as closed, on either
    // axis and with either sign, while 2 * tiny on one axis alone is enough to append.
    const struct {
        double dx, dy;
        int length;
    } cases[] = {{tiny, 0, 4}, {0, -tiny, 4}, {tiny, tiny, 4}, {2 * tiny, 0, 5}, {0, 2 * tiny, 5}};
    for (const auto& k : cases) {
        VectorNT<double> x = PolyVector({1, 5, 5, 1 + k.dx}), y = PolyVector({1, 1, 5, 1 + k.dy});
        // Taken before closing, so that it holds the same data as x when ClosePolygon has to
        // lengthen the list.
        VectorNT<double> heldX = x;
        ClosePolygon(x, y);
        ASSERT_EQ(x.GetLength(), k.length);
        ASSERT_EQ(y.GetLength(), k.length);
        // Exact equality matters in both outcomes: a vertex merely near the first would be refused
        // later by GetPolygonEdges.
        EXPECT_EQ(x.GetData()[k.length - 1], 1.0);
        EXPECT_EQ(y.GetData()[k.length - 1], 1.0);
        if (k.length == 5) {
            EXPECT_EQ(x.GetData()[3], 1 + k.dx) << "the given vertices stay";
            EXPECT_EQ(heldX.GetData()[3], 1 + k.dx) << "another holder keeps the old storage";
            EXPECT_EQ(heldX.GetLength(), 4);
        }
    }
}

TEST(Poly2Mask, RefusedVertexLists) {
    VectorNT<int> xe, ye;
    // Calls GetPolygonEdges directly, because PolyMask would close this open list first and no
    // refusal would occur.
    EXPECT_EQ(PolyError([&] { GetPolygonEdges(PolyVector({1, 4, 4}), PolyVector({1, 1, 4}), xe, ye, 5); }),
              "Error Message: the last vertex must be equal to the first one");
    const std::string tooLarge = "Error Message: Polygon coordinates are too large";
    // Each list already ends on its first vertex (1, 1), so closing adds nothing and the
    // coordinates alone lead to the refusal.
    const struct {
        const char* what;
        std::vector<double> x, y;
    } cases[] = {
        {"far vertex", {1, 3e8, 1, 1}, {1, 1, 4, 1}},
        {"far negative vertex", {1, 4, 1, 1}, {1, -3e8, 4, 1}},
        {"NaN inside the list", {1, NAN, 4, 1}, {1, 1, 4, 1}},
        {"outline too long", {1, 2e8, 2e8, 1}, {1, 1, 2, 1}},
    };
    for (const auto& k : cases) EXPECT_EQ(PolyError([&] { PolyMask(k.x, k.y, 4, 4); }), tooLarge) << k.what;
    // Far but sound vertices still rasterise: a square around the whole mask.
    EXPECT_EQ(PolyMask({-1e5, 1e5, 1e5, -1e5}, {-1e5, -1e5, 1e5, 1e5}, 4, 4), PolyBlock(4, 4, 1, 4, 1, 4));
}

TEST(Poly2Mask, LinePointsRunFromFirstToSecondEnd) {
    // Built with 4 but expected back with 5 elements: the count follows from the longer extent,
    // max(|1 - 5|, |2 - 0|) + 1.
    CDynamicVector2<int> xs(4), ys(4);
    GetLinePoints(5, 1, 0, 2, xs, ys);  // x runs 5 .. 1, y = 0 + k * 0.5 rounded half away
    ASSERT_EQ(xs.GetSize(), 5);
    // The exact y values are 0, 0.5, 1, 1.5, 2. Rounding halves to even would turn 0.5 into 0, so
    // the second element tells the two roundings apart.
    const int ex[] = {5, 4, 3, 2, 1}, ey[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(xs[i], ex[i]);
        EXPECT_EQ(ys[i], ey[i]);
    }
}

TEST(Poly2Mask, FillByParityRunsBetweenMarks) {
    Array2dT<unsigned char> m(Size2d<int>(8, 2), C1);
    const unsigned char rows[2][8] = {{0, 1, 0, 0, 1, 0, 1, 0}, {1, 1, 1, 0, 0, 0, 0, 0}};
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 8; ++i) m.GetRowData(r)[i] = rows[r][i];
    FillByParity(m);
    // Each output is the parity of the marks up to and including that element. Row 0 turns on at
    // 1, off at 4 and on again at 6, and stays on to the end because its marks are odd in number.
    // Row 1 starts with 1, which shows that the odd parity left by row 0 is not carried over.
    const unsigned char expected[2][8] = {{0, 1, 1, 1, 0, 0, 1, 1}, {1, 0, 1, 1, 1, 1, 1, 1}};
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(m.GetRowData(r)[i], expected[r][i]) << r << "," << i;
}

}  // namespace
