// CumSum and MapThroughLut.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "../Common/KernelTestUtil.h"
#include "ICC/ICC.h"

namespace {

using namespace kernel_test;

TEST(CumSum, RunningSums) {
    // The running sum stays double: the last single-precision element is 1, not 0.
    const VectorNT<float> big = Vec<float>({100000000.f, 1.f, -100000000.f});
    VectorNT<float> out(3);
    CumSum(big, out);
    EXPECT_EQ(Values(out), (std::vector<float>{100000000.f, 100000000.f, 1.f}));
    const VectorNT<double> d = Vec<double>({1, 2, 3});
    VectorNT<double> dd(3);
    CumSum(d, dd);
    EXPECT_EQ(Values(dd), (std::vector<double>{1, 3, 6}));
    // In place, one element, none.
    VectorNT<float> f = Vec<float>({1, 2, 3});
    CumSum(f, f);
    EXPECT_EQ(Values(f), (std::vector<float>{1, 3, 6}));
    VectorNT<double> one = Vec<double>({-2.5}), oneOut(1);
    CumSum(one, oneOut);
    EXPECT_EQ(Values(oneOut), (std::vector<double>{-2.5}));
    VectorNT<double> e1(0), e2(0);
    EXPECT_EQ(ErrorOf([&] { CumSum(e1, e2); }), "no exception");
    VectorNT<double> four = Vec<double>({9, 9, 9, 9});
    EXPECT_EQ(ErrorOf([&] { CumSum(d, four); }), Msg("sizes mismatch"));
    EXPECT_EQ(Values(four), (std::vector<double>{9, 9, 9, 9}));
}

TEST(MapThroughLut, EntriesOfValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Entries for 0, 0.5 and 1.
    const VectorNT<float> table = Vec<float>({10, 20, 30});
    const std::vector<float> in{0.24f, 0.25f, 0.75f, 1.f, 1.5f, -0.1f, nan, -0.f, inf, -inf, 0.f};
    const Array2dT<float> src = Image<float>(11, 1, in);
    Array2dT<float> dst = Filled<float>(11, 1, -1.f);
    MapThroughLut(src, dst, table);
    EXPECT_EQ(Read<float>(dst), (std::vector<float>{10, 20, 30, 30, 30, 10, 10, 10, 30, 10, 10}));
    // One entry: everything maps to it.
    Array2dT<float> all = Image<float>(3, 1, {0, 1, nan});
    MapThroughLut(all, all, Vec<float>({5}));
    EXPECT_EQ(Read<float>(all), (std::vector<float>{5, 5, 5}));
}

TEST(MapThroughLut, RowsSizesAndTable) {
    // dst may be larger than src: only src's region size is written.
    const Array2dT<float> src = Image<float>(2, 2, {0, 1, 1, 0});
    Array2dT<float> dst = Filled<float>(3, 3, -1.f);
    MapThroughLut(src, dst, Vec<float>({1, 2}));
    EXPECT_EQ(Read<float>(dst), (std::vector<float>{1, 2, -1, 2, 1, -1, -1, -1, -1}));
    Array2dT<float> small = Filled<float>(2, 1, -1.f);
    EXPECT_EQ(ErrorOf([&] { MapThroughLut(src, small, Vec<float>({1, 2})); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { MapThroughLut(src, dst, VectorNT<float>(0)); }), Msg("LookUp table is empty"));
    Array2dT<float> none(Size2d<int>(0, 3), C1);
    EXPECT_EQ(ErrorOf([&] { MapThroughLut(none, small, VectorNT<float>(0)); }), "no exception");
}

}  // namespace
