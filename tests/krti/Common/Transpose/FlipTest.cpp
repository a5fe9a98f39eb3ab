// Flip: the codes, the axes of length 1 and the size refusal.
#include <gtest/gtest.h>

#include <vector>

#include "../KernelTestUtil.h"
#include "Common/Transpose.h"

namespace {

using namespace kernel_test;

// Checks mirroring of images by code: 0 reverses the order of rows, 1 reverses the pixels within
// each row, 2 does both, and other codes copy. Source images are built from flat lists in row
// order, flipped into a separate destination and read back the same way. The table of cases runs
// through double, byte and float, and further tests cover 16-bit types, three-channel pixels and
// mismatched sizes.
TEST(Flip, Codes) {
    struct Case {
        int w, h, code;
        std::vector<double> src, expected;
    };
    const Case cases[] = {
        {3, 1, 1, {1, 2, 3}, {3, 2, 1}},                    // elements of the row reversed
        {3, 1, 0, {1, 2, 3}, {1, 2, 3}},                    // one row: nothing to reverse
        {1, 3, 1, {1, 2, 3}, {1, 2, 3}},                    // one column: likewise
        {1, 3, 2, {1, 2, 3}, {3, 2, 1}},                    // both, only rows count
        {2, 2, 2, {1, 2, 3, 4}, {4, 3, 2, 1}},              // both
        {2, 2, 0, {1, 2, 3, 4}, {3, 4, 1, 2}},              // rows reversed
        {3, 2, 1, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},  // columns reversed
        {2, 2, 5, {1, 2, 3, 4}, {1, 2, 3, 4}},              // unknown code: copy
        {2, 2, -1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const Array2dT<double> src = Image<double>(c.w, c.h, c.src);
        // Filled with zeros, which no source contains, so that for an unknown code a real copy can
        // be told from a destination left alone.
        Array2dT<double> dst = Filled<double>(c.w, c.h, 0.0);
        Flip(src, dst, c.code);
        EXPECT_EQ(Read<double>(dst), c.expected) << c.w << "x" << c.h << " code " << c.code;
        // The same through the other element types.
        const Array2dT<unsigned char> s8 = Image<unsigned char>(c.w, c.h, {c.src.begin(), c.src.end()});
        Array2dT<unsigned char> d8 = Filled<unsigned char>(c.w, c.h, 0);
        Flip(s8, d8, c.code);
        EXPECT_EQ(Read<unsigned char>(d8), std::vector<unsigned char>(c.expected.begin(), c.expected.end()));
        const Array2dT<float> sf = Image<float>(c.w, c.h, {c.src.begin(), c.src.end()});
        Array2dT<float> df = Filled<float>(c.w, c.h, 0.f);
        Flip(sf, df, c.code);
        EXPECT_EQ(Read<float>(df), std::vector<float>(c.expected.begin(), c.expected.end()));
    }
}

TEST(Flip, SixteenBitAndColour) {
    const Array2dT<short> s = Image<short>(2, 2, {-1, 2, -3, 4});
    Array2dT<short> d = Filled<short>(2, 2, short(0));
    Flip(s, d, 0);
    // Whole rows change places while the order within each row stays, and negative values keep
    // their sign.
    EXPECT_EQ(Read<short>(d), (std::vector<short>{-3, 4, -1, 2}));
    // Pixels of three channels move whole.
    const Array2dT<unsigned short> rgb = Image<unsigned short>(2, 1, {1, 2, 3, 4, 5, 6}, C3);
    Array2dT<unsigned short> out = Filled<unsigned short>(2, 1, 0, C3);
    Flip(rgb, out, 1);
    // The two pixels swap but the samples inside each keep their order; reversing single samples
    // would give {6, 5, 4, 3, 2, 1}.
    EXPECT_EQ(Read<unsigned short>(out), (std::vector<unsigned short>{4, 5, 6, 1, 2, 3}));
}

TEST(Flip, SizesMustAgree) {
    // Both images hold six elements, so comparing element counts would not notice the mismatch;
    // width and height have to agree separately.
    const Array2dT<float> s = Image<float>(2, 3, {1, 2, 3, 4, 5, 6});
    Array2dT<float> d = Filled<float>(3, 2, 0.f);
    // Code 7 would be a plain copy, and it is held to the same size rule as the real flips.
    for (int code : {0, 1, 2, 7}) EXPECT_EQ(ErrorOf([&] { Flip(s, d, code); }), Msg("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(Read<float>(d), std::vector<float>(6, 0.f));
}

}  // namespace
