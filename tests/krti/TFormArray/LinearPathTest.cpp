// The two-dimensional linear and cubic passes against the general road: the same image
// resampled as a 2-D pass (its own paths: two points at a time, vector kernels) and as a
// 3-D pass whose extra transform dimension has one sample, at coordinate 1 (the general
// kernels and padders; that dimension's other taps weigh exactly 0). Odd output lines,
// points inside, on and beyond every edge, NaN and huge coordinates, every pad method,
// one and three planes, every pixel type, one and four threads; 8-bit and single images
// on every instruction set the machine runs (their vector kernels are chosen at run time).
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "TFormArray/ResampleArray.h"

namespace {

CVector2<int> LinearPathInts(const std::vector<int>& v) {
    CVector2<int> out(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i];
    return out;
}

// The points: a fixed list (edges, NaN, huge), then pseudo-random ones over the image
// and a band around it; x along the m rows, y along the n columns.
void LinearPathPoints(int m, int n, std::vector<double>& xs, std::vector<double>& ys) {
    const double nan = std::nan(""), M = m, N = n;
    const double fixed[][2] = {{1, 1},      {M, N},         {0, 1},       {1, 0},       {M + 1, 1},
                               {1, N + 1},  {0.5, 2.5},     {M + 0.5, 2}, {2, N + 0.5}, {-1, 3},
                               {-0.5, 3},   {M + 2, 3},     {M + 2.5, 3}, {3, -1.5},    {nan, 2},
                               {2, nan},    {nan, nan},     {1e12, 2},    {2, -1e12},   {M - 0.25, N - 0.75},
                               {1.5, 1.5},  {M - 1, N - 1}, {M, 1.5},     {1.5, N},     {2.75, 3.125}};
    for (const auto& p : fixed) {
        xs.push_back(p[0]);
        ys.push_back(p[1]);
    }
    // Fractions a hair from one half: on a 0/1 image the value lies next to a rounding
    // edge, so a combination rounded differently shows in the stored integer.
    const double hair[] = {-0x1p-30, -0x1p-27, -0x1p-24, 0.0, 0x1p-30, 0x1p-26};
    for (int b = 1; b < 8; ++b)
        for (double ex : hair)
            for (double ey : hair) {
                xs.push_back(b + 1.5 + ex);
                ys.push_back((b * 3) % (n - 3) + 2.5 + ey);
            }
    unsigned seed = 12345;
    auto next = [&](double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<double>(seed >> 8) / 16777216.0;
    };
    while (xs.size() < 7 * 700) {  // three tiles of points, runs across their edges
        xs.push_back(next(-2.0, m + 3.0));
        ys.push_back(next(-2.0, n + 3.0));
    }
}

// Image values over the type's range: both ends of an integer type, fractions and
// negative values in floating types; or (binary) a pattern of 0 and 1.
template <class T>
std::vector<T> LinearPathImage(std::size_t count, bool binary) {
    std::vector<T> v(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (binary) {
            v[i] = static_cast<T>((i * 7 + i / 5) % 3 == 0 ? 1 : 0);
            continue;
        }
        const double r = static_cast<double>((i * 2654435761u) % 1000) / 999.0;  // 0 .. 1
        if constexpr (std::is_floating_point_v<T>)
            v[i] = static_cast<T>((r - 0.3) * 1000.0 + 1.0 / 3.0);
        else
            v[i] = static_cast<T>(static_cast<double>(std::numeric_limits<T>::lowest()) +
                                  r * (static_cast<double>(std::numeric_limits<T>::max()) -
                                       static_cast<double>(std::numeric_limits<T>::lowest())));
    }
    return v;
}

// Resamples an m x n image of `planes` planes onto a 7 x (points / 7) grid, through the
// 2-D pass (general = false) or the 3-D one.
template <class T, class W>
std::vector<T> LinearPathRun(int code, const std::vector<T>& image, int m, int n, int planes, int pad, double fill,
                             bool general, int threads) {
    std::vector<double> xs, ys;
    LinearPathPoints(m, n, xs, ys);
    const int count = static_cast<int>(xs.size());
    std::vector<int> dims = general ? std::vector<int>{1, m, n} : std::vector<int>{m, n};
    std::vector<int> codes(dims.size(), code), widths(dims.size(), 0), sizes(dims.size(), 1), flags(dims.size(), 0);
    if (planes > 1) {
        dims.push_back(planes);
        codes.push_back(0);
        widths.push_back(0);
        sizes.push_back(planes);
        flags.push_back(1);
    }
    ArrayNT<T> in(LinearPathInts(dims));
    std::copy(image.begin(), image.end(), in.GetData());
    CSeparableResampler<W> r;
    r.Init(LinearPathInts(codes), LinearPathInts(widths), LinearPathInts(sizes), LinearPathInts(flags), pad);
    std::vector<int> outDims = {7, count / 7};
    if (planes > 1) outDims.push_back(planes);
    ArrayNT<T> out(LinearPathInts(outDims));
    std::vector<double> coords(xs);
    coords.insert(coords.end(), ys.begin(), ys.end());
    if (general) coords.insert(coords.end(), xs.size(), 1.0);
    const int k = general ? 3 : 2;
    CPointCoordinates points(coords.data(), k, count);
    ArrayNT<double> fillValue(LinearPathInts({1, 1}));
    fillValue.GetData()[0] = fill;
    const std::vector<int> tdimsA = general ? std::vector<int>{1, 2, 0} : std::vector<int>{0, 1};
    const std::vector<int> tdimsB = general ? std::vector<int>{0, 1, 3} : std::vector<int>{0, 1};
    const int before = GetThreadPoolSize();
    SetThreadPoolSize(threads);
    ResampleArray<T, W>(in, LinearPathInts(tdimsA), out, LinearPathInts(tdimsB), points, r, fillValue, 0);
    SetThreadPoolSize(before);
    return std::vector<T>(out.GetData(), out.GetData() + out.GetNumEl());
}

template <class T, class W>
void LinearPathAgrees(double fill, int code = 2) {
    const int m = 13, n = 11;
    for (int image = 0; image < 4; ++image) {
        const int planes = image < 2 ? 1 : 3;
        const bool binary = image % 2 == 1;
        const std::vector<T> values = LinearPathImage<T>(static_cast<std::size_t>(m) * n * planes, binary);
        for (int pad : {0, 1, 2, 3, 4}) {
            const std::vector<T> reference = LinearPathRun<T, W>(code, values, m, n, planes, pad, fill, true, 1);
            for (int threads : {1, 4}) {
                const std::vector<T> fast = LinearPathRun<T, W>(code, values, m, n, planes, pad, fill, false, threads);
                ASSERT_EQ(fast.size(), reference.size());
                for (std::size_t i = 0; i < fast.size(); ++i)
                    ASSERT_EQ(fast[i], reference[i]) << "planes " << planes << (binary ? " binary" : "") << " pad "
                                                     << pad << " threads " << threads << " element " << i;
            }
        }
    }
}

}  // namespace

