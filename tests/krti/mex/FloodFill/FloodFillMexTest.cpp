// FloodFillMex end to end: plain, range and gradient fills of every class against a
// breadth-first fill written here, seeds filled in order, the statistics rows, seed
// positions (cut, outside, beyond the int range, the same order in every mode), fill
// values and deltas stored into each class, double images kept exact, images without
// elements, and the refusals.
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

enum class FillRule { Normal, Range, Gradient };

// What a reference fill took: area and the 0-based bounding rows and columns.
struct FillRegion {
    double area = 0;
    int r0 = 0, r1 = -1, c0 = 0, c1 = -1;
};

// Breadth-first fill of an m x n column-major image from the 0-based seed (r, c).
// Membership is decided on the values before the fill: Normal takes the pixels
// equal to the seed's value, Range those within [seed - lo, seed + hi], Gradient the
// pixels within [u - lo, u + hi] of a filled neighbour u.
FillRegion ReferenceFill(std::vector<double>& image, int m, int n, int r, int c, int connectivity, FillRule rule,
                         double lo, double hi, double fill) {
    const std::vector<double> before = image;
    std::vector<bool> taken(before.size(), false);
    const double s = before[r + c * m];
    auto joins = [&](int p, int q) {
        const double v = before[p];
        switch (rule) {
            case FillRule::Normal: return v == s;
            case FillRule::Range: return v >= s - lo && v <= s + hi;
            default: return v >= before[q] - lo && v <= before[q] + hi;
        }
    };
    FillRegion region;
    region.r0 = region.r1 = r;
    region.c0 = region.c1 = c;
    std::deque<int> queue{r + c * m};
    taken[r + c * m] = true;
    while (!queue.empty()) {
        const int q = queue.front();
        queue.pop_front();
        const int qr = q % m, qc = q / m;
        region.area += 1;
        region.r0 = std::min(region.r0, qr);
        region.r1 = std::max(region.r1, qr);
        region.c0 = std::min(region.c0, qc);
        region.c1 = std::max(region.c1, qc);
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if ((dr == 0 && dc == 0) || (connectivity == 4 && dr != 0 && dc != 0)) continue;
                const int pr = qr + dr, pc = qc + dc;
                if (pr < 0 || pr >= m || pc < 0 || pc >= n) continue;
                const int p = pr + pc * m;
                if (!taken[p] && joins(p, q)) {
                    taken[p] = true;
                    queue.push_back(p);
                }
            }
    }
    for (std::size_t i = 0; i < image.size(); ++i)
        if (taken[i]) image[i] = fill;
    return region;
}

// An image of class T (bool: logical) holding the values.
template <class T>
Array ImageOf(const std::vector<double>& values, unsigned m, unsigned n) {
    if constexpr (std::is_same_v<T, bool>) {
        std::vector<bool> v;
        for (double x : values) v.push_back(x != 0);
        return zoraru::MakeLogical(v, {m, n});
    } else {
        std::vector<T> v;
        for (double x : values) v.push_back(static_cast<T>(x));
        return zoraru::MakeNumeric<T>(v, {m, n});
    }
}

// The elements of a logical or numeric array as doubles.
std::vector<double> ValuesOf(const mxArray* a) {
    std::vector<double> out;
    auto take = [&out](const auto& v) {
        for (auto x : v) out.push_back(static_cast<double>(x));
    };
    switch (_mx2qv_GetClassID(a)) {
        case zoraru::kLogicalClass: take(zoraru::Logical(a)); break;
        case zoraru::kUint8Class: take(zoraru::Real<std::uint8_t>(a)); break;
        case zoraru::kUint16Class: take(zoraru::Real<std::uint16_t>(a)); break;
        case zoraru::kInt16Class: take(zoraru::Real<std::int16_t>(a)); break;
        case zoraru::kSingleClass: take(zoraru::Real<float>(a)); break;
        case zoraru::kDoubleClass: take(zoraru::Real<double>(a)); break;
        default: ADD_FAILURE() << "unexpected class";
    }
    return out;
}

