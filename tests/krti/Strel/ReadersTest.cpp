// The ZORARU readers of connectivities and structuring elements.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MatLink.h"
#include "Strel/Mex2Conn.h"
#include "Strel/Mex2Strel.h"
#include "StrelTestUtil.h"
#include "zoraru.hpp"

namespace {

using zoraru::Array;
// Turns array arguments into connectivities and structuring elements and checks both the stored
// result and the exact message of each refusal. Arrays are built first, wrapped as handles, and
// then passed to a reader that fills an object supplied by the caller. Null and empty arguments
// are distinct cases: a connectivity falls back to its default for both, while a height argument
// may be empty but not null.
typedef unsigned char U8;

AutoPtr<myA> Held(const Array& a) { return GetMyA(a.get()); }

// Starts from a fresh object on each call, so no mask carries over between checks. The maximal
// flag matters when the argument is null or empty; a given value overrides it.
CConnectivity Conn(const AutoPtr<myA>& arg, int dims, bool maximal) {
    CConnectivity c;
    Mex2Conn(arg, c, dims, maximal);
    return c;
}

TEST(Mex2Conn, DefaultsAndScalars) {
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    // A 0 x 3 array counts as empty too, so it is the number of elements that decides and not the
    // 0 x 0 shape.
    Array wide = zoraru::MakeNumeric<double>({}, {0, 3});
    EXPECT_EQ(Conn(AutoPtr<myA>(), 2, true).count, 8);
    EXPECT_EQ(Conn(Held(empty), 2, false).count, 4);
    EXPECT_EQ(Conn(Held(wide), 3, true).count, 26);
    EXPECT_EQ(Conn(AutoPtr<myA>(), 3, false).count, 6);

    Array four = zoraru::MakeScalar(4), big = zoraru::MakeScalar(26), frac = zoraru::MakeScalar(8.7);
    const CConnectivity c4 = Conn(Held(four), 3, true);
    EXPECT_EQ(c4.count, 4);
    EXPECT_EQ(c4.GetDimsNum(), 2);
    EXPECT_EQ(Conn(Held(big), 2, true).count, 8);
    // 8.7 is cut to 8; rounding to 9 would have been refused.
    EXPECT_EQ(Conn(Held(frac), 2, true).count, 8);
    // Zero is an error here although the CConnectivity constructor accepts code 0. NaN and
    // infinity have no integer value, yet they end in the same message as an unlisted code.
    for (double bad : std::vector<double>{0.0, 3.0, NAN, INFINITY}) {
        Array a = zoraru::MakeScalar(bad);
        EXPECT_EQ(FailureOf([&] { Conn(Held(a), 2, true); }),
                  Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"))
            << bad;
    }
}

TEST(Mex2Conn, Arrays) {
    Array logical = zoraru::MakeLogical({false, true, false, true, true, true, false, true, false}, {3, 3});
    EXPECT_EQ(Conn(Held(logical), 2, true).count, 4);
    Array ones = zoraru::MakeNumeric<double>(std::vector<double>(9, 1.0), {3, 3});
    EXPECT_EQ(Conn(Held(ones), 2, false).count, 8);
    // Values compared in single precision: within its rounding of 1, a one.
    Array near = zoraru::MakeNumeric<double>({0, 1 + 1e-9, 0, 1, 0, 1, 0, 1 + 1e-9, 0}, {3, 3});
    // Floats just above 1 are about 1.2e-7 apart, so 1 + 1e-9 becomes exactly 1 and the count is
    // that of the plain cross.
    EXPECT_EQ(Conn(Held(near), 2, true).count, 4);
    // The size rule is stricter than in SetMask, which takes a 3 x 1 array; a leading dimension of
    // 1 fails.
    Array row = zoraru::MakeNumeric<double>({1, 0, 1}, {1, 3});
    EXPECT_EQ(FailureOf([&] { Conn(Held(row), 2, true); }), Msg("Connectivity definition array must be of size 3x3x...x3"));
    // The bad value fills two opposite corners to keep the array symmetric. 0.5 must be refused
    // and not truncated to a valid 0.
    for (double bad : std::vector<double>{2.0, -1.0, 0.5, NAN}) {
        Array a = zoraru::MakeNumeric<double>({bad, 0, 0, 0, 0, 0, 0, 0, bad}, {3, 3});
        EXPECT_EQ(FailureOf([&] { Conn(Held(a), 2, true); }), Msg("Connectivity array must contain only 0's and 1's"));
    }
    Array lopsided = zoraru::MakeNumeric<double>({1, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 3});
    EXPECT_EQ(FailureOf([&] { Conn(Held(lopsided), 2, true); }),
              Msg("Connectivity array must be symmetric around its center."));
    std::vector<double> cube(27, 0.0);
    cube[12] = cube[14] = 1;
    // Cells 1 and 25 mirror each other in the outer planes. They vanish in the 2-d reading and
    // bring the 3-d count to 4.
    cube[1] = cube[25] = 1;
    Array c3 = zoraru::MakeNumeric<double>(cube, {3, 3, 3});
    const CConnectivity plane = Conn(Held(c3), 2, true);
    EXPECT_EQ(Cells(plane.mask), (std::vector<U8>{0, 0, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Conn(Held(c3), 3, true).count, 4);
}

TEST(Mex2Strel, MasksAndHeights) {
    Array mask = zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3});
    Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    CStrel s;
    // The 2 returned matches the mask's dimension count; the number of elements is 1.
    EXPECT_EQ(Mex2Strel(Held(mask), Held(none), 2, s), 2);
    ASSERT_EQ(s.GetNumSingleStrels(), 1);
    EXPECT_TRUE(s.GetSingleStrel(0).flat);

    // Heights of the mask's element count take its shape, element for element.
    Array five = zoraru::MakeNumeric<double>({5, 0, 0, 0, 5, 0, 0, 0, 5}, {3, 3});
    Array h = zoraru::MakeNumeric<double>({1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 9});
    CStrel t;
    Mex2Strel(Held(five), Held(h), 2, t);
    EXPECT_EQ(Cells(t.GetSingleStrel(0).nhood), (std::vector<U8>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(Cells(t.GetSingleStrel(0).height), (std::vector<double>{1, 0, 0, 0, 5, 0, 0, 0, 9}));
    EXPECT_EQ(Dims(t.GetSingleStrel(0).height), (std::vector<int>{3, 3}));

    // Cells in order; a cut to the image's dimension count keeps the middle plane.
    Array cells = zoraru::MakeCell({1, 3});
    zoraru::SetCell(cells, 0, zoraru::MakeNumeric<double>({1, 1, 1}, {3, 1}));
    zoraru::SetCell(cells, 1, zoraru::MakeNumeric<double>({1, 1}, {1, 2}));
    std::vector<double> cube(27, 0.0);
    // Cell 13 is the centre of the middle plane and lands on index 13 - 9 = 4 after the cut; cell
    // 4 lies in the first plane and is lost.
    cube[13] = cube[4] = 1;
    zoraru::SetCell(cells, 2, zoraru::MakeNumeric<double>(cube, {3, 3, 3}));
    CStrel u;
    // The result stays 3, matching the third cell's dimension count before the cut, although that
    // element is stored with 2 dimensions.
    EXPECT_EQ(Mex2Strel(Held(cells), 2, u), 3);
    ASSERT_EQ(u.GetNumSingleStrels(), 3);
    EXPECT_EQ(Dims(u.GetSingleStrel(1).nhood), (std::vector<int>{1, 2}));
    EXPECT_EQ(Cells(u.GetSingleStrel(2).nhood), (std::vector<U8>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    CStrel v;
    // A dimension count of 0 means no cut, so the third element remains 3-d.
    EXPECT_EQ(Mex2Strel(Held(cells), Held(none), 0, v), 3);
    EXPECT_EQ(v.GetSingleStrel(2).GetDimsNum(), 3);
}

TEST(Mex2Strel, Messages) {
    Array mask = zoraru::MakeNumeric<double>(std::vector<double>(9, 1.0), {3, 3});
    Array cells = zoraru::MakeCell({1, 3});
    for (int i = 0; i < 3; ++i) zoraru::SetCell(cells, i, zoraru::MakeNumeric<double>({1}, {1, 1}));
    Array two = zoraru::MakeCell({1, 2});
    for (int i = 0; i < 2; ++i) zoraru::SetCell(two, i, zoraru::MakeNumeric<double>({1}, {1, 1}));
    Array h = zoraru::MakeNumeric<double>(std::vector<double>(9, 1.0), {3, 3});
    Array h4 = zoraru::MakeNumeric<double>(std::vector<double>(4, 1.0), {2, 2});
    Array text = zoraru::MakeChar("disk");
    Array nested = zoraru::MakeCell({1, 1});
    zoraru::SetCell(nested, 0, zoraru::MakeCell({1, 1}));
    CStrel s;
    EXPECT_EQ(FailureOf([&] { Mex2Strel(AutoPtr<myA>(), AutoPtr<myA>(), 2, s); }), Msg("Null pointer"));
    // A null height is refused in the form that takes one; callers without heights pass an empty
    // array or use the shorter form.
    EXPECT_EQ(FailureOf([&] { Mex2Strel(Held(mask), AutoPtr<myA>(), 2, s); }), Msg("pointer was not initialized."));
    EXPECT_EQ(FailureOf([&] { Mex2Strel(Held(cells), Held(h), 2, s); }),
              Msg("Strel mask and height must be of the same class"));
    EXPECT_EQ(FailureOf([&] { Mex2Strel(Held(cells), Held(two), 2, s); }),
              Msg("Strel mask and height must be from the same dimension"));
    EXPECT_EQ(FailureOf([&] { Mex2Strel(Held(text), 2, s); }), Msg("Strel must be of type: numeric,cell array."));
    // The outer cell array passes the type check, so the failure comes from its element, which is
    // a cell array and not numeric.
    EXPECT_EQ(FailureOf([&] { Mex2Strel(Held(nested), 2, s); }), Msg("Internal Error: Dynamic cast faild"));
    EXPECT_EQ(FailureOf([&] { Mex2Strel(Held(mask), Held(h4), 2, s); }), Msg("Sizes mismatch"));
}

}  // namespace
