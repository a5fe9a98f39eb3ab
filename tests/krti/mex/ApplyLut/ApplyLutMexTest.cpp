// ApplyLutMex end to end: 2 x 2 and 3 x 3 tables against the index sum written out in
// the test (pixels outside the image clear), on matrices and on row and column vectors,
// the result's class following the table's, binarisation of every image class, and the
// refused arguments.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

// The index of pixel (r, c) of an m x n 0/1 image (column order): 2 x 2 anchored at
// (r, c), 3 x 3 centred there; weight 2^(i + k j), i along rows, j along columns.
int LutIndex(const std::vector<bool>& bw, int m, int n, int r, int c, bool big) {
    int index = 0;
    // The 3 x 3 window starts one row and one column before the pixel; the 2 x 2 window starts at
    // the pixel and reaches only to the next row and column.
    const int k = big ? 3 : 2, lo = big ? -1 : 0;
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const int rr = r + lo + i, cc = c + lo + j;
            if (rr < 0 || cc < 0 || rr >= m || cc >= n) continue;
            // For 2 x 2 the pixel itself weighs 1, the one below 2, the one to the right 4 and the
            // diagonal one 8. A full window gives 15, or 511 for 3 x 3, the last entry of each
            // table.
            if (bw[rr + m * cc]) index += 1 << (i + k * j);
        }
    return index;
}

// The same seed gives the same image on every run, so a failure can be repeated. The seed is taken
// by value, and a caller that wants another image must change its own copy.
std::vector<bool> RandomBw(int count, std::uint32_t seed) {
    std::vector<bool> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Uses the upper bits because the low bits of such a generator repeat after short periods.
        // About one pixel in three comes out set.
        v[i] = (seed >> 17) % 3 == 0;
    }
    return v;
}

class ApplyLutMexTest : public EntryPointTest {
protected:
    // T must match classId, since the output's data is read as T. The class is compared first, but
    // a mismatch is only recorded and does not stop the read.
    template <class T>
    std::vector<T> Apply(const Array& image, const Array& lut, int classId) {
        zoraru::Result r = Call("ApplyLutMex", 1, {image.get(), lut.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        // A failed call has no output to read; the empty vector then makes the caller's comparison
        // fail too.
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), classId);
        return zoraru::Real<T>(r.outputs[0].get());
    }
};

}  // namespace

TEST_F(ApplyLutMexTest, IndexSumsOnMatricesAndVectors) {
    // Besides ordinary matrices, the shapes include vectors and images smaller than the window,
    // where some or all neighbours fall outside.
    const std::vector<std::pair<int, int>> shapes = {{6, 7}, {1, 9}, {9, 1}, {1, 1}, {2, 2}, {2, 5}, {5, 2}, {3, 1}};
    std::uint32_t seed = 5;
    for (bool big : {false, true}) {
        const int n = big ? 512 : 16;
        std::vector<double> entries(n);
        // Each entry equals its own position, so the result shows the computed index directly and
        // a wrong weight is visible in the value.
        for (int i = 0; i < n; ++i) entries[i] = i;
        Array lut = zoraru::MakeNumeric<double>(entries, {static_cast<unsigned>(n), 1});
        Array lutRow = zoraru::MakeNumeric<double>(entries, {1, static_cast<unsigned>(n)});
        for (const auto& s : shapes) {
            const std::vector<bool> bw = RandomBw(s.first * s.second, ++seed);
            Array image = zoraru::MakeLogical(bw, {static_cast<unsigned>(s.first), static_cast<unsigned>(s.second)});
            std::vector<double> expect;
            // Rows run in the inner loop because the output is compared in column order.
            for (int c = 0; c < s.second; ++c)
                for (int r = 0; r < s.first; ++r) expect.push_back(LutIndex(bw, s.first, s.second, r, c, big));
            EXPECT_EQ(Apply<double>(image, lut, zoraru::kDoubleClass), expect) << s.first << "x" << s.second;
            EXPECT_EQ(Apply<double>(image, lutRow, zoraru::kDoubleClass), expect);
        }
    }
    // All set, 3 x 3: 432 at the first corner, 27 at the last, 511 inside.
    Array all = zoraru::MakeLogical(std::vector<bool>(16, true), {4, 4});
    std::vector<double> entries(512);
    for (int i = 0; i < 512; ++i) entries[i] = i;
    Array lut = zoraru::MakeNumeric<double>(entries, {512, 1});
    const std::vector<double> r = Apply<double>(all, lut, zoraru::kDoubleClass);
    ASSERT_EQ(r.size(), 16u);
    // At the first corner only i, j = 1..2 lie inside: 16 + 32 + 128 + 256 = 432. At the last
    // corner only i, j = 0..1 do: 1 + 2 + 8 + 16 = 27.
    EXPECT_EQ(r[0], 432);
    EXPECT_EQ(r[15], 27);
    // Element 5 of a 4 x 4 image is row 1, column 1, whose whole window lies inside.
    EXPECT_EQ(r[5], 511);
}

