// BwUltErodeMex end to end against regional maxima found here from distances
// computed by trying every background element: two touching discs and two touching
// balls under every metric (one maximum each), the default connectivity of a volume
// against the in-plane one, worked small cases, image classes, empty images, 1 and 4
// threads, and refused arguments.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BwFrontTestSupport.h"

using zoraru::Array;

namespace {

// The distance of a subscript difference under a metric; quasi-euclidean is the
// chamfer path of axis, diagonal and corner steps.
double UltMetric(const std::string& metric, int a, int b, int c) {
    int d[3] = {std::abs(a), std::abs(b), std::abs(c)};
    std::sort(d, d + 3);
    if (metric == "cityblock") return d[0] + d[1] + d[2];
    if (metric == "chessboard") return d[2];
    if (metric == "quasi-euclidean") return (d[2] - d[1]) + std::sqrt(2.0) * (d[1] - d[0]) + std::sqrt(3.0) * d[0];
    return std::sqrt(static_cast<double>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
}

// Every object element's distance to the nearest background element (0 on the
// background, +Inf without background).
std::vector<double> UltDistance(const std::vector<bool>& bw, const std::vector<unsigned>& dims,
                                const std::string& metric) {
    const std::array<int, 3> d = BwDims3(dims);
    std::vector<std::array<int, 3>> background;
    for (int z = 0; z < d[2]; ++z)
        for (int y = 0; y < d[1]; ++y)
            for (int x = 0; x < d[0]; ++x)
                if (!bw[x + d[0] * (y + d[1] * z)]) background.push_back({x, y, z});
    std::vector<double> out(bw.size(), 0.0);
    for (int z = 0; z < d[2]; ++z)
        for (int y = 0; y < d[1]; ++y)
            for (int x = 0; x < d[0]; ++x) {
                const int p = x + d[0] * (y + d[1] * z);
                if (!bw[p]) continue;
                double best = std::numeric_limits<double>::infinity();
                for (const auto& q : background) best = std::min(best, UltMetric(metric, x - q[0], y - q[1], z - q[2]));
                out[p] = best;
            }
    return out;
}

// Regional maxima: plateaus of equal values (within 1e-4, the map being single
// precision) no element of which has a greater neighbour under the cells.
std::vector<bool> UltRegionalMax(const std::vector<double>& v, const std::vector<unsigned>& dims,
                                 const std::vector<std::array<int, 3>>& cells) {
    const std::array<int, 3> d = BwDims3(dims);
    const double tol = 1e-4;
    std::vector<bool> out(v.size(), false), seen(v.size(), false);
    for (int s = 0; s < static_cast<int>(v.size()); ++s) {
        if (seen[s]) continue;
        std::vector<int> plateau = {s}, stack = {s};
        seen[s] = true;
        bool maximum = true;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % d[0], y = (p / d[0]) % d[1], z = p / (d[0] * d[1]);
            for (const auto& c : cells) {
                const int a = x + c[0], b = y + c[1], e = z + c[2];
                if (a < 0 || b < 0 || e < 0 || a >= d[0] || b >= d[1] || e >= d[2]) continue;
                const int q = a + d[0] * (b + d[1] * e);
                const bool equal = v[q] == v[p] || std::fabs(v[q] - v[p]) <= tol;
                if (!equal && v[q] > v[p]) maximum = false;
                if (equal && !seen[q]) {
                    seen[q] = true;
                    plateau.push_back(q);
                    stack.push_back(q);
                }
            }
        }
        for (int p : plateau) out[p] = maximum;
    }
    return out;
}

std::vector<std::array<int, 3>> UltCubeCells(int most) {
    std::vector<int> m(27, 0);
    for (int k = 0; k < 27; ++k) {
        const int changed = (k % 3 != 1) + ((k / 3) % 3 != 1) + (k / 9 != 1);
        m[k] = changed >= 1 && changed <= most ? 1 : 0;
    }
    return MaskCells(m);
}

// Two balls (discs when the third size is 1) of radius r around the given centres.
std::vector<bool> UltBalls(const std::vector<unsigned>& dims, const std::vector<std::array<int, 3>>& centres, int r) {
    const std::array<int, 3> d = BwDims3(dims);
    std::vector<bool> bw(static_cast<size_t>(d[0]) * d[1] * d[2], false);
    for (int z = 0; z < d[2]; ++z)
        for (int y = 0; y < d[1]; ++y)
            for (int x = 0; x < d[0]; ++x)
                for (const auto& c : centres) {
                    const int a = x - c[0], b = y - c[1], e = z - c[2];
                    if (a * a + b * b + e * e <= r * r) bw[x + d[0] * (y + d[1] * z)] = true;
                }
    return bw;
}

// Every set element lies within 1.5 (Euclidean) of a centre, each centre has one
// nearby, and the set elements form one component per centre.
void ExpectOneMaximumEach(const std::vector<bool>& maxima, const std::vector<unsigned>& dims,
                          const std::vector<std::array<int, 3>>& centres, const std::vector<std::array<int, 3>>& cells,
                          const std::string& what) {
    const std::array<int, 3> d = BwDims3(dims);
    int count = 0;
    const std::vector<int> label = BwComponents(maxima, dims, cells, count);
    EXPECT_EQ(count, static_cast<int>(centres.size())) << what;
    std::vector<int> near(centres.size(), 0);
    for (int p = 0; p < static_cast<int>(maxima.size()); ++p) {
        if (!maxima[p]) continue;
        const int x = p % d[0], y = (p / d[0]) % d[1], z = p / (d[0] * d[1]);
        bool close = false;
        for (size_t k = 0; k < centres.size(); ++k)
            if (UltMetric("euclidean", x - centres[k][0], y - centres[k][1], z - centres[k][2]) <= 1.5) {
                close = true;
                near[k] = label[p];
            }
        EXPECT_TRUE(close) << what << " at " << x << "," << y << "," << z;
    }
    for (size_t k = 0; k < centres.size(); ++k) EXPECT_NE(near[k], 0) << what << " centre " << k;
    if (centres.size() == 2) {
        EXPECT_NE(near[0], near[1]) << what;
    }
}

const char* const kUltMetrics[] = {"euclidean", "cityblock", "chessboard", "quasi-euclidean"};

class BwUltErodeMexTest : public EntryPointTest {
protected:
    std::vector<bool> Ult(const Array& image, const char* metric = nullptr, const Array* conn = nullptr) {
        Array m = Text(metric != nullptr ? metric : "euclidean");
        std::vector<const mxArray*> in = {image.get()};
        if (metric != nullptr || conn != nullptr) in.push_back(m.get());
        if (conn != nullptr) in.push_back(conn->get());
        return BwLogicalResult(Call("BwUltErodeMex", 1, in), zoraru::Dims(image.get()));
    }
};

}  // namespace

