// RangeFilterMex end to end: full, holed and even masks over every accepted class
// against the range written out here (positions outside the image left out), masks
// that leave out their anchor or every element (range 0), and refusals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "NhoodTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// Mask element (i, j) of an m x n mask over image element (r + i - m / 2, c + j - n / 2).
std::vector<float> RangeDirect(const Nd& img, const std::vector<int>& mask, int m, int n) {
    const long M = img.Dim(0), N = img.Dim(1);
    std::vector<float> out(static_cast<std::size_t>(M * N));
    for (long c = 0; c < N; ++c)
        for (long r = 0; r < M; ++r) {
            bool any = false;
            float lo = 0, hi = 0;
            for (long j = 0; j < n; ++j)
                for (long i = 0; i < m; ++i) {
                    const long rr = r + i - m / 2, cc = c + j - n / 2;
                    if (!mask[i + j * m] || rr < 0 || cc < 0 || rr >= M || cc >= N) continue;
                    const float v = static_cast<float>(img.v[rr + cc * M]);
                    lo = any ? std::min(lo, v) : v;
                    hi = any ? std::max(hi, v) : v;
                    any = true;
                }
            out[r + c * M] = any ? hi - lo : 0.0f;
        }
    return out;
}

class RangeFilter : public EntryPointTest {
protected:
    void Expect(const Array& image, const Nd& img, const std::vector<int>& mask, int m, int n) {
        Array nh = zoraru::MakeNumeric<double>(std::vector<double>(mask.begin(), mask.end()),
                                               {static_cast<unsigned>(m), static_cast<unsigned>(n)});
        zoraru::Result r = Call("RangeFilterMex", 1, {image.get(), nh.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), img.dims);
        EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), RangeDirect(img, mask, m, n)) << m << " x " << n;
    }
};

TEST_F(RangeFilter, MasksAndClasses) {
    const Nd img = filtertest::Make({9, 8}, 31, 250);
    const Nd signedImg = filtertest::Make({9, 8}, 32, 3000, -1500);
    const Nd real = filtertest::Make({9, 8}, 33, 1000, -500);
    Nd frac = real;
    for (double& v : frac.v) v = v / 7.0;
    const std::vector<std::pair<std::vector<int>, std::pair<int, int>>> masks = {
        {nhoodtest::Ones(3, 3), {3, 3}},
        {{1, 0, 1, 1, 1, 0, 1, 1, 1}, {3, 3}},             // holes
        {nhoodtest::Ones(4, 2), {4, 2}},                    // even: w / 2 back, w / 2 - 1 forward
        {{1, 0, 0, 1, 1, 1, 0, 1, 1, 0}, {5, 2}},
        {nhoodtest::Ones(11, 1), {11, 1}},                  // wider than the image
    };
    for (const auto& [mask, size] : masks) {
        Expect(filtertest::ToHost<std::uint8_t>(img), img, mask, size.first, size.second);
        Expect(filtertest::ToHost<std::uint16_t>(img), img, mask, size.first, size.second);
        Expect(filtertest::ToHost<std::int16_t>(signedImg), signedImg, mask, size.first, size.second);
        Expect(filtertest::ToHost<float>(frac), frac, mask, size.first, size.second);
        Expect(filtertest::ToHost<double>(frac), frac, mask, size.first, size.second);
    }
    Nd bits = filtertest::Make({9, 8}, 34, 2);
    Array lg = zoraru::MakeLogical(std::vector<bool>(bits.v.begin(), bits.v.end()), bits.dims);
    Expect(lg, bits, nhoodtest::Ones(3, 3), 3, 3);
}

// The default 3 x 3 neighbourhood on integer images runs as one pass per row: images of
// one or two rows or columns, and widths with and without whole vectors of samples.
TEST_F(RangeFilter, DefaultNeighbourhoodOnThinAndTinyImages) {
    const std::vector<std::vector<unsigned>> shapes = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 70}, {70, 3}, {65, 2}, {33, 9}};
    for (const std::vector<unsigned>& dims : shapes) {
        const Nd bytes = filtertest::Make(dims, 61, 256), words = filtertest::Make(dims, 62, 65536);
        const Nd bits = filtertest::Make(dims, 63, 2);
        Expect(filtertest::ToHost<std::uint8_t>(bytes), bytes, nhoodtest::Ones(3, 3), 3, 3);
        Expect(filtertest::ToHost<std::uint16_t>(words), words, nhoodtest::Ones(3, 3), 3, 3);
        Expect(zoraru::MakeLogical(std::vector<bool>(bits.v.begin(), bits.v.end()), bits.dims), bits,
               nhoodtest::Ones(3, 3), 3, 3);
        // The image alone: the same neighbourhood.
        Array image = filtertest::ToHost<std::uint8_t>(bytes);
        zoraru::Result r = Call("RangeFilterMex", 1, {image.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), RangeDirect(bytes, nhoodtest::Ones(3, 3), 3, 3));
    }
}

TEST_F(RangeFilter, PixelsWithoutMaskPositionsInTheImageHaveRangeZero) {
    const Nd img = filtertest::Make({4, 3}, 35, 250);
    // A 5 x 1 mask whose only set element lies 2 rows past the anchor, and one without any.
    for (int cls = 0; cls < 3; ++cls) {
        Array image = cls == 0 ? filtertest::ToHost<std::uint8_t>(img)
                               : (cls == 1 ? filtertest::ToHost<std::uint16_t>(img) : filtertest::ToHost<float>(img));
        Expect(image, img, {0, 0, 0, 0, 1}, 5, 1);
        Expect(image, img, {0, 0, 0, 0, 0, 0}, 3, 2);
    }
}

