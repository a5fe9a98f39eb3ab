// Neighbour offsets of masks.
#include <gtest/gtest.h>

#include "ArrayNT.h"
#include "ArrayProbe.h"
#include "NHoodSteps.h"

using Ints = std::vector<int>;

namespace {
// A mask from rows of bytes (row-major text, dimension 0 fastest).
ArrayNT<unsigned char> Mask(const CVector2<int>& dims, const Ints& bytes) {
    // The loop is bounded by bytes alone, so bytes must not hold more values than dims has cells.
    ArrayNT<unsigned char> m(dims);
    for (size_t i = 0; i < bytes.size(); ++i) m.memData[i] = static_cast<unsigned char>(bytes[i]);
    return m;
}
// The step between image rows. It is much larger than the masks are wide, so an offset shows its
// row and column at once: W - 1 is one row down and one cell left.
constexpr int W = 100;
}  // namespace

// An offset is the cell's distance from the centre times the step of each dimension. In a 3 x 3
// mask the centre is (1, 1), so cell (2, 0) gives 1 - 100 = -99. The full list follows mask order;
// leading keeps the positive offsets and trailing the negative ones.
TEST(NHoodSteps, EightConnectivity) {
    ReconSteps r(2, V({1, W}), Mask(V({3, 3}), {1, 1, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(Std(r.full), (Ints{-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1}));
    EXPECT_EQ(Std(r.leading), (Ints{1, W - 1, W, W + 1}));
    EXPECT_EQ(Std(r.trailing), (Ints{-W - 1, -W, -W + 1, -1}));
}

TEST(NHoodSteps, FourConnectivityAndByteValues) {
    CVector2<int> offsets;
    NHoodSteps::GetFullStep(2, V({1, W}), Mask(V({3, 3}), {0, 1, 0, 1, 0, 1, 0, 1, 0}), offsets, true);
    EXPECT_EQ(Std(offsets), (Ints{-W, -1, 1, W}));
    CVector2<int> same;
    // A mask byte counts as set when it is nonzero, so 7 and 255 give the same list as 1.
    NHoodSteps::GetFullStep(2, V({1, W}), Mask(V({3, 3}), {0, 255, 0, 255, 0, 7, 0, 255, 0}), same, true);
    EXPECT_TRUE(same == offsets);
}

TEST(NHoodSteps, SkipZeroAndTheHalves) {
    const ArrayNT<unsigned char> full = Mask(V({3, 3}), Ints(9, 1));
    CVector2<int> skip, keep, lead, trail;
    NHoodSteps::GetFullStep(2, V({1, W}), full, skip, true);
    NHoodSteps::GetFullStep(2, V({1, W}), full, keep, false);
    EXPECT_EQ(skip.GetSize(), 8);
    ASSERT_EQ(keep.GetSize(), 9);
    // With the flag false, the centre cell stays in the list as offset 0, the fifth of nine
    // entries.
    EXPECT_EQ(keep[4], 0);
    // Zero appears in both halves here although the flags differ: false for the leading call and
    // true for the trailing one. Take care not to treat the two flags as having the same meaning.
    NHoodSteps::GetLeadingStep(keep, lead, false);
    NHoodSteps::GetTralierStep(keep, trail, true);
    EXPECT_EQ(Std(lead), (Ints{0, 1, W - 1, W, W + 1}));
    EXPECT_EQ(Std(trail), (Ints{-W - 1, -W, -W + 1, -1, 0}));
}

// For an even size the centre is the lower of the two middle cells. Width 4 has its centre at
// index 1 and gives -1 to 2; size 2 has it at index 0, so no offset is negative. The second call
// also shows that the output is resized, from 4 entries to 8.
TEST(NHoodSteps, CentreOfEvenSizes) {
    CVector2<int> offsets;
    NHoodSteps::GetFullStep(2, V({1, W}), Mask(V({4, 1}), {1, 1, 1, 1}), offsets, false);
    EXPECT_EQ(Std(offsets), (Ints{-1, 0, 1, 2}));
    NHoodSteps::GetFullStep(3, V({1, 10, 100}), Mask(V({2, 2, 2}), Ints(8, 1)), offsets, false);
    EXPECT_EQ(Std(offsets), (Ints{0, 1, 10, 11, 100, 101, 110, 111}));
}

TEST(NHoodSteps, KernelStepsAndSubIndices) {
    const ArrayNT<unsigned char> cross = Mask(V({3, 3}), {0, 1, 0, 1, 0, 1, 0, 1, 0});
    CVector2<int> offsets, cells;
    // The centre is passed in here instead of being derived from the mask size. Each offset pairs
    // with the linear index of its cell: cell 1 is (1, 0), one row above the centre, and gives
    // -10.
    NHoodSteps::GetKernelSteps(V({1, 10}), cross, V({1, 1}), offsets, cells);
    EXPECT_EQ(Std(offsets), (Ints{-10, -1, 1, 10}));
    EXPECT_EQ(Std(cells), (Ints{1, 3, 5, 7}));
    CVector2<int> only;
    NHoodSteps::GetKernelSteps(V({1, 10}), Mask(V({3, 3}), Ints(9, 1)), V({1, 1}), only);
    EXPECT_EQ(only.GetSize(), 9);
    EXPECT_EQ(only[4], 0);  // nothing dropped

    // One row per set cell and one column per dimension, holding the signed distance from the
    // centre. Cell 1 gives (0, -1), in the same order as the lists above.
    Array2dT<int> sub;
    NHoodSteps::GetKernelSubIndices(cross, V({1, 1}), sub);
    ASSERT_EQ(sub.GetWidth(), 2);
    ASSERT_EQ(sub.GetHeight(), 4);
    std::vector<Ints> rows;
    for (int k = 0; k < 4; ++k) rows.push_back({sub.GetRowData(k)[0], sub.GetRowData(k)[1]});
    EXPECT_EQ(rows, (std::vector<Ints>{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}));
}

TEST(NHoodSteps, RegionOfTheMaskOnly) {
    ArrayNT<unsigned char> m = Mask(V({3, 3}), Ints(9, 1));
    // The region starts at (1, 1) and is 2 cells wide and 1 high. Centre and cell indices still
    // refer to the whole mask: cell (1, 1) is 1 + 1 * 3 = 4 and lies on the centre, so its offset
    // is 0.
    m.SetRoi(V({1, 1}), V({2, 1}));  // cells (1, 1) and (2, 1)
    CVector2<int> offsets, cells;
    NHoodSteps::GetKernelSteps(V({1, 10}), m, V({1, 1}), offsets, cells);
    EXPECT_EQ(Std(offsets), (Ints{0, 1}));
    EXPECT_EQ(Std(cells), (Ints{4, 5}));
}

TEST(NHoodSteps, Refusals) {
    // A marker value: the refused calls before the check of out must leave it alone, so the
    // dimensions are tested before the output is changed.
    CVector2<int> out = V({9});
    EXPECT_EQ(ErrorOf([&] { NHoodSteps::GetFullStep(2, V({1, 3, 9}), Mask(V({3, 3, 3}), Ints(27, 1)), out, true); }),
              "Error Message: Connectivity array must have equal or lower dimension than the image dimension.");
    EXPECT_EQ(ErrorOf([&] { NHoodSteps::GetKernelSteps(V({1}), Mask(V({3, 3}), Ints(9, 1)), V({1, 1}), out); }),
              "Error Message: Kernel dimensions exceeding array ones.");
    EXPECT_EQ(ErrorOf([&] { ReconSteps(1, V({1}), Mask(V({3, 3}), Ints(9, 1))); }),
              "Error Message: Connectivity array must have equal or lower dimension than the image dimension.");
    EXPECT_EQ(Std(out), (Ints{9}));  // untouched
    // The centre has one coordinate for a mask of two dimensions, which is refused as a size
    // mismatch.
    EXPECT_EQ(ErrorOf([&] { NHoodSteps::GetKernelSteps(V({1, 10}), Mask(V({3, 3}), Ints(9, 1)), V({1}), out); }),
              "Error Message: Sizes mismatch");
}

// A mask with no set cell is valid input and not an error. Callers must be ready for lists of
// length 0 and a table of height 0.
TEST(NHoodSteps, EmptyMaskGivesEmptyLists) {
    ReconSteps r(2, V({1, W}), Mask(V({3, 3}), Ints(9, 0)));
    EXPECT_EQ(r.full.GetSize(), 0);
    EXPECT_EQ(r.leading.GetSize(), 0);
    EXPECT_EQ(r.trailing.GetSize(), 0);
    Array2dT<int> sub;
    NHoodSteps::GetKernelSubIndices(Mask(V({3, 3}), Ints(9, 0)), V({1, 1}), sub);
    EXPECT_EQ(sub.GetHeight(), 0);
}

// Copying shares the data by reference count, so a change made through one object's list data
// would be seen by the others.
TEST(NHoodSteps, ReconStepsCopiesShareTheirLists) {
    ReconSteps a(2, V({1, W}), Mask(V({3, 3}), Ints(9, 1)));
    ReconSteps b(a);
    EXPECT_EQ(b.full.GetData(), a.full.GetData());
    EXPECT_EQ(a.full.GetReferenceNum(), 2);
    // c starts with lists of its own, so the assignment has to let them go and join those of a.
    // The count then covers a, b and c.
    ReconSteps c(2, V({1, 5}), Mask(V({3, 1}), {1, 0, 1}));
    c = a;
    EXPECT_EQ(c.trailing.GetData(), a.trailing.GetData());
    EXPECT_EQ(a.trailing.GetReferenceNum(), 3);
    // Self-assignment must neither drop nor add a reference, so the count stays at 3.
    c = c;
    EXPECT_EQ(a.trailing.GetReferenceNum(), 3);
}
