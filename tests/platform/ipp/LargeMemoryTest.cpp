// The allocation path of large buffers (krtmem) and the pixel layer's allocators on
// top of it: alignment, zero contents of fresh blocks, reuse after free, huge pages
// requested, refusals, and blocks made and freed from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ipp.h"
#include "krtmem.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

bool AlignedTo(const void* p, std::size_t a) { return reinterpret_cast<std::uintptr_t>(p) % a == 0; }

bool AllZero(const void* p, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i] != 0) return false;
    return true;
}

// The "THPeligible" line of the mapping that holds p in /proc/self/smaps ("" if none).
std::string HugePageEligibility(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const auto addr = reinterpret_cast<std::uintptr_t>(p);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> lo >> dash >> hi && dash == '-') {
            inside = lo <= addr && addr < hi;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0) return line;
    }
    return "";
}

bool HugePagesOff() {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return s.empty() || s.find("[never]") != std::string::npos;
}

}  // namespace

TEST(KrtMem, SmallAndLargeBlocksKeepTheirAlignment) {
    for (std::size_t bytes : {std::size_t{1}, std::size_t{100}, 4 * kMiB - 1, 4 * kMiB, 4 * kMiB + 1, 37 * kMiB}) {
        // 2 MiB: a small block then starts where a large one could, and must still be
        // released as the small block it is.
        for (std::size_t alignment : {std::size_t{1}, std::size_t{16}, std::size_t{64}, std::size_t{4096}, 2 * kMiB}) {
            void* p = krtMemAlloc(bytes, alignment, 0);
            ASSERT_NE(p, nullptr) << bytes;
            EXPECT_TRUE(AlignedTo(p, alignment)) << bytes << " " << alignment;
            if (bytes >= krtMemLargeThreshold) {
                EXPECT_TRUE(AlignedTo(p, 2 * kMiB)) << bytes;
            }
            std::memset(p, 0xAB, bytes);  // every byte is ours
            krtMemFree(p);
        }
    }
    krtMemFree(nullptr);  // accepted
}

TEST(KrtMem, ZeroedBlocksAreZeroEvenWhenReusedAfterFree) {
    for (std::size_t bytes : {std::size_t{4000}, 3 * kMiB, 4 * kMiB, 9 * kMiB + 123}) {
        for (int round = 0; round < 3; ++round) {
            auto* p = static_cast<unsigned char*>(krtMemAlloc(bytes, 64, 1));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(AllZero(p, bytes)) << bytes << " round " << round;
            std::memset(p, 0xCD, bytes);  // dirty it for the next round
            krtMemFree(p);
        }
    }
}

// A kept block handed out again zeroed is cleared over the set number of threads: every
// byte of it is zero, whichever size around the large threshold and however many
// threads clear it, and it keeps the large blocks' alignment. The pixel layer's thread
// setting carries the count to the allocator.
TEST(KrtMem, KeptBlocksClearedOverSeveralThreadsAreZeroAndAligned) {
    const std::size_t t = krtMemLargeThreshold;
    const std::size_t sizes[] = {t - 1, t, t + 1, 5 * kMiB + 3, 12 * kMiB, 12 * kMiB + 4097, 37 * kMiB - 64};
    for (int threads : {1, 3, 4, 8}) {
        krtMemSetClearThreads(threads);
        for (std::size_t bytes : sizes) {
            for (int round = 0; round < 3; ++round) {
                auto* p = static_cast<unsigned char*>(krtMemAlloc(bytes, 64, 1));
                ASSERT_NE(p, nullptr) << bytes;
                EXPECT_TRUE(AlignedTo(p, 64)) << bytes;
                if (bytes >= t) {
                    EXPECT_TRUE(AlignedTo(p, 2 * kMiB)) << bytes;
                }
                EXPECT_TRUE(AllZero(p, bytes)) << bytes << " bytes, " << threads << " threads, round " << round;
                std::memset(p, 0xEE, bytes);  // dirty for the next round, which reuses it
                krtMemFree(p);
            }
        }
    }
    // The pixel layer's setting reaches the allocator (and values below 1 are refused
    // there, counted as 1 here).
    int saved = 1;
    ASSERT_EQ(ippGetNumThreads(&saved), ippStsNoErr);
    ASSERT_EQ(ippSetNumThreads(2), ippStsNoErr);
    krtMemSetClearThreads(0);
    auto* p = static_cast<unsigned char*>(krtMemAlloc(9 * kMiB, 64, 1));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 9 * kMiB));
    krtMemFree(p);
    ASSERT_EQ(ippSetNumThreads(saved), ippStsNoErr);
}

// Of the kept blocks that fit a request equally, the one released last comes back (the
// one whose pages are likeliest to be in the caches), again and again, rather than each
// kept block in turn; a shorter fitting block still wins over a longer one.
TEST(KrtMem, TheKeptBlockReleasedLastComesBackFirst) {
    // A length no other test keeps blocks for (a request takes a kept block up to half
    // as long again).
    const std::size_t bytes = 22 * kMiB;
    void* a = krtMemAlloc(bytes, 64, 0);
    void* b = krtMemAlloc(bytes, 64, 0);
    void* c = krtMemAlloc(bytes, 64, 0);
    void* longer = krtMemAlloc(26 * kMiB, 64, 0);
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr && longer != nullptr);
    krtMemFree(a);
    krtMemFree(c);
    krtMemFree(b);
    krtMemFree(longer);  // released last, but longer
    for (int round = 0; round < 3; ++round) {
        void* p = krtMemAlloc(bytes, 64, round % 2);
        EXPECT_EQ(p, b) << "round " << round;
        krtMemFree(p);
    }
    void* first = krtMemAlloc(bytes, 64, 0);
    void* second = krtMemAlloc(bytes, 64, 0);
    void* third = krtMemAlloc(bytes, 64, 0);
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, c);
    EXPECT_EQ(third, a);
    for (void* p : {first, second, third}) krtMemFree(p);
}

