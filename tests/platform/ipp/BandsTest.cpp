// The pixel layer's bands: every band once, whichever threads run them, kept bands
// nested in kept bands included, and the threads a call's bands are shared over.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "bands.h"
#include "ipp.h"

namespace {

class Bands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ippGetNumThreads(&before_), ippStsNoErr); }
    void TearDown() override { ippSetNumThreads(before_); }

private:
    int before_ = 1;
};

// Each of `outer` bands runs `inner` kept bands of its own: every (outer, inner) pair
// must run once. Run twice, so that the second run follows what the first recorded.
TEST_F(Bands, EveryBandRunsOnceOnEveryPoolSize) {
    struct Case {
        int outer, inner;
        bool kept;
    } cases[] = {{0, 0, true}, {1, 0, true}, {7, 0, true}, {300, 0, true}, {300, 0, false},
                 {40, 5, true}, {3, 64, true}, {40, 5, false}};
    for (int threads : {1, 4})
        for (const Case& c : cases) {
            ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
            const int inner = std::max(c.inner, 1);
            for (int run = 0; run < 2; ++run) {
                std::vector<std::atomic<int>> seen(static_cast<std::size_t>(c.outer) * inner);
                const auto band = [&](int b) {
                    if (c.inner == 0) {
                        seen[static_cast<std::size_t>(b)]++;
                        return;
                    }
                    krt::ipp::RunKeptBands(c.inner, [&](int i) { seen[static_cast<std::size_t>(b) * inner + i]++; });
                };
                if (c.kept)
                    krt::ipp::RunKeptBands(c.outer, band);
                else
                    krt::ipp::RunBands(c.outer, band);
                for (std::size_t i = 0; i < seen.size(); ++i)
                    ASSERT_EQ(seen[i].load(), 1) << c.outer << " x " << c.inner << " band " << i << ", threads "
                                                 << threads << ", run " << run;
            }
        }
}

TEST_F(Bands, ThreadsOfACallAreAtMostItsBands) {
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    const int cpus = CPU_COUNT(&mask);
    ASSERT_EQ(ippSetNumThreads(1), ippStsNoErr);
    EXPECT_EQ(krt::ipp::BandThreads(100), 1);
    ASSERT_EQ(ippSetNumThreads(4), ippStsNoErr);
    const struct {
        int bands, threads;
    } cases[] = {{0, 1}, {1, 1}, {3, std::min(3, cpus)}, {100, std::min(4, cpus)}};
    for (const auto& c : cases) EXPECT_EQ(krt::ipp::BandThreads(c.bands), c.threads) << c.bands;
}

}  // namespace
