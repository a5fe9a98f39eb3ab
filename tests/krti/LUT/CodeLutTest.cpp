// ApplyCodeLut and CollectLutHits: the low 16 bits of the decision, codes outside
// the table, the hit order and the mask rule.
#include <gtest/gtest.h>

#include <vector>

#include "../Common/KernelTestUtil.h"
#include "LUT/LUT.h"

namespace {

using namespace kernel_test;

// Checks two calls that read 16-bit codes through an int table: ApplyCodeLut writes the low 16
// bits of the entry a code selects, and CollectLutHits lists the positions of set mask pixels
// whose entry has non-zero low bits. Decisions builds each table with zeros everywhere but at the
// listed codes, so a non-zero result can be traced to one code. Failing calls go through ErrorOf,
// which turns the exception into text and lets the test go on to see that the outputs were left
// alone.
VectorNT<int> Decisions(int n, const std::vector<std::pair<int, int>>& set) {
    VectorNT<int> t(n);
    for (int i = 0; i < n; ++i) t.GetData()[i] = 0;
    // Codes index the table unchecked, so each must lie in [0, n); a code listed twice keeps its
    // last value.
    for (const auto& [code, value] : set) t.GetData()[code] = value;
    return t;
}

TEST(ApplyCodeLut, LowSixteenBits) {
    // 0x10000 has no low bits and gives 0, 0x10001 gives 1, and 0xFFFF read as a signed short
    // gives -1. Code 511 reaches the last entry.
    const VectorNT<int> table = Decisions(512, {{1, 0x10000}, {2, 0x10001}, {3, 0xFFFF}, {4, 7}, {511, 0x7FFF}});
    const Array2dT<short> codes = Image<short>(6, 1, {0, 1, 2, 3, 4, 511});
    // The 9 is in no expected result, so the zeros must have been written by the call.
    Array2dT<short> dst = Filled<short>(6, 1, short(9));
    ApplyCodeLut(codes, dst, table);
    EXPECT_EQ(Read<short>(dst), (std::vector<short>{0, 0, 1, -1, 7, 32767}));
    // In place, with a table of exactly 256 entries.
    Array2dT<short> inPlace = Image<short>(2, 2, {2, 4, 0, 3});
    const VectorNT<int> t256 = Decisions(256, {{2, 0x10001}, {4, 7}, {3, 0xFFFF}});
    ApplyCodeLut(inPlace, t256);
    EXPECT_EQ(Read<short>(inPlace), (std::vector<short>{1, 7, 0, -1}));
}

TEST(ApplyCodeLut, CodesOutsideTheTableSelectNothing) {
    // Both end entries are non-zero, so clamping or wrapping -1 or 256 into the table would show
    // up as 5 or 6 instead of 0.
    const VectorNT<int> table = Decisions(256, {{0, 5}, {255, 6}});
    Array2dT<short> codes = Image<short>(4, 1, {-1, 256, 255, -32768});
    Array2dT<short> dst = Filled<short>(4, 1, short(9));
    ApplyCodeLut(codes, dst, table);
    EXPECT_EQ(Read<short>(dst), (std::vector<short>{0, 0, 6, 0}));
    ApplyCodeLut(codes, table);
    EXPECT_EQ(Read<short>(codes), (std::vector<short>{0, 0, 6, 0}));
}

TEST(ApplyCodeLut, Checks) {
    const VectorNT<int> table = Decisions(256, {});
    const Array2dT<short> codes = Image<short>(2, 1, {1, 2});
    // 1 x 2 against 2 x 1: the pixel counts agree, so only a comparison of width and height
    // refuses the pair.
    Array2dT<short> dst = Filled<short>(1, 2, short(9));
    EXPECT_EQ(ErrorOf([&] { ApplyCodeLut(codes, dst, table); }), Msg("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(Read<short>(dst), (std::vector<short>{9, 9}));
    Array2dT<short> e1(Size2d<int>(0, 5), C1), e2(Size2d<int>(3, 0), C1);
    EXPECT_EQ(ErrorOf([&] { ApplyCodeLut(e1, e2, table); }), "no exception");
    Array2dT<short> inPlace = Image<short>(2, 1, {1, 2});
    // One entry short of the 256 accepted above. Entry 1 holds 3, so a write before the check
    // would change the first pixel.
    EXPECT_EQ(ErrorOf([&] { ApplyCodeLut(inPlace, Decisions(255, {{1, 3}})); }),
              Msg("LookUp table has mismatch sizes"));
    EXPECT_EQ(Read<short>(inPlace), (std::vector<short>{1, 2}));
}

TEST(CollectLutHits, RowByRowLeftToRight) {
    // 5 x 3 codes; the table marks codes 1, 2 and 0x10001 (its low bits are 1) and
    // holds 0x10000 (low bits 0) for code 3.
    const VectorNT<int> table = Decisions(16, {{1, 1}, {2, 0x10001}, {3, 0x10000}});
    const Array2dT<short> codes = Image<short>(5, 3, {0, 0, 0, 1, 2,  //
                                                      2, 3, 0, 0, 0,  //
                                                      0, 1, 0, 3, 2});
    // Set pixels (byte 1): (3,0), (4,0) [code 2, last column], (0,1), (1,1) [code 3],
    // (1,2), (4,2); (3,2) holds 255 and is not set.
    const Array2dT<unsigned char> mask = Image<unsigned char>(5, 3, {0, 0, 0, 1, 1,  //
                                                                     1, 1, 0, 0, 0,  //
                                                                     0, 1, 0, 255, 1});
    CDynamicVector2<int> xs, ys;
    CollectLutHits(codes, mask, table, xs, ys);
    // A wrong count must stop the test here, because the comparisons below read five elements
    // through raw pointers.
    ASSERT_EQ(xs.GetSize(), 5);
    ASSERT_EQ(ys.GetSize(), 5);
    // Six pixels are set but only five are hits: (1,1) has code 3, whose entry 0x10000 has zero
    // low bits. Equal indices in xs and ys form one point.
    EXPECT_EQ(std::vector<int>(xs.GetData(), xs.GetData() + 5), (std::vector<int>{3, 4, 0, 1, 4}));
    EXPECT_EQ(std::vector<int>(ys.GetData(), ys.GetData() + 5), (std::vector<int>{0, 0, 1, 2, 2}));
}

TEST(CollectLutHits, ThreeHitsOfTheExample) {
    const VectorNT<int> table = Decisions(8, {{5, 1}});
    // Each pixel has the marked code 5, so the mask alone decides the hits.
    const Array2dT<short> codes = Filled<short>(5, 3, short(5));
    Array2dT<unsigned char> mask = Filled<unsigned char>(5, 3, 0);
    RowOf<unsigned char>(mask, 0)[3] = 1;
    RowOf<unsigned char>(mask, 2)[1] = 1;
    RowOf<unsigned char>(mask, 2)[4] = 1;
    // The count starts at 0 whatever the vectors held.
    CDynamicVector2<int> xs(4), ys(4);
    // Stale values in the first slots must be replaced by the first hit, (3, 0), not kept in front
    // of it.
    xs[0] = ys[0] = 77;
    CollectLutHits(codes, mask, table, xs, ys);
    EXPECT_EQ(std::vector<int>(xs.GetData(), xs.GetData() + 3), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(std::vector<int>(ys.GetData(), ys.GetData() + 3), (std::vector<int>{0, 2, 2}));
}

TEST(CollectLutHits, CodesOutsideTheTableAndMaskSize) {
    // Entries 0 and 3 are marked so that clamping -1 to 0 or 4 to 3 would add false hits; only the
    // pixel at x = 2 may remain.
    const VectorNT<int> table = Decisions(4, {{0, 1}, {3, 1}});
    const Array2dT<short> codes = Image<short>(3, 1, {-1, 4, 3});
    const Array2dT<unsigned char> mask = Filled<unsigned char>(3, 1, 1);
    CDynamicVector2<int> xs, ys;
    CollectLutHits(codes, mask, table, xs, ys);
    ASSERT_EQ(xs.GetSize(), 1);
    EXPECT_EQ(xs[0], 2);
    // The mask must cover the codes' region.
    const Array2dT<unsigned char> small = Filled<unsigned char>(2, 1, 1);
    CDynamicVector2<int> xs2, ys2;
    EXPECT_EQ(ErrorOf([&] { CollectLutHits(codes, small, table, xs2, ys2); }), Msg("Sizes mismatch"));
    EXPECT_EQ(xs2.GetSize(), 0);
    // No rows: nothing to do.
    const Array2dT<short> none(Size2d<int>(3, 0), C1);
    // The 2-wide mask does not cover a width of 3, yet the call passes because there are no rows
    // to cover.
    EXPECT_EQ(ErrorOf([&] { CollectLutHits(none, small, table, xs2, ys2); }), "no exception");
}

}  // namespace