TEST_F(BwUltErodeMexTest, TouchingDiscs) {
    const std::vector<unsigned> dims = {15, 26};
    const std::vector<std::array<int, 3>> centres = {{{7, 7, 0}}, {{7, 17, 0}}};
    const std::vector<bool> bw = UltBalls(dims, centres, 5);
    Array image = zoraru::MakeLogical(bw, dims);
    Array c4 = zoraru::MakeScalar(4);
    for (const char* metric : kUltMetrics) {
        const std::vector<double> distance = UltDistance(bw, dims, metric);
        const std::vector<bool> want8 = UltRegionalMax(distance, dims, MaskCells(Conn8()));
        const std::vector<bool> want4 = UltRegionalMax(distance, dims, MaskCells(Conn4()));
        for (int threads : {1, 4}) {
            SetThreads(threads);
            const std::vector<bool> got = Ult(image, metric);
            EXPECT_EQ(got, want8) << metric << " threads " << threads;
            ExpectOneMaximumEach(got, dims, centres, MaskCells(Conn8()), metric);
            EXPECT_EQ(Ult(image, metric, &c4), want4) << metric;
        }
    }
    for (int threads : {1, 4}) {
        SetThreads(threads);
        ExpectOneMaximumEach(Ult(image, "fastmarching"), dims, centres, MaskCells(Conn8()), "fastmarching");
    }
    SetThreads(4);
    // The default metric is the Euclidean one; words ignore case.
    EXPECT_EQ(Ult(image), Ult(image, "euclidean"));
    EXPECT_EQ(Ult(image, "QUASI-EUCLIDEAN"), Ult(image, "quasi-euclidean"));
    EXPECT_EQ(Ult(image, "FastMarching"), Ult(image, "fastmarching"));
}