template <class T>
int ClassIdOf() {
    if constexpr (std::is_same_v<T, bool>)
        return zoraru::kLogicalClass;
    else
        return zoraru::ClassOf<T>::value;
}

// A K x 2 double seed matrix from 1-based (row, column) pairs.
Array Seeds(const std::vector<std::pair<double, double>>& seeds) {
    std::vector<double> v(seeds.size() * 2);
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        v[k] = seeds[k].first;
        v[k + seeds.size()] = seeds[k].second;
    }
    return zoraru::MakeNumeric<double>(v, {static_cast<unsigned>(seeds.size()), 2u});
}

// Row k of a K x 5 statistics matrix.
std::vector<double> StatsRow(const std::vector<double>& stats, std::size_t k, std::size_t count) {
    std::vector<double> row;
    for (std::size_t j = 0; j < 5; ++j) row.push_back(stats[k + j * count]);
    return row;
}

std::vector<double> RowOf(const FillRegion& g) {
    return {g.area, g.c0 + 1.0, g.c1 + 1.0, g.r0 + 1.0, g.r1 + 1.0};
}

std::size_t ElementCount(const Array& a) {
    std::size_t n = 1;
    for (unsigned d : DimsOf(a)) n *= d;
    return n;
}

const std::vector<double> kNothingFilled = {0, 1, 0, 1, 0};

// 6 x 7, given row by row: a diagonal of zeros joins (1,1) to (6,7) only through
// corners, and the 2s and 3s form regions that touch diagonally.
const int kM = 6, kN = 7;
std::vector<double> Fixture() {
    const double rows[kM][kN] = {{0, 0, 1, 2, 2, 3, 3}, {1, 0, 1, 2, 3, 3, 2}, {1, 1, 0, 2, 2, 2, 2},
                                 {3, 1, 2, 0, 1, 1, 2}, {3, 3, 2, 1, 0, 1, 3}, {2, 3, 2, 1, 1, 0, 0}};
    std::vector<double> v(kM * kN);
    for (int r = 0; r < kM; ++r)
        for (int c = 0; c < kN; ++c) v[r + c * kM] = rows[r][c];
    return v;
}

class FloodFillMexTest : public EntryPointTest {
protected:
    // Both outputs of a call that must succeed: the image's values and the stats.
    std::pair<std::vector<double>, std::vector<double>> Fill(const std::vector<const mxArray*>& in, int expectClass) {
        zoraru::Result r = Call("FloodFillMex", 2, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), expectClass);
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[1].get()), zoraru::kDoubleClass);
        return {ValuesOf(r.outputs[0].get()), zoraru::Real<double>(r.outputs[1].get())};
    }

    // Every mode and both connectivities on the fixture in class T, seeds in order,
    // against the reference; the input stays as it was.
    template <class T>
    void CompareWithReference(const std::vector<double>& fixture, double fill) {
        const std::vector<std::pair<double, double>> seeds = {{1, 1}, {3, 5}, {6, 1}, {4, 7}, {1, 1}};
        const struct {
            const char* word;
            FillRule rule;
            double lo, hi;
        } modes[] = {{"Normal", FillRule::Normal, 0, 1},
                     {"range", FillRule::Range, 1, 0},
                     {"RANGE", FillRule::Range, 0, 1},
                     {"Gradient", FillRule::Gradient, 1, 0},
                     {"gradient", FillRule::Gradient, 0, 1},
                     {"GRADIENT", FillRule::Gradient, 1, 1}};
        for (int connectivity : {4, 8}) {
            for (const auto& mode : modes) {
                SCOPED_TRACE(std::string(mode.word) + " " + std::to_string(connectivity));
                std::vector<double> expected = fixture;
                std::vector<std::vector<double>> rows;
                for (const auto& s : seeds)
                    rows.push_back(RowOf(ReferenceFill(expected, kM, kN, static_cast<int>(s.first) - 1,
                                                       static_cast<int>(s.second) - 1, connectivity, mode.rule,
                                                       mode.lo, mode.hi, fill)));
                Array image = ImageOf<T>(fixture, kM, kN), seed = Seeds(seeds), value = zoraru::MakeScalar(fill),
                      conn = zoraru::MakeScalar(connectivity), word = Text(mode.word),
                      deltas = Row<double>({mode.lo, mode.hi});
                const auto [values, stats] =
                    Fill({image.get(), seed.get(), value.get(), conn.get(), word.get(), deltas.get()}, ClassIdOf<T>());
                EXPECT_EQ(values, expected);
                for (std::size_t k = 0; k < seeds.size() && stats.size() == 5 * seeds.size(); ++k)
                    EXPECT_EQ(StatsRow(stats, k, seeds.size()), rows[k]) << "seed " << k;
                EXPECT_EQ(ValuesOf(image.get()), ValuesOf(ImageOf<T>(fixture, kM, kN).get())) << "input changed";
            }
        }
    }
};

}  // namespace

