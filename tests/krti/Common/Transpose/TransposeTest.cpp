// Transpose: out of place for every element type, in place for double, float and
// int; size and layout refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "../KernelTestUtil.h"
#include "Common/Transpose.h"
#include "MatLink.h"

namespace {

using namespace kernel_test;

// The 3 x 2 image [1 2 3; 4 5 6] transposes to the 2 x 3 image [1 4; 2 5; 3 6].
template <class T>
class TransposeTypes : public ::testing::Test {};
using ElementTypes = ::testing::Types<double, float, unsigned int, int, unsigned short, short, unsigned char,
                                      signed char>;
TYPED_TEST_SUITE(TransposeTypes, ElementTypes);

TYPED_TEST(TransposeTypes, ThreeByTwo) {
    using T = TypeParam;
    const Array2dT<T> src = Image<T>(3, 2, {1, 2, 3, 4, 5, 6});
    Array2dT<T> dst = Filled<T>(2, 3, T(0));
    Transpose(src, dst);
    EXPECT_EQ(Read<T>(dst), (std::vector<T>{1, 4, 2, 5, 3, 6}));
    // A destination of the source's own shape is refused before anything is written.
    Array2dT<T> same = Filled<T>(3, 2, T(9));
    EXPECT_EQ(ErrorOf([&] { Transpose(src, same); }), Msg("Sizes mismatch"));
    EXPECT_EQ(Read<T>(same), std::vector<T>(6, T(9)));
    // Two empty regions of different shapes pass and nothing happens.
    Array2dT<T> e1(Size2d<int>(0, 5), C1), e2(Size2d<int>(3, 0), C1);
    EXPECT_EQ(ErrorOf([&] { Transpose(e1, e2); }), "no exception");
}

TEST(Transpose, RegionsOfLargerArrays) {
    // The 2 x 2 region at (1, 1) of a 4 x 3 double array, into the region at (0, 1)
    // of a 3 x 3 array: only the regions are read and written.
    Array2dT<double> big = Image<double>(4, 3, {0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0});
    Array2dT<double> src;
    big.GetRoiView(Roi2d<int>(1, 1, 2, 2), src);
    Array2dT<double> out = Filled<double>(3, 3, -1.0);
    Array2dT<double> dst;
    out.GetRoiView(Roi2d<int>(0, 1, 2, 2), dst);
    Transpose(src, dst);
    EXPECT_EQ(Read<double>(out), (std::vector<double>{-1, -1, -1, 1, 3, -1, 2, 4, -1}));
}

// A matrix large enough to be moved in blocks of rows, as a region of a larger array
// into a region of another: every element lands at its mirrored place, with one thread
// and with four. value(x, y): the element at column x, row y of the larger array.
template <class T, class Value>
void CheckLargeRegionsInBlocks(Value value) {
    // Large enough for blocks that pay for their threads.
    const int w = 1301, h = 1157;
    Array2dT<T> big = Filled<T>(w + 3, h + 2, T(0));
    for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 3; ++x) big.GetRowData(y)[x] = value(x, y);
    Array2dT<T> src;
    big.GetRoiView(Roi2d<int>(2, 1, w, h), src);
    const T outside = T(255);  // around the destination region
    const int saved = GetThreadPoolSize();
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (int threads : {1, 4, all}) {
        ASSERT_TRUE(SetThreadPoolSize(threads));
        Array2dT<T> out = Filled<T>(h + 1, w + 2, outside);
        Array2dT<T> dst;
        out.GetRoiView(Roi2d<int>(1, 2, h, w), dst);
        Transpose(src, dst);
        long wrong = 0;
        for (int y = 0; y < w + 2; ++y)
            for (int x = 0; x < h + 1; ++x) {
                const bool inside = x >= 1 && y >= 2;
                const T want = inside ? value(y - 2 + 2, x - 1 + 1) : outside;
                if (out.GetRowData(y)[x] != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << threads << " threads";
    }
    SetThreadPoolSize(saved);
}

TEST(Transpose, LargeRegionsInBlocks) {
    CheckLargeRegionsInBlocks<double>([](int x, int y) { return x + 1000.0 * y; });
    CheckLargeRegionsInBlocks<float>([](int x, int y) { return static_cast<float>(x + 2048 * y); });
    CheckLargeRegionsInBlocks<unsigned short>([](int x, int y) { return static_cast<unsigned short>(x + 37 * y); });
    // Bytes: a pattern whose period is prime in both directions.
    CheckLargeRegionsInBlocks<unsigned char>(
        [](int x, int y) { return static_cast<unsigned char>((x * 7 + y * 13) % 251); });
}

TEST(Transpose, MultiChannelPixelsMoveWhole) {
    // Three channels: a 2 x 1 row of pixels becomes a 1 x 2 column, samples in order.
    const Array2dT<unsigned char> rgb = Image<unsigned char>(2, 1, {1, 2, 3, 4, 5, 6}, C3);
    Array2dT<unsigned char> col = Filled<unsigned char>(1, 2, 0, C3);
    Transpose(rgb, col);
    EXPECT_EQ(Read<unsigned char>(col), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    // Alpha stays with its pixel.
    const Array2dT<float> a = Image<float>(2, 2, {1, 1, 1, 10, 2, 2, 2, 20, 3, 3, 3, 30, 4, 4, 4, 40}, AC4);
    Array2dT<float> b = Filled<float>(2, 2, 0.f, AC4);
    Transpose(a, b);
    EXPECT_EQ(Read<float>(b), (std::vector<float>{1, 1, 1, 10, 3, 3, 3, 30, 2, 2, 2, 20, 4, 4, 4, 40}));
    // Layouts that form no variant.
    const Array2dT<unsigned char> gray = Image<unsigned char>(2, 1, {1, 2});
    EXPECT_EQ(ErrorOf([&] { Transpose(gray, col); }), Msg("Illegal input value"));
    const Array2dT<double> d3 = Filled<double>(2, 1, 1.0, C3);
    Array2dT<double> e3 = Filled<double>(1, 2, 0.0, C3);
    EXPECT_EQ(ErrorOf([&] { Transpose(d3, e3); }), Msg("Illegal input value"));
    EXPECT_EQ(Read<double>(e3), std::vector<double>(6, 0.0));
}

TEST(Transpose, InPlace) {
    Array2dT<double> d = Image<double>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Transpose(d);
    EXPECT_EQ(Read<double>(d), (std::vector<double>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    Array2dT<float> f = Image<float>(2, 2, {1, 2, 3, 4});
    Transpose(f);
    EXPECT_EQ(Read<float>(f), (std::vector<float>{1, 3, 2, 4}));
    Array2dT<int> i3 = Image<int>(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, C3);
    Transpose(i3);
    EXPECT_EQ(Read<int>(i3), (std::vector<int>{1, 2, 3, 7, 8, 9, 4, 5, 6, 10, 11, 12}));

    Array2dT<double> d23 = Image<double>(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ErrorOf([&] { Transpose(d23); }), Msg("Sizes mismatch"));
    Array2dT<float> f23 = Image<float>(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ErrorOf([&] { Transpose(f23); }), Msg("Sizes of image must be square"));
    EXPECT_EQ(Read<float>(f23), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    Array2dT<int> planar(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { Transpose(planar); }), Msg("Illegal input value"));
    Array2dT<double> d3 = Filled<double>(2, 2, 0.0, C3);
    EXPECT_EQ(ErrorOf([&] { Transpose(d3); }), Msg("Illegal input value"));
}

}  // namespace
