// Distance maps to the zero pixels: the exact Euclidean transform, fast marching and the
// chamfer masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include <hwy/targets.h>

#include "CvTestImage.h"
#include "ipp.h"

namespace {

void TrueDistance(const TestImage<Ipp8u>& src, TestImage<Ipp32f>& dst) {
    int size = 0;
    ASSERT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(src.size(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size) + 3);
    ASSERT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(),
                                                  src.size(), buffer.data() + 3),
              ippStsNoErr);
    EXPECT_TRUE(dst.MarginIntact());
}

void FastMarching(const TestImage<Ipp8u>& src, TestImage<Ipp32f>& dst) {
    int size = 0;
    ASSERT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R(src.size(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size) + 1);
    ASSERT_EQ(ippiFastMarching_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), src.size(),
                                         0.0f, buffer.data() + 1),
              ippStsNoErr);
    EXPECT_TRUE(dst.MarginIntact());
}

}  // namespace

TEST(IppCvDistance, SinglePointGivesTheEuclideanDistance) {
    TestImage<Ipp8u> src(6, 5, 1);
    src.at(4, 1) = 0;
    TestImage<Ipp32f> dst(6, 5);
    TrueDistance(src, dst);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const int d2 = (x - 4) * (x - 4) + (y - 1) * (y - 1);
            EXPECT_EQ(dst.at(x, y), static_cast<float>(std::sqrt(static_cast<double>(d2))))
                << x << "," << y;
        }
}

TEST(IppCvDistance, ManyPointsMatchTheNearestZeroByBruteForce) {
    // A fixed scatter of zeros over a 23 x 17 region, including empty rows and
    // columns, compared with the smallest squared distance found by trying every zero.
    const int w = 23, h = 17;
    TestImage<Ipp8u> src(w, h, 200);
    unsigned seed = 12345;
    std::vector<std::pair<int, int>> zeros;
    for (int k = 0; k < 9; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % (w - 4));
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 8) % (h - 3));
        src.at(x, y) = 0;
        zeros.emplace_back(x, y);
    }
    TestImage<Ipp32f> dst(w, h);
    TrueDistance(src, dst);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 1 << 30;
            for (auto [zx, zy] : zeros) {
                const int d2 = (x - zx) * (x - zx) + (y - zy) * (y - zy);
                if (d2 < best) best = d2;
            }
            EXPECT_EQ(dst.at(x, y), static_cast<float>(std::sqrt(static_cast<double>(best))))
                << x << "," << y;
        }
}

namespace {

// The Euclidean distance of every pixel to the nearest zero, by trying every zero:
// sqrt of the exact squared distance rounded once to float, +Inf without a zero.
std::vector<float> NearestZeroByBruteForce(const TestImage<Ipp8u>& src) {
    std::vector<std::pair<int, int>> zeros;
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            if (src.at(x, y) == 0) zeros.emplace_back(x, y);
    std::vector<float> out(static_cast<size_t>(src.w) * src.h, std::numeric_limits<float>::infinity());
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            long long best = -1;
            for (auto [zx, zy] : zeros) {
                const long long d2 = static_cast<long long>(x - zx) * (x - zx) + static_cast<long long>(y - zy) * (y - zy);
                if (best < 0 || d2 < best) best = d2;
            }
            if (best >= 0) out[x + static_cast<size_t>(src.w) * y] = static_cast<float>(std::sqrt(static_cast<double>(best)));
        }
    return out;
}

}  // namespace

