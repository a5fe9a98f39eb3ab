// Batched small-matrix algebra: determinants, solutions with and without a mask,
// and one matrix applied to a batch of vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/VectorBlock.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Row;
using common_test::Values;
using common_test::Vec;

namespace {

// Many small systems are solved in one call, with entry e of matrix j stored at row e, column j,
// and vectors laid out likewise. Blocks and Columns build that layout from readable lists, and
// Column reads one result back. In the masked solver the mask is both input and output: non-zero
// selects a system, and afterwards 255 marks a solved one and 0 a skipped one, whose solution
// column is zeroed. The unmasked solver instead fails the whole call on a singular matrix. Typed
// tests repeat the shared checks for float and double.
const std::string kSquare = Msg("Works only for square matricesSizes mismatch");
// The float masked solver raises this text, which differs from kSquare by one letter; the
// comparison is literal, so the two must stay separate.
const std::string kSquareFloat = Msg("Woks only for square matricesSizes mismatch");
const std::string kSizes = Msg("Sizes mismatch");

// n x n matrices (row-major values) stored one per column.
template <class T>
Array2dT<T> Blocks(int n, const std::vector<std::vector<double>>& matrices) {
    const int count = static_cast<int>(matrices.size());
    // One column per matrix and one row per entry. For {1, 2, 3, 4} and {2, 0, 0, 2} the rows are
    // (1, 2), (2, 0), (3, 0) and (4, 2).
    Array2dT<T> a(Size2d<int>(count, n * n), C1);
    // Every inner list needs at least n * n values; a shorter one would be read past its end.
    for (int j = 0; j < count; ++j)
        for (int e = 0; e < n * n; ++e) a.GetRowData(e)[j] = static_cast<T>(matrices[j][e]);
    return a;
}

// Vectors stored one per column.
template <class T>
Array2dT<T> Columns(const std::vector<std::vector<double>>& vectors) {
    const int count = static_cast<int>(vectors.size());
    // The first vector sets the length, so the list must not be empty and the others must be at
    // least as long.
    const int len = static_cast<int>(vectors[0].size());
    Array2dT<T> a(Size2d<int>(count, len), C1);
    for (int j = 0; j < count; ++j)
        for (int k = 0; k < len; ++k) a.GetRowData(k)[j] = static_cast<T>(vectors[j][k]);
    return a;
}

template <class T>
std::vector<T> Column(const Array2dT<T>& a, int j) {
    // The result is a copy, so it compares directly with a literal vector.
    std::vector<T> out;
    for (int k = 0; k < a.GetHeight(); ++k) out.push_back(a.GetRowData(k)[j]);
    return out;
}

// The fixture holds no state; it exists so that one test body runs for both precisions.
template <class T>
class BlockTyped : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BlockTyped, Precisions);

TYPED_TEST(BlockTyped, Determinants) {
    using T = TypeParam;
    VectorNT<T> det(2);
    // 1 * 4 - 2 * 3 = -2 and 2 * 2 - 0 = 4, exact in both precisions.
    BlockDeterminants(Size2d<int>(2, 2), Blocks<T>(2, {{1, 2, 3, 4}, {2, 0, 0, 2}}), det);
    EXPECT_EQ(Values(det), (std::vector<T>{-2, 4}));
    // Four rows do not fit 2 x 3 blocks either, so the text fixes that squareness is tested before
    // the sizes.
    EXPECT_EQ(ErrorOf([&] { BlockDeterminants(Size2d<int>(2, 3), Blocks<T>(2, {{1, 2, 3, 4}}), det); }), kSquare);
    EXPECT_EQ(ErrorOf([&] { BlockDeterminants(Size2d<int>(3, 3), Blocks<T>(2, {{1, 2, 3, 4}}), det); }), kSizes);
    // The block size fits here; one matrix for two determinants is the mismatch.
    EXPECT_EQ(ErrorOf([&] { BlockDeterminants(Size2d<int>(2, 2), Blocks<T>(2, {{1, 2, 3, 4}}), det); }), kSizes);
}

// Three 2 x 2 systems, the middle one singular; solutions (1, 2) and (2, 1).
template <class T>
struct ThreeSystems {
    // The determinants are 8, 1 * 4 - 2 * 2 = 0 and -2. The third system reads x + y = 3, x - y =
    // 1. Member initializers give each object fresh arrays, which matters because solving
    // overwrites x.
    Array2dT<T> a = Blocks<T>(2, {{2, 0, 0, 4}, {1, 2, 2, 4}, {1, 1, 1, -1}});
    Array2dT<T> b = Columns<T>({{2, 8}, {1, 1}, {3, 1}});
    // The 9s make a column that the solver forgot to zero visible.
    Array2dT<T> x = Columns<T>({{9, 9}, {9, 9}, {9, 9}});
};

