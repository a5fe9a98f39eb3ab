// Small-matrix algebra: determinants, QR least squares, inverses, products and the
// linear combination of two vectors, with one-matrix, strided and listed batches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ipp.h"

namespace {

// Checks small-matrix calls against results worked out by hand, comparing both the returned status
// and the numbers. Strides are passed in bytes, so they are written as an element count times D or
// F. Batches lie either interleaved, one matrix per column as Columns lays them out, or behind
// lists of pointers. Least squares takes two calls in a fixed order: the decomposition writes the
// factors, and the back substitution then reads them together with the right-hand side to produce
// x.
constexpr int D = sizeof(double);
constexpr int F = sizeof(float);

// count n x n matrices stored one per column: element (r, c) of matrix j at row
// r x n + c, column j (rows count elements apart).
template <class T>
std::vector<T> Columns(const std::vector<std::vector<T>>& matrices, int n) {
    // The batch size becomes the distance between neighbouring elements of one matrix: {1, 2, 3,
    // 4} and {2, 0, 0, 2} interleave to {1, 2, 2, 0, 3, 0, 4, 2}.
    const int count = static_cast<int>(matrices.size());
    // Each inner list must hold at least n x n elements, since the loop below reads that many
    // without looking at its size.
    std::vector<T> out(static_cast<std::size_t>(count) * n * n);
    for (int j = 0; j < count; ++j)
        for (int e = 0; e < n * n; ++e) out[static_cast<std::size_t>(e) * count + j] = matrices[j][e];
    return out;
}

TEST(IppmDet, TwoByTwoBatchStoredDownColumns) {
    // [1 2; 3 4] and [2 0; 0 2].
    const std::vector<double> a = Columns<double>({{1, 2, 3, 4}, {2, 0, 0, 2}}, 2);
    // The working buffer has n x n + n elements: 6 here, 12 for n = 3 and 20 for n = 4 in the next
    // test.
    std::vector<double> buffer(6), det(2);
    const int row = 2 * D;
    // The three strides lead to the next matrix (one element), the next row (n x count = 4
    // elements) and the next element of a row (count = 2 elements).
    ASSERT_EQ(ippmDet_ma_64f(a.data(), D, 2 * row, row, 2, buffer.data(), det.data(), 2), ippStsNoErr);
    EXPECT_EQ(det[0], -2.0);
    EXPECT_EQ(det[1], 4.0);
}

TEST(IppmDet, LargerMatricesAndSingular) {
    // 3 x 3 by cofactors; 4 x 4 by elimination: a row permutation of diag(1, 2, 3, 4)
    // (one swap: -24) and a matrix with two equal rows.
    const std::vector<float> m3 = {2, 0, 1, 1, 3, 2, 1, 1, 1};  // det = 2(3-2) - 0 + 1(1-3) = 0
    const std::vector<float> m3b = {2, 0, 1, 1, 3, 2, 1, 1, 2};  // det = 2(6-2) + (1-3) = 6
    std::vector<float> buffer(12), det(2);
    const std::vector<float> a3 = Columns<float>({m3, m3b}, 3);
    ASSERT_EQ(ippmDet_ma_32f(a3.data(), F, 3 * 2 * F, 2 * F, 3, buffer.data(), det.data(), 2), ippStsNoErr);
    EXPECT_EQ(det[0], 0.0f);
    EXPECT_EQ(det[1], 6.0f);

    // The zero in the top left corner cannot serve as a pivot, so elimination has to swap rows
    // first, and the swap flips the sign of 1 x 2 x 3 x 4.
    const std::vector<double> p = {0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4};
    const std::vector<double> s = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 1, 0, 1};
    const std::vector<double> a4 = Columns<double>({p, s}, 4);
    std::vector<double> b4(20), d4(2);
    ASSERT_EQ(ippmDet_ma_64f(a4.data(), D, 4 * 2 * D, 2 * D, 4, b4.data(), d4.data(), 2), ippStsNoErr);
    // Elimination divides, so rounding may leave a small residue; hence a tolerance here and exact
    // comparison for the smaller matrices.
    EXPECT_NEAR(d4[0], -24.0, 1e-12);
    EXPECT_NEAR(d4[1], 0.0, 1e-12);
}