// Images tall enough (along the second dimension) for several row bands, each band
// with bordered copies of its own rows, odd sizes, every accepted class, on one and
// four threads: the same ranges as the direct formula, and bit for bit the same on
// both pool sizes.
TEST_F(RangeFilter, RowBandsAgainstTheDirectRangeOnOneAndFourThreads) {
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const std::vector<unsigned> dims = {37, 211};
    const Nd bytes = filtertest::Make(dims, 51, 256);
    const Nd words = filtertest::Make(dims, 52, 65536);
    const Nd shorts = filtertest::Make(dims, 53, 65536, -32768);
    Nd reals = filtertest::Make(dims, 54, 20001, -10000);
    for (double& v : reals.v) v = v / 64.0;
    // Extremes that a finite border fill would hide, spread so that no window holds
    // only infinities of one sign.
    const double big = 3.4028234663852886e38, inf = std::numeric_limits<double>::infinity();
    const double extremes[] = {big, -big, inf, -inf};
    for (std::size_t i = 0; i < 16; ++i) reals.v[(i * 977 + 31) % reals.v.size()] = extremes[i % 4];
    Nd bits = filtertest::Make(dims, 55, 2);
    Array lg = zoraru::MakeLogical(std::vector<bool>(bits.v.begin(), bits.v.end()), bits.dims);
    const std::vector<std::pair<std::vector<int>, std::pair<int, int>>> masks = {
        {nhoodtest::Ones(3, 3), {3, 3}},
        {nhoodtest::Ones(4, 5), {4, 5}},                    // even width, box path
        {{0, 1, 0, 1, 1, 1, 0, 1, 0}, {3, 3}},             // dilation path
        {{1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1}, {3, 4}},    // holes, anchor left out
        {{0, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 9}},             // only far rows set
        {nhoodtest::Ones(41, 1), {41, 1}},                  // wider than the image
        {nhoodtest::Ones(3, 71), {3, 71}},                  // reaches past a band of rows both ways
    };
    const std::vector<std::pair<Array, const Nd*>> images = [&] {
        std::vector<std::pair<Array, const Nd*>> v;
        v.emplace_back(filtertest::ToHost<std::uint8_t>(bytes), &bytes);
        v.emplace_back(filtertest::ToHost<std::uint16_t>(words), &words);
        v.emplace_back(filtertest::ToHost<std::int16_t>(shorts), &shorts);
        v.emplace_back(filtertest::ToHost<float>(reals), &reals);
        v.emplace_back(filtertest::ToHost<double>(reals), &reals);
        v.emplace_back(lg.Clone(), &bits);
        return v;
    }();
    for (const auto& [mask, size] : masks)
        for (const auto& [image, values] : images) {
            Array nh = zoraru::MakeNumeric<double>(std::vector<double>(mask.begin(), mask.end()),
                                                   {static_cast<unsigned>(size.first), static_cast<unsigned>(size.second)});
            const std::vector<float> want = RangeDirect(*values, mask, size.first, size.second);
            std::vector<std::vector<float>> got;
            for (int threads : {1, 4}) {
                nhoodtest::SetPool(threads);
                zoraru::Result r = Call("RangeFilterMex", 1, {image.get(), nh.get()});
                ASSERT_TRUE(r.ok()) << r.error;
                got.push_back(zoraru::Real<float>(r.outputs[0].get()));
                ASSERT_EQ(got.back().size(), want.size());
                // A window of one infinity alone has the range inf - inf, NaN on both sides.
                for (std::size_t k = 0; k < want.size(); ++k)
                    ASSERT_TRUE(got.back()[k] == want[k] || (std::isnan(got.back()[k]) && std::isnan(want[k])))
                        << got.back()[k] << " against " << want[k] << " at " << k << ", " << size.first << " x "
                        << size.second << ", " << threads << " threads";
            }
            EXPECT_EQ(std::memcmp(got[0].data(), got[1].data(), got[0].size() * sizeof(float)), 0);
        }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(RangeFilter, DefaultsAndIgnoredArguments) {
    const Nd img = filtertest::Make({6, 5}, 36, 250);
    Array image = filtertest::ToHost<double>(img);
    Array word = Text("anything"), cell = zoraru::MakeCell({1, 1});
    zoraru::Result r = Call("RangeFilterMex", 1, {image.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), RangeDirect(img, nhoodtest::Ones(3, 3), 3, 3));
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    r = Call("RangeFilterMex", 1, {image.get(), empty.get(), word.get(), cell.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<float>(r.outputs[0].get()), RangeDirect(img, nhoodtest::Ones(3, 3), 3, 3));
}

TEST_F(RangeFilter, Errors) {
    Array i8 = zoraru::MakeNumeric<std::int8_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("RangeFilterMex", 1, {i8.get()}), Msg("unsupported type"));
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(8, 1.0), {2, 2, 2});
    EXPECT_NE(ErrorOf("RangeFilterMex", 1, {cube.get()}).find("\"Image\""), std::string::npos);
    Array cx = zoraru::MakeComplex<double>({1, 2}, {1, 0}, {1, 2});
    EXPECT_NE(ErrorOf("RangeFilterMex", 1, {cx.get()}).find("\"Image\""), std::string::npos);
    EXPECT_NE(ErrorOf("RangeFilterMex", 1, {}).find("Range Filter"), std::string::npos);
}

}  // namespace
