// Views without copy: a region, the whole memory, a plane, a channel. Each view
// shares the buffer and owns its shape.
#include <gtest/gtest.h>

#include "ArrayNT.h"
#include "TestUtil.h"

namespace {

// A 100 x 80 image whose region is (10, 10, 50, 40), pixel (x, y) = x + y (mod 256).
Array2dT<unsigned char> RoiImage() {
    Open<Array2dT<unsigned char>> image(Size2d<int>(100, 80), C1);
    // The pixels are filled before the region is set, because GetRowData counts rows and columns
    // from the region's origin; afterwards the same loop would start at (10, 10) and run past the
    // image.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) image.GetRowData(y)[x] = static_cast<unsigned char>(x + y);
    image.SetRoi(Roi2d<int>(10, 10, 50, 40));
    return image;
}

TEST(RoiView, RectangleRelativeToTheSourceRegion) {
    Array2dT<unsigned char> image = RoiImage();
    Array2dT<unsigned char> view;
    // The rectangle is added to the source's region: 10 + 5 gives an origin of (15, 15). That is
    // 15 rows of 100 bytes plus 15 bytes into the memory, where the pixel value is 15 + 15 = 30.
    image.GetRoiView(Roi2d<int>(5, 5, 20, 20), view);
    EXPECT_EQ(view.GetRoi(), Roi2d<int>(15, 15, 20, 20));
    EXPECT_EQ(Bytes(view.memData, view.roiData), 15 * 100 + 15);
    EXPECT_EQ(view.GetData()[0], 30);
    EXPECT_EQ(view.GetRoiStarts()[0], 15);
    EXPECT_EQ(view.GetRoiSizes()[1], 20);
    // The view narrows only its region; it still knows the full memory size, which lets a later
    // view reach outside that region.
    EXPECT_EQ(view.GetMemSize(), image.GetMemSize());
    EXPECT_EQ(image.GetRoi(), Roi2d<int>(10, 10, 50, 40));
    EXPECT_EQ(image.GetRoiStarts()[0], 10);
    EXPECT_EQ(image.GetReferenceNum(), 2);

    // A view of a view is taken relative to that view's region.
    Array2dT<unsigned char> inner;
    // A negative offset is allowed as long as the result stays in the memory: 15 - 15 = 0 across
    // and 15 + 0 = 15 down, where the pixel value is 0 + 15.
    view.GetRoiView(Roi2d<int>(-15, 0, 5, 5), inner);
    EXPECT_EQ(inner.GetRoi(), Roi2d<int>(0, 15, 5, 5));
    EXPECT_EQ(inner.GetData()[0], 15);
}

TEST(RoiView, RegionLeavingTheMemoryIsRefused) {
    Array2dT<unsigned char> image = RoiImage();
    Array2dT<unsigned char> view;
    // The limit is the memory, not the source's region. Here 10 + 45 + 50 = 105 exceeds the width
    // of 100; next 10 - 11 = -1 lies above the first row; the last rectangle has a negative width.
    EXPECT_FAILS_WITH(image.GetRoiView(Roi2d<int>(45, 0, 50, 10), view), "Region Size Error");
    EXPECT_FAILS_WITH(image.GetRoiView(Roi2d<int>(0, -11, 5, 5), view), "Region Size Error");
    EXPECT_FAILS_WITH(image.GetRoiView(Roi2d<int>(5, 5, -2, 3), view), "Region Size Error");
}

TEST(RoiView, WritesAreSharedAndTheViewOutlivesTheSource) {
    // Declared outside the block so that it outlives the image and ends up as the sole holder of
    // the buffer.
    Array2dT<unsigned char> view;
    {
        Array2dT<unsigned char> image = RoiImage();
        image.GetRoiView(Roi2d<int>(0, 0, 2, 2), view);
        view.GetData()[0] = 200;
        EXPECT_EQ(image.GetData()[0], 200);
        image.GetData()[1] = 201;
        EXPECT_EQ(view.GetData()[1], 201);
    }
    EXPECT_EQ(view.GetReferenceNum(), 1);
    EXPECT_EQ(view.GetData()[0], 200);
    // Row 1 of the view is image row 11, starting at column 10, hence 10 + 11 = 21.
    EXPECT_EQ(view.GetRowData(1)[0], 21);
}

TEST(MemView, PaddedArrayShowsItsMargins) {
    Array2dT<float> padded(Size2d<int>(20, 10), Margins2d(2, 2, 2, 2), C1);
    Array2dT<float> view;
    padded.GetMemView(view);
    // The margins join the region: 20 + 2 + 2 = 24 wide and 10 + 2 + 2 = 14 high, starting at (0,
    // 0). The padded array keeps its own region at (2, 2).
    EXPECT_EQ(view.GetRoi(), Roi2d<int>(0, 0, 24, 14));
    EXPECT_EQ(view.GetData(), padded.ArrayNT<float>::GetData());
    EXPECT_EQ(view.GetNumRoiEl(), 24 * 14);
    EXPECT_EQ(padded.GetRoi(), Roi2d<int>(2, 2, 20, 10));
}

TEST(MemView, PlanarImageBecomesOneTallChannel) {
    Array2dT<int> planar(Size2d<int>(8, 4), P3);
    Array2dT<int> view;
    planar.GetMemView(view);
    EXPECT_EQ(view.GetChannelType(), C1);
    // The three planes lie one after another, so they read as 3 x 4 = 12 rows of 8 elements, 96 in
    // all.
    EXPECT_EQ(view.GetRoi(), Roi2d<int>(0, 0, 8, 12));
    EXPECT_EQ(view.GetDimsNum(), 2);
    EXPECT_EQ(view.GetPlanesNum(), 1);
    EXPECT_EQ(view.GetNumRoiEl(), 96);
    EXPECT_EQ(view.GetMemSize(), Size2d<int>(8, 12));
    view.Set(3);  // the whole buffer, all three planes
    for (int i = 0; i < 96; ++i) EXPECT_EQ(planar.ArrayNT<int>::GetData()[i], 3) << i;
}

// The same for a planar image in the N-dimensional form (a 4 x 3 x 3 array whose
// last dimension became three colour planes): dims describe one plane there.
TEST(MemView, ReshapedPlanarImageBecomesOneTallChannel) {
    ArrayNT<int> colour(Vec({4, 3, 3}));
    colour.Reshape(Vec({4, 3}), P3);
    Array2dT<int> image;
    image = colour;
    Array2dT<int> view;
    image.GetMemView(view);
    // The height has to be 3 rows x 3 planes = 9; taking it from the dimensions alone would cover
    // one plane, 12 of the 36 elements.
    EXPECT_EQ(view.GetRoi(), Roi2d<int>(0, 0, 4, 9));
    EXPECT_EQ(view.GetMemSize(), Size2d<int>(4, 9));
    EXPECT_EQ(view.GetNumRoiEl(), 36);
    view.Set(6);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(colour.GetData()[i], 6) << i;
}

// A region that reaches past the memory would make every walker overrun the
// buffer: the two-dimensional memory view of a volume covers its rows exactly.
TEST(MemView, VolumeSeenAsRowsStaysInsideTheBuffer) {
    // Eight spare elements follow the 60 of the volume. They hold -1, so a fill that runs too far
    // shows up in the last loop instead of going unnoticed.
    int buffer[5 * 4 * 3 + 8];
    for (int& v : buffer) v = -1;
    Open<Array2dT<int>> volume;
    // The volume wraps this stack buffer without copying it, so the buffer is declared first and
    // is destroyed last.
    volume.InitData(buffer, Vec({5, 4, 3}), ipp32s);
    Array2dT<int> view;
    volume.GetMemView(view);
    EXPECT_EQ(view.GetRoi(), Roi2d<int>(0, 0, 5, 12));
    EXPECT_EQ(view.GetMemSize(), Size2d<int>(5, 12));
    EXPECT_EQ(view.GetNumRoiEl(), 60);
    view.Set(4);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(buffer[i], 4) << i;
    for (int i = 60; i < 68; ++i) EXPECT_EQ(buffer[i], -1) << i;
}

TEST(MemView, NDimensionalViewCoversEveryDimension) {
    ArrayNT<short> volume(Vec({4, 3, 2}));
    // The source region holds 2 x 2 x 1 = 4 elements. The view must ignore it and cover all 4 x 3
    // x 2 = 24, while the source still reports 4 afterwards.
    volume.SetRoi(Vec({1, 1, 1}), Vec({2, 2, 1}));
    ArrayNT<short> view;
    volume.GetMemView(view);
    EXPECT_EQ(view.GetDimsNum(), 3);
    EXPECT_EQ(view.GetNumRoiEl(), 24);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.GetStartingPoint(i), 0);
        EXPECT_EQ(view.GetRoiSize(i), volume.GetDim(i));
    }
    EXPECT_EQ(view.roiData, volume.memData);
    EXPECT_EQ(volume.GetNumRoiEl(), 4);
}

