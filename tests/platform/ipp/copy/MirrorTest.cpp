// ippiMirror on [1 2 3; 4 5 6].
#include <gtest/gtest.h>

#include <vector>

#include "ipp.h"

namespace {

// Mirrors small images about each axis, first into a separate buffer and then onto themselves, and
// expects the same result both ways. A second test covers the alpha channel and the refusals.
TEST(IppMirror, AxesOutOfPlaceAndInPlace) {
    const Ipp32s src[6] = {1, 2, 3, 4, 5, 6};
    struct Row {
        IppiAxis axis;
        std::vector<Ipp32s> expected;
    };
    // The horizontal axis swaps the rows, the vertical one reverses each row, and both together
    // reverse the whole array.
    const Row rows[] = {{ippAxsHorizontal, {4, 5, 6, 1, 2, 3}},
                        {ippAxsVertical, {3, 2, 1, 6, 5, 4}},
                        {ippAxsBoth, {6, 5, 4, 3, 2, 1}}};
    for (const Row& r : rows) {
        std::vector<Ipp32s> d(6, 0);
        ASSERT_EQ(ippiMirror_32s_C1R(src, 12, d.data(), 12, IppiSize{3, 2}, r.axis), ippStsNoErr);
        EXPECT_EQ(d, r.expected) << r.axis;
        std::vector<Ipp32s> same(src, src + 6);
        ASSERT_EQ(ippiMirror_32s_C1R(same.data(), 12, same.data(), 12, IppiSize{3, 2}, r.axis), ippStsNoErr);
        EXPECT_EQ(same, r.expected) << r.axis;
    }
    // An odd height and width mirrored in place about both axes.
    std::vector<Ipp32s> sq{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // With odd sides the 5 stays in the centre, and the middle row has to be reversed within
    // itself, 4 5 6 to 6 5 4.
    ASSERT_EQ(ippiMirror_32s_C1R(sq.data(), 12, sq.data(), 12, IppiSize{3, 3}, ippAxsBoth), ippStsNoErr);
    EXPECT_EQ(sq, (std::vector<Ipp32s>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(IppMirror, AlphaAndRefusals) {
    const Ipp16u src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The alphas differ, so 100 and 200 staying put shows they are not mirrored with the colours.
    Ipp16u d[8] = {0, 0, 0, 100, 0, 0, 0, 200};
    ASSERT_EQ(ippiMirror_16u_AC4R(src, 16, d, 16, IppiSize{2, 1}, ippAxsVertical), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp16u>(d, d + 8), (std::vector<Ipp16u>{5, 6, 7, 100, 1, 2, 3, 200}));
    EXPECT_EQ(ippiMirror_16u_C1R(src, 16, d, 16, IppiSize{2, 1}, static_cast<IppiAxis>(3)), ippStsMirrorFlipErr);
    EXPECT_EQ(ippiMirror_8u_C3R(nullptr, 6, reinterpret_cast<Ipp8u*>(d), 6, IppiSize{2, 1}, ippAxsBoth),
              ippStsNullPtrErr);
}

}  // namespace