TEST(IppCvDistance, EveryLayoutOfZerosMatchesTheBruteForce) {
    // Near zeros (settled by the short search along the row), far ones (beyond its reach,
    // left to the lower envelope, stretch by stretch or whole rows), vectors and
    // odd widths that leave partial vectors, narrow regions (no vectors), long sparse
    // rows, rows and columns; on every instruction set.
    struct Case {
        int w, h;
        int oneIn;   // a zero at about one pixel in oneIn
        int points;  // or this many zeros at fixed places (oneIn 0)
    };
    const Case cases[] = {{37, 23, 3, 0},  {131, 17, 40, 0}, {300, 9, 700, 0}, {1, 45, 6, 0},  {45, 1, 6, 0},
                          {211, 13, 0, 1}, {97, 61, 0, 3},   {16, 16, 2, 0},   {33, 3, 0, 2},   {1, 1, 0, 1},
                          {290, 4, 0, 2},  {77, 70, 25, 0}, {2000, 1, 300, 0}, {5, 200, 0, 2}, {31, 40, 0, 1}};
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        unsigned seed = 2024;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        for (const Case& c : cases) {
            TestImage<Ipp8u> src(c.w, c.h, 9);
            if (c.oneIn > 0) {
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x)
                        if (next() % c.oneIn == 0) src.at(x, y) = 0;
            } else {
                for (int k = 0; k < c.points; ++k) src.at(static_cast<int>(next() % c.w), static_cast<int>(next() % c.h)) = 0;
            }
            TestImage<Ipp32f> dst(c.w, c.h);
            TrueDistance(src, dst);
            const std::vector<float> want = NearestZeroByBruteForce(src);
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if (dst.at(x, y) != want[x + static_cast<size_t>(c.w) * y] && ++wrong <= 3)
                        ADD_FAILURE() << hwy::TargetName(target) << ", " << c.w << " x " << c.h << " at " << x << "," << y
                                      << ": " << dst.at(x, y) << " instead of " << want[x + static_cast<size_t>(c.w) * y];
            EXPECT_EQ(wrong, 0) << hwy::TargetName(target) << ", " << c.w << " x " << c.h;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

TEST(IppCvDistance, TallColumnsAndFarZeros) {
    // A column of 70000 pixels (vertical distances beyond 16 bits) with zeros near the
    // top and at the bottom; beside it a zero-free column.
    const int h = 70000;
    TestImage<Ipp8u> src(2, h, 5);
    src.at(0, 3) = 0;
    src.at(0, h - 1) = 0;
    TestImage<Ipp32f> dst(2, h);
    TrueDistance(src, dst);
    const int mid = (3 + h - 1) / 2;
    for (int y : {0, 3, 4, 1000, mid, mid + 1, h - 2, h - 1}) {
        const long long dz = std::min(std::abs(y - 3), std::abs(h - 1 - y));
        EXPECT_EQ(dst.at(0, y), static_cast<float>(dz)) << y;
        EXPECT_EQ(dst.at(1, y), static_cast<float>(std::sqrt(static_cast<double>(dz * dz + 1)))) << y;
    }
    // One zero in the corner of a wide row band: distances up to thousands, squares
    // beyond 2^24 where single precision is no longer exact for the square itself.
    TestImage<Ipp8u> wide(5000, 3, 1);
    wide.at(0, 0) = 0;
    TestImage<Ipp32f> far(5000, 3);
    TrueDistance(wide, far);
    for (int x : {0, 1, 63, 64, 65, 4097, 4999})
        for (int y = 0; y < 3; ++y) {
            const double d2 = static_cast<double>(x) * x + static_cast<double>(y) * y;
            EXPECT_EQ(far.at(x, y), static_cast<float>(std::sqrt(d2))) << x << "," << y;
        }
}

TEST(IppCvDistance, RowsOfManyThousandPixelsOnEveryInstructionSet) {
    // Rows of 2^15 pixels and more, where a count of pixels left in a row no longer fits
    // a 16-bit lane: dense zeros (settled by the short search), sparse ones (gaps far
    // over its reach) and a few fixed ones, one to three rows. Against the nearest zero
    // of each row found by two sweeps, the smallest over the rows of its distance squared
    // plus the rows' offset squared, in 64-bit integers.
    struct Case {
        int w, h;
        int oneIn;   // a zero at about one pixel in oneIn (0: only the fixed ones)
        int points;  // and this many at random places
    };
    const Case cases[] = {{32767, 1, 3, 0}, {32768, 1, 3, 0},   {32768, 3, 0, 4}, {38144, 1, 0, 4},
                          {65535, 2, 100, 0}, {65536, 1, 3, 0}, {70001, 1, 3, 0}, {70001, 3, 5000, 0}};
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        unsigned seed = 116;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        for (const Case& c : cases) {
            TestImage<Ipp8u> src(c.w, c.h, 1);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if (c.oneIn > 0 && next() % c.oneIn == 0) src.at(x, y) = 0;
            for (int k = 0; k < c.points; ++k) src.at(static_cast<int>(next() % c.w), static_cast<int>(next() % c.h)) = 0;
            // along[y][x]: distance to the nearest zero of row y, -1 without one.
            std::vector<std::vector<long long>> along(static_cast<size_t>(c.h), std::vector<long long>(static_cast<size_t>(c.w), -1));
            for (int y = 0; y < c.h; ++y) {
                std::vector<long long>& a = along[static_cast<size_t>(y)];
                long long last = -1;
                for (int x = 0; x < c.w; ++x) {
                    if (src.at(x, y) == 0) last = x;
                    a[static_cast<size_t>(x)] = last < 0 ? -1 : x - last;
                }
                last = -1;
                for (int x = c.w - 1; x >= 0; --x) {
                    if (src.at(x, y) == 0) last = x;
                    long long& v = a[static_cast<size_t>(x)];
                    if (last >= 0 && (v < 0 || last - x < v)) v = last - x;
                }
            }
            TestImage<Ipp32f> dst(c.w, c.h, -1.0f);
            TrueDistance(src, dst);
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    long long best = -1;
                    for (int r = 0; r < c.h; ++r) {
                        const long long a = along[static_cast<size_t>(r)][static_cast<size_t>(x)];
                        if (a >= 0 && (best < 0 || a * a + (y - r) * (y - r) < best)) best = a * a + (y - r) * (y - r);
                    }
                    const float want = best < 0 ? std::numeric_limits<float>::infinity()
                                                : static_cast<float>(std::sqrt(static_cast<double>(best)));
                    if (dst.at(x, y) != want && ++wrong <= 3)
                        ADD_FAILURE() << hwy::TargetName(target) << ", " << c.w << " x " << c.h << " at " << x << "," << y
                                      << ": " << dst.at(x, y) << " instead of " << want;
                }
            EXPECT_EQ(wrong, 0) << hwy::TargetName(target) << ", " << c.w << " x " << c.h;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

TEST(IppCvDistance, NoZeroPixelGivesInfinity) {
    TestImage<Ipp8u> src(3, 2, 1);
    TestImage<Ipp32f> dst(3, 2);
    TrueDistance(src, dst);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.at(x, y), std::numeric_limits<float>::infinity());
    FastMarching(src, dst);
    EXPECT_EQ(dst.at(1, 1), std::numeric_limits<float>::infinity());
}

TEST(IppCvDistance, LargeRegionsMatchTheBruteForceOnOneAndFourThreads) {
    // Regions large enough to be cut into bands of rows over the threads: zeros in every
    // band, zeros far apart (bands without a zero, pixels whose nearest zero lies several
    // bands up or down), zeros in some columns only, a narrow tall region, no zero at all.
    struct Case {
        int w, h;
        int oneIn;     // a zero at about one pixel in oneIn (0, -1: none at random)
        int fromX;     // zeros only from this column on
    };
    const Case cases[] = {{400, 300, 1500, 0}, {70, 1000, 300, 0}, {1000, 70, 0, 0}, {100, 2000, 0, 0}, {100, 2000, -1, 0},
                          {300, 300, 150, 200}, {20, 4000, 600, 0}, {300, 250, 0, 300}};
    int before = 1;
    ippGetNumThreads(&before);
    unsigned seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const Case& c : cases) {
        TestImage<Ipp8u> src(c.w, c.h, 3);
        for (int y = 0; y < c.h; ++y)
            for (int x = c.fromX; x < c.w; ++x)
                if (c.oneIn > 0 && next() % c.oneIn == 0) src.at(x, y) = 0;
        if (c.oneIn == 0 && c.fromX < c.w) {  // three zeros far apart
            src.at(0, 0) = 0;
            src.at(c.w - 1, c.h / 2) = 0;
            src.at(c.w / 3, c.h - 1) = 0;
        }
        if (c.oneIn < 0) {  // one zero in the first row and one in the last
            src.at(c.w / 3, 0) = 0;
            src.at(c.w / 2, c.h - 1) = 0;
        }
        const std::vector<float> want = NearestZeroByBruteForce(src);
        for (int threads : {1, 4}) {
            ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
            TestImage<Ipp32f> dst(c.w, c.h, -1.0f);
            TrueDistance(src, dst);
            int wrong = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if (dst.at(x, y) != want[x + static_cast<size_t>(c.w) * y] && ++wrong <= 3)
                        ADD_FAILURE() << threads << " threads, " << c.w << " x " << c.h << " at " << x << "," << y << ": "
                                      << dst.at(x, y) << " instead of " << want[x + static_cast<size_t>(c.w) * y];
            EXPECT_EQ(wrong, 0) << threads << " threads, " << c.w << " x " << c.h;
        }
    }
    ippSetNumThreads(before);
}