TEST(ResampleLinearPath, MatchesTheGeneralRoad) {
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        LinearPathAgrees<unsigned char, float>(300);
        LinearPathAgrees<float, float>(0.25);
    }
    hwy::SetSupportedTargetsForTest(0);
    LinearPathAgrees<signed char, float>(-7);
    LinearPathAgrees<unsigned short, float>(9);
    LinearPathAgrees<short, float>(-20000);
    LinearPathAgrees<int, double>(-5);
    LinearPathAgrees<unsigned int, double>(77);
    LinearPathAgrees<float, double>(-1.5);
    LinearPathAgrees<double, double>(1e300);
}

TEST(ResampleLinearPath, CubicMatchesTheGeneralRoad) {
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        LinearPathAgrees<unsigned char, float>(300, 4);
    }
    hwy::SetSupportedTargetsForTest(0);
    LinearPathAgrees<short, float>(-20000, 4);
    LinearPathAgrees<float, float>(0.25, 4);
    LinearPathAgrees<double, double>(1e300, 4);
}

TEST(ResampleLinearPath, UnknownPadMethodKeepsThePointsBeforeTheFirstPadded) {
    // Points 1 .. 3 inside, point 4 outside: it fails there, point 5 stays unwritten.
    ArrayNT<double> in(LinearPathInts({4, 4}));
    for (int i = 0; i < 16; ++i) in.GetData()[i] = i;  // value (r - 1) + 4 (c - 1)
    CSeparableResampler<double> r;
    r.Init(LinearPathInts({2, 2}), LinearPathInts({0, 0}), LinearPathInts({1, 1}), LinearPathInts({0, 0}), -1);
    const std::vector<double> coords = {1.5, 2, 3.25, 0.5, 2, /* y */ 1, 2.5, 3, 2, 2};
    CPointCoordinates points(coords.data(), 2, 5);
    ArrayNT<double> out(LinearPathInts({5, 1}));
    std::fill(out.GetData(), out.GetData() + 5, -1.0);
    ArrayNT<double> fill(LinearPathInts({1, 1}));
    std::string message;
    try {
        ResampleArray<double, double>(in, LinearPathInts({0, 1}), out, LinearPathInts({0, 1}), points, r, fill, 0);
    } catch (const Exception& e) {
        message = e.GetErrMessage();
    }
    EXPECT_EQ(message, "Error Message: pointer was not initialized.");
    EXPECT_EQ(out.GetData()[0], 0.5);
    EXPECT_EQ(out.GetData()[1], 1 + 4 * 1.5);
    EXPECT_EQ(out.GetData()[2], 2.25 + 4 * 2);
    EXPECT_EQ(out.GetData()[3], -1.0);
    EXPECT_EQ(out.GetData()[4], -1.0);
}

