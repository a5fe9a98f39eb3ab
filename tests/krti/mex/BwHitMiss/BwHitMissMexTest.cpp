// BwHitMissMex end to end against the definition written out in the test (cells outside
// the image never prevent a hit): isolated pixels, crosses with empty corners, pixels on
// the border, elements given as cell arrays, volumes, image classes, refused input.
#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"
#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

// Cell (i, j) is cells[i + rows * j], so an initializer lists the mask column by column, and cells
// must hold rows * cols entries because the loops index it without a check. The eight entries of
// the 2 x 4 mask below, {1, 0, 1, 1, 0, 1, 1, 0}, read as the rows 1 1 0 1 and 0 1 1 0.
struct HitMissMask {
    unsigned rows, cols;
    std::vector<bool> cells;  // column order
};

// Brute-force definition: a pixel of the column-major m x n image is hit when every set cell of
// hit lies over a set pixel and every set cell of miss over a clear one.
std::vector<bool> ReferenceHitMiss(const std::vector<bool>& bw, int m, int n, const HitMissMask& hit,
                                   const HitMissMask& miss) {
    std::vector<bool> out(bw.size());
    auto fits = [&](int r, int c, const HitMissMask& mask, bool want) {
        // The centre rounds towards the first cell when a side is even: a 3 x 3 mask is centred on
        // (1, 1), a 2 x 4 mask on (0, 1). The casts keep the arithmetic signed, so positions
        // before the image come out negative for the bounds test below.
        const int r0 = (static_cast<int>(mask.rows) - 1) / 2, c0 = (static_cast<int>(mask.cols) - 1) / 2;
        for (int j = 0; j < static_cast<int>(mask.cols); ++j)
            for (int i = 0; i < static_cast<int>(mask.rows); ++i) {
                // A clear cell asks nothing, so a mask without set cells fits at every pixel.
                if (!mask.cells[i + mask.rows * j]) continue;
                const int rr = r + i - r0, cc = c + j - c0;
                // Must come before bw is read. Hit and miss cells outside the image are both
                // skipped, so a corner pixel under a 3 x 3 mask is judged by at most four cells.
                if (rr < 0 || cc < 0 || rr >= m || cc >= n) continue;
                if (bw[rr + m * cc] != want) return false;
            }
        return true;
    };
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < m; ++r) out[r + m * c] = fits(r, c, hit, true) && fits(r, c, miss, false);
    return out;
}

Array MaskArray(const HitMissMask& mask) { return zoraru::MakeLogical(mask.cells, {mask.rows, mask.cols}); }

class BwHitMissMexTest : public EntryPointTest {
protected:
    // Class and size are checked on each successful call, so callers compare only values. A failed
    // call is recorded here and gives an empty vector instead of reading a missing output.
    std::vector<bool> HitMiss(const Array& image, const Array& a, const Array& b) {
        zoraru::Result r = Call("BwHitMissMex", 1, {image.get(), a.get(), b.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
        EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), zoraru::Dims(image.get()));
        return zoraru::Logical(r.outputs[0].get());
    }
};

}  // namespace

TEST_F(BwHitMissMexTest, AgainstTheDefinition) {
    const HitMissMask single = {1, 1, {true}};
    const HitMissMask ring = {3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1}};
    const HitMissMask cross = {3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}};
    const HitMissMask corners = {3, 3, {1, 0, 1, 0, 0, 0, 1, 0, 1}};
    // Even sides and no symmetry, so a wrong centre or a flipped or transposed mask can change the
    // result.
    const HitMissMask wide = {2, 4, {1, 0, 1, 1, 0, 1, 1, 0}};
    const HitMissMask none = {1, 1, {false}};
    std::uint32_t state = 3;
    for (int trial = 0; trial < 4; ++trial) {
        SetThreads(trial % 2 == 0 ? 1 : 4);
        // Sizes run 7 x 9, 8 x 8, 9 x 7 and 10 x 6, so swapping rows and columns shows up.
        const int m = 7 + trial, n = 9 - trial;
        std::vector<bool> bw(static_cast<size_t>(m * n));
        for (size_t i = 0; i < bw.size(); ++i) bw[i] = NextRandom(state) % 5 < 2;
        // An isolated pixel in a corner and a cross touching the border.
        bw[0] = true, bw[1] = false, bw[m] = false, bw[m + 1] = false;
        Array image = zoraru::MakeLogical(bw, {static_cast<unsigned>(m), static_cast<unsigned>(n)});
        // Wide with single, and ring with cross, demand both set and clear of a cell that is
        // inside the image for every pixel, so their expected result is all false.
        for (const auto& pair : std::vector<std::pair<HitMissMask, HitMissMask>>{
                 {single, ring}, {cross, corners}, {wide, single}, {single, none}, {ring, cross}}) {
            Array a = MaskArray(pair.first), b = MaskArray(pair.second);
            EXPECT_EQ(HitMiss(image, a, b), ReferenceHitMiss(bw, m, n, pair.first, pair.second)) << trial;
        }
        // Pixel 0 is set and its three neighbours 1, m and m + 1 were cleared above; the other
        // five ring cells fall outside, so it must be hit.
        Array a = MaskArray(single), b = MaskArray(ring);
        EXPECT_TRUE(HitMiss(image, a, b)[0]) << "isolated pixel on the corner";
    }
    SetThreads(4);
}