TEST(IppmQR, LeastSquaresLineFitAndInconsistentSystem) {
    // Rows (0, 1), (1, 1), (2, 1), (3, 1) with b = (1, 3, 5, 7): x = (2, 1) exactly.
    const std::vector<double> a = {0, 1, 1, 1, 2, 1, 3, 1};
    const std::vector<double> b = {1, 3, 5, 7};
    std::vector<double> qr(8), buffer(5), x(2);
    // The last two arguments are width 2 and height 4: one column per unknown, one row per
    // equation.
    ASSERT_EQ(ippmQRDecomp_m_64f(a.data(), 2 * D, D, buffer.data(), qr.data(), 2 * D, D, 2, 4), ippStsNoErr);
    // Has to follow the decomposition, because it reads the factors in qr and not a. b has one
    // element per row (4), x one per column (2).
    ASSERT_EQ(ippmQRBackSubst_mv_64f(qr.data(), 2 * D, D, buffer.data(), b.data(), D, x.data(), D, 2, 4),
              ippStsNoErr);
    EXPECT_NEAR(x[0], 2.0, 1e-14);
    EXPECT_NEAR(x[1], 1.0, 1e-14);

    // Rows (1, 0), (0, 1), (1, 1), b = (1, 1, 0): normal equations [2 1; 1 2] x = (1, 1),
    // x = (1/3, 1/3). Decomposed in place.
    std::vector<double> c = {1, 0, 0, 1, 1, 1};
    const std::vector<double> rhs = {1, 1, 0};
    // With source and destination the same, c holds the factors afterwards and the matrix is gone,
    // so the next call takes c as its factors. No x meets all three equations: the best one leaves
    // the residual (2/3, 2/3, -2/3).
    ASSERT_EQ(ippmQRDecomp_m_64f(c.data(), 2 * D, D, buffer.data(), c.data(), 2 * D, D, 2, 3), ippStsNoErr);
    ASSERT_EQ(ippmQRBackSubst_mv_64f(c.data(), 2 * D, D, buffer.data(), rhs.data(), D, x.data(), D, 2, 3),
              ippStsNoErr);
    EXPECT_NEAR(x[0], 1.0 / 3, 1e-14);
    EXPECT_NEAR(x[1], 1.0 / 3, 1e-14);
}

TEST(IppmQR, RankDeficiencyAndBadArguments) {
    const std::vector<double> a = {1, 2, 0, 0, 0, 0};  // second column a multiple of the first
    std::vector<double> qr(6), buffer(4);
    // The second column (2, 0, 0) is twice the first, so nothing of it remains once the first is
    // eliminated, and the status reports a zero divisor.
    EXPECT_EQ(ippmQRDecomp_m_64f(a.data(), 2 * D, D, buffer.data(), qr.data(), 2 * D, D, 2, 3), ippStsDivByZeroErr);
    // Three unknowns against two rows: a matrix wider than it is tall is refused by its size,
    // before rank matters.
    EXPECT_EQ(ippmQRDecomp_m_64f(a.data(), 3 * D, D, buffer.data(), qr.data(), 3 * D, D, 3, 2), ippStsSizeErr);
    EXPECT_EQ(ippmQRDecomp_m_64f(nullptr, 2 * D, D, buffer.data(), qr.data(), 2 * D, D, 2, 3), ippStsNullPtrErr);
    EXPECT_EQ(ippmQRDecomp_m_64f(a.data(), 2 * D, D, nullptr, qr.data(), 2 * D, D, 2, 3), ippStsNullPtrErr);
    EXPECT_EQ(ippmQRDecomp_m_64f(a.data(), 0, D, buffer.data(), qr.data(), 2 * D, D, 2, 3), ippStsStrideErr);
    EXPECT_EQ(ippmQRDecomp_m_64f(a.data(), 2 * D, D, buffer.data(), qr.data(), 2 * D, D, 0, 3), ippStsSizeErr);
}

