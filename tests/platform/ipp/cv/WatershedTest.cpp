// Marker-controlled watershed: labels kept, every pixel flooded, lines between
// different labels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "CvTestImage.h"
#include "ipp.h"

namespace {

// Runs the segmentation in place: markers brings the seeds and takes the result, so a caller who
// needs the seeds afterwards must keep a copy. The work buffer is passed 7 bytes into a vector
// that is 7 bytes longer than requested, so the call gets no aligned address. The status is
// returned unchecked, which lets the tests for bad arguments use this helper too.
IppStatus Segment(const TestImage<Ipp8u>& image, TestImage<Ipp16u>& markers, IppiNorm norm, int flag) {
    int size = 0;
    EXPECT_EQ(ippiSegmentWatershedGetBufferSize_8u16u_C1R(image.size(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size) + 7);
    return ippiSegmentWatershed_8u16u_C1IR(image.ptr(), image.step(), markers.ptr(), markers.step(),
                                           image.size(), norm, flag, buffer.data() + 7);
}

// Two basins side by side: grey value = distance from the nearer end column.
TestImage<Ipp8u> TwoBasins(int w, int h) {
    // Width 7 gives 0 10 20 30 20 10 0 in every row, width 8 gives 0 10 20 30 30 20 10 0. The
    // values fit 8 bits up to a width of 52, where the ridge is 25 * 10 = 250.
    TestImage<Ipp8u> im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) im.at(x, y) = static_cast<Ipp8u>(std::min(x, w - 1 - x) * 10);
    return im;
}

// Each row: labels 1 then exactly one line pixel then labels 2.
void ExpectOneLinePerRow(const TestImage<Ipp16u>& m) {
    for (int y = 0; y < m.h; ++y) {
        int x = 0;
        while (x < m.w && m.at(x, y) == 1) ++x;
        ASSERT_LT(x, m.w) << "row " << y;
        EXPECT_EQ(m.at(x, y), 255) << "row " << y;
        ++x;
        for (; x < m.w; ++x) EXPECT_EQ(m.at(x, y), 2) << x << "," << y;
    }
}

}  // namespace

TEST(IppCvWatershed, TwoBasinsGiveOneLineOnTheRidge) {
    const TestImage<Ipp8u> im = TwoBasins(7, 5);
    // The single ridge column is equally far from both sides, so the norm and the method must make
    // no difference. A fresh marker image is needed for each run since the previous one has been
    // overwritten.
    for (IppiNorm norm : {ippiNormInf, ippiNormL1, ippiNormL2, ippiNormFM}) {
        for (int method : {IPP_SEGMENT_QUEUE, IPP_SEGMENT_DISTANCE}) {
            TestImage<Ipp16u> m(7, 5);
            m.at(0, 2) = 1;
            m.at(6, 2) = 2;
            ASSERT_EQ(Segment(im, m, norm, method | IPP_SEGMENT_BORDER_8), ippStsNoErr);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    EXPECT_EQ(m.at(x, y), x < 3 ? 1 : (x == 3 ? 255 : 2)) << norm << " " << x << "," << y;
            EXPECT_TRUE(m.MarginIntact());
        }
    }
}

TEST(IppCvWatershed, EvenRidgeAndFlatImageStillGiveOneLine) {
    // A ridge two pixels wide: the line takes one of them in each row.
    TestImage<Ipp16u> m(8, 6);
    // The seeds sit in opposite corners, and columns 3 and 4 are equally high. Either may carry
    // the line, so the check asks for one line pixel per row but not for its column.
    m.at(0, 0) = 1;
    m.at(7, 5) = 2;
    ASSERT_EQ(Segment(TwoBasins(8, 6), m, ippiNormInf, IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_8),
              ippStsNoErr);
    ExpectOneLinePerRow(m);
    // A flat relief is shared by breadth-first distance from the seeds.
    TestImage<Ipp16u> f(9, 3);
    f.at(0, 1) = 1;
    f.at(8, 1) = 2;
    ASSERT_EQ(Segment(TestImage<Ipp8u>(9, 3), f, ippiNormL1, IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_8),
              ippStsNoErr);
    ExpectOneLinePerRow(f);
    // Column 4 is four steps from the seed in column 0 and four from the one in column 8, so both
    // floods arrive together and the line must be there.
    EXPECT_EQ(f.at(4, 1), 255);
}

