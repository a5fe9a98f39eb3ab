// Reshaping and channel layout: new dimension vectors over the same elements,
// dropping and adding size-1 dimensions, rows as planes, plane views.
#include <gtest/gtest.h>

#include "ArrayProbe.h"

using Ints = std::vector<int>;

TEST(Reshape, PreservesElementsAndResetsTheRegion) {
    ArrayProbe a(ipp16s, 6, 4);
    a.SetRoi(Roi2d<int>(1, 1, 2, 2));
    a.Reshape(V({2, 3, 4}));
    EXPECT_EQ(a.GetDimsNum(), 3);
    EXPECT_EQ(Std(a.GetSteps()), (Ints{1, 2, 6}));
    EXPECT_EQ(a.memWidth, 2);
    EXPECT_EQ(a.memHeight, 12);
    EXPECT_EQ(a.GetPlanesNum(), 4);
    EXPECT_EQ(a.GetPlaneStep(), 6 * 2);
    EXPECT_EQ(a.GetChannelType(), C1);
    EXPECT_EQ(Std(a.GetRoiStarts()), (Ints{0, 0, 0}));
    EXPECT_EQ(Std(a.GetRoiSizes()), (Ints{2, 3, 4}));
    EXPECT_EQ(a.roiData, a.memData);  // the whole array is the region

    EXPECT_EQ(ErrorOf([&] { a.Reshape(V({5, 5})); }), "Error Message: Reshape must preserve the number of elements");
    EXPECT_EQ(Std(a.GetDims()), (Ints{2, 3, 4}));  // unchanged
    a.Reshape(Size2d<int>(4, 6));
    EXPECT_EQ(Std(a.GetDims()), (Ints{4, 6}));
    ArrayProbe one(ipp8u, 1, 1);
    one.Reshape(CVector2<int>());  // an empty vector counts one element
    EXPECT_EQ(one.GetDimsNum(), 0);
}

TEST(Reshape, WithAPlanarLayout) {
    ArrayProbe a(ipp8u, V({5, 4, 3}));  // 60 elements, as an M x N x 3 image arrives
    a.Reshape(V({5, 4}), Channels2Type(3, true));
    EXPECT_EQ(a.GetChannelType(), P3);
    EXPECT_EQ(a.GetPlanesNum(), 3);
    EXPECT_EQ(a.GetPlaneStep(), 20);
    EXPECT_EQ(a.memHeight, 12);
    EXPECT_EQ(ErrorOf([&] { a.Reshape(V({5, 4}), P4); }), "Error Message: Reshape must preserve the number of elements");
    EXPECT_EQ(ErrorOf([&] { a.Reshape(V({5, 4}), static_cast<eChannelsType>(20)); }),
              "Error Message: Illegal input value");
}

TEST(Reshape, Squeeze) {
    struct Case {
        Ints dims, expected;
    } cases[] = {
        {{5, 1, 1}, {5}},
        {{1, 5, 1, 3}, {5, 3}},
        {{1, 1, 1}, {1, 1}},
        {{1, 5}, {1, 5}},       // two dimensions stay
        {{4, 5, 6}, {4, 5, 6}}, // nothing of size 1
        {{1}, {1, 1}},
    };
    for (const Case& c : cases) {
        CVector2<int> d(static_cast<int>(c.dims.size()));
        for (size_t i = 0; i < c.dims.size(); ++i) d[static_cast<int>(i)] = c.dims[i];
        ArrayProbe a(ipp8u, d);
        a.Squeeze();
        EXPECT_EQ(Std(a.GetDims(), a.GetDimsNum()), c.expected);
    }
    ArrayProbe r(ipp8u, V({1, 5, 1, 3}));
    r.SetRoi(V({0, 1, 0, 1}), V({1, 3, 1, 2}));
    r.Squeeze();
    EXPECT_EQ(Std(r.GetRoiStarts(), 2), (Ints{1, 1}));
    EXPECT_EQ(Std(r.GetRoiSizes(), 2), (Ints{3, 2}));
    EXPECT_EQ(Std(r.GetSteps(), 2), (Ints{1, 5}));
    EXPECT_EQ(r.GetRoi(), Roi2d<int>(1, 1, 3, 2));
    ArrayProbe ones(ipp8u, V({1, 1, 1}));
    ones.Squeeze();
    EXPECT_EQ(Std(ones.GetSteps(), 2), (Ints{1, 1}));
    EXPECT_EQ(Std(ones.GetRoiSizes(), 2), (Ints{1, 1}));
}

