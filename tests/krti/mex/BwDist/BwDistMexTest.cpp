// BwDistMex end to end against distances computed here by trying every set element:
// each metric on matrices and volumes, the Euclidean map on patterns near and far,
// images without a set element (+Inf on every path), distances beyond 10000, metric
// names, image classes, empty images, 1 and 4 threads, and refused arguments.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "MexTestSupport.h"
#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// Distance under a metric from a difference of subscripts.
double MetricDistance(const std::string& metric, int a, int b, int c) {
    int d[3] = {std::abs(a), std::abs(b), std::abs(c)};
    std::sort(d, d + 3);  // d[2] largest
    if (metric == "cityblock") return d[0] + d[1] + d[2];
    if (metric == "chessboard") return d[2];
    if (metric == "quasi-euclidean")  // the chamfer path of axis, diagonal and corner steps
        return (d[2] - d[1]) + std::sqrt(2.0) * (d[1] - d[0]) + std::sqrt(3.0) * d[0];
    return std::sqrt(static_cast<double>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
}

std::vector<double> ReferenceDistance(const std::vector<bool>& bw, std::vector<unsigned> dims,
                                      const std::string& metric) {
    while (dims.size() < 3) dims.push_back(1);
    const int d0 = dims[0], d1 = dims[1], d2 = dims[2];
    std::vector<double> out(bw.size(), std::numeric_limits<double>::infinity());
    for (int z = 0; z < d2; ++z)
        for (int y = 0; y < d1; ++y)
            for (int x = 0; x < d0; ++x)
                for (int c = 0; c < d2; ++c)
                    for (int b = 0; b < d1; ++b)
                        for (int a = 0; a < d0; ++a)
                            if (bw[a + d0 * (b + d1 * c)]) {
                                double& o = out[x + d0 * (y + d1 * z)];
                                o = std::min(o, MetricDistance(metric, x - a, y - b, z - c));
                            }
    return out;
}

std::vector<bool> RandomDistImage(size_t n, std::uint32_t seed, int oneIn) {
    std::vector<bool> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = NextRandom(seed) % oneIn == 0;
    return v;
}

class BwDistMexTest : public EntryPointTest {
protected:
    std::vector<float> Dist(const Array& image, const char* metric = nullptr) {
        Array m = zoraru::MakeChar(metric != nullptr ? metric : "");
        std::vector<const mxArray*> in = {image.get()};
        if (metric != nullptr) in.push_back(m.get());
        zoraru::Result r = Call("BwDistMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kSingleClass);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), zoraru::Dims(image.get()));
        return zoraru::Real<float>(r.outputs[0].get());
    }
    // The Euclidean map of image on 1 and 4 threads equals want, element for element.
    void ExpectEuclideanOnOneAndFourThreads(const Array& image, const std::vector<float>& want, const std::string& what) {
        for (int threads : {1, 4}) {
            SetThreads(threads);
            const std::vector<float> got = Dist(image);
            ASSERT_EQ(got.size(), want.size()) << what;
            int wrong = 0;
            for (size_t i = 0; i < got.size(); ++i)
                if (got[i] != want[i] && ++wrong <= 3)
                    ADD_FAILURE() << what << " element " << i << ": " << got[i] << " instead of " << want[i] << ", "
                                  << threads << " threads";
            EXPECT_EQ(wrong, 0) << what << ", " << threads << " threads";
        }
    }
    void ExpectDistances(const std::vector<float>& got, const std::vector<double>& want, const char* metric) {
        ASSERT_EQ(got.size(), want.size()) << metric;
        const bool exact = std::string(metric) == "cityblock" || std::string(metric) == "chessboard";
        for (size_t i = 0; i < got.size(); ++i) {
            if (exact || std::isinf(want[i]))
                EXPECT_EQ(got[i], static_cast<float>(want[i])) << metric << " " << i;
            else
                EXPECT_NEAR(got[i], want[i], 2e-5 * (1 + want[i])) << metric << " " << i;
        }
    }
};

}  // namespace

TEST_F(BwDistMexTest, MetricsAgainstTheDefinition) {
    const std::vector<unsigned> plane = {9, 11}, volume = {6, 5, 4};
    const std::vector<bool> p = RandomDistImage(9 * 11, 3, 9), v = RandomDistImage(6 * 5 * 4, 8, 13);
    Array pa = zoraru::MakeLogical(p, plane), va = zoraru::MakeLogical(v, volume);
    for (int threads : {1, 4}) {
        SetThreads(threads);
        for (const char* metric : {"euclidean", "cityblock", "chessboard", "quasi-euclidean"}) {
            ExpectDistances(Dist(pa, metric), ReferenceDistance(p, plane, metric), metric);
            ExpectDistances(Dist(va, metric), ReferenceDistance(v, volume, metric), metric);
        }
    }
    SetThreads(4);
    // The Euclidean distance is exact: the square root of an integer, rounded once.
    const std::vector<float> e = Dist(pa), ev = Dist(va);
    const std::vector<double> re = ReferenceDistance(p, plane, "euclidean"), rev = ReferenceDistance(v, volume, "");
    for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i], static_cast<float>(re[i])) << i;
    for (size_t i = 0; i < ev.size(); ++i) EXPECT_EQ(ev[i], static_cast<float>(rev[i])) << i;
    // One set voxel at the corner of 5 x 5 x 5: the far corner, an axis and a diagonal.
    std::vector<bool> corner(125, false);
    corner[0] = true;
    const std::vector<float> c = Dist(zoraru::MakeLogical(corner, {5, 5, 5}));
    EXPECT_EQ(c[124], std::sqrt(48.0f));
    EXPECT_EQ(c[3], 3.0f);
    EXPECT_EQ(c[6], std::sqrt(2.0f));
    // Rows and columns go the two-dimensional way.
    const std::vector<bool> row = {0, 0, 1, 0, 0, 0, 1};
    for (const char* metric : {"euclidean", "cityblock", "fastmarching"}) {
        EXPECT_EQ(Dist(zoraru::MakeLogical(row, {1, 7}), metric), (std::vector<float>{2, 1, 0, 1, 2, 1, 0})) << metric;
        EXPECT_EQ(Dist(zoraru::MakeLogical(row, {7, 1}), metric), (std::vector<float>{2, 1, 0, 1, 2, 1, 0})) << metric;
    }
}

