// The resampling pass: every pad method at both ends of a line, nearest positions,
// NaN coordinates, swapped coordinate columns, planes, failures, extremes of the
// 32-bit types, and the same result for 1 and 4 threads.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "TFormArray/ResampleArray.h"

namespace {

CVector2<int> PassInts(const std::vector<int>& v) {
    CVector2<int> out(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i];
    return out;
}

template <class T>
ArrayNT<T> PassArray(const std::vector<int>& dims, const std::vector<T>& values) {
    ArrayNT<T> a(PassInts(dims));
    for (std::size_t i = 0; i < values.size(); ++i) a.GetData()[i] = values[i];
    return a;
}

// k x N point matrix from the points' coordinates.
Array2dT<double> PassPoints(const std::vector<std::vector<double>>& points) {
    const int n = static_cast<int>(points.size()), k = n ? static_cast<int>(points[0].size()) : 1;
    Array2dT<double> m(Size2d<int>(n, k), C1);
    for (int c = 0; c < k; ++c)
        for (int p = 0; p < n; ++p) m.GetRowData(c)[p] = points[p][c];
    return m;
}

// Resamples `input` (first `codes.size()` dimensions resampled with the codes, the rest
// carried) at the points, the output holding the points along dimension 0.
template <class T, class W>
std::vector<T> PassRun(const ArrayNT<T>& input, const std::vector<int>& codes, int pad,
                       const std::vector<std::vector<double>>& points, const ArrayNT<double>& fill,
                       std::vector<int> tdimsA = {}) {
    const int nd = input.GetDimsNum();
    const int k = static_cast<int>(codes.size());
    std::vector<int> c(nd, 0), z(nd, 0), s(nd, 1), f(nd, 1);
    for (int i = 0; i < nd; ++i) {
        if (i < k) {
            c[i] = codes[i];
            f[i] = 0;
        } else {
            s[i] = input.GetDim(i);
        }
    }
    CSeparableResampler<W> r;
    r.Init(PassInts(c), PassInts(z), PassInts(s), PassInts(f), pad);
    if (tdimsA.empty())
        for (int i = 0; i < k; ++i) tdimsA.push_back(i);
    // Output: N points along dimension 0, the carried dimensions after.
    std::vector<int> outDims = {static_cast<int>(points.size())};
    for (int i = 1; i < k; ++i) outDims.push_back(1);
    for (int i = k; i < nd; ++i) outDims.push_back(input.GetDim(i));
    if (outDims.size() < 2) outDims.push_back(1);
    ArrayNT<T> out(PassInts(outDims));
    std::vector<int> tdimsB = {0};
    for (int i = 1; i < k; ++i) tdimsB.push_back(i);
    ResampleArray<T, W>(input, PassInts(tdimsA), out, PassInts(tdimsB), PassPoints(points), r, fill, 0);
    return std::vector<T>(out.GetData(), out.GetData() + out.GetNumEl());
}

ArrayNT<double> PassFill(double v) { return PassArray<double>({1, 1}, {v}); }

std::vector<std::vector<double>> Column(const std::vector<double>& xs) {
    std::vector<std::vector<double>> p;
    for (double x : xs) p.push_back({x});
    return p;
}

}  // namespace

TEST(ResampleArray, PadMethodsAtBothEndsOfALine) {
    const ArrayNT<double> line = PassArray<double>({4, 1}, {10, 20, 30, 40});
    const double nan = std::nan("");
    const std::vector<double> xs = {-3, 0, 0.5, 1, 2.5, 4, 4.5, 5, nan};
    const struct {
        int pad;
        std::vector<double> want;
    } cases[] = {
        {0, {99, 99, 10, 10, 25, 40, 40, 99, 99}},      // bound: the last sample is inside
        {2, {99, 99, 54.5, 10, 25, 40, 69.5, 99, 99}},  // fill
        {3, {10, 10, 10, 10, 25, 40, 40, 40, 99}},      // replicate
        {1, {10, 40, 25, 10, 25, 40, 25, 10, 99}},      // circular
        {4, {40, 10, 10, 10, 25, 40, 40, 40, 99}},      // symmetric
    };
    for (const auto& c : cases)
        EXPECT_EQ((PassRun<double, double>(line, {2}, c.pad, Column(xs), PassFill(99))), c.want) << "pad " << c.pad;
}

TEST(ResampleArray, NearestPositions) {
    const ArrayNT<double> line = PassArray<double>({4, 1}, {10, 20, 30, 40});
    const std::vector<double> xs = {0.49, 0.5, 2.5, 4.4, 4.5, std::nan("")};
    EXPECT_EQ((PassRun<double, double>(line, {1}, 0, Column(xs), PassFill(99))),
              (std::vector<double>{99, 10, 30, 40, 99, 99}));
    EXPECT_EQ((PassRun<double, double>(line, {1}, 2, Column(xs), PassFill(99))),
              (std::vector<double>{99, 10, 30, 40, 99, 99}));
    EXPECT_EQ((PassRun<double, double>(line, {1}, 3, Column(xs), PassFill(99))),
              (std::vector<double>{10, 10, 30, 40, 40, 99}));
    // The first row of a nearest dimension is inside when the other dimension sends the
    // point to the pad test.
    const ArrayNT<double> square = PassArray<double>({2, 2}, {1, 2, 3, 4});
    EXPECT_EQ((PassRun<double, double>(square, {1, 2}, 0, {{1, 0.5}}, PassFill(99))), (std::vector<double>{1}));
    EXPECT_EQ((PassRun<double, double>(square, {1, 2}, 2, {{1, 0.5}}, PassFill(99))), (std::vector<double>{50}));
}

