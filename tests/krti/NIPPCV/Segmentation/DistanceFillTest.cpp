// Distance and flood-fill wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../NippcvFixture.h"
#include "NIPPCV/NIppcv.h"

using cvfix::At;
using cvfix::ErrorOf;
using cvfix::Image;
using cvfix::MarginIntact;

TEST(NippcvDistance, TrueDistanceOfASinglePoint) {
    // Distances are measured to the nearest zero pixel, so an image of ones with a single zero has
    // one known answer everywhere.
    Array2dT<unsigned char> src = Image<unsigned char>(5, 4, {}, C1, 1);
    At(src, 1, 2) = 0;
    Array2dT<float> dst = Image<float>(5, 4, {});
    ASSERT_EQ(ippiTrueDistanceTransform(src, dst), ippStsNoErr);
    // Pixel (4, 0) lies 3 columns and 2 rows from the zero, so it must hold sqrt(13), rounded to
    // float and compared exactly.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(dst, x, y), static_cast<float>(std::sqrt((x - 1.0) * (x - 1.0) + (y - 2.0) * (y - 2.0))));
    EXPECT_TRUE(MarginIntact(dst));
}

TEST(NippcvDistance, TrueDistanceRefusesUnequalSizes) {
    Array2dT<unsigned char> src = Image<unsigned char>(10, 10, {});
    // The fill of 3 shows that the refused call has not written to the destination.
    Array2dT<float> dst = Image<float>(10, 9, {}, C1, 3.0f);
    EXPECT_EQ(ErrorOf([&] { ippiTrueDistanceTransform(src, dst); }), "Error Message: Sizes mismatch.");
    EXPECT_EQ(At(dst, 0, 0), 3.0f);
}

TEST(NippcvDistance, FastMarchingChecksAndRuns) {
    Array2dT<unsigned char> src = Image<unsigned char>(6, 3, {}, C1, 1);
    // The zero sits at the left end of row 1, so along that row the front moves straight and the
    // distance equals the column number. Other rows are not compared, as fast marching only
    // approximates diagonal distances.
    At(src, 0, 1) = 0;
    Array2dT<float> dst = Image<float>(6, 3, {});
    int size = 0;
    ASSERT_EQ(ippiFastMarchingGetBufferSize(6, 3, &size), ippStsNoErr);
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    ASSERT_EQ(ippiFastMarching(src, dst, 0.05f, buffer.data()), ippStsNoErr);
    for (int x = 0; x < 6; ++x) EXPECT_FLOAT_EQ(At(dst, x, 1), static_cast<float>(x));
    EXPECT_TRUE(MarginIntact(dst));
    Array2dT<float> other = Image<float>(6, 2, {});
    EXPECT_EQ(ErrorOf([&] { ippiFastMarching(src, other, 0.05f, buffer.data()); }),
              "Error Message: Sizes mismatch: Src, Dst");
    // Both images are C3 and equal in size, so the size check passes and the refusal comes from
    // the layout.
    Array2dT<unsigned char> c3 = Image<unsigned char>(6, 3, {}, C3);
    Array2dT<float> f3 = Image<float>(6, 3, {}, C3);
    EXPECT_EQ(ErrorOf([&] { ippiFastMarching(c3, f3, 0.05f, buffer.data()); }), "Error Message: Illegal input value");
    // A zero width is reported by status and not by an exception.
    EXPECT_EQ(ippiFastMarchingGetBufferSize(0, 3, &size), ippStsSizeErr);
}

TEST(NippcvFloodFill, RingInsideARegionOfInterest) {
    // The ring lies in a 5 x 5 ROI inside a margin of the same value: the fill
    // stays inside the ROI, and the seed is relative to it.
    const std::vector<unsigned char> ring = {0, 0, 0, 0, 0,  //
                                             0, 5, 5, 5, 0,  //
                                             0, 5, 0, 5, 0,  //
                                             0, 5, 5, 5, 0,  //
                                             0, 0, 0, 0, 0};
    // The margin marker is 0, the same value as the outer pixels, so a fill that crossed the ROI
    // border would run on into the margin.
    Array2dT<unsigned char> im = Image<unsigned char>(5, 5, ring, C1, 0, 1, 0);
    int size = 0;
    ASSERT_EQ(ippiFloodFillGetSize(Size2d<int>(5, 5), &size, 1), ippStsNoErr);
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    IppiConnectedComp cc{};
    // The seed (4, 0) is the top right pixel of the ROI; counted from the start of memory it would
    // be (5, 1).
    ASSERT_EQ(ippiFloodFill(im, 4, 0, static_cast<unsigned char>(9), &cc, buffer.data(), 4), ippStsNoErr);
    // The outer frame has 25 - 9 = 16 pixels. The zero in the centre is cut off by the ring of
    // fives and keeps its value.
    EXPECT_EQ(cc.area, 16.0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool outer = x == 0 || y == 0 || x == 4 || y == 4;
            EXPECT_EQ(At(im, x, y), outer ? 9 : ring[y * 5 + x]) << x << "," << y;
        }
    // The marker is passed explicitly because the check otherwise looks for 77.
    EXPECT_TRUE(MarginIntact(im, static_cast<unsigned char>(0)));
}