TEST_F(BwDistMexTest, FastMarchingFarAndNone) {
    // Fast marching from one pixel: exact along its row and column, never below the
    // Euclidean distance and within a pixel of it elsewhere.
    std::vector<bool> one(7 * 8, false);
    one[3 + 7 * 2] = true;
    const std::vector<float> fm = Dist(zoraru::MakeLogical(one, {7, 8}), "FastMarching");
    const std::vector<double> eu = ReferenceDistance(one, {7, 8}, "euclidean");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x) {
            const size_t i = x + 7 * y;
            if (x == 3 || y == 2) {
                EXPECT_EQ(fm[i], static_cast<float>(eu[i])) << x << "," << y;
            }
            EXPECT_GE(fm[i], eu[i] - 1e-5) << x << "," << y;
            EXPECT_LE(fm[i], eu[i] + 1.0) << x << "," << y;
        }
    // No set element: +Inf on every path; all set: zeros.
    Array none2 = zoraru::MakeLogical(std::vector<bool>(12, false), {3, 4});
    Array none3 = zoraru::MakeNumeric<double>(std::vector<double>(24, 0), {3, 4, 2});
    Array all3 = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(24, 7), {2, 4, 3});
    for (const char* metric : {"euclidean", "cityblock", "chessboard", "quasi-euclidean", "fastmarching"}) {
        EXPECT_EQ(Dist(none2, metric), std::vector<float>(12, kInf)) << metric;
        if (std::string(metric) != "fastmarching") {
            EXPECT_EQ(Dist(none3, metric), std::vector<float>(24, kInf)) << metric;
            EXPECT_EQ(Dist(all3, metric), std::vector<float>(24, 0)) << metric;
        }
    }
    // Distances beyond 10000 in a volume (squares beyond 10^8): a line of 10003 voxels
    // set at one end only.
    const unsigned n = 10003;
    std::vector<bool> line(2 * n, false);
    line[0] = true;
    Array far = zoraru::MakeLogical(line, {1, n, 2});
    for (const char* metric : {"euclidean", "cityblock", "chessboard"}) {
        const std::vector<float> d = Dist(far, metric);
        EXPECT_EQ(d[n - 1], 10002.0f) << metric;
        EXPECT_EQ(d[n], 1.0f) << metric;
        EXPECT_EQ(d[2 * n - 1], std::string(metric) == "cityblock" ? 10003.0f
                                 : std::string(metric) == "chessboard"
                                     ? 10002.0f
                                     : static_cast<float>(std::sqrt(10002.0 * 10002.0 + 1)))
            << metric;
    }
}