TEST(ResampleArray, SwappedColumnsAndPlanes) {
    // 3 x 2 x 2: value = 100 * plane + 10 * column + row.
    std::vector<double> v;
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 3; ++r) v.push_back(100 * p + 10 * c + r);
    const ArrayNT<double> a = PassArray<double>({3, 2, 2}, v);
    // Column 0 of each point addresses dimension 1 (columns), column 1 dimension 0.
    const std::vector<double> got =
        PassRun<double, double>(a, {2, 2}, 2, {{2, 3}, {1.5, 1}}, PassFill(-1), {1, 0});
    // Output 2 x 1 x 2: point 0 = (row 3, column 2), point 1 = (row 1, column 1.5).
    EXPECT_EQ(got, (std::vector<double>{12, 5, 112, 105}));
    // One fill value per plane.
    const std::vector<double> filled =
        PassRun<double, double>(a, {2, 2}, 2, {{-5, -5}}, PassArray<double>({2, 1}, {7, 8}));
    EXPECT_EQ(filled, (std::vector<double>{7, 8}));
}

TEST(ResampleArray, Failures) {
    const ArrayNT<double> line = PassArray<double>({4, 1}, {10, 20, 30, 40});
    auto error = [&](auto run) {
        try {
            run();
        } catch (const Exception& e) {
            return e.GetErrMessage();
        }
        return std::string();
    };
    // An unknown pad method: interior points come out, the first padded point fails.
    CSeparableResampler<double> r;
    r.Init(PassInts({2, 0}), PassInts({0, 0}), PassInts({1, 1}), PassInts({0, 1}), -1);
    ArrayNT<double> out = PassArray<double>({2, 1}, {0, 0});
    EXPECT_EQ(error([&] {
                  ResampleArray<double, double>(line, PassInts({0}), out, PassInts({0}),
                                                PassPoints({{2.5}, {0.5}}), r, PassFill(0), 0);
              }),
              "Error Message: pointer was not initialized.");
    EXPECT_EQ(out.GetData()[0], 25);
    EXPECT_EQ(error([&] {
                  ResampleArray<double, double>(line, PassInts({0}), out, PassInts({0, 1}),
                                                PassPoints({{2.5}, {0.5}}), r, PassFill(0), 0);
              }),
              "Error Message: Sizes mismatch");
    // A custom slot without its table never reaches the pass.
    CSeparableResampler<double> custom;
    custom.Init(PassInts({-1, 0}), PassInts({2, 0}), PassInts({1, 1}), PassInts({0, 1}), 2);
    EXPECT_EQ(error([&] {
                  ResampleArray<double, double>(line, PassInts({0}), out, PassInts({0}),
                                                PassPoints({{2.5}, {0.5}}), custom, PassFill(0), 0);
              }),
              "Error Message: Resampler structure is illegal");
}

TEST(ResampleArray, ExtremesOfThe32BitTypes) {
    const ArrayNT<int> s = PassArray<int>({4, 1}, {INT_MIN, INT_MAX, -3, -2});
    EXPECT_EQ((PassRun<int, double>(s, {1}, 2, Column({1, 2, 3, 4}), PassFill(0))),
              (std::vector<int>{INT_MIN, INT_MAX, -3, -2}));
    // Halves away from zero; a NaN fill value is -2147483648 in int32, 0 in uint32.
    EXPECT_EQ((PassRun<int, double>(s, {2}, 2, Column({3.5, -7}), PassFill(std::nan("")))),
              (std::vector<int>{-3, INT_MIN}));
    const ArrayNT<unsigned int> u = PassArray<unsigned int>({3, 1}, {0u, 4294967295u, 16777217u});
    EXPECT_EQ((PassRun<unsigned int, double>(u, {1}, 2, Column({1, 2, 3}), PassFill(0))),
              (std::vector<unsigned int>{0u, 4294967295u, 16777217u}));
    EXPECT_EQ((PassRun<unsigned int, double>(u, {2}, 2, Column({1.5, -7}), PassFill(std::nan("")))),
              (std::vector<unsigned int>{2147483648u, 0u}));
}

