// HistEqMex ("HistEq") through the embedded host. The reference map is the matching
// rule written out here on the whole m x 256 error matrix: cumulative shares, half-bin
// tolerance, errors below -2^-26 counted as 1, first smallest error per source bin,
// then made non-decreasing. Elements are checked against the entry of their own bin.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Checks HistEqMex by rebuilding its grey-level map independently and comparing output elements
// and curve with exact equality. A test turns the image values into bins, Shares makes them a
// histogram, ReferenceMap matches it to the target, and Equalise runs the entry point and checks
// class and size. The expected element is then the map entry of its bin, scaled to the range of
// the image class. Float conversions and the order of operations are part of the expectation, so
// rearranging the arithmetic here can break tests. The remaining tests cover thread counts,
// shapes, refused input and an empty image.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives, for each source bin, the target bin whose cumulative share is the first to reach its own,
// less the tolerance. With h = {1, 1, 2} and t = {1, 1} the shares are {0.25, 0.5, 1} and {0.5,
// 1}, and the map is {0, 0, 1}. The target must have a positive sum, since its shares are divided
// by it.
std::vector<int> ReferenceMap(const std::vector<float>& h, const std::vector<float>& t) {
    const int n = static_cast<int>(h.size()), m = static_cast<int>(t.size());
    double sh = 0, st = 0;
    for (float v : h) sh += v;
    for (float v : t) st += v;
    std::vector<int> map(n, 0);
    // An empty source maps everything to bin 0; returning here also avoids dividing by a zero sum.
    if (sh == 0) return map;
    auto shares = [](const std::vector<float>& v, double total) {
        std::vector<float> c(v.size());
        double run = 0;
        // The running sum stays in double and each entry is rounded to float on its own, so
        // rounding errors do not build up from bin to bin.
        for (std::size_t k = 0; k < v.size(); ++k) c[k] = static_cast<float>(run += v[k]);
        for (float& x : c) x *= static_cast<float>(1.0 / total);
        return c;
    };
    const std::vector<float> cdf = shares(h, sh), tcdf = shares(t, st);
    std::vector<std::vector<float>> err(m, std::vector<float>(n));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            // Inner bins get half of their own share as tolerance; the first and last bins get
            // none, so the ends of the range are matched strictly.
            const float tol = (j == 0 || j == n - 1) ? 0.0f : h[j] * static_cast<float>(0.5 / sh);
            float e = (tol - cdf[j]) + tcdf[i];
            // A clearly negative error means the target bin falls short of the source share.
            // Setting it to 1 takes it out of the running, while tiny negative values from
            // rounding stay and count as a match.
            if (e < -1.4901161e-08f) e = 1.0f;
            err[i][j] = e;
        }
    for (int j = 0; j < n; ++j) {
        // map[j] starts at 0 and the comparison is strict, so among equal errors the lowest target
        // bin wins.
        for (int i = 1; i < m; ++i)
            if (err[i][j] < err[map[j]][j]) map[j] = i;
        // If every error in a column had been set to 1, the search would stay at bin 0; taking
        // over the previous entry keeps the map from dropping back.
        if (j > 0 && map[j] < map[j - 1]) map[j] = map[j - 1];
    }
    return map;
}

// 256-bin shares of the elements by their bins.
std::vector<float> Shares(const std::vector<int>& bins) {
    // Bins must lie in 0..255 and the list must not be empty, because the counts are scaled by 1 /
    // size.
    std::vector<float> h(256, 0);
    for (int b : bins) h[b] += 1;
    for (float& x : h) x *= static_cast<float>(1.0 / bins.size());
    return h;
}

int Bin16(int shifted) {
    const int k = static_cast<int>(static_cast<float>(shifted) * static_cast<float>(255.0 / 65534.0) + 0.5f);
    return k < 255 ? k : 255;
}

// Halves go up, also for negative values: 2.5 gives 3 and -2.5 gives -2. std::nearbyint, used for
// uint8, takes halves to the even neighbour in the default rounding mode.
int RoundUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

class HistEqMexTest : public EntryPointTest {
protected:
    // Without a target the entry point uses its default; a curve pointer asks for the second
    // output as well. A failed call is reported without ending the test and yields an empty
    // vector, so callers that index the result must check its size first.
    template <class T>
    std::vector<T> Equalise(const Array& image, const Array* target, std::vector<double>* curve = nullptr) {
        std::vector<const mxArray*> in = {image.get()};
        if (target != nullptr) in.push_back(target->get());
        zoraru::Result r = Call("HistEqMex", curve ? 2 : 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::ClassOf<T>::value);
        EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(image));
        if (curve != nullptr) {
            EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{1, 256}));
            *curve = zoraru::Real<double>(r.outputs[1].get());
        }
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