TEST_F(FloodFillMexTest, EveryClassMatchesABreadthFirstFill) {
    // The reference itself on the fixture: 4-connected, the zeros of the corner
    // (1,1), (1,2), (2,2); 8-connected the whole diagonal, 8 pixels.
    {
        std::vector<double> v = Fixture();
        EXPECT_EQ(RowOf(ReferenceFill(v, kM, kN, 0, 0, 4, FillRule::Normal, 0, 1, 9)),
                  (std::vector<double>{3, 1, 2, 1, 2}));
        v = Fixture();
        EXPECT_EQ(RowOf(ReferenceFill(v, kM, kN, 0, 0, 8, FillRule::Normal, 0, 1, 9)),
                  (std::vector<double>{8, 1, 7, 1, 6}));
    }
    const std::vector<double> fixture = Fixture();
    CompareWithReference<std::uint8_t>(fixture, 7);
    CompareWithReference<std::uint16_t>(fixture, 7);
    CompareWithReference<std::int16_t>(fixture, -7);
    CompareWithReference<float>(fixture, 7);
    CompareWithReference<double>(fixture, 2.5);
    // Logical: the non-zero values of the fixture; filling zeros with 1 merges
    // regions, so later seeds see what earlier ones wrote.
    std::vector<double> binary;
    for (double x : fixture) binary.push_back(x >= 2 ? 1 : 0);
    CompareWithReference<bool>(binary, 1);
    CompareWithReference<bool>(binary, 0);
}

