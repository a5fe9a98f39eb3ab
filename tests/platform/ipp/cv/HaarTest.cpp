// Haar classifier states: the window size of a stage and the argument checks.
#include <gtest/gtest.h>

#include "ipp.h"

// The rectangles of all classifiers lie in one flat array, and counts shares them out in order:
// the first 2 go to classifier 0, the next 3 to classifier 1. The counts must therefore add up to
// the 5 entries of rects and weights.
TEST(IppCvHaar, SizeIsTheExtentOfAllRectangles) {
    // Classifier 0 has two rectangles, classifier 1 three.
    const IppiRect rects[5] = {{0, 0, 4, 2}, {0, 2, 4, 2}, {1, 1, 3, 7}, {2, 0, 1, 1}, {5, 3, 2, 2}};
    const Ipp32f weights[5] = {1, -1, 2, -1, 0.5f};
    const Ipp32f thresholds[2] = {0.1f, 0.2f}, below[2] = {-1, -2}, above[2] = {1, 2};
    const int counts[2] = {2, 3};
    IppiHaarClassifier_32f* state = nullptr;
    ASSERT_EQ(ippiHaarClassifierInitAlloc_32f(&state, rects, weights, thresholds, below, above, counts, 2),
              ippStsNoErr);
    ASSERT_NE(state, nullptr);
    IppiSize size{0, 0};
    ASSERT_EQ(ippiGetHaarClassifierSize_32f(state, &size), ippStsNoErr);
    // The two extents come from different rectangles: {5, 3, 2, 2} ends at column 5 + 2 = 7, {1,
    // 1, 3, 7} at row 1 + 7 = 8.
    EXPECT_EQ(size.width, 7);
    EXPECT_EQ(size.height, 8);
    EXPECT_EQ(ippiHaarClassifierFree_32f(state), ippStsNoErr);
    EXPECT_EQ(ippiHaarClassifierFree_32f(nullptr), ippStsNoErr);
}

TEST(IppCvHaar, RectanglesWithoutAreaAddNothing) {
    // If the second rectangle counted, its far edges would make the size 9 x 13 instead of 3 x 2.
    const IppiRect rects[2] = {{0, 0, 3, 2}, {9, 9, 0, 4}};
    const Ipp32f weights[2] = {1, -1}, t[1] = {0}, b[1] = {0}, a[1] = {0};
    const int counts[1] = {2};
    IppiHaarClassifier_32f* state = nullptr;
    ASSERT_EQ(ippiHaarClassifierInitAlloc_32f(&state, rects, weights, t, b, a, counts, 1), ippStsNoErr);
    IppiSize size{0, 0};
    ASSERT_EQ(ippiGetHaarClassifierSize_32f(state, &size), ippStsNoErr);
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(size.height, 2);
    EXPECT_EQ(ippiHaarClassifierFree_32f(state), ippStsNoErr);
    // Zero width is accepted above, but width -1 is an error. The pointer is cleared first so that
    // the check after the call can tell that a refused init stores no state.
    const IppiRect negative[2] = {{0, 0, 3, 2}, {1, 1, -1, 4}};
    state = nullptr;
    EXPECT_EQ(ippiHaarClassifierInitAlloc_32f(&state, negative, weights, t, b, a, counts, 1), ippStsSizeErr);
    EXPECT_EQ(state, nullptr);
}

TEST(IppCvHaar, RefusesBadArguments) {
    // Just the second rectangle is bad, with x = -1, so the check has to go past the first one.
    const IppiRect rects[2] = {{0, 0, 4, 2}, {-1, 2, 4, 2}};
    const Ipp32f weights[2] = {1, -1}, t[1] = {0}, b[1] = {0}, a[1] = {0};
    const int counts[1] = {2}, zero[1] = {0};
    IppiHaarClassifier_32f* state = nullptr;
    EXPECT_EQ(ippiHaarClassifierInitAlloc_32f(&state, rects, weights, t, b, a, counts, 1), ippStsSizeErr);
    EXPECT_EQ(ippiHaarClassifierInitAlloc_32f(&state, rects, weights, t, b, a, zero, 1), ippStsSizeErr);
    EXPECT_EQ(ippiHaarClassifierInitAlloc_32f(&state, rects, weights, t, b, a, counts, 0), ippStsSizeErr);
    EXPECT_EQ(ippiHaarClassifierInitAlloc_32f(nullptr, rects, weights, t, b, a, counts, 1), ippStsNullPtrErr);
    EXPECT_EQ(state, nullptr);
    IppiSize size;
    EXPECT_EQ(ippiGetHaarClassifierSize_32f(nullptr, &size), ippStsNullPtrErr);
}