TEST(KrtMem, LargeBlocksAskForHugePages) {
    if (HugePagesOff()) GTEST_SKIP() << "transparent huge pages are off on this machine";
    void* p = krtMemAlloc(16 * kMiB, 64, 0);
    ASSERT_NE(p, nullptr);
    const std::string line = HugePageEligibility(p);
    if (line.empty()) GTEST_SKIP() << "the kernel does not report huge-page eligibility";
    EXPECT_NE(line.find('1'), std::string::npos) << line;
    krtMemFree(p);
}

TEST(KrtMem, RefusesWhatCannotBeServed) {
    EXPECT_EQ(krtMemAlloc(0, 64, 1), nullptr);
    EXPECT_EQ(krtMemAlloc(SIZE_MAX, 64, 0), nullptr);
    EXPECT_EQ(krtMemAlloc(SIZE_MAX - 4096, 64, 1), nullptr);
    EXPECT_EQ(krtMemAlloc(SIZE_MAX / 2 + 1, 64, 0), nullptr);
    EXPECT_EQ(krtMemAlloc(std::size_t{1} << 62, 64, 0), nullptr);
    EXPECT_EQ(krtMemAlloc(100, 48, 0), nullptr);            // not a power of two
    EXPECT_EQ(krtMemAlloc(100, 0, 0), nullptr);
    EXPECT_EQ(krtMemAlloc(100, 4 * kMiB, 0), nullptr);      // beyond 2 MiB
    // The allocator still serves afterwards.
    void* p = krtMemAlloc(8 * kMiB, 64, 1);
    ASSERT_NE(p, nullptr);
    krtMemFree(p);
}

// Small blocks released and kept for reuse by their thread come back aligned, whole (every
// byte writable), zeroed where asked after being dirtied, and distinct while in use, for
// more live blocks of a size than a thread keeps, and for blocks made on one thread and
// released on another (which then keeps them) or on a thread that ends.
TEST(KrtMem, SmallBlocksComeBackAlignedWholeAndZeroedWhereAsked) {
    const std::size_t sizes[] = {1, 8, 63, 64, 65, 128, 129, 200, 256, 257, 1000};
    for (int round = 0; round < 3; ++round) {
        std::vector<unsigned char*> live;
        for (int i = 0; i < 600; ++i) {
            const std::size_t bytes = sizes[static_cast<std::size_t>(i) % (sizeof sizes / sizeof sizes[0])];
            auto* p = static_cast<unsigned char*>(krtMemAlloc(bytes, 64, i % 2));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(AlignedTo(p, 64)) << bytes;
            if (i % 2 != 0) {
                EXPECT_TRUE(AllZero(p, bytes)) << bytes << " round " << round;
            }
            std::memset(p, 0xA5, bytes);
            live.push_back(p);
        }
        std::vector<unsigned char*> sorted = live;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a block handed out twice";
        // Half released here, half on a thread of their own, which ends.
        for (std::size_t i = 0; i < live.size(); i += 2) krtMemFree(live[i]);
        std::thread other([&] {
            for (std::size_t i = 1; i < live.size(); i += 2) krtMemFree(live[i]);
            void* q = krtMemAlloc(64, 64, 1);  // one of those just released
            EXPECT_NE(q, nullptr);
            EXPECT_TRUE(AllZero(q, 64));
            krtMemFree(q);
        });
        other.join();
    }
}

TEST(KrtMem, BlocksMadeAndFreedFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 20; ++i) {
                const std::size_t bytes = (i % 2 ? 5 * kMiB : 1000) + static_cast<std::size_t>(t) * 4096;
                auto* p = static_cast<unsigned char*>(krtMemAlloc(bytes, 64, 1));
                if (p == nullptr || p[0] != 0 || p[bytes - 1] != 0) ++failures[t];
                if (p != nullptr) std::memset(p, t + 1, bytes);
                krtMemFree(p);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

TEST(IppLargeBlocks, SignalsAndImagesAbove4MiBAreHugePageAlignedAndFreedByEitherFree) {
    Ipp64f* s = ippsMalloc_64f(1 << 20);  // 8 MiB
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(AlignedTo(s, 2 * kMiB));
    for (int i = 0; i < (1 << 20); ++i) s[i] = i;
    EXPECT_EQ(s[(1 << 20) - 1], (1 << 20) - 1);
    ippiFree(s);

    int step = 0;
    Ipp32f* im = ippiMalloc_32f_C3(1001, 1500, &step);  // rows padded to 12032 bytes, 18 MB
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(step, 12032);
    EXPECT_TRUE(AlignedTo(im, 2 * kMiB));
    std::memset(im, 0x7F, static_cast<std::size_t>(step) * 1500);
    ippsFree(im);

    // Small blocks keep the 64-byte contract.
    Ipp8u* small = ippsMalloc_8u(1000);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(AlignedTo(small, 64));
    ippsFree(small);
}
