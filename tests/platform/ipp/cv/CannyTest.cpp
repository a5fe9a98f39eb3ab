// Canny edges from given derivatives: suppression across the gradient, the two
// thresholds, hysteresis and argument refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CvTestImage.h"
#include "ipp.h"

namespace {

// Runs Canny on dx, dy and returns the edge map as rows of '#' (255) and '.' (0).
std::vector<std::string> Canny(TestImage<Ipp32f>& dx, TestImage<Ipp32f>& dy, float low, float high) {
    int size = 0;
    EXPECT_EQ(ippiCannyGetSize(dx.size(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size) + 1);
    TestImage<Ipp8u> edges(dx.w, dx.h);
    // An odd start shows the buffer need not be aligned.
    EXPECT_EQ(ippiCanny_32f8u_C1R(dx.ptr(), dx.step(), dy.ptr(), dy.step(), edges.ptr(), edges.step(),
                                  dx.size(), low, high, buffer.data() + 1),
              ippStsNoErr);
    EXPECT_TRUE(edges.MarginIntact());
    std::vector<std::string> rows;
    for (int y = 0; y < edges.h; ++y) {
        std::string r;
        for (int x = 0; x < edges.w; ++x) {
            EXPECT_TRUE(edges.at(x, y) == 0 || edges.at(x, y) == 255);
            r += edges.at(x, y) == 255 ? '#' : '.';
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST(IppCvCanny, VerticalStepGivesOneColumn) {
    // A horizontal gradient peaking at column 3: the edge runs down that column,
    // border rows included.
    TestImage<Ipp32f> dx(7, 4), dy(7, 4);
    for (int y = 0; y < 4; ++y) {
        dx.at(2, y) = 0.5f;
        dx.at(3, y) = 1.0f;
        dx.at(4, y) = 0.5f;
    }
    const std::vector<std::string> want(4, "...#...");
    EXPECT_EQ(Canny(dx, dy, 0.1f, 0.8f), want);
    // The sign of the gradient does not matter.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) dx.at(x, y) = -dx.at(x, y);
    EXPECT_EQ(Canny(dx, dy, 0.1f, 0.8f), want);
}

TEST(IppCvCanny, HorizontalStepAndTwoPixelPlateau) {
    // Vertical gradient on rows 1 and 2 with equal strength: one row survives.
    TestImage<Ipp32f> dx(5, 4), dy(5, 4);
    for (int x = 0; x < 5; ++x) {
        dy.at(x, 1) = 2.0f;
        dy.at(x, 2) = 2.0f;
    }
    EXPECT_EQ(Canny(dx, dy, 0.5f, 1.0f), (std::vector<std::string>{".....", "#####", ".....", "....."}));
}

TEST(IppCvCanny, DiagonalGradientSuppressesAlongTheDiagonal) {
    // dx = dy > 0 on the line x + y = 3 and weaker on x + y = 1 and x + y = 5:
    // the gradient points down-right, so each pixel is compared with (x-1, y-1)
    // and (x+1, y+1), which lie on the lines two steps away. Only the strong line
    // survives; comparing along the other diagonal would compare each pixel with
    // its equals on its own line and keep nothing.
    TestImage<Ipp32f> dx(4, 4), dy(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int d = x + y - 3;
            const float v = d == 0 ? 2.0f : (d == 2 || d == -2 ? 1.0f : 0.0f);
            dx.at(x, y) = v;
            dy.at(x, y) = v;
        }
    EXPECT_EQ(Canny(dx, dy, 0.5f, 2.0f), (std::vector<std::string>{"...#", "..#.", ".#..", "#..."}));
}

TEST(IppCvCanny, HysteresisKeepsWeakPixelsConnectedToStrongOnes) {
    // Column 1: strong at row 0, weak below, connected. Column 4: weak only.
    TestImage<Ipp32f> dx(6, 4), dy(6, 4);
    for (int y = 0; y < 4; ++y) {
        dx.at(1, y) = y == 0 ? 5.0f : 2.0f;
        dx.at(4, y) = 2.0f;
    }
    EXPECT_EQ(Canny(dx, dy, 1.0f, 3.0f), (std::vector<std::string>{".#....", ".#....", ".#....", ".#...."}));
    // A magnitude equal to a threshold does not pass it.
    EXPECT_EQ(Canny(dx, dy, 2.0f, 3.0f), (std::vector<std::string>{".#....", "......", "......", "......"}));
    EXPECT_EQ(Canny(dx, dy, 1.0f, 5.0f), std::vector<std::string>(4, "......"));
}

TEST(IppCvCanny, RefusesBadArguments) {
    TestImage<Ipp32f> dx(3, 3), dy(3, 3);
    TestImage<Ipp8u> e(3, 3);
    int size = 0;
    ASSERT_EQ(ippiCannyGetSize(dx.size(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size));
    EXPECT_EQ(ippiCannyGetSize(IppiSize{0, 3}, &size), ippStsSizeErr);
    EXPECT_EQ(ippiCannyGetSize(dx.size(), nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiCanny_32f8u_C1R(dx.ptr(), dx.step(), dy.ptr(), dy.step(), e.ptr(), e.step(),
                                  dx.size(), 2.0f, 1.0f, buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiCanny_32f8u_C1R(dx.ptr(), dx.step(), dy.ptr(), dy.step(), e.ptr(), e.step(),
                                  dx.size(), 1.0f, 2.0f, nullptr),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiCanny_32f8u_C1R(dx.ptr(), dx.step(), dy.ptr(), -4, e.ptr(), e.step(), dx.size(),
                                  1.0f, 2.0f, buffer.data()),
              ippStsStepErr);
    EXPECT_TRUE(e.MarginIntact());
}
