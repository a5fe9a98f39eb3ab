// Block grids of a region and the clipped regions of single blocks.
#include <gtest/gtest.h>

#include <vector>

#include "../CommonTestUtil.h"
#include "Common/DivideBlock.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Row;

// The block count is the integer quotient w / bw, but at least 1, and the last corner is w itself.
// For 100 and 30 that is 3 blocks starting at 0, 30 and 60, the last one running on to 100.
TEST(MakeBlockGrid, CornerColumnsAbsorbTheRemainder) {
    struct Case {
        int w, bw;
        std::vector<int> corners;
    } cases[] = {
        {100, 30, {0, 30, 60, 100}},  // last block 40 wide
        {90, 30, {0, 30, 60, 90}},    // equal blocks
        {20, 30, {0, 20}},            // narrower than a block: one block
        {59, 30, {0, 59}},            // one block of 59
        {0, 5, {0, 0}},               // empty region: one empty block
    };
    for (const Case& c : cases) {
        ArrayNT<int> X, Y;
        // The region starts at (7, 7) while the expected corners start at 0: corners are offsets
        // within the region, not picture positions.
        const int blocks = MakeBlockGrid(Roi2d<int>(7, 7, c.w, 45), Size2d<int>(c.bw, 20), X, Y);
        const int nx = static_cast<int>(c.corners.size());
        ASSERT_EQ(X.roiWidth, nx) << c.w;
        ASSERT_EQ(X.roiHeight, 3) << c.w;  // 45 / 20: corners 0, 20, 45
        // Corners outnumber blocks by one in each direction. The height of 45 gives two rows of
        // blocks, 20 and 25 high.
        EXPECT_EQ(blocks, (nx - 1) * 2);
        // X repeats the same column corners in each row, while each row of Y holds one row corner
        // throughout.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(Row(X, r), c.corners) << c.w;
        EXPECT_EQ(Row(Y, 0), std::vector<int>(nx, 0));
        EXPECT_EQ(Row(Y, 1), std::vector<int>(nx, 20));
        EXPECT_EQ(Row(Y, 2), std::vector<int>(nx, 45));
    }
}

TEST(MakeBlockGrid, LargeRegionsCountInIntegers) {
    // 16777219 = 2^24 + 3 rounds up to 4 x 4194305 in single precision; the integer
    // quotient keeps the last block between bw and 2 bw - 1 wide.
    ArrayNT<int> X, Y;
    const int blocks = MakeBlockGrid(Roi2d<int>(0, 0, 16777219, 1), Size2d<int>(4, 1), X, Y);
    EXPECT_EQ(blocks, 4194304);
    const std::vector<int> row = Row(X, 0);
    // 16777219 / 4 leaves 4194304 whole blocks, so the last one starts at 4194303 x 4 = 16777212
    // and is 7 wide, the widest that bw = 4 allows.
    EXPECT_EQ(row[row.size() - 2], 16777212);
    EXPECT_EQ(row.back(), 16777219);
}

TEST(MakeBlockGrid, RefusesBlockSizesBelowOne) {
    ArrayNT<int> X, Y;
    EXPECT_EQ(ErrorOf([&] { MakeBlockGrid(Roi2d<int>(0, 0, 10, 10), Size2d<int>(0, 3), X, Y); }),
              Msg("Block size must be positive"));
    EXPECT_EQ(ErrorOf([&] { MakeBlockGrid(Roi2d<int>(0, 0, 10, 10), Size2d<int>(3, -1), X, Y); }),
              Msg("Block size must be positive"));
    EXPECT_EQ(ErrorOf([&] { MakeBlockGrid(Roi2d<int>(0, 0, -1, 10), Size2d<int>(3, 3), X, Y); }),
              Msg("Region size must not be negative"));
    // X was never filled before these calls, so a width of 0 shows that the refusals came before
    // it was given a size.
    EXPECT_EQ(X.roiWidth, 0);
}

// The corners are 0, 30, 60, 100 both ways, so blocks 0 and 1 are 30 wide and block 2 is 40.
// Margins widen a block and the result is then cut to the 100 x 100 region. Margins2d takes left,
// right, top, bottom: with 1, 2, 3, 4 the middle block starts at 30 - 1 and 30 - 3 and measures 30
// + 1 + 2 by 30 + 3 + 4.
TEST(DivideBlock, RegionsOfBlocksWithAndWithoutMargins) {
    ArrayNT<int> X, Y;
    ASSERT_EQ(MakeBlockGrid(Roi2d<int>(0, 0, 100, 100), Size2d<int>(30, 30), X, Y), 9);
    struct Case {
        int bx, by, margin;
        Roi2d<int> expected;
    } cases[] = {
        {2, 2, 0, {60, 60, 40, 40}},
        {0, 0, 0, {0, 0, 30, 30}},
        {1, 2, 0, {30, 60, 30, 40}},
        {0, 0, 5, {0, 0, 35, 35}},    // clipped at the top left
        {2, 2, 5, {55, 55, 45, 45}},  // clipped at the bottom right
        {1, 1, 5, {25, 25, 40, 40}},
        {1, 1, 1000, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        const Margins2d m(c.margin, c.margin, c.margin, c.margin);
        EXPECT_EQ(DivideBlock(c.bx, c.by, X, Y, m), c.expected) << c.bx << ", " << c.by << ", " << c.margin;
    }
    // Unequal margins go to their own sides.
    EXPECT_EQ(DivideBlock(1, 1, X, Y, Margins2d(1, 2, 3, 4)), Roi2d<int>(29, 27, 33, 37));
}

TEST(DivideBlock, RefusedQueries) {
    ArrayNT<int> X, Y, other;
    MakeBlockGrid(Roi2d<int>(0, 0, 100, 100), Size2d<int>(30, 30), X, Y);
    // Only the size of this grid matters below: one block gives 2 x 2 corners against the 4 x 4 of
    // X. That is why the same array can serve as both outputs.
    MakeBlockGrid(Roi2d<int>(0, 0, 10, 10), Size2d<int>(30, 30), other, other);
    const Margins2d none;
    // Four corners bound three blocks, so 2 is the last valid index although column 3 exists in X.
    EXPECT_EQ(ErrorOf([&] { DivideBlock(3, 0, X, Y, none); }), Msg("x out of range."));
    EXPECT_EQ(ErrorOf([&] { DivideBlock(-1, 0, X, Y, none); }), Msg("x out of range."));
    EXPECT_EQ(ErrorOf([&] { DivideBlock(0, 3, X, Y, none); }), Msg("y out of range."));
    EXPECT_EQ(ErrorOf([&] { DivideBlock(0, -1, X, Y, none); }), Msg("y out of range."));
    EXPECT_EQ(ErrorOf([&] { DivideBlock(0, 0, X, other, none); }), Msg("size mismatch."));
    ArrayNT<int> e1, e2;
    // Two empty grids agree in size, so the query gets past the size comparison and fails because
    // there is no block 0.
    EXPECT_EQ(ErrorOf([&] { DivideBlock(0, 0, e1, e2, none); }), Msg("x out of range."));
}