TEST(IppmQR, StridedFloatBatchAndListedDoubleBatch) {
    // A_0 = [2 0; 0 4], b_0 = (2, 8) -> (1, 2); A_1 = [1 1; 1 -1], b_1 = (3, 1) -> (2, 1).
    const std::vector<float> a = Columns<float>({{2, 0, 0, 4}, {1, 1, 1, -1}}, 2);
    const std::vector<float> b = {2, 3, 8, 1};  // vectors down the columns
    // The -7 fill is no expected result, so an element of x that is never written fails its check.
    std::vector<float> qr(8), buffer(3), x(4, -7.0f);
    const int row = 2 * F;
    ASSERT_EQ(ippmQRDecomp_ma_32f(a.data(), F, 2 * row, row, buffer.data(), qr.data(), F, 2 * row, row, 2, 2, 2),
              ippStsNoErr);
    // Vectors use two strides: one element to the next vector, a row of the batch to the next
    // component. Solution 0 is therefore x[0], x[2] and solution 1 is x[1], x[3].
    ASSERT_EQ(ippmQRBackSubst_mava_32f(qr.data(), F, 2 * row, row, buffer.data(), b.data(), F, row, x.data(), F, row,
                                       2, 2, 2),
              ippStsNoErr);
    EXPECT_NEAR(x[0], 1.0f, 1e-6);
    EXPECT_NEAR(x[2], 2.0f, 1e-6);
    EXPECT_NEAR(x[1], 2.0f, 1e-6);
    EXPECT_NEAR(x[3], 1.0f, 1e-6);

    // The same systems in double, reached through pointer lists with a shift of one
    // element (the first column of each array is padding), the second listed first.
    const int count = 3;
    // Rows are three elements wide: column 0 is padding and system j sits in column j + 1.
    std::vector<double> ad(4 * count, 0.0), bd(2 * count, 0.0), xd(2 * count, 0.0), qd(4 * count, 0.0);
    const std::vector<std::vector<double>> m = {{2, 0, 0, 4}, {1, 1, 1, -1}};
    for (int j = 0; j < 2; ++j)
        for (int e = 0; e < 4; ++e) ad[e * count + j + 1] = m[j][e];
    bd[1] = 2, bd[count + 1] = 8, bd[2] = 3, bd[count + 2] = 1;
    const int rd = count * D;
    // The shift of D bytes passed with the list is added to each pointer: ad.data() + 1 reaches
    // column 2, the matrix [1 1; 1 -1], and ad.data() reaches column 1, diag(2, 4). All the lists
    // must keep this same order, or a matrix would meet the wrong right-hand side.
    const double* aList[2] = {ad.data() + 1, ad.data()};
    const double* bList[2] = {bd.data() + 1, bd.data()};
    double* xList[2] = {xd.data() + 1, xd.data()};
    double* qList[2] = {qd.data() + 1, qd.data()};
    // C++ does not convert double** to const double**, so reading the factors takes a second list
    // over the same storage.
    const double* qSource[2] = {qd.data() + 1, qd.data()};
    std::vector<double> bufd(3);
    ASSERT_EQ(ippmQRDecomp_ma_64f_L(aList, D, 2 * rd, rd, bufd.data(), qList, D, 2 * rd, rd, 2, 2, 2), ippStsNoErr);
    ASSERT_EQ(ippmQRBackSubst_mava_64f_L(qSource, D, 2 * rd, rd, bufd.data(), bList, D, rd, xList, D, rd, 2, 2, 2),
              ippStsNoErr);
    EXPECT_NEAR(xd[1], 1.0, 1e-14);  // diag(2, 4), column 1
    EXPECT_NEAR(xd[count + 1], 2.0, 1e-14);
    EXPECT_NEAR(xd[2], 2.0, 1e-14);  // [1 1; 1 -1], column 2
    EXPECT_NEAR(xd[count + 2], 1.0, 1e-14);
    EXPECT_EQ(xd[0], 0.0);  // the padding column is not touched

    // Only the second entry is null, which shows that the entries are checked as well as the list
    // itself.
    const double* withNull[2] = {ad.data() + 1, nullptr};
    EXPECT_EQ(ippmQRDecomp_ma_64f_L(withNull, D, 2 * rd, rd, bufd.data(), qList, D, 2 * rd, rd, 2, 2, 2),
              ippStsNullPtrErr);
}

TEST(IppmInvert, KnownInverseInPlaceAndSingular) {
    // [4 7; 2 6]^-1 = [0.6 -0.7; -0.2 0.4].
    std::vector<double> a = {4, 7, 2, 6};
    std::vector<double> buffer(6);
    // The determinant is 4 x 6 - 7 x 2 = 10, so the inverse is [6 -7; -2 4] / 10, written over the
    // source.
    ASSERT_EQ(ippmInvert_m_64f(a.data(), 2 * D, D, buffer.data(), a.data(), 2 * D, D, 2), ippStsNoErr);
    const double expected[] = {0.6, -0.7, -0.2, 0.4};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], expected[i], 1e-15);

    std::vector<double> s = {1, 2, 2, 4}, out(4, 9.0);
    // 1 x 4 - 2 x 2 = 0: there is no inverse, and the status says so.
    EXPECT_EQ(ippmInvert_m_64f(s.data(), 2 * D, D, buffer.data(), out.data(), 2 * D, D, 2), ippStsDivByZeroErr);
    EXPECT_EQ(ippmInvert_m_64f(s.data(), 2 * D, D, buffer.data(), out.data(), 2 * D, D, 0), ippStsSizeErr);
}

TEST(IppmInvert, ListedFloatBatch) {
    // diag(2, 4) and [0 1; 1 0] (its own inverse), a row step of 3 elements.
    std::vector<float> a = {2, 0, 0, 0, 4, 0, 0, 1, 0, 1, 0, 0};
    // The fill of 5 makes a write into the padding visible at inv[2].
    std::vector<float> inv(12, 5.0f), buffer(6);
    const float* src[2] = {a.data(), a.data() + 6};
    float* dst[2] = {inv.data(), inv.data() + 6};
    ASSERT_EQ(ippmInvert_ma_32f_L(src, 0, 3 * F, F, buffer.data(), dst, 0, 3 * F, F, 2, 2), ippStsNoErr);
    EXPECT_EQ(inv[0], 0.5f);
    EXPECT_EQ(inv[1], 0.0f);
    EXPECT_EQ(inv[3], 0.0f);
    EXPECT_EQ(inv[4], 0.25f);
    EXPECT_EQ(inv[2], 5.0f);  // outside the matrices
    EXPECT_EQ(inv[6], 0.0f);
    EXPECT_EQ(inv[7], 1.0f);
    EXPECT_EQ(inv[9], 1.0f);
    EXPECT_EQ(inv[10], 0.0f);
}

