// N-dimensional array: the two shape forms, regions of interest, queries,
// predicates, sharing of copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ArrayProbe.h"
#include "Strider.h"

using Ints = std::vector<int>;

// Zero sizes are a valid shape, not an error: the array still has two dimensions, each 0, and
// simply holds no memory.
TEST(ArrayN, EmptyTwoDimensionalArray) {
    ArrayProbe a(ipp8u, 0, 0);
    EXPECT_EQ(a.memData, nullptr);
    EXPECT_EQ(a.roiData, nullptr);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(Std(a.GetDims()), (Ints{0, 0}));
    EXPECT_EQ(a.GetWidth(), 0);
    EXPECT_EQ(a.GetHeight(), 0);
    EXPECT_EQ(a.GetNumRoiEl(), 0);
}

TEST(ArrayN, TwoDimensionalLayouts) {
    // Interleaved channels widen the row, planar ones add rows: 5 x 4 in C3 keeps 4 rows with a
    // step of 15 elements, while P3 stacks three planes into 5 x 12 with a step of 5. The table
    // counts steps in elements.
    struct Case {
        eChannelsType layout;
        Ints dims, steps;
        int memHeight, planes, rowStepElems, planeStepElems;
    } cases[] = {
        {C1, {5, 4}, {1, 5}, 4, 1, 5, 20},
        {C3, {5, 4}, {1, 15}, 4, 1, 15, 60},
        {P3, {5, 12}, {1, 5}, 12, 3, 5, 20},
        {P4, {5, 16}, {1, 5}, 16, 4, 5, 20},
    };
    for (const Case& c : cases) {
        ArrayProbe a(ipp16s, 5, 4, c.layout);
        EXPECT_EQ(a.GetLength(), 20 * GetChannelsNum(c.layout));
        EXPECT_EQ(Std(a.GetDims()), c.dims);
        EXPECT_EQ(Std(a.GetSteps()), c.steps);
        EXPECT_EQ(a.memHeight, c.memHeight);
        EXPECT_EQ(a.GetPlanesNum(), c.planes);
        // Row and plane steps are given in bytes, hence the factor 2 for 16-bit samples: 15
        // elements in C3 are 30 bytes.
        EXPECT_EQ(a.GetRowStep(), c.rowStepElems * 2);
        EXPECT_EQ(a.GetPlaneStep(), c.planeStepElems * 2);
        EXPECT_EQ(a.GetChannelType(), c.layout);
        EXPECT_EQ(a.GetRoi(), Roi2d<int>(0, 0, 5, 4));
    }
    EXPECT_EQ(ErrorOf([] { ArrayProbe(ipp8u, 2, 2, static_cast<eChannelsType>(14)); }),
              "Error Message: Illegal input value");
}

// Dimensions after the first fold into rows, 4 * 3 = 12, and the third one also counts as planes.
// GetSteps counts elements, while GetRowStep counts bytes.
TEST(ArrayN, NDimensionalForm) {
    ArrayProbe a(ipp32f, V({5, 4, 3}));
    EXPECT_EQ(a.GetDimsNum(), 3);
    EXPECT_EQ(Std(a.GetSteps()), (Ints{1, 5, 20}));
    EXPECT_EQ(a.memWidth, 5);
    EXPECT_EQ(a.memHeight, 12);
    EXPECT_EQ(a.GetPlanesNum(), 3);
    EXPECT_EQ(a.GetRowStep(), 5 * 4);
    EXPECT_EQ(a.GetPlaneStep(), 20 * 4);
    EXPECT_EQ(a.GetMemSize(), Size2d<int>(5, 4));
    EXPECT_EQ(a.GetNumRoiEl(), 60);

    // A planar layout works the same in the vector form: three planes of 4 rows make 12.
    ArrayProbe p(ipp32f, V({5, 4}), P3);
    EXPECT_EQ(p.GetLength(), 60);
    EXPECT_EQ(p.memHeight, 12);
    EXPECT_EQ(p.GetPlanesNum(), 3);
    EXPECT_EQ(p.GetPlaneStep(), 20 * 4);

    // With one dimension there is no next row, so the row step is 0, although the height is still
    // 1.
    ArrayProbe one(ipp8u, V({7}));
    EXPECT_EQ(one.GetRowStep(), 0);
    EXPECT_EQ(one.GetPlaneStep(), 7);
    EXPECT_EQ(one.GetMemSize(), Size2d<int>(7, 1));
    EXPECT_EQ(one.GetHeight(), 1);

    // Without dimensions the length is the empty product, 1, yet the region has no elements: loops
    // over the region must go by GetNumRoiEl.
    ArrayProbe none(ipp8u, CVector2<int>());
    EXPECT_EQ(none.GetLength(), 1);
    EXPECT_EQ(none.GetNumRoiEl(), 0);
    EXPECT_EQ(none.GetRowStep(), 0);
}

