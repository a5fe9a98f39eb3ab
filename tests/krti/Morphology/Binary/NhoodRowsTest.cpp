// The vector table passes and index images against a per-pixel index sum written here,
// on regions inside a set frame (the frame must read as clear and stay untouched), of
// sizes around the vector widths, with tables of two values (read as bits) and of three
// (read per pixel), in both numberings, and with samples other than 1 counting as set,
// on every instruction set the processor offers.
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Morphology/BwMorphTables.h"
#include "Morphology/NhoodIndex.h"
#include "Morphology/NhoodLUT.h"

namespace {

// Widths lie on both sides of 64 and 128, so rows end just before, at and just after a block
// boundary; the sizes of 1 and 2 leave pixels without a neighbour on one or both sides.
const int kRowsSizes[][2] = {{1, 1},  {1, 67}, {67, 1},  {2, 2},   {3, 5},  {63, 5},
                             {64, 3}, {65, 4}, {127, 3}, {130, 7}, {129, 9}};

// A w x h region inside a frame of two pixels: frame samples `frame`, region samples
// drawn from {0, set} with the given percentage set.
struct RowsImage {
    // region is a view into memory, so samples written through region show up in memory, and a
    // write that overruns the region lands in the frame, where FrameIs finds it.
    Array2dT<unsigned char> memory, region;
    RowsImage(int w, int h, unsigned char frame) : memory(Size2d<int>(w + 4, h + 4), C1) {
        // The region gets the frame value too. A destination built with 0xAA therefore still shows
        // 0xAA at a pixel that a pass failed to write.
        for (int y = 0; y < h + 4; ++y)
            for (int x = 0; x < w + 4; ++x) memory.GetRowData(y)[x] = frame;
        memory.GetRoiView(Roi2d<int>(2, 2, w, h), region);
    }
    // The seed is advanced by reference, so successive images differ while the whole sequence
    // stays repeatable. Listing a value several times in setValues makes it more frequent; 0
    // percent sets no pixel and 100 percent sets them all.
    void Fill(std::uint32_t& seed, int percent, const std::vector<unsigned char>& setValues) {
        for (int y = 0; y < region.GetHeight(); ++y)
            for (int x = 0; x < region.GetWidth(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The decision and the value come from the higher bits, because the low bits of a
                // generator modulo 2^32 repeat after short periods.
                const bool on = (seed >> 8) % 100 < static_cast<unsigned>(percent);
                region.GetRowData(y)[x] = on ? setValues[(seed >> 20) % setValues.size()] : 0;
            }
    }
    bool FrameIs(unsigned char v) const {
        for (int y = 0; y < memory.GetHeight(); ++y)
            for (int x = 0; x < memory.GetWidth(); ++x) {
                const bool inside = x >= 2 && y >= 2 && x < memory.GetWidth() - 2 && y < memory.GetHeight() - 2;
                if (!inside && memory.GetRowData(y)[x] != v) return false;
            }
        return true;
    }
};

// The index of pixel (x, y): set neighbours inside the region, weighted in the tables'
// numbering (2^(3(dx+1) + (dy+1))) or the column-first one (2^((dx+1) + 3(dy+1))).
int RowsDirectIndex(const Array2dT<unsigned char>& a, int x, int y, bool columnFirst) {
    // The right neighbour (dx, dy) = (1, 0) weighs 2^7 = 128 in the tables' numbering and 2^5 = 32
    // in the column-first one. The centre weighs 16 in both, and nine set pixels give 511.
    int index = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int u = x + dx, v = y + dy;
            // The bounds come first so that the frame is never read. In a fully set region of at
            // least 2 x 2 the top left pixel thus counts only itself and three neighbours: 16 + 32
            // + 128 + 256 = 432.
            if (u < 0 || v < 0 || u >= a.GetWidth() || v >= a.GetHeight() || a.GetRowData(v)[u] == 0) continue;
            index += 1 << (columnFirst ? (dx + 1) + 3 * (dy + 1) : 3 * (dx + 1) + (dy + 1));
        }
    return index;
}

struct RowsTable {
    const char* name;
    VectorNT<unsigned char> table;
};

std::vector<RowsTable> RowsTables() {
    std::vector<RowsTable> tables(7);
    tables[0].name = "thin 1";
    MakeThinLut(1, tables[0].table);
    tables[1].name = "thin 2";
    MakeThinLut(2, tables[1].table);
    tables[2].name = "majority";
    MakeMajorityLut(tables[2].table);
    tables[3].name = "shrink (0 or 255)";
    MakeShrinkLut(tables[3].table);
    std::uint32_t s = 7;
    // The state is captured by reference, so the calls below share one sequence, and the tables
    // come out the same on each run.
    auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 12; };
    tables[4].name = "two values, entry 0 the larger";
    tables[5].name = "three values";
    tables[6].name = "one value";
    for (int k = 4; k <= 6; ++k) tables[k].table.Init(512);
    for (int i = 0; i < 512; ++i) {
        // Entry 0 is forced to the larger value, so a neighbourhood with nothing set maps to 9 and
        // a clear image must come out filled with 9 rather than 0.
        tables[4].table.GetData()[i] = i == 0 || next() % 2 ? 9 : 4;
        tables[5].table.GetData()[i] = static_cast<unsigned char>(next() % 3);
        // With a single value in the table the output no longer depends on the neighbourhood at
        // all.
        tables[6].table.GetData()[i] = 1;
    }
    return tables;
}

}  // namespace

