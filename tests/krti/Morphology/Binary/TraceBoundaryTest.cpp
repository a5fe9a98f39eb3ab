// The single-boundary tracer on framed images: the hand-worked traces of a 3 x 3
// square in both rotations, lines and pairs, start pixels outside the image or off the
// region, length limits (1 and 2 give at most that many points), and refusals.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Exception.h"
#include "Morphology/TraceBoundary.h"

namespace {

// A w x h region inside a one-pixel frame of 0, with the listed (x, y) pixels at 1.
Array2dT<unsigned char> TraceImage(int w, int h, const std::vector<std::pair<int, int>>& set) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), Margins2d(1, 1, 1, 1), C1);
    unsigned char* m = a.GetRowData(0) - a.GetRowStep() - 1;
    for (int i = 0; i < a.GetRowStep() * (h + 2); ++i) m[i] = 0;
    for (const auto& p : set) a.GetRowData(p.second)[p.first] = 1;
    return a;
}

std::vector<std::pair<int, int>> TracePoints(const Array2dT<unsigned char>& a, int x, int y, bool ccw, int conn,
                                             double maxLength = 0, int direction = 0) {
    CDynamicVector2<int> points(4);
    TraceBoundary(a, Point2d<int>(x, y), points, direction, ccw, conn, 1, maxLength);
    std::vector<std::pair<int, int>> out;
    const int W = a.GetRowStep();
    for (int i = 0; i < points.GetSize(); ++i) out.push_back({points[i] % W, points[i] / W});
    return out;
}

std::string TraceError(const Array2dT<unsigned char>& a, int conn, int direction) {
    try {
        TracePoints(a, 1, 1, true, conn, 0, direction);
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

typedef std::vector<std::pair<int, int>> TracePath;

}  // namespace

TEST(TraceBoundary, HandWorkedTraces) {
    TracePath square;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) square.push_back({x, y});
    Array2dT<unsigned char> a = TraceImage(5, 5, square);
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8),
              (TracePath{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}}));
    EXPECT_EQ(TracePoints(a, 1, 1, false, 8),
              (TracePath{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}}));
    // 4-connectivity walks the same outline of the square.
    EXPECT_EQ(TracePoints(a, 1, 1, true, 4).size(), 9u);
    // Interior pixel and a start code beyond 7 (read as 0).
    EXPECT_EQ(TracePoints(a, 2, 2, true, 8), (TracePath{{2, 2}, {2, 2}}));
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, 0, 9), TracePoints(a, 1, 1, true, 8));
    // Length limits: 5 points; 1 and 2 give at most that many; 0, negative or huge none.
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, 5).size(), 5u);
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, 2), (TracePath{{1, 1}, {2, 1}}));
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, 1), (TracePath{{1, 1}}));
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, -3).size(), 9u);
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, 1e9).size(), 9u);
    // A fraction counts by its integer part; NaN sets no limit.
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, 2.7), (TracePath{{1, 1}, {2, 1}}));
    EXPECT_EQ(TracePoints(a, 1, 1, true, 8, std::numeric_limits<double>::quiet_NaN()).size(), 9u);
    // A pair and a line of three.
    Array2dT<unsigned char> pair = TraceImage(5, 5, {{1, 1}, {2, 1}});
    EXPECT_EQ(TracePoints(pair, 1, 1, true, 8), (TracePath{{1, 1}, {2, 1}, {1, 1}}));
    Array2dT<unsigned char> line = TraceImage(5, 5, {{1, 1}, {2, 1}, {3, 1}});
    EXPECT_EQ(TracePoints(line, 1, 1, true, 8), (TracePath{{1, 1}, {2, 1}, {3, 1}, {2, 1}, {1, 1}}));
    // Isolated pixel; a start off the region or outside the image gives nothing.
    EXPECT_EQ(TracePoints(pair, 2, 3, true, 8), TracePath{});
    Array2dT<unsigned char> dot = TraceImage(3, 3, {{0, 0}});
    EXPECT_EQ(TracePoints(dot, 0, 0, true, 8), (TracePath{{0, 0}, {0, 0}}));
    EXPECT_EQ(TracePoints(dot, -1, 0, true, 8), TracePath{});
    EXPECT_EQ(TracePoints(dot, 0, 3, true, 8), TracePath{});
    EXPECT_EQ(TracePoints(dot, 7, 100, true, 4), TracePath{});
}

TEST(TraceBoundary, Refusals) {
    Array2dT<unsigned char> a = TraceImage(3, 3, {{1, 1}});
    EXPECT_EQ(TraceError(a, 6, 0), "Error Message: unsupported value");
    EXPECT_EQ(TraceError(a, 4, 1), "Error Message: Illegal value");
    EXPECT_EQ(TraceError(a, 4, 8), "Error Message: Illegal value");
    EXPECT_EQ(TraceError(a, 4, 6), "");
    Array2dT<unsigned char> bare(Size2d<int>(3, 3), C1);
    EXPECT_EQ(TraceError(bare, 8, 0), "Error Message: Array dosen't have sufficient borders");
}