TEST(ArrayN, QueriesBeyondTheDimensions) {
    ArrayProbe a(ipp8u, V({5, 4, 3}));
    // Dimensions past the last behave as size 1, step 1 and start 0, so callers may treat an array
    // as having more of them. A negative index is refused.
    EXPECT_EQ(a.GetDim(3), 1);
    EXPECT_EQ(a.GetStep(3), 1);
    EXPECT_EQ(a.GetRoiSize(3), 1);
    EXPECT_EQ(a.GetStartingPoint(3), 0);
    EXPECT_EQ(a.GetDim(2), 3);
    // Compares addresses: both names give the same vector, not equal copies.
    EXPECT_EQ(&a.GetRoiStarts(), &a.GetStartingPoints());
    EXPECT_EQ(ErrorOf([&] { a.GetDim(-1); }), "Error Message: index is out of range");
}

TEST(ArrayN, Roi2dTurnsTheArrayTwoDimensional) {
    ArrayProbe a(ipp8u, V({5, 4, 3}));
    // A 2-D region folds the third dimension away for good: 5 x 4 x 3 becomes 5 x 12 with one
    // plane, and the region covers just the first 4 of the 12 rows.
    a.SetRoi(Roi2d<int>(0, 0, 5, 4));
    EXPECT_EQ(a.GetDimsNum(), 2);
    EXPECT_EQ(Std(a.GetDims()), (Ints{5, 12}));
    EXPECT_EQ(a.GetPlanesNum(), 1);
    EXPECT_EQ(a.GetRoi(), Roi2d<int>(0, 0, 5, 4));
    EXPECT_EQ(Std(a.GetRoiSizes()), (Ints{5, 4}));
}

TEST(ArrayN, Roi2dOffsetsAndPlaneDistance) {
    ArrayProbe a(ipp16u, 10, 6, P3);  // memory 10 x 18, three planes of 6 rows
    a.SetRoi(Roi2d<int>(2, 1, 4, 3));
    // One row of 10 elements plus 2, at 2 bytes each: byte 24.
    EXPECT_EQ(a.roiData, a.memData + (1 * 10 + 2) * 2);
    EXPECT_EQ(a.GetPlanesNum(), 3);
    // Plane p of the region starts one memory plane after plane p - 1.
    EXPECT_EQ(a.GetPlaneStep(), 10 * 6 * 2);
    // 7 + 4 = 11 passes the width of 10. The 2-D form checks everything before it changes
    // anything, unlike the vector form in VectorRoi.
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(Roi2d<int>(7, 0, 4, 1)); }), "Error Message: Region size error");
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(Roi2d<int>(-1, 0, 1, 1)); }), "Error Message: Region size error");
    EXPECT_EQ(a.GetRoi(), Roi2d<int>(2, 1, 4, 3));  // unchanged by the refusals
    ArrayProbe c(ipp8u, 4, 2, C3);
    c.SetRoi(Roi2d<int>(1, 1, 2, 1));
    // A row is 4 pixels of 3 bytes, so row 1 starts at byte 12 and pixel 1 lies 3 further on.
    EXPECT_EQ(c.roiData, c.memData + 12 + 3);  // x counts pixels of three samples
}