TEST(IppmMul, MatrixProductAndSizeMismatch) {
    // [1 2 3; 4 5 6] x [1 0; 0 1; 1 1] = [4 5; 10 11].
    const std::vector<double> a = {1, 2, 3, 4, 5, 6};
    const std::vector<double> b = {1, 0, 0, 1, 1, 1};
    std::vector<double> c(4);
    // Each operand is followed by its strides, then width and height: 3, 2 for a and 2, 3 for b.
    // The width of a must equal the height of b.
    ASSERT_EQ(ippmMul_mm_64f(a.data(), 3 * D, D, 3, 2, b.data(), 2 * D, D, 2, 3, c.data(), 2 * D, D), ippStsNoErr);
    EXPECT_EQ(c, (std::vector<double>{4, 5, 10, 11}));
    // b is now declared 2 x 2, so its height 2 no longer matches the width 3 of a.
    EXPECT_EQ(ippmMul_mm_64f(a.data(), 3 * D, D, 3, 2, b.data(), 2 * D, D, 2, 2, c.data(), 2 * D, D), ippStsSizeErr);
}

TEST(IppmMul, OneMatrixTimesVectorArray) {
    // [1 0 5; 0 1 -2; 0 0 1] on the homogeneous points (1, 2), (-3, 4) stored down columns.
    const std::vector<double> m = {1, 0, 5, 0, 1, -2, 0, 0, 1};
    const std::vector<double> v = {1, -3, 2, 4, 1, 1};
    std::vector<double> out(6);
    // The matrix shifts points by (5, -2): (1, 2) goes to (6, 0) and (-3, 4) to (2, 2). The
    // results are stored down columns like the input, so out begins with both x values.
    ASSERT_EQ(ippmMul_mva_64f(m.data(), 3 * D, D, 3, 3, v.data(), D, 2 * D, 3, out.data(), D, 2 * D, 2), ippStsNoErr);
    EXPECT_EQ(out, (std::vector<double>{6, 2, 0, 2, 1, 1}));
    EXPECT_EQ(ippmMul_mva_64f(m.data(), 3 * D, D, 3, 3, v.data(), D, 2 * D, 2, out.data(), D, 2 * D, 2),
              ippStsSizeErr);
}

TEST(IppmMul, ListedMatricesTimesListedVectors) {
    const std::vector<float> m0 = {2, 0, 0, 3}, m1 = {0, 1, 1, 0};
    const std::vector<float> v0 = {1, 1}, v1 = {5, 7};
    std::vector<float> r0(2), r1(2);
    const float* ms[2] = {m0.data(), m1.data()};
    const float* vs[2] = {v0.data(), v1.data()};
    float* rs[2] = {r0.data(), r1.data()};
    // Shifts of 0 use the listed pointers as they are. diag(2, 3) scales (1, 1) to (2, 3), and the
    // exchange matrix turns (5, 7) into (7, 5).
    ASSERT_EQ(ippmMul_mava_32f_L(ms, 0, 2 * F, F, 2, 2, vs, 0, F, 2, rs, 0, F, 2), ippStsNoErr);
    EXPECT_EQ(r0, (std::vector<float>{2, 3}));
    EXPECT_EQ(r1, (std::vector<float>{7, 5}));
}

TEST(IppmLComb, TwoVectors) {
    const std::vector<float> x = {1, 2, 3}, y = {10, 20, 30};
    std::vector<float> d(3);
    // Each element is 2 x - 0.5 y, for instance 2 x 1 - 0.5 x 10 = -3.
    ASSERT_EQ(ippmLComb_vv_32f(x.data(), F, 2.0f, y.data(), F, -0.5f, d.data(), F, 3), ippStsNoErr);
    EXPECT_EQ(d, (std::vector<float>{-3, -6, -9}));
    EXPECT_EQ(ippmLComb_vv_32f(x.data(), F, 2.0f, y.data(), F, -0.5f, d.data(), F, 0), ippStsSizeErr);
    EXPECT_EQ(ippmLComb_vv_32f(x.data(), 0, 2.0f, y.data(), F, -0.5f, d.data(), F, 3), ippStsStrideErr);
}

}  // namespace
