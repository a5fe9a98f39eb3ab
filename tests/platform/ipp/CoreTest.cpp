// Status texts, thread count, cache size and processor features.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "ipp.h"

// The texts are compared whole, name prefix and wording alike, so rewording a message means
// changing its row here too.
TEST(IppStatusString, FixedTextPerCode) {
    struct Case {
        IppStatus code;
        const char* text;
    } cases[] = {
        {ippStsNoErr, "ippStsNoErr: No errors"},
        {ippStsNullPtrErr, "ippStsNullPtrErr: Null pointer error"},
        {ippStsSizeErr, "ippStsSizeErr: Incorrect value for data size"},
        {ippStsStepErr, "ippStsStepErr: Step value is not valid"},
        {ippStsWrongIntersectROI,
         "ippStsWrongIntersectROI: ROI has no intersection with the source or destination ROI. No operation"},
        {ippStsWrongIntersectQuad,
         "ippStsWrongIntersectQuad: Quadrangle has no intersection with the source or destination ROI. No operation"},
        {ippStsNoOperation, "ippStsNoOperation: No operation has been executed"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ippGetStatusString(c.code), c.text) << c.code;
}

// The sign carries the class of a status: zero for success, positive for the two no-intersection
// warnings, negative for errors. A caller that tests for a value below zero therefore lets the
// warnings pass.
TEST(IppStatusString, NumericValuesTheCallersRelyOn) {
    EXPECT_EQ(ippStsNoErr, 0);
    EXPECT_EQ(ippStsWrongIntersectROI, 29);
    EXPECT_EQ(ippStsWrongIntersectQuad, 30);
    EXPECT_EQ(ippStsNullPtrErr, -8);
    EXPECT_EQ(ippStsSizeErr, -6);
}

TEST(IppStatusString, UnknownCodeAndDistinctTexts) {
    EXPECT_STREQ(ippGetStatusString(static_cast<IppStatus>(12345)), "Unknown status code");
    // Every code from -60 to 40 that has a text of its own names that code first.
    std::set<std::string> seen;
    for (int code = -60; code <= 40; ++code) {
        const char* t = ippGetStatusString(static_cast<IppStatus>(code));
        ASSERT_NE(t, nullptr);
        // Codes without a text of their own share the fallback, so they are skipped before the set
        // sees them; otherwise the second such code would be reported as a duplicate.
        if (std::strcmp(t, "Unknown status code") == 0) continue;
        EXPECT_EQ(std::strncmp(t, "ippSts", 6), 0) << code;
        EXPECT_TRUE(seen.insert(t).second) << "duplicate text for " << code;
    }
}

// The first read must come before any ippSetNumThreads in this process that leaves another count
// behind, since the default is compared with the affinity mask.
TEST(IppThreads, DefaultIsTheProcessCpusAndSetIsProcessWide) {
    int n = 0;
    ASSERT_EQ(ippGetNumThreads(&n), ippStsNoErr);
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(n, CPU_COUNT(&mask));

    ASSERT_EQ(ippSetNumThreads(3), ippStsNoErr);
    int seenOnOtherThread = 0;
    // The join comes before the comparison, so the other thread's write to the captured variable
    // is complete when it is read.
    std::thread([&] { ippGetNumThreads(&seenOnOtherThread); }).join();
    EXPECT_EQ(seenOnOtherThread, 3);

    EXPECT_EQ(ippSetNumThreads(0), ippStsSizeErr);
    EXPECT_EQ(ippSetNumThreads(-2), ippStsSizeErr);
    ippGetNumThreads(&n);
    EXPECT_EQ(n, 3);  // refused counts keep the old one
    EXPECT_EQ(ippGetNumThreads(nullptr), ippStsNullPtrErr);
    // Puts back the count that the default was found equal to, because the setting outlives this
    // test.
    ippSetNumThreads(CPU_COUNT(&mask));
}

TEST(IppCache, SizeIsStableAndChecksItsArgument) {
    // Starting at -1 exposes a call that leaves its output unwritten: a and b would still match,
    // but -1 fails both the positive check and the zero check below.
    int a = -1, b = -1;
    const IppStatus s1 = ippGetMaxCacheSizeB(&a);
    const IppStatus s2 = ippGetMaxCacheSizeB(&b);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(a, b);
    if (s1 == ippStsNoErr) {
        EXPECT_GT(a, 0);
    } else {
        EXPECT_EQ(s1, ippStsNotSupportedCpu);
        EXPECT_EQ(a, 0);
    }
    EXPECT_EQ(ippGetMaxCacheSizeB(nullptr), ippStsNullPtrErr);
}

TEST(IppCpu, FeaturesOfAnX8664Processor) {
    Ipp64u mask = 0;
    Ipp32u regs[4] = {0, 0, 0, 0};
    ASSERT_EQ(ippGetCpuFeatures(&mask, regs), ippStsNoErr);
    // Every x86-64 processor has MMX, SSE and SSE2.
    EXPECT_EQ(mask & (ippCPUID_MMX | ippCPUID_SSE | ippCPUID_SSE2), ippCPUID_MMX | ippCPUID_SSE | ippCPUID_SSE2);
    // The registers are stored in the order eax, ebx, ecx, edx, so index 3 is edx.
    EXPECT_NE(regs[3] & (1u << 26), 0u);  // edx bit of SSE2
    // The OS flag only accompanies AVX.
    if (mask & ippAVX_ENABLEDBYOS) {
        EXPECT_TRUE(mask & ippCPUID_AVX);
    }
    Ipp64u again = 0;
    // The register array is optional and the mask is not: null registers still give the same mask,
    // while a null mask is refused.
    ASSERT_EQ(ippGetCpuFeatures(&again, nullptr), ippStsNoErr);
    EXPECT_EQ(again, mask);
    EXPECT_EQ(ippGetCpuFeatures(nullptr, regs), ippStsNullPtrErr);
}
