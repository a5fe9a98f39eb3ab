// Watershed and Haar classifier wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../NippcvFixture.h"
#include "NIPPCV/NIppcv.h"

using cvfix::At;
using cvfix::ErrorOf;
using cvfix::Image;
using cvfix::MarginIntact;

namespace {

// The size query must use the same width and height as the later segmentation call, since the
// wrapper is handed only a pointer.
std::vector<unsigned char> WatershedBuffer(int w, int h) {
    int size = 0;
    EXPECT_EQ(ippiSegmentWatershedGetBufferSize(Size2d<int>(w, h), &size), ippStsNoErr);
    return std::vector<unsigned char>(static_cast<size_t>(size));
}

}  // namespace

TEST(NippcvWatershed, TwoBasinsGiveOneLine) {
    // Relief rising from both ends to a ridge in column 4; seeds 1 and 2 at the ends.
    Array2dT<unsigned char> im = Image<unsigned char>(9, 4, {});
    // Each row reads 0, 20, 40, 60, 80, 60, 40, 20, 0, so the two basins meet at column 4.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) At(im, x, y) = static_cast<unsigned char>(std::min(x, 8 - x) * 20);
    // Both algorithms, each with a different border flag, must draw the same line on this relief.
    for (int flag : {IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_8, IPP_SEGMENT_DISTANCE | IPP_SEGMENT_BORDER_4}) {
        // The marker image is input and output at once: it brings the seeds in and is overwritten
        // with labels, so every pass needs a new one. Zero means not yet labelled.
        Array2dT<unsigned short> m = Image<unsigned short>(9, 4, {});
        At(m, 0, 0) = 1;
        At(m, 8, 3) = 2;
        std::vector<unsigned char> buffer = WatershedBuffer(9, 4);
        ASSERT_EQ(ippiSegmentWatershed(im, m, ippiNormInf, flag, buffer.data()), ippStsNoErr);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(At(m, x, y), x < 4 ? 1 : (x == 4 ? 255 : 2)) << x << "," << y;
        EXPECT_TRUE(MarginIntact(m));
    }
    // Without a line flag no pixel holds 255 and every pixel carries a seed's label.
    Array2dT<unsigned short> m = Image<unsigned short>(9, 4, {});
    At(m, 0, 0) = 1;
    At(m, 8, 3) = 2;
    std::vector<unsigned char> buffer = WatershedBuffer(9, 4);
    ASSERT_EQ(ippiSegmentWatershed(im, m, ippiNormL1, IPP_SEGMENT_QUEUE, buffer.data()), ippStsNoErr);
    // The ridge column is equally far from both seeds' sides, so the test accepts either label
    // there.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_TRUE(At(m, x, y) == 1 || At(m, x, y) == 2);
}

TEST(NippcvWatershed, Refusals) {
    std::vector<unsigned char> buffer(4096);
    Array2dT<unsigned char> c3 = Image<unsigned char>(3, 3, {}, C3);
    Array2dT<unsigned short> m = Image<unsigned short>(3, 3, {});
    EXPECT_EQ(ErrorOf([&] { ippiSegmentWatershed(c3, m, 0, IPP_SEGMENT_QUEUE, buffer.data()); }),
              "Error Message: Illegal input value");
    // One row short, with a valid layout, so only the size comparison can fail.
    Array2dT<unsigned char> small = Image<unsigned char>(3, 2, {});
    EXPECT_EQ(ErrorOf([&] { ippiSegmentWatershed(small, m, 0, IPP_SEGMENT_QUEUE, buffer.data()); }),
              "Error Message: Sizes mismatch");
    Array2dT<unsigned char> im = Image<unsigned char>(3, 3, {});
    // An unknown norm passes the wrapper and comes back as an IPP status instead of an exception.
    EXPECT_EQ(ippiSegmentWatershed(im, m, 7, IPP_SEGMENT_QUEUE, buffer.data()), ippStsBadArgErr);
}

TEST(NippcvHaar, StateAndWindowSize) {
    const IppiRect rects[3] = {{0, 0, 6, 3}, {0, 3, 6, 3}, {2, 1, 2, 9}};
    const float weights[3] = {1, -1, 2}, thresholds[2] = {0, 0}, below[2] = {-1, -1}, above[2] = {1, 1};
    // The first classifier takes two rectangles and the second one, which uses up all three
    // rectangles and weights. Thresholds and the two result values are given once per classifier.
    const int counts[2] = {2, 1};
    IppiHaarClassifier_32f* state = nullptr;
    ASSERT_EQ(ippiHaarClassifierInitAlloc(&state, rects, weights, thresholds, below, above, counts, 2), ippStsNoErr);
    Size2d<int> size;
    ASSERT_EQ(ippiGetHaarClassifierSize(state, &size), ippStsNoErr);
    // The window is the smallest that holds every rectangle: the right edge is 0 + 6 = 6 and the
    // lowest edge is 1 + 9 = 10, from the third rectangle.
    EXPECT_EQ(size, Size2d<int>(6, 10));
    EXPECT_EQ(ippiGetHaarClassifierSize(state, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiHaarClassifierFree_32f(state), ippStsNoErr);
}
