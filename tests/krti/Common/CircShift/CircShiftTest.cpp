// Circular shifts through index tables, the centring shift and the leading-block crop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/CircShift.h"
#include "MultiIndexCopy.h"

using common_test::ErrorOf;
using common_test::Msg;

namespace {

// Sizes, shifts and index tables all go through this conversion, so a test can write each of them
// as a braced list. The result has one element per list entry, and an empty list gives length 0.
CVector2<int> Ints(const std::vector<int>& v) {
    CVector2<int> c(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) c[static_cast<int>(i)] = v[i];
    return c;
}

// An array of the given sizes holding 0, 1, 2, ... in memory order.
ArrayNT<double> Ramp(const std::vector<int>& dims) {
    ArrayNT<double> a(Ints(dims));
    // The value of an element is its own linear offset, with the first index running fastest. In a
    // 3 x 2 array the element (2, 1) holds 2 + 3 * 1 = 5, so a value found after a move names the
    // place it came from.
    for (int i = 0; i < a.GetNumEl(); ++i) a.GetData()[i] = i;
    return a;
}

std::vector<double> All(const ArrayNT<double>& a) { return std::vector<double>(a.GetData(), a.GetData() + a.GetNumEl()); }

// The remainder in C++ takes the sign of the dividend, so n is added and the remainder taken again
// to land in 0 .. n - 1: -7 with n = 5 gives -2, then 3. n must be positive. The wide parameter
// lets callers pass differences that don't fit an int.
int Mod(long long a, int n) { return static_cast<int>(((a % n) + n) % n); }

}  // namespace

TEST(CircShift, OneDimension) {
    struct Case {
        int n, shift;
        std::vector<double> expected;
    } cases[] = {
        {4, 0, {0, 1, 2, 3}},
        {4, 4, {0, 1, 2, 3}},
        {4, -1, {1, 2, 3, 0}},  // destination[3] = source[0]
        {4, 1, {3, 0, 1, 2}},
        {5, 7, {3, 4, 0, 1, 2}},   // as shift 2
        {5, -7, {2, 3, 4, 0, 1}},  // as shift -2
        {1, 3, {0}},
        {3, 2147483647, {2, 0, 1}},  // 2^31 - 1 = 1 mod 3
        {3, -2147483647 - 1, {2, 0, 1}},  // -2^31 = 1 mod 3
    };
    for (const Case& c : cases) {
        const ArrayNT<double> src = Ramp({c.n});
        ArrayNT<double> dst(Ints({c.n}));
        CircShift(src, Ints({c.shift}), dst);
        std::vector<double> expected(static_cast<std::size_t>(c.n));
        // The rule is destination[j] = source[(j - shift) mod n], and on a ramp the source index
        // is also the value. j is widened before the subtraction because j - (-2^31) overflows an
        // int. The literal list in the table checks this rule independently.
        for (int j = 0; j < c.n; ++j) expected[static_cast<std::size_t>(j)] = Mod(static_cast<long long>(j) - c.shift, c.n);
        EXPECT_EQ(All(dst), expected) << c.n << ", " << c.shift;
        EXPECT_EQ(All(dst), c.expected) << c.n << ", " << c.shift;
    }
}

TEST(CircShift, ThreeDimensionsAgainstTheIndexRule) {
    const std::vector<int> dims = {4, 3, 5};
    const std::vector<int> shift = {1, -4, 7};
    const ArrayNT<double> src = Ramp(dims);
    ArrayNT<double> dst(Ints(dims));
    CircShift(src, Ints(shift), dst);
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) {
                // Each dimension wraps by itself. Destination (0, 0, 0) reads source (-1 mod 4, 4
                // mod 3, -7 mod 5) = (3, 1, 3), whose value is 3 + 4 * (1 + 3 * 3) = 43.
                const int si = Mod(i - shift[0], 4), sj = Mod(j - shift[1], 3), sk = Mod(k - shift[2], 5);
                EXPECT_EQ(dst.GetData()[i + 4 * (j + 3 * k)], si + 4 * (sj + 3 * sk));
            }
}

