// Sampling tables, bounds and fill values of a pass; fill-value expansion; the store
// conversion of every integer type.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Exception.h"
#include "TFormArray/ExpandFillValues.h"
#include "TFormArray/ResampleArray.h"
#include "TFormArray/SaturateRound.h"

namespace {

CVector2<int> PrepInts(const std::vector<int>& v) {
    CVector2<int> out(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i];
    return out;
}

// values fill the array in storage order, first dimension fastest. The loop doesn't check the
// size, so values must hold no more entries than the product of dims.
ArrayNT<double> PrepFill(const std::vector<int>& dims, const std::vector<double>& values) {
    ArrayNT<double> f(PrepInts(dims));
    for (std::size_t i = 0; i < values.size(); ++i) f.GetData()[i] = values[i];
    return f;
}

// A resampler over the given dimension sizes: the first `resampled` dimensions take the
// kernel, the others are carried.
void PrepResampler(CSeparableResampler<float>& r, const std::vector<int>& dims, int resampled, int code) {
    // Sizes {4, 5, 3} with two resampled dimensions and code 2 give codes {2, 2, 0}, sizes {1, 1,
    // 3} and flags {0, 0, 1}: a carried dimension keeps its full size, a resampled one counts as
    // 1. The final 2 passed to Init is the fill padding method.
    std::vector<int> codes, zeros, sizes, flags;
    for (std::size_t i = 0; i < dims.size(); ++i) {
        const bool t = static_cast<int>(i) < resampled;
        codes.push_back(t ? code : 0);
        zeros.push_back(0);
        sizes.push_back(t ? 1 : dims[i]);
        flags.push_back(t ? 0 : 1);
    }
    r.Init(PrepInts(codes), PrepInts(zeros), PrepInts(sizes), PrepInts(flags), 2);
}

// Returns the refusal message, or "" when the expansion succeeds. The value count follows from
// fillDims, {1, 1, 3} giving 3, so that only the shape can be the cause of a refusal.
std::string ExpandError(const std::vector<int>& fillDims, const std::vector<int>& nss, const std::vector<int>& spans) {
    std::vector<double> values(1, 0.0);
    std::size_t n = 1;
    for (int d : fillDims) n *= d;
    values.resize(n, 1.0);
    std::vector<float> out;
    try {
        ExpandFillValues<float>(PrepFill(fillDims, values), nss, spans, out);
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

}  // namespace

TEST(PrepareSampling, ColourImageWithLinearKernels) {
    const int m = 4, n = 5;
    ArrayNT<unsigned char> image(PrepInts({m, n, 3}));
    CSeparableResampler<float> r;
    PrepResampler(r, {m, n, 3}, 2, 2);
    SamplingPlan<unsigned char, float> plan;
    PrepareSampling<unsigned char, float>(image, r, {0, 1}, PrepFill({3, 1}, {300, -5, 2.5}), plan);
    EXPECT_EQ(plan.tapCount, 4);
    EXPECT_EQ(plan.nonSampledCount, 3);
    // Two taps along each resampled dimension and all three planes: 2 * 2 = 4 taps per plane, so
    // in the buffer plane c starts at 4c.
    EXPECT_EQ(plan.gatherSpans, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(plan.bufTapOffsets, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(plan.bufSubOffsets, (std::vector<int>{0, 4, 8}));
    // The image is stored column by column, so tap (i, j) lies i + j * m elements from the first:
    // 0, 1, 4, 5 for m = 4. The centre is the last of these, 5.
    EXPECT_EQ(plan.srcTapOffsets, (std::vector<std::int64_t>{0, 1, m, m + 1}));
    EXPECT_EQ(plan.centreOffset, m + 1);
    for (int c = 0; c < 3; ++c) {
        const std::int64_t shift = static_cast<std::int64_t>(c) * m * n;
        // Each offset is the tap offset minus the centre, plus the plane's shift of m * n = 20.
        // Plane 0 reads -5, -4, -1, 0 and plane 1 reads 15, 16, 19, 20.
        EXPECT_EQ(std::vector<std::int64_t>(plan.sampleOffsets.begin() + 4 * c, plan.sampleOffsets.begin() + 4 * c + 4),
                  (std::vector<std::int64_t>{-m - 1 + shift, -m + shift, -1 + shift, shift}));
    }
    // Fill values are already in the pixel type here: 300 and -5 clamp to the ends of uint8, and
    // 2.5 rounds up to 3.
    EXPECT_EQ(plan.fill, (std::vector<unsigned char>{255, 0, 3}));
    ASSERT_NE(plan.padder, nullptr);
}

TEST(PrepareSampling, BoundsPerKernel) {
    ArrayNT<unsigned char> image(PrepInts({6, 7}));
    // One entry per dimension, for sizes 6 and 7. More taps narrow lo and hi but widen fillLo and
    // fillHi: along the first dimension code 2 has 1 to 6 inside -1 to 8, code 4 has 2 to 5 inside
    // -2 to 11.
    const struct {
        int code;
        std::vector<std::int64_t> lo, hi, fillLo, fillHi;
    } cases[] = {
        {1, {0, 0}, {6, 7}, {0, 0}, {6, 7}},
        {2, {1, 1}, {6, 7}, {-1, -1}, {8, 9}},
        {4, {2, 2}, {5, 6}, {-2, -2}, {11, 12}},
    };
    for (const auto& c : cases) {
        CSeparableResampler<float> r;
        PrepResampler(r, {6, 7}, 2, c.code);
        SamplingPlan<unsigned char, float> plan;
        PrepareSampling<unsigned char, float>(image, r, {0, 1}, ArrayNT<double>(), plan);
        EXPECT_EQ(plan.lo, c.lo) << c.code;
        EXPECT_EQ(plan.hi, c.hi) << c.code;
        EXPECT_EQ(plan.fillLo, c.fillLo) << c.code;
        EXPECT_EQ(plan.fillHi, c.fillHi) << c.code;
        EXPECT_EQ(plan.fill, (std::vector<unsigned char>{0})) << c.code;  // no fill values: 0
    }
    // NaN fill values: 0 in uint8.
    CSeparableResampler<float> r;
    PrepResampler(r, {6, 7}, 2, 2);
    SamplingPlan<unsigned char, float> plan;
    PrepareSampling<unsigned char, float>(image, r, {0, 1}, PrepFill({1, 1}, {std::nan("")}), plan);
    EXPECT_EQ(plan.fill, (std::vector<unsigned char>{0}));
}

TEST(ExpandFillValues, ShapesAndRefusals) {
    // The same vector serves all three calls, so each expansion must replace the earlier contents
    // and not append to them; 4 * 4 * 3 = 48 elements.
    std::vector<float> out;
    ExpandFillValues<float>(ArrayNT<double>(), {1, 1, 3}, {4, 4, 3}, out);
    EXPECT_EQ(out, std::vector<float>(48, 0.0f));
    ExpandFillValues<float>(PrepFill({1, 1}, {7}), {1, 1, 3}, {4, 4, 3}, out);
    EXPECT_EQ(out, std::vector<float>(48, 7.0f));
    // One value per plane, a 3 x 1 column: out(x, y, c) = value c.
    ExpandFillValues<float>(PrepFill({3, 1}, {1, 2, 3}), {1, 1, 3}, {4, 4, 3}, out);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 16; ++i) EXPECT_EQ(out[c * 16 + i], c + 1.0f);
    const std::string bad = "Error Message: FillValue dimensions must be consistent with the transformation";
    // A single carried dimension takes its values as a column only: a row and even the matching 1
    // x 1 x 3 shape are refused, as are two values for three planes and three values where nothing
    // is carried.
    EXPECT_EQ(ExpandError({1, 3}, {1, 1, 3}, {4, 4, 3}), bad);
    EXPECT_EQ(ExpandError({1, 1, 3}, {1, 1, 3}, {4, 4, 3}), bad);
    EXPECT_EQ(ExpandError({2, 1}, {1, 1, 3}, {4, 4, 3}), bad);
    EXPECT_EQ(ExpandError({3, 1}, {1, 1}, {2, 2}), bad);
    EXPECT_EQ(ExpandError({3, 1}, {1, 1, 3}, {2, 2, 3}), "");
}

TEST(SaturateRound, EveryIntegerType) {
    const double nan = std::nan(""), inf = INFINITY;
    using resample::SaturateRound;
    // Halves round away from zero, and clamping follows the rounding: -128.6 becomes -129, which
    // int16 keeps and int8 limits to -128. NaN gives 0 in these four types.
    const struct {
        double v;
        int u8, s8, u16, s16;
    } small[] = {
        {-3.2, 0, -3, 0, -3},       {0.5, 1, 1, 1, 1},         {0.49999, 0, 0, 0, 0},     {-0.5, 0, -1, 0, -1},
        {127.5, 128, 127, 128, 128}, {254.5, 255, 127, 255, 255}, {255.5, 255, 127, 256, 256}, {-128.6, 0, -128, 0, -129},
        {-2.5, 0, -3, 0, -3},       {65535.4, 255, 127, 65535, 32767}, {-32767.5, 0, -128, 0, -32768},
        {nan, 0, 0, 0, 0},          {inf, 255, 127, 65535, 32767}, {-inf, 0, -128, 0, -32768},
    };
    for (const auto& c : small) {
        EXPECT_EQ(SaturateRound<unsigned char>(c.v), c.u8) << c.v;
        EXPECT_EQ(SaturateRound<signed char>(c.v), c.s8) << c.v;
        EXPECT_EQ(SaturateRound<unsigned short>(c.v), c.u16) << c.v;
        EXPECT_EQ(SaturateRound<short>(c.v), c.s16) << c.v;
    }
    // The expected values are long long because the uint32 maximum, 4294967295, doesn't fit an
    // int. 2147483647.5 rounds to 2147483648, which uint32 holds and int32 clamps to INT_MAX.
    // Unlike the narrower types, int turns NaN into its minimum.
    const struct {
        double v;
        long long s32, u32;
    } wide[] = {
        {2147483646.5, INT_MAX, 2147483647LL},   {-2147483647.5, INT_MIN, 0}, {2.5, 3, 3}, {-2.5, -3, 0},
        {2147483647.5, INT_MAX, 2147483648LL},   {3e9 + 0.5, INT_MAX, 3000000001LL}, {1e10, INT_MAX, 4294967295LL},
        {-5, -5, 0},                             {0.49, 0, 0}, {inf, INT_MAX, 4294967295LL}, {-inf, INT_MIN, 0},
        {nan, INT_MIN, 0},
    };
    for (const auto& c : wide) {
        EXPECT_EQ(SaturateRound<int>(c.v), c.s32) << c.v;
        EXPECT_EQ(SaturateRound<unsigned int>(c.v), c.u32) << c.v;
    }
}
