// GenFilterMex end to end: the fixed tables, the computed kernels against their
// formulas and known values, name and parameter handling, and messages.
#include <cmath>
#include <string>
#include <vector>

#include "FilterTestSupport.h"

using zoraru::Array;

namespace {

// Each Named overload wraps the filter name as a text array, passes it with up to two parameters
// to Kernel, and gets back rows that the tests compare with matrices written in reading order.
// Comparisons with EXPECT_EQ are exact, including the zeros; computed kernels mostly use a
// tolerance.
class GenFilter : public EntryPointTest {
protected:
    // The kernel as rows of a matrix (row r, column c).
    std::vector<std::vector<double>> Kernel(const std::vector<const mxArray*>& in) {
        zoraru::Result r = Call("GenFilterMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        // EXPECT_TRUE records a failure but does not leave the function, and ASSERT_TRUE cannot be
        // used in a function that returns a value. This return keeps outputs[0] from being read
        // after a failed call.
        if (!r.ok()) return {};
        const std::vector<unsigned> d = DimsOf(r.outputs[0]);
        const std::vector<double> v = zoraru::Real<double>(r.outputs[0].get());
        std::vector<std::vector<double>> rows(d[0], std::vector<double>(d[1]));
        // The output is stored column by column, so row i of column c sits at c * d[0] + i. In a 2
        // x 3 kernel, row 1 of column 2 is v[5].
        for (unsigned c = 0; c < d[1]; ++c)
            for (unsigned i = 0; i < d[0]; ++i) rows[i][c] = v[c * d[0] + i];
        return rows;
    }
    // The vector given to Kernel holds raw pointers, so n must stay a named local that outlives
    // the call.
    std::vector<std::vector<double>> Named(const std::string& name) {
        Array n = Text(name);
        return Kernel({n.get()});
    }
    std::vector<std::vector<double>> Named(const std::string& name, const Array& p1) {
        Array n = Text(name);
        return Kernel({n.get(), p1.get()});
    }
    std::vector<std::vector<double>> Named(const std::string& name, const Array& p1, const Array& p2) {
        Array n = Text(name);
        return Kernel({n.get(), p1.get(), p2.get()});
    }
};

using Rows = std::vector<std::vector<double>>;

double GenSum(const Rows& k) {
    double s = 0;
    for (const auto& r : k)
        for (double v : r) s += v;
    return s;
}

TEST_F(GenFilter, FixedTables) {
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(Named("sobel"), (Rows{{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}}));
    // The mixed-case name must be accepted. The size comes before the direction, so a direction
    // cannot be given to sobel here without a size.
    EXPECT_EQ(Named("Sobel", zoraru::MakeScalar(3), Text("x")), (Rows{{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}}));
    EXPECT_EQ(Named("sobel", zoraru::MakeScalar(3), Text("xy")), (Rows{{-1, 0, 1}, {0, 0, 0}, {1, 0, -1}}));
    EXPECT_EQ(Named("sobel", zoraru::MakeScalar(3), Text("xx")), (Rows{{1, -2, 1}, {2, -4, 2}, {1, -2, 1}}));
    EXPECT_EQ(Named("sobel", zoraru::MakeScalar(5), Text("yy"))[1], (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Named("prewitt"), (Rows{{1, 1, 1}, {0, 0, 0}, {-1, -1, -1}}));
    // Unlike sobel, prewitt takes the direction as its first parameter, with no size before it.
    EXPECT_EQ(Named("prewitt", Text("x")), (Rows{{-1, 0, 1}, {-1, 0, 1}, {-1, 0, 1}}));
    // The sign is opposite to sobel and prewitt in "x": the positive column is on the left.
    EXPECT_EQ(Named("scharr", Text("x")), (Rows{{3, 0, -3}, {10, 0, -10}, {3, 0, -3}}));
    EXPECT_EQ(Named("roberts"), (Rows{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}));
    EXPECT_EQ(Named("roberts", Text("DOWN")), (Rows{{0, 0, 0}, {0, 1, 0}, {0, 0, -1}}));
    EXPECT_EQ(Named("highpass"), (Rows{{-1, -1, -1}, {-1, 8, -1}, {-1, -1, -1}}));
    // The centre balances 24 neighbours of -1, as 5 * 5 - 1 = 24, just as 8 balances them in the 3
    // x 3 table.
    EXPECT_EQ(Named("highpass", zoraru::MakeScalar(5))[2][2], 24);
    EXPECT_EQ(Named("lowpass", zoraru::MakeScalar(5))[0][0], 1.0 / 25);
    // The size vector is rows first, then columns: {2, 3} gives two rows of three, each weight 1 /
    // 6.
    EXPECT_EQ(Named("box", zoraru::MakeNumeric<double>({2, 3}, {1, 2})), Rows(2, std::vector<double>(3, 1.0 / 6)));
    EXPECT_EQ(Named("average", zoraru::MakeNumeric<double>({2, 3}, {1, 2})), Rows(2, std::vector<double>(3, 1.0 / 6)));
    const Rows lap = Named("laplacian");
    // The three values fit a default alpha of 0.2: 0.2 / 1.2 = 1/6 in the corners, 0.8 / 1.2 = 2/3
    // at the sides and -4 / 1.2 = -10/3 in the centre.
    EXPECT_NEAR(lap[0][0], 1.0 / 6, 1e-15);
    EXPECT_NEAR(lap[0][1], 2.0 / 3, 1e-15);
    EXPECT_NEAR(lap[1][1], -10.0 / 3, 1e-15);
    EXPECT_EQ(Named("unsharp", zoraru::MakeScalar(0)), (Rows{{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}}));
}

TEST_F(GenFilter, GaussianAndLoG) {
    const Rows g = Named("gaussian");
    // These numbers are a 3 x 3 kernel with sigma 0.5. The weights before scaling are 1, exp(-2)
    // and exp(-4), which sum to about 1.6146, and 1 / 1.6146 = 0.6193.
    EXPECT_NEAR(g[1][1], 0.6193, 1e-4);
    EXPECT_NEAR(g[0][0], 0.0113, 1e-4);
    EXPECT_NEAR(GenSum(g), 1.0, 1e-15);
    // Against the formula: a 3 x 5 kernel, sigma 1.3.
    const Rows g35 = Named("GAUSSIAN", zoraru::MakeNumeric<double>({3, 5}, {1, 2}), zoraru::MakeScalar(1.3));
    ASSERT_EQ(g35.size(), 3u);
    ASSERT_EQ(g35[0].size(), 5u);
    // The normalizer is summed over the same offsets as the check below. Offsets count from the
    // centre, so r = -1, c = -2 is element [0][0].
    double s = 0;
    for (int r = -1; r <= 1; ++r)
        for (int c = -2; c <= 2; ++c) s += std::exp(-(r * r + c * c) / (2 * 1.3 * 1.3));
    for (int r = -1; r <= 1; ++r)
        for (int c = -2; c <= 2; ++c)
            EXPECT_NEAR(g35[r + 1][c + 2], std::exp(-(r * r + c * c) / (2 * 1.3 * 1.3)) / s, 1e-15);
    const Rows log = Named("log");
    EXPECT_NEAR(log[2][2], -4.9048, 1e-4);
    EXPECT_NEAR(log[0][0], 0.0448, 1e-4);
    EXPECT_NEAR(log[1][2], 0.7146, 1e-4);
    // The weights must cancel, so that a flat image gives zero.
    EXPECT_NEAR(GenSum(log), 0.0, 1e-12);
}

TEST_F(GenFilter, DiskAndMotion) {
    const Rows d1 = Named("disk", zoraru::MakeScalar(1));
    // With four equal sides and four equal corners these add up to one: 0.3111 + 4 * 0.1388 + 4 *
    // 0.0334 = 0.9999, within the rounding of the constants.
    EXPECT_NEAR(d1[1][1], 0.3111, 1e-4);
    EXPECT_NEAR(d1[0][1], 0.1388, 1e-4);
    EXPECT_NEAR(d1[0][0], 0.0334, 1e-4);
    EXPECT_EQ(Named("disc", zoraru::MakeScalar(0.5)), (Rows{{1}}));
    const Rows d2 = Named("disc", zoraru::MakeScalar(2));
    ASSERT_EQ(d2.size(), 5u);
    // The corner cell's nearest point is (1.5, 1.5), about 2.12 from the centre and so outside
    // radius 2. Its weight must be exactly zero.
    EXPECT_EQ(d2[0][0], 0);
    EXPECT_NEAR(GenSum(d2), 1, 1e-15);
    // An even length is centred by giving both end cells half weight: 0.5 + 3 + 0.5 = 4, so the
    // ends are 0.5 / 4 = 0.125.
    EXPECT_EQ(Named("motion", zoraru::MakeScalar(4)), (Rows{{0.125, 0.25, 0.25, 0.25, 0.125}}));
    EXPECT_EQ(Named("motion", zoraru::MakeScalar(9)), (Rows{std::vector<double>(9, 1.0 / 9)}));
    const Rows m90 = Named("motion", zoraru::MakeScalar(3), zoraru::MakeScalar(90));
    ASSERT_EQ(m90.size(), 3u);
    for (const auto& r : m90) EXPECT_NEAR(r[0], 1.0 / 3, 1e-15);
    EXPECT_EQ(Named("motion", zoraru::MakeScalar(1), zoraru::MakeScalar(33)), (Rows{{1}}));
    // Angles 180 degrees apart describe the same line. The comparison is exact, so even a rounding
    // difference between the two angles would fail.
    EXPECT_EQ(Named("motion", zoraru::MakeScalar(9), zoraru::MakeScalar(-30)),
              Named("motion", zoraru::MakeScalar(9), zoraru::MakeScalar(150)));
    EXPECT_EQ(Named("motion", zoraru::MakeScalar(5), zoraru::MakeScalar(180)),
              Named("motion", zoraru::MakeScalar(5), zoraru::MakeScalar(0)));
    const Rows m45 = Named("motion", zoraru::MakeScalar(5), zoraru::MakeScalar(45));
    ASSERT_EQ(m45.size(), 5u);
    // A positive angle turns counterclockwise: at 45 degrees the line runs from bottom left to top
    // right, and the other two corners stay empty.
    EXPECT_GT(m45[4][0], 0);
    EXPECT_GT(m45[0][4], 0);
    EXPECT_EQ(m45[0][0], 0);
    EXPECT_EQ(m45[4][4], 0);
    // A whole number of turns far beyond the 32-bit range still reduces to 0 degrees.
    EXPECT_EQ(Named("motion", zoraru::MakeScalar(5), zoraru::MakeScalar(180.0 * 1e10)),
              Named("motion", zoraru::MakeScalar(5), zoraru::MakeScalar(0)));
}

TEST_F(GenFilter, Errors) {
    Array lap = Text("laplacian"), alpha = zoraru::MakeScalar(1.5);
    EXPECT_EQ(ErrorOf("GenFilterMex", 1, {lap.get(), alpha.get()}), Msg("Parameter legal values are between 0 and 1"));
    Array gauss = Text("gauss");
    // A shortened name is not accepted as gaussian; the full name must appear in the message.
    EXPECT_NE(ErrorOf("GenFilterMex", 1, {gauss.get()}).find("gaussian"), std::string::npos);
    Array sobel = Text("sobel"), four = zoraru::MakeScalar(4);
    EXPECT_EQ(ErrorOf("GenFilterMex", 1, {sobel.get(), four.get()}), Msg("Sobel mask size can be 3, 5"));
    Array x = Text("X"), three = zoraru::MakeScalar(3);
    // Sobel directions are case sensitive: "X" is refused here while "x" works in FixedTables,
    // although roberts accepts "DOWN".
    EXPECT_EQ(ErrorOf("GenFilterMex", 1, {sobel.get(), three.get(), x.get()}),
              Msg("The order of the derivative must be 1,2"));
    // The same input succeeds with one output, so asking for two is what makes this call fail.
    EXPECT_FALSE(Call("GenFilterMex", 2, {sobel.get()}).ok());
    EXPECT_FALSE(Call("GenFilterMex", 1, {}).ok());
}

}  // namespace