TEST_F(BwUltErodeMexTest, TouchingBalls) {
    const std::vector<unsigned> dims = {11, 11, 19};
    const std::vector<std::array<int, 3>> centres = {{{5, 5, 5}}, {{5, 5, 12}}};
    const std::vector<bool> bw = UltBalls(dims, centres, 4);
    Array image = zoraru::MakeLogical(bw, dims);
    Array c6 = zoraru::MakeScalar(6), c8 = zoraru::MakeScalar(8), c26 = zoraru::MakeScalar(26);
    for (const char* metric : kUltMetrics) {
        const std::vector<double> distance = UltDistance(bw, dims, metric);
        const std::vector<bool> want26 = UltRegionalMax(distance, dims, UltCubeCells(3));
        const std::vector<bool> want6 = UltRegionalMax(distance, dims, UltCubeCells(1));
        const std::vector<bool> want8 = UltRegionalMax(distance, dims, MaskCells(Conn8()));
        for (int threads : {1, 4}) {
            SetThreads(threads);
            // By default every neighbour of the volume: one maximum for each ball.
            const std::vector<bool> got = Ult(image, metric);
            EXPECT_EQ(got, want26) << metric << " threads " << threads;
            ExpectOneMaximumEach(got, dims, centres, UltCubeCells(3), metric);
            EXPECT_EQ(Ult(image, metric, &c26), got) << metric;
            EXPECT_EQ(Ult(image, metric, &c6), want6) << metric;
            // The in-plane connectivity judges every plane on its own.
            EXPECT_EQ(Ult(image, metric, &c8), want8) << metric;
        }
    }
    SetThreads(4);
    // Judged plane by plane, each ball has maxima in many planes.
    int planes = 0;
    BwComponents(Ult(image, "euclidean", &c8), dims, MaskCells(Conn8()), planes);
    EXPECT_GT(planes, 2);
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {image.get(), Text("fastmarching").get()}), Msg("Illegal value"));
}

