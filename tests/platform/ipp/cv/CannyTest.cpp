// Canny edges from given derivatives: suppression across the gradient, the two
// thresholds, hysteresis and argument refusals.
#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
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

namespace {

// The operator written out: magnitude, suppression with the four axes chosen by the
// tangents of 22.5 and 67.5 degrees, hysteresis by repeated sweeps until nothing changes.
std::vector<std::string> CannyReference(const TestImage<Ipp32f>& dx, const TestImage<Ipp32f>& dy, float low,
                                        float high) {
    const int w = dx.w, h = dx.h;
    auto mag = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
        const float a = dx.at(x, y) * dx.at(x, y), b = dy.at(x, y) * dy.at(x, y);
        return std::sqrt(a + b);
    };
    std::vector<int> state(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float m = mag(x, y), gx = dx.at(x, y), gy = dy.at(x, y);
            if (!(m > low)) continue;
            const float ax = std::fabs(gx), ay = std::fabs(gy);
            int bx, by;  // the neighbour before; the one after is opposite
            if (ay <= ax * 0.41421356237309503f) {
                bx = -1;
                by = 0;
            } else if (ay > ax * 2.4142135623730949f) {
                bx = 0;
                by = -1;
            } else if ((gx > 0) == (gy > 0)) {
                bx = -1;
                by = -1;
            } else {
                bx = 1;
                by = -1;
            }
            if (m > mag(x + bx, y + by) && m >= mag(x - bx, y - by)) state[y * w + x] = m > high ? 2 : 1;
        }
    for (bool grew = true; grew;) {
        grew = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (state[y * w + x] != 1) continue;
                for (int v = -1; v <= 1; ++v)
                    for (int u = -1; u <= 1; ++u) {
                        const int X = x + u, Y = y + v;
                        if (X >= 0 && Y >= 0 && X < w && Y < h && state[Y * w + X] == 2 && state[y * w + x] == 1) {
                            state[y * w + x] = 2;
                            grew = true;
                        }
                    }
            }
    }
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r;
        for (int x = 0; x < w; ++x) r += state[y * w + x] == 2 ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST(IppCvCanny, WideImagesMatchTheOperatorOnEveryInstructionSet) {
    // Random gradients with ties, zeros of both signs and directions on the tangents,
    // on widths that leave vector rows and tails (words of 64 pixels and less).
    std::mt19937 rng(53);
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.41421356237309503f, 2.4142135623730949f, 0.5f, 3.0f};
    for (auto [w, h] : {std::pair<int, int>{61, 23}, {16, 9}, {33, 40}, {150, 11}, {192, 7}}) {
        TestImage<Ipp32f> dx(w, h), dy(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool pick = rng() % 3 == 0;
                dx.at(x, y) = pick ? values[rng() % 8] : std::uniform_real_distribution<float>(-2, 2)(rng);
                dy.at(x, y) = pick ? values[rng() % 8] : std::uniform_real_distribution<float>(-2, 2)(rng);
            }
        const std::vector<std::string> want = CannyReference(dx, dy, 0.8f, 1.9f);
        for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
            hwy::SetSupportedTargetsForTest(target);
            EXPECT_EQ(Canny(dx, dy, 0.8f, 1.9f), want) << hwy::TargetName(target) << ", " << w << " x " << h;
        }
        hwy::SetSupportedTargetsForTest(0);
    }
}

namespace {

// Sets the layer's thread count for a scope and puts the old one back.
class IppThreads {
public:
    explicit IppThreads(int n) {
        EXPECT_EQ(ippGetNumThreads(&saved_), ippStsNoErr);
        EXPECT_EQ(ippSetNumThreads(n), ippStsNoErr);
    }
    ~IppThreads() { ippSetNumThreads(saved_); }

private:
    int saved_ = 1;
};

}  // namespace

TEST(IppCvCanny, TallImagesMatchTheOperatorForEveryThreadCount) {
    // Heights that span several bands of rows, with a last band cut short, and
    // thresholds low enough that long chains of weak pixels cross the band borders.
    std::mt19937 rng(531);
    for (auto [w, h] : {std::pair<int, int>{301, 257}, {67, 45}, {5, 130}}) {
        TestImage<Ipp32f> dx(w, h), dy(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                dx.at(x, y) = std::uniform_real_distribution<float>(-2, 2)(rng);
                dy.at(x, y) = std::uniform_real_distribution<float>(-2, 2)(rng);
            }
        for (auto [low, high] : {std::pair<float, float>{0.8f, 1.9f}, {0.3f, 2.6f}, {1.5f, 2.75f}}) {
            const std::vector<std::string> want = CannyReference(dx, dy, low, high);
            for (int threads : {1, 4}) {
                IppThreads scope(threads);
                EXPECT_EQ(Canny(dx, dy, low, high), want) << w << " x " << h << ", " << threads << " threads";
            }
        }
    }
}