// The fixed seed gives the same 3000 values on every run. Every third value is squeezed into
// 30..79 and the others spread over 0..199, so bins 200..255 stay empty.
std::vector<std::uint8_t> Uint8Fixture() {
    std::vector<std::uint8_t> v;
    std::uint32_t s = 12345;
    for (int k = 0; k < 3000; ++k) {
        s = s * 1664525u + 1013904223u;
        const int x = static_cast<int>((s >> 8) % 200);
        v.push_back(static_cast<std::uint8_t>(k % 3 == 0 ? x / 4 + 30 : x));  // uneven
    }
    return v;
}

TEST_F(HistEqMexTest, Uint8DefaultTargetFollowsTheMatching) {
    const std::vector<std::uint8_t> values = Uint8Fixture();
    const Array image = zoraru::MakeNumeric<std::uint8_t>(values, {50, 60});
    std::vector<double> curve;
    const std::vector<std::uint8_t> out = Equalise<std::uint8_t>(image, nullptr, &curve);
    const std::vector<int> map = ReferenceMap(Shares(std::vector<int>(values.begin(), values.end())),
                                              std::vector<float>(64, 1.0f));
    for (int j = 0; j < 256; ++j) {
        // The curve holds map / 63 with the factor rounded to float first and the product taken in
        // double; a plain division could differ in the last digits.
        EXPECT_EQ(curve[j], map[j] * static_cast<double>(static_cast<float>(1.0 / 63))) << j;
        EXPECT_TRUE(map[j] >= 0 && map[j] <= 63 && (j == 0 || map[j] >= map[j - 1])) << j;
    }
    const float s = static_cast<float>(255.0 / 63);
    // Target bin 1 becomes 255 / 63 = 4.05, rounded to 4, and bin 63 becomes 255.
    for (std::size_t k = 0; k < values.size(); ++k)
        ASSERT_EQ(out[k], static_cast<std::uint8_t>(std::nearbyint(map[values[k]] * s))) << k;
    // The map spreads the image: the darkest and brightest shares reach both ends.
    EXPECT_EQ(map[255], 63);
}

TEST_F(HistEqMexTest, ConstantImageMapsBelowItsValueToZero) {
    const Array image = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(12, 100), {3, 4});
    std::vector<double> curve;
    const std::vector<std::uint8_t> out = Equalise<std::uint8_t>(image, nullptr, &curve);
    // Nothing lies below value 100, so these bins have share 0 and no tolerance, and target bin 0
    // has the smallest error.
    for (int j = 0; j < 100; ++j) EXPECT_EQ(curve[j], 0.0) << j;
    for (int j = 101; j < 256; ++j) EXPECT_GE(curve[j], curve[j - 1]) << j;
    // Bin 100 holds everything, so its share is 1 with a tolerance of 0.5. The first of the 64
    // target bins to reach 0.5 is bin 31, and 31 * 255 / 63 = 125.48 gives the output 125.
    const std::vector<int> map = ReferenceMap(Shares(std::vector<int>(12, 100)), std::vector<float>(64, 1.0f));
    EXPECT_EQ(out, std::vector<std::uint8_t>(12, static_cast<std::uint8_t>(std::nearbyint(map[100] * (255.0f / 63)))));
}

TEST_F(HistEqMexTest, SixteenBitRampsTakeTheirOwnBinsEntry) {
    // uint16 over every value, 65535 included; int16 over every value, 32767 included.
    std::vector<std::uint16_t> u(65536);
    std::vector<std::int16_t> s(65536);
    std::vector<int> bins(65536);
    for (int v = 0; v < 65536; ++v) {
        u[v] = static_cast<std::uint16_t>(v);
        // Both ramps share the index v, so one list of bins and one map serve both classes.
        s[v] = static_cast<std::int16_t>(v - 32768);
        bins[v] = Bin16(v);
    }
    const Array target = Row<double>({1, 3, 2, 5, 1});
    const std::vector<int> map = ReferenceMap(Shares(bins), {1, 3, 2, 5, 1});
    const std::vector<std::uint16_t> outU =
        Equalise<std::uint16_t>(zoraru::MakeNumeric<std::uint16_t>(u, {256, 256}), &target);
    const std::vector<std::int16_t> outS =
        Equalise<std::int16_t>(zoraru::MakeNumeric<std::int16_t>(s, {256, 256}), &target);
    for (int v = 0; v < 65536; ++v) {
        // The five target bins are spread over 65536 levels in steps of 16383.75. Bin 2 lands on
        // 32767.5 and must become 32768, hence RoundUp; the int16 result is the same level moved
        // down by 32768.
        const int value = RoundUp(map[bins[v]] * 65535.0 / 4);
        ASSERT_EQ(outU[v], value) << "uint16 " << v;
        ASSERT_EQ(outS[v], value - 32768) << "int16 " << v - 32768;
    }
    EXPECT_EQ(outU[65535], 65535);  // mapped: the last bin goes to the last target bin
}