TEST(IppCvDistance, FastMarchingSolvesTheEikonalEquation) {
    TestImage<Ipp8u> src(9, 9, 1);
    src.at(4, 4) = 0;
    TestImage<Ipp32f> dst(9, 9);
    FastMarching(src, dst);
    EXPECT_EQ(dst.at(4, 4), 0.0f);
    // Along the axes through the point the first-order scheme is exact.
    for (int k = -4; k <= 4; ++k) {
        EXPECT_FLOAT_EQ(dst.at(4 + k, 4), static_cast<float>(std::abs(k)));
        EXPECT_FLOAT_EQ(dst.at(4, 4 + k), static_cast<float>(std::abs(k)));
    }
    // The first diagonal step solves (t - 1)^2 + (t - 1)^2 = 1.
    EXPECT_FLOAT_EQ(dst.at(5, 5), static_cast<float>(1.0 + std::sqrt(0.5)));
    // Everywhere: the upwind solution never undercuts the Euclidean distance and
    // stays within a pixel of it.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const double e = std::hypot(x - 4, y - 4);
            EXPECT_GE(dst.at(x, y), e - 1e-6);
            EXPECT_LE(dst.at(x, y), e + 1.0);
        }
}

TEST(IppCvDistance, RefusesBadArguments) {
    TestImage<Ipp8u> src(4, 4, 1);
    TestImage<Ipp32f> dst(4, 4);
    std::vector<Ipp8u> buffer(4096);
    int size = 0;
    EXPECT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(IppiSize{4, 0}, &size), ippStsSizeErr);
    EXPECT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize{-1, 4}, &size), ippStsSizeErr);
    EXPECT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(),
                                                  src.size(), nullptr),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), src.size(),
                                         -0.5f, buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(src.ptr(), 0, dst.ptr(), dst.step(), src.size(), 0.5f,
                                         buffer.data()),
              ippStsStepErr);
    EXPECT_TRUE(dst.MarginIntact());
}