TEST_F(ApplyLutMexTest, ClassesOfTablesAndImages) {
    std::vector<bool> pattern = {1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1};
    Array bw = zoraru::MakeLogical(pattern, {3, 4});
    std::vector<double> dv(pattern.begin(), pattern.end());
    std::vector<std::uint8_t> u8(pattern.size());
    std::vector<std::int8_t> neg(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        u8[i] = pattern[i] ? 255 : 0;
        // A negative value must count as set, so the test for a set pixel is "not zero" rather
        // than "above zero".
        neg[i] = pattern[i] ? -3 : 0;
    }
    // Element 0 is set in the pattern, so the expectations stay the same. Its index is 1 + 4 + 8 =
    // 13; if NaN counted as clear it would be 12, and the double table would give 12.5 instead of
    // 13.5.
    dv[0] = std::numeric_limits<double>::quiet_NaN();  // NaN counts as set
    Array d = zoraru::MakeNumeric<double>(dv, {3, 4}), b = zoraru::MakeNumeric<std::uint8_t>(u8, {3, 4});
    Array s = zoraru::MakeNumeric<std::int8_t>(neg, {3, 4});
    std::vector<double> half(16);
    std::vector<std::int16_t> signedEntries(16);
    std::vector<bool> odd(16);
    for (int i = 0; i < 16; ++i) {
        // The fraction would be lost if entries passed through an integer type on their way to the
        // output.
        half[i] = i + 0.5;
        signedEntries[i] = static_cast<std::int16_t>(-i);
        // Bit 0 of the index is the pixel itself, so this table returns the binarised image
        // unchanged.
        odd[i] = i % 2 == 1;
    }
    half[15] = std::numeric_limits<double>::infinity();
    Array lutD = zoraru::MakeNumeric<double>(half, {16, 1});
    Array lut16 = zoraru::MakeNumeric<std::int16_t>(signedEntries, {1, 16});
    Array lutL = zoraru::MakeLogical(odd, {16, 1});
    std::vector<double> expectD;
    std::vector<std::int16_t> expect16;
    std::vector<bool> expectL;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) {
            // The tables have 16 entries, hence the 2 x 2 index.
            const int i = LutIndex(pattern, 3, 4, r, c, false);
            expectD.push_back(half[i]);
            expect16.push_back(static_cast<std::int16_t>(-i));
            expectL.push_back(i % 2 == 1);
        }
    // The four images binarise to the same pattern, so one set of expectations serves them all.
    for (const Array* image : {&bw, &d, &b, &s}) {
        EXPECT_EQ(Apply<double>(*image, lutD, zoraru::kDoubleClass), expectD);
        EXPECT_EQ(Apply<std::int16_t>(*image, lut16, zoraru::kInt16Class), expect16);
        // Called directly because Apply reads its output as numeric data, while a logical result
        // is read through Logical.
        zoraru::Result r = Call("ApplyLutMex", 1, {image->get(), lutL.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), expectL);
    }
    // Empty images give an empty result of the table's class.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 5});
    // The image is double and the table int16, so the class of the empty result can only have come
    // from the table.
    zoraru::Result r = Call("ApplyLutMex", 1, {empty.get(), lut16.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kInt16Class);
    EXPECT_EQ(zoraru::Real<std::int16_t>(r.outputs[0].get()).size(), 0u);
}

TEST_F(ApplyLutMexTest, RefusedArguments) {
    const std::string length =
        Msg("The lookup table must contain 16 entries (2x2 neighborhood) or 512 entries (3x3 neighborhood)");
    Array image = zoraru::MakeLogical({1, 0, 1, 1}, {2, 2}), empty = zoraru::MakeNumeric<double>({}, {0, 0});
    // 15 and 17 lie on either side of a valid length; 256 is a power of two between the two valid
    // ones and is refused as well.
    for (unsigned n : {15u, 17u, 256u}) {
        Array lut = zoraru::MakeNumeric<double>(std::vector<double>(n, 1), {n, 1});
        EXPECT_EQ(ErrorOf("ApplyLutMex", 1, {image.get(), lut.get()}), length);
        // An empty image does not skip the table check: the length is refused before an empty
        // result could be returned.
        EXPECT_EQ(ErrorOf("ApplyLutMex", 1, {empty.get(), lut.get()}), length);
    }
    // Sixteen entries is a valid count, so the refusal is about the shape alone.
    Array square = zoraru::MakeNumeric<double>(std::vector<double>(16, 1), {4, 4});
    EXPECT_NE(ErrorOf("ApplyLutMex", 1, {image.get(), square.get()}).find("Expecting vector."), std::string::npos);
    Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_NE(ErrorOf("ApplyLutMex", 1, {image.get(), none.get()}).find("Expecting non-empty."), std::string::npos);
    // A 0 x 16 table is empty too, but it gets the length message rather than the one for 0 x 0.
    Array wide0 = zoraru::MakeNumeric<double>({}, {0, 16});
    EXPECT_EQ(ErrorOf("ApplyLutMex", 1, {image.get(), wide0.get()}), length);
    Array cube = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    Array lut = zoraru::MakeNumeric<double>(std::vector<double>(16, 1), {16, 1});
    EXPECT_NE(ErrorOf("ApplyLutMex", 1, {cube.get(), lut.get()}).find("Expecting 2d array."), std::string::npos);
    // Sixteen characters, so the length is valid and the refusal comes from the text class. Only
    // the presence of an error is checked, not its wording.
    Array text = Text("abcdefghijklmnop");
    EXPECT_NE(ErrorOf("ApplyLutMex", 1, {image.get(), text.get()}), "");
    EXPECT_EQ(ErrorOf("ApplyLutMex", 0, {image.get(), lut.get()}),
              Msg("ApplyLUT: number of output arguments must be at least 1."));
    EXPECT_EQ(ErrorOf("ApplyLutMex", 1, {image.get(), lut.get(), lut.get()}),
              Msg("ApplyLUT: number of input arguments must be at most 2."));
    // A missing table is not reported as a wrong argument count, unlike the surplus input above.
    EXPECT_EQ(ErrorOf("ApplyLutMex", 1, {image.get()}), Msg("pointer was not initialized."));
}
