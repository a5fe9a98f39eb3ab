// PhantomMex end to end: hand-worked small ellipses, the built-in heads against a
// direct point-in-ellipse test, names, sizes and table errors.
#include <cmath>
#include <cstdint>

#include "ProjectionTestSupport.h"

namespace {

using zoraru::Array;

// Runs PhantomMex and compares its images with pixels worked out by hand or with Reference, which
// evaluates the ellipse sum again point by point. Table packs rows into the m x 6 input, and Image
// makes a one-output call, checks the n x n size and returns the pixels. A row holds intensity,
// two semi-axes, centre x, centre y and an angle in degrees. kModified is the table expected by
// default; the other head is built from it by changing the intensities alone. Images and tables
// are column-major, so pixel (i, j) is element i + n * j.
const double kModified[10][6] = {
    {1.0, 0.69, 0.92, 0, 0, 0},         {-0.98, 0.6624, 0.874, 0, -0.0184, 0}, {-0.02, 0.11, 0.31, 0.22, 0, -18},
    {-0.02, 0.16, 0.41, -0.22, 0, 18},  {0.01, 0.21, 0.25, 0, 0.35, 0},        {0.01, 0.046, 0.046, 0, 0.1, 0},
    {0.01, 0.046, 0.046, 0, -0.1, 0},   {0.01, 0.046, 0.023, -0.08, -0.605, 0}, {0.01, 0.023, 0.023, 0, -0.606, 0},
    {0.01, 0.023, 0.046, 0.06, -0.605, 0}};

// Column-major m x 6 table.
Array Table(const std::vector<std::vector<double>>& rows) {
    const unsigned m = static_cast<unsigned>(rows.size());
    std::vector<double> v(m * 6);
    // Each row must hold six values, since rows[k][c] is read without a check. With two rows, the
    // second semi-axis (c = 2) of row 1 lands at 1 + 2 * 2 = 5.
    for (unsigned k = 0; k < m; ++k)
        for (unsigned c = 0; c < 6; ++c) v[k + c * m] = rows[k][c];
    return zoraru::MakeNumeric<double>(v, {m, 6});
}

// Sum of the intensities of the ellipses holding the point of pixel (i, j).
double Reference(const double (*table)[6], int count, int n, int i, int j) {
    // e is both the centre index and the scale, so pixel centres run from -1 to 1. For n = 5, e =
    // 2: column 4 gives X = 1 and row 0 gives Y = 1, as rows count downwards while Y points up. n
    // must exceed 1, or both become 0 / 0.
    const double e = (n - 1) / 2.0;
    const double X = (j - e) / e, Y = (e - i) / e;
    double v = 0;
    for (int k = 0; k < count; ++k) {
        const double* t = table[k];
        const double phi = t[5] * 3.141592653589793 / 180;
        const double dx = X - t[3], dy = Y - t[4];
        // Turning the offset by -phi puts it on the ellipse's own axes, and dividing by the
        // semi-axes makes the ellipse a unit circle. With axes 0.5 and 0.2 at 90 degrees, the
        // point (0, 0.5) gives u = 1 and w = 0 up to rounding.
        const double u = (dx * std::cos(phi) + dy * std::sin(phi)) / t[1];
        const double w = (-dx * std::sin(phi) + dy * std::cos(phi)) / t[2];
        // The boundary counts as inside, which the hand-worked cases depend on.
        if (u * u + w * w <= 1) v += t[0];
    }
    return v;
}

class Phantom : public ProjectionTest {
protected:
    // n is only the side length expected; the size sent to PhantomMex must be among the inputs.
    std::vector<double> Image(const std::vector<const mxArray*>& inputs, unsigned n) {
        std::vector<Array> out = Ok("PhantomMex", 1, inputs);
        // Keeps out[0] from being read after a failed call; the empty vector then fails the
        // caller's comparison too.
        if (out.size() != 1) return {};
        EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{n, n}));
        return zoraru::Real<double>(out[0].get());
    }
};