namespace {

// Smallest weighted path over the mask's steps, by repeated relaxation in double.
std::vector<double> ChamferReference(const TestImage<Ipp8u>& src, const std::vector<std::array<double, 3>>& moves) {
    const int w = src.w, h = src.h;
    std::vector<double> d(static_cast<size_t>(w * h), std::numeric_limits<double>::infinity());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (src.at(x, y) == 0) d[x + w * y] = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (const auto& m : moves) {
                    const int nx = x + static_cast<int>(m[0]), ny = y + static_cast<int>(m[1]);
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (d[nx + w * ny] + m[2] < d[x + w * y]) {
                        d[x + w * y] = d[nx + w * ny] + m[2];
                        changed = true;
                    }
                }
    }
    return d;
}

std::vector<std::array<double, 3>> ChamferMoves(double a, double b, double c) {
    std::vector<std::array<double, 3>> m;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int ax = std::abs(dx), ay = std::abs(dy);
            if (ax + ay == 0 || (ax == 2 && ay == 2) || (ax + ay == 2 && ax != ay)) continue;
            const double wgt = ax + ay == 1 ? a : (ax == 1 && ay == 1) ? b : c;
            if (wgt > 0) m.push_back({static_cast<double>(dx), static_cast<double>(dy), wgt});
        }
    return m;
}

}  // namespace