TEST(CircShift, EmptyDimensionsAndRefusedShapes) {
    const ArrayNT<double> empty = Ramp({3, 0, 2});
    ArrayNT<double> dst(Ints({3, 0, 2}));
    CircShift(empty, Ints({1, 1, 1}), dst);  // nothing to copy, no failure

    const ArrayNT<double> src = Ramp({2, 3});
    ArrayNT<double> wrong(Ints({3, 2}));
    ArrayNT<double> right(Ints({2, 3}));
    // -1 doesn't occur in the ramp, so even one element copied by a refused call would show in the
    // final comparison.
    right.Set(-1.0);
    // The arrays agree here; one shift for two dimensions is what is refused.
    EXPECT_EQ(ErrorOf([&] { CircShift(src, Ints({1}), right); }), Msg("Sizes mismatch"));
    // Both arrays have six elements, so comparing totals would not be enough: the sizes must agree
    // dimension by dimension.
    EXPECT_EQ(ErrorOf([&] { CircShift(src, Ints({1, 1}), wrong); }), Msg("Sizes mismatch"));
    EXPECT_EQ(All(right), std::vector<double>(6, -1.0));
}

TEST(MultiIndexCopy, GathersAndRefusesBadTables) {
    const ArrayNT<double> src = Ramp({3, 2});
    ArrayNT<double> dst(Ints({3, 2}));
    // Table d lists the source index for each destination index of dimension d, so destination (i,
    // j) = source (t0[i], t1[j]). Destination (0, 0) reads source (2, 1) = 2 + 3 = 5. A repeated
    // index is allowed and duplicates the element. Constructing the object does the whole copy.
    MultiIndexCopy::IndexTables tables = {Ints({2, 2, 0}), Ints({1, 0})};
    { MultiIndexCopy copy(src, dst, tables); }
    EXPECT_EQ(All(dst), (std::vector<double>{5, 5, 3, 2, 2, 0}));

    dst.Set(-1.0);
    // Two entries can't serve a destination size of 3.
    MultiIndexCopy::IndexTables shortTable = {Ints({0, 1}), Ints({1, 0})};
    // Valid indices are 0 to 2. The bad one comes last, so a check made during copying would
    // already have written the elements before it.
    MultiIndexCopy::IndexTables outside = {Ints({0, 1, 3}), Ints({1, 0})};
    // One table is given for two dimensions.
    MultiIndexCopy::IndexTables missing = {Ints({0, 1, 2})};
    EXPECT_EQ(ErrorOf([&] { MultiIndexCopy copy(src, dst, shortTable); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { MultiIndexCopy copy(src, dst, outside); }), Msg("index is out of range"));
    EXPECT_EQ(ErrorOf([&] { MultiIndexCopy copy(src, dst, missing); }), Msg("Sizes mismatch"));
    EXPECT_EQ(All(dst), std::vector<double>(6, -1.0));
}

TEST(MultiIndexCopy, MovesBitsUnchanged) {
    ArrayNT<double> src(Ints({2}));
    const std::uint64_t signalling = 0x7FF0000000000001ull;  // a signalling NaN
    const std::uint64_t negZero = 0x8000000000000000ull;
    // The patterns go in and out through memcpy, and the checks compare integers. As doubles a NaN
    // never equals itself and -0.0 equals 0.0, so a lost bit could go unnoticed.
    std::memcpy(src.GetData(), &signalling, 8);
    std::memcpy(src.GetData() + 1, &negZero, 8);
    ArrayNT<double> dst(Ints({2}));
    // A shift of 1 on two elements swaps them.
    CircShift(src, Ints({1}), dst);
    std::uint64_t bits[2];
    std::memcpy(bits, dst.GetData(), 16);
    EXPECT_EQ(bits[0], negZero);
    EXPECT_EQ(bits[1], signalling);
}

TEST(CircShiftCenter, MovesTheKernelCentreToTheOrigin) {
    // Centre size 5 on 8: shift -2.
    ArrayNT<double> a = Ramp({8});
    CircShiftCenter(a, Ints({5}), Ints({8}));
    EXPECT_EQ(All(a), (std::vector<double>{2, 3, 4, 5, 6, 7, 0, 1}));

    // Centre sizes 4 and 1 on a 4 x 3 array: the first dimension by -2, the second not.
    ArrayNT<double> b = Ramp({4, 3});
    const ArrayNT<double> original = b;
    // The shift is minus half the centre size, rounded towards zero: -(4 / 2) = -2 and -(1 / 2) =
    // 0. On a length of 4 a shift by -2 equals one by +2, so it is the length 8 case above that
    // fixes the direction.
    CircShiftCenter(b, Ints({4, 1}), Ints({4, 3}));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.GetData()[i + 4 * j], (i + 2) % 4 + 4 * j);
    // A new buffer: the caller's other holders keep the old values.
    EXPECT_EQ(original.GetData()[0], 0.0);
    EXPECT_NE(b.GetData(), original.GetData());
}