namespace {

// The Euclidean distance of every element to the nearest set one by trying every set
// element: the square root of the exact squared distance rounded once, +Inf without one.
std::vector<float> NearestSetElement(const std::vector<bool>& bw, std::vector<unsigned> dims) {
    while (dims.size() < 3) dims.push_back(1);
    const long long d0 = dims[0], d1 = dims[1];
    std::vector<long long> set;
    for (size_t i = 0; i < bw.size(); ++i)
        if (bw[i]) set.push_back(static_cast<long long>(i));
    std::vector<float> out(bw.size(), kInf);
    for (size_t i = 0; i < bw.size(); ++i) {
        const long long p = static_cast<long long>(i);
        long long best = -1;
        for (long long q : set) {
            const long long a = p % d0 - q % d0, b = p / d0 % d1 - q / d0 % d1, c = p / (d0 * d1) - q / (d0 * d1);
            const long long d2 = a * a + b * b + c * c;
            if (best < 0 || d2 < best) best = d2;
        }
        if (best >= 0) out[i] = static_cast<float>(std::sqrt(static_cast<double>(best)));
    }
    return out;
}

}  // namespace

TEST_F(BwDistMexTest, EuclideanAgainstTheNearestSetElement) {
    // Odd sizes, random patterns dense and sparse (nearest set pixels beyond a hundred
    // columns), single elements, rows and columns, all set and none set, in two and
    // three dimensions (lines of more than one tile of neighbours), with 1 and 4 threads.
    struct Case {
        std::vector<unsigned> dims;
        int oneIn;   // about one set element in oneIn; 1: all set, 0: none
        int points;  // or this many set elements (oneIn -1)
    };
    const Case cases[] = {{{33, 65}, 9, 0},   {{91, 70}, 400, 0},  {{9, 150}, -1, 1},   {{150, 9}, -1, 1},
                          {{1, 37}, 5, 0},    {{37, 1}, 5, 0},     {{1, 300}, -1, 2},   {{5, 7}, 1, 0},
                          {{8, 6}, 0, 0},     {{19, 21, 5}, 30, 0}, {{40, 3, 7}, -1, 1}, {{1, 30, 9}, 11, 0},
                          {{17, 1, 4}, 6, 0}, {{3, 3, 3}, 1, 0},   {{4, 5, 3}, 0, 0},   {{23, 37, 2}, -1, 2}};
    std::uint32_t seed = 99;
    for (const Case& c : cases) {
        size_t n = 1;
        for (unsigned d : c.dims) n *= d;
        std::vector<bool> bw(n, c.oneIn == 1);
        if (c.oneIn > 1)
            for (size_t i = 0; i < n; ++i) bw[i] = NextRandom(seed) % c.oneIn == 0;
        for (int k = 0; k < c.points; ++k) bw[NextRandom(seed) % n] = true;
        const std::vector<float> want = NearestSetElement(bw, c.dims);
        ASSERT_EQ(want.size(), n);
        ExpectEuclideanOnOneAndFourThreads(zoraru::MakeLogical(bw, c.dims), want,
                                           std::to_string(c.dims[0]) + " x " + std::to_string(c.dims[1]) +
                                               (c.dims.size() > 2 ? " x ..." : ""));
    }
    SetThreads(4);
}

TEST_F(BwDistMexTest, LargeImagesGiveTheVolumeFormsPlanes) {
    // Images large enough for the pixel layer to cut them into bands over the threads,
    // against the volume form (the library's own passes) of the image stacked twice: the
    // nearest set element of a pixel lies in its own plane, so every plane is the image's
    // map. The last image has one set pixel in its first column and one in its last: most
    // pixels find their nearest one several bands away.
    const std::vector<unsigned> sizes[] = {{300, 400}, {257, 600}, {1200, 60}, {60, 3000}};
    const int oneIn[] = {2000, 20, 5000, 0};
    std::uint32_t seed = 7;
    for (int k = 0; k < 4; ++k) {
        const std::vector<unsigned>& d = sizes[k];
        const size_t n = static_cast<size_t>(d[0]) * d[1];
        std::vector<bool> bw(n);
        if (oneIn[k] > 0) {
            for (size_t i = 0; i < n; ++i) bw[i] = NextRandom(seed) % oneIn[k] == 0;
            bw[n / 3] = true;
        } else {
            bw[10] = true;
            bw[n - 10] = true;
        }
        std::vector<bool> twice(bw);
        twice.insert(twice.end(), bw.begin(), bw.end());
        SetThreads(1);
        const std::vector<float> want = Dist(zoraru::MakeLogical(twice, {d[0], d[1], 2}));
        ASSERT_EQ(want.size(), 2 * n);
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + n, want.begin() + n));
        ExpectEuclideanOnOneAndFourThreads(zoraru::MakeLogical(bw, d), std::vector<float>(want.begin(), want.begin() + n),
                                           std::to_string(d[0]) + " x " + std::to_string(d[1]));
    }
    SetThreads(4);
}

