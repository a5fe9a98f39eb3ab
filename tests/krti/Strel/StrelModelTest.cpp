// The structuring element model: set-up of elements, the decomposition, its border
// sizes and flat flags, reflection, translation and change of dimension count; and
// the line rasteriser the line shapes use.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DynamicVector2.h"
#include "Morphology/DigitizeLine.h"
#include "Strel/Strel.h"
#include "StrelTestUtil.h"

namespace {

// Exercises structuring elements at two levels: a single element with its mask, heights and
// origin, and a sequence of such elements that may also carry the full neighbourhood separately.
// Cells are listed with the first dimension running fastest, and the origin of a dimension of size
// n is index (n - 1) / 2. Even sizes therefore have an off-centre origin, and reflection and
// translation pad with zeros to keep the origin in place. The last tests cover the cells of a
// digitised line segment.
typedef unsigned char U8;

TEST(CSingleStrel, OriginExtents) {
    struct Row {
        std::vector<int> dims, leading, trailing;
    };
    // Leading is (n - 1) / 2 and trailing is n - 1 - leading, so 4 gives 1 and 2, and 6 gives 2
    // and 3. For size 0 the division truncates to 0 and trailing becomes -1, which keeps leading +
    // trailing + 1 equal to n.
    for (const Row& r : std::vector<Row>{{{3, 3}, {1, 1}, {1, 1}},
                                         {{4, 5}, {1, 2}, {2, 2}},
                                         {{1, 6}, {0, 2}, {0, 3}},
                                         {{0, 3}, {0, 1}, {-1, 1}}}) {
        int n = 1;
        for (int d : r.dims) n *= d;
        CSingleStrel e(Dense<U8>(r.dims, std::vector<U8>(n, 1)));
        EXPECT_EQ(Vec(e.leading), r.leading);
        EXPECT_EQ(Vec(e.trailing), r.trailing);
        // Reflection swaps the two sides, so the reflected leading extent is the plain trailing
        // one.
        EXPECT_EQ(Vec(e.GetLeading(true)), r.trailing);
    }
}

TEST(CSingleStrel, ReversedArraysAndFlatness) {
    CSingleStrel e(Dense<U8>({2, 2}, {1, 2, 3, 4}));
    EXPECT_EQ(Cells(e.reflectedNhood), (std::vector<U8>{4, 3, 2, 1}));
    EXPECT_TRUE(e.flat);

    // Heights on non-member cells become 0; an element whose heights all lie there is flat.
    CSingleStrel f(Dense<U8>({2, 2}, {1, 0, 0, 1}), Dense<double>({2, 2}, {0, 5, 7, 0}));
    EXPECT_EQ(Cells(f.height), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_TRUE(f.flat);
    // The 5 lies on a non-member cell and is cleared before the heights are reversed, so the
    // reflected array has 0 in its place.
    CSingleStrel g(Dense<U8>({2, 2}, {1, 0, 1, 1}), Dense<double>({2, 2}, {1, 5, 2, 3}));
    EXPECT_EQ(Cells(g.height), (std::vector<double>{1, 0, 2, 3}));
    EXPECT_EQ(Cells(g.reflectedHeight), (std::vector<double>{3, 2, 0, 1}));
    EXPECT_FALSE(g.flat);
    // Flatness has a tolerance: heights of 2e-16 count as 0, while 1e-15 does not.
    EXPECT_TRUE(CSingleStrel(Dense<U8>({1, 2}, {1, 1}), Dense<double>({1, 2}, {2e-16, -2e-16})).flat);
    EXPECT_FALSE(CSingleStrel(Dense<U8>({1, 2}, {1, 1}), Dense<double>({1, 2}, {1e-15, 0})).flat);
}

TEST(CStrel, AppendRules) {
    CStrel s;
    EXPECT_EQ(s.dimsNum, 0);
    EXPECT_FALSE(s.flag);
    s.Append(CSingleStrel(Dense<U8>({1, 1}, {0})));  // the first element is always kept
    EXPECT_EQ(s.GetNumSingleStrels(), 1);
    s.Append(CSingleStrel(Dense<U8>({1, 1}, {1})));  // identity: dropped
    EXPECT_EQ(s.GetNumSingleStrels(), 1);
    // The same empty element that was accepted first is an error once the sequence holds
    // something.
    EXPECT_EQ(FailureOf([&] { s.Append(CSingleStrel(Dense<U8>({1, 1}, {0}))); }), Msg("Empty strel input is illegal"));
    // A one-cell element with a height is not the identity.
    s.Append(CSingleStrel(Dense<U8>({1, 1}, {1}), Dense<double>({1, 1}, {2.0})));
    EXPECT_EQ(s.GetNumSingleStrels(), 2);

    CStrel t(Dense<U8>({3, 3}, std::vector<U8>(9, 1)));
    // Building from a mask fills the sequence only; the full neighbourhood stays empty until
    // SetNhood is called.
    EXPECT_EQ(t.nhood.GetNumEl(), 0);
    EXPECT_EQ(t.height.GetNumEl(), 0);
    t.Append(CSingleStrel(Dense<U8>({5, 5, 3}, std::vector<U8>(75, 1))));
    EXPECT_EQ(t.dimsNum, 3);
    // The dimension count is the largest seen so far, so a 2-d element after a 3-d one does not
    // lower it.
    t.Append(CSingleStrel(Dense<U8>({3, 1}, {1, 1, 1})));
    EXPECT_EQ(t.dimsNum, 3);

    // Copies share the decomposition.
    CStrel u;
    u = t;
    // Appending through the copy also lengthens the source, which now holds 4 elements with valid
    // indices 0 to 3.
    u.Append(CSingleStrel(Dense<U8>({1, 3}, {1, 1, 1})));
    EXPECT_EQ(t.GetNumSingleStrels(), 4);
    EXPECT_EQ(FailureOf([&] { t.GetSingleStrel(4); }), Msg("index is out of range"));
}

TEST(CStrel, PadSizesAndFlags) {
    CStrel s;
    s.Append(CSingleStrel(Dense<U8>({3, 3}, std::vector<U8>(9, 1))));
    s.Append(CSingleStrel(Dense<U8>({3, 3}, std::vector<U8>(9, 1))));
    CVector2<int> b, a;
    // Extents add up over the sequence, 1 + 1 = 2 per side, as applying the elements in turn
    // needs. Here -1 gives the sequence's own number of dimensions.
    s.GetPadSize(b, a, false, -1);
    EXPECT_EQ(Vec(b), (std::vector<int>{2, 2}));
    EXPECT_EQ(Vec(a), (std::vector<int>{2, 2}));
    // The maximum over the elements is 1, not the sum of 2, and dimensions beyond those of the
    // elements get 0.
    s.GetMaxPadSize(b, a, false, 4);
    EXPECT_EQ(Vec(b), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(Vec(a), (std::vector<int>{1, 1, 0, 0}));

    CStrel q(Dense<U8>({4, 4}, std::vector<U8>(16, 1)));
    q.GetPadSize(b, a, false, 2);
    EXPECT_EQ(Vec(b), (std::vector<int>{1, 1}));
    EXPECT_EQ(Vec(a), (std::vector<int>{2, 2}));
    q.GetPadSize(b, a, true, 2);
    EXPECT_EQ(Vec(b), (std::vector<int>{2, 2}));
    EXPECT_EQ(Vec(a), (std::vector<int>{1, 1}));

    CStrel f;
    f.Append(CSingleStrel(Dense<U8>({1, 2}, {1, 1}), Dense<double>({1, 2}, {1e-39, 1e-39})));
    f.Append(CSingleStrel(Dense<U8>({1, 2}, {1, 1}), Dense<double>({1, 2}, {1e-20, 1e-20})));
    // Flags are decided per element with a far smaller limit than the 2e-16 that construction lets
    // pass: 1e-39 is still flat and 1e-20 is not. One element that is not flat makes the whole
    // sequence not flat.
    f.SetFlat(false);
    EXPECT_TRUE(f.GetSingleStrel(0).flat);
    EXPECT_FALSE(f.GetSingleStrel(1).flat);
    EXPECT_FALSE(f.IsFlat());
    f.SetFlat(true);
    EXPECT_TRUE(f.IsFlat());
}

TEST(CSingleStrel, Reflection) {
    CSingleStrel e(Dense<U8>({3, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Cells(e.Reflect().nhood), (std::vector<U8>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // 4 x 3 grows to 5 x 3 with zeros at index 4 of dimension 0, same origin cell.
    CSingleStrel f(Dense<U8>({4, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Reversing four cells moves the origin from index 1 to index 2. Growing the dimension to 5
    // makes index 2 the origin again, so the added zero goes at the end.
    const CSingleStrel r = f.Reflect();
    EXPECT_EQ(Dims(r.nhood), (std::vector<int>{5, 3}));
    EXPECT_EQ(Cells(r.nhood), (std::vector<U8>{12, 11, 10, 9, 0, 8, 7, 6, 5, 0, 4, 3, 2, 1, 0}));
    const CSingleStrel rr = r.Reflect();
    // Size 5 is odd and does not grow again, but the padding zero is now at the start. Reflecting
    // twice thus restores the cells around the origin and not the original array.
    EXPECT_EQ(Cells(rr.nhood), (std::vector<U8>{0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11, 12}));
    // The origin cell (index 1 of 4, index 2 of 5 after one zero at the start) is
    // the same cell.
    EXPECT_EQ(rr.nhood.GetData()[rr.leading[0] + 5 * rr.leading[1]], f.nhood.GetData()[1 + 4 * 1]);
}

TEST(CSingleStrel, Translation) {
    CSingleStrel e(Dense<U8>({3, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The result must be odd in size and centred on the origin. Cell offsets -1 to 1 become 0 to 2
    // along dimension 0, so the size is 2 * 2 + 1 = 5 with two zeros in front.
    const CSingleStrel t = e.Translate(CVec({1, 0}));
    EXPECT_EQ(Dims(t.nhood), (std::vector<int>{5, 3}));
    EXPECT_EQ(Cells(t.nhood), (std::vector<U8>{0, 0, 1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 7, 8, 9}));
    EXPECT_EQ(t.nhood.GetData()[2 + 5 * 1], 4);  // origin (2, 1) holds the old cell (0, 1)
    EXPECT_EQ(Cells(e.Translate(CVec({0, 0})).nhood), Cells(e.nhood));

    CSingleStrel four(Dense<U8>({4, 1}, {1, 2, 3, 4}));
    // Four cells span offsets -1 to 2. A shift of -1 gives -2 to 1 and size 5, and a shift of -2
    // gives -3 to 0 and size 7. A shift of 0 still grows the array to 5, because offset 2 needs a
    // matching -2.
    EXPECT_EQ(Cells(four.Translate(CVec({-1, 0})).nhood), (std::vector<U8>{1, 2, 3, 4, 0}));
    EXPECT_EQ(Cells(four.Translate(CVec({-2, 0})).nhood), (std::vector<U8>{1, 2, 3, 4, 0, 0, 0}));
    EXPECT_EQ(Cells(four.Translate(CVec({0, 0})).nhood), (std::vector<U8>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Cells(four.Translate(CVec({1, 0})).nhood), (std::vector<U8>{0, 0, 0, 1, 2, 3, 4}));
    // Offsets beyond the cell limit are refused before anything is allocated.
    EXPECT_EQ(FailureOf([&] { e.Translate(CVec({20000000, 20000000})); }), Msg("Structuring element is too large"));
}

TEST(CStrel, TransformsOfTheWhole) {
    CStrel s(Dense<U8>({3, 3}, std::vector<U8>(9, 1)));
    s.SetNhood(Dense<U8>({3, 3}, {0, 0, 0, 0, 1, 0, 0, 0, 0}));
    s.SetHeight(Dense<double>({3, 3}, {0, 0, 0, 0, 7, 0, 0, 0, 0}));
    // The size follows the cells that are set, not the old array: the lone centre cell moves to
    // (2, -1), which needs 5 x 3. Its index is 4 in the first column, and the height 7 moves with
    // it.
    const CStrel t = s.Translate(CVec({2, -1}));
    EXPECT_EQ(Dims(t.nhood), (std::vector<int>{5, 3}));
    std::vector<U8> expect(15, 0);
    expect[4 + 5 * 0] = 1;
    EXPECT_EQ(Cells(t.nhood), expect);
    EXPECT_EQ(t.height.GetData()[4], 7.0);

    // Only the first element moves; the others are the source's own.
    CStrel three;
    for (int i = 0; i < 3; ++i) three.Append(CSingleStrel(Dense<U8>({3, 1}, {1, 1, 1})));
    const CStrel moved = three.Translate(CVec({0, 2}));
    EXPECT_EQ(Dims(moved.GetSingleStrel(0).nhood), (std::vector<int>{3, 5}));
    // Comparing the data pointers shows that later elements share storage with the source and are
    // not copied.
    EXPECT_EQ(moved.GetSingleStrel(1).nhood.GetData(), three.GetSingleStrel(1).nhood.GetData());

    // An empty decomposition translates to an empty CStrel, full neighbourhood dropped.
    CStrel empty;
    empty.SetNhood(Dense<U8>({1, 1}, {1}));
    empty.SetHeight(Dense<double>({1, 1}, {0}));
    EXPECT_EQ(empty.Translate(CVec({1, 1})).nhood.GetNumEl(), 0);
    // Reflection of the whole grows even sizes.
    CStrel even(Dense<U8>({2, 2}, {1, 1, 1, 1}));
    // For size 2 the origin is index 0, so the set cell is the origin itself. Reflection leaves it
    // there, which is index 4 of the grown 3 x 3 array, and its height follows.
    even.SetNhood(Dense<U8>({2, 2}, {1, 0, 0, 0}));
    even.SetHeight(Dense<double>({2, 2}, {3, 0, 0, 0}));
    const CStrel r = even.Reflect();
    EXPECT_EQ(Dims(r.nhood), (std::vector<int>{3, 3}));
    EXPECT_EQ(Cells(r.nhood), (std::vector<U8>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Cells(r.height), (std::vector<double>{0, 0, 0, 0, 3, 0, 0, 0, 0}));
}

TEST(CSingleStrel, DimensionCount) {
    std::vector<U8> cells(27);
    // Each cell holds its own index, so the values 9 to 17 below identify the middle plane.
    for (int k = 0; k < 27; ++k) cells[k] = static_cast<U8>(k);
    CSingleStrel e(Dense<U8>({3, 3, 3}, cells));
    e.SetDimsNum(2);
    EXPECT_EQ(Cells(e.nhood), (std::vector<U8>{9, 10, 11, 12, 13, 14, 15, 16, 17}));
    CSingleStrel f(Dense<U8>({3, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    f.SetDimsNum(4);
    EXPECT_EQ(Dims(f.nhood), (std::vector<int>{3, 3, 1, 1}));
    EXPECT_EQ(Cells(f.nhood), (std::vector<U8>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Cells of a digitised segment.
std::vector<std::pair<int, int>> Line(int x0, int x1, int y0, int y1) {
    // Fresh lists are needed for each segment because DigitizeLine appends.
    CDynamicVector2<int> xs, ys;
    DigitizeLine(x0, x1, y0, y1, xs, ys);
    std::vector<std::pair<int, int>> r;
    for (int k = 0; k < xs.GetSize(); ++k) r.push_back({xs[k], ys[k]});
    return r;
}

TEST(DigitizeLine, CellsInOrder) {
    // The expected lists are wrapped in extra parentheses because the macro would otherwise split
    // them at their commas.
    typedef std::vector<std::pair<int, int>> P;
    // The longer axis advances one cell at a time and the other coordinate is rounded: 0, 0.5, 1,
    // 1.5, 2 become 0, 1, 1, 2, 2. Halves go away from zero, so the negative segment mirrors this
    // one and the reversed segment visits the same cells backwards.
    EXPECT_EQ(Line(0, 4, 0, 2), (P{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    EXPECT_EQ(Line(4, 0, 2, 0), (P{{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}));
    EXPECT_EQ(Line(0, -4, 0, -2), (P{{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}, {-4, -2}}));
    // Here y is the longer axis, and x runs 0, 1/3, 2/3, 1, which rounds to 0, 0, 1, 1.
    EXPECT_EQ(Line(0, 1, 0, 3), (P{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(Line(2, 2, 5, 5), (P{{2, 5}}));
    // Appends to what the lists hold.
    CDynamicVector2<int> xs, ys;
    DigitizeLine(0, 0, 0, 0, xs, ys);
    DigitizeLine(1, 2, 1, 1, xs, ys);
    EXPECT_EQ(xs.GetSize(), 3);
    EXPECT_EQ(xs[2], 2);
}

}  // namespace
