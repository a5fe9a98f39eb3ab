// The fixed neighbourhood tables against their listed counts and indices, and the
// single patterns the rules are easiest to get wrong on (bridge against fatten, diag,
// majority, shrink, the thinning sub-iterations).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
#include "Morphology/BwMorphTables.h"

namespace {

typedef void (*TableBuilder)(VectorNT<unsigned char>&);

// Widens the bytes to int so that entries compare and print as numbers, not characters.
std::vector<int> TableEntries(const VectorNT<unsigned char>& t) {
    return std::vector<int>(t.GetData(), t.GetData() + t.GetNumEl());
}

int TableCount(const VectorNT<unsigned char>& t) {
    int n = 0;
    for (int v : TableEntries(t)) n += v != 0;
    return n;
}

// Lists the patterns whose entry is 0 among those with the centre pixel set, or clear if centreSet
// is false. Bit 4 (value 16) is the centre. The table must hold 512 entries, since the loop reads
// that far whatever its size.
std::vector<int> TableClearIndices(const VectorNT<unsigned char>& t, bool centreSet) {
    std::vector<int> out;
    const std::vector<int> e = TableEntries(t);
    for (int i = 0; i < 512; ++i)
        if (((i & 16) != 0) == centreSet && e[i] == 0) out.push_back(i);
    return out;
}

// Pattern index (row-first numbering) of the listed offsets.
int TableIndex(const std::vector<std::pair<int, int>>& set) {
    int i = 0;
    // Offsets are (row, column), each from -1 to 1, giving bits 0 to 8. For example (-1, -1) is
    // bit 0 and (1, -1) is bit 6, so the pair gives 1 + 64 = 65. A repeated offset changes
    // nothing, because the bits are ORed.
    for (const auto& p : set) i |= 1 << (3 * (p.first + 1) + (p.second + 1));
    return i;
}

}  // namespace

// Half of the 512 patterns have the centre set, which explains several counts: clean keeps all 256
// but the isolated pixel, hence 255, and hbreak all but two, hence 254. Majority is 256 because
// inverting a pattern swaps "five or more of nine" with "four or fewer".
TEST(BwMorphTables, CountsOfEveryTable) {
    const struct {
        const char* name;
        TableBuilder build;
        int count;
    } cases[] = {{"bridge", MakeBridgeLut, 375},   {"clean", MakeCleanLut, 255},      {"diag", MakeDiagLut, 351},
                 {"fatten", MakeFattenLut, 392},   {"fill", MakeFillLut, 272},        {"hbreak", MakeHBreakLut, 254},
                 {"majority", MakeMajorityLut, 256}, {"perim4", MakePerim4Lut, 240}, {"perim8", MakePerim8Lut, 255},
                 {"remove", MakeRemoveLut, 240},   {"shrink", MakeShrinkLut, 116},    {"isolated", MakeIsolatedLut, 1},
                 {"single", MakeSinglePixelLut, 9}, {"spur", MakeSpurLut, 20}};
    for (const auto& c : cases) {
        VectorNT<unsigned char> t;
        c.build(t);
        ASSERT_EQ(t.GetNumEl(), 512) << c.name;
        EXPECT_EQ(TableCount(t), c.count) << c.name;
        // Shrink marks its hits with 255, the other tables with 1.
        for (int v : TableEntries(t)) EXPECT_TRUE(v == 0 || v == (c.build == MakeShrinkLut ? 255 : 1)) << c.name;
    }
    VectorNT<unsigned char> perim4, remove;
    MakePerim4Lut(perim4);
    MakeRemoveLut(remove);
    // Equal counts of 240 would not prove the tables equal, so the entries are compared too.
    EXPECT_EQ(TableEntries(perim4), TableEntries(remove));
}

