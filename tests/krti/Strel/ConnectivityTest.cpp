// The connectivity object: scalar codes, fitting to a number of dimensions, arrays,
// the conndef rule and the standard test.
#include <gtest/gtest.h>

#include <vector>

#include "Strel/Connectivity.h"
#include "StrelTestUtil.h"

namespace {

// Builds neighbourhood masks from scalar codes, from explicit arrays and from the minimal or
// maximal rule, then checks the stored mask and its neighbour count. Masks have three cells along
// each dimension in use, are symmetric, and hold 0 at the centre, so the count leaves the centre
// out. The requested dimension count can cut a mask down to its middle plane but does not extend a
// smaller one.
typedef unsigned char U8;

TEST(CConnectivity, ScalarCodes) {
    CConnectivity empty(0, 2);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.mask.GetNumEl(), 0);

    // Code 1 yields a full 3 x 3 mask without neighbours, whereas code 0 yields no mask at all.
    CConnectivity one(1, 2);
    EXPECT_EQ(one.count, 0);
    EXPECT_EQ(Cells(one.mask), std::vector<U8>(9, 0));
    EXPECT_FALSE(one.IsStandard());

    struct Row {
        int code, dims, count, maskDims;
    };
    // Codes with more dimensions than the image lose their outer planes: 26 becomes 8, 6 becomes
    // 4, and 18 becomes 8 because its middle plane is full. Codes 4 and 8 keep a 2-d mask on a 3-d
    // image.
    for (const Row& r : std::vector<Row>{{4, 2, 4, 2},
                                         {8, 2, 8, 2},
                                         {6, 3, 6, 3},
                                         {18, 3, 18, 3},
                                         {26, 3, 26, 3},
                                         {26, 2, 8, 2},
                                         {6, 2, 4, 2},
                                         {18, 2, 8, 2},
                                         {8, 3, 8, 2},
                                         {4, 3, 4, 2}}) {
        CConnectivity c(r.code, r.dims);
        EXPECT_EQ(c.count, r.count) << r.code << " " << r.dims;
        EXPECT_EQ(c.GetDimsNum(), r.maskDims) << r.code << " " << r.dims;
        EXPECT_TRUE(c.IsStandard());
    }
    // A single dimension keeps the middle column of the 3 x 3 mask, which leaves two neighbours.
    CConnectivity column(8, 1);
    EXPECT_EQ(Cells(column.mask), (std::vector<U8>{1, 0, 1}));
    EXPECT_EQ(column.count, 2);
    for (int bad : {2, 5, 27, -4})
        EXPECT_EQ(FailureOf([&] { CConnectivity c(bad, 2); }),
                  Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"));
}

TEST(CConnectivity, Arrays) {
    CConnectivity c;
    c.SetMask(Dense<U8>({3, 3}, {0, 1, 0, 1, 1, 1, 0, 1, 0}), 2);  // centre 1 accepted
    EXPECT_EQ(c.count, 4);
    // Index 4 is the centre of the nine cells; the 1 passed there is stored as 0, which is why the
    // count is 4 and not 5.
    EXPECT_EQ(c.mask.GetData()[4], 0);
    c.SetMask(Dense<U8>({3, 1}, {1, 0, 1}), 2);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(Dims(c.mask), (std::vector<int>{3, 1}));
    // Four corners: count 4, standard by count.
    c.SetMask(Dense<U8>({3, 3}, {1, 0, 1, 0, 0, 0, 1, 0, 1}), 2);
    EXPECT_EQ(c.count, 4);
    EXPECT_TRUE(c.IsStandard());
    // A 3 x 3 x 3 array on a 2-d image keeps its middle plane; a 3 x 3 on 3-d stays.
    std::vector<U8> cube(27, 0);
    // Cells mirror each other when their indices sum to 26. These are 5 and 21, so the cube passes
    // the symmetry rule before it is cut.
    cube[13 - 9 + 1] = cube[13 + 9 - 1] = 1;  // not in the middle plane
    cube[12] = cube[14] = 1;                  // in it
    c.SetMask(Dense<U8>({3, 3, 3}, cube), 2);
    EXPECT_EQ(Cells(c.mask), (std::vector<U8>{0, 0, 0, 1, 0, 1, 0, 0, 0}));
    c.SetMask(Dense<U8>({3, 3}, std::vector<U8>(9, 1)), 3);
    EXPECT_EQ(c.GetDimsNum(), 2);
    EXPECT_EQ(c.count, 8);

    EXPECT_EQ(FailureOf([&] { c.SetMask(Dense<U8>({3, 3}, {1, 0, 0, 0, 0, 0, 0, 0, 0}), 2); }),
              Msg("Connectivity array must be symmetric around its center."));
    // The twos sit in opposite corners, so symmetry holds and the value rule is the one that
    // fails.
    EXPECT_EQ(FailureOf([&] { c.SetMask(Dense<U8>({3, 3}, {2, 0, 0, 0, 0, 0, 0, 0, 2}), 2); }),
              Msg("Connectivity values must 0 or 1."));
    EXPECT_EQ(FailureOf([&] { c.SetMask(Dense<U8>({5, 1}, {0, 0, 0, 0, 0}), 2); }),
              Msg("Dimensions of connectivity array must be 3 x 3 x ... x 3."));
    // A third dimension of 1 has no middle plane of a 3 x 3 x 3 array to keep, so it is refused
    // where the cube above was cut.
    EXPECT_EQ(FailureOf([&] { c.SetMask(Dense<U8>({3, 1, 1}, {1, 0, 1}), 2); }), Msg("Dimension mismatch"));
}

TEST(ConnDef, MinimalAndMaximal) {
    ArrayNT<U8> m;
    ConnDef(m, 2, false);
    EXPECT_EQ(Cells(m), (std::vector<U8>{0, 1, 0, 1, 0, 1, 0, 1, 0}));
    ConnDef(m, 2, true);
    EXPECT_EQ(Cells(m), (std::vector<U8>{1, 1, 1, 1, 0, 1, 1, 1, 1}));
    ArrayNT<double> d;
    ConnDef(d, 3, false);
    // Cells are 0 or 1, so the sum counts neighbours: 2 * 3 = 6 for the minimal rule and 27 - 1 =
    // 26 for the maximal one.
    double sum = 0;
    for (double v : Cells(d)) sum += v;
    EXPECT_EQ(sum, 6.0);
    ConnDef(d, 3, true);
    sum = 0;
    for (double v : Cells(d)) sum += v;
    EXPECT_EQ(sum, 26.0);
    for (int n : {1, 0, 20}) EXPECT_EQ(FailureOf([&] { ConnDef(m, n, true); }), Msg("Illegal dimension value"));
}

}  // namespace