TEST(PlaneView, PlaneOfAVolume) {
    ArrayNT<float> volume(Vec({6, 5, 5}));
    ArrayNT<float> plane;
    // A plane has 6 x 5 = 30 elements, so plane 4, the last of five, begins at element 120.
    volume.GetPlane(4, plane);
    EXPECT_EQ(plane.GetDimsNum(), 2);
    EXPECT_EQ(plane.GetPlanesNum(), 1);
    EXPECT_EQ(plane.GetRoi(), Roi2d<int>(0, 0, 6, 5));
    EXPECT_EQ(plane.GetData(), volume.GetData() + 4 * 30);
    EXPECT_EQ(static_cast<const void*>(plane.roiData), static_cast<const void*>(volume.GetData() + 120));
    EXPECT_FAILS_WITH(volume.GetPlane(5, plane), "plane index is out of range");
    EXPECT_FAILS_WITH(volume.GetPlane(-1, plane), "plane index is out of range");
}

TEST(ChannelView, ColourPlaneOfAPlanarImage) {
    Array2dT<float> planar(Size2d<int>(5, 4), P3);
    for (int i = 0; i < 60; ++i) planar.ArrayNT<float>::GetData()[i] = static_cast<float>(i);
    Array2dT<float> blue;
    // Each plane holds 5 x 4 = 20 elements, so channel 2 starts at element 40, whose value is also
    // 40.
    planar.GetChannel(2, blue);
    EXPECT_EQ(Bytes(planar.roiData, blue.roiData), 2 * planar.GetPlaneStep());
    EXPECT_EQ(blue.GetChannelType(), C1);
    EXPECT_EQ(blue.GetRoi(), Roi2d<int>(0, 0, 5, 4));
    EXPECT_EQ(blue.GetNumEl(), 20);
    EXPECT_EQ(blue.GetData()[0], 40.0f);
    // Its memory is one plane: a memory view of it stays inside the buffer.
    Array2dT<float> whole;
    blue.GetMemView(whole);
    EXPECT_EQ(whole.GetRoi(), Roi2d<int>(0, 0, 5, 4));
    whole.Set(-1.0f);
    // Elements 0 to 39 belong to the first two planes and keep their numbers; just the last 20
    // were filled.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(planar.ArrayNT<float>::GetData()[i], i < 40 ? static_cast<float>(i) : -1.0f) << i;

    EXPECT_FAILS_WITH(planar.GetChannel(3, blue), "Plane index is out of range");
    Array2dT<float> gray(Size2d<int>(5, 4), C1);
    // With a single channel, channel 0 is the image itself and index 1 is already out of range.
    gray.GetChannel(0, blue);
    EXPECT_EQ(blue.GetData(), gray.GetData());
    EXPECT_FAILS_WITH(gray.GetChannel(1, blue), "Plane index is out of range");
}