TEST(ArrayN, MarginInit) {
    ArrayProbe a(ipp32f, 1, 1);
    // The sizes are the region's; margins before and after are added around it: 10 + 2 + 2 = 14
    // and 10 + 3 + 3 = 16. The region then starts right after the leading margins, 44 floats into
    // the memory.
    a.Init(ipp32f, V({10, 10}), V({2, 3}), V({2, 3}));
    EXPECT_EQ(Std(a.GetDims()), (Ints{14, 16}));
    EXPECT_EQ(Std(a.GetRoiStarts()), (Ints{2, 3}));
    EXPECT_EQ(Std(a.GetRoiSizes()), (Ints{10, 10}));
    EXPECT_EQ(a.roiData, a.memData + (2 + 3 * 14) * 4);
    // Margins on the first dimension only.
    a.Init(ipp8u, V({4, 5}), V({1}), V({2}));
    // 1 before and 2 after give 4 + 1 + 2 = 7; a dimension without margins keeps its size and
    // starts at 0.
    EXPECT_EQ(Std(a.GetDims()), (Ints{7, 5}));
    EXPECT_EQ(Std(a.GetRoiStarts()), (Ints{1, 0}));
    // Both margin vectors must have the same length, and no more entries than there are sizes.
    EXPECT_EQ(ErrorOf([&] { a.Init(ipp8u, V({4, 5}), V({1, 1}), V({1})); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { a.Init(ipp8u, V({4}), V({1, 1}), V({1, 1})); }), "Error Message: Sizes mismatch");
}

TEST(ArrayN, VectorRoi) {
    ArrayProbe a(ipp8u, V({6, 5, 4}));
    a.SetRoi(V({1, 1}), V({3, 3}));
    a.SetRoi(V({1, 1}), V({2, 2}));  // starts add up
    // The second call is relative to the region set by the first, so 1 + 1 = 2. The third
    // dimension was not named and keeps its full size 4.
    EXPECT_EQ(Std(a.GetRoiStarts()), (Ints{2, 2, 0}));
    EXPECT_EQ(Std(a.GetRoiSizes()), (Ints{2, 2, 4}));
    EXPECT_EQ(a.roiData, a.memData + 2 + 2 * 6);
    // The 2-D view folds the later dimensions into the height: 2 * 4 = 8.
    EXPECT_EQ(a.GetRoi(), Roi2d<int>(2, 2, 2, 8));
    EXPECT_EQ(a.GetDimsNum(), 3);

    const char* dm = "Error Message: Dimension mismatch";
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(V({0, 0, 0, 0}), V({1, 1, 1, 1})); }), dm);
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(V({0}), V({1, 1})); }), dm);
    // From the current start 2, a shift of -3 would begin at -1, before the memory; in the next
    // check 2 + 5 = 7 passes the size 6.
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(V({-3}), V({1})); }), dm);
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(V({0}), V({5})); }), dm);
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(V({0}), V({-1})); }), dm);
    // A failure in dimension 1 leaves dimension 0 already moved.
    EXPECT_EQ(ErrorOf([&] { a.SetRoi(V({1, 9}), V({1, 1})); }), dm);
    // Dimensions are checked and moved one after another: 2 + 1 = 3 was accepted before 2 + 9
    // failed against 5. After such a refusal the old region cannot be counted on.
    EXPECT_EQ(a.GetStartingPoint(0), 3);
    EXPECT_EQ(a.GetStartingPoint(1), 2);
}

TEST(ArrayN, Predicates) {
    ArrayProbe a(ipp8u, 8, 6);
    a.SetRoi(Roi2d<int>(1, 2, 4, 3));
    // isLegalMemRoi counts from the memory's corner: 2 + 7 = 9 passes the width of 8.
    EXPECT_FALSE(a.isLegalMemRoi(Roi2d<int>(2, 0, a.memWidth - 1, 1)));
    EXPECT_TRUE(a.isLegalMemRoi(Roi2d<int>(0, 0, 8, 6)));
    EXPECT_TRUE(a.isLegalRoi(Roi2d<int>(0, 0, a.GetWidth(), a.GetHeight())));
    // isLegalRoi counts from the region's corner at (1, 2) but tests against the memory, so (-1,
    // -2) is the memory's first element and 8 x 6 is all of it.
    EXPECT_TRUE(a.isLegalRoi(Roi2d<int>(-1, -2, 8, 6)));
    EXPECT_FALSE(a.isLegalRoi(Roi2d<int>(0, 0, 8, 1)));
    EXPECT_TRUE(a.isInRoi(-1, 0));   // roiX >= 1: inside the memory
    EXPECT_FALSE(a.isInRoi(-2, 0));
    // 1 + 6 = 7 is the last column of the memory; 7 would land on 8.
    EXPECT_TRUE(a.isInRoi(6, 3));    // beyond the region, inside the memory
    EXPECT_FALSE(a.isInRoi(7, 0));
    // The vector overload differs from the one above: it takes memory coordinates and tests the
    // region itself, here x from 1 to 4 and y from 2 to 4.
    EXPECT_TRUE(a.isInRoi(V({1, 2})));
    EXPECT_TRUE(a.isInRoi(V({4, 4})));
    EXPECT_FALSE(a.isInRoi(V({5, 4})));
    EXPECT_FALSE(a.isInRoi(V({0, 2})));
    // A region 4 wide in rows of 8 leaves gaps between its rows.
    EXPECT_FALSE(a.isContinuousRowsMemory());
    ArrayProbe full(ipp32f, 3, 2);
    EXPECT_TRUE(full.isContinuousRowsMemory());
}

