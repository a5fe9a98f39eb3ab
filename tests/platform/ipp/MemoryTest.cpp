// Signal and image allocation: alignment, row steps, refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ipp.h"

namespace {
bool Aligned64(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64 == 0; }
}  // namespace

// One call per element type; the pointers all convert to void*, so a single loop can check and
// release them.
TEST(IppsMalloc, EveryTypeAligned64AndWritable) {
    void* blocks[] = {ippsMalloc_8u(3),   ippsMalloc_8s(3),   ippsMalloc_16u(3),  ippsMalloc_16s(3),
                      ippsMalloc_32u(3),  ippsMalloc_32s(3),  ippsMalloc_32f(3),  ippsMalloc_64u(3),
                      ippsMalloc_64s(3),  ippsMalloc_64f(3),  ippsMalloc_8sc(3),  ippsMalloc_16sc(3),
                      ippsMalloc_32sc(3), ippsMalloc_32fc(3), ippsMalloc_64sc(3), ippsMalloc_64fc(3)};
    for (void* p : blocks) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned64(p));
        std::memset(p, 0xAB, 3 * 16);  // the largest element is 16 bytes
        ippsFree(p);
    }
}

TEST(IppsMalloc, NonPositiveLengthGivesNull) {
    EXPECT_EQ(ippsMalloc_8u(0), nullptr);
    EXPECT_EQ(ippsMalloc_64f(-1), nullptr);
    ippsFree(nullptr);  // accepted
}

// The three step checks together allow one value only, the row size rounded up to a multiple of
// 64. For 8u_C3, 50 pixels of 3 bytes make 150, so the step must be 192; for 32f_C1, 16 pixels of
// 4 bytes make exactly 64, and the step stays 64 with no extra padding.
TEST(IppiMalloc, StepIsPaddedRowOfAlignedStarts) {
    struct Case {
        const char* name;
        int width, height, bytesPerPixel;
    };
    const Case cases[] = {{"8u_C1", 5, 3, 1},   {"8u_C3", 50, 2, 3},   {"16s_C4", 9, 4, 8},
                          {"32f_C1", 16, 2, 4}, {"32f_AC4", 3, 3, 16}, {"32fc_C2", 7, 2, 16}};
    for (const Case& c : cases) {
        int step = -1;
        void* p = nullptr;
        // A std::string makes the comparisons below compare characters rather than pointers.
        const std::string n = c.name;
        if (n == "8u_C1") p = ippiMalloc_8u_C1(c.width, c.height, &step);
        if (n == "8u_C3") p = ippiMalloc_8u_C3(c.width, c.height, &step);
        if (n == "16s_C4") p = ippiMalloc_16s_C4(c.width, c.height, &step);
        if (n == "32f_C1") p = ippiMalloc_32f_C1(c.width, c.height, &step);
        if (n == "32f_AC4") p = ippiMalloc_32f_AC4(c.width, c.height, &step);
        if (n == "32fc_C2") p = ippiMalloc_32fc_C2(c.width, c.height, &step);
        // This also catches a case whose name matches none of the branches above, since p then
        // stays null. A new row in the table needs its own branch.
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_TRUE(Aligned64(p)) << c.name;
        EXPECT_EQ(step % 64, 0) << c.name;
        EXPECT_GE(step, c.width * c.bytesPerPixel) << c.name;
        EXPECT_LT(step, c.width * c.bytesPerPixel + 64) << c.name;
        // Every row is writable across its full step.
        std::memset(p, 0x5A, static_cast<size_t>(step) * c.height);
        ippiFree(p);
    }
}

TEST(IppiMalloc, RefusalsGiveNullAndLeaveStep) {
    // 77 is not a multiple of 64, so it cannot be mistaken for a step that an allocation wrote.
    int step = 77;
    EXPECT_EQ(ippiMalloc_8u_C1(0, 5, &step), nullptr);
    EXPECT_EQ(ippiMalloc_8u_C1(5, 0, &step), nullptr);
    EXPECT_EQ(ippiMalloc_32f_C3(-1, 5, &step), nullptr);
    EXPECT_EQ(step, 77);
    EXPECT_EQ(ippiMalloc_16u_C1(4, 4, nullptr), nullptr);
    // A row longer than an int can hold.
    EXPECT_EQ(ippiMalloc_32fc_C4(0x7fffffff, 1, &step), nullptr);
    // Checked again because the width here is positive: the refusal comes from the row size,
    // 0x7fffffff pixels of 32 bytes, and must leave the step alone as well.
    EXPECT_EQ(step, 77);
    ippiFree(nullptr);
}