TEST_F(BwDistMexTest, NamesClassesAndEmptyImages) {
    const std::vector<bool> p = RandomDistImage(8 * 6, 17, 7);
    Array logical = zoraru::MakeLogical(p, {8, 6});
    // Names ignore case; the default is euclidean.
    EXPECT_EQ(Dist(logical, "CityBlock"), Dist(logical, "cityblock"));
    EXPECT_EQ(Dist(logical), Dist(logical, "EUCLIDEAN"));
    // Every non-zero element of another class is set, NaN and negative values too.
    std::vector<double> values(p.size());
    for (size_t i = 0; i < p.size(); ++i) values[i] = p[i] ? (i % 3 == 0 ? -2.0 : i % 3 == 1 ? NAN : 0.5) : 0.0;
    EXPECT_EQ(Dist(zoraru::MakeNumeric<double>(values, {8, 6}), "chessboard"), Dist(logical, "chessboard"));
    std::vector<std::int16_t> shorts(p.size());
    for (size_t i = 0; i < p.size(); ++i) shorts[i] = p[i] ? -300 : 0;
    EXPECT_EQ(Dist(zoraru::MakeNumeric<std::int16_t>(shorts, {8, 6})), Dist(logical));
    // Empty images: an empty single array of the same dimensions, whatever the metric.
    EXPECT_TRUE(Dist(zoraru::MakeLogical({}, {0, 4}), "fastmarching").empty());
    EXPECT_TRUE(Dist(zoraru::MakeNumeric<double>({}, {2, 0, 3}), "cityblock").empty());
    EXPECT_TRUE(Dist(zoraru::MakeChar("", {0, 0})).empty());
}

