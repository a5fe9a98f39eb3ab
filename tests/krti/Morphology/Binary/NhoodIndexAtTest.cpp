// The 3 x 3 index at listed pixels: hand-worked indices of one set pixel and of the
// margin read from memory, any non-zero value counting as set, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "Exception.h"
#include "Margins2d.h"
#include "Morphology/NhoodIndex.h"
#include "VectorNT.h"

namespace {

// A 4 x 3 region with one pixel of memory on every side, all 0.
Array2dT<unsigned char> IndexAtImage() {
    Array2dT<unsigned char> a(Size2d<int>(4, 3), Margins2d(1, 1, 1, 1), C1);
    for (int y = -1; y <= 3; ++y)
        for (int x = -1; x <= 4; ++x) a.GetRowData(y)[x] = 0;
    return a;
}

std::string IndexAtError(const Array2dT<unsigned char>& a, VectorNT<int>& xs, VectorNT<int>& ys, VectorNT<short>& r) {
    try {
        ComputeNhoodIndexAt(a, xs, ys, r);
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

}  // namespace

TEST(NhoodIndexAt, WeightsDownEachColumnAndTheMarginAsInMemory) {
    Array2dT<unsigned char> a = IndexAtImage();
    a.GetRowData(1)[1] = 200;   // any value but 0 is set
    a.GetRowData(-1)[-1] = 1;   // the margin is read as it stands
    // Listed pixels (x, y) and their indices worked by hand: the neighbour (dx, dy)
    // weighs 2^(3 (dx + 1) + (dy + 1)).
    const int px[] = {1, 0, 2, 2, 1, 3, 0};
    const int py[] = {1, 0, 1, 2, 0, 2, 2};
    const short expect[] = {16,          // the pixel itself
                            256 + 1,     // (1, 1) at (+1, +1); the margin at (-1, -1)
                            2,           // (1, 1) at (-1, 0)
                            1,           // (1, 1) at (-1, -1)
                            32,          // (1, 1) at (0, +1)
                            0,           // nothing within reach
                            64};         // (1, 1) at (+1, -1)
    const int n = 7;
    VectorNT<int> xs(n), ys(n);
    VectorNT<short> result(n);
    for (int i = 0; i < n; ++i) {
        xs.GetData()[i] = px[i];
        ys.GetData()[i] = py[i];
        result.GetData()[i] = -1;
    }
    ComputeNhoodIndexAt(a, xs, ys, result);
    for (int i = 0; i < n; ++i) EXPECT_EQ(result.GetData()[i], expect[i]) << "pixel " << px[i] << "," << py[i];
}

TEST(NhoodIndexAt, Refusals) {
    Array2dT<unsigned char> framed = IndexAtImage();
    Array2dT<unsigned char> bare(Size2d<int>(4, 3), C1);
    VectorNT<int> one(1), two(2);
    VectorNT<short> r1(1), r2(2);
    one.GetData()[0] = 0;
    two.GetData()[0] = two.GetData()[1] = 0;
    EXPECT_EQ(IndexAtError(bare, one, one, r1), "Error Message: Filter kernel exceeding image borders");
    EXPECT_EQ(IndexAtError(framed, one, two, r1), "Error Message: Sizes mismatch");
    EXPECT_EQ(IndexAtError(framed, one, one, r2), "Error Message: Sizes mismatch");
    VectorNT<int> outside(1);
    r1.GetData()[0] = 7;
    for (int v : {-1, 4}) {
        outside.GetData()[0] = v;
        EXPECT_EQ(IndexAtError(framed, outside, one, r1), "Error Message: Position is out of range");
    }
    outside.GetData()[0] = 3;
    EXPECT_EQ(IndexAtError(framed, one, outside, r1), "Error Message: Position is out of range");
    EXPECT_EQ(r1.GetData()[0], 7);  // nothing written
}