TEST(NippcvFloodFill, KindsAndConnectivities) {
    std::vector<unsigned char> buffer(8192);
    IppiConnectedComp cc{};
    Array2dT<float> f = Image<float>(4, 1, {1.0f, 1.25f, 1.5f, 3.0f});
    // The gradient kind compares each pixel with its already filled neighbour: 1 to 1.25 and 1.25
    // to 1.5 are steps of 0.25 and pass, the step of 1.5 to 3 does not.
    ASSERT_EQ(ippiFloodFill_Grad(f, 0, 0, 0.0f, 0.0f, 0.25f, &cc, buffer.data(), 8), ippStsNoErr);
    EXPECT_EQ(cc.area, 3.0);
    EXPECT_EQ(At(f, 3, 0), 3.0f);
    Array2dT<float> r = Image<float>(4, 1, {1.0f, 1.25f, 1.5f, 3.0f});
    // The range kind compares with the seed value instead, so on the same data 1.5 is 0.5 away
    // from 1 and stays out, leaving an area of 2.
    ASSERT_EQ(ippiFloodFill_Range(r, 0, 0, 0.0f, 0.0f, 0.25f, &cc, buffer.data(), 4), ippStsNoErr);
    EXPECT_EQ(cc.area, 2.0);
    Array2dT<unsigned char> u = Image<unsigned char>(3, 1, {10, 12, 20});
    // The seed is 12 with 2 allowed below and 0 above: 10 is just inside and 20 is outside.
    ASSERT_EQ(ippiFloodFill_Range(u, 1, 0, static_cast<unsigned char>(0), static_cast<unsigned char>(2),
                                  static_cast<unsigned char>(0), &cc, buffer.data(), 8),
              ippStsNoErr);
    EXPECT_EQ(cc.area, 2.0);
    Array2dT<unsigned char> g = Image<unsigned char>(3, 1, {10, 12, 20});
    // Here nothing is allowed below and 8 above the neighbour: the steps are +2 and exactly +8, so
    // the limit itself still counts as inside.
    ASSERT_EQ(ippiFloodFill_Grad(g, 0, 0, static_cast<unsigned char>(1), static_cast<unsigned char>(0),
                                 static_cast<unsigned char>(8), &cc, buffer.data(), 4),
              ippStsNoErr);
    EXPECT_EQ(cc.area, 3.0);
    // The two ones touch only at a corner, so they join under connectivity 8 but would not under
    // 4.
    Array2dT<float> p = Image<float>(2, 2, {1, 0, 0, 1});
    ASSERT_EQ(ippiFloodFill(p, 0, 0, 7.0f, &cc, buffer.data(), 8), ippStsNoErr);
    EXPECT_EQ(cc.area, 2.0);
    EXPECT_EQ(At(p, 1, 1), 7.0f);
}

TEST(NippcvFloodFill, RefusalsBeforeIppIsCalled) {
    Array2dT<unsigned char> im = Image<unsigned char>(3, 3, {});
    std::vector<unsigned char> buffer(4096);
    IppiConnectedComp cc{};
    // Only 4 and 8 are used as connectivities elsewhere; these values must be refused by exception
    // before any pixel is written.
    for (int conn : {6, 0, -1}) {
        EXPECT_EQ(ErrorOf([&] { ippiFloodFill(im, 0, 0, static_cast<unsigned char>(1), &cc, buffer.data(), conn); }),
                  "Error Message: Illegal input value");
        EXPECT_EQ(ErrorOf([&] {
                      ippiFloodFill_Grad(im, 0, 0, static_cast<unsigned char>(1), static_cast<unsigned char>(0),
                                         static_cast<unsigned char>(0), &cc, buffer.data(), conn);
                  }),
                  "Error Message: Illegal input value");
    }
    EXPECT_EQ(At(im, 0, 0), 0);
    // A seed outside the ROI is IPP's to report.
    EXPECT_EQ(ippiFloodFill(im, 3, 0, static_cast<unsigned char>(1), &cc, buffer.data(), 4), ippStsOutOfRangeErr);
}

TEST(NippcvFloodFill, BufferSizeKinds) {
    int grad = 0, plain = 0, range = 0;
    // The last argument picks the kind of fill: 0 gradient, 1 plain, 2 range. Plain and range
    // fills need equally large buffers here.
    ASSERT_EQ(ippiFloodFillGetSize(Size2d<int>(7, 5), &grad, 0), ippStsNoErr);
    ASSERT_EQ(ippiFloodFillGetSize(Size2d<int>(7, 5), &plain, 1), ippStsNoErr);
    ASSERT_EQ(ippiFloodFillGetSize(Size2d<int>(7, 5), &range, 2), ippStsNoErr);
    EXPECT_EQ(plain, range);
    EXPECT_GT(grad, 0);
    // The -1 shows that an unknown kind throws without storing a size.
    int n = -1;
    EXPECT_EQ(ErrorOf([&] { ippiFloodFillGetSize(Size2d<int>(7, 5), &n, 3); }), "Error Message: Illegal input value");
    EXPECT_EQ(n, -1);
    EXPECT_EQ(ippiFloodFillGetSize(Size2d<int>(0, 5), &n, 1), ippStsSizeErr);
}
