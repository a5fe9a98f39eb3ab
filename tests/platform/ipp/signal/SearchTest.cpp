// Value searches and replacement over runs: first and last hits, runs without a
// hit, empty and negative lengths, and in-place replacement.
#include <gtest/gtest.h>

#include <vector>

#include "ipp.h"

namespace {

TEST(IppsFindC, FirstAndLastHit) {
    const Ipp8u run[7] = {4, 0, 7, 9, 7, 0, 1};
    struct Case {
        Ipp8u value;
        int first, last;
    };
    // 7 and 0 occur twice, so the two directions must differ; 4 and 1 sit at the very ends of the
    // run, and 8 is absent, which gives -1.
    for (const Case& c : {Case{7, 2, 4}, Case{4, 0, 0}, Case{1, 6, 6}, Case{0, 1, 5}, Case{8, -1, -1}}) {
        // Neither a hit nor a miss yields -5, so a search that leaves the index unwritten fails
        // the check.
        int index = -5;
        ASSERT_EQ(ippsFindC_8u(run, 7, c.value, &index), ippStsNoErr);
        EXPECT_EQ(index, c.first) << int(c.value);
        ASSERT_EQ(ippsFindRevC_8u(run, 7, c.value, &index), ippStsNoErr);
        EXPECT_EQ(index, c.last) << int(c.value);
    }
    const Ipp16u wide[4] = {256, 1, 65535, 1};
    int index = 0;
    // The value 1 also stands at position 3; the forward search must stop at the earlier one.
    ASSERT_EQ(ippsFindC_16u(wide, 4, 1, &index), ippStsNoErr);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(ippsFindC_16u(wide, 4, 65535, &index), ippStsNoErr);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(ippsFindC_16u(wide, 4, 0, &index), ippStsNoErr);  // 256 is not 0 in its low byte only
    EXPECT_EQ(index, -1);
}

TEST(IppsFindC, EmptyAndRefusedRuns) {
    int index = 3;
    EXPECT_EQ(ippsFindC_8u(nullptr, 0, 1, &index), ippStsNoErr);  // nothing to read
    EXPECT_EQ(index, -1);
    index = 3;
    EXPECT_EQ(ippsFindRevC_8u(nullptr, 0, 1, &index), ippStsNoErr);
    EXPECT_EQ(index, -1);
    const Ipp8u one = 1;
    index = 3;
    // A negative length is an error, yet the index is still set to -1, unlike the preset 3.
    EXPECT_EQ(ippsFindC_8u(&one, -1, 1, &index), ippStsSizeErr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ippsFindC_8u(&one, 1, 1, nullptr), ippStsNullPtrErr);
    // With a length above zero, the null run that passed as empty is refused.
    EXPECT_EQ(ippsFindC_16u(nullptr, 2, 1, &index), ippStsNullPtrErr);
}

TEST(IppsReplaceC, EveryMatchReplaced) {
    Ipp8u run[6] = {3, 5, 3, 3, 0, 255};
    Ipp8u out[6];
    ASSERT_EQ(ippsReplaceC_8u(run, out, 6, 3, 9), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{9, 5, 9, 9, 0, 255}));
    // Each output element depends only on the input at the same position, so source and
    // destination may be one run. The 0 already there stays 0.
    ASSERT_EQ(ippsReplaceC_8u(run, run, 6, 255, 0), ippStsNoErr);  // in place
    EXPECT_EQ(std::vector<int>(run, run + 6), (std::vector<int>{3, 5, 3, 3, 0, 0}));
    // Length 0 is a size error here, whereas the searches accept it.
    EXPECT_EQ(ippsReplaceC_8u(run, out, 0, 3, 9), ippStsSizeErr);
    EXPECT_EQ(ippsReplaceC_8u(nullptr, out, 1, 3, 9), ippStsNullPtrErr);
}

}  // namespace
