// ApplyLevelLut: the table and kind checks, and the mapping of each kind.
#include <gtest/gtest.h>

#include <vector>

#include "../Common/KernelTestUtil.h"
#include "LUT/LUT.h"

namespace {

using namespace kernel_test;

TEST(ApplyLevelLut, TableAndKindChecks) {
    const Array2dT<short> src = Image<short>(2, 1, {1, 2});
    Array2dT<short> dst = Filled<short>(2, 1, short(9));
    const VectorNT<int> levels = Vec<int>({0, 10, 20, 30, 40});
    const VectorNT<int> four = Vec<int>({1, 2, 3, 4});
    const VectorNT<int> five = Vec<int>({1, 2, 3, 4, 5});
    for (int kind : {0, 1, 2}) EXPECT_EQ(ErrorOf([&] { ApplyLevelLut(src, dst, four, levels, kind); }), "no exception");
    for (int kind : {2, 7})
        EXPECT_EQ(ErrorOf([&] { ApplyLevelLut(src, dst, five, levels, kind); }),
                  Msg("LookUp table has mismatch sizes"));
    Array2dT<short> fresh = Filled<short>(2, 1, short(9));
    EXPECT_EQ(ErrorOf([&] { ApplyLevelLut(src, fresh, four, levels, 3); }), Msg("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { ApplyLevelLut(src, fresh, four, levels, -1); }), Msg("Illegal input value"));
    EXPECT_EQ(Read<short>(fresh), (std::vector<short>{9, 9}));
    Array2dT<short> other = Filled<short>(1, 2, short(9));
    EXPECT_EQ(ErrorOf([&] { ApplyLevelLut(src, other, five, levels, 7); }), Msg("Sizes mismatch: Src, Dst"));
    // Empty regions pass, even where IPP would refuse the size.
    Array2dT<unsigned short> e1(Size2d<int>(0, 5), C1), e2(Size2d<int>(3, 0), C1);
    EXPECT_EQ(ErrorOf([&] { ApplyLevelLut(e1, e2, four, levels, 2); }), "no exception");
    // One level and no values: the IPP function refuses the call and its status is raised.
    EXPECT_EQ(ErrorOf([&] { ApplyLevelLut(src, dst, Vec<int>({}), Vec<int>({0}), 2); }),
              Msg("ippStsNullPtrErr: Null pointer error"));
}

TEST(ApplyLevelLut, Kinds) {
    // Levels 0, 10, 20; values 100 (for [0, 10)) and 300 (for [10, 20)).
    const VectorNT<int> levels = Vec<int>({0, 10, 20});
    const VectorNT<int> values = Vec<int>({100, 300});
    const Array2dT<unsigned short> src = Image<unsigned short>(6, 1, {0, 5, 10, 15, 19, 20});
    Array2dT<unsigned short> dst = Filled<unsigned short>(6, 1, 0);
    ApplyLevelLut(src, dst, values, levels, 2);
    EXPECT_EQ(Read<unsigned short>(dst), (std::vector<unsigned short>{100, 100, 300, 300, 300, 20}));
    // Linear: 100 -> 300 across [0, 10); the last interval keeps the last value.
    ApplyLevelLut(src, dst, values, levels, 0);
    EXPECT_EQ(Read<unsigned short>(dst), (std::vector<unsigned short>{100, 200, 300, 300, 300, 20}));
    // Cubic through (0, 100), (10, 300), (20, 300): the parabola 100 + 30 v - v^2.
    ApplyLevelLut(src, dst, values, levels, 1);
    EXPECT_EQ(Read<unsigned short>(dst), (std::vector<unsigned short>{100, 225, 300, 325, 309, 20}));
    // int16, in place, through a region.
    Array2dT<short> image = Image<short>(3, 2, {-5, 0, 5, 12, 18, 25});
    Array2dT<short> view;
    image.GetRoiView(Roi2d<int>(0, 1, 2, 1), view);
    ApplyLevelLut(view, view, values, levels, 2);
    EXPECT_EQ(Read<short>(image), (std::vector<short>{-5, 0, 5, 300, 300, 25}));
}

}  // namespace
