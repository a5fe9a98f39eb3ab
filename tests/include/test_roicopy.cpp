// Region copy and fill: the walk over N-dimensional regions, its checks, empty
// regions, interleaved pixels and every element type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ArrayNT.h"
#include "TestUtil.h"

namespace {

// Fills the whole memory of a float array with its element index.
void Number(ArrayNT<float>& a, float base = 0) {
    float* p = a.ArrayNT<float>::GetData();
    for (int i = 0; i < a.GetNumEl(); ++i) p[i] = base + static_cast<float>(i);
}

std::vector<float> Elements(const ArrayNT<float>& a) {
    const float* p = a.ArrayNT<float>::GetData();
    return std::vector<float>(p, p + a.GetNumEl());
}

// The worked case: source 5 x 4 with region (1, 1, 2, 2) into destination 3 x 3
// with region (0, 1, 2, 2): elements 6, 7, 11, 12 go to 3, 4, 6, 7.
TEST(CopyRoi, WorkedTwoDimensionalCase) {
    ArrayNT<float> src(Vec({5, 4}));
    ArrayNT<float> dst(Vec({3, 3}));
    Number(src);
    Number(dst, 100);
    src.SetRoi(Vec({1, 1}), Vec({2, 2}));
    dst.SetRoi(Vec({0, 1}), Vec({2, 2}));
    dst.CopyRoi(src);
    const std::vector<float> expected = {100, 101, 102, 6, 7, 105, 11, 12, 108};
    EXPECT_EQ(Elements(dst), expected);
    EXPECT_EQ(src.GetReferenceNum(), 1);
    EXPECT_EQ(dst.GetReferenceNum(), 1);
    EXPECT_EQ(dst.GetStartingPoint(1), 1);
    EXPECT_EQ(src.GetRoiSize(0), 2);
}

TEST(CopyRoi, PastesIntoTheInsideOfALargerArray) {
    ArrayNT<float> small(Vec({3, 3}));
    ArrayNT<float> big(Vec({5, 5}));
    Number(small, 1);
    big.Set(0);
    big.SetRoi(Vec({1, 1}), Vec({3, 3}));
    big.CopyRoi(small);
    const std::vector<float> expected = {0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 7, 8, 9, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Elements(big), expected);
}

// Three dimensions with regions at different places, against a subscript loop.
TEST(CopyRoi, ThreeDimensionalRegionsMatchASubscriptLoop) {
    ArrayNT<float> src(Vec({6, 5, 4}));
    ArrayNT<float> dst(Vec({4, 7, 3}));
    Number(src);
    Number(dst, 1000);
    src.SetRoi(Vec({2, 1, 1}), Vec({3, 3, 2}));
    dst.SetRoi(Vec({1, 3, 0}), Vec({3, 3, 2}));
    std::vector<float> expected = Elements(dst);
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                expected[(1 + x) + (3 + y) * 4 + z * 28] = static_cast<float>((2 + x) + (1 + y) * 6 + (1 + z) * 30);
    dst.CopyRoi(src);
    EXPECT_EQ(Elements(dst), expected);
}

TEST(CopyRoi, ShapeMismatchIsRefusedBeforeWriting) {
    ArrayNT<float> src(Vec({3, 3}));
    ArrayNT<float> flat(Vec({9}));
    ArrayNT<float> other(Vec({3, 4}));
    Number(src);
    flat.Set(-1);
    other.Set(-1);
    EXPECT_FAILS_WITH(flat.CopyRoi(src), "Dimension mismatch");
    EXPECT_FAILS_WITH(other.CopyRoi(src), "Dimension mismatch");
    EXPECT_EQ(Elements(flat), std::vector<float>(9, -1));
    EXPECT_EQ(Elements(other), std::vector<float>(12, -1));
}

TEST(CopyRoi, EmptySourceReturnsWithoutChecks) {
    ArrayNT<float> empty;
    ArrayNT<float> dst(Vec({2, 2, 2}));
    dst.Set(5);
    dst.CopyRoi(empty);
    EXPECT_EQ(Elements(dst), std::vector<float>(8, 5));
}

// Empty regions copy and fill nothing and succeed: the block primitives refuse a
// run of length 0, so no such run may reach them.
TEST(CopyRoi, EmptyRegionsCopyAndFillNothing) {
    for (const auto& sizes : {Vec({0, 3}), Vec({3, 0}), Vec({0, 0})}) {
        ArrayNT<float> src(Vec({4, 4}));
        ArrayNT<float> dst(Vec({4, 4}));
        Number(src);
        dst.Set(-1);
        src.SetRoi(Vec({1, 1}), sizes);
        dst.SetRoi(Vec({0, 0}), sizes);
        dst.CopyRoi(src);
        dst.Set(7);
        EXPECT_EQ(Elements(dst), std::vector<float>(16, -1));
    }
    ArrayNT<float> none(Vec({0, 5}));
    none.Set(1);
    ArrayNT<float> other(Vec({0, 5}));
    other.CopyRoi(none);
}

TEST(CopyRoi, OneDimensionalRegion) {
    ArrayNT<float> src(Vec({8}));
    ArrayNT<float> dst(Vec({6}));
    Number(src);
    dst.Set(0);
    src.SetRoi(Vec({3}), Vec({4}));
    dst.SetRoi(Vec({1}), Vec({4}));
    dst.CopyRoi(src);
    EXPECT_EQ(Elements(dst), (std::vector<float>{0, 3, 4, 5, 6, 0}));
}

TEST(SetRoi, FillsTheRegionOnly) {
    ArrayNT<float> a(Vec({4, 3, 2}));
    a.Set(1);
    EXPECT_EQ(Elements(a), std::vector<float>(24, 1));
    a.SetRoi(Vec({1, 1, 1}), Vec({2, 2, 1}));
    a.Set(9);
    std::vector<float> expected(24, 1);
    for (int idx : {17, 18, 21, 22}) expected[idx] = 9;
    EXPECT_EQ(Elements(a), expected);
    EXPECT_EQ(a.GetReferenceNum(), 1);
}

TEST(SetRoi, FillThroughOneViewIsSeenByAnother) {
    Array2dT<float> image(Size2d<int>(4, 4), C1);
    image.Set(0);
    Array2dT<float> left, right;
    image.GetRoiView(Roi2d<int>(0, 0, 2, 4), left);
    image.GetRoiView(Roi2d<int>(1, 1, 2, 2), right);
    left.Set(5);
    EXPECT_EQ(right.GetData()[0], 5);
    EXPECT_EQ(right.GetData()[1], 0);
    EXPECT_EQ(image.GetReferenceNum(), 3);
}

TEST(SetRoi, ArrayWithoutDimensionsIsLeftAlone) {
    ArrayNT<float> scalar(Vec({1}));
    scalar.Set(3);
    scalar.Reshape(CVector2<int>());
    EXPECT_EQ(scalar.GetDimsNum(), 0);
    scalar.Set(4);
    EXPECT_EQ(scalar.GetData()[0], 3);
}

// An interleaved image counts dimension 0 in pixels: a run of n pixels is
// n x samples elements, and the region's origin is samples x roiX elements in.
TEST(Interleaved, FillAndCopyWholePixels) {
    Open<Array2dT<unsigned char>> rgb(Size2d<int>(4, 3), C3);
    rgb.ArrayNT<unsigned char>::Set(0);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(rgb.ArrayNT<unsigned char>::GetData()[i], 0);
    rgb.SetRoi(Roi2d<int>(1, 1, 2, 1));
    rgb.Set(7);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(rgb.ArrayNT<unsigned char>::GetData()[i], (i >= 15 && i < 21) ? 7 : 0) << i;

    Array2dT<unsigned char> copy(Size2d<int>(2, 1), C3);
    copy.Set(1);
    copy.CopyRoi(rgb);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(copy.GetData()[i], 7);

    Array2dT<unsigned char> gray(Size2d<int>(2, 1), C1);
    EXPECT_FAILS_WITH(gray.CopyRoi(rgb), "Dimension mismatch");
}

// Wrapped interleaved memory counts its dimensions in elements; the copy between
// the two shapes of one image moves the same bytes.
TEST(Interleaved, WrappedMemoryCountsElements) {
    unsigned char pixels[2 * 2 * 3];
    for (int i = 0; i < 12; ++i) pixels[i] = static_cast<unsigned char>(i + 1);
    ArrayNT<unsigned char> wrapped;
    wrapped.InitData(pixels, Size2d<int>(2, 2), C3);
    ArrayNT<unsigned char> copy(Vec({6, 2}));
    copy.CopyRoi(wrapped);
    EXPECT_EQ(std::memcmp(copy.GetData(), pixels, 12), 0);
}

template <class T> T Value(int v) { return static_cast<T>(v); }
template <> Ipp32fc Value<Ipp32fc>(int v) { return Ipp32fc{static_cast<float>(v), -static_cast<float>(v)}; }
template <> Ipp64fc Value<Ipp64fc>(int v) { return Ipp64fc{static_cast<double>(v), 0.5}; }

template <class T>
class RegionTypeTest : public ::testing::Test {};
using ElementTypes = ::testing::Types<unsigned char, signed char, unsigned short, short, unsigned int, int, float,
                                      Ipp32fc, std::uint64_t, std::int64_t, double, Ipp64fc>;
TYPED_TEST_SUITE(RegionTypeTest, ElementTypes);

// Every element type fills and copies whole elements (both parts of a complex).
TYPED_TEST(RegionTypeTest, FillAndCopyMoveWholeElements) {
    ArrayNT<TypeParam> src(Vec({3, 2}));
    src.Set(Value<TypeParam>(5));
    src.SetRoi(Vec({1, 0}), Vec({2, 2}));
    src.Set(Value<TypeParam>(9));
    ArrayNT<TypeParam> dst(Vec({2, 2}));
    dst.CopyRoi(src);
    const TypeParam nine = Value<TypeParam>(9), five = Value<TypeParam>(5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(&dst.GetData()[i], &nine, sizeof(TypeParam)), 0) << i;
    EXPECT_EQ(std::memcmp(&src.GetData()[0], &five, sizeof(TypeParam)), 0);
    EXPECT_EQ(std::memcmp(&src.GetData()[3], &five, sizeof(TypeParam)), 0);
}

}  // namespace