TEST(Reshape, ExtendDimension) {
    ArrayProbe a(ipp8u, V({5, 4}));
    a.SetRoi(V({1}), V({2}));
    const int rowStep = a.GetRowStep();
    a.ExtendDimension(4);
    EXPECT_EQ(a.GetDimsNum(), 4);
    EXPECT_EQ(Std(a.GetDims()), (Ints{5, 4, 1, 1}));
    EXPECT_EQ(Std(a.GetSteps()), (Ints{1, 5, 20, 20}));
    EXPECT_EQ(Std(a.GetRoiStarts()), (Ints{1, 0, 0, 0}));
    EXPECT_EQ(Std(a.GetRoiSizes()), (Ints{2, 4, 1, 1}));
    EXPECT_EQ(a.GetRowStep(), rowStep);
    a.ExtendDimension(2);
    EXPECT_EQ(a.GetDimsNum(), 4);
}

TEST(Reshape, RowsToChannels) {
    ArrayProbe map(ipp64f, 256, 3);  // a colour map of 256 entries
    map.SetRows2Channels();
    EXPECT_EQ(map.GetChannelType(), P3);
    EXPECT_EQ(map.GetWidth(), 256);
    EXPECT_EQ(map.GetHeight(), 1);
    EXPECT_EQ(map.GetPlaneStep(), map.GetRowStep());
    EXPECT_EQ(Std(map.GetDims()), (Ints{256, 1, 1}));
    EXPECT_EQ(map.GetDimsNum(), 2);
    EXPECT_EQ(map.GetPlanesNum(), 1);

    ArrayProbe five(ipp64f, 256, 5);
    EXPECT_EQ(ErrorOf([&] { five.SetRows2Channels(); }), "Error Message: Illegal input value");
    EXPECT_EQ(five.GetChannelType(), C1);
    ArrayProbe planar(ipp8u, 4, 3, P3);
    EXPECT_EQ(ErrorOf([&] { planar.SetRows2Channels(); }), "Error Message: number of planes must be 1");
}

TEST(Reshape, ChannelsToPlanesAndChannelType) {
    ArrayProbe a(ipp8u, 10, 10, P3);
    a.SetChannels2Planes();
    EXPECT_EQ(a.GetChannelType(), C1);
    EXPECT_EQ(a.GetPlanesNum(), 3);
    EXPECT_EQ(a.GetHeight(), 30);
    const int step = a.GetRowStep();
    a.SetChannelType(C3);
    EXPECT_EQ(a.GetChannelType(), C3);
    EXPECT_EQ(a.GetRowStep(), step);  // nothing recomputed
}

TEST(Reshape, LogicalPlaneIsAViewOfOnePlane) {
    ArrayProbe a(ipp32f, V({5, 4, 3}));
    ArrayProbe d(ipp8u, 1, 1);
    a.GetLogicalPlane(2, d);
    EXPECT_EQ(d.memData, a.memData + 40 * 4);
    EXPECT_EQ(d.roiData, d.memData);
    EXPECT_EQ(d.GetRoi(), Roi2d<int>(0, 0, 5, 4));
    EXPECT_EQ(d.GetPlanesNum(), 1);
    EXPECT_EQ(d.GetDimsNum(), 2);
    EXPECT_EQ(d.GetReferenceNum(), 2);
    reinterpret_cast<float*>(d.roiData)[0] = 3.5f;
    EXPECT_EQ(reinterpret_cast<float*>(a.memData)[40], 3.5f);

    EXPECT_EQ(ErrorOf([&] { a.GetLogicalPlane(3, d); }), "Error Message: plane index is out of range");
    EXPECT_EQ(ErrorOf([&] { a.GetLogicalPlane(-1, d); }), "Error Message: plane index is out of range");
    EXPECT_EQ(d.memData, a.memData + 40 * 4);  // untouched
    EXPECT_EQ(ErrorOf([&] { a.GetLogicalPlane(0, a); }), "Error Message: Src and Dst are the same object");

    a.SetRoi(V({1, 1}), V({2, 2}));
    a.GetLogicalPlane(1, d);
    EXPECT_EQ(d.roiData, a.memData + (20 + 1 + 5) * 4);
}