TEST(ChannelView, RegionOfAPlanarImage) {
    Open<Array2dT<unsigned char>> planar(Size2d<int>(6, 4), P3);
    planar.SetRoi(Roi2d<int>(1, 1, 3, 2));
    Array2dT<unsigned char> green;
    planar.GetChannel(1, green);
    // One plane of 6 x 4 = 24 bytes is skipped, then one row of 6 and one column: 31 bytes from
    // the start of the memory. The region keeps its position within the plane.
    EXPECT_EQ(Bytes(planar.memData, green.roiData), 24 + 1 * 6 + 1);
    EXPECT_EQ(green.GetRoi(), Roi2d<int>(1, 1, 3, 2));
}

// Every view refuses its own source as destination before sharing anything.
TEST(Views, SourceCannotBeItsOwnDestination) {
    Array2dT<short> image(Size2d<int>(4, 4), C1);
    ArrayNT<short> volume(Vec({2, 2, 2}));
    EXPECT_FAILS_WITH(image.GetRoiView(Roi2d<int>(0, 0, 1, 1), image), "Src and Dst are the same object");
    EXPECT_FAILS_WITH(image.GetMemView(image), "Src and Dst are the same object");
    EXPECT_FAILS_WITH(volume.GetMemView(volume), "Src and Dst are the same object");
    EXPECT_FAILS_WITH(volume.GetPlane(0, volume), "Src and Dst are the same object");
    EXPECT_FAILS_WITH(image.GetChannel(0, image), "Src and Dst are the same object");
    // Counts of 1 show that the refused calls left no extra reference behind.
    EXPECT_EQ(image.GetReferenceNum(), 1);
    EXPECT_EQ(volume.GetReferenceNum(), 1);
}

TEST(Views, MakingAViewReleasesTheDestinationsBuffer) {
    Array2dT<short> image(Size2d<int>(4, 4), C1);
    Array2dT<short> old(Size2d<int>(2, 2), C1);
    Array2dT<short> keeper(old);
    EXPECT_EQ(old.GetReferenceNum(), 2);
    // Making the view drops old's share of its 2 x 2 buffer, which leaves keeper alone with it,
    // and adds a second holder to the image's buffer.
    image.GetRoiView(Roi2d<int>(1, 1, 2, 2), old);
    EXPECT_EQ(keeper.GetReferenceNum(), 1);
    EXPECT_EQ(image.GetReferenceNum(), 2);
}

}  // namespace
