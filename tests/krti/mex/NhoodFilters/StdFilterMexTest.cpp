// StdFilterMex end to end: the single-precision route (the two filterings, the
// difference, the clamp and the square root) on hand-worked cases (1..9, a window of
// 10000..10008, a single 255, the [1 1 0] neighbourhood), full and holed neighbourhoods
// under every border rule against the formula written out here (to the rounding of
// single precision), and the refusals.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "NhoodTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

const char* kStdWords[] = {"const", "symmetric", "replicate", "circular"};  // modes 1 .. 4

// Neighbourhood element (i, j) of an m x n neighbourhood over (r - m / 2 + i, c - n / 2 + j).
// The exact deviation; with `slack`, for each element the rounding that the single
// precision route may add to the variance: a few units in the last place of the
// second-moment term sum(x^2) / (S - 1) per set element (the general filter adds S
// products) and per step.
std::vector<double> StdDirect(const Nd& img, const std::vector<int>& nh, int m, int n, int mode, double pad,
                              std::vector<double>* slack = nullptr) {
    const long M = img.Dim(0), N = img.Dim(1);
    std::vector<double> out(static_cast<std::size_t>(M * N));
    if (slack != nullptr) slack->assign(out.size(), 0.0);
    for (long c = 0; c < N; ++c)
        for (long r = 0; r < M; ++r) {
            double s = 0, q = 0, k = 0;
            for (long j = 0; j < n; ++j)
                for (long i = 0; i < m; ++i) {
                    if (!nh[i + j * m]) continue;
                    const double v = static_cast<float>(filtertest::Ext(img, {r - m / 2 + i, c - n / 2 + j}, mode, pad));
                    s += v;
                    q += v * v;
                    k += 1;
                }
            out[r + c * M] = std::sqrt(std::max(0.0, (q - s * s / k) / (k - 1)));
            if (slack != nullptr) (*slack)[r + c * M] = (k + 16) * std::ldexp(q / (k - 1), -24) + 1e-12;
        }
    return out;
}