TEST(IppCvWatershed, FourConnectedLinesSeparateDiagonalNeighbours) {
    // With four-connected lines no pixel of label 1 touches one of label 2, not
    // even at a corner; with eight-connected lines none touches along a side.
    const int w = 9, h = 9;
    TestImage<Ipp8u> im(w, h);
    // A diagonal band three pixels wide and 50 high separates two flat corners at 0, and each
    // corner gets one seed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) im.at(x, y) = static_cast<Ipp8u>(std::abs(x - y) < 2 ? 50 : 0);
    for (int border : {IPP_SEGMENT_BORDER_4, IPP_SEGMENT_BORDER_8}) {
        TestImage<Ipp16u> m(w, h);
        m.at(8, 0) = 1;
        m.at(0, 8) = 2;
        ASSERT_EQ(Segment(im, m, ippiNormInf, IPP_SEGMENT_QUEUE | border), ippStsNoErr);
        // The first four offsets below are the side neighbours and the last four the diagonal
        // ones, so reach selects between them and their order matters. The numbers cross over: a
        // 4-connected line closes the diagonal gaps and must keep all 8 neighbours apart, an
        // 8-connected line just the 4 at the sides.
        const int reach = border == IPP_SEGMENT_BORDER_4 ? 8 : 4;
        const int dx[8] = {0, -1, 1, 0, -1, 1, -1, 1}, dy[8] = {-1, 0, 0, 1, -1, -1, 1, 1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_NE(m.at(x, y), 0) << x << "," << y;
                // Touching is mutual, so looking outwards from label 1 finds every contact with
                // label 2.
                if (m.at(x, y) != 1) continue;
                for (int k = 0; k < reach; ++k) {
                    const int nx = x + dx[k], ny = y + dy[k];
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                        EXPECT_NE(m.at(nx, ny), 2) << x << "," << y;
                    }
                }
            }
    }
}

