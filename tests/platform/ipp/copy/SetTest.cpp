// Region fills.
#include <gtest/gtest.h>

#include <vector>

#include "ipp.h"

namespace {

// Fills regions with a constant and checks both the samples written and those that must keep their
// old value, outside the region or masked out.
TEST(IppSet, ValuePerChannelAndStep) {
    // 2 x 2 of C3 pixels in rows of 8 samples: the two padding samples stay.
    std::vector<Ipp16u> img(16, 7);
    const Ipp16u v[3] = {1, 2, 65535};
    ASSERT_EQ(ippiSet_16u_C3R(v, img.data(), 16, IppiSize{2, 2}), ippStsNoErr);
    EXPECT_EQ(img, (std::vector<Ipp16u>{1, 2, 65535, 1, 2, 65535, 7, 7, 1, 2, 65535, 1, 2, 65535, 7, 7}));
    Ipp32f f[3] = {};
    // The row has room for three floats but the width is 2, so f[2] stays 0.
    ASSERT_EQ(ippiSet_32f_C1R(-0.25f, f, 12, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(f[1], -0.25f);
    EXPECT_EQ(f[2], 0.0f);
    EXPECT_EQ(ippiSet_8u_C4R(nullptr, reinterpret_cast<Ipp8u*>(f), 12, IppiSize{1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiSet_32s_C1R(1, reinterpret_cast<Ipp32s*>(f), 12, IppiSize{1, 0}), ippStsSizeErr);
}

TEST(IppSet, Masked) {
    Ipp16s img[4] = {1, 2, 3, 4};
    const Ipp8u mask[4] = {0, 1, 255, 0};
    // Mask bytes 1 and 255 both select; the samples under 0 keep 1 and 4.
    ASSERT_EQ(ippiSet_16s_C1MR(-9, img, 4, IppiSize{2, 2}, mask, 2), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp16s>(img, img + 4), (std::vector<Ipp16s>{1, -9, -9, 4}));
}

}  // namespace
