// The rotation, warp and remap wrappers: layout refusals, map size checks, the two
// destination forms, planar images, and results on small images.
#include <gtest/gtest.h>

#include <functional>

#include "GeoFixture.h"
#include "NIPPI/NIppiWarp.h"
#include "ipp.h"

namespace {

using geofix::At;
using geofix::ErrorOf;
using geofix::Make;
using geofix::Numbered;

// Runs the rotation, affine, bilinear, perspective and remap wrappers on small arrays and judges
// them by returned status, exception text and pixel contents. Refusals by a wrapper are caught as
// text through ErrorOf, while verdicts of IPP come back as status values and are compared
// directly. The geometric cases use transforms that send whole pixels to whole pixels, so results
// can be compared exactly with the source whatever the interpolation mode. Destinations start with
// a known fill, which shows what was left unwritten.
const double kIdentity[2][3] = {{1, 0, 0}, {0, 1, 0}};
// The columns multiply x*y, x, y and 1, so the identity has its ones in the second and third
// columns, not on the diagonal.
const double kIdentityBilinear[2][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}};
const double kIdentityPerspective[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(NippiWarp, LayoutRefusals) {
    struct Pair {
        eChannelsType src, dst;
    };
    // Equal layouts are not enough (C2 to C2 is refused), nor are equal sample counts (AC4 to C4).
    const Pair refused[] = {{C3, C1}, {C1, C3}, {C2, C2}, {C4, P4}, {P3, P4}, {AC4, C4}};
    for (const Pair& p : refused) {
        const Array2dT<unsigned short> src = Make<unsigned short>(4, 4, p.src, 1);
        Array2dT<unsigned short> dst = Make<unsigned short>(4, 4, p.dst, 5);
        // The map has the destination's 4 x 4 size, so ippiRemap gets past its map size checks and
        // the layout is what it refuses.
        const Array2dT<float> map = Make<float>(4, 4, C1, 0.0f);
        const std::function<void()> calls[] = {
            [&] { ippiRotate(src, dst, 30.0, 0.0, 0.0, IPPI_INTER_LINEAR); },
            [&] { ippiWarpAffine(src, dst, kIdentity, IPPI_INTER_LINEAR); },
            [&] { ippiWarpBilinear(src, dst, kIdentityBilinear, IPPI_INTER_LINEAR); },
            [&] { ippiWarpPerspective(src, dst, kIdentityPerspective, IPPI_INTER_LINEAR); },
            [&] { ippiRemap(src, map, map, dst, IPPI_INTER_LINEAR); },
        };
        for (const auto& call : calls) EXPECT_EQ(ErrorOf(call), "Error Message: Illegal input value") << p.src << " " << p.dst;
        // The fill value 5 must survive all five calls: a refusal comes before the first pixel is
        // written.
        EXPECT_EQ(At(dst, 0, 0, 0), 5);
    }
}

TEST(NippiWarp, RemapMapSizes) {
    const Array2dT<float> src = Make<float>(4, 4, C1, 1.0f);
    Array2dT<float> dst = Make<float>(5, 3, C1, 0.0f);
    const Array2dT<float> good = Make<float>(5, 3, C1, 0.0f);
    // One column short of the destination's 5 x 3, with the height right, so width alone must
    // trigger the mismatch.
    const Array2dT<float> narrow = Make<float>(4, 3, C1, 0.0f);
    // The x map has to be good here, otherwise its own message would hide the one for the y map.
    EXPECT_EQ(ErrorOf([&] { ippiRemap(src, good, narrow, dst, IPPI_INTER_NN); }), "Error Message: Sizes mismatch: yMap, Dst");
    EXPECT_EQ(ErrorOf([&] { ippiRemap(src, narrow, good, dst, IPPI_INTER_NN); }), "Error Message: Sizes mismatch: xMap, Dst");
    // The xMap check comes first, and before the layouts are looked at.
    Array2dT<float> dst3 = Make<float>(5, 3, C3, 0.0f);
    EXPECT_EQ(ErrorOf([&] { ippiRemap(src, narrow, narrow, dst3, IPPI_INTER_NN); }),
              "Error Message: Sizes mismatch: xMap, Dst");
    // Empty maps with an empty destination pass the checks; IPP judges the rest.
    Array2dT<float> emptyDst, emptyX, emptyY;
    // The three views are empty in different ways, 0 x 2, 3 x 0 and 0 x 0, yet they count as
    // matching sizes.
    dst.GetRoiView(Roi2d<int>(0, 0, 0, 2), emptyDst);
    good.GetRoiView(Roi2d<int>(0, 0, 3, 0), emptyX);
    good.GetRoiView(Roi2d<int>(0, 0, 0, 0), emptyY);
    EXPECT_EQ(ippiRemap(src, emptyX, emptyY, emptyDst, IPPI_INTER_NN), ippStsSizeErr);
}

// A quarter turn of a small image is its transpose flipped upside down; planar
// images turn plane by plane.
TEST(NippiWarp, QuarterTurnIsTransposeAndFlip) {
    for (eChannelsType ch : {C1, C3, P3, P4}) {
        Array2dT<float> src = Numbered<float>(4, 3, ch);
        Array2dT<float> dst = Make<float>(3, 4, ch, 0.0f);
        // IPP maps x' = y and y' = -x + 3 at 90 degrees; the shift of 3, the source width less
        // one, brings the rows back to 0..3. Source pixel (3, 0) lands on (0, 0), which is the 3 -
        // y in the comparison below.
        ASSERT_EQ(ippiRotate(src, dst, 90.0, 0.0, 3.0, IPPI_INTER_CUBIC), ippStsNoErr);
        for (int p = 0; p < GetChannelPlanesNum(ch); ++p)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 3; ++x)
                    for (int s = 0; s < GetPixelChannelsNum(ch); ++s)
                        EXPECT_EQ(At(dst, p, x, y, s), At(src, p, 3 - y, x, s)) << ch;
    }
}