TEST_F(HistEqMexTest, FloatingImagesUseTheUnitRange) {
    const std::vector<double> values = {0, 0.1, 0.2, 0.2, 0.5, 0.75, 1, -3, 4, kNaN};
    // The bin is the value times 255, rounded with halves up: 0.1 gives 25.5 and bin 26. Values
    // outside 0..1 go to the end bins, -3 to 0 and 4 to 255.
    const std::vector<int> bins = {0, 26, 51, 51, 128, 191, 255, 0, 255};  // NaN counted nowhere
    std::vector<float> h(256, 0);
    // Each share is 1 / 10, NaN included in the ten, so the histogram sums to 0.9. ReferenceMap
    // divides by the actual sum.
    for (int b : bins) h[b] += static_cast<float>(1.0 / values.size());
    const std::vector<int> map = ReferenceMap(h, std::vector<float>(8, 1.0f));
    const Array eight = zoraru::MakeScalar(8);
    const std::vector<double> out = Equalise<double>(Row<double>(values), &eight);
    // 1 / 7 is rounded to float and then widened: double images multiply by it in double, single
    // images in float.
    const double f = static_cast<float>(1.0 / 7);
    const std::vector<int> entries = {0, 26, 51, 51, 128, 191, 255, 0, 255, 0};  // NaN: first entry
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_EQ(out[k], map[entries[k]] * f) << k;
    std::vector<float> single(values.begin(), values.end());
    const std::vector<float> outS = Equalise<float>(Row<float>(single), &eight);
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(outS[k], static_cast<float>(map[entries[k]]) * static_cast<float>(f)) << k;
}

// Images large enough to be counted and mapped in several row bands, on one and four
// threads: the matching of the whole image's histogram, and the same result on both.
TEST_F(HistEqMexTest, LargeImagesOnOneAndFourThreads) {
    // Read before the loop changes the thread count, and cloned so that it outlives the temporary
    // result.
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const unsigned M = 301, N = 517;
    std::vector<std::uint8_t> bytes(M * N);
    std::vector<std::int16_t> shorts(M * N);
    std::vector<double> reals(M * N);
    std::uint32_t s = 777;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        s = s * 1664525u + 1013904223u;
        bytes[k] = static_cast<std::uint8_t>(k % 5 == 0 ? (s >> 8) % 40 : (s >> 12) % 256);
        shorts[k] = static_cast<std::int16_t>(static_cast<int>((s >> 8) % 65536) - 32768);
        // Every 97th element is NaN and the others run from -0.1 to 1.099, so skipped values and
        // both clamped ends occur in the large image too.
        reals[k] = k % 97 == 0 ? kNaN : static_cast<double>((s >> 9) % 1200) / 1000.0 - 0.1;
    }
    const Array u8 = zoraru::MakeNumeric<std::uint8_t>(bytes, {M, N});
    const Array i16 = zoraru::MakeNumeric<std::int16_t>(shorts, {M, N});
    const Array f64 = zoraru::MakeNumeric<double>(reals, {M, N});
    const std::vector<int> map = ReferenceMap(Shares(std::vector<int>(bytes.begin(), bytes.end())),
                                              std::vector<float>(64, 1.0f));
    const float scale = static_cast<float>(255.0 / 63);
    std::vector<std::vector<std::uint8_t>> outU8;
    std::vector<std::vector<std::int16_t>> outI16;
    std::vector<std::vector<double>> outF64;
    for (int threads : {1, 4}) {
        const Array n = zoraru::MakeScalar(threads);
        ASSERT_TRUE(Call("SetThreadsMex", 0, {n.get()}).ok());
        outU8.push_back(Equalise<std::uint8_t>(u8, nullptr));
        // Equalise returns an empty vector after a failed call, so the loop below may index the
        // result only once the size is known.
        ASSERT_EQ(outU8.back().size(), bytes.size());
        for (std::size_t k = 0; k < bytes.size(); ++k)
            ASSERT_EQ(outU8.back()[k], static_cast<std::uint8_t>(std::nearbyint(map[bytes[k]] * scale)))
                << k << ", " << threads << " threads";
        outI16.push_back(Equalise<std::int16_t>(i16, nullptr));
        outF64.push_back(Equalise<double>(f64, nullptr));
    }
    // The uint8 results were also compared with the reference map above; for int16 and double this
    // test asks just that both thread counts agree.
    EXPECT_EQ(outU8[0], outU8[1]);
    EXPECT_EQ(outI16[0], outI16[1]);
    ASSERT_EQ(outF64[0].size(), outF64[1].size());
    // memcmp demands identical bits, which is stricter than ==. The sizes are asserted first
    // because it reads the full length of both buffers.
    EXPECT_EQ(std::memcmp(outF64[0].data(), outF64[1].data(), outF64[0].size() * sizeof(double)), 0);
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