TEST(IppCvCanny, WeakChainsReachStrongPixelsSeveralBandsAway) {
    // 60 x 250: columns of weak horizontal gradient and one row of weak vertical
    // gradient, each pixel a maximum across its line.
    //   column 10, rows 5 .. 245: strong only at row 245 (the last band): kept whole;
    //   column 20, rows 5 .. 245: weak only: dropped;
    //   a U: column 30 rows 6 .. 200, row 5 columns 30 .. 40, column 40 rows 6 .. 245
    //   with its one strong pixel at (40, 245): the growth climbs column 40 through
    //   every band, crosses on row 5 and comes down column 30 through them again.
    const int w = 60, h = 250;
    TestImage<Ipp32f> dx(w, h), dy(w, h);
    std::vector<std::string> want(h, std::string(w, '.'));
    auto column = [&](int x, int y0, int y1, bool kept) {
        for (int y = y0; y <= y1; ++y) {
            dx.at(x, y) = 1.0f;
            if (kept) want[y][x] = '#';
        }
    };
    column(10, 5, 245, true);
    column(20, 5, 245, false);
    column(30, 6, 200, true);
    column(40, 6, 245, true);
    for (int x = 30; x <= 40; ++x) {
        dy.at(x, 5) = 1.0f;
        want[5][x] = '#';
    }
    dx.at(10, 245) = 3.0f;
    dx.at(40, 245) = 3.0f;
    for (int threads : {1, 4}) {
        IppThreads scope(threads);
        EXPECT_EQ(Canny(dx, dy, 0.5f, 2.0f), want) << threads << " threads";
    }
    // Without the strong pixels nothing is left.
    dx.at(10, 245) = 1.0f;
    dx.at(40, 245) = 1.0f;
    for (int threads : {1, 4}) {
        IppThreads scope(threads);
        EXPECT_EQ(Canny(dx, dy, 0.5f, 2.0f), std::vector<std::string>(h, std::string(w, '.'))) << threads;
    }
}

TEST(IppCvCanny, ChainCrossingOneBorderManyTimes) {
    // 60 x 130: columns 2, 4, ..., 50 of weak horizontal gradient over rows 58 .. 69 (a
    // border between two bands of rows lies among them: between rows 65 and 66 on one
    // thread, 63 and 64 on four), linked in turn below and above by single pixels of weak
    // vertical gradient, so that the chain from its one strong pixel at (2, 58) crosses
    // that border 25 times; a second chain like it without a strong pixel stays weak.
    const int w = 60, h = 130;
    TestImage<Ipp32f> dx(w, h), dy(w, h);
    std::vector<std::string> want(h, std::string(w, '.'));
    auto zigzag = [&](int top, bool kept) {
        for (int x = 2; x <= 50; x += 2) {
            for (int y = top; y <= top + 11; ++y) dx.at(x, y) = 1.0f;
            if (x < 50) dy.at(x + 1, (x / 2) % 2 == 1 ? top + 11 : top) = 1.0f;
        }
        if (kept) dx.at(2, top) = 3.0f;
    };
    zigzag(58, true);
    zigzag(90, false);
    want = CannyReference(dx, dy, 0.5f, 2.0f);
    int edges = 0;
    for (const std::string& r : want) edges += static_cast<int>(std::count(r.begin(), r.end(), '#'));
    EXPECT_GT(edges, 25 * 11);  // the whole first chain
    for (int threads : {1, 4}) {
        IppThreads scope(threads);
        EXPECT_EQ(Canny(dx, dy, 0.5f, 2.0f), want) << threads << " threads";
    }
}

TEST(IppCvCanny, WindingChainsAndLongRuns) {
    // 200 x 41: a chain of weak columns 2, 4, ..., 120 over rows 2 .. 28, linked in turn
    // below and above by single pixels of weak vertical gradient, so that it turns up and
    // down 59 times within a few rows, with its one strong pixel at its far end (120, 28);
    // the same chain over rows 31 .. 35 without a strong pixel; and two weak rows across
    // several words of 64 pixels, row 37 from column 130 to 199 with its strong pixel at
    // its left end, row 39 from column 3 to 190 with its strong pixel at its right end.
    const int w = 200, h = 41;
    TestImage<Ipp32f> dx(w, h), dy(w, h);
    auto chain = [&](int top, int bottom) {
        for (int x = 2; x <= 120; x += 2) {
            for (int y = top; y <= bottom; ++y) dx.at(x, y) = 1.0f;
            if (x < 120) dy.at(x + 1, (x / 2) % 2 == 1 ? bottom : top) = 1.0f;
        }
    };
    chain(2, 28);
    chain(31, 35);
    dx.at(120, 28) = 3.0f;
    for (int x = 130; x < w; ++x) dy.at(x, 37) = 1.0f;
    dy.at(130, 37) = 3.0f;
    for (int x = 3; x <= 190; ++x) dy.at(x, 39) = 1.0f;
    dy.at(190, 39) = 3.0f;
    const std::vector<std::string> want = CannyReference(dx, dy, 0.5f, 2.0f);
    int first = 0, second = 0;
    for (int y = 0; y <= 36; ++y)
        for (int x = 0; x <= 121; ++x) (y <= 29 ? first : second) += want[y][x] == '#';
    EXPECT_GT(first, 60 * 20);  // the whole first chain
    EXPECT_EQ(second, 0);
    EXPECT_EQ(want[37].substr(130), std::string(70, '#'));
    EXPECT_EQ(want[39].substr(3, 188), std::string(188, '#'));
    for (int threads : {1, 4}) {
        IppThreads scope(threads);
        EXPECT_EQ(Canny(dx, dy, 0.5f, 2.0f), want) << threads << " threads";
    }
}
