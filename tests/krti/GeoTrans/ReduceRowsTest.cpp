// The double reduction through single precision (PyrSampleMex's double planes) against
// the step written here sample by sample, on every instruction set the processor offers:
// sizes around the vector widths, padded rows, bands of rows, and samples beyond float's
// range, below its smallest value, infinite and NaN.
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mex/PyrSample/ReduceRows.h"

namespace {

int Mirror(int i, int n) {
    if (n == 1) return 0;
    while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

// The plane converted to float, the 5 x 5 step with its sums in double, the level
// rounded to float and widened.
std::vector<double> Reference(const std::vector<double>& src, int w, int h) {
    auto at = [&](int x, int y) { return double(float(src[std::size_t(Mirror(y, h)) * w + Mirror(x, w)])); };
    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
    std::vector<double> out(std::size_t(dw) * dh), column(w);
    for (int yd = 0; yd < dh; ++yd) {
        const int y = 2 * yd;
        for (int x = 0; x < w; ++x)
            column[x] = (at(x, y - 2) + at(x, y + 2)) + 4 * (at(x, y - 1) + at(x, y + 1)) + 6 * at(x, y);
        auto c = [&](int x) { return column[Mirror(x, w)]; };
        for (int xd = 0; xd < dw; ++xd) {
            const int x = 2 * xd;
            const double s = (c(x - 2) + c(x + 2)) + 4 * (c(x - 1) + c(x + 1)) + 6 * c(x);
            out[std::size_t(yd) * dw + xd] = double(float(s / 256.0));
        }
    }
    return out;
}

bool Same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<double> Samples(std::size_t n, bool special, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-300.0, 300.0), pick(0.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) {
        x = u(rng) * 1.000000123;  // not a float
        if (!special) continue;
        const double q = pick(rng);
        if (q < 0.02) x = std::numeric_limits<double>::quiet_NaN();
        else if (q < 0.04) x = std::numeric_limits<double>::infinity();
        else if (q < 0.06) x = -std::numeric_limits<double>::infinity();
        else if (q < 0.10) x = u(rng) * 1e300;   // beyond float: infinite there
        else if (q < 0.14) x = u(rng) * 1e-320;  // below float's smallest: zero there
        else if (q < 0.18) x = u(rng) * 1.1e36;  // sums beyond float's range
    }
    return v;
}

TEST(ReduceRows, ThroughSingleOnEveryInstructionSet) {
    std::mt19937 rng(101);
    const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 18, 31, 33, 64, 67};
    const int heights[] = {1, 2, 3, 4, 5, 8, 11};
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        for (bool special : {false, true})
            for (int w : widths)
                for (int h : heights) {
                    SCOPED_TRACE(std::string(hwy::TargetName(target)) + " " + std::to_string(w) + " x " +
                                 std::to_string(h) + (special ? " special" : ""));
                    const std::vector<double> plane = Samples(std::size_t(w) * h, special, rng);
                    const std::vector<double> want = Reference(plane, w, h);
                    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
                    // Rows padded by three samples on both sides; the padding must stay.
                    const int srcPitch = w + 3, dstPitch = dw + 3;
                    std::vector<double> src(std::size_t(srcPitch) * h, -7.0);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) src[std::size_t(y) * srcPitch + x] = plane[std::size_t(y) * w + x];
                    std::vector<double> scratch(krt::pyramid::ReduceScratchDoubles(w));
                    // The whole level at once, then in bands of one and of three rows.
                    for (int band : {dh, 1, 3}) {
                        std::vector<double> dst(std::size_t(dstPitch) * dh, 5.0);
                        for (int y0 = 0; y0 < dh; y0 += band)
                            krt::pyramid::ReduceRowsThroughSingle(src.data(), srcPitch * 8, w, h, dst.data(),
                                                                  dstPitch * 8, y0, std::min(dh, y0 + band),
                                                                  scratch.data());
                        int bad = 0, touched = 0;
                        for (int y = 0; y < dh; ++y)
                            for (int x = 0; x < dstPitch; ++x) {
                                const double got = dst[std::size_t(y) * dstPitch + x];
                                if (x >= dw) touched += got != 5.0;
                                else bad += !Same(got, want[std::size_t(y) * dw + x]);
                            }
                        EXPECT_EQ(bad, 0) << "bands of " << band;
                        EXPECT_EQ(touched, 0) << "bands of " << band;
                    }
                }
    }
    hwy::SetSupportedTargetsForTest(0);
}

}  // namespace