TEST(ArrayN, Filterable) {
    ArrayProbe a(ipp8u, 10, 10);
    // Leaves exactly one element of memory around the region, which is what a 3 x 3 mask anchored
    // at its centre needs. A mask 5 wide anchored at 2 needs two on each side.
    a.SetRoi(Roi2d<int>(1, 1, 8, 8));
    EXPECT_TRUE(a.isFilterable(Size2d<int>(3, 3), Point2d<int>(1, 1)));
    EXPECT_FALSE(a.isFilterable(Size2d<int>(5, 3), Point2d<int>(2, 1)));
    EXPECT_FALSE(a.isFilterable(Size2d<int>(3, 3), Point2d<int>(0, 0)));  // needs 2 after
    EXPECT_TRUE(a.isFilterable(V({3, 3}), V({1, 1})));
    EXPECT_TRUE(a.isFilterable(V({3, 3, 1}), V({1, 1, 0})));  // a missing dimension has size 1
    // A third dimension of size 1 has no neighbour before or after it, so a mask of 3 cannot fit
    // there.
    EXPECT_FALSE(a.isFilterable(V({3, 3, 3}), V({1, 1, 1})));
    EXPECT_TRUE(a.isFilterable(CVector2<int>(), CVector2<int>()));
    EXPECT_EQ(ErrorOf([&] { a.isFilterable(V({3, 3}), V({1})); }), "Error Message: Sizes mismatch");
}

TEST(ArrayN, Comparisons) {
    ArrayProbe two(ipp8u, V({5, 4})), three(ipp8u, V({5, 4, 1})), other(ipp8u, V({5, 4}));
    // The number of dimensions counts too: a trailing size of 1 makes the shapes differ, although
    // both hold 20 elements.
    EXPECT_FALSE(two.isEqualDim(three));
    EXPECT_TRUE(two.isEqualDim(other));
    EXPECT_TRUE(two.isEqualRegion(other));
    other.SetRoi(V({1, 0}), V({4, 4}));
    EXPECT_FALSE(two.isEqualRegionSize(other));
    two.SetRoi(V({0, 0}), V({4, 4}));
    // Both regions are 4 x 4 now but start at 0 and 1, so the size test passes and the region test
    // does not.
    EXPECT_TRUE(two.isEqualRegionSize(other));
    EXPECT_FALSE(two.isEqualRegion(other));
}

TEST(ArrayN, CopiesShareMemoryAndOwnTheirShape) {
    ArrayProbe a(ipp8u, V({6, 5}));
    ArrayProbe b(a);
    EXPECT_EQ(a.GetReferenceNum(), 2);
    EXPECT_EQ(b.memData, a.memData);
    EXPECT_TRUE(b.isEqualRegion(a));
    // Copying a vector shares its buffer, so the array must give its copy vectors of its own;
    // otherwise the SetRoi below would move the region of a as well.
    EXPECT_NE(b.GetDims().GetData(), a.GetDims().GetData());
    b.SetRoi(V({1, 1}), V({2, 2}));
    EXPECT_EQ(Std(a.GetRoiStarts()), (Ints{0, 0}));
    EXPECT_EQ(a.roiData, a.memData);

    ArrayProbe c(ipp16s, 2, 2, P3);
    // Assignment drops c's own block and joins the shared one, taking over type and region with
    // it.
    c = b;
    EXPECT_EQ(a.GetReferenceNum(), 3);
    EXPECT_EQ(c.GetDataType(), ipp8u);
    EXPECT_EQ(Std(c.GetRoiStarts()), (Ints{1, 1}));
    // Self-assignment must neither release the block nor count it twice.
    c = c;
    EXPECT_EQ(a.GetReferenceNum(), 3);
    // A vector copied from a query shares the array's buffer and sees later changes.
    CVector2<int> starts = a.GetRoiStarts();
    a.SetRoi(V({2}), V({3}));
    EXPECT_EQ(starts[0], 2);
}