TEST(NhoodRows, TablePassesAgainstTheDirectSum) {
    const std::vector<RowsTable> tables = RowsTables();
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        // This limits the library's dispatch to one instruction set, so the calls below run that
        // version of the code; passing 0 after the loop lifts the limit again.
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        // Starting the seed anew for each target gives them all the same images.
        std::uint32_t seed = 11;
        for (const auto& size : kRowsSizes)
            for (int percent : {0, 35, 80, 100}) {
                const int w = size[0], h = size[1];
                RowsImage src(w, h, 1);
                // Three of the five entries are 1, while 255 and 2 check that any non-zero sample
                // counts as one set pixel and does not enter the index with its own value.
                src.Fill(seed, percent, {1, 1, 1, 255, 2});
                for (const RowsTable& t : tables)
                    for (bool transposeKernel : {false, true}) {
                        const std::string where = std::string(t.name) + " " + std::to_string(w) + " x " +
                                                  std::to_string(h) + " " + std::to_string(percent) + "% " +
                                                  (transposeKernel ? "T" : "");
                        RowsImage dst(w, h, 0xAA);
                        // The source stays as it was, so the same image serves every table and
                        // both numberings, and the expected values can be computed after the pass.
                        const bool changed = ApplyNhoodLutPass(src.region, dst.region, t.table, transposeKernel);
                        bool differs = false;
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                const int expect =
                                    t.table.GetData()[RowsDirectIndex(src.region, x, y, transposeKernel)];
                                ASSERT_EQ(dst.region.GetRowData(y)[x], expect) << where << " at " << x << ", " << y;
                                // The change flag compares sample values, not set against clear: a
                                // source sample of 255 that the table maps to 1 counts as a
                                // change.
                                differs = differs || expect != src.region.GetRowData(y)[x];
                            }
                        EXPECT_EQ(changed, differs) << where;
                        EXPECT_TRUE(dst.FrameIs(0xAA)) << where;
                    }
            }
    }
    hwy::SetSupportedTargetsForTest(0);
}

