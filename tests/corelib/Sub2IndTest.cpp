// Linear index <-> subscripts.
#include <gtest/gtest.h>

#include "ArrayNT.h"
#include "ArrayProbe.h"
#include "Sub2Ind.h"
#include "VectorNT.h"

using Ints = std::vector<int>;

namespace {
Ints I2S(const ArrayN& a, int index, int n) {
    CVector2<int> s(n);
    Ind2Sub(a, index, s);
    return Std(s);
}
}  // namespace

TEST(Sub2Ind, RoundTripAtTheOrigin) {
    ArrayProbe a(ipp8u, V({3, 4}));
    EXPECT_EQ(I2S(a, 7, 2), (Ints{1, 2}));
    EXPECT_EQ(Sub2Ind(a, V({1, 2})), 7);
    for (int i = 0; i < 12; ++i) {
        CVector2<int> s(2);
        Ind2Sub(a, i, s);
        EXPECT_EQ(Sub2Ind(a, s), i);
    }
}

TEST(Sub2Ind, RegionStartsAndWrapping) {
    ArrayProbe a(ipp8u, V({3, 4}));
    a.SetRoi(V({1, 1}), V({2, 3}));
    EXPECT_EQ(Sub2Ind(a, V({0, 0})), 4);
    EXPECT_EQ(I2S(a, 4, 2), (Ints{1, 1}));
    ArrayProbe b(ipp8u, V({3, 4}));
    EXPECT_EQ(I2S(b, 13, 2), (Ints{1, 0}));  // the last dimension wraps
    EXPECT_EQ(I2S(b, -1, 2), (Ints{-1, 0}));
    EXPECT_EQ(I2S(b, 7, 1), (Ints{1}));
    EXPECT_EQ(Sub2Ind(b, V({3, 0})), 3);  // not checked against the sizes
}

TEST(Sub2Ind, ThreeVectorForm) {
    EXPECT_EQ(Sub2Ind(V({1, 10}), V({1, 1}), V({2, 3})), 3 + 40);
    EXPECT_EQ(Sub2Ind(V({1, 10}), V({1, 1}), CVector2<int>()), 0);
    EXPECT_EQ(Sub2Ind(V({1, 10, 100}), V({0, 0, 0}), V({2})), 2);
    EXPECT_EQ(ErrorOf([] { Sub2Ind(V({1}), V({0, 0}), V({1, 1})); }), "Error Message: Sizes mismatch");
}

TEST(Sub2Ind, TypedVectorForm) {
    ArrayProbe a(ipp8u, V({3, 4, 2}));
    VectorNT<int> s(3);
    s.GetData()[0] = 2;
    s.GetData()[1] = 1;
    s.GetData()[2] = 1;
    EXPECT_EQ(Sub2Ind(a, s), 2 + 3 + 12);
    VectorNT<int> two(2);
    EXPECT_EQ(ErrorOf([&] { Sub2Ind(a, two); }), "Error Message: Number of sub-indices must match the array dimensions.");
}

TEST(Sub2Ind, CountChecks) {
    ArrayProbe a(ipp8u, V({3, 4}));
    const char* dims = "Error Message: Number of sub-indices must match the array dimensions.";
    EXPECT_EQ(ErrorOf([&] { Sub2Ind(a, V({1, 1, 1})); }), dims);
    EXPECT_EQ(ErrorOf([&] { I2S(a, 1, 3); }), dims);
    ArrayProbe empty(ipp8u, V({0, 4}));
    EXPECT_EQ(ErrorOf([&] { I2S(empty, 1, 1); }), "Error Message: index is out of range");
}

TEST(Sub2Ind, MatrixForms) {
    ArrayProbe a(ipp8u, V({3, 4}));
    // Five rows of two subscripts.
    Array2dT<int> sub(Size2d<int>(2, 5), C1);
    const int values[5][2] = {{0, 0}, {1, 2}, {2, 3}, {2, 0}, {0, 1}};
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 2; ++i) sub.GetRowData(r)[i] = values[r][i];
    VectorNT<int> idx(5);
    Sub2Ind(a, sub, idx);
    EXPECT_EQ((Ints{idx.GetData()[0], idx.GetData()[1], idx.GetData()[2], idx.GetData()[3], idx.GetData()[4]}),
              (Ints{0, 7, 11, 2, 3}));

    Array2dT<int> back(Size2d<int>(2, 5), C1);
    Ind2Sub(a, idx, back);
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 2; ++i) EXPECT_EQ(back.GetRowData(r)[i], values[r][i]) << r << "," << i;

    VectorNT<int> four(4);
    EXPECT_EQ(ErrorOf([&] { Sub2Ind(a, sub, four); }), "Error Message: Sub, Ind sizes mismatch.");
    EXPECT_EQ(ErrorOf([&] { Ind2Sub(a, four, back); }), "Error Message: Sub, Ind sizes mismatch.");
    Array2dT<int> wide(Size2d<int>(3, 5), C1);
    EXPECT_EQ(ErrorOf([&] { Sub2Ind(a, wide, four); }),
              "Error Message: Number of sub-indices must match the array dimensions.");
}

TEST(Sub2Ind, MatrixFormReadsTheRegion) {
    ArrayProbe a(ipp8u, V({3, 4}));
    // Subscripts in the region (1, 1, 2, 2) of a 4 x 3 matrix.
    Array2dT<int> m(Size2d<int>(4, 3), C1);
    m.SetRoi(V({1, 1}), V({2, 2}));
    m.GetRowData(0)[0] = 1;
    m.GetRowData(0)[1] = 1;
    m.GetRowData(1)[0] = 2;
    m.GetRowData(1)[1] = 3;
    VectorNT<int> idx(2);
    Sub2Ind(a, m, idx);
    EXPECT_EQ(idx.GetData()[0], 4);
    EXPECT_EQ(idx.GetData()[1], 11);
}
