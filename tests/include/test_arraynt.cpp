// Typed arrays: element types, the two accessor bases, construction forms,
// wrapping caller memory, sharing and checked assignment.
#include <gtest/gtest.h>

#include <cstdint>

#include "ArrayNT.h"
#include "TestUtil.h"

namespace {

// Element type -> (IppDataType code, bytes): every instance fixes its code and size.
template <class T> struct Expect;
template <> struct Expect<unsigned char> { static constexpr int code = 1, bytes = 1; };
template <> struct Expect<signed char> { static constexpr int code = 3, bytes = 1; };
template <> struct Expect<unsigned short> { static constexpr int code = 5, bytes = 2; };
template <> struct Expect<short> { static constexpr int code = 7, bytes = 2; };
template <> struct Expect<unsigned int> { static constexpr int code = 9, bytes = 4; };
template <> struct Expect<int> { static constexpr int code = 11, bytes = 4; };
template <> struct Expect<float> { static constexpr int code = 13, bytes = 4; };
template <> struct Expect<Ipp32fc> { static constexpr int code = 14, bytes = 8; };
template <> struct Expect<std::uint64_t> { static constexpr int code = 15, bytes = 8; };
template <> struct Expect<std::int64_t> { static constexpr int code = 17, bytes = 8; };
template <> struct Expect<double> { static constexpr int code = 19, bytes = 8; };
template <> struct Expect<Ipp64fc> { static constexpr int code = 20, bytes = 16; };

template <class T>
class TypedArrayTest : public ::testing::Test {};
using ElementTypes = ::testing::Types<unsigned char, signed char, unsigned short, short, unsigned int, int, float,
                                      Ipp32fc, std::uint64_t, std::int64_t, double, Ipp64fc>;
TYPED_TEST_SUITE(TypedArrayTest, ElementTypes);

TYPED_TEST(TypedArrayTest, ConstructionFixesTheElementType) {
    ArrayNT<TypeParam> empty;
    EXPECT_EQ(empty.GetDataType(), Expect<TypeParam>::code);
    EXPECT_EQ(empty.GetNumEl(), 0);
    EXPECT_EQ(empty.GetData(), nullptr);

    Array2dT<TypeParam> image(Size2d<int>(3, 2), C1);
    EXPECT_EQ(image.GetDataType(), Expect<TypeParam>::code);
    EXPECT_EQ(image.GetPixelSize(), Expect<TypeParam>::bytes);
    EXPECT_EQ(image.GetNumEl(), 6);
    EXPECT_EQ(image.GetRowStep(), 3 * Expect<TypeParam>::bytes);

    ArrayNT<TypeParam> volume(Vec({2, 3, 4}));
    EXPECT_EQ(volume.GetDataType(), Expect<TypeParam>::code);
    EXPECT_EQ(volume.GetNumEl(), 24);
    EXPECT_EQ(volume.GetDimsNum(), 3);
}

TEST(TypedArray, RegionBasedAndMemoryBasedAccessors) {
    Open<Array2dT<float>> image(Size2d<int>(10, 10), C1);
    image.SetRoi(Roi2d<int>(2, 3, 4, 5));
    const float* mem = image.ArrayNT<float>::GetData();
    EXPECT_EQ(image.GetRowData(0), mem + 3 * 10 + 2);
    EXPECT_EQ(image.GetData(), image.GetRowData(0));
    EXPECT_EQ(image.GetRowData(2), mem + 5 * 10 + 2);

    Open<ArrayNT<float>> flat(Vec({10, 10}));
    flat.SetRoi(Roi2d<int>(2, 3, 4, 5));
    EXPECT_EQ(flat.GetRowData(0), flat.GetData());
    EXPECT_EQ(static_cast<const void*>(flat.GetData()), static_cast<const void*>(flat.memData));
    EXPECT_EQ(flat.GetRowData(2), flat.GetData() + 2 * 10);

    // Through a reference to the base class the derived accessors still apply.
    ArrayNT<float>& base = image;
    EXPECT_EQ(base.GetData(), mem + 32);
}

TEST(TypedArray, PlaneAddressesAreByteDistances) {
    Array2dT<short> planar(Size2d<int>(4, 3), P3);
    EXPECT_EQ(planar.GetPlanesNum(), 3);
    EXPECT_EQ(Bytes(planar.GetPlaneData(0), planar.GetPlaneData(1)), planar.GetPlaneStep());
    EXPECT_EQ(planar.GetPlaneStep(), 4 * 3 * 2);

    ArrayNT<short> volume(Vec({4, 3, 5}));
    EXPECT_EQ(Bytes(volume.GetPlaneData(0), volume.GetPlaneData(1)), volume.GetPlaneStep());
    EXPECT_EQ(Bytes(volume.GetPlaneData(0), volume.GetPlaneData(4)), 4 * 12 * 2);
}

TEST(TypedArray, ThreeDimensionalMixesTheBases) {
    Size3d size{6, 5, 4};
    Array3dT<float> volume(size);
    EXPECT_EQ(volume.GetDimsNum(), 3);
    EXPECT_EQ(volume.GetNumEl(), 120);
    volume.SetRoi(Vec({1, 2, 1}), Vec({3, 2, 2}));
    const float* mem = volume.ArrayNT<float>::GetData();
    const float* roi = mem + 1 + 2 * 6 + 1 * 30;
    EXPECT_EQ(volume.GetRowData(1), mem + 6);
    EXPECT_EQ(volume.GetData(), roi);
    EXPECT_EQ(volume.GetPlaneData(1), roi + 30);
}

TEST(TypedArray, WrappingCallerMemory) {
    unsigned char pixels[4 * 2 * 4] = {};
    {
        ArrayNT<unsigned char> interleaved;
        interleaved.InitData(pixels, Size2d<int>(4, 2), C3);
        EXPECT_EQ(interleaved.GetDims()[0], 12);
        EXPECT_EQ(interleaved.GetDims()[1], 2);
        EXPECT_EQ(interleaved.GetWidth(), 4);
        EXPECT_EQ(interleaved.GetHeight(), 2);
        EXPECT_EQ(interleaved.GetChannelType(), C3);
        EXPECT_TRUE(interleaved.external);
        EXPECT_EQ(interleaved.GetData(), pixels);

        ArrayNT<unsigned char> planar;
        planar.InitData(pixels, Size2d<int>(4, 2), P4);
        EXPECT_EQ(planar.GetDimsNum(), 3);
        EXPECT_EQ(planar.GetDims()[0], 4);
        EXPECT_EQ(planar.GetDims()[1], 2);
        EXPECT_EQ(planar.GetDims()[2], 4);
        ArrayNT<unsigned char> copy(planar);  // the last holder is a copy
        planar.Init(Vec({1}));
        copy.Set(9);
    }
    // The memory stayed the caller's: written through the wrapper, never freed.
    for (unsigned char p : pixels) EXPECT_EQ(p, 9);
}

TEST(TypedArray, PaddedBufferHasTheImageAsRegion) {
    Array2dT<int> padded(Size2d<int>(5, 4), Margins2d(1, 2, 3, 4), C1);
    EXPECT_EQ(padded.GetMemSize(), Size2d<int>(8, 11));
    EXPECT_EQ(padded.GetRoi(), Roi2d<int>(1, 3, 5, 4));
    EXPECT_EQ(padded.GetData(), padded.ArrayNT<int>::GetData() + 3 * 8 + 1);

    ArrayNT<int> again;
    again.InitPadded(Size2d<int>(5, 4), Margins2d(1, 2, 3, 4), C1);
    EXPECT_EQ(again.GetRoi(), Roi2d<int>(1, 3, 5, 4));
    EXPECT_FAILS_WITH(again.InitPadded(Size2d<int>(5, 4), Margins2d(0, -1, 0, 0), C1), "Region size error");
}

TEST(TypedArray, CopiesAndAssignmentsShareTheBuffer) {
    Array2dT<float> a(Size2d<int>(3, 3), C1);
    a.Set(1.0f);
    Array2dT<float> b(a);
    EXPECT_EQ(a.GetReferenceNum(), 2);
    b.GetData()[4] = 5.0f;
    EXPECT_EQ(a.GetData()[4], 5.0f);

    Array2dT<float> c;
    c = a;
    EXPECT_EQ(a.GetReferenceNum(), 3);
    c = c;
    EXPECT_EQ(a.GetReferenceNum(), 3);
    EXPECT_EQ(c.GetData(), a.GetData());
}

TEST(TypedArray, AssignChecksTypeThenIdentity) {
    ArrayNT<float> f(Vec({2, 2}));
    ArrayNT<int> i(Vec({2, 2}));
    EXPECT_FAILS_WITH(f.Assign(i), "Types mismatch");
    EXPECT_FAILS_WITH(f.Assign(f), "Src and Dst are the same object");
    EXPECT_EQ(f.GetReferenceNum(), 1);

    const ArrayN& untyped = i;
    ArrayNT<int> shared;
    shared.Assign(untyped);
    EXPECT_EQ(shared.GetData(), i.GetData());
    EXPECT_EQ(i.GetReferenceNum(), 2);
}

TEST(TypedArray, AddressFromSubscriptsIgnoresTheRegion) {
    ArrayNT<double> volume(Vec({4, 3, 2}));
    volume.SetRoi(Vec({1, 1, 1}), Vec({2, 2, 1}));
    EXPECT_EQ(volume.GetAddress(Vec({3, 2, 1})), volume.GetData() + 3 + 2 * 4 + 1 * 12);
    EXPECT_FAILS_WITH(volume.GetAddress(Vec({3, 2})), "Index length must match the number of dimensions.");
}

}  // namespace
