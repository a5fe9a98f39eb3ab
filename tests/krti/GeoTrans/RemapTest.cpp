// The remap operation: map checks, offsets, the three samplers at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ArrayNT.h"
#include "Exception.h"
#include "GeoTrans/Remap.h"
#include "GeoTransTestSupport.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 1 x n map row from values.
Array2dT<float> MapRow(const std::vector<float>& v) {
    Array2dT<float> m(Size2d<int>(int(v.size()), 1), C1);
    for (std::size_t i = 0; i < v.size(); ++i) m.GetRowData(0)[i] = v[i];
    return m;
}

template <class T>
std::vector<T> Sample(const Array2dT<T>& src, const std::vector<float>& xs, float y, int code, T fill,
                      double ox = 0, double oy = 0) {
    const Array2dT<float> xm = MapRow(xs), ym = MapRow(std::vector<float>(xs.size(), y));
    Array2dT<T> dst(Size2d<int>(int(xs.size()), 1), C1);
    const double off[2] = {ox, oy};
    RemapImage(src, dst, xm, ym, code, fill, off);
    return std::vector<T>(dst.GetRowData(0), dst.GetRowData(0) + xs.size());
}

Array2dT<float> Row(const std::vector<float>& v, int rows = 3) {
    Array2dT<float> a(Size2d<int>(int(v.size()), rows), C1);
    for (int y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < v.size(); ++x) a.GetRowData(y)[x] = v[x];
    return a;
}

TEST(Remap, NearestEdges) {
    const Array2dT<float> src = Row({10, 20, 30, 40});
    EXPECT_EQ(Sample<float>(src, {-0.5f, -0.49f, 3.5f, 2.5f, -1.5f, 3.49f}, 1, 1, -1),
              (std::vector<float>{-1, 10, -1, 40, -1, 40}));
    // A NaN or far position gives the fill.
    EXPECT_EQ(Sample<float>(src, {kNaN, 3e9f, -3e9f}, 1, 1, -1), (std::vector<float>{-1, -1, -1}));
    EXPECT_EQ(Sample<float>(src, {kNaN}, 1, 2, -1), (std::vector<float>{-1}));
    EXPECT_EQ(Sample<float>(src, {kNaN}, 1, 4, -1), (std::vector<float>{-1}));
}

TEST(Remap, BilinearEdgesAndOneStoreConversion) {
    const Array2dT<float> src = Row({10, 20, 30, 40});
    // -0.5: half fill, half edge; W - 1 exactly: the last pixel; W: the fill.
    EXPECT_EQ(Sample<float>(src, {-0.5f, 3.0f, 4.0f, 1.25f}, 1, 2, 2), (std::vector<float>{6, 40, 2, 22.5f}));
    // 0 and 255 midway: 128 wherever the pair stands (interior or first column).
    Array2dT<unsigned char> b(Size2d<int>(5, 4), C1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) b.GetRowData(y)[x] = x % 2 ? 255 : 0;
    EXPECT_EQ(Sample<unsigned char>(b, {0.5f, 1.5f, 2.5f}, 1, 2, 0), (std::vector<unsigned char>{128, 128, 128}));
    // A NaN fill does not reach whole-number positions on the last row and column.
    const std::vector<float> got = Sample<float>(src, {0, 1, 2, 3}, 2, 2, kNaN);
    EXPECT_EQ(got, (std::vector<float>{10, 20, 30, 40}));
}

TEST(Remap, BicubicEdges) {
    Array2dT<unsigned char> step(Size2d<int>(6, 5), C1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) step.GetRowData(y)[x] = x < 3 ? 0 : 255;
    // Overshoots next to the step are clamped; x = W + 1 is all outside: the fill.
    const std::vector<unsigned char> v = Sample<unsigned char>(step, {1.5f, 3.5f, 7.0f}, 2, 4, 9);
    EXPECT_EQ(v, (std::vector<unsigned char>{0, 255, 9}));
    // Float keeps the undershoot and overshoot that the uint8 image clamps.
    const Array2dT<float> fs = Row({0, 0, 0, 255, 255, 255}, 5);
    const std::vector<float> f = Sample<float>(fs, {1.5f, 3.5f}, 2, 4, 0);
    EXPECT_LT(f[0], 0.0f);
    EXPECT_GT(f[1], 255.0f);
    // Whole numbers give the pixels, even with a NaN fill.
    const Array2dT<float> src = Row({10, 20, 30, 40}, 4);
    EXPECT_EQ(Sample<float>(src, {0, 1, 2, 3}, 0, 4, kNaN), (std::vector<float>{10, 20, 30, 40}));
}

TEST(Remap, OffsetsAndMapChecks) {
    const Array2dT<float> src = Row({10, 20, 30, 40});
    // 1-based maps with offsets (-1, -1) equal 0-based maps.
    EXPECT_EQ(Sample<float>(src, {1.5f, 2, 4}, 2, 2, 0, -1, -1), Sample<float>(src, {0.5f, 1, 3}, 1, 2, 0));
    // A NaN offset: every position is outside.
    EXPECT_EQ(Sample<float>(src, {1, 2}, 1, 2, -7, std::nan(""), 0), (std::vector<float>{-7, -7}));
    Array2dT<float> dst(Size2d<int>(2, 1), C1);
    dst.Set(5);
    const double zero[2] = {0, 0};
    const Array2dT<float> empty, map32(Size2d<int>(3, 2), C1), map21 = MapRow({0, 1}), map11 = MapRow({0});
    EXPECT_EQ(ErrorOf([&] { RemapImage(src, dst, empty, map32, 1, 0.0f, zero); }),
              "Error Message: Sizes mismatch: xMap,yMap");
    EXPECT_EQ(ErrorOf([&] { RemapImage(src, dst, map21, map21, 3, 0.0f, zero); }), "Error Message: unsupported value");
    EXPECT_EQ(ErrorOf([&] { RemapImage(src, dst, map11, map11, 1, 0.0f, zero); }), "Error Message: Region Size Error");
    EXPECT_EQ(dst.GetRowData(0)[0], 5.0f);
    // Larger maps: their top-left part serves.
    Array2dT<float> big = MapRow({1, 2, 3, 0});
    RemapImage(src, dst, big, big, 1, 0.0f, zero);
    EXPECT_EQ(dst.GetRowData(0)[0], 20.0f);
    // A three-channel source: "unsupported value".
    Array2dT<float> rgb(Size2d<int>(2, 1), C3), rgbDst(Size2d<int>(2, 1), C3);
    EXPECT_EQ(ErrorOf([&] { RemapImage(rgb, rgbDst, map21, map21, 1, 0.0f, zero); }), "Error Message: unsupported value");
    // An empty destination writes nothing and raises nothing.
    Array2dT<float> none;
    EXPECT_EQ(ErrorOf([&] { RemapImage(src, none, empty, empty, 2, 0.0f, zero); }), "<no error>");
}

TEST(Remap, SampledPointsKeepTheirValue) {
    Array2dT<unsigned char> b(Size2d<int>(3, 3), C1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) b.GetRowData(y)[x] = static_cast<unsigned char>(10 + x);
    const float xs[3] = {0.5f, 1.0f, 5.0f}, ys[3] = {1, 1, 1};
    float out[3];
    SamplePoints(b, xs, ys, 3, 2, -1.0f, out);
    EXPECT_EQ(out[0], 10.5f);
    EXPECT_EQ(out[1], 11.0f);
    EXPECT_EQ(out[2], -1.0f);
}

}  // namespace