TEST_F(Phantom, SmallEllipsesByHand) {
    Array circle = Table({{1, 1, 1, 0, 0, 0}});
    Array three = zoraru::MakeScalar(3.0);
    // For n = 3 the coordinates are -1, 0 and 1. Corners give 1 + 1 = 2 and stay out, while the
    // edge middles give exactly 1 and are in.
    EXPECT_EQ(Image({circle.get(), three.get()}, 3), (std::vector<double>{0, 1, 0, 1, 1, 1, 0, 1, 0}));

    // Row 2 is Y = 0; X = 0 and X = 1 lie on the boundary.
    Array ellipse = Table({{1, 0.5, 0.2, 0.5, 0, 0}});
    Array five = zoraru::MakeScalar(5.0);
    std::vector<double> want(25, 0.0);
    // Coordinates step by 0.5 here, so columns 2, 3 and 4 have u = -1, 0 and 1. The rows next to Y
    // = 0 give w = 0.5 / 0.2 = 2.5 and stay empty.
    for (int j : {2, 3, 4}) want[static_cast<std::size_t>(2 + 5 * j)] = 1;
    EXPECT_EQ(Image({ellipse.get(), five.get()}, 5), want);

    // Turned by 90 degrees the long axis stands upright in column 2.
    Array upright = Table({{1, 0.5, 0.2, 0, 0, 90}});
    std::fill(want.begin(), want.end(), 0.0);
    for (int i : {1, 2, 3}) want[static_cast<std::size_t>(i + 5 * 2)] = 1;
    EXPECT_EQ(Image({upright.get(), five.get()}, 5), want);

    // Overlapping ellipses add; n = 1 draws nothing.
    Array two = Table({{1, 1, 1, 0, 0, 0}, {2.5, 1, 1, 0, 0, 0}});
    EXPECT_EQ(Image({two.get(), three.get()}, 3), (std::vector<double>{0, 3.5, 0, 3.5, 3.5, 3.5, 0, 3.5, 0}));
    Array one = zoraru::MakeScalar(1.0);
    // The result is still a 1 x 1 image holding 0, although the circle covers the centre.
    EXPECT_EQ(Image({circle.get(), one.get()}, 1), (std::vector<double>{0}));
}