template <class T>
void ExpectNear(const std::vector<T>& got, const std::vector<double>& want) {
    // ASSERT_EQ leaves this helper before a shorter vector can be indexed; it does not end the
    // calling test.
    ASSERT_EQ(got.size(), want.size());
    // One tolerance serves both precisions, so it is wide enough for float.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
}

TYPED_TEST(BlockTyped, MaskedSolveSkipsSingularSystems) {
    using T = TypeParam;
    ThreeSystems<T> s;
    VectorNT<unsigned char> mask = Vec<unsigned char>({255, 255, 255});
    SolveBlocksMasked(Size2d<int>(2, 2), s.a, s.b, s.x, mask);
    EXPECT_EQ(Values(mask), (std::vector<unsigned char>{255, 0, 255}));
    ExpectNear(Column(s.x, 0), {1, 2});
    // A skipped system must give exact zeros in place of the 9s.
    EXPECT_EQ(Column(s.x, 1), (std::vector<T>{0, 0}));
    ExpectNear(Column(s.x, 2), {2, 1});
}

TYPED_TEST(BlockTyped, MaskedSolveHonoursTheCallersMask) {
    using T = TypeParam;
    ThreeSystems<T> s;
    // A regular system left out stays unsolved with a zero column; any non-zero entry
    // selects and comes back as 255.
    VectorNT<unsigned char> mask = Vec<unsigned char>({0, 1, 7});
    SolveBlocksMasked(Size2d<int>(2, 2), s.a, s.b, s.x, mask);
    // Selection and regularity must both hold: system 0 is regular but not selected, system 1 is
    // selected but singular, and system 2 is both, so its 7 becomes 255.
    EXPECT_EQ(Values(mask), (std::vector<unsigned char>{0, 0, 255}));
    EXPECT_EQ(Column(s.x, 0), (std::vector<T>{0, 0}));
    EXPECT_EQ(Column(s.x, 1), (std::vector<T>{0, 0}));
    ExpectNear(Column(s.x, 2), {2, 1});

    // Nothing selectable: every column zero, no error.
    ThreeSystems<T> t;
    VectorNT<unsigned char> none = Vec<unsigned char>({0, 255, 0});
    // The one selected system is the singular one, so nothing is left to solve.
    SolveBlocksMasked(Size2d<int>(2, 2), t.a, t.b, t.x, none);
    EXPECT_EQ(Values(none), (std::vector<unsigned char>{0, 0, 0}));
    for (int j = 0; j < 3; ++j) EXPECT_EQ(Column(t.x, j), (std::vector<T>{0, 0}));
}