TEST_F(BwHitMissMexTest, CellsVolumesAndClasses) {
    std::uint32_t state = 11;
    const unsigned m = 8, n = 6;
    std::vector<bool> bw(m * n);
    std::vector<std::uint8_t> grey(m * n);
    for (unsigned i = 0; i < m * n; ++i) {
        bw[i] = NextRandom(state) % 4 != 0;
        grey[i] = bw[i] ? 200 : 0;
    }
    Array image = zoraru::MakeLogical(bw, {m, n}), u8 = zoraru::MakeNumeric<std::uint8_t>(grey, {m, n});
    // A row then a column of three act as the 3 x 3 square.
    Array square = zoraru::MakeLogical(std::vector<bool>(9, true), {3, 3});
    Array cell = zoraru::MakeCell({1, 2});
    zoraru::SetCell(cell, 0, zoraru::MakeLogical({1, 1, 1}, {1, 3}));
    zoraru::SetCell(cell, 1, zoraru::MakeNumeric<double>({1, 1, 1}, {3, 1}));
    // As the miss element this has no set cell, which leaves the hit element alone to decide.
    Array empty = zoraru::MakeLogical({false}, {1, 1});
    const std::vector<bool> expect = HitMiss(image, square, empty);
    EXPECT_EQ(expect, ReferenceHitMiss(bw, m, n, {3, 3, std::vector<bool>(9, true)}, {1, 1, {false}}));
    EXPECT_EQ(HitMiss(image, cell, empty), expect);
    EXPECT_EQ(HitMiss(u8, square, empty), expect);
    // A volume with plane elements: each plane on its own.
    std::vector<bool> volume = bw;
    // The second plane is the first in reverse order, so swapped or repeated planes would show.
    volume.insert(volume.end(), bw.rbegin(), bw.rend());
    Array vol = zoraru::MakeLogical(volume, {m, n, 2});
    Array planeA = zoraru::MakeLogical(bw, {m, n}), planeB = zoraru::MakeLogical({bw.rbegin(), bw.rend()}, {m, n});
    Array ring = zoraru::MakeLogical({1, 1, 1, 1, 0, 1, 1, 1, 1}, {3, 3}), one = zoraru::MakeScalar(1);
    std::vector<bool> both = HitMiss(planeA, one, ring), second = HitMiss(planeB, one, ring);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(HitMiss(vol, one, ring), both);
    // Empty images give an empty logical array of their size.
    Array zero = zoraru::MakeNumeric<double>({}, {0, 4});
    zoraru::Result r = Call("BwHitMissMex", 1, {zero.get(), one.get(), ring.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), (std::vector<unsigned>{0, 4}));
}

TEST_F(BwHitMissMexTest, RefusedArguments) {
    Array image = zoraru::MakeLogical({1, 0, 1, 1}, {2, 2}), one = zoraru::MakeScalar(1);
    // Argument counts are compared by whole message; the last check in this test only requires
    // that some error is raised.
    EXPECT_EQ(ErrorOf("BwHitMissMex", 1, {image.get(), one.get()}),
              Msg("BwHitMiss: number of input arguments must be at least 3."));
    EXPECT_EQ(ErrorOf("BwHitMissMex", 1, {image.get(), one.get(), one.get(), one.get()}),
              Msg("BwHitMiss: number of input arguments must be at most 3."));
    EXPECT_EQ(ErrorOf("BwHitMissMex", 0, {image.get(), one.get(), one.get()}),
              Msg("BwHitMiss: number of output arguments must be at least 1."));
    Array complex = zoraru::MakeComplex<double>({1, 0}, {1, 1}, {2, 1});
    EXPECT_NE(ErrorOf("BwHitMissMex", 1, {complex.get(), one.get(), one.get()}).find("Expecting a real valued array."),
              std::string::npos);
    Array text = Text("x");
    EXPECT_NE(ErrorOf("BwHitMissMex", 1, {image.get(), text.get(), one.get()}), "");
}
