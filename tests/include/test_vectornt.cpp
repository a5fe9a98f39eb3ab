// Typed vectors: shape, flat fill, fills at indices and under a mask, shortening
// without reallocation and checked element access.
#include <gtest/gtest.h>

#include <vector>

#include "TestUtil.h"
#include "VectorNT.h"

namespace {

// Checks how VectorNT sets its length, fills its elements and shares its buffer. Memory copies out
// the whole allocation rather than the current length, so a test also sees the elements a fill
// must leave alone. Indices builds the index lists for the indexed fill. After a refused fill the
// memory is compared again, which shows that the arguments are checked before anything is written.
// SafeVectorNT adds subscripts that are checked against the buffer.
template <class T>
std::vector<T> Memory(const VectorNT<T>& v) {
    const T* p = reinterpret_cast<const T*>(v.memData);
    return std::vector<T>(p, p + v.GetNumEl());
}

VectorNT<int> Indices(std::initializer_list<int> values) {
    VectorNT<int> v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values) v.GetData()[i++] = x;
    return v;
}

TEST(VectorNT, IsAnNByOneArrayOfOneDimension) {
    VectorNT<float> v(5);
    EXPECT_EQ(v.GetLength(), 5);
    EXPECT_EQ(v.GetDimsNum(), 1);
    // The shape is stored as two sizes, 5 and 1, although the vector counts as having one
    // dimension.
    EXPECT_EQ(v.GetDims().GetSize(), 2);
    EXPECT_EQ(v.GetDims()[0], 5);
    EXPECT_EQ(v.GetDims()[1], 1);
    EXPECT_EQ(v.GetRoi(), Roi2d<int>(0, 0, 5, 1));
    EXPECT_EQ(v.GetPlanesNum(), 1);
    EXPECT_EQ(v.roiData, v.memData);
    v.Set(2.5f);
    EXPECT_EQ(Memory(v), std::vector<float>(5, 2.5f));
}

TEST(VectorNT, SetLengthShortensWithoutReallocating) {
    VectorNT<double> v(5);
    v.Set(1.0);
    const double* buffer = v.GetData();
    v.SetLength(3);
    EXPECT_EQ(v.GetLength(), 3);
    // Shortening changes what the vector reports: two dimensions instead of one, while the element
    // count stays at the 5 allocated.
    EXPECT_EQ(v.GetDimsNum(), 2);
    EXPECT_EQ(v.GetNumEl(), 5);
    EXPECT_EQ(v.GetData(), buffer);
    v.Set(4.0);
    EXPECT_EQ(Memory(v), (std::vector<double>{4, 4, 4, 1, 1}));
    // The limit is the current length of 3, not the 5 elements allocated, so a shortened vector
    // cannot be lengthened again this way.
    EXPECT_FAILS_WITH(v.SetLength(4), "Size is out of range");
    EXPECT_FAILS_WITH(v.SetLength(-1), "Size is out of range");
    EXPECT_EQ(v.GetLength(), 3);
    v.SetLength(0);
    v.Set(8.0);  // an empty vector fills nothing and succeeds
    EXPECT_EQ(Memory(v), (std::vector<double>{4, 4, 4, 1, 1}));
}

TEST(VectorNT, EmptyVectorThenInit) {
    VectorNT<int> v;
    EXPECT_EQ(v.GetLength(), 0);
    EXPECT_EQ(v.GetData(), nullptr);
    v.Set(3);  // nothing to fill; the block fill must not see a length of 0
    v.Init(10);
    EXPECT_EQ(v.GetLength(), 10);
    EXPECT_EQ(v.GetDimsNum(), 1);
    v.Set(3);
    EXPECT_EQ(Memory(v), std::vector<int>(10, 3));
}

TEST(VectorNT, InitLeavesOtherHoldersTheirBuffer) {
    VectorNT<short> v(4);
    v.Set(1);
    VectorNT<short> keeper(v);
    // Init gives v a new buffer and drops its share of the old one, so keeper becomes the sole
    // holder with its values intact.
    v.Init(2);
    EXPECT_EQ(keeper.GetReferenceNum(), 1);
    EXPECT_EQ(Memory(keeper), std::vector<short>(4, 1));
    EXPECT_NE(v.GetData(), keeper.GetData());
}

TEST(VectorNT, MaskedFill) {
    VectorNT<float> v(5);
    v.Set(0);
    VectorNT<unsigned char> mask(5);
    const unsigned char bytes[] = {0, 1, 0, 255, 0};
    for (int i = 0; i < 5; ++i) mask.GetData()[i] = bytes[i];
    // Any nonzero mask byte selects its element: both 1 and 255 do.
    v.Set(7, mask);
    EXPECT_EQ(Memory(v), (std::vector<float>{0, 7, 0, 7, 0}));

    VectorNT<unsigned char> shortMask(4);
    shortMask.Set(1);
    EXPECT_FAILS_WITH(v.Set(9, shortMask), "Sizes mismatch");
    EXPECT_EQ(Memory(v), (std::vector<float>{0, 7, 0, 7, 0}));

    // A plain array as mask counts its whole buffer.
    ArrayNT<unsigned char> plain(Vec({5, 1}));
    plain.Set(0);
    plain.GetData()[4] = 1;
    v.Set(2, plain);
    EXPECT_EQ(Memory(v), (std::vector<float>{0, 7, 0, 7, 2}));
}

TEST(VectorNT, IndexedFill) {
    VectorNT<unsigned short> v(5);
    v.Set(0);
    // Indices may come in any order and may repeat; element 4 is simply written twice.
    v.Set(7, Indices({4, 0, 4}));
    EXPECT_EQ(Memory(v), (std::vector<unsigned short>{7, 0, 0, 0, 7}));
    // Index 1 is valid and comes first, yet element 1 stays 0 below: the whole list is checked
    // before the first write.
    EXPECT_FAILS_WITH(v.Set(9, Indices({1, 5})), "Index out of range");
    EXPECT_FAILS_WITH(v.Set(9, Indices({-1})), "Index out of range");
    EXPECT_EQ(Memory(v), (std::vector<unsigned short>{7, 0, 0, 0, 7}));
}

TEST(SafeVectorNT, IndexBoundIsTheBufferLength) {
    SafeVectorNT<double> v(4);
    v.Set(0);
    v[3] = 1.5;
    const SafeVectorNT<double>& c = v;
    EXPECT_EQ(c[3], 1.5);
    EXPECT_FAILS_WITH(v[4], "Index out of range");
    EXPECT_FAILS_WITH(v[-1], "Index out of range");
    EXPECT_FAILS_WITH(c[4], "Index out of range");
    // Shortening to 2 does not tighten the subscript check, so index 3 of the 4 allocated elements
    // is still accepted.
    v.SetLength(2);
    EXPECT_EQ(v[3], 1.5);

    SafeVectorNT<float> empty(0);
    EXPECT_FAILS_WITH(empty[0], "Index out of range");
}

TEST(VectorNT, SharesLikeEveryTypedArray) {
    VectorNT<int> a(3);
    a.Set(1);
    VectorNT<int> b;
    b = a;
    EXPECT_EQ(a.GetReferenceNum(), 2);
    // The assignment shared the buffer, so a write through b shows up in a.
    b.GetData()[1] = 5;
    EXPECT_EQ(Memory(a), (std::vector<int>{1, 5, 1}));
    Array2dT<int>& image = a;  // a vector is a one-row image
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 1);
    image.Set(2);  // dispatches to the vector's fill
    EXPECT_EQ(Memory(b), std::vector<int>(3, 2));
}

}  // namespace