TEST(ArrayN, CloneFromCopiesElementsAndRegion) {
    ArrayProbe a(ipp16s, 4, 3);
    short* p = reinterpret_cast<short*>(a.memData);
    for (int i = 0; i < 12; ++i) p[i] = static_cast<short>(i);
    a.SetRoi(Roi2d<int>(1, 1, 2, 2));
    ArrayProbe b(ipp8u, 1, 1);
    // Unlike a copy, a clone gets its own block, counted once, and takes over the type and region
    // in place of b's own.
    b.CloneFrom(a);
    EXPECT_NE(b.memBase, a.memBase);
    EXPECT_EQ(b.GetReferenceNum(), 1);
    EXPECT_EQ(b.GetRoi(), a.GetRoi());
    EXPECT_EQ(b.GetDataType(), ipp16s);
    // Element (1, 1) lies at 1 * 4 + 1 = 5, and the values were filled with their own index.
    EXPECT_EQ(*reinterpret_cast<short*>(b.roiData), 5);  // element (1, 1) of the copy
    p[5] = 99;
    EXPECT_EQ(*reinterpret_cast<short*>(b.roiData), 5);
}

TEST(ArrayN, WrappedCallerMemory) {
    float data[12] = {};
    ArrayProbe a(ipp32f, 1, 1);
    a.InitData(data, V({3, 4}), ipp32f);
    // Marks the memory as the caller's: the array points straight at it, and data must outlive
    // that use.
    EXPECT_TRUE(a.external);
    EXPECT_EQ(a.memData, reinterpret_cast<unsigned char*>(data));
    EXPECT_EQ(Std(a.GetSteps()), (Ints{1, 3}));
    EXPECT_EQ(a.GetLength(), 12);
    // Wrapping again replaces the shape over the same 12 floats, here as 6 x 2.
    a.InitData(data, Size2d<int>(6, 2), ipp32f, C1);
    EXPECT_EQ(Std(a.GetDims()), (Ints{6, 2}));
    EXPECT_EQ(Std(a.GetSteps()), (Ints{1, 6}));
    // The type passed in must be the one the array already has, ipp32f here.
    EXPECT_EQ(ErrorOf([&] { a.InitData(data, V({3}), ipp8u); }), "Error Message: Data type mismatch");
}

TEST(ArrayN, StriderWalksTheRegion) {
    ArrayProbe a(ipp8u, V({10, 6}));
    a.SetRoi(V({1, 2}), V({3, 3}));
    std::vector<int> seen;
    for (Strider s = a.GetStrider(); !s.isEnd(); ++s) seen.push_back(s.GetCurrentIndex());
    // The indices are element offsets in the memory: the region starts at 1 + 2 * 10 = 21, and
    // each row of three is followed by a jump to the next row, 10 further than the last one began.
    EXPECT_EQ(seen, (Ints{21, 22, 23, 31, 32, 33, 41, 42, 43}));
    // An empty region is a walk that has ended at once.
    ArrayProbe e(ipp8u, V({0, 3}));
    EXPECT_TRUE(e.GetStrider().isEnd());
}

TEST(ArrayN, FailedAllocationLeavesNoShape) {
    ArrayProbe a(ipp8u, 4, 4);
    // A refused Init clears the array instead of keeping the old 4 x 4 shape, so no size can
    // outlive its memory.
    EXPECT_EQ(ErrorOf([&] { a.Init(ipp8u, Size2d<int>(-1, 4), C1); }), "Error Message: Memory allocation failed");
    EXPECT_EQ(a.GetDimsNum(), 0);
    EXPECT_EQ(a.GetNumRoiEl(), 0);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.memData, nullptr);
    EXPECT_EQ(ErrorOf([&] { a.Init(static_cast<IppDataType>(2), V({3}), C1); }), "Error Message: Illegal value");
    EXPECT_EQ(a.GetDimsNum(), 0);
    a.Init(ipp8u, V({2, 2}), C1);  // usable again
    EXPECT_EQ(a.GetNumRoiEl(), 4);
}

namespace {

// Counts the non-empty blocks asked of the allocator.
class CountingArray : public ArrayN {
public:
    // While the base constructor runs, virtual calls do not reach the override below, so the count
    // covers later requests alone.
    explicit CountingArray(IppDataType type) : ArrayN(type, Size2d<int>(0, 0), C1) {}
    using ArrayN::InitData;
    int requests = 0;

protected:
    void* MemAlloc(int count, IppDataType type) override {
        if (count > 0) ++requests;
        // Really allocates after counting, so an Init that is wrongly let through shows up as a
        // request.
        return VectorN::MemAlloc(count, type);
    }
};

}  // namespace

