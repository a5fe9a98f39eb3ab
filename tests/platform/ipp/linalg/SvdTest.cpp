// Sorted singular-value decomposition: values, reconstruction, wide matrices,
// non-finite input and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ipp.h"

namespace {

// |U diag(W) V^T - A| and |V^T V - I| (max entries), rows `step` elements apart.
void ExpectDecomposition(const std::vector<double>& a, const std::vector<double>& u, const std::vector<double>& w,
                         const std::vector<double>& v, int h, int wd, int step) {
    // Singular vectors are fixed only up to sign, so the product is compared with A instead of the
    // vectors with set values.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < wd; ++j) {
            double s = 0;
            // Column k of U and column k of V belong to w[k]. V is indexed by j first because it
            // is stored as itself, not transposed.
            for (int k = 0; k < wd; ++k) s += u[i * step + k] * w[k] * v[j * step + k];
            EXPECT_NEAR(s, a[i * step + j], 1e-12) << i << "," << j;
        }
    // V is square, wd x wd, so its columns can be orthonormal for tall and wide input alike.
    for (int i = 0; i < wd; ++i)
        for (int j = 0; j < wd; ++j) {
            double s = 0;
            for (int k = 0; k < wd; ++k) s += v[k * step + i] * v[k * step + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
}

TEST(IppsSVDSort, ValuesDescendingAndReconstruction) {
    // [3 0; 4 5]: A^T A = [25 20; 20 25], eigenvalues 45 and 5.
    const std::vector<double> a = {3, 0, 4, 5};
    std::vector<double> u(4), w(2), v(4);
    // The arguments after the data are height 2, width 2, a row step of 2 counted in elements, and
    // 10 iterations.
    ASSERT_EQ(ippsSVDSort_64f_D2(a.data(), u.data(), 2, w.data(), v.data(), 2, 2, 10), ippStsNoErr);
    EXPECT_NEAR(w[0], std::sqrt(45.0), 1e-13);
    EXPECT_NEAR(w[1], std::sqrt(5.0), 1e-13);
    ExpectDecomposition(a, u, w, v, 2, 2, 2);

    // A tall 3 x 2 matrix whose columns are orthogonal with norms 1 and 3: values 3, 1.
    const std::vector<double> t = {1, 0, 0, 3, 0, 0};
    std::vector<double> ut(6), wt(2), vt(4);
    ASSERT_EQ(ippsSVDSort_64f_D2(t.data(), ut.data(), 3, wt.data(), vt.data(), 2, 2, 10), ippStsNoErr);
    EXPECT_NEAR(wt[0], 3.0, 1e-15);
    EXPECT_NEAR(wt[1], 1.0, 1e-15);
    ExpectDecomposition(t, ut, wt, vt, 3, 2, 2);
}

TEST(IppsSVDSort, WideMatrixPadsWithZeros) {
    // 2 x 3 of rank 1: rows (1, 2, 2) and (2, 4, 4): one value 3 x sqrt(5), then zeros.
    const std::vector<double> a = {1, 2, 2, 2, 4, 4};
    // U keeps one column per singular value, so it is 2 x 3 here, while V is 3 x 3.
    std::vector<double> u(6), w(3), v(9);
    ASSERT_EQ(ippsSVDSort_64f_D2(a.data(), u.data(), 2, w.data(), v.data(), 3, 3, 10), ippStsNoErr);
    EXPECT_NEAR(w[0], 3.0 * std::sqrt(5.0), 1e-13);
    // Two rows allow at most two nonzero values. The second is computed and may keep a rounding
    // residue; the third is padding and must be exactly 0.
    EXPECT_NEAR(w[1], 0.0, 1e-13);
    EXPECT_EQ(w[2], 0.0);
    ExpectDecomposition(a, u, w, v, 2, 3, 3);
}

TEST(IppsSVDSort, NonFiniteInputGivesNaN) {
    // Bad numbers are not refused: the status stays ippStsNoErr and only NaN in w tells the
    // caller. NaN compares unequal to itself, hence std::isnan.
    const std::vector<double> a = {1, NAN, 0, 1};
    std::vector<double> u(4), w(2), v(4);
    ASSERT_EQ(ippsSVDSort_64f_D2(a.data(), u.data(), 2, w.data(), v.data(), 2, 2, 10), ippStsNoErr);
    EXPECT_TRUE(std::isnan(w[0]) && std::isnan(w[1]));
    const std::vector<double> inf = {INFINITY, 0, 0, 1};
    ASSERT_EQ(ippsSVDSort_64f_D2(inf.data(), u.data(), 2, w.data(), v.data(), 2, 2, 10), ippStsNoErr);
    EXPECT_TRUE(std::isnan(w[0]));
}

TEST(IppsSVDSort, Refusals) {
    const std::vector<double> a = {1, 0, 0, 1};
    // The 7 in w lets the last check show that no refused call wrote the first singular value.
    std::vector<double> u(4), w(2, 7.0), v(4);
    EXPECT_EQ(ippsSVDSort_64f_D2(nullptr, u.data(), 2, w.data(), v.data(), 2, 2, 10), ippStsNullPtrErr);
    EXPECT_EQ(ippsSVDSort_64f_D2(a.data(), u.data(), 0, w.data(), v.data(), 2, 2, 10), ippStsSizeErr);
    // A step of 1 is shorter than the width of 2, so rows would overlap.
    EXPECT_EQ(ippsSVDSort_64f_D2(a.data(), u.data(), 2, w.data(), v.data(), 2, 1, 10), ippStsStepErr);
    EXPECT_EQ(ippsSVDSort_64f_D2(a.data(), u.data(), 2, w.data(), v.data(), 2, 2, 0), ippStsBadArgErr);
    EXPECT_EQ(w[0], 7.0);
}

}  // namespace
