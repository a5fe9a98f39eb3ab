// Window functions: hand-computed weights of 5 x 5 windows, rounding of the integer
// forms, regions one sample wide or high, in-place use and the argument statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ipp.h"

namespace {

using WindowFn32f = IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize);

// The weights of a w x h window: the window applied to an image of ones.
std::vector<float> Weights(WindowFn32f fn, int w, int h) {
    std::vector<float> src(static_cast<std::size_t>(w) * h, 1.0f), dst(src.size(), -1.0f);
    const int step = w * static_cast<int>(sizeof(float));
    EXPECT_EQ(fn(src.data(), step, dst.data(), step, IppiSize{w, h}), ippStsNoErr);
    return dst;
}

struct WindowCase {
    const char* name;
    WindowFn32f fn;
    std::vector<float> expected;  // 5 x 5, row by row
};

TEST(IppiWindow, FiveByFiveWeights) {
    const float d = static_cast<float>(1.0 - std::sqrt(0.5));         // Bartlett at r = sqrt(0.5)
    const float hd = static_cast<float>(0.54 - 0.46 * std::cos(M_PI * std::sqrt(0.5) + M_PI));
    const float e = 0.08f;
    const std::vector<float> bartlettSep1d = {0, 0.5f, 1, 0.5f, 0};
    const std::vector<float> hammingSep1d = {0.08f, 0.54f, 1, 0.54f, 0.08f};
    auto outer = [](const std::vector<float>& v) {
        std::vector<float> m;
        for (float a : v)
            for (float b : v) m.push_back(static_cast<float>(static_cast<double>(a) * b));
        return m;
    };
    const std::vector<WindowCase> cases = {
        {"radial Bartlett", ippiWinBartlett_32f_C1R,
         {0, 0, 0, 0, 0, 0, d, 0.5f, d, 0, 0, 0.5f, 1, 0.5f, 0, 0, d, 0.5f, d, 0, 0, 0, 0, 0, 0}},
        {"radial Hamming", ippiWinHamming_32f_C1R,
         {e, e, e, e, e, e, hd, 0.54f, hd, e, e, 0.54f, 1, 0.54f, e, e, hd, 0.54f, hd, e, e, e, e, e, e}},
        {"separable Bartlett", ippiWinBartlettSep_32f_C1R, outer(bartlettSep1d)},
        {"separable Hamming", ippiWinHammingSep_32f_C1R, outer(hammingSep1d)},
    };
    for (const WindowCase& c : cases) {
        const std::vector<float> w = Weights(c.fn, 5, 5);
        for (int i = 0; i < 25; ++i) EXPECT_NEAR(w[i], c.expected[i], 1e-6) << c.name << " at " << i;
        EXPECT_EQ(w[12], 1.0f) << c.name;  // the centre keeps its value exactly
    }
}

TEST(IppiWindow, SingleSampleAxisWeighsOne) {
    // 1 x 5 and 5 x 1: the window along the long axis only; 1 x 1 copies.
    for (WindowFn32f fn : {ippiWinBartlett_32f_C1R, ippiWinBartlettSep_32f_C1R}) {
        const std::vector<float> expected = {0, 0.5f, 1, 0.5f, 0};
        EXPECT_EQ(Weights(fn, 1, 5), expected);
        EXPECT_EQ(Weights(fn, 5, 1), expected);
        EXPECT_EQ(Weights(fn, 1, 1), std::vector<float>{1});
    }
    for (WindowFn32f fn : {ippiWinHamming_32f_C1R, ippiWinHammingSep_32f_C1R}) {
        const std::vector<float> w = Weights(fn, 1, 3);
        EXPECT_NEAR(w[0], 0.08f, 1e-7);
        EXPECT_EQ(w[1], 1.0f);
        EXPECT_NEAR(w[2], 0.08f, 1e-7);
        EXPECT_EQ(Weights(fn, 1, 1), std::vector<float>{1});
    }
}

TEST(IppiWindow, IntegerFormsRoundHalvesToEven) {
    // Separable Bartlett, 5 x 1: weights 0, 0.5, 1, 0.5, 0.
    const Ipp8u src[5] = {9, 5, 255, 7, 200};
    Ipp8u dst[5];
    ASSERT_EQ(ippiWinBartlettSep_8u_C1R(src, 5, dst, 5, IppiSize{5, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(dst, dst + 5), (std::vector<int>{0, 2, 255, 4, 0}));  // 2.5 -> 2, 3.5 -> 4
    const Ipp16u s16[5] = {1, 3, 65535, 65535, 1};
    Ipp16u d16[5];
    ASSERT_EQ(ippiWinBartlett_16u_C1R(s16, 10, d16, 10, IppiSize{5, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d16, d16 + 5), (std::vector<int>{0, 2, 65535, 32768, 0}));  // 32767.5 -> 32768
    // Hamming 3 x 1: 0.08 x 100 = 8, the centre kept.
    Ipp8u h[3] = {100, 100, 100};
    ASSERT_EQ(ippiWinHamming_8u_C1R(h, 3, h, 3, IppiSize{3, 1}), ippStsNoErr);  // in place
    EXPECT_EQ(std::vector<int>(h, h + 3), (std::vector<int>{8, 100, 8}));
}

TEST(IppiWindow, StepsAndArgumentStatuses) {
    // A 3 x 2 region inside rows of 4 floats: the fourth column is left alone.
    std::vector<float> src(8, 2.0f), dst(8, -1.0f);
    ASSERT_EQ(ippiWinBartlettSep_32f_C1R(src.data(), 16, dst.data(), 16, IppiSize{3, 2}), ippStsNoErr);
    EXPECT_EQ(dst, (std::vector<float>{0, 0, 0, -1, 0, 0, 0, -1}));  // rows at y = -1 and 1 weigh 0
    float v = 1.0f;
    EXPECT_EQ(ippiWinHamming_32f_C1R(nullptr, 4, &v, 4, IppiSize{1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiWinHamming_32f_C1R(&v, 4, nullptr, 4, IppiSize{1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiWinHamming_32f_C1R(&v, 4, &v, 4, IppiSize{0, 1}), ippStsSizeErr);
    EXPECT_EQ(ippiWinBartlettSep_32f_C1R(&v, 4, &v, 4, IppiSize{1, -1}), ippStsSizeErr);
    EXPECT_EQ(ippiWinBartlett_32f_C1R(&v, 0, &v, 4, IppiSize{1, 1}), ippStsStepErr);
    EXPECT_EQ(v, 1.0f);
}

}  // namespace