TEST(IppCvDistance, ChamferMasksGiveTheNorms) {
    Ipp32f l1[3] = {0, 0, 0}, inf[3] = {0, 0, 0}, small[2] = {0, 0};
    ASSERT_EQ(ippiGetDistanceTransformMask_32f(5, ippiNormL1, l1), ippStsNoErr);
    ASSERT_EQ(ippiGetDistanceTransformMask_32f(5, ippiNormInf, inf), ippStsNoErr);
    ASSERT_EQ(ippiGetDistanceTransformMask_32f(3, ippiNormL1, small), ippStsNoErr);
    EXPECT_EQ(std::vector<float>(l1, l1 + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(inf, inf + 3), (std::vector<float>{1, 1, 2}));
    EXPECT_EQ(std::vector<float>(small, small + 2), (std::vector<float>{1, 2}));
    EXPECT_EQ(ippiGetDistanceTransformMask_32f(4, ippiNormL1, l1), ippStsMaskSizeErr);
    EXPECT_EQ(ippiGetDistanceTransformMask_32f(3, ippiNormL2, l1), ippStsNotSupportedModeErr);
    // Scattered zeros (and a region whose zeros sit in one corner): the city-block and
    // chessboard distances exactly, the quasi-Euclidean weights within float rounding.
    const int w = 13, h = 9;
    TestImage<Ipp8u> src(w, h, 1);
    src.at(2, 1) = src.at(10, 6) = src.at(7, 8) = 0;
    TestImage<Ipp32f> dst(w, h);
    for (int kernel : {3, 5}) {
        for (IppiNorm norm : {ippiNormL1, ippiNormInf}) {
            Ipp32f m[3];
            ASSERT_EQ(ippiGetDistanceTransformMask_32f(kernel, norm, m), ippStsNoErr);
            const IppStatus st = kernel == 3
                                     ? ippiDistanceTransform_3x3_8u32f_C1R(src.ptr(), src.step(), dst.ptr(),
                                                                           dst.step(), src.size(), m)
                                     : ippiDistanceTransform_5x5_8u32f_C1R(src.ptr(), src.step(), dst.ptr(),
                                                                           dst.step(), src.size(), m);
            ASSERT_EQ(st, ippStsNoErr);
            EXPECT_TRUE(dst.MarginIntact());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int best = 1 << 20;
                    for (auto [zx, zy] : {std::pair{2, 1}, std::pair{10, 6}, std::pair{7, 8}}) {
                        const int dx = std::abs(x - zx), dy = std::abs(y - zy);
                        best = std::min(best, norm == ippiNormL1 ? dx + dy : std::max(dx, dy));
                    }
                    EXPECT_EQ(dst.at(x, y), static_cast<float>(best)) << kernel << " " << x << "," << y;
                }
        }
    }
    const Ipp32f quasi[2] = {1.0f, 1.41421354f};
    ASSERT_EQ(ippiDistanceTransform_3x3_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), src.size(), quasi),
              ippStsNoErr);
    const std::vector<double> ref = ChamferReference(src, ChamferMoves(1.0, 1.41421354, 0.0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_NEAR(dst.at(x, y), ref[x + w * y], 1e-5) << x << "," << y;
    // A knight-step weight changes the 5 x 5 result: (1, 2) from a zero costs c.
    TestImage<Ipp8u> one(5, 5, 1);
    one.at(0, 0) = 0;
    TestImage<Ipp32f> d5(5, 5);
    const Ipp32f knight[3] = {1.0f, 1.5f, 2.25f};
    ASSERT_EQ(ippiDistanceTransform_5x5_8u32f_C1R(one.ptr(), one.step(), d5.ptr(), d5.step(), one.size(), knight),
              ippStsNoErr);
    const std::vector<double> ref5 = ChamferReference(one, ChamferMoves(1.0, 1.5, 2.25));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_FLOAT_EQ(d5.at(x, y), ref5[x + 5 * y]) << x << "," << y;
    EXPECT_EQ(d5.at(1, 2), 2.25f);
    // No zero pixel: +infinity; refused arguments write nothing.
    TestImage<Ipp8u> none(3, 2, 4);
    TestImage<Ipp32f> dn(3, 2);
    ASSERT_EQ(ippiDistanceTransform_3x3_8u32f_C1R(none.ptr(), none.step(), dn.ptr(), dn.step(), none.size(), quasi),
              ippStsNoErr);
    EXPECT_EQ(dn.at(2, 1), std::numeric_limits<float>::infinity());
    const Ipp32f bad[2] = {1.0f, 0.0f};
    EXPECT_EQ(ippiDistanceTransform_3x3_8u32f_C1R(none.ptr(), none.step(), dn.ptr(), dn.step(), none.size(), bad),
              ippStsBadArgErr);
    EXPECT_EQ(ippiDistanceTransform_5x5_8u32f_C1R(none.ptr(), none.step(), dn.ptr(), dn.step(), {0, 2}, knight),
              ippStsSizeErr);
    EXPECT_EQ(ippiDistanceTransform_3x3_8u32f_C1R(nullptr, none.step(), dn.ptr(), dn.step(), none.size(), quasi),
              ippStsNullPtrErr);
}