TEST(CircShiftCenter, PairFormAndRefusals) {
    ArrayNT<double> re = Ramp({3, 2});
    ArrayNT<double> im = Ramp({3, 2});
    // Opposite signs make a mix-up of the two parts visible. The first element is an integer zero,
    // stored as +0.0, which still compares equal to the -0.0 expected below.
    for (int i = 0; i < 6; ++i) im.GetData()[i] = -i;
    CircShiftCenter(re, im, Ints({3, 2}), Ints({3, 2}));
    // Shift (-1, -1): destination (i, j) = source ((i + 1) mod 3, (j + 1) mod 2).
    EXPECT_EQ(All(re), (std::vector<double>{4, 5, 3, 1, 2, 0}));
    EXPECT_EQ(All(im), (std::vector<double>{-4, -5, -3, -1, -2, -0.0}));

    ArrayNT<double> c = Ramp({3, 2});
    // The address is kept to show that a refused call leaves the buffer itself in place, as well
    // as its values.
    const double* before = c.GetData();
    EXPECT_EQ(ErrorOf([&] { CircShiftCenter(c, Ints({3, 2}), Ints({2, 3})); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { CircShiftCenter(c, Ints({3}), Ints({3, 2})); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { CircShiftCenter(c, Ints({3, 2}), Ints({-3, 2})); }), Msg("Sizes mismatch"));
    EXPECT_EQ(c.GetData(), before);
    EXPECT_EQ(All(c), (std::vector<double>{0, 1, 2, 3, 4, 5}));
}

TEST(CropToSize, KeepsTheLeadingBlock) {
    ArrayNT<double> re = Ramp({4, 3});
    ArrayNT<double> im = Ramp({4, 3});
    // The 2 is the number of dimensions. Column 1 of the source starts at offset 4, so the kept
    // block is 0, 1 and 4, 5.
    CropToSize(re, im, 2, Ints({2, 2}));
    EXPECT_EQ(re.GetDim(0), 2);
    EXPECT_EQ(re.GetDim(1), 2);
    EXPECT_EQ(All(re), (std::vector<double>{0, 1, 4, 5}));
    EXPECT_EQ(All(im), (std::vector<double>{0, 1, 4, 5}));

    ArrayNT<double> full = Ramp({3, 2});
    ArrayNT<double> fullIm = Ramp({3, 2});
    const ArrayNT<double> keep = full;
    // Cropping to the full size still gives the caller a new buffer.
    CropToSize(full, fullIm, 2, Ints({3, 2}));
    EXPECT_EQ(All(full), All(keep));
    EXPECT_NE(full.GetData(), keep.GetData());

    ArrayNT<double> one = Ramp({3, 2, 2});
    ArrayNT<double> oneIm = Ramp({3, 2, 2});
    CropToSize(one, oneIm, 3, Ints({1, 1, 1}));
    EXPECT_EQ(All(one), (std::vector<double>{0}));
}

TEST(CropToSize, RefusalsAndTheRealPartCroppedFirst) {
    ArrayNT<double> re = Ramp({4, 3});
    ArrayNT<double> im = Ramp({3, 3});
    // The 4 x 3 block fits the real part but not the imaginary part, whose first size is 3, so the
    // refusal comes from the latter.
    EXPECT_EQ(ErrorOf([&] { CropToSize(re, im, 2, Ints({4, 3})); }), Msg("Dimension mismatch"));
    EXPECT_EQ(re.GetDim(0), 4);  // same sizes: a copy
    EXPECT_EQ(im.GetDim(0), 3);  // left as it was

    re = Ramp({4, 3});
    // In turn: a size larger than the array, a negative size, and a dimension count that differs
    // from both the arrays and the size list.
    EXPECT_EQ(ErrorOf([&] { CropToSize(re, im, 2, Ints({5, 1})); }), Msg("Dimension mismatch"));
    EXPECT_EQ(ErrorOf([&] { CropToSize(re, im, 2, Ints({-1, 1})); }), Msg("Dimension mismatch"));
    EXPECT_EQ(ErrorOf([&] { CropToSize(re, im, 3, Ints({1, 1})); }), Msg("Dimension mismatch"));
    EXPECT_EQ(re.GetDim(0), 4);
    EXPECT_EQ(All(re).size(), 12u);
}