TEST(ResampleArray, SameResultForOneAndFourThreads) {
    // 61 x 53 x 3 uint8, rotated about its centre, cubic: several tiles of points.
    const int m = 61, n = 53;
    std::vector<unsigned char> v(m * n * 3);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>((i * 37 + i / 7) % 251);
    const ArrayNT<unsigned char> a = PassArray<unsigned char>({m, n, 3}, v);
    std::vector<std::vector<double>> points;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) {
            const double x = i + 1 - m / 2.0, y = j + 1 - n / 2.0;
            points.push_back({0.8 * x - 0.6 * y + m / 2.0, 0.6 * x + 0.8 * y + n / 2.0});
        }
    auto run = [&](int threads, int pad) {
        const int before = GetThreadPoolSize();
        SetThreadPoolSize(threads);
        CSeparableResampler<float> r;
        r.Init(PassInts({4, 4, 0}), PassInts({0, 0, 0}), PassInts({1, 1, 3}), PassInts({0, 0, 1}), pad);
        ArrayNT<unsigned char> out(PassInts({m * n, 1, 3}));
        ResampleArray<unsigned char, float>(a, PassInts({0, 1}), out, PassInts({0, 1}), PassPoints(points), r,
                                            PassArray<double>({3, 1}, {1, 2, 3}), 0);
        SetThreadPoolSize(before);
        return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetNumEl());
    };
    for (int pad : {0, 1, 2, 3, 4}) {
        const std::vector<unsigned char> one = run(1, pad);
        EXPECT_EQ(one, run(4, pad)) << pad;
        EXPECT_NE(std::count(one.begin(), one.end(), 2), 0) << pad;  // something was padded or filled
    }
}

TEST(ResampleArray, TwoDimensionalKernelsByHand) {
    // f(r, c) = r^2 + 2 c^2 + r c - 3 on a 6 x 6 grid (one-based r, c): bilinear at
    // interior points, and cubic exactly (Catmull-Rom reproduces quadratics).
    auto f = [](double r, double c) { return r * r + 2 * c * c + r * c - 3; };
    std::vector<double> v;
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 6; ++r) v.push_back(f(r, c));
    const ArrayNT<double> a = PassArray<double>({6, 6}, v);
    const std::vector<std::vector<double>> points = {{2.25, 3.5}, {3.75, 4.125}, {3, 3}};
    const std::vector<double> cubic = PassRun<double, double>(a, {4, 4}, 2, points, PassFill(0));
    const std::vector<double> linear = PassRun<double, double>(a, {2, 2}, 2, points, PassFill(0));
    for (std::size_t p = 0; p < points.size(); ++p) {
        const double r = points[p][0], c = points[p][1];
        EXPECT_EQ(cubic[p], f(r, c)) << p;
        const double r0 = std::floor(r), c0 = std::floor(c), tr = r - r0, tc = c - c0;
        const double top = f(r0, c0) * (1 - tr) + f(r0 + 1, c0) * tr;
        const double bottom = f(r0, c0 + 1) * (1 - tr) + f(r0 + 1, c0 + 1) * tr;
        EXPECT_EQ(linear[p], top * (1 - tc) + bottom * tc) << p;
    }
}

namespace {

// Each plane of a three-plane linear pass against the same plane resampled alone: the
// one-plane pass takes its staged path, the three-plane pass the per-point one.
template <class T>
void ResampleLinearPlanesAgree(double fill) {
    const int m = 9, n = 8;
    std::vector<T> v(m * n * 3);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>((i * 53 + i / 5) % 241) + T(i % 3) / T(4);
    const ArrayNT<T> three = PassArray<T>({m, n, 3}, v);
    std::vector<std::vector<double>> points = {{std::nan(""), 3}, {4, std::nan("")}, {1e12, 2}, {3, -1e12},
                                               {1, 1},           {9, 8},           {0.5, 8.5}, {9.5, 0.25}};
    unsigned seed = 7;
    for (int p = 0; p < 600; ++p) {
        double c[2];
        for (double& x : c) {
            seed = seed * 1103515245u + 12345u;
            x = static_cast<double>(seed >> 9) / 8388608.0 * 12.0 - 1.5;
        }
        points.push_back({c[0], c[1]});
    }
    for (int pad : {0, 1, 2, 3, 4}) {
        const std::vector<T> all = PassRun<T, float>(three, {2, 2}, pad, points, PassFill(fill));
        for (int plane = 0; plane < 3; ++plane) {
            const ArrayNT<T> one = PassArray<T>(
                {m, n}, std::vector<T>(v.begin() + plane * m * n, v.begin() + (plane + 1) * m * n));
            const std::vector<T> alone = PassRun<T, float>(one, {2, 2}, pad, points, PassFill(fill));
            ASSERT_EQ(alone.size(), points.size());
            EXPECT_EQ(0, std::memcmp(alone.data(), all.data() + plane * points.size(), sizeof(T) * alone.size()))
                << pad << " " << plane;
        }
    }
}

}  // namespace

TEST(ResampleArray, LinearOnePlaneMatchesPlanesBitForBit) {
    ResampleLinearPlanesAgree<float>(std::nan(""));
    ResampleLinearPlanesAgree<unsigned char>(7);
}