// Row and plane steps are ints of bytes: sizes whose elements or bytes pass 2^31 - 1 are
// refused like a failed allocation, before the allocator is asked for anything, whatever
// their product in 32 or 64 bits would have wrapped to.
TEST(ArrayN, SizesNoArrayCanHoldAreRefusedBeforeAllocating) {
    const std::string failed = "Error Message: Memory allocation failed";
    // Each case passes the limit in its own way: 16384 * 16384 * 8 is exactly 2^31 bytes; 65536^4
    // is 2^64, which wraps to 0 in 64 bits; 46340 * 46340 = 2147395600 still fits, but the margins
    // make it 46342 * 46342 = 2147580964.
    const struct {
        const char* what;
        IppDataType type;
        std::function<void(ArrayN&)> init;
    } cases[] = {
        {"float row of 2^31 - 1", ipp32f, [](ArrayN& a) { a.Init(ipp32f, Size2d<int>(2147483647, 1), C1); }},
        {"2^28 doubles", ipp64f, [](ArrayN& a) { a.Init(ipp64f, Size2d<int>(16384, 16384), C1); }},
        {"three planes past 2^31", ipp8u, [](ArrayN& a) { a.Init(ipp8u, Size2d<int>(65536, 16384), P3); }},
        {"2^29 floats, N-d", ipp32f, [](ArrayN& a) { a.Init(ipp32f, V({65536, 8192}), C1); }},
        {"2^27 complex doubles", ipp64fc, [](ArrayN& a) { a.Init(ipp64fc, V({1 << 27}), C1); }},
        {"product past 64 bits", ipp8u, [](ArrayN& a) { a.Init(ipp8u, V({65536, 65536, 65536, 65536}), C1); }},
        {"margins past 2^31", ipp8u,
         [](ArrayN& a) { a.Init(ipp8u, V({46340, 46340}), V({1, 1}), V({1, 1})); }},
    };
    for (const auto& c : cases) {
        // A new array for each case starts the count at 0 again.
        CountingArray a(c.type);
        EXPECT_EQ(ErrorOf([&] { c.init(a); }), failed) << c.what;
        EXPECT_EQ(a.requests, 0) << c.what;
        EXPECT_EQ(a.GetLength(), 0) << c.what;
        EXPECT_EQ(a.GetDimsNum(), 0) << c.what;
    }
    // A reshape to sizes whose product passes 64 bits is a wrong count, not a wrap.
    ArrayProbe small(ipp8u, 4, 4);
    // The product 2^64 would wrap to 0, so the count has to be judged without wrapping.
    EXPECT_EQ(ErrorOf([&] { small.Reshape(V({65536, 65536, 65536, 65536})); }),
              "Error Message: Reshape must preserve the number of elements");
}

// Wrapped memory is measured the same way; the largest wrap that fits is described
// exactly (nothing is read or written through the address).
TEST(ArrayN, WrappedSizesAtTheByteLimit) {
    void* far = reinterpret_cast<void*>(std::uintptr_t(1) << 20);
    CountingArray a(ipp32f);
    // 536870911 * 4 = 2147483644; one element more is 2^31 bytes and is refused below.
    a.InitData(far, Size2d<int>(536870911, 1), ipp32f, C1);  // 2^31 - 4 bytes
    EXPECT_EQ(a.GetRowStep(), 2147483644);
    EXPECT_EQ(a.GetPlaneStep(), 2147483644);
    EXPECT_EQ(ErrorOf([&] { a.InitData(far, Size2d<int>(536870912, 1), ipp32f, C1); }),
              "Error Message: Memory allocation failed");
    // Here the previous wrap stays in force after a refusal, whereas a refused Init clears the
    // shape.
    EXPECT_EQ(a.GetLength(), 536870911);  // refused before any change
    CountingArray d(ipp64f);
    d.InitData(far, V({16383, 16384}), ipp64f);  // 2^31 - 2^17 bytes
    EXPECT_EQ(d.GetPlaneStep(), 16383 * 16384 * 8);
    EXPECT_EQ(ErrorOf([&] { d.InitData(far, V({16384, 16384}), ipp64f); }), "Error Message: Memory allocation failed");
    // 65536^3 is 2^48 elements, whose low 32 bits are 0: a 32-bit product would look like an empty
    // array.
    EXPECT_EQ(ErrorOf([&] { d.InitData(far, V({65536, 65536, 65536}), ipp64f); }),
              "Error Message: Memory allocation failed");
    // Wrapping asks the allocator for nothing, whether it is accepted or refused.
    EXPECT_EQ(a.requests + d.requests, 0);
}