TYPED_TEST(BlockTyped, MaskedSolveRefusals) {
    using T = TypeParam;
    ThreeSystems<T> s;
    VectorNT<unsigned char> shortMask = Vec<unsigned char>({255, 255});
    // A mask of the wrong length has its own text, unlike the array mismatches below.
    EXPECT_EQ(ErrorOf([&] { SolveBlocksMasked(Size2d<int>(2, 2), s.a, s.b, s.x, shortMask); }),
              Msg("Sizes mismatch: Src, SrcDst"));
    // This mask has the right length, so the refusals that follow come from the other arguments.
    VectorNT<unsigned char> mask = Vec<unsigned char>({255, 255, 255});
    // Three unknowns per system where the 2 x 2 blocks have two.
    Array2dT<T> x3 = Columns<T>({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(ErrorOf([&] { SolveBlocksMasked(Size2d<int>(2, 2), s.a, s.b, x3, mask); }), kSizes);
    Array2dT<T> b2 = Columns<T>({{0, 0}, {0, 0}});
    EXPECT_EQ(ErrorOf([&] { SolveBlocksMasked(Size2d<int>(2, 2), s.a, b2, s.x, mask); }), kSizes);
    // Non-square blocks: 2 wide, 3 high, six entries per matrix.
    Array2dT<T> a23(Size2d<int>(3, 6), C1), b23(Size2d<int>(3, 2), C1), x23(Size2d<int>(3, 3), C1);
    // The masked text depends on the precision; the unmasked float solver below uses kSquare.
    const std::string expected = std::is_same_v<T, float> ? kSquareFloat : kSquare;
    EXPECT_EQ(ErrorOf([&] { SolveBlocksMasked(Size2d<int>(2, 3), a23, b23, x23, mask); }), expected);
    // For double this branch is discarded, so no SolveBlocks call on double arrays is compiled.
    if constexpr (std::is_same_v<T, float>) {
        EXPECT_EQ(ErrorOf([&] { SolveBlocks(Size2d<int>(2, 3), a23, b23, x23); }), kSquare);
    }
}

TEST(SolveBlocksMasked, DeterminantExactlyAtTheThreshold) {
    // diag(2^-23, 1): the double solver takes it, the float one skips it.
    const double eps = std::ldexp(1.0, -23);
    VectorNT<unsigned char> md = Vec<unsigned char>({255});
    Array2dT<double> xd(Size2d<int>(1, 2), C1);
    SolveBlocksMasked(Size2d<int>(2, 2), Blocks<double>(2, {{eps, 0, 0, 1}}), Columns<double>({{eps, 3}}), xd, md);
    EXPECT_EQ(md.GetData()[0], 255);
    // eps / eps = 1 and 3 / 1 = 3: the small pivot must not spoil the solution.
    EXPECT_NEAR(xd.GetRowData(0)[0], 1.0, 1e-12);
    EXPECT_NEAR(xd.GetRowData(1)[0], 3.0, 1e-12);

    VectorNT<unsigned char> mf = Vec<unsigned char>({255});
    Array2dT<float> xf(Size2d<int>(1, 2), C1);
    SolveBlocksMasked(Size2d<int>(2, 2), Blocks<float>(2, {{eps, 0, 0, 1}}), Columns<float>({{eps, 3}}), xf, mf);
    // At equality the float solver needs a larger determinant, so the system is marked 0 and its
    // column zeroed.
    EXPECT_EQ(mf.GetData()[0], 0);
    EXPECT_EQ(xf.GetRowData(0)[0], 0.0f);
    EXPECT_EQ(xf.GetRowData(1)[0], 0.0f);
}

TEST(SolveBlocks, SolvesEverySystemAndRefusesASingularOne) {
    // 3 x 3: diag(1, 2, 4) x = (1, 2, 4) -> (1, 1, 1); a permutation x = (3, 1, 2) -> (1, 2, 3).
    Array2dT<float> a = Blocks<float>(3, {{1, 0, 0, 0, 2, 0, 0, 0, 4}, {0, 1, 0, 0, 0, 1, 1, 0, 0}});
    // The rows of the second matrix pick unknowns 1, 2 and 0, so the right-hand side (2, 3, 1)
    // belongs to the solution (1, 2, 3).
    Array2dT<float> b = Columns<float>({{1, 2, 4}, {2, 3, 1}});
    Array2dT<float> x(Size2d<int>(2, 3), C1);
    SolveBlocks(Size2d<int>(3, 3), a, b, x);
    ExpectNear(Column(x, 0), {1, 1, 1});
    ExpectNear(Column(x, 1), {1, 2, 3});

    // The second row is zero. Without a mask there is no way to leave the system out, so the call
    // fails.
    Array2dT<float> s = Blocks<float>(2, {{1, 2, 0, 0}});
    Array2dT<float> sb = Columns<float>({{1, 1}});
    Array2dT<float> sx(Size2d<int>(1, 2), C1);
    EXPECT_EQ(ErrorOf([&] { SolveBlocks(Size2d<int>(2, 2), s, sb, sx); }),
              Msg("ippStsDivByZeroErr: An attempt to divide by zero"));
    // b holds two right-hand sides of length 3 for a single 2 x 2 system.
    EXPECT_EQ(ErrorOf([&] { SolveBlocks(Size2d<int>(2, 2), s, b, sx); }), kSizes);
}

TEST(MultiplyMatrixVectors, ShiftsHomogeneousPoints) {
    Array2dT<double> m(Size2d<int>(3, 3), C1);
    const double values[] = {1, 0, 5, 0, 1, -2, 0, 0, 1};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.GetRowData(r)[c] = values[r * 3 + c];
    // The third component is 1, so the last matrix column acts as a shift by (5, -2).
    const Array2dT<double> v = Columns<double>({{0, 0, 1}, {1, 2, 1}, {-3, 4, 1}});
    Array2dT<double> out(Size2d<int>(3, 3), C1);
    MultiplyMatrixVectors(m, v, out);
    // Results are also one per column: (0, 0) goes to (5, -2), (1, 2) to (6, 0) and (-3, 4) to (2,
    // 2), and this row collects the first components.
    EXPECT_EQ(Row(out, 0), (std::vector<double>{5, 6, 2}));
    EXPECT_EQ(Row(out, 1), (std::vector<double>{-2, 0, 2}));
    EXPECT_EQ(Row(out, 2), (std::vector<double>{1, 1, 1}));

    Array2dT<double> wrong(Size2d<int>(2, 3), C1);
    EXPECT_EQ(ErrorOf([&] { MultiplyMatrixVectors(m, v, wrong); }), kSizes);
    // Vectors of length 2 do not fit a matrix with 3 columns.
    EXPECT_EQ(ErrorOf([&] { MultiplyMatrixVectors(m, Columns<double>({{1, 2}}), out); }), kSizes);
}

}  // namespace

TEST(SolveBlocksMasked, SmallSystemsOfFourToEightUnknowns) {
    // For every size 4 .. 8: random well-conditioned systems against an elimination in
    // long double written here, a singular system (two equal rows) and a system whose
    // determinant is just under 2^-23 left out, one de-selected by the caller, and one
    // with a NaN that takes the QR route (solved to NaN, marked).
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int n = 4; n <= 8; ++n) {
        // Systems 0 to 4 are compared with the reference, 5 is singular, 6 has the small
        // determinant, 7 is de-selected and 8 contains the NaN.
        const int count = 9;
        std::vector<std::vector<double>> mats(count), rhs(count);
        for (int j = 0; j < count; ++j) {
            mats[j].resize(static_cast<std::size_t>(n) * n);
            rhs[j].resize(n);
            for (int r = 0; r < n; ++r) {
                // Adding 3 puts the diagonal between 2 and 4, while the other entries stay within
                // 1 in magnitude.
                for (int c = 0; c < n; ++c) mats[j][r * n + c] = d(rng) + (r == c ? 3.0 : 0.0);
                rhs[j][r] = d(rng) * 10;
            }
        }
        // Row 0 is copied over row 1. These edits must come before Blocks copies mats for the
        // solver.
        for (int c = 0; c < n; ++c) mats[5][n + c] = mats[5][c];  // singular
        // The diagonal is (2^-24, 1, ..., 1), so the determinant is 2^-24, half the threshold.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) mats[6][r * n + c] = r == c ? (r == 0 ? std::ldexp(1.0, -24) : 1.0) : 0.0;
        // Entry 3 lies in row 0 for these sizes, since n is at least 4.
        mats[8][3] = std::nan("");
        VectorNT<unsigned char> mask(count);
        mask.Set(255);
        mask.GetData()[7] = 0;
        Array2dT<double> X = Columns<double>(std::vector<std::vector<double>>(count, std::vector<double>(n, 9.0)));
        SolveBlocksMasked(Size2d<int>(n, n), Blocks<double>(n, mats), Columns<double>(rhs), X, mask);
        EXPECT_EQ(Values(mask), (std::vector<unsigned char>{255, 255, 255, 255, 255, 0, 0, 0, 255})) << n;
        for (int j = 0; j < 5; ++j) {
            // Gaussian elimination with partial pivoting in long double.
            std::vector<std::vector<long double>> a(n, std::vector<long double>(n + 1));
            // Column n carries the right-hand side, so row operations update it together with the
            // matrix.
            for (int r = 0; r < n; ++r) {
                for (int c = 0; c < n; ++c) a[r][c] = mats[j][r * n + c];
                a[r][n] = rhs[j][r];
            }
            for (int k = 0; k < n; ++k) {
                int p = k;
                for (int i = k + 1; i < n; ++i)
                    if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
                // Whole rows are exchanged, right-hand side included, so the order of the unknowns
                // does not change.
                std::swap(a[p], a[k]);
                // Rows above the pivot are cleared as well as those below. The matrix ends up
                // diagonal and needs no back substitution.
                for (int i = 0; i < n; ++i) {
                    if (i == k) continue;
                    // The factor is taken before the inner loop, whose first step overwrites
                    // a[i][k].
                    const long double l = a[i][k] / a[k][k];
                    for (int c = k; c <= n; ++c) a[i][c] -= l * a[k][c];
                }
            }
            const std::vector<double> x = Column(X, j);
            for (int r = 0; r < n; ++r) EXPECT_NEAR(x[r], static_cast<double>(a[r][n] / a[r][r]), 1e-12) << n << j << r;
        }
        for (int j : {5, 6, 7}) EXPECT_EQ(Column(X, j), std::vector<double>(n, 0.0)) << n << " " << j;
        // NaN is unequal to itself, so an equality check could not confirm it.
        for (double v : Column(X, 8)) EXPECT_TRUE(std::isnan(v)) << n;
    }
}