// The linear formula written out: per box row float(p0 (1 - t0) + p1 t0) in double,
// then r0 (1 - t1) + r1 t1 in double, stored for 8-bit images clamped to 0 .. 255 plus a
// half, truncated (the value rounded to float first), for single images as the float it
// rounds to. x, y: one-based, the whole box inside the m-row image.
template <class T>
T LinearFormula(const std::vector<T>& image, int m, double x, double y) {
    const int bx = static_cast<int>(std::floor(x)), by = static_cast<int>(std::floor(y));
    const double t0 = x - bx, t1 = y - by;
    auto at = [&](int i, int j) { return static_cast<double>(image[(bx - 1 + i) + (by - 1 + j) * m]); };
    const double r0 = static_cast<float>(at(0, 0) * (1.0 - t0) + at(1, 0) * t0);
    const double r1 = static_cast<float>(at(0, 1) * (1.0 - t0) + at(1, 1) * t0);
    const double v = r0 * (1.0 - t1) + r1 * t1;
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        const double f = static_cast<float>(v);
        return static_cast<T>(std::min(std::max(f, 0.0), 255.0) + 0.5);
    }
}

// The m x n image resampled at the points (coords: the first coordinates, then the
// second) onto the output grid, on every instruction set, one and four threads: the
// values want.
template <class T>
void LinearRunsGive(const std::vector<T>& image, int m, int n, const std::vector<double>& coords,
                    const std::vector<int>& grid, const std::vector<T>& want) {
    ArrayNT<T> in(LinearPathInts({m, n}));
    std::copy(image.begin(), image.end(), in.GetData());
    CSeparableResampler<float> r;
    r.Init(LinearPathInts({2, 2}), LinearPathInts({0, 0}), LinearPathInts({1, 1}), LinearPathInts({0, 0}), 2);
    ArrayNT<double> fill(LinearPathInts({1, 1}));
    const int count = grid[0] * grid[1];
    CPointCoordinates points(coords.data(), 2, count);
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        for (int threads : {1, 4}) {
            ArrayNT<T> out(LinearPathInts(grid));
            const int before = GetThreadPoolSize();
            SetThreadPoolSize(threads);
            ResampleArray<T, float>(in, LinearPathInts({0, 1}), out, LinearPathInts({0, 1}), points, r, fill, 0);
            SetThreadPoolSize(before);
            const std::vector<T> got(out.GetData(), out.GetData() + count);
            EXPECT_EQ(got, want) << hwy::TargetName(target) << " grid " << grid[0] << " x " << grid[1]
                                 << " threads " << threads;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

// Long runs of points inside the image (output lines of 601, 257 and 1 points: several
// chunks of the vector kernels, tails of every length) against the linear formula.
template <class T>
void LongRunsMatchTheFormula() {
    const int m = 97, n = 53;
    std::vector<T> image(static_cast<std::size_t>(m) * n);
    for (std::size_t i = 0; i < image.size(); ++i) {
        const unsigned bits = static_cast<unsigned>((i * 2654435761u) >> 13);
        if constexpr (std::is_floating_point_v<T>)
            image[i] = static_cast<T>((static_cast<double>(bits % 100003) - 50000.0) / 7.0);
        else
            image[i] = static_cast<T>(bits);
    }
    for (const std::vector<int>& grid : {std::vector<int>{601, 3}, std::vector<int>{257, 2}, std::vector<int>{1, 5}}) {
        const int count = grid[0] * grid[1];
        std::vector<double> coords(2 * static_cast<std::size_t>(count));
        std::vector<T> want(static_cast<std::size_t>(count));
        unsigned seed = 99;
        auto next = [&](double lo, double hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * static_cast<double>(seed >> 8) / 16777216.0;
        };
        for (int p = 0; p < count; ++p) {
            // Bases 1 .. size - 1: the whole box inside.
            const double x = next(1.0, m - 0x1p-20), y = next(1.0, n - 0x1p-20);
            coords[p] = x;
            coords[count + p] = y;
            want[p] = LinearFormula(image, m, x, y);
        }
        LinearRunsGive(image, m, n, coords, grid, want);
    }
}

TEST(ResampleLinearPath, LongRunsMatchTheFormula) {
    LongRunsMatchTheFormula<unsigned char>();
    LongRunsMatchTheFormula<float>();
}

// 8-bit values at and next to a rounding edge (the bilinear value k + 1/2 plus up to
// +-1e-5, or exactly), where a combination in single precision can round to the other
// integer: the 8-bit kernels must still store the formula's value. The points: a random
// first fraction, the second aimed at a half between the two rows' values; and
// fractions on a grid of sixteenths, many of whose values are halves exactly.
TEST(ResampleLinearPath, EightBitValuesAtRoundingEdgesMatchTheFormula) {
    const int m = 61, n = 47;
    std::vector<unsigned char> image(static_cast<std::size_t>(m) * n);
    unsigned seed = 4242;
    auto bits = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (unsigned char& v : image) v = static_cast<unsigned char>(bits());
    const std::vector<int> grid = {509, 9};
    const int count = grid[0] * grid[1];
    const double offsets[] = {-1e-5, -1e-6, -3e-7, -1e-7, -1e-8, 0.0, 1e-8, 1e-7, 3e-7, 1e-6, 1e-5};
    for (bool sixteenths : {false, true}) {
        std::vector<double> coords(2 * static_cast<std::size_t>(count));
        std::vector<unsigned char> want(static_cast<std::size_t>(count));
        for (int p = 0; p < count; ++p) {
            const int bx = 1 + static_cast<int>(bits() % (m - 1)), by = 1 + static_cast<int>(bits() % (n - 1));
            double t0 = (bits() % 16) / 16.0, t1 = (bits() % 16) / 16.0;
            if (!sixteenths) {
                t0 = (bits() % 1000003) / 1000003.0;
                auto at = [&](int i, int j) { return static_cast<double>(image[(bx - 1 + i) + (by - 1 + j) * m]); };
                const double a = at(0, 0) * (1 - t0) + at(1, 0) * t0, b = at(0, 1) * (1 - t0) + at(1, 1) * t0;
                if (std::fabs(b - a) > 1) {
                    const double half = std::floor(std::min(a, b)) + 0.5 + bits() % static_cast<unsigned>(std::fabs(b - a));
                    const double t = (half - a) / (b - a) + offsets[bits() % 11];
                    if (t >= 0 && t < 1) t1 = t;
                }
            }
            coords[p] = bx + t0;
            coords[count + p] = by + t1;
            want[p] = LinearFormula(image, m, coords[p], coords[count + p]);
        }
        LinearRunsGive(image, m, n, coords, grid, want);
    }
}