TEST(NhoodRows, IndexImagesAgainstTheDirectSum) {
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        std::uint32_t seed = 5;
        for (const auto& size : kRowsSizes) {
            const int w = size[0], h = size[1];
            RowsImage src(w, h, 1);
            src.Fill(seed, 50, {1, 3});
            for (bool transposeKernel : {false, true}) {
                // The nine-pixel index reaches 511 and needs a short; without the centre, eight
                // bits remain and fit a byte.
                Array2dT<short> nine(Size2d<int>(w, h), C1);
                Array2dT<unsigned char> eight(Size2d<int>(w, h), C1);
                ComputeNhoodIndex9(src.region, nine, transposeKernel);
                ComputeNhoodIndex8(src.region, eight, transposeKernel);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int index = RowsDirectIndex(src.region, x, y, transposeKernel);
                        ASSERT_EQ(nine.GetRowData(y)[x], index) << w << " x " << h << " at " << x << ", " << y;
                        // Bit 4, the centre, is dropped: bits 0 to 3 stay and bits 5 to 8 move
                        // down by one. For 432 this gives (432 & 15) | (13 << 4) = 0 + 208 = 208,
                        // and 511 becomes 255.
                        ASSERT_EQ(eight.GetRowData(y)[x], (index & 15) | ((index >> 5) << 4)) << w << " x " << h;
                    }
            }
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

TEST(NhoodRows, RepeatedPassesInPlace) {
    // "majority" on noise settles after a few passes; each pass is checked against the
    // direct sum of the one before, and a pass that changes nothing ends the run.
    VectorNT<unsigned char> majority;
    MakeMajorityLut(majority);
    std::uint32_t seed = 3;
    for (const auto& size : {std::vector<int>{67, 9}, std::vector<int>{1, 40}, std::vector<int>{130, 3}}) {
        const int w = size[0], h = size[1];
        RowsImage img(w, h, 1);
        img.Fill(seed, 50, {1});
        // The start image is copied out first, because the call under test overwrites its own
        // source.
        std::vector<unsigned char> expect(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) expect[x + static_cast<size_t>(w) * y] = img.region.GetRowData(y)[x];
        // The reference runs all five passes. Once a pass changes nothing, the following ones
        // change nothing either, so the result also matches a run that ended early.
        for (int pass = 0; pass < 5; ++pass) {
            // Each pass needs a full copy of the previous image: writing into the image being read
            // would let pixels already replaced enter the index of their neighbours.
            Array2dT<unsigned char> before(Size2d<int>(w, h), C1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) before.GetRowData(y)[x] = expect[x + static_cast<size_t>(w) * y];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    expect[x + static_cast<size_t>(w) * y] = majority.GetData()[RowsDirectIndex(before, x, y, false)];
        }
        // Source and destination are the same region, yet the result must be as if each pass had
        // read the complete image of the pass before.
        ApplyNhoodLut(img.region, img.region, majority, 5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(img.region.GetRowData(y)[x], expect[x + static_cast<size_t>(w) * y]) << w << " x " << h;
        EXPECT_TRUE(img.FrameIs(1));
    }
}

TEST(NhoodRows, LookUpTablesOfEveryClassAgainstTheDirectSum) {
    // ComputeNhoodLut with 512 entries: bytes of two values (read as bits) and of many,
    // and a wider class; columnOrder true is the tables' numbering, false the other.
    std::vector<unsigned char> twoValues(512), manyValues(512);
    std::vector<int> wide(512);
    for (int i = 0; i < 512; ++i) {
        // Entry 0 gives 0 < 2 and holds 1, entry 1 gives 37 % 5 = 2 and holds 0, so both values
        // occur and an empty neighbourhood maps to 1.
        twoValues[i] = (i * 37) % 5 < 2 ? 1 : 0;
        // The entries run from 0 to 250 and start again at index 251, which gives far more than
        // two distinct values.
        manyValues[i] = static_cast<unsigned char>(i % 251);
        // The values run from -7 to 510993, so an entry narrowed to a byte or a short on the way
        // would show.
        wide[i] = 1000 * i - 7;
    }
    VectorNT<unsigned char> two, many;
    VectorNT<int> wider;
    two.InitData(twoValues.data(), Size2d<int>(512, 1), C1);
    many.InitData(manyValues.data(), Size2d<int>(512, 1), C1);
    wider.InitData(wide.data(), Size2d<int>(512, 1), C1);
    std::uint32_t seed = 17;
    for (const auto& size : kRowsSizes) {
        const int w = size[0], h = size[1];
        RowsImage src(w, h, 1);
        // The samples 1 and 200 must lead to the same entries, since only zero or non-zero
        // matters.
        src.Fill(seed, 45, {1, 200});
        for (bool columnOrder : {false, true}) {
            Array2dT<unsigned char> a(Size2d<int>(w, h), C1), b(Size2d<int>(w, h), C1);
            Array2dT<int> c(Size2d<int>(w, h), C1);
            ComputeNhoodLut(src.region, two, a, columnOrder);
            ComputeNhoodLut(src.region, many, b, columnOrder);
            ComputeNhoodLut(src.region, wider, c, columnOrder);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The two flags have opposite senses: columnOrder true means the weights
                    // 2^(3(dx+1) + (dy+1)), which RowsDirectIndex uses when its columnFirst is
                    // false. A right neighbour thus adds 128 with columnOrder true and 32 with
                    // false.
                    const int index = RowsDirectIndex(src.region, x, y, !columnOrder);
                    ASSERT_EQ(a.GetRowData(y)[x], twoValues[index]) << w << " x " << h << " at " << x << ", " << y;
                    ASSERT_EQ(b.GetRowData(y)[x], manyValues[index]) << w << " x " << h << " at " << x << ", " << y;
                    ASSERT_EQ(c.GetRowData(y)[x], wide[index]) << w << " x " << h << " at " << x << ", " << y;
                }
        }
    }
}