TEST_F(BwDistMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical({1, 0, 0, 1}, {2, 2});
    Array volume = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    Array city = zoraru::MakeChar("city"), fm = zoraru::MakeChar("fastmarching");
    EXPECT_NE(ErrorOf("BwDistMex", 1, {image.get(), city.get()}).find("expected to be one of the following strings"),
              std::string::npos);
    EXPECT_EQ(ErrorOf("BwDistMex", 1, {volume.get(), fm.get()}), Msg("Illegal value"));
    Array four = zoraru::MakeLogical(std::vector<bool>(16, true), {2, 2, 2, 2});
    EXPECT_EQ(ErrorOf("BwDistMex", 1, {four.get()}),
              Msg("Error while checking input argument #1, \"bwImage\"\nExpecting 3d array."));
    Array number = zoraru::MakeScalar(1);
    EXPECT_NE(ErrorOf("BwDistMex", 1, {image.get(), number.get()}).find("Expecting one of the types:"),
              std::string::npos);
    Array matrix = zoraru::MakeChar("abcd", {2, 2});
    EXPECT_NE(ErrorOf("BwDistMex", 1, {image.get(), matrix.get()}).find("Instead it have value:'abcd'"),
              std::string::npos);
    Array empty = zoraru::MakeChar("", {0, 0});
    EXPECT_EQ(ErrorOf("BwDistMex", 1, {image.get(), empty.get()}), Msg("Position is out of range"));
    Array cell = zoraru::MakeCell({1, 1});
    EXPECT_NE(ErrorOf("BwDistMex", 1, {cell.get()}).find("Expecting one of the types:"), std::string::npos);
    EXPECT_EQ(ErrorOf("BwDistMex", 0, {image.get()}), Msg("BwDist: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("BwDistMex", 1, {image.get(), city.get(), city.get()}),
              Msg("BwDist: number of input arguments must be at most 2."));
}

namespace {

// The squared Euclidean distance of every element to the nearest set one, in 64-bit
// integers and without the separable method: along the longest dimension each line's
// distance to its own nearest set element (two sweeps), then for every element the
// smallest over all lines of that distance squared plus the line's offset squared.
// Costs the element count times the number of lines, so it suits images that are long
// in one dimension and short in the others. -1 where nothing is set.
std::vector<long long> SquaredDistanceByLines(const std::vector<bool>& bw, std::vector<unsigned> dims) {
    while (dims.size() < 3) dims.push_back(1);
    const long long n = static_cast<long long>(bw.size());
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (dims[k] > dims[axis]) axis = k;
    long long steps[3] = {1, dims[0], static_cast<long long>(dims[0]) * dims[1]};
    const long long len = dims[axis], stride = steps[axis];
    // The other two dimensions index the lines.
    const int o1 = axis == 0 ? 1 : 0, o2 = axis == 2 ? 1 : 2;
    const long long lines = static_cast<long long>(dims[o1]) * dims[o2];
    std::vector<long long> along(static_cast<size_t>(n), -1);
    auto start = [&](long long line) { return (line % dims[o1]) * steps[o1] + (line / dims[o1]) * steps[o2]; };
    for (long long line = 0; line < lines; ++line) {
        const long long s = start(line);
        long long last = -1;
        for (long long i = 0; i < len; ++i) {
            if (bw[static_cast<size_t>(s + i * stride)]) last = i;
            along[static_cast<size_t>(s + i * stride)] = last < 0 ? -1 : i - last;
        }
        last = -1;
        for (long long i = len - 1; i >= 0; --i) {
            long long& a = along[static_cast<size_t>(s + i * stride)];
            if (bw[static_cast<size_t>(s + i * stride)]) last = i;
            if (last >= 0 && (a < 0 || last - i < a)) a = last - i;
        }
    }
    std::vector<long long> out(static_cast<size_t>(n), -1);
    for (long long line = 0; line < lines; ++line) {
        const long long s = start(line), p1 = line % dims[o1], p2 = line / dims[o1];
        for (long long other = 0; other < lines; ++other) {
            const long long t = start(other), q1 = other % dims[o1], q2 = other / dims[o1];
            const long long offset = (p1 - q1) * (p1 - q1) + (p2 - q2) * (p2 - q2);
            // Raw pointers: this program is unoptimised.
            const long long* from = along.data() + t;
            long long* to = out.data() + s;
            for (long long i = 0; i < len; ++i) {
                const long long a = from[i * stride];
                if (a < 0) continue;
                const long long d2 = a * a + offset;
                if (to[i * stride] < 0 || d2 < to[i * stride]) to[i * stride] = d2;
            }
        }
    }
    return out;
}

}  // namespace

TEST_F(BwDistMexTest, EuclideanOnImagesOfManyRowsIsExactOnEveryPoolSize) {
    // Rows (the contiguous dimension) and columns at the sizes where counts and work types
    // change width: 2^15, 2^16 and beyond, heights beside the 16-bit limit of the
    // vertical distances, dense images (nearest set element close), sparse ones (gaps
    // far over 256, left to the lower envelope), a few fixed set elements far apart; two
    // dimensions (the pixel layer's transform, cut into bands over the pool) and three
    // (the library's own passes), on 1, 4 and 7 threads, bit for bit. The two roads round
    // differently beyond squares of 2^24: the plane's root of the exact square rounded
    // once, the volume's root of the square rounded to single precision first.
    struct Case {
        std::vector<unsigned> dims;
        int oneIn;   // about one set element in oneIn (0: none at random)
        int points;  // and this many at random places
    };
    const Case cases[] = {{{32767, 1}, 3, 0},     {{32768, 1}, 3, 0},     {{38144, 1}, 0, 4},    {{38144, 1}, 3, 0},
                          {{65535, 1}, 100, 0},   {{65536, 1}, 3, 0},     {{70001, 1}, 3, 0},    {{70001, 1}, 0, 3},
                          {{32768, 3}, 3, 0},     {{65536, 3}, 3000, 0},  {{70001, 4}, 200, 0},  {{40000, 24}, 3, 0},
                          {{40000, 24}, 20000, 0}, {{38144, 7}, 0, 5},     {{1, 70001}, 3, 0},    {{32, 65534}, 5000, 0},
                          {{32, 65535}, 3, 0},    {{3, 65536}, 0, 6},    {{3, 65535}, 700, 0},  {{70001, 2, 2}, 3000, 0},
                          {{32768, 1, 3}, 3, 0},  {{65536, 3, 2}, 0, 5},  {{2, 38144, 2}, 4, 0}};
    std::uint32_t seed = 116;
    for (const Case& c : cases) {
        size_t n = 1;
        for (unsigned d : c.dims) n *= d;
        std::vector<bool> bw(n, false);
        if (c.oneIn > 0)
            for (size_t i = 0; i < n; ++i) bw[i] = NextRandom(seed) % c.oneIn == 0;
        for (int k = 0; k < c.points; ++k) bw[NextRandom(seed) % n] = true;
        const bool volume = c.dims.size() == 3;
        const std::vector<long long> squares = SquaredDistanceByLines(bw, c.dims);
        std::vector<float> want(n, kInf);
        for (size_t i = 0; i < n; ++i)
            if (squares[i] >= 0)
                want[i] = volume ? std::sqrt(static_cast<float>(squares[i]))
                                 : static_cast<float>(std::sqrt(static_cast<double>(squares[i])));
        std::string what = std::to_string(c.dims[0]);
        for (size_t k = 1; k < c.dims.size(); ++k) what += " x " + std::to_string(c.dims[k]);
        what += c.oneIn > 0 ? ", one in " + std::to_string(c.oneIn) : ", " + std::to_string(c.points) + " set";
        Array image = zoraru::MakeLogical(bw, c.dims);
        for (int threads : {1, 4, 7}) {
            SetThreads(threads);
            const std::vector<float> got = Dist(image);
            ASSERT_EQ(got.size(), n) << what;
            int wrong = 0;
            for (size_t i = 0; i < n; ++i)
                if (got[i] != want[i] && ++wrong <= 3)
                    ADD_FAILURE() << what << " element " << i << ": " << got[i] << " instead of " << want[i] << ", "
                                  << threads << " threads";
            EXPECT_EQ(wrong, 0) << what << ", " << threads << " threads";
        }
    }
    SetThreads(4);
}

TEST_F(BwDistMexTest, EuclideanOnRowsTooLongForThePlatformBuffer) {
    // 2^26 + 2^20 rows, one column: past the some 67 million columns from which the pixel
    // layer's work buffer (an int of bytes) no longer fits, so the map comes from the
    // library's own passes, with the values the plane transform gives. Dense set elements
    // first, then gaps growing to millions, the last one five million from the end. About
    // 1 GB; the image is filled and the result read in place (this program is unoptimised).
    const unsigned n = (1u << 26) + (1u << 20);
    std::vector<long long> set;
    for (long long i = 0; i < 3000; i += 1 + i % 3) set.push_back(i);
    for (long long k = 1; 3000 + 97 * k * k < n - 5000000; ++k) set.push_back(3000 + 97 * k * k);
    const unsigned dims[2] = {n, 1};
    Array image(_mx2qv_CreateNumericArray(2, dims, zoraru::kLogicalClass, 0));
    ASSERT_TRUE(image);
    std::uint8_t* bits = static_cast<std::uint8_t*>(_mx2qv_GetPr(image.get()));
    std::memset(bits, 0, n);
    for (long long p : set) bits[p] = 1;
    for (int threads : {1, 4}) {
        SetThreads(threads);
        Array metric = zoraru::MakeChar("euclidean");
        zoraru::Result r = Call("BwDistMex", 1, {image.get(), metric.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(zoraru::Dims(r.outputs[0].get()), (std::vector<unsigned>{n, 1}));
        const float* got = static_cast<const float*>(_mx2qv_GetPr(r.outputs[0].get()));
        // Between two set elements the distances climb by one from each end; before the
        // first and after the last they run from the one there.
        int wrong = 0;
        auto expect = [&](long long i, long long d) {
            if (got[i] != static_cast<float>(d) && ++wrong <= 3)
                ADD_FAILURE() << "element " << i << ": " << got[i] << " instead of " << d << ", " << threads << " threads";
        };
        for (long long i = 0; i <= set.front(); ++i) expect(i, set.front() - i);
        for (size_t k = 1; k < set.size(); ++k)
            for (long long i = set[k - 1] + 1; i <= set[k]; ++i) expect(i, std::min(i - set[k - 1], set[k] - i));
        for (long long i = set.back() + 1; i < n; ++i) expect(i, i - set.back());
        EXPECT_EQ(wrong, 0) << threads << " threads";
    }
    SetThreads(4);
}