TEST_F(FloodFillMexTest, RangeAndGradientByHand) {
    // One row 5 6 7 8 9 4 from its first element: the gradient [1 1] walks the ramp up
    // to 9; the range [0 2] stops at 7; a plain fill takes the 5 alone.
    Array image = zoraru::MakeNumeric<double>({5, 6, 7, 8, 9, 4}, {1, 6}), seed = Seeds({{1, 1}}),
          fill = zoraru::MakeScalar(0), conn = zoraru::MakeScalar(4);
    const struct {
        const char* word;
        std::vector<double> deltas, expected, stats;
    } cases[] = {
        {"Gradient", {1, 1}, {0, 0, 0, 0, 0, 4}, {5, 1, 5, 1, 1}},
        {"Gradient", {0, 0}, {0, 6, 7, 8, 9, 4}, {1, 1, 1, 1, 1}},
        {"Range", {0, 2}, {0, 0, 0, 8, 9, 4}, {3, 1, 3, 1, 1}},
        {"Range", {1, 10}, {0, 0, 0, 0, 0, 0}, {6, 1, 6, 1, 1}},
        {"Normal", {0, 1}, {0, 6, 7, 8, 9, 4}, {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        Array word = Text(c.word), deltas = Row<double>(c.deltas);
        const auto [values, stats] =
            Fill({image.get(), seed.get(), fill.get(), conn.get(), word.get(), deltas.get()}, zoraru::kDoubleClass);
        EXPECT_EQ(values, c.expected) << c.word << " " << c.deltas[0] << " " << c.deltas[1];
        EXPECT_EQ(stats, c.stats) << c.word;
    }
}

TEST_F(FloodFillMexTest, SeedPositions) {
    // 2 x 5 uint8, rows 1 1 1 2 2 / 3 3 1 2 2. Every seed row [r c] starts at element
    // (r, c) in all three modes; a seed cut below 1 or beyond the image, or beyond the
    // int range, fills nothing and gets [0 1 0 1 0]; the others are still filled.
    const std::vector<double> values = {1, 3, 1, 3, 1, 1, 2, 2, 2, 2};
    Array image = ImageOf<std::uint8_t>(values, 2, 5), fill = zoraru::MakeScalar(9), conn = zoraru::MakeScalar(4),
          deltas = Row<double>({0, 0});
    const std::vector<std::pair<double, double>> seeds = {
        {1, 4.9}, {0.5, 1}, {2.9, 1.5}, {3, 1}, {1, 6}, {kInf, 1}, {1, 1e300}, {4294967297.0, 1}, {1, 2147483648.0}};
    const std::vector<double> expected = {1, 9, 1, 9, 1, 1, 9, 9, 9, 9};
    const std::vector<std::vector<double>> rows = {{4, 4, 5, 1, 2}, kNothingFilled, {2, 1, 2, 2, 2},
                                                   kNothingFilled, kNothingFilled, kNothingFilled,
                                                   kNothingFilled, kNothingFilled, kNothingFilled};
    Array seed = Seeds(seeds);
    for (const char* word : {"Normal", "Range", "Gradient"}) {
        Array w = Text(word);
        const auto [out, stats] = Fill({image.get(), seed.get(), fill.get(), conn.get(), w.get(), deltas.get()},
                                       zoraru::kUint8Class);
        EXPECT_EQ(out, expected) << word;
        for (std::size_t k = 0; k < seeds.size() && stats.size() == 5 * seeds.size(); ++k)
            EXPECT_EQ(StatsRow(stats, k, seeds.size()), rows[k]) << word << " seed " << k;
    }
    // Integer seed classes; one output only; a 1 x 2 seed is one seed.
    Array intSeed = zoraru::MakeNumeric<std::int32_t>({2, 2}, {1, 2});
    zoraru::Result r = Call("FloodFillMex", 1, {image.get(), intSeed.get(), fill.get(), conn.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf(r.outputs[0].get()), (std::vector<double>{1, 9, 1, 9, 1, 1, 2, 2, 2, 2}));
}

TEST_F(FloodFillMexTest, DefaultsAreZeroEightNormal) {
    // 3 x 3 double, fives on the diagonal and ones elsewhere: an 8-connected plain fill
    // with 0 from the centre takes the diagonal of fives.
    const std::vector<double> values = {5, 1, 1, 1, 5, 1, 1, 1, 5};
    Array image = zoraru::MakeNumeric<double>(values, {3, 3}), seed = Seeds({{2, 2}}), empty =
        zoraru::MakeNumeric<double>({}, {0, 0});
    const std::vector<double> expected = {0, 1, 1, 1, 0, 1, 1, 1, 0};
    zoraru::Result r = Call("FloodFillMex", 1, {image.get(), seed.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), expected);
    Array zero = zoraru::MakeScalar(0), eight = zoraru::MakeScalar(8), normal = Text("normal");
    r = Call("FloodFillMex", 1, {image.get(), seed.get(), zero.get(), eight.get(), normal.get(), empty.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), expected);
}

TEST_F(FloodFillMexTest, FillValuesAreRoundedAndSaturatedIntoTheClass) {
    const struct {
        const char* what;
        Array image;
        double fill;
        std::vector<double> expected;
    } cases[] = {
        {"uint8 300", ImageOf<std::uint8_t>({4, 4, 9}, 1, 3), 300, {255, 255, 9}},
        {"uint8 -1", ImageOf<std::uint8_t>({4, 4, 9}, 1, 3), -1, {0, 0, 9}},
        {"uint8 2.7", ImageOf<std::uint8_t>({4, 4, 9}, 1, 3), 2.7, {3, 3, 9}},
        {"uint8 2.5", ImageOf<std::uint8_t>({4, 4, 9}, 1, 3), 2.5, {3, 3, 9}},
        {"uint8 2.4", ImageOf<std::uint8_t>({4, 4, 9}, 1, 3), 2.4, {2, 2, 9}},
        {"uint8 NaN", ImageOf<std::uint8_t>({4, 4, 9}, 1, 3), kNaN, {0, 0, 9}},
        {"logical 2", ImageOf<bool>({0, 0, 1}, 1, 3), 2, {1, 1, 1}},
        {"logical 0.3", ImageOf<bool>({0, 0, 1}, 1, 3), 0.3, {1, 1, 1}},
        {"logical -1", ImageOf<bool>({0, 0, 1}, 1, 3), -1, {1, 1, 1}},
        {"logical NaN", ImageOf<bool>({1, 1, 0}, 1, 3), kNaN, {0, 0, 0}},
        {"logical 0", ImageOf<bool>({1, 1, 0}, 1, 3), 0, {0, 0, 0}},
        {"uint16 70000", ImageOf<std::uint16_t>({4, 4, 9}, 1, 3), 70000, {65535, 65535, 9}},
        {"uint16 -5", ImageOf<std::uint16_t>({4, 4, 9}, 1, 3), -5, {0, 0, 9}},
        {"uint16 2.5", ImageOf<std::uint16_t>({4, 4, 9}, 1, 3), 2.5, {3, 3, 9}},
        {"int16 -40000", ImageOf<std::int16_t>({4, 4, 9}, 1, 3), -40000, {-32768, -32768, 9}},
        {"int16 40000", ImageOf<std::int16_t>({4, 4, 9}, 1, 3), 40000, {32767, 32767, 9}},
        {"int16 -2.5", ImageOf<std::int16_t>({4, 4, 9}, 1, 3), -2.5, {-3, -3, 9}},
        {"int16 NaN", ImageOf<std::int16_t>({4, 4, 9}, 1, 3), kNaN, {0, 0, 9}},
        {"single 0.1", ImageOf<float>({4, 4, 9}, 1, 3), 0.1, {double(0.1f), double(0.1f), 9}},
        {"single 1e300", ImageOf<float>({4, 4, 9}, 1, 3), 1e300, {kInf, kInf, 9}},
        {"double 0.1", ImageOf<double>({4, 4, 9}, 1, 3), 0.1, {0.1, 0.1, 9}},
        {"double 1e300", ImageOf<double>({4, 4, 9}, 1, 3), 1e300, {1e300, 1e300, 9}},
    };
    Array seed = Seeds({{1, 1}});
    for (const auto& c : cases) {
        Array fill = zoraru::MakeScalar(c.fill);
        zoraru::Result r = Call("FloodFillMex", 1, {c.image.get(), seed.get(), fill.get()});
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
        EXPECT_EQ(ValuesOf(r.outputs[0].get()), c.expected) << c.what;
    }
    // The fill value may be of any numeric class.
    Array image = ImageOf<std::uint8_t>({4, 4, 9}, 1, 3), fill = Row<std::int8_t>({-3});
    zoraru::Result r = Call("FloodFillMex", 1, {image.get(), seed.get(), fill.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf(r.outputs[0].get()), (std::vector<double>{0, 0, 9}));
}

TEST_F(FloodFillMexTest, DeltasOfByteImagesAreCutAndSaturated) {
    const struct {
        const char* what;
        Array image;
        const char* mode;
        std::vector<double> deltas, expected;
    } cases[] = {
        // [0.5 1.9] acts as [0 1].
        {"uint8 fractions", ImageOf<std::uint8_t>({10, 11, 12, 13}, 1, 4), "Range", {0.5, 1.9}, {0, 0, 12, 13}},
        {"uint8 gradient fractions", ImageOf<std::uint8_t>({10, 12, 14, 15}, 1, 4), "Gradient", {0.5, 1.9},
         {0, 12, 14, 15}},
        // A High of 256 acts as 255, not as its low byte 0.
        {"uint8 256", ImageOf<std::uint8_t>({0, 100, 255, 7}, 1, 4), "Range", {0, 256}, {0, 0, 0, 0}},
        {"uint8 1e10", ImageOf<std::uint8_t>({0, 100, 255, 7}, 1, 4), "Gradient", {1e10, 1e10}, {0, 0, 0, 0}},
        {"logical 256", ImageOf<bool>({0, 1, 1, 0}, 1, 4), "Range", {0, 256}, {1, 1, 1, 1}},
        // Single images keep the fractions: 11.9 reaches 11.5, not 12.
        {"single fractions", ImageOf<float>({10, 10.5, 11.5, 12}, 1, 4), "Range", {0.5, 1.9}, {0, 0, 0, 12}},
        {"uint16 fractions", ImageOf<std::uint16_t>({10, 11, 12, 13}, 1, 4), "Range", {0.5, 1.9}, {0, 0, 12, 13}},
    };
    Array seed = Seeds({{1, 1}}), conn = zoraru::MakeScalar(4);
    for (const auto& c : cases) {
        const bool logical = _mx2qv_GetClassID(c.image.get()) == zoraru::kLogicalClass;
        Array fill = zoraru::MakeScalar(logical ? 1 : 0), mode = Text(c.mode), deltas = Row<double>(c.deltas);
        zoraru::Result r =
            Call("FloodFillMex", 1, {c.image.get(), seed.get(), fill.get(), conn.get(), mode.get(), deltas.get()});
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
        EXPECT_EQ(ValuesOf(r.outputs[0].get()), c.expected) << c.what;
    }
}

TEST_F(FloodFillMexTest, DoubleImagesKeepUnfilledPixelsExactly) {
    // 2 x 4, column by column: 0.1 and 0.1 + 1e-12 are one value in single precision
    // and join; 1/3, 1e300 (beyond single precision) and NaN stay as they are; 0.7 +
    // 1e-12 equals the fill value in single precision but is not reached and stays;
    // the filled pixels get exactly 0.7.
    const double third = 1.0 / 3.0;
    const std::vector<double> values = {0.1, 0.1 + 1e-12, third, 1e300, kNaN, 0.7 + 1e-12, 2, 0.1};
    Array image = zoraru::MakeNumeric<double>(values, {2, 4}), seed = Seeds({{1, 1}}),
          fill = zoraru::MakeScalar(0.7), conn = zoraru::MakeScalar(4);
    zoraru::Result r = Call("FloodFillMex", 2, {image.get(), seed.get(), fill.get(), conn.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> out = zoraru::Real<double>(r.outputs[0].get());
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], 0.7);
    EXPECT_EQ(out[1], 0.7);
    EXPECT_EQ(out[2], third);
    EXPECT_EQ(out[3], 1e300);
    EXPECT_TRUE(std::isnan(out[4]));
    EXPECT_EQ(out[5], 0.7 + 1e-12);
    EXPECT_EQ(out[6], 2.0);
    EXPECT_EQ(out[7], 0.1);
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), (std::vector<double>{2, 1, 1, 1, 2}));

    // A pixel that already holds the fill value in single precision is filled too and
    // gets the exact value.
    Array row = zoraru::MakeNumeric<double>({0.7 + 1e-9, 2, 0.7}, {1, 3});
    r = Call("FloodFillMex", 1, {row.get(), seed.get(), fill.get(), conn.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{0.7, 2, 0.7}));
    // 1 x 3 [1 2 1.1] filled with 2 from (1,1), then from (1,2): the second seed's
    // region holds both 2s.
    Array ramp = zoraru::MakeNumeric<double>({1, 2, 1.1}, {1, 3}), seeds = Seeds({{1, 1}, {1, 2}}),
          two = zoraru::MakeScalar(2);
    r = Call("FloodFillMex", 2, {ramp.get(), seeds.get(), two.get(), conn.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{2, 2, 1.1}));
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), (std::vector<double>{1, 2, 1, 1, 1, 2, 1, 1, 1, 1}));
}

