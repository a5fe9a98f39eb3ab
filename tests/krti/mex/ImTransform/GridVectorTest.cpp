// The output grid's chain of boxes and affine maps against its scalar expressions, bit
// for bit, on every instruction set the machine runs: no fused multiply-add, no
// reordering, every length of a vector tail.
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

// The chain written out point by point: x stays the one value x0 through the leading
// boxes, the first affine member forms x * m0 and x * m3 from it.
void GridChainByHand(const std::vector<unsigned char>& box, const std::vector<double>& m, double x0, double y0, int n,
                     std::vector<double>& ox, std::vector<double>& oy) {
    ox.assign(n, 0.0);
    oy.assign(n, 0.0);
    for (int p = 0; p < n; ++p) {
        double x = x0, y = y0 + p;
        for (std::size_t k = 0; k < box.size(); ++k) {
            const double* c = m.data() + 6 * k;
            if (box[k]) {
                x = x * c[0] + c[2];
                y = y * c[1] + c[3];
            } else {
                const double nx = (x * c[0] + y * c[1]) + c[2];
                y = (x * c[3] + y * c[4]) + c[5];
                x = nx;
            }
        }
        ox[p] = x;
        oy[p] = y;
    }
}

TEST(ImTransformGridVector, ChainsEqualTheScalarExpressionsOnEveryInstructionSet) {
    const std::vector<double> values = GridVectorValues(24, 5u);
    // Output box, affine map, input box (the entry point's chain); one affine map; boxes
    // only; two affine maps and a box; a box between affine maps.
    const std::vector<std::vector<unsigned char>> chains = {{1, 0, 1}, {0}, {1, 1}, {0, 0, 1}, {0, 1, 0}};
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        for (const std::vector<unsigned char>& box : chains) {
            std::vector<double> m(values.begin(), values.begin() + 6 * box.size());
            for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 47, 63, 65, 256})
                for (double x0 : {1.0, 37.0}) {
                    const double y0 = 1.0 + n % 5;
                    std::vector<double> wantX, wantY, gotX(n), gotY(n);
                    GridChainByHand(box, m, x0, y0, n, wantX, wantY);
                    krt::imtransform::GridChainVector(box.data(), m.data(), static_cast<int>(box.size()), x0, y0, n,
                                                      gotX.data(), gotY.data());
                    EXPECT_TRUE(GridVectorSameBits(gotX, wantX) && GridVectorSameBits(gotY, wantY))
                        << hwy::TargetName(target) << " chain of " << box.size() << ", n = " << n;
                }
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}