TEST(IppCvWatershed, WithoutLinesEveryPixelGetsASeedLabel) {
    const TestImage<Ipp8u> im = TwoBasins(7, 4);
    TestImage<Ipp16u> m(7, 4);
    // 300 does not fit in 8 bits, so the label must pass through as a full 16-bit value. Column 3
    // is the ridge and may fall to either seed.
    m.at(0, 0) = 300;
    m.at(6, 3) = 2;
    ASSERT_EQ(Segment(im, m, ippiNormInf, IPP_SEGMENT_QUEUE), ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            if (x < 3) {
                EXPECT_EQ(m.at(x, y), 300);
            }
            if (x > 3) {
                EXPECT_EQ(m.at(x, y), 2);
            }
            EXPECT_TRUE(m.at(x, y) == 300 || m.at(x, y) == 2);
        }
    // No seed: nothing changes.
    TestImage<Ipp16u> none(7, 4);
    ASSERT_EQ(Segment(im, none, ippiNormInf, IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_8), ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(none.at(x, y), 0);
}

TEST(IppCvWatershed, RandomReliefsKeepSeedsFloodEverythingAndSeparateLabels) {
    const int w = 17, h = 13;
    unsigned seed = 99;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    const int dx[8] = {0, -1, 1, 0, -1, 1, -1, 1}, dy[8] = {-1, 0, 0, 1, -1, -1, 1, 1};
    for (int round = 0; round < 24; ++round) {
        TestImage<Ipp8u> im(w, h);
        // Odd rounds use just the grey values 0 to 3, which makes large plateaus and many ties;
        // even rounds use the full range. Relief, border and norm repeat after 12 rounds, so the
        // 24 rounds meet each combination twice with different data.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) im.at(x, y) = static_cast<Ipp8u>(next() % (round % 2 ? 4 : 256));
        TestImage<Ipp16u> seeds(w, h);
        // Places 2 to 6 seeds with labels 1 to 9, so no label can be mistaken for the line value
        // 255. Two seeds may share a label or land on the same pixel, where the later one replaces
        // the earlier.
        for (int k = 0; k < 2 + round % 5; ++k)
            seeds.at(static_cast<int>(next() % w), static_cast<int>(next() % h)) = static_cast<Ipp16u>(1 + next() % 9);
        const int border = round % 3 == 0 ? 0 : (round % 3 == 1 ? IPP_SEGMENT_BORDER_4 : IPP_SEGMENT_BORDER_8);
        const IppiNorm norm = round % 4 == 0 ? ippiNormL1 : ippiNormInf;
        TestImage<Ipp16u> m = seeds;
        ASSERT_EQ(Segment(im, m, norm, IPP_SEGMENT_QUEUE | border), ippStsNoErr);
        const int reach = border == IPP_SEGMENT_BORDER_4 ? 8 : 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Ipp16u v = m.at(x, y);
                if (seeds.at(x, y) != 0) {
                    EXPECT_EQ(v, seeds.at(x, y)) << "seed kept, round " << round;
                    continue;
                }
                EXPECT_NE(v, 0) << "flooded, round " << round;
                if (border == 0) {
                    EXPECT_TRUE(v >= 1 && v <= 9) << "a seed label, round " << round;
                    continue;
                }
                if (v == 255) continue;
                for (int k = 0; k < reach; ++k) {
                    const int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    // The neighbour u may itself be a seed: a flooded pixel next to a seed of
                    // another label also counts as a failure, because a line pixel should lie
                    // there.
                    const Ipp16u u = m.at(nx, ny);
                    // Only seeds placed side by side by the caller may touch (skipped above).
                    if (u != 255 && u != v) {
                        ADD_FAILURE() << "labels " << v << " and " << u << " touch at " << x << "," << y
                                      << " round " << round;
                    }
                }
            }
    }
}

TEST(IppCvWatershed, RefusesBadArguments) {
    const TestImage<Ipp8u> im(3, 3);
    TestImage<Ipp16u> m(3, 3);
    m.at(1, 1) = 4;
    // Each call breaks one rule: an unknown norm, no method, both methods at once, both border
    // kinds at once, and a flag bit that is not defined.
    EXPECT_EQ(Segment(im, m, static_cast<IppiNorm>(4), IPP_SEGMENT_QUEUE), ippStsBadArgErr);
    EXPECT_EQ(Segment(im, m, ippiNormL1, 0), ippStsBadArgErr);
    EXPECT_EQ(Segment(im, m, ippiNormL1, IPP_SEGMENT_QUEUE | IPP_SEGMENT_DISTANCE), ippStsBadArgErr);
    EXPECT_EQ(Segment(im, m, ippiNormL1, IPP_SEGMENT_QUEUE | IPP_SEGMENT_BORDER_4 | IPP_SEGMENT_BORDER_8),
              ippStsBadArgErr);
    EXPECT_EQ(Segment(im, m, ippiNormL1, IPP_SEGMENT_QUEUE | 0x100), ippStsBadArgErr);
    int size = 0;
    EXPECT_EQ(ippiSegmentWatershedGetBufferSize_8u16u_C1R(IppiSize{0, 1}, &size), ippStsSizeErr);
    // Called directly because Segment always passes a buffer.
    EXPECT_EQ(ippiSegmentWatershed_8u16u_C1IR(im.ptr(), im.step(), m.ptr(), m.step(), im.size(),
                                              ippiNormL1, IPP_SEGMENT_QUEUE, nullptr),
              ippStsNullPtrErr);
    // After all the refusals the seed is still 4 and its neighbour still 0, so the arguments are
    // checked before the markers are written.
    EXPECT_EQ(m.at(0, 0), 0);
    EXPECT_EQ(m.at(1, 1), 4);
}