TEST_F(Phantom, DefaultIsTheModifiedHeadAtSize256) {
    std::vector<Array> out = Ok("PhantomMex", 2, {});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{256, 256}));
    EXPECT_EQ(DimsOf(out[1]), (std::vector<unsigned>{10, 6}));
    const std::vector<double> E = zoraru::Real<double>(out[1].get());
    // Entry (k, c) of the returned table is element k + 10 * c. Equality is exact because the
    // constants should come back without any arithmetic.
    for (int k = 0; k < 10; ++k)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(E[static_cast<std::size_t>(k + 10 * c)], kModified[k][c]);
    const std::vector<double> P = zoraru::Real<double>(out[0].get());
    // Counting first gives one failure for a wrong image instead of up to 65536 messages. The
    // 1e-12 margin absorbs rounding when intensities are added in another order.
    int mismatches = 0;
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i)
            if (std::fabs(P[static_cast<std::size_t>(i + 256 * j)] - Reference(kModified, 10, 256, i, j)) > 1e-12)
                ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Phantom, NamesMatchInAnyCaseAndPlace) {
    Array name = Text("SHEPP-LOGAN");
    Array lower = Text("shepp-logan");
    Array size = zoraru::MakeScalar(64.0);
    const std::vector<double> a = Image({name.get(), size.get()}, 64);
    // The same head is asked for with the arguments swapped and the name in lower case, so a must
    // equal b bit for bit.
    const std::vector<double> b = Image({size.get(), lower.get()}, 64);
    EXPECT_EQ(a, b);
    double table[10][6];
    for (int k = 0; k < 10; ++k)
        for (int c = 0; c < 6; ++c) table[k][c] = kModified[k][c];
    const double classic[10] = {1.0, -0.8, -0.2, -0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
    // Only column 0 changes; the geometry of both heads is the same.
    for (int k = 0; k < 10; ++k) table[k][0] = classic[k];
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR(a[static_cast<std::size_t>(i + 64 * j)], Reference(table, 10, 64, i, j), 1e-12);

    // A name replaces a given table, in the image and in E.
    Array circle = Table({{1, 1, 1, 0, 0, 0}});
    Array modified = Text("Modified Shepp-Logan");
    std::vector<Array> out = Ok("PhantomMex", 2, {circle.get(), modified.get()});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(DimsOf(out[0]), (std::vector<unsigned>{256, 256}));
    EXPECT_EQ(DimsOf(out[1]), (std::vector<unsigned>{10, 6}));
    // Element 1 is row 1 of column 0. The value -0.98 tells the modified head from the other one,
    // which has -0.8 there.
    EXPECT_EQ(zoraru::Real<double>(out[1].get())[1], -0.98);
}

TEST_F(Phantom, TwoSizesTakeTheSecondAndTablesComeBackAsGiven) {
    Array five = zoraru::MakeScalar(5.0);
    Array hundred = zoraru::MakeNumeric<std::int32_t>({100}, {1, 1});
    // The check sits inside Image: a 5 x 5 result would fail its size test, so the pixels are not
    // needed. The second size is also an int32, not a double.
    Image({five.get(), hundred.get()}, 100);
    Array table = Table({{1, 0.5, 0.4, 0.1, -0.2, 30}, {-0.5, 0.2, 0.1, 0, 0, 0}});
    std::vector<Array> out = Ok("PhantomMex", 2, {table.get()});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(DimsOf(out[1]), (std::vector<unsigned>{2, 6}));
    EXPECT_EQ(zoraru::Real<double>(out[1].get()), zoraru::Real<double>(table.get()));
    // An integer table is read by value.
    Array ints = zoraru::MakeNumeric<std::int16_t>({1, 1, 1, 0, 0, 0}, {1, 6});
    Array three = zoraru::MakeScalar(3.0);
    EXPECT_EQ(Image({ints.get(), three.get()}, 3), (std::vector<double>{0, 1, 0, 1, 1, 1, 0, 1, 0}));
}

TEST_F(Phantom, BadTablesAndSizesAreRefused) {
    // Errors are compared character for character, so this spelling must stay equal to the one the
    // function reports.
    const std::string shape = Msg("Ellipse paramater should be a matrix of the form [n,6]");
    Array five = zoraru::MakeNumeric<double>(std::vector<double>(10, 0.5), {2, 5});
    Array seven = zoraru::MakeNumeric<double>(std::vector<double>(7, 0.5), {1, 7});
    EXPECT_EQ(ErrorOf("PhantomMex", 1, {five.get()}), shape);
    EXPECT_EQ(ErrorOf("PhantomMex", 1, {seven.get()}), shape);
    // Six columns are not enough: a third dimension of 2 makes the table invalid.
    Array cube = zoraru::MakeNumeric<double>(std::vector<double>(12, 0.5), {1, 6, 2});
    EXPECT_EQ(ErrorOf("PhantomMex", 1, {cube.get()}), shape);
    // A lone scalar is taken as a size, not as a table of the wrong shape. The argument number in
    // the message follows the position, #1 here and #2 after a table.
    Array half = zoraru::MakeScalar(2.5);
    EXPECT_EQ(ErrorOf("PhantomMex", 1, {half.get()}),
              Msg("Error while checking input argument #1, \"Size\"\nExpecting integer values."));
    Array zero = zoraru::MakeScalar(0.0);
    Array table = Table({{1, 1, 1, 0, 0, 0}});
    EXPECT_EQ(ErrorOf("PhantomMex", 1, {table.get(), zero.get()}),
              Msg("Error while checking input argument #2, \"Size\"\nExpecting positive values."));
    Array letter = Text("x");
    // Text that names no head is reported as a bad size; only that part of the message is fixed
    // here.
    EXPECT_NE(ErrorOf("PhantomMex", 1, {letter.get()}).find("\"Size\""), std::string::npos);
    // n x n doubles past 2^31 - 1 bytes, up to sizes whose n * n * 8 passes 2^63.
    Array huge[] = {zoraru::MakeScalar(16384), zoraru::MakeScalar(1e6),
                    zoraru::MakeNumeric<std::int64_t>({std::int64_t(3037000500)}, {1, 1}),
                    zoraru::MakeNumeric<std::int64_t>({INT64_MAX}, {1, 1}),
                    zoraru::MakeNumeric<std::uint64_t>({UINT64_MAX}, {1, 1})};
    // 16384 * 16384 * 8 is 2^31, one byte over the limit. 3037000500 squared already passes 2^63 -
    // 1 before the factor 8, so a wrapped product could look small. Each size is tried alone and
    // after a table.
    for (const Array& n : huge) {
        EXPECT_EQ(ErrorOf("PhantomMex", 1, {n.get()}), Msg("Memory allocation failed"));
        EXPECT_EQ(ErrorOf("PhantomMex", 1, {table.get(), n.get()}), Msg("Memory allocation failed"));
    }
    Array a = zoraru::MakeScalar(3.0);
    EXPECT_EQ(ErrorOf("PhantomMex", 1, {a.get(), a.get(), a.get()}),
              Msg("Phantom: number of input arguments must be at most 2."));
}

}  // namespace