TEST(BwMorphTables, ListedIndices) {
    VectorNT<unsigned char> spur, hbreak, t1, t2;
    MakeSpurLut(spur);
    std::vector<int> on;
    for (int i = 0; i < 512; ++i)
        if (spur.GetData()[i]) on.push_back(i);
    // All of these indices have bit 4 clear: 47 is 32 + 8 + 4 + 2 + 1, for instance. The spur
    // table therefore marks patterns around a clear centre.
    EXPECT_EQ(on, (std::vector<int>{47, 111, 203, 207, 239, 303, 367, 422, 423, 431, 459, 463, 486, 487, 488, 489, 491,
                                    492, 493, 494}));
    MakeHBreakLut(hbreak);
    // 381 lacks only bits 1 and 7, an H with gaps above and below the centre; 471 lacks bits 3 and
    // 5, the same H on its side.
    EXPECT_EQ(TableClearIndices(hbreak, true), (std::vector<int>{381, 471}));
    MakeThinLut(1, t1);
    MakeThinLut(2, t2);
    EXPECT_EQ(TableClearIndices(t1, true),
              (std::vector<int>{23,  26,  27,  30,  31,  50,  51,  54,  55,  58,  59,  62,  63,  89,  90,  91,  94,  95, 122,
                                123, 126, 127, 306, 307, 308, 310, 311, 314, 315, 318, 319, 432, 434, 435, 436, 438, 439}));
    EXPECT_EQ(TableClearIndices(t2, true),
              (std::vector<int>{27,  89,  91,  152, 153, 155, 176, 180, 184, 185, 188, 216, 217, 219, 240, 244, 248, 249, 252,
                                308, 408, 409, 411, 432, 436, 440, 441, 444, 464, 472, 473, 475, 496, 500, 504, 505, 508}));
    // 256 centre-set patterns less the 37 listed above leave 219, so no pattern with a clear
    // centre has a nonzero entry: thinning only removes pixels.
    EXPECT_EQ(TableCount(t1), 219);
    EXPECT_EQ(TableCount(t2), 219);
    // Thin table 2 is thin table 1 turned by a half turn (bit b goes to bit 8 - b).
    for (int i = 0; i < 512; ++i) {
        int turned = 0;
        for (int b = 0; b < 9; ++b)
            if (i & (1 << b)) turned |= 1 << (8 - b);
        EXPECT_EQ(t2.GetData()[turned], t1.GetData()[i]) << i;
    }
    // 23 is the centre with the full row above it (bits 0, 1, 2, 4); the half turn makes it 464
    // (bits 8, 7, 6, 4). Each sub-iteration deletes one of the two and keeps the other.
    EXPECT_EQ(t1.GetData()[23], 0);
    EXPECT_EQ(t2.GetData()[23], 1);
    EXPECT_EQ(t1.GetData()[464], 1);
    EXPECT_EQ(t2.GetData()[464], 0);
    try {
        MakeThinLut(3, t1);
        // Reached only if the call returns without throwing.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Illegal Value");
    }
}

TEST(BwMorphTables, SinglePatterns) {
    VectorNT<unsigned char> bridge, fatten, diag, majority, shrink, clean, fill;
    MakeBridgeLut(bridge);
    MakeFattenLut(fatten);
    MakeDiagLut(diag);
    MakeMajorityLut(majority);
    MakeShrinkLut(shrink);
    MakeCleanLut(clean);
    MakeFillLut(fill);
    // Indices 65 and 257: two corners on one side, and two diagonally opposite, the centre clear
    // in both. Bridge and fatten give opposite answers on each.
    const int sameSide = TableIndex({{-1, -1}, {1, -1}}), opposite = TableIndex({{-1, -1}, {1, 1}});
    EXPECT_EQ(bridge.GetData()[sameSide], 0);
    EXPECT_EQ(bridge.GetData()[opposite], 1);
    EXPECT_EQ(fatten.GetData()[sameSide], 1);
    EXPECT_EQ(fatten.GetData()[opposite], 0);
    EXPECT_EQ(diag.GetData()[TableIndex({{-1, 0}, {0, -1}})], 1);
    // With the corner set as well, the two edge neighbours are already joined through it, so diag
    // leaves the centre clear.
    EXPECT_EQ(diag.GetData()[TableIndex({{-1, 0}, {0, -1}, {-1, -1}})], 0);
    // Four of nine is no majority; the fifth pixel below tips it, even with the centre itself
    // clear.
    EXPECT_EQ(majority.GetData()[TableIndex({{-1, 0}, {0, -1}, {1, 0}, {0, 1}})], 0);
    EXPECT_EQ(majority.GetData()[TableIndex({{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {1, 1}})], 1);
    // Shrink: isolated, interior and middle-of-a-line pixels stay; a line's end goes.
    EXPECT_EQ(shrink.GetData()[16], 0);
    EXPECT_EQ(shrink.GetData()[511], 0);
    EXPECT_EQ(shrink.GetData()[TableIndex({{0, 0}, {-1, 0}, {1, 0}})], 0);
    // Here a nonzero entry means the pixel is deleted, whereas in the clean table below 0 means it
    // is cleared.
    EXPECT_EQ(shrink.GetData()[TableIndex({{0, 0}, {1, 0}})], 255);
    // A lone set pixel: clean clears it; a lone clear pixel: fill keeps it clear.
    EXPECT_EQ(clean.GetData()[16], 0);
    EXPECT_EQ(fill.GetData()[0], 0);
    EXPECT_EQ(majority.GetData()[16], 0);
}
