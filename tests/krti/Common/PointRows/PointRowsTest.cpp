// The byte runs of the point operations on every instruction set this machine runs:
// lengths with and without a vector tail, shorter than a vector, in place, against the
// formula of each element; and the bands of elements, each element once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <hwy/targets.h>

#include "Common/PointRows.h"
#include "Exception.h"
#include "MatLink.h"

namespace {

const int kLengths[] = {0, 1, 15, 16, 17, 31, 33, 63, 65, 4099};

std::vector<unsigned char> Bytes(int n, unsigned seed) {
    std::vector<unsigned char> v(n);
    std::uint32_t s = seed;
    for (int i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((s = s * 1664525u + 1013904223u) >> 24);
    return v;
}

TEST(PointRows, EveryTargetGivesTheElementFormula) {
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        const char* name = hwy::TargetName(target);
        for (int n : kLengths) {
            const std::vector<unsigned char> a = Bytes(n, 3), b = Bytes(n, 5);
            std::vector<unsigned char> d(n, 7), want(n);
            for (int t : {0, 127, 128, 254, 255}) {
                for (int i = 0; i < n; ++i) want[i] = a[i] > t ? 1 : 0;
                GreaterRow8u(a.data(), n, static_cast<unsigned char>(t), d.data());
                EXPECT_EQ(d, want) << name << ", " << n << " bytes, threshold " << t;
            }
            for (int i = 0; i < n; ++i) want[i] = static_cast<unsigned char>(255 - a[i]);
            NotRow8u(a.data(), n, d.data());
            EXPECT_EQ(d, want) << name << ", " << n << " bytes";
            std::vector<unsigned char> same = a;
            NotRow8u(same.data(), n, same.data());
            EXPECT_EQ(same, want) << name << ", " << n << " bytes in place";
            for (int i = 0; i < n; ++i) want[i] = static_cast<unsigned char>(a[i] + b[i] > 255 ? 255 : a[i] + b[i]);
            AddSaturateRow8u(a.data(), b.data(), n, d.data());
            EXPECT_EQ(d, want) << name << ", " << n << " bytes";
            same = a;
            AddSaturateRow8u(same.data(), b.data(), n, same.data());
            EXPECT_EQ(same, want) << name << ", " << n << " bytes in place";
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

// Every element once, in bands of kPointBand from a multiple of it, on the calling
// thread, over the pool, and twice running (the second run's bands handed to the threads
// of the first); a body that fails is reported as the pool's runs report it.
TEST(PointRows, BandsCoverEveryElementOnce) {
    const int saved = GetThreadPoolSize();
    for (int threads : {1, 4}) {
        SetThreadPoolSize(threads);
        for (long long count : {0LL, 1LL, 65535LL, 65536LL, 65537LL, 5LL * 65536 + 3, 4194304LL}) {
            for (int run = 0; run < 2; ++run) {
                std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
                std::atomic<bool> aligned{true};
                RunPointBands(count, 2.0, [&](long long begin, long long n) {
                    if (begin % kPointBand != 0 || n > kPointBand || n < 1) aligned = false;
                    for (long long i = begin; i < begin + n; ++i) seen[i].fetch_add(1);
                });
                EXPECT_TRUE(aligned) << count << " elements, " << threads << " threads";
                long long wrong = 0;
                for (const auto& s : seen) wrong += s.load() != 1;
                EXPECT_EQ(wrong, 0) << count << " elements, " << threads << " threads, run " << run;
            }
        }
        const auto failing = [](long long begin, long long) {
            if (begin == 3 * kPointBand) Exception::Verify(false, "band failed", __FILE__, __LINE__, 0);
        };
        std::string text;
        try {
            RunPointBands(4194304LL, 2.0, failing);
        } catch (const Exception& e) {
            text = e.GetErrMessage();
        }
        EXPECT_EQ(text, threads == 1 ? "Error Message: band failed" : "Error Message: Error within threaded function");
    }
    SetThreadPoolSize(saved);
}

}  // namespace