class StdFilter : public EntryPointTest {
protected:
    template <class T>
    void Expect(const Nd& img, const std::vector<int>& nh, int m, int n, int mode, double pad) {
        Array image = filtertest::ToHost<T>(img);
        Array nhood = zoraru::MakeNumeric<double>(std::vector<double>(nh.begin(), nh.end()),
                                                  {static_cast<unsigned>(m), static_cast<unsigned>(n)});
        Array word = Text(kStdWords[mode - 1]);
        Array p = zoraru::MakeScalar(pad);
        zoraru::Result r = Call("StdFilterMex", 1, {image.get(), nhood.get(), word.get(), p.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        std::vector<double> slack;
        const std::vector<double> want = StdDirect(img, nh, m, n, mode, pad, &slack);
        const std::vector<float> got = zoraru::Real<float>(r.outputs[0].get());
        ASSERT_EQ(got.size(), want.size());
        // Compared as variances: the rounding of single precision, not of the root.
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(double(got[i]) * got[i], want[i] * want[i], slack[i])
                << "element " << i << " mode " << mode << ": " << got[i] << " against " << want[i];
    }
};

TEST_F(StdFilter, HandWorkedCases) {
    // 1..9: mean 5, B = 25 x 81 / 72 = 28.125; the squares' mean 285 / 9 rounds to
    // 31.666666 and x 9 / 8 to 35.625; D - B = 7.5 exactly, sqrt(7.5) = 2.7386128.
    Array nine = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 3});
    zoraru::Result r = Call("StdFilterMex", 1, {nine.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get())[4], static_cast<float>(std::sqrt(7.5)));
    // 10000..10008, where single precision shows: the mean 10004 squared is 100080016,
    // x 1.125 = 112590018, which rounds to 112590016 (floats of that size are 8 apart);
    // the squares round to 100000000, 100020000, 100040000 (a half, to even), 100060008,
    // 100080016, 100100024, 100120032, 100140048, 100160064, whose mean 100080024.9 rounds
    // to 100080024, and x 1.125 = 112590027 to 112590024. D - B = 8: the centre is
    // sqrt(8) = 2.828427 (the exact deviation is sqrt(7.5)).
    std::vector<float> big(9);
    for (int i = 0; i < 9; ++i) big[static_cast<std::size_t>(i)] = 10000.0f + static_cast<float>(i);
    Array high = zoraru::MakeNumeric<float>(big, {3, 3});
    r = Call("StdFilterMex", 1, {high.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get())[4], std::sqrt(8.0f));
    std::vector<std::uint8_t> z(25, 0);
    z[12] = 255;
    Array spot = zoraru::MakeNumeric<std::uint8_t>(z, {5, 5});
    r = Call("StdFilterMex", 1, {spot.get()});
    ASSERT_TRUE(r.ok());
    const std::vector<float> s = zoraru::Real<float>(r.outputs[0].get());
    for (int c = 1; c <= 3; ++c)
        for (int rr = 1; rr <= 3; ++rr) EXPECT_NEAR(s[rr + 5 * c], 85.0f, 1e-4);
    EXPECT_EQ(s[0], 0.0f);
    // [1 1 0]: |x(r, c) - x(r, c - 1)| / sqrt(2).
    Array row = zoraru::MakeNumeric<double>({3, 7, 2, 10}, {1, 4});
    Array nh = zoraru::MakeNumeric<double>({1, 1, 0}, {1, 3});
    r = Call("StdFilterMex", 1, {row.get(), nh.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<float> d = zoraru::Real<float>(r.outputs[0].get());
    EXPECT_NEAR(d[1], 4 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(d[2], 5 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(d[3], 8 / std::sqrt(2.0), 1e-5);
    // That neighbourhood takes the general route, in single precision: the values
    // weighted by (float)sqrt(1 / (S (S - 1))) = 0.70710677 and summed, squared, taken from
    // the sum of the squares (weighted by 1 / (S - 1) = 1). For 7, 2 the difference is
    // 53 - 40.500004 = 12.499996, whose root 3.5355334 is not the exact 3.5355339.
    const auto pairRoute = [](float x0, float x1) {
        const float k1 = static_cast<float>(std::sqrt(0.5));
        float sum = k1 * x0;
        sum = sum + k1 * x1;
        const float b = sum * sum;
        float q = x0 * x0;
        q = q + x1 * x1;
        return std::sqrt(std::max(0.0f, q - b));
    };
    EXPECT_EQ(d[1], pairRoute(3, 7));
    EXPECT_EQ(d[2], pairRoute(7, 2));
    EXPECT_EQ(d[3], pairRoute(2, 10));
    EXPECT_EQ(d[2], 3.5355334f);
    // A window holding NaN gives NaN; the others are unaffected.
    std::vector<float> ones(25, 1.0f);
    ones[12] = NAN;
    Array holed = zoraru::MakeNumeric<float>(ones, {5, 5});
    r = Call("StdFilterMex", 1, {holed.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<float> hs = zoraru::Real<float>(r.outputs[0].get());
    for (int c = 0; c < 5; ++c)
        for (int rr = 0; rr < 5; ++rr) {
            const bool reaches = std::abs(rr - 2) <= 1 && std::abs(c - 2) <= 1;
            EXPECT_EQ(std::isnan(hs[rr + 5 * c]), reaches) << rr << "," << c;
            if (!reaches) {
                EXPECT_EQ(hs[rr + 5 * c], 0.0f);
            }
        }
    // A constant image gives 0, never NaN.
    Array flat = zoraru::MakeNumeric<float>(std::vector<float>(30, 0.1f), {5, 6});
    r = Call("StdFilterMex", 1, {flat.get()});
    ASSERT_TRUE(r.ok());
    for (float v : zoraru::Real<float>(r.outputs[0].get())) EXPECT_EQ(v, 0.0f);
}

TEST_F(StdFilter, NeighbourhoodsBordersAndClasses) {
    const Nd img = filtertest::Make({8, 7}, 41, 200);
    const std::vector<std::pair<std::vector<int>, std::pair<int, int>>> masks = {
        {nhoodtest::Ones(3, 3), {3, 3}},
        {{0, 1, 0, 1, 1, 1, 0, 1, 0}, {3, 3}},
        {nhoodtest::Ones(4, 2), {4, 2}},
        {{1, 0, 1, 1, 1, 0, 0, 1}, {2, 4}},
        {nhoodtest::Ones(9, 1), {9, 1}},
    };
    for (const auto& [nh, size] : masks)
        for (int mode = 1; mode <= 4; ++mode) {
            Expect<double>(img, nh, size.first, size.second, mode, 7);
            Expect<std::uint8_t>(img, nh, size.first, size.second, mode, 7);
            Expect<std::int16_t>(img, nh, size.first, size.second, mode, -7);
        }
    Nd bits = filtertest::Make({6, 5}, 42, 2);
    Array lg = zoraru::MakeLogical(std::vector<bool>(bits.v.begin(), bits.v.end()), bits.dims);
    zoraru::Result r = Call("StdFilterMex", 1, {lg.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<double> slack;
    const std::vector<double> want = StdDirect(bits, nhoodtest::Ones(3, 3), 3, 3, 2, 0, &slack);
    const std::vector<float> got = zoraru::Real<float>(r.outputs[0].get());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(double(got[i]) * got[i], want[i] * want[i], slack[i]);
}

// Images tall enough for several row bands, on one and four threads: the formula, and
// bit for bit the same result on both pool sizes.
TEST_F(StdFilter, RowBandsOnOneAndFourThreads) {
    const Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const Nd img = filtertest::Make({29, 173}, 44, 5000, -2500);
    const std::vector<std::pair<std::vector<int>, std::pair<int, int>>> masks = {
        {nhoodtest::Ones(3, 3), {3, 3}}, {{1, 0, 1, 1, 1, 0, 0, 1}, {2, 4}}, {nhoodtest::Ones(5, 6), {5, 6}}};
    for (const auto& [nh, size] : masks) {
        std::vector<std::vector<float>> got;
        for (int threads : {1, 4}) {
            nhoodtest::SetPool(threads);
            Expect<float>(img, nh, size.first, size.second, 2, 0);
            Array image = filtertest::ToHost<float>(img);
            Array nhood = zoraru::MakeNumeric<double>(std::vector<double>(nh.begin(), nh.end()),
                                                      {static_cast<unsigned>(size.first), static_cast<unsigned>(size.second)});
            zoraru::Result r = Call("StdFilterMex", 1, {image.get(), nhood.get()});
            ASSERT_TRUE(r.ok()) << r.error;
            got.push_back(zoraru::Real<float>(r.outputs[0].get()));
        }
        EXPECT_EQ(std::memcmp(got[0].data(), got[1].data(), got[0].size() * sizeof(float)), 0);
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(StdFilter, Errors) {
    Array img = filtertest::ToHost<double>(filtertest::Make({4, 4}, 43));
    Array one = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("StdFilterMex", 1, {img.get(), one.get()}), Msg("Mask must contain more than one element"));
    Array single = zoraru::MakeNumeric<double>({0, 1, 0}, {1, 3}), none = zoraru::MakeNumeric<double>({0, 0}, {2, 1});
    EXPECT_EQ(ErrorOf("StdFilterMex", 1, {img.get(), single.get()}), Msg("Mask must contain more than one element"));
    EXPECT_EQ(ErrorOf("StdFilterMex", 1, {img.get(), none.get()}), Msg("Mask must contain more than one element"));
    Array empty = zoraru::MakeNumeric<double>({}, {0, 4});
    zoraru::Result r = Call("StdFilterMex", 1, {empty.get(), one.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()).size(), 0u);
    Array bad = Text("mirror");
    EXPECT_NE(ErrorOf("StdFilterMex", 1, {img.get(), zoraru::MakeNumeric<double>({}, {0, 0}).get(), bad.get()})
                  .find("'mirror'"),
              std::string::npos);
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    EXPECT_NE(ErrorOf("StdFilterMex", 1, {cube.get()}).find("\"Image\""), std::string::npos);
    EXPECT_NE(ErrorOf("StdFilterMex", 2, {img.get()}).find("Std Filter"), std::string::npos);
}

}  // namespace