// The same 3000 values as 50 x 60 and as 10 x 5 x 60 must give the same elements, so the histogram
// is taken over the whole array and not page by page.
TEST_F(HistEqMexTest, ThreeDimensionsShareOneMap) {
    const std::vector<std::uint8_t> values = Uint8Fixture();
    const Array flat = zoraru::MakeNumeric<std::uint8_t>(values, {50, 60});
    const Array cube = zoraru::MakeNumeric<std::uint8_t>(values, {10, 5, 60});
    EXPECT_EQ(Equalise<std::uint8_t>(cube, nullptr), Equalise<std::uint8_t>(flat, nullptr));
}

TEST_F(HistEqMexTest, TargetsAndRefusals) {
    const Array image = Row<std::uint8_t>({0, 50, 200, 255});
    const Array twoSeven = zoraru::MakeScalar(2.7), two = Row<double>({1, 1});
    // A scalar target is a number of flat bins with its fraction cut off: 2.7 means two bins.
    EXPECT_EQ(Equalise<std::uint8_t>(image, &twoSeven), Equalise<std::uint8_t>(image, &two));
    // 1.9 is cut to 1, which is too few.
    for (double bad : {1.0, 0.0, 1.9}) {
        const Array target = zoraru::MakeScalar(bad);
        EXPECT_EQ(ErrorOf("HistEqMex", 1, {image.get(), target.get()}), Msg("Number of bins must be >1")) << bad;
    }
    // The sums are 0, 0 and NaN. NaN fails every ordered comparison, so the check has to be
    // written so that it is refused as well.
    const Array zeros = Row<double>({0, 0, 0}), mixed = Row<double>({1, -1}), withNaN = Row<double>({1, kNaN});
    for (const Array* t : {&zeros, &mixed, &withNaN})
        EXPECT_EQ(ErrorOf("HistEqMex", 1, {image.get(), t->get()}), Msg("Target histogram must have a positive sum"));
    const Array i8 = Row<std::int8_t>({1, 2});
    EXPECT_EQ(ErrorOf("HistEqMex", 1, {i8.get()}), Msg("Unsupported type"));
    const Array logical = zoraru::MakeLogical({true, false}, {1, 2});
    EXPECT_NE(ErrorOf("HistEqMex", 1, {logical.get()}).find("Image"), std::string::npos);
    const Array matrix = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    EXPECT_FALSE(ErrorOf("HistEqMex", 1, {image.get(), matrix.get()}).empty());
    EXPECT_FALSE(ErrorOf("HistEqMex", 1, {image.get(), two.get(), two.get()}).empty());
    EXPECT_FALSE(ErrorOf("HistEqMex", 3, {image.get()}).empty());
}

TEST_F(HistEqMexTest, EmptyImageGivesAnEmptyResultAndAZeroMap) {
    std::vector<double> curve;
    // A 0 x 3 image keeps its size in the result, which Equalise checks, and the curve still has
    // its 256 entries.
    const Array empty = zoraru::MakeNumeric<float>({}, {0, 3});
    EXPECT_TRUE(Equalise<float>(empty, nullptr, &curve).empty());
    EXPECT_EQ(curve, std::vector<double>(256, 0));
}

}  // namespace