TEST_F(BwUltErodeMexTest, SmallCasesAndClasses) {
    // A 5 x 5 square in 9 x 9: its centre alone.
    std::vector<bool> square(81, false);
    BwFillBlock(square, 9, 3, 7, 3, 7);
    std::vector<bool> centre(81, false);
    centre[4 + 9 * 4] = true;
    Array squareImage = zoraru::MakeLogical(square, {9, 9});
    EXPECT_EQ(Ult(squareImage), centre);
    // One pixel: that pixel. No object, or no background: one plateau, all set.
    const std::vector<bool> dot = BwPixels(4, 6, {{2, 5}});
    for (const char* metric : {"euclidean", "cityblock", "chessboard", "quasi-euclidean", "fastmarching"}) {
        EXPECT_EQ(Ult(zoraru::MakeLogical(dot, {4, 6}), metric), dot) << metric;
        EXPECT_EQ(Ult(zoraru::MakeLogical(std::vector<bool>(24, false), {4, 6}), metric), std::vector<bool>(24, true))
            << metric;
        EXPECT_EQ(Ult(zoraru::MakeLogical(std::vector<bool>(24, true), {4, 6}), metric), std::vector<bool>(24, true))
            << metric;
        if (std::string(metric) != "fastmarching") {
            EXPECT_EQ(Ult(zoraru::MakeLogical(std::vector<bool>(24, true), {2, 3, 4}), metric),
                      std::vector<bool>(24, true))
                << metric;
            EXPECT_EQ(Ult(zoraru::MakeLogical(std::vector<bool>(24, false), {2, 3, 4}), metric),
                      std::vector<bool>(24, true))
                << metric;
        }
    }
    // Every non-zero element of another class is set: negative values and NaN too.
    std::vector<std::uint8_t> u8(81);
    std::vector<double> f64(81);
    for (int i = 0; i < 81; ++i) {
        u8[i] = square[i] ? 1 : 0;
        f64[i] = square[i] ? (i % 2 ? -1.0 : std::numeric_limits<double>::quiet_NaN()) : 0.0;
    }
    EXPECT_EQ(Ult(zoraru::MakeNumeric<std::uint8_t>(u8, {9, 9})), centre);
    EXPECT_EQ(Ult(zoraru::MakeNumeric<double>(f64, {9, 9})), centre);
    // No elements: an empty logical array; the connectivity passes the argument check only.
    Array c5 = zoraru::MakeScalar(5);
    EXPECT_TRUE(Ult(zoraru::MakeLogical({}, {0, 5}), "cityblock", &c5).empty());
}

TEST_F(BwUltErodeMexTest, RowsOfManyThousandElements) {
    // 70001 rows of runs of three set elements between single clear ones: the distances
    // 1, 2, 1 give one maximum at the middle of each run, on 1 and 4 threads. Beyond 2^15
    // rows every element must still get its own distance (none of them the far value).
    const unsigned n = 70001;
    std::vector<bool> runs(n), middles(n);
    for (unsigned i = 0; i < n; ++i) {
        runs[i] = i % 4 != 0;
        middles[i] = i % 4 == 2;
    }
    Array image = zoraru::MakeLogical(runs, {n, 1});
    for (int threads : {1, 4}) {
        SetThreads(threads);
        EXPECT_EQ(Ult(image), middles) << threads << " threads";
    }
    SetThreads(4);
}

TEST_F(BwUltErodeMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical({1, 1, 0, 1}, {2, 2}), metric = Text("euclidean"), c8 = zoraru::MakeScalar(8);
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {}), Msg("BwUltErode: number of input arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {image.get(), metric.get(), c8.get(), c8.get()}),
              Msg("BwUltErode: number of input arguments must be at most 3."));
    // One output only: a second one would never be filled.
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 2, {image.get()}),
              Msg("BwUltErode: number of output arguments must be at most 1."));
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 3, {image.get()}),
              Msg("BwUltErode: number of output arguments must be at most 1."));
    Array hyper = zoraru::MakeLogical(std::vector<bool>(16, true), {2, 2, 2, 2});
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {hyper.get()}),
              Msg("Error while checking input argument #1, \"bwImage\"\nExpecting 3d array."));
    Array quasi = Text("quasi"), three = zoraru::MakeScalar(3);
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {image.get(), quasi.get()}),
              Msg("Error while evaluating input argument #2 of function \n expected to be one of the following "
                  "strings:\neuclidean, cityblock, chessboard, quasi-euclidean, fastmarching, \nInstead it have "
                  "value:'quasi'."));
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {image.get(), three.get()})
                  .find(Msg("Error while checking input argument #2, \"metric\"\n")),
              0u);
    const std::string conn = "Error while checking input argument #3, \"Connectivity\"\n";
    Array c5 = zoraru::MakeScalar(5), pair = Row<double>({4, 8}), half = zoraru::MakeScalar(4.5);
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {image.get(), metric.get(), c5.get()}),
              Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"));
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {image.get(), metric.get(), pair.get()}), Msg(conn + "Expecting scalar."));
    EXPECT_EQ(ErrorOf("BwUltErodeMex", 1, {image.get(), metric.get(), half.get()}),
              Msg(conn + "Expecting integer values."));
}
