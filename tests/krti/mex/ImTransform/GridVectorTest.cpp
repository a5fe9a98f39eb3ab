// The output grid's element-wise maps against their scalar expressions, bit for bit, on
// every instruction set the machine runs: no fused multiply-add, no reordering, every
// length of a vector tail.
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mex/ImTransform/ImTransformGridVector.h"

namespace {

std::vector<double> GridVectorValues(int n, unsigned seed) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) {
        seed = seed * 1103515245u + 12345u;
        x = (static_cast<double>(seed >> 4) / 268435456.0 - 0.37) * 2047.3 + 1.0 / 3.0;
    }
    return v;
}

bool GridVectorSameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

TEST(ImTransformGridVector, EqualsTheScalarExpressionsOnEveryInstructionSet) {
    const double f = 0.8660254037844386, o = -147.30000000000001, u = 886.81733089402878, a = -0.5000000000000001,
                 s = 373.73266910597116;
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 256}) {
            const std::vector<double> x = GridVectorValues(n, 11u + n), y = GridVectorValues(n, 97u * n);
            std::vector<double> want(n), got(n);
            for (int p = 0; p < n; ++p) want[p] = x[p] * f + o;
            krt::imtransform::GridScaleShiftVector(x.data(), got.data(), n, f, o);
            EXPECT_TRUE(GridVectorSameBits(got, want)) << hwy::TargetName(target) << " scale, n = " << n;
            for (int p = 0; p < n; ++p) want[p] = (u + y[p] * a) + s;
            krt::imtransform::GridAffineOfYVector(u, y.data(), got.data(), n, a, s);
            EXPECT_TRUE(GridVectorSameBits(got, want)) << hwy::TargetName(target) << " affine of y, n = " << n;
            for (int p = 0; p < n; ++p) want[p] = (x[p] * f + y[p] * a) + s;
            krt::imtransform::GridAffineVector(x.data(), y.data(), got.data(), n, f, a, s);
            EXPECT_TRUE(GridVectorSameBits(got, want)) << hwy::TargetName(target) << " affine, n = " << n;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}
