// Flood fills on a small labyrinth (four- against eight-connected passages, the
// margin around the region never reached), the connectivity and buffer refusals,
// IPP errors passed on, and the subtraction of a mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../NIPPI/Stats/StatsFixture.h"
#include "NIPPEXT/NIppExt.h"

namespace {

using sfix::ErrorOf;
using sfix::Image;

// 0 is a passage, 1 a wall. Three passages: A from (1, 1), B from (5, 1), and C,
// which touches B only diagonally, at (5, 3) - (6, 4).
const std::vector<int> kMaze = {
    1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 0, 0, 0, 1, 0, 0, 0, 1,
    1, 1, 1, 0, 1, 0, 1, 1, 1,
    1, 0, 0, 0, 1, 0, 1, 0, 1,
    1, 0, 1, 1, 1, 1, 0, 0, 1,
    1, 0, 0, 0, 0, 1, 0, 0, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1,
};
// Positions are y * 9 + x in the maze: 10 is (1, 1) and 49 is (4, 5). The order within a list does
// not matter, because the lists are only used to set values.
const std::vector<int> kA = {10, 11, 12, 21, 30, 29, 28, 37, 46, 47, 48, 49};
const std::vector<int> kB = {14, 15, 16, 23, 32};
const std::vector<int> kC = {34, 42, 43, 51, 52};

// Each call returns a new image, so a test can fill it without changing the maze that the
// expectations start from.
template <class T>
Array2dT<T> Maze() {
    std::vector<T> v(kMaze.begin(), kMaze.end());
    return Image<T>(9, 7, v, C1, T(0));  // a margin of passage value: a leak would fill it
}

// Starts from the untouched maze and gives every listed region the same value. A picture with two
// different fill values needs a second step, as in the labyrinth test.
template <class T>
std::vector<int> Expected(const std::vector<std::vector<int>>& filled, int value) {
    std::vector<int> v = kMaze;
    for (const auto& region : filled)
        for (int i : region) v[i] = value;
    return v;
}

// Widens the samples to int so that they compare directly with the maze. The cast drops fractions,
// so the float test reads its image without this helper.
template <class T>
std::vector<int> Pixels(Array2dT<T>& img) {
    std::vector<int> v;
    for (T t : sfix::Read(img)) v.push_back(static_cast<int>(t));
    return v;
}

// Walks the ring one pixel outside the region. The x loop runs from -1 to the width and so takes
// the four corners, and the y loop adds the remaining side pixels. Samples of unsigned char cannot
// cancel out, so a sum of 0 means that each of them is 0.
template <class T>
int MarginSum(Array2dT<T>& img) {
    int s = 0;
    for (int x = -1; x <= img.GetWidth(); ++x) s += sfix::At(img, x, -1) + sfix::At(img, x, img.GetHeight());
    for (int y = 0; y < img.GetHeight(); ++y) s += sfix::At(img, -1, y) + sfix::At(img, img.GetWidth(), y);
    return static_cast<int>(s);
}

TEST(NippExtFloodFill, LabyrinthPassages) {
    // One work buffer, sized for the 9 x 7 region, serves both the four- and the eight-connected
    // fills.
    CVector2<unsigned char> buffer(FloodFillGetSize(Size2d<int>(9, 7)));
    Array2dT<unsigned char> img = Maze<unsigned char>();
    IppiConnectedComp region{};
    FloodFill4(img, 1, 1, 7, &region, buffer);
    EXPECT_EQ(Pixels(img), Expected<unsigned char>({kA}, 7));
    EXPECT_EQ(region.area, 12.0);
    // Passage A spans columns 1 to 4 and rows 1 to 5, hence 4 x 5, while the area counts its 12
    // filled pixels and not the rectangle.
    EXPECT_EQ(region.rect.x, 1);
    EXPECT_EQ(region.rect.y, 1);
    EXPECT_EQ(region.rect.width, 4);
    EXPECT_EQ(region.rect.height, 5);

    // The image is not reset, so A must still hold 7 after this second fill.
    FloodFill(img, 5, 1, 9, &region, buffer, 4);  // B only: C touches it at a corner
    std::vector<int> want = Expected<unsigned char>({kA}, 7);
    for (int i : kB) want[i] = 9;
    EXPECT_EQ(Pixels(img), want);
    EXPECT_EQ(region.area, 5.0);

    EXPECT_EQ(MarginSum(img), 0);

    // A new maze is needed here. In the first image B already holds 9 while C holds 0, so a fill
    // started in B would no longer match C across the corner.
    Array2dT<unsigned char> fresh = Maze<unsigned char>();
    FloodFill8(fresh, 5, 1, 3, &region, buffer);  // B and C through the corner
    EXPECT_EQ(Pixels(fresh), Expected<unsigned char>({kB, kC}, 3));
    EXPECT_EQ(region.area, 10.0);
    EXPECT_EQ(MarginSum(fresh), 0);
}

TEST(NippExtFloodFill, FloatImage) {
    CVector2<unsigned char> buffer(FloodFillGetSize(Size2d<int>(9, 7)));
    Array2dT<float> img = Maze<float>();
    IppiConnectedComp region{};
    // The seed lies in C this time, so the corner is crossed in the other direction and B is
    // reached from C.
    FloodFill(img, 7, 5, 0.5f, &region, buffer, 8);
    std::vector<float> got = sfix::Read(img);
    std::vector<float> want(kMaze.begin(), kMaze.end());
    for (int i : kB) want[i] = 0.5f;
    for (int i : kC) want[i] = 0.5f;
    EXPECT_EQ(got, want);
    EXPECT_EQ(region.area, 10.0);
}

TEST(NippExtFloodFill, RefusalsLeaveTheImage) {
    const int bytes = FloodFillGetSize(Size2d<int>(9, 7));
    EXPECT_GT(bytes, 0);
    CVector2<unsigned char> buffer(bytes);
    Array2dT<unsigned char> img = Maze<unsigned char>();
    IppiConnectedComp region{};
    EXPECT_EQ(ErrorOf([&] { FloodFill(img, 1, 1, 7, &region, buffer, 6); }), "Error Message: Illegal value");
    // One byte below the reported size is already refused, so the reported size is the exact lower
    // limit.
    CVector2<unsigned char> small(bytes - 1);
    EXPECT_EQ(ErrorOf([&] { FloodFill(img, 1, 1, 7, &region, small, 4); }), "Error Message: Buffer is too small");
    // Both refusals come before any pixel is written.
    EXPECT_EQ(Pixels(img), kMaze);
    // A seed outside the region: IPP's refusal is passed on with its status code.
    try {
        // x = 9 is the first column past the region. The margin pixel there exists in memory, but
        // the seed is judged against the region.
        FloodFill4(img, 9, 0, 7, &region, buffer);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The exception carries the IPP status shifted by 100000, so a caller has to subtract that
        // offset to get the status back.
        EXPECT_EQ(e.GetErrCode(), ippStsOutOfRangeErr + 100000);
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix and leaves the rest of the text open.
        EXPECT_EQ(e.GetErrMessage().rfind("Error Message: ", 0), 0u);
    }
    EXPECT_EQ(Pixels(img), kMaze);
}

TEST(NippExtAndNot, KeepsSourceWhereMaskIsClear) {
    const Array2dT<unsigned char> src = Image<unsigned char>(4, 1, {255, 255, 0, 0});
    // The destination starts at 7, a value that neither call can produce, so a skipped pixel would
    // show.
    Array2dT<unsigned char> dst = sfix::Filled<unsigned char>(4, 1, C1, 7);
    // Each result is the source and the inverted mask: 255 under mask 255 becomes 0, 255 under
    // mask 0 stays 255, and 0 stays 0 either way.
    AndNot(src, Image<unsigned char>(4, 1, {255, 0, 255, 0}), dst);
    EXPECT_EQ(sfix::Read(dst), (std::vector<unsigned char>{0, 255, 0, 0}));
    AndNot(src, Image<unsigned char>(4, 1, {0, 0, 0, 0}), dst);
    EXPECT_EQ(sfix::Read(dst), (std::vector<unsigned char>{255, 255, 0, 0}));
    EXPECT_EQ(ErrorOf([&] { AndNot(src, sfix::Filled<unsigned char>(3, 1), dst); }), "Error Message: Sizes mismatch");
    // Here the source is the odd one out, while the call above had a mask of the wrong width.
    EXPECT_EQ(ErrorOf([&] { AndNot(sfix::Filled<unsigned char>(3, 1), src, dst); }), "Error Message: Sizes mismatch");
}

}  // namespace
