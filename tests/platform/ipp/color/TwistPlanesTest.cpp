// The single-precision twist on three planes: the vector rows against the element loop,
// bit for bit, on every instruction set this machine runs, and against the packed form
// (which goes through the general pixel loop): widths around the vector widths, row
// steps with padding, a result written over its input, and samples at the ends of the
// range (zeros of both signs, subnormals, the largest values, infinities, NaN).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "hwy/targets.h"
#include "ipp.h"
#include "ippcc_twist.h"

namespace {

// Each width is run on each vector target, and the same samples go through four paths: the
// reference element loop, the three-plane call, that call in place, and the packed call. The
// reference result is the yardstick for the first three, and the packed output is then checked
// against the three-plane output. Comparison is on bit patterns, because float equality would
// accept -0.0 for 0.0 and reject two identical NaNs. The second test covers argument checking
// alone and needs no target selection.
std::vector<std::uint32_t> TwistBits(const std::vector<float>& v) {
    std::vector<std::uint32_t> b(v.size());
    std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
    return b;
}

// Every index with i % 7 == 3 takes the next special value: 3 gives 0.0, 10 gives -0.0, 52 gives
// NaN. The rest spread over -1.0 to 1.0 in steps of 0.001, so i = 1 gives 7919 % 2001 = 1916 and
// hence 0.916. The value depends on the index alone, so a failure repeats exactly.
float TwistSample(int i) {
    const float special[] = {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::nanf(""), 1.0f, 0.5f};
    if (i % 7 == 3) return special[(i / 7) % 10];
    return static_cast<float>((i * 7919) % 2001) / 1000.0f - 1.0f;
}

TEST(IppColorTwistPlanes, VectorRowsEqualTheElementLoopAndThePackedForm) {
    // The fourth column is the constant added to each output. With -1e30 there, samples within -1
    // to 1 vanish in the third plane's sum, and only the huge, infinite and NaN samples still
    // show.
    const Ipp32f twist[3][4] = {{0.412453f, 0.357580f, 0.180423f, 0.0f},
                                {0.212671f, -0.715160f, 0.072169f, 0.25f},
                                {0.019334f, 0.119193f, 0.950227f, -1e30f}};
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        // Dispatch is narrowed to this single target, so the calls below run its vector code
        // rather than the best one the machine has.
        hwy::SetSupportedTargetsForTest(target);
        for (int w : {1, 2, 3, 5, 7, 8, 9, 15, 17, 33}) {
            const int h = 3, stride = w + 3;  // three padding samples a row
            const int step = stride * static_cast<int>(sizeof(float));
            std::vector<float> in[3], want[3], got[3];
            for (int k = 0; k < 3; ++k) {
                in[k].assign(static_cast<std::size_t>(stride) * h, 7.0f);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) in[k][y * stride + x] = TwistSample(k * 1000 + y * 100 + x);
                // Both outputs start with the same filler as the input padding. The whole vectors
                // are compared later, so a store past the row's width shows up as a difference
                // too.
                want[k].assign(in[k].size(), 7.0f);
                got[k].assign(in[k].size(), 7.0f);
            }
            const Ipp32f* src[3] = {in[0].data(), in[1].data(), in[2].data()};
            Ipp32f* dstWant[3] = {want[0].data(), want[1].data(), want[2].data()};
            Ipp32f* dstGot[3] = {got[0].data(), got[1].data(), got[2].data()};
            krt::ipp::ColorTwistPlanes32fElements(src, step, dstWant, step, IppiSize{w, h}, twist);
            ASSERT_EQ(ippiColorTwist_32f_P3R(src, step, dstGot, step, IppiSize{w, h}, twist), ippStsNoErr);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(TwistBits(got[k]), TwistBits(want[k])) << hwy::TargetName(target) << " width " << w;
            // In place: the planes overwritten by their own results.
            std::vector<float> same[3] = {in[0], in[1], in[2]};
            // Source and destination are the same pointers. The copies carry the 7.0 padding of
            // the input, so they can be compared with the expected planes in full, and the
            // original input stays intact for the packed form.
            Ipp32f* inPlace[3] = {same[0].data(), same[1].data(), same[2].data()};
            ASSERT_EQ(ippiColorTwist_32f_P3R(inPlace, step, inPlace, step, IppiSize{w, h}, twist), ippStsNoErr);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(TwistBits(same[k]), TwistBits(want[k])) << hwy::TargetName(target) << " in place " << w;
            // The packed form of the same pixels.
            std::vector<float> packed(static_cast<std::size_t>(w) * 3 * h), packedOut(packed.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < 3; ++k) packed[(y * w + x) * 3 + k] = in[k][y * stride + x];
            // Packed rows have no padding: width 5 takes 5 x 3 x 4 = 60 bytes.
            const int packedStep = w * 3 * static_cast<int>(sizeof(float));
            ASSERT_EQ(ippiColorTwist_32f_C3R(packed.data(), packedStep, packedOut.data(), packedStep, IppiSize{w, h},
                                             twist),
                      ippStsNoErr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < 3; ++k) {
                        const float a = packedOut[(y * w + x) * 3 + k], b = got[k][y * stride + x];
                        // The packed path may produce a NaN with another payload, so two NaNs
                        // count as equal here. Everything else, including the sign of zero, must
                        // match bit for bit.
                        EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)))
                            << "packed " << w << " " << x << " " << y << " " << k;
                    }
        }
    }
    // Zero lifts the restriction, so later tests choose their target normally again.
    hwy::SetSupportedTargetsForTest(0);
}

TEST(IppColorTwistPlanes, Statuses) {
    const Ipp32f twist[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    float a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0};
    const Ipp32f* src[3] = {a, a, a};
    Ipp32f* dst[3] = {b, b, b};
    // A null in the middle entry requires the check to look at the planes themselves, not just at
    // the array that holds them.
    const Ipp32f* srcNull[3] = {a, nullptr, a};
    EXPECT_EQ(ippiColorTwist_32f_P3R(src, 16, dst, 16, IppiSize{4, 1}, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiColorTwist_32f_P3R(nullptr, 16, dst, 16, IppiSize{4, 1}, twist), ippStsNullPtrErr);
    EXPECT_EQ(ippiColorTwist_32f_P3R(srcNull, 16, dst, 16, IppiSize{4, 1}, twist), ippStsNullPtrErr);
    EXPECT_EQ(ippiColorTwist_32f_P3R(src, 16, dst, 16, IppiSize{0, 1}, twist), ippStsSizeErr);
    EXPECT_EQ(ippiColorTwist_32f_P3R(src, 0, dst, 16, IppiSize{4, 1}, twist), ippStsStepErr);
    EXPECT_EQ(b[0], 0.0f);  // nothing written
}

}  // namespace
