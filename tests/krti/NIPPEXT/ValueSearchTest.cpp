// Value searches and replacement: scan order and start positions, bounding boxes,
// the all-value test on mixed pixels, position lists in growing vectors, writes and
// reads at listed positions with their bounds, and the uniqueness test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../NIPPI/Stats/StatsFixture.h"
#include "NIPPEXT/ExtractVals.h"
#include "NIPPEXT/NIppExt.h"

namespace {

using sfix::ErrorOf;
using sfix::Image;

// 7 x 5 image of zeros with 9 at (2, 1), (5, 1) and (3, 4), inside a margin of 9.
Array2dT<unsigned char> ThreeHits() {
    // The margin holds the searched value too, so a search that leaves the region finds extra hits
    // and fails the tests that use this image.
    std::vector<unsigned char> v(35, 0);
    // Positions are row * 7 + column, so the last one is row 4, column 3.
    v[1 * 7 + 2] = v[1 * 7 + 5] = v[4 * 7 + 3] = 9;
    return Image<unsigned char>(7, 5, v, C1, 9);
}

// Reads as far as the used count, not the capacity, and so returns entries left from earlier
// writes as well.
std::vector<int> Used(const CDynamicVector2<int>& v) {
    std::vector<int> out;
    for (int i = 0; i < v.GetSize(); ++i) out.push_back(v[i]);
    return out;
}

TEST(NippExtSearch, FirstNextAndBoundingBox) {
    const Array2dT<unsigned char> img = ThreeHits();
    EXPECT_TRUE(FindValue(img, 9));
    EXPECT_FALSE(FindValue(img, 1));
    Point2d<int> p(-7, -7);
    EXPECT_FALSE(FindFirstValue(img, p, 1));
    EXPECT_EQ(p, Point2d<int>(-7, -7));  // untouched without a hit
    // (2, 1) and (5, 1) share a row, and the smaller column wins because rows are scanned from
    // left to right.
    ASSERT_TRUE(FindFirstValue(img, p, 9));
    EXPECT_EQ(p, Point2d<int>(2, 1));

    // The hit is compared only when one is expected, so the entries without a hit leave it empty.
    struct Case {
        Point2d<int> start;
        bool found;
        Point2d<int> hit;
    };
    // From (6, 1) the rest of row 1 holds no hit, and the hit at (3, 4) lies left of the start
    // column. It is found only because later rows begin at column 0 again. From (4, 4) the same
    // hit lies behind the start on the last row, so the search fails.
    const std::vector<Case> cases = {
        {{2, 1}, true, {2, 1}},   // the start itself is searched
        {{3, 1}, true, {5, 1}},
        {{6, 1}, true, {3, 4}},   // next rows from column 0
        {{7, 1}, true, {3, 4}},   // a start at the row's end goes on below
        {{4, 4}, false, {}},
        {{0, 5}, false, {}},      // start row at the height
        {{0, -1}, false, {}},     // negative rows count as beyond the height
    };
    for (const Case& c : cases) {
        Point2d<int> q(-1, -1);
        EXPECT_EQ(FindNextValue(img, q, c.start, 9), c.found) << c.start.x << "," << c.start.y;
        if (c.found) {
            EXPECT_EQ(q, c.hit) << c.start.x << "," << c.start.y;
        }
    }
    Point2d<int> q;
    // A negative column raises an error, unlike a negative row, which just finds nothing.
    EXPECT_EQ(ErrorOf([&] { FindNextValue(img, q, Point2d<int>(-1, 0), 9); }),
              "Error Message: Start position is out of range");

    Roi2d<int> box;
    ASSERT_TRUE(GetValueBoundingBox(img, box, 9));
    // The hits span columns 2 to 5 and rows 1 to 4, which gives the corner (2, 1) and the size 4 x
    // 4.
    EXPECT_EQ(box, Roi2d<int>(2, 1, 4, 4));
    EXPECT_FALSE(GetValueBoundingBox(img, box, 3));
    // Without a hit the box is still overwritten, here with negative sizes: 0 - 7 + 1 = -6 and 0 -
    // 5 + 1 = -4. A caller must test the return value before using the box.
    EXPECT_EQ(box, Roi2d<int>(7, 5, -6, -4));
}

TEST(NippExtSearch, EmptyRegionFindsNothing) {
    // The view has width 0 but lies in an image full of hits, so reading even one pixel of a row
    // could give a false result.
    const Array2dT<unsigned char> empty = sfix::View(ThreeHits(), 0, 0, 0, 5);
    Point2d<int> p;
    Roi2d<int> box;
    CDynamicVector2<int> xs, ys;
    EXPECT_FALSE(FindValue(empty, 9));
    EXPECT_FALSE(FindFirstValue(empty, p, 9));
    EXPECT_FALSE(GetValueBoundingBox(empty, box, 9));
    EXPECT_FALSE(FindNextValue(empty, p, Point2d<int>(0, 0), 9));
    EXPECT_EQ(FindValueSubs(empty, 9, xs, ys), 0);
    // With no pixel to contradict it, the answer for an empty region is yes, while the searches
    // above say no.
    EXPECT_TRUE(IsAllValue(empty, 9));
}

TEST(NippExtSearch, IsAllValueLooksAtEveryPixel) {
    EXPECT_TRUE(IsAllValue(Image<unsigned char>(3, 2, std::vector<unsigned char>(6, 255)), 255));  // margin 0 ignored
    EXPECT_FALSE(IsAllValue(Image<unsigned char>(3, 2, {255, 255, 255, 255, 0, 255}), 255));
    // 1 + 3 = 2 + 2: the pixels differ, so the answer is no.
    EXPECT_FALSE(IsAllValue(Image<unsigned char>(2, 1, {1, 3}), 2));
    // 4096 x 4096 x 255 does not fit an int.
    Array2dT<unsigned char> big(Size2d<int>(4096, 4096), C1);
    big.Set(255);
    EXPECT_TRUE(IsAllValue(big, 255));
    // A value one lower than the true one must be told apart even over 16 million pixels.
    EXPECT_FALSE(IsAllValue(big, 254));
}

TEST(NippExtSearch, NextPositiveFloat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Neither zero is positive, and a comparison with NaN is false, so the first three pixels and
    // the -0.0 are passed over. The margin of 5 would be a hit if it were read.
    const Array2dT<float> img = Image<float>(3, 2, {-1, 0, nan, -0.0f, 2, 0.5f}, C1, 5.0f);
    Point2d<int> p;
    ASSERT_TRUE(FindNextPositive(img, p, Point2d<int>(0, 0)));
    EXPECT_EQ(p, Point2d<int>(1, 1));
    // As in the value search, the start pixel itself is examined first.
    ASSERT_TRUE(FindNextPositive(img, p, Point2d<int>(2, 1)));
    EXPECT_EQ(p, Point2d<int>(2, 1));
    // Row 2 equals the height, so there is nothing left to search and no error is raised.
    EXPECT_FALSE(FindNextPositive(img, p, Point2d<int>(0, 2)));
    const Array2dT<unsigned char> mask = Image<unsigned char>(3, 2, {1, 1, 1, 1, 0, 1});
    ASSERT_TRUE(FindNextPositive(img, mask, p, Point2d<int>(0, 0)));
    EXPECT_EQ(p, Point2d<int>(2, 1));  // (1, 1) is masked out
    EXPECT_EQ(ErrorOf([&] { FindNextPositive(img, Image<unsigned char>(2, 2, {1, 1, 1, 1}), p, Point2d<int>(0, 0)); }),
              "Error Message: Sizes mismatch: Src, Mask");
    EXPECT_EQ(ErrorOf([&] { FindNextPositive(img, p, Point2d<int>(-2, 0)); }),
              "Error Message: Start position is out of range");
}

TEST(NippExtSearch, IndexListsGrowFromZero) {
    CDynamicVector2<int> indices(16);
    // Writing through the index raises the used count, so ten of the sixteen places are in use
    // before the search.
    for (int i = 0; i < 10; ++i) indices[i] = 100 + i;
    // The three hits replace the first three entries, and 103 to 109 remain from before. The
    // number of valid results is the return value, not the size of the vector.
    EXPECT_EQ(FindValueIndices(sfix::Vector<unsigned char>({7, 0, 7, 7, 1}), 7, indices), 3);
    EXPECT_EQ(indices.GetSize(), 10);  // the used count is never lowered
    EXPECT_EQ(Used(indices), (std::vector<int>{0, 2, 3, 103, 104, 105, 106, 107, 108, 109}));

    CDynamicVector2<int> grown;  // no capacity: grows while writing
    std::vector<unsigned char> many(100, 1);
    EXPECT_EQ(FindValueIndices(sfix::Vector<unsigned char>(many), 1, grown), 100);
    EXPECT_EQ(grown.GetSize(), 100);
    EXPECT_EQ(grown[99], 99);

    // Storage indices of a whole 3 x 2 array; a narrower region has gaps.
    Array2dT<unsigned char> whole(Size2d<int>(3, 2), C1);
    const unsigned char values[6] = {0, 5, 0, 5, 5, 0};
    // The plain copy relies on rows without gaps: the array was created 3 wide without a margin,
    // so its six elements lie one after the other.
    std::copy(values, values + 6, whole.GetData());
    CDynamicVector2<int> linear;
    // The cast selects the form for the general array type, which returns one storage index for
    // each hit in place of a column and a row.
    EXPECT_EQ(FindValueIndices(static_cast<const ArrayNT<unsigned char>&>(whole), 5, linear), 3);
    EXPECT_EQ(Used(linear), (std::vector<int>{1, 3, 4}));
    // Two of the three columns leave one skipped element after each row, so a running count over
    // the view would not equal the storage index.
    const Array2dT<unsigned char> narrow = sfix::View(whole, 0, 0, 2, 2);
    EXPECT_EQ(ErrorOf([&] { FindValueIndices(static_cast<const ArrayNT<unsigned char>&>(narrow), 5, linear); }),
              "Error Message: Linear index cannot be applied");
    // A one-dimensional array is one row.
    const VectorNT<unsigned char> vec = sfix::Vector<unsigned char>({5, 0, 5});
    CDynamicVector2<int> flat;
    EXPECT_EQ(FindValueIndices(static_cast<const ArrayNT<unsigned char>&>(vec), 5, flat), 2);
    EXPECT_EQ(Used(flat), (std::vector<int>{0, 2}));
}

TEST(NippExtSearch, SubscriptsRowByRow) {
    CDynamicVector2<int> xs, ys;
    // The two lists run in parallel: hit k is at column xs[k] and row ys[k].
    EXPECT_EQ(FindValueSubs(ThreeHits(), 9, xs, ys), 3);
    EXPECT_EQ(Used(xs), (std::vector<int>{2, 5, 3}));
    EXPECT_EQ(Used(ys), (std::vector<int>{1, 1, 4}));
    // 16-bit form: -1 is the bit pattern 0xFFFF.
    CDynamicVector2<int> xs16, ys16;
    // As an int, the short -1 is not equal to 0xFFFF, so the match has to be made on the 16 bits.
    EXPECT_EQ(FindValueSubs(Image<short>(2, 2, {-1, 0, 3, -1}, C1, -1), 0xFFFF, xs16, ys16), 2);
    EXPECT_EQ(Used(xs16), (std::vector<int>{0, 1}));
    EXPECT_EQ(Used(ys16), (std::vector<int>{0, 1}));
}

TEST(NippExtSetValueAtSubs, RoiAndMemoryPositionsWithBounds) {
    Array2dT<unsigned char> img = Image<unsigned char>(3, 2, std::vector<unsigned char>(6, 0), C1, 1);
    CDynamicVector2<int> xs, ys;
    xs[0] = 0;
    ys[0] = 0;
    xs[1] = 2;
    ys[1] = 1;
    SetValueAtSubs(img, xs, ys, 255);  // relative to the ROI
    EXPECT_EQ(sfix::Read(img), (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));
    // The first two positions are still valid. If the bounds were checked while writing, those two
    // pixels would become 7 before the error, so the whole list has to be checked first.
    xs[2] = 3;  // one past the ROI's last column
    ys[2] = 0;
    EXPECT_EQ(ErrorOf([&] { SetValueAtSubs(img, xs, ys, 7); }), "Error Message: Index out of range");
    EXPECT_EQ(sfix::Read(img), (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));  // nothing written
    CDynamicVector2<int> shortYs;
    shortYs[0] = 0;
    EXPECT_EQ(ErrorOf([&] { SetValueAtSubs(img, xs, shortYs, 7); }), "Error Message: Sizes mismatch");

    // VectorNT form: relative to the memory start, so (1, 1) is the ROI's first pixel.
    SetValueAtSubs(img, sfix::Vector<int>({1, 0}), sfix::Vector<int>({1, 0}), 42);
    EXPECT_EQ(sfix::At(img, 0, 0), 42);
    EXPECT_EQ(sfix::At(img, -1, -1), 42);  // memory corner, in the margin
    // The region is 3 wide with a margin on both sides, so valid memory columns are 0 to 4.
    EXPECT_EQ(ErrorOf([&] { SetValueAtSubs(img, sfix::Vector<int>({5}), sfix::Vector<int>({0}), 1); }),
              "Error Message: Index out of range");  // memory is 5 wide
    EXPECT_EQ(ErrorOf([&] { SetValueAtSubs(img, sfix::Vector<int>({0}), sfix::Vector<int>({-1}), 1); }),
              "Error Message: Index out of range");
    EXPECT_EQ(ErrorOf([&] { SetValueAtSubs(img, sfix::Vector<int>({0, 1}), sfix::Vector<int>({0}), 1); }),
              "Error Message: Sizes mismatch");
}

TEST(NippExtExtractVals, MemoryPositionsBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Array2dT<float> img = Image<float>(2, 2, {1, nan, 3, 4}, C1, -9.0f);
    VectorNT<float> out(3);
    // The positions (1, 1), (2, 1) and (0, 0) name the first pixel, its right neighbour and the
    // corner of the margin. Results follow the order of the lists, not the order in memory.
    ExtractVals(sfix::Vector<int>({1, 2, 0}), sfix::Vector<int>({1, 1, 0}), img, out);
    EXPECT_EQ(out.GetData()[0], 1.0f);  // memory (1, 1) is the ROI origin
    // NaN is not equal to itself, so an ordinary equality check could not confirm this value.
    EXPECT_TRUE(std::isnan(out.GetData()[1]));
    EXPECT_EQ(out.GetData()[2], -9.0f);
    const Array2dT<double> dimg = Image<double>(1, 1, {2.5});
    VectorNT<double> dout(1);
    ExtractVals(sfix::Vector<int>({1}), sfix::Vector<int>({1}), dimg, dout);
    EXPECT_EQ(dout.GetData()[0], 2.5);

    VectorNT<float> two(2);
    EXPECT_EQ(ErrorOf([&] { ExtractVals(sfix::Vector<int>({0, 0, 0}), sfix::Vector<int>({0, 0}), img, out); }),
              "Error Message: Sizes mismatch");
    // The two lists agree with each other here, but the output holds three values and must match
    // their length exactly.
    EXPECT_EQ(ErrorOf([&] { ExtractVals(sfix::Vector<int>({0, 0}), sfix::Vector<int>({0, 0}), img, out); }),
              "Error Message: Sizes mismatch");
    // Two rows and the margin make a memory height of 4, so row 4 is the first one outside.
    EXPECT_EQ(ErrorOf([&] { ExtractVals(sfix::Vector<int>({0, 0}), sfix::Vector<int>({0, 4}), img, two); }),
              "Error Message: Index out of range");
}

TEST(NippExtReplace, RoiBytesOnly) {
    Array2dT<unsigned char> img = Image<unsigned char>(3, 1, {3, 4, 3}, C1, 3);
    // Replacing a value by itself must leave the pixels as they are.
    ReplaceValue(img, 3, 3);
    EXPECT_EQ(sfix::Read(img), (std::vector<unsigned char>{3, 4, 3}));
    ReplaceValue(img, 3, 8);
    EXPECT_EQ(sfix::Read(img), (std::vector<unsigned char>{8, 4, 8}));
    EXPECT_EQ(sfix::At(img, -1, 0), 3);  // margin kept
    EXPECT_EQ(sfix::At(img, 3, 0), 3);
}

TEST(NippExtIsUnique, RepeatedValues) {
    // The equal values are not neighbours, so comparing adjacent elements of the given order would
    // miss them.
    const VectorNT<int> v = sfix::Vector<int>({3, 1, 3});
    EXPECT_FALSE(IsUnique(v));
    EXPECT_EQ(std::vector<int>(v.GetData(), v.GetData() + 3), (std::vector<int>{3, 1, 3}));  // source kept
    EXPECT_TRUE(IsUnique(sfix::Vector<int>({3, 1, 2})));
    // The difference of these two values does not fit an int, so an ordering based on subtraction
    // could go wrong. The smallest int is written as a difference because 2147483648 is not an int
    // literal.
    EXPECT_TRUE(IsUnique(sfix::Vector<int>({-2147483647 - 1, 2147483647})));
    EXPECT_TRUE(IsUnique(VectorNT<int>(0)));
    EXPECT_TRUE(IsUnique(sfix::Vector<int>({4})));
}

}  // namespace