TEST(NippiWarp, IdentityWarpsCopy) {
    for (eChannelsType ch : {C1, C4, AC4, P3}) {
        Array2dT<unsigned char> src = Numbered<unsigned char>(5, 4, ch);
        Array2dT<unsigned char> a = Make<unsigned char>(5, 4, ch, 0), b = Make<unsigned char>(5, 4, ch, 0),
                                p = Make<unsigned char>(5, 4, ch, 0);
        // Each warp gets a different interpolation mode; under an identity none of them has a
        // fraction to interpolate.
        ASSERT_EQ(ippiWarpAffine(src, a, kIdentity, IPPI_INTER_LINEAR), ippStsNoErr);
        ASSERT_EQ(ippiWarpBilinear(src, b, kIdentityBilinear, IPPI_INTER_CUBIC), ippStsNoErr);
        ASSERT_EQ(ippiWarpPerspective(src, p, kIdentityPerspective, IPPI_INTER_NN), ippStsNoErr);
        // AC4 stores four samples per pixel but only the first three are processed, so the fourth
        // is left out of the comparison.
        const int samples = ch == AC4 ? 3 : GetPixelChannelsNum(ch);
        for (int pl = 0; pl < GetChannelPlanesNum(ch); ++pl)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x) {
                    for (int s = 0; s < samples; ++s) {
                        EXPECT_EQ(At(a, pl, x, y, s), At(src, pl, x, y, s)) << ch;
                        EXPECT_EQ(At(b, pl, x, y, s), At(src, pl, x, y, s)) << ch;
                        EXPECT_EQ(At(p, pl, x, y, s), At(src, pl, x, y, s)) << ch;
                    }
                    if (ch == AC4) {
                        EXPECT_EQ(At(a, pl, x, y, 3), 0);  // alpha untouched
                    }
                }
    }
}