TEST_F(FloodFillMexTest, ImagesWithoutElements) {
    // Every seed gets [0 1 0 1 0]; the first output is an empty array of the class.
    Array seeds = Seeds({{1, 1}, {2, 3}});
    for (int cls : {zoraru::kUint16Class, zoraru::kLogicalClass, zoraru::kDoubleClass}) {
        const std::vector<unsigned> dims = {0, 3};
        Array image(_mx2qv_CreateNumericArray(2, dims.data(), cls, 0));
        zoraru::Result r = Call("FloodFillMex", 2, {image.get(), seeds.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), cls);
        EXPECT_EQ(ElementCount(r.outputs[0]), 0u);
        EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{2, 5}));
        EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1, 0, 0}));
        r = Call("FloodFillMex", 1, {image.get(), seeds.get()});
        EXPECT_TRUE(r.ok()) << r.error;
    }
    // A seed matrix of no rows: nothing to fill, an unchanged copy and no stats rows.
    Array image = ImageOf<std::uint8_t>({1, 2, 3, 4}, 2, 2), noSeeds = zoraru::MakeNumeric<double>({}, {0, 2});
    zoraru::Result r = Call("FloodFillMex", 2, {image.get(), noSeeds.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf(r.outputs[0].get()), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(ElementCount(r.outputs[1]), 0u);
}

TEST_F(FloodFillMexTest, Refusals) {
    Array image = ImageOf<std::uint8_t>({1, 2, 3, 4}, 2, 2), seed = Seeds({{1, 1}}), outside = Seeds({{9, 9}}),
          fill = zoraru::MakeScalar(0), eight = zoraru::MakeScalar(8), six = zoraru::MakeScalar(6),
          normal = Text("Normal"), range = Text("Range"), gradient = Text("Gradient"), ham = Text("Ham"),
          empty = zoraru::MakeNumeric<double>({}, {0, 0}), three = Row<double>({0, 1, 2}), one = Row<double>({1}),
          negativeLow = Row<double>({-1, 1}), nanHigh = Row<double>({0, kNaN}),
          wide = zoraru::MakeNumeric<double>({1, 1, 1}, {1, 3}), zeroSeed = Seeds({{0, 1}}),
          int32Image = zoraru::MakeNumeric<std::int32_t>({1, 2, 3, 4}, {2, 2}),
          complexImage = zoraru::MakeComplex<double>({1, 2}, {0, 1}, {1, 2}), cube = zoraru::MakeNumeric<double>(
                                                                                      std::vector<double>(8, 1), {2, 2, 2}),
          logicalFill = zoraru::MakeLogical({true}, {1, 1}), pairFill = Row<double>({1, 2}),
          halfConn = zoraru::MakeScalar(4.5);
    const std::string imageArg = "Error while checking input argument #1, \"Image\"\n";
    const struct {
        const char* what;
        int nlhs;
        std::vector<const mxArray*> in;
        std::string error;
    } cases[] = {
        {"three columns", 1, {image.get(), wide.get()}, Msg("the second input is expected to be of width = 2")},
        {"connectivity 6", 1, {image.get(), seed.get(), fill.get(), six.get()},
         Msg("Unsupported connectivity type, \nconnectivity must be 4 or 8")},
        {"three deltas", 1, {image.get(), seed.get(), fill.get(), eight.get(), normal.get(), three.get()},
         Msg("The fifth parameter must have 2 values")},
        {"one delta", 1, {image.get(), seed.get(), fill.get(), eight.get(), range.get(), one.get()},
         Msg("The fifth parameter must have 2 values")},
        {"negative low, gradient, seed outside", 1,
         {image.get(), outside.get(), fill.get(), eight.get(), gradient.get(), negativeLow.get()},
         Msg("low and high values must be nonnegative")},
        {"NaN high, range", 1, {image.get(), seed.get(), fill.get(), eight.get(), range.get(), nanHigh.get()},
         Msg("low and high values must be nonnegative")},
        {"empty fill value", 1, {image.get(), seed.get(), empty.get()}, Msg("Position is out of range")},
        {"empty connectivity", 1, {image.get(), seed.get(), fill.get(), empty.get()}, Msg("Position is out of range")},
        {"abbreviation", 1, {image.get(), seed.get(), fill.get(), eight.get(), ham.get()},
         Msg("Error while evaluating input argument #5 of function \n expected to be one of the following "
             "strings:\nNormal, Gradient, Range, \nInstead it have value:'Ham'.")},
        {"seed 0", 1, {image.get(), zeroSeed.get()},
         Msg("Error while checking input argument #2, \"Seed\"\nExpecting positive values.")},
        {"empty seed", 1, {image.get(), empty.get()},
         Msg("Error while checking input argument #2, \"Seed\"\nExpecting non-empty.")},
        {"fill pair", 1, {image.get(), seed.get(), pairFill.get()},
         Msg("Error while checking input argument #3, \"FloodVal\"\nExpecting scalar.")},
        {"connectivity 4.5", 1, {image.get(), seed.get(), fill.get(), halfConn.get()},
         Msg("Error while checking input argument #4, \"Connectivity\"\nExpecting integer values.")},
        {"complex image", 1, {complexImage.get(), seed.get()}, Msg(imageArg + "Expecting a real valued array.")},
        {"three dimensions", 1, {cube.get(), seed.get()}, Msg(imageArg + "Expecting 2d array.")},
        {"no output", 0, {image.get(), seed.get()}, Msg("FloodFill: number of output arguments must be at least 1.")},
        {"three outputs", 3, {image.get(), seed.get()}, Msg("FloodFill: number of output arguments must be at most 2.")},
        {"one input", 1, {image.get()}, Msg("FloodFill: number of input arguments must be at least 2.")},
        {"seven inputs", 1,
         {image.get(), seed.get(), fill.get(), eight.get(), normal.get(), empty.get(), empty.get()},
         Msg("FloodFill: number of input arguments must be at most 6.")},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("FloodFillMex", c.nlhs, c.in), c.error) << c.what;
    // Class refusals name the argument and its type.
    const std::string classError = ErrorOf("FloodFillMex", 1, {int32Image.get(), seed.get()});
    EXPECT_EQ(classError.rfind(Msg(imageArg + "Expecting one of the types:"), 0), 0u) << classError;
    const std::string e = ErrorOf("FloodFillMex", 1, {image.get(), seed.get(), logicalFill.get()});
    EXPECT_EQ(e.rfind(Msg("Error while checking input argument #3, \"FloodVal\"\nExpecting one of the types:"), 0), 0u)
        << e;
    // A negative Low in "Normal" mode is accepted and changes nothing.
    zoraru::Result r = Call("FloodFillMex", 1, {image.get(), seed.get(), fill.get(), eight.get(), normal.get(),
                                                negativeLow.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf(r.outputs[0].get()), (std::vector<double>{0, 2, 3, 4}));
}
