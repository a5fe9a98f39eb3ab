// Distinct points of a list in (y, x) order, and the (y, x) sorter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/VectorOp.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Values;
using common_test::Vec;

// In the first case (3, 1), (1, 2), (3, 1), (2, 1) sort to (2, 1), (3, 1), (3, 1), (1, 2), and the
// repeated neighbour is dropped. Sorting first is what brings equal points together.
TEST(UniquePoints, DistinctPointsSortedByYThenX) {
    struct Case {
        std::vector<int> x, y, xOut, yOut;
    } cases[] = {
        {{3, 1, 3, 2}, {1, 2, 1, 1}, {2, 3, 1}, {1, 1, 2}},
        {{7}, {-4}, {7}, {-4}},
        {{5, 5, 5, 5, 5}, {6, 6, 6, 6, 6}, {5}, {6}},
        {{5, 4}, {0, 0}, {4, 5}, {0, 0}},              // same y: by x
        {{9, 0}, {0, 1}, {9, 0}, {0, 1}},              // y first, whatever x
        {{0, -5, -1, 0}, {-1, 0, -1, -1}, {-1, 0, -5}, {-1, -1, 0}},  // signed order
        {{1, 2, 1, 2, 1}, {1, 1, 1, 1, 0}, {1, 1, 2}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        // The outputs start empty: the number of distinct points is known only after the sort, so
        // the call sizes them itself.
        VectorNT<int> xOut, yOut;
        UniquePoints(Vec<int>(c.x), Vec<int>(c.y), xOut, yOut);
        EXPECT_EQ(Values(xOut), c.xOut);
        EXPECT_EQ(Values(yOut), c.yOut);
        EXPECT_EQ(xOut.GetDimsNum(), 1);
    }
}

TEST(UniquePoints, EmptyListsAndMismatchedLengths) {
    VectorNT<int> xOut = Vec<int>({1, 2}), yOut = Vec<int>({3, 4});
    // An empty list returns without touching the outputs, so earlier contents stay. Callers can't
    // take the output length as the count in that case.
    UniquePoints(VectorNT<int>(), VectorNT<int>(), xOut, yOut);
    EXPECT_EQ(Values(xOut), (std::vector<int>{1, 2}));
    EXPECT_EQ(Values(yOut), (std::vector<int>{3, 4}));

    EXPECT_EQ(ErrorOf([&] { UniquePoints(Vec<int>({1, 2}), Vec<int>({1}), xOut, yOut); }), Msg("sizes mismatch"));
    EXPECT_EQ(Values(xOut), (std::vector<int>{1, 2}));
}

TEST(UniquePoints, ManyDuplicatesAgainstAHandCount) {
    // Every point of a 7 x 5 box listed three times, in a scrambled order.
    std::vector<int> x, y;
    for (int k = 0; k < 3 * 35; ++k) {
        // 37 and 35 have no common factor, so any 35 successive k visit each i once, and 105 of
        // them visit each three times.
        const int i = (k * 37) % 35;
        // The shifts give x from -3 to 3 and y from -2 to 2, so negative coordinates take part in
        // the order.
        x.push_back(i % 7 - 3);
        y.push_back(i / 7 - 2);
    }
    VectorNT<int> xOut, yOut;
    UniquePoints(Vec<int>(x), Vec<int>(y), xOut, yOut);
    ASSERT_EQ(xOut.GetLength(), 35);
    for (int k = 0; k < 35; ++k) {
        // Numbering the box row by row is already the (y, x) order, so the k-th result follows
        // directly from k.
        EXPECT_EQ(xOut.GetData()[k], k % 7 - 3);
        EXPECT_EQ(yOut.GetData()[k], k / 7 - 2);
    }
}

TEST(SortXY, SortsIntoTheGivenOutputs) {
    // Unlike UniquePoints, SortXY does not size its outputs; they must have the input's length
    // beforehand. One short output is enough for a refusal.
    VectorNT<int> xs(4), ys(4);
    SortXY(Vec<int>({3, 1, 3, 2}), Vec<int>({1, 2, 0, 1}), xs, ys);
    EXPECT_EQ(Values(xs), (std::vector<int>{3, 2, 3, 1}));
    EXPECT_EQ(Values(ys), (std::vector<int>{0, 1, 1, 2}));

    VectorNT<int> shortOut(3);
    EXPECT_EQ(ErrorOf([&] { SortXY(Vec<int>({1, 2, 3, 4}), Vec<int>({1, 2, 3, 4}), shortOut, ys); }),
              Msg("sizes mismatch"));
}

// Every comparison with NaN is false, so a plain less-than would make NaN equivalent to all
// numbers and give the library sort an inconsistent order. NaN therefore needs its own place,
// after the numbers, in y and again in x among equal y.
TEST(CSortXY, FloatingPointsWithNaNSortAfterTheNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Enough records for the library sort to leave its insertion-sort path.
    std::vector<double> x, y;
    for (int k = 0; k < 64; ++k) {
        x.push_back(k % 3 == 0 ? nan : 0.5 * (k % 5));
        y.push_back(k % 7 == 0 ? nan : static_cast<double>((k * 13) % 4));
    }
    std::vector<double> xs(64), ys(64);
    CSortXY<double>::Sort(x.data(), y.data(), 64, xs.data(), ys.data());
    int numbers = 0;
    while (numbers < 64 && !std::isnan(ys[static_cast<std::size_t>(numbers)])) ++numbers;
    EXPECT_EQ(numbers, 64 - 10);  // k = 0, 7, ..., 63 have a NaN y
    // The loop above stopped at the first NaN; this shows that no number follows it.
    for (int k = numbers; k < 64; ++k) EXPECT_TRUE(std::isnan(ys[static_cast<std::size_t>(k)]));
    for (int k = 1; k < numbers; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        ASSERT_LE(ys[i - 1], ys[i]);
        // Where y changes, x may do anything, so only neighbours with the same y are compared
        // further.
        if (ys[i - 1] != ys[i]) continue;
        // Within one y: numbers ascending, then the NaNs.
        if (std::isnan(xs[i - 1])) {
            EXPECT_TRUE(std::isnan(xs[i]));
        } else {
            EXPECT_TRUE(std::isnan(xs[i]) || xs[i - 1] <= xs[i]);
        }
    }

    // The records keep the input position of each point.
    CVector2<CSortXY<float>::CSortXYEntryInd> records(3);
    const float fx[] = {2, 1, 0}, fy[] = {1, 1, 0};
    // A record is filled as x, y, index. The points (2, 1), (1, 1), (0, 0) come out in reverse,
    // and so do their indices.
    for (int k = 0; k < 3; ++k) records[k] = {fx[k], fy[k], k};
    CSortXY<float>::Sort(records);
    EXPECT_EQ(records[0].index, 2);
    EXPECT_EQ(records[1].index, 1);
    EXPECT_EQ(records[2].index, 0);
}

TEST(CSortXY, ListFormsOfTheThreeInstances) {
    // (2, 1), (0, 1), (5, 0) sort to (5, 0), (0, 1), (2, 1).
    VectorNT<double> xd(3), yd(3);
    VectorNT<int> positions(3);
    // The last output gives, for each sorted point, its position in the input: (5, 0) came from
    // position 2, so that list starts with 2.
    CSortXY<double>::Sort(Vec<double>({2, 0, 5}), Vec<double>({1, 1, 0}), xd, yd, positions);
    EXPECT_EQ(Values(xd), (std::vector<double>{5, 0, 2}));
    EXPECT_EQ(Values(yd), (std::vector<double>{0, 1, 1}));
    EXPECT_EQ(Values(positions), (std::vector<int>{2, 1, 0}));

    // Single precision in place.
    CVector2<float> xf(3), yf(3);
    const float fx[] = {2, 0, 5}, fy[] = {1, 1, 0};
    for (int k = 0; k < 3; ++k) xf[k] = fx[k], yf[k] = fy[k];
    // Input and output are the same vectors, so the sort must have read all points before it
    // writes the first result.
    CSortXY<float>::Sort(xf, yf, xf, yf);
    EXPECT_EQ((std::vector<float>{xf[0], xf[1], xf[2]}), (std::vector<float>{5, 0, 2}));
    EXPECT_EQ((std::vector<float>{yf[0], yf[1], yf[2]}), (std::vector<float>{0, 1, 1}));

    // Integers into arrays.
    Array2dT<int> xi(Size2d<int>(3, 1), C1), yi(Size2d<int>(3, 1), C1);
    // Here the outputs are arrays of one row, 3 wide, which take the three points along that row.
    CSortXY<int>::Sort(Vec<int>({2, 0, 5}), Vec<int>({1, 1, 0}), xi, yi);
    EXPECT_EQ((std::vector<int>{xi.GetRowData(0)[0], xi.GetRowData(0)[1], xi.GetRowData(0)[2]}),
              (std::vector<int>{5, 0, 2}));
    EXPECT_EQ((std::vector<int>{yi.GetRowData(0)[0], yi.GetRowData(0)[1], yi.GetRowData(0)[2]}),
              (std::vector<int>{0, 1, 1}));

    // Outputs shorter than the input are refused.
    VectorNT<double> shortList(2);
    // Only the x output is too short; yd and positions would fit.
    EXPECT_EQ(ErrorOf([&] {
                  CSortXY<double>::Sort(Vec<double>({2, 0, 5}), Vec<double>({1, 1, 0}), shortList, yd, positions);
              }),
              Msg("sizes mismatch"));
}