// Whole-pixel translations shift, with the source given as a ROI of a larger image
// and the destination as a block of another: coordinates count from the memory
// starts, and only the block is written.
TEST(NippiWarp, TranslationAndBlocks) {
    Array2dT<unsigned short> big = Numbered<unsigned short>(8, 8, C1);
    Array2dT<unsigned short> roi;
    big.GetRoiView(Roi2d<int>(1, 1, 4, 3), roi);
    // Adds 2 to x and 1 to y.
    const double shift[2][3] = {{1, 0, 2}, {0, 1, 1}};
    Array2dT<unsigned short> canvas = Make<unsigned short>(9, 7, C1, 7);
    Array2dT<unsigned short> block;
    canvas.GetRoiView(Roi2d<int>(2, 1, 6, 5), block);
    // Big pixel (1, 1), the first of the source ROI, must land on canvas (3, 2). If coordinates
    // counted from the ROI corners it would land on (4, 2) instead.
    ASSERT_EQ(ippiWarpAffine(roi, block, shift, IPPI_INTER_LINEAR), ippStsNoErr);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // Source pixel (x - 2, y - 1) must lie in the source ROI [1, 5) x [1, 4)
            // and the destination pixel in the block [2, 8) x [1, 6).
            const int sx = x - 2, sy = y - 1;
            // The shifted source covers [3, 7) x [2, 5), so the block keeps a one-pixel frame of
            // 7s inside its own edges as well.
            const bool written = sx >= 1 && sx < 5 && sy >= 1 && sy < 4 && x >= 2 && x < 8 && y >= 1 && y < 6;
            EXPECT_EQ(At(canvas, 0, x, y), written ? At(big, 0, sx, sy) : 7) << x << "," << y;
        }
    // Remapping writes from the destination ROI data pointer.
    Array2dT<float> xm(Size2d<int>(3, 2), C1), ym(Size2d<int>(3, 2), C1);
    // Columns 4..6 and rows 5..6 stay inside the 8 x 8 source, and whole numbers leave nearest
    // neighbour nothing to round.
    geofix::Fill(xm, [](int, int x, int, int) { return x + 4; });
    geofix::Fill(ym, [](int, int, int y, int) { return y + 5; });
    Array2dT<unsigned short> out = Make<unsigned short>(6, 6, C1, 0);
    Array2dT<unsigned short> outRoi;
    out.GetRoiView(Roi2d<int>(2, 3, 3, 2), outRoi);
    ASSERT_EQ(ippiRemap(big, xm, ym, outRoi, IPPI_INTER_NN), ippStsNoErr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 3 && y < 5;
            // Map entry (0, 0) belongs to the ROI corner, so out (2, 3) takes big (4, 5) and out
            // (4, 4) takes big (6, 6).
            EXPECT_EQ(At(out, 0, x, y), in ? At(big, 0, x - 2 + 4, y - 3 + 5) : 0);
        }
}

TEST(NippiWarp, StatusesAndQueries) {
    const Array2dT<float> src = Make<float>(4, 4, C1, 1.0f);
    Array2dT<float> dst = Make<float>(4, 4, C1, 0.0f);
    // Moves columns 0..3 to 50..53, clear of the 4-wide destination.
    const double far[2][3] = {{1, 0, 50}, {0, 1, 0}};
    EXPECT_EQ(ippiWarpAffine(src, dst, far, IPPI_INTER_LINEAR), ippStsWrongIntersectQuad);
    EXPECT_EQ(ippiRotate(src, dst, 10.0, 0.0, 0.0, IPPI_INTER_SUPER), ippStsInterpolationErr);
    double bound[2][2];
    // Corners are pixel positions, so a 3 x 2 ROI spans x 0..2 and y 0..1. With x' = y and y' = -x
    // + 2 the largest corner is (1, 2).
    ASSERT_EQ(ippiGetRotateBound(Roi2d<int>(0, 0, 3, 2), bound, 90.0, 0.0, 2.0), ippStsNoErr);
    EXPECT_DOUBLE_EQ(bound[1][0], 1.0);
    EXPECT_DOUBLE_EQ(bound[1][1], 2.0);
    double quad[4][2];
    // Vertices run clockwise from the top left, so index 2 is the bottom right pixel (2, 2), moved
    // to (52, 2).
    ASSERT_EQ(ippiGetAffineQuad(Roi2d<int>(1, 1, 2, 2), quad, far), ippStsNoErr);
    EXPECT_DOUBLE_EQ(quad[2][0], 52.0);
    EXPECT_DOUBLE_EQ(quad[2][1], 2.0);
    ASSERT_EQ(ippiGetPerspectiveQuad(Roi2d<int>(0, 0, 2, 2), quad, kIdentityPerspective), ippStsNoErr);
    EXPECT_DOUBLE_EQ(quad[1][0], 1.0);
}

}  // namespace
