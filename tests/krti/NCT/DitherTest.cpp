// Inverse colour-map cube and Floyd-Steinberg dithering: hand-worked cube distances,
// ties and duplicates, the walk against an exhaustive nearest-entry search, hand-worked
// diffusion cases, grey against RGB, mean preservation, plain mapping and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Exception.h"
#include "NCT/FSDither.h"
#include "NCT/InverseColorMap.h"

namespace {

template <class F>
std::string DitherErrorOf(F&& f) {
    // The message is returned rather than checked here, so a call that wrongly succeeds shows up
    // as "no exception" in the comparison.
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

// Output buffers for one cube of 2^(3 * bits) cells. The index cells start at -7, which is no
// valid entry number, so a cell that Build leaves alone can be recognised.
struct DitherCube {
    std::vector<unsigned int> dist;
    std::vector<int> index;
    int bits;
    explicit DitherCube(int a) : dist(size_t(1) << (3 * a)), index(size_t(1) << (3 * a), -7), bits(a) {}
    // Red is the highest part and blue the lowest: with 5 bits, cell (31, 0, 16) is 31 * 1024 + 16
    // = 31760. Each coordinate must stay below 2^bits, or the parts would overlap.
    int Cell(int r, int g, int b) const { return (r << (2 * bits)) | (g << bits) | b; }
};

// Here a is the number of cube bits per channel and d the depth of the entry values, so a cell is
// 2^(d - a) wide: 8 for 5 and 8, 1 for 5 and 5.
DitherCube BuildCube(const std::vector<int>& r, const std::vector<int>& g, const std::vector<int>& b, int a,
                     int d) {
    DitherCube cube(a);
    // Holds bare pointers into the caller's vectors, which must stay alive and unchanged until
    // Build returns. The entry count is taken from r, so g and b need at least as many values.
    CColorMapRows rows = {r.data(), g.data(), b.data()};
    CInverseColorMap builder;
    builder.Build(static_cast<int>(r.size()), rows, a, d, cube.dist.data(), cube.index.data());
    return cube;
}

TEST(InverseColorMap, OneEntryDistancesAndFill) {
    DitherCube c = BuildCube({255}, {0}, {128}, 5, 8);
    for (int v : c.index) ASSERT_EQ(v, 0);
    // Centres are at 8 * cell + 4. Cell (31, 0, 16) has its centre at (252, 4, 132), which gives 3
    // * 3 + 4 * 4 + 4 * 4 = 41. One step down in red gives 11 * 11 + 32 = 153, and one step up in
    // green 9 + 12 * 12 + 16 = 169.
    EXPECT_EQ(c.dist[c.Cell(31, 0, 16)], 41u);
    EXPECT_EQ(c.dist[c.Cell(30, 0, 16)], 153u);
    EXPECT_EQ(c.dist[c.Cell(31, 1, 16)], 169u);
    // Every distance is the squared distance to the cell centre.
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < 32; ++g)
            for (int b = 0; b < 32; ++b) {
                const int dr = 255 - (8 * r + 4), dg = -(8 * g + 4), db = 128 - (8 * b + 4);
                ASSERT_EQ(c.dist[c.Cell(r, g, b)], unsigned(dr * dr + dg * dg + db * db));
            }
    // Values outside the depth act as clamped.
    DitherCube o = BuildCube({300}, {-5}, {128}, 5, 8);
    EXPECT_EQ(o.dist, c.dist);
    EXPECT_EQ(o.index, c.index);
}

TEST(InverseColorMap, CellWidthOne) {
    // With width 1 the true centre lies at a half and is not a whole number. For k = cell - entry
    // the expected share of an axis is k * k + k, the squared distance (k + 0.5)^2 less its
    // constant quarter: 0 for k = 0 and k = -1, 2 for k = 1, 6 for k = 2.
    DitherCube c = BuildCube({10}, {10}, {10}, 5, 5);
    EXPECT_EQ(c.dist[c.Cell(10, 10, 10)], 0u);
    EXPECT_EQ(c.dist[c.Cell(9, 10, 10)], 0u);
    EXPECT_EQ(c.dist[c.Cell(9, 9, 9)], 0u);
    EXPECT_EQ(c.dist[c.Cell(11, 10, 10)], 2u);
    EXPECT_EQ(c.dist[c.Cell(12, 10, 10)], 6u);
    for (int v : c.index) ASSERT_EQ(v, 0);
}

TEST(InverseColorMap, DuplicatesTiesAndNoEntries) {
    // Of two equal entries the lower index is kept in each cell.
    DitherCube dup = BuildCube({40, 40}, {200, 200}, {90, 90}, 5, 8);
    for (int v : dup.index) ASSERT_EQ(v, 0);
    // Cell (16, 16, 16) has its centre at 132: entries 2 and 5 lie 20 away on either side.
    DitherCube tie = BuildCube({0, 255, 112, 0, 255, 152}, {0, 255, 132, 255, 0, 132}, {0, 255, 132, 0, 255, 132},
                               5, 8);
    // Both candidates give 20 * 20 = 400, green and blue adding nothing, and the lower index must
    // hold the cell.
    EXPECT_EQ(tie.index[tie.Cell(16, 16, 16)], 2);
    EXPECT_EQ(tie.dist[tie.Cell(16, 16, 16)], 400u);
    // Without entries the distances are still set to the largest value, while the index cells keep
    // their initial -7.
    DitherCube none = BuildCube({}, {}, {}, 5, 8);
    for (unsigned v : none.dist) ASSERT_EQ(v, 0xFFFFFFFFu);
    for (int v : none.index) ASSERT_EQ(v, -7);
}

TEST(InverseColorMap, CloseToExhaustiveSearch) {
    std::mt19937 rng(2026);
    for (int trial = 0; trial < 12; ++trial) {
        // 8 to 64 entries.
        const int n = 8 + static_cast<int>(rng() % 57);
        std::vector<int> r(n), g(n), b(n);
        for (int i = 0; i < n; ++i) {
            r[i] = rng() % 256;
            g[i] = rng() % 256;
            b[i] = rng() % 256;
        }
        DitherCube c = BuildCube(r, g, b, 5, 8);
        int differ = 0;
        for (int cr = 0; cr < 32; ++cr)
            for (int cg = 0; cg < 32; ++cg)
                for (int cb = 0; cb < 32; ++cb) {
                    int best = 0;
                    long bestD = -1;
                    std::vector<long> dists(n);
                    for (int i = 0; i < n; ++i) {
                        const long dr = r[i] - (8 * cr + 4), dg = g[i] - (8 * cg + 4), db = b[i] - (8 * cb + 4);
                        dists[i] = dr * dr + dg * dg + db * db;
                        // The strict comparison keeps the lowest index on a tie, the same rule the
                        // cube is held to.
                        if (bestD < 0 || dists[i] < bestD) {
                            bestD = dists[i];
                            best = i;
                        }
                    }
                    const int cell = c.Cell(cr, cg, cb);
                    const int got = c.index[cell];
                    ASSERT_GE(got, 0);
                    ASSERT_LT(got, n);
                    // Holds even where the entry found is not the nearest: the stored distance
                    // must belong to the stored entry.
                    ASSERT_EQ(long(c.dist[cell]), dists[got]);
                    // The cube may differ from the full search in one way only: a lower-numbered
                    // entry that is truly farther away. A tie given to the higher index fails the
                    // first check, because best is then the lower one.
                    if (got != best) {
                        ++differ;
                        EXPECT_LT(got, best);
                        EXPECT_GT(dists[got], bestD);
                    }
                }
        // Integer division gives 32 cells, about one in a thousand of the 32768.
        EXPECT_LE(differ, 32768 / 1000) << "trial " << trial;
    }
}

// The values are listed row by row, and there must be w * h of them.
Array2dT<unsigned char> GreyImage(int w, int h, const std::vector<int>& values) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = static_cast<unsigned char>(values[y * w + x]);
    return a;
}

Array2dT<double> ColorMap(const std::vector<double>& r, const std::vector<double>& g,
                          const std::vector<double>& b) {
    const int n = static_cast<int>(r.size());
    // One column for each entry and three rows for red, green and blue. Values are on the scale
    // 0..1, not 0..255.
    Array2dT<double> m(Size2d<int>(n, 3), C1);
    for (int k = 0; k < n; ++k) {
        m.GetRowData(0)[k] = r[k];
        m.GetRowData(1)[k] = g[k];
        m.GetRowData(2)[k] = b[k];
    }
    return m;
}

// Reads through GetRowData, so padding between rows does not get into the list compared.
std::vector<int> Labels(const Array2dT<unsigned short>& l) {
    std::vector<int> out;
    for (int y = 0; y < l.GetHeight(); ++y)
        for (int x = 0; x < l.GetWidth(); ++x) out.push_back(l.GetRowData(y)[x]);
    return out;
}

// Runs one image through a fresh CFSDither with 5 cube bits, so no state passes from one call to
// the next. The labels get the size of the image, since Dither refuses sizes that differ.
std::vector<int> DitherGrey(int w, int h, const std::vector<int>& values, const Array2dT<double>& map,
                            unsigned depth = 8) {
    Array2dT<unsigned char> img = GreyImage(w, h, values);
    Array2dT<unsigned short> labels(Size2d<int>(w, h), C1);
    CFSDither().Dither(img, map, 5, depth, labels);
    return Labels(labels);
}

// Black is label 0 and white label 1, so a sum of labels counts the white pixels.
const Array2dT<double> kBlackWhite = ColorMap({0, 1}, {0, 1}, {0, 1});

TEST(FSDither, HandWorkedDiffusion) {
    // Column (W = 1): 100 goes to black and sends round(500/16) = 31 down: 96 + 31 = 127
    // lies in the cell of centre 124, still black (7/16 would give 140, white).
    EXPECT_EQ(DitherGrey(1, 2, {100, 96}, kBlackWhite), (std::vector<int>{0, 0}));
    // Row (H = 1): 96 + round(700/16) = 140, white (5/16 would give 127, black).
    EXPECT_EQ(DitherGrey(2, 1, {100, 96}, kBlackWhite), (std::vector<int>{0, 1}));
    // 2 x 2: (0,0) 100 -> black, e = 100: right 96 + 44 = 140, below 96 + 31 = 127,
    // below right 150 + 6 = 156. (1,0) 140 -> white, e = -115: below 156 - 36 = 120,
    // below left 127 - 22 = 105. (0,1) 105 -> black, e = 105: right 120 + 46 = 166 -> white.
    EXPECT_EQ(DitherGrey(2, 2, {100, 96, 96, 150}, kBlackWhite), (std::vector<int>{0, 1, 0, 1}));
}

TEST(FSDither, GreyEqualsRgbAndMeanIsKept) {
    std::mt19937 rng(7);
    const int w = 37, h = 23;
    std::vector<int> values(w * h);
    for (int& v : values) v = rng() % 256;
    // The entries are coloured, so even a grey pixel leaves different errors in red, green and
    // blue. The grey input must therefore carry three errors for each pixel to agree with RGB.
    std::vector<double> mr, mg, mb;
    for (int k = 0; k < 20; ++k) {
        mr.push_back((rng() % 256) / 255.0);
        mg.push_back((rng() % 256) / 255.0);
        mb.push_back((rng() % 256) / 255.0);
    }
    const Array2dT<double> map = ColorMap(mr, mg, mb);
    Array2dT<unsigned char> rgb(Size2d<int>(w, h), P3);
    for (int c = 0; c < 3; ++c) {
        Array2dT<unsigned char> plane;
        // The plane serves as a window onto rgb: the writes below count only because they land in
        // the memory of rgb itself.
        rgb.GetChannel(c, plane);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) plane.GetRowData(y)[x] = static_cast<unsigned char>(values[y * w + x]);
    }
    Array2dT<unsigned short> labels(Size2d<int>(w, h), C1);
    CFSDither().Dither(rgb, map, 5, 8, labels);
    EXPECT_EQ(Labels(labels), DitherGrey(w, h, values, map));

    // Grey 128 on black and white: the diffusion keeps the mean.
    const std::vector<int> grey = DitherGrey(64, 64, std::vector<int>(64 * 64, 128), kBlackWhite);
    int white = 0;
    for (int v : grey) white += v;
    // 128 / 255 of 4096 pixels is about 2056 white ones, and the tolerance of 0.01 allows roughly
    // 41 either way.
    EXPECT_NEAR(white / 4096.0, 128.0 / 255.0, 0.01);
}

TEST(FSDither, ConstantEntryAtCellCentreAndOneEntry) {
    // 132 is the centre of cell 16: no error, one label everywhere.
    const Array2dT<double> map = ColorMap({0, 132 / 255.0, 1}, {0, 132 / 255.0, 0}, {0, 132 / 255.0, 1});
    // Entry 1 times 255 must come back as exactly 132; a remainder, however small, would be passed
    // on and could build up to another label.
    for (int v : DitherGrey(9, 7, std::vector<int>(63, 132), map)) ASSERT_EQ(v, 1);
    // With a single entry the errors grow with nothing to balance them, and the label must still
    // be 0 everywhere.
    const Array2dT<double> one = ColorMap({0.3}, {0.6}, {0.9});
    std::mt19937 rng(3);
    std::vector<int> values(50);
    for (int& v : values) v = rng() % 256;
    for (int v : DitherGrey(10, 5, values, one)) ASSERT_EQ(v, 0);
}

TEST(FSDither, PlainMapping) {
    // 32 grey entries k / 31: entry k sits in cube cell (k, k, k).
    std::vector<double> g;
    // Entry 16 is 255 * 16 / 31 = 131.6, inside the cell 128..135. The excess over 8 * k is at
    // most 7, so each entry stays in its own cell.
    for (int k = 0; k < 32; ++k) g.push_back(k / 31.0);
    const Array2dT<double> map = ColorMap(g, g, g);
    // Depth 4 is below the 5 cube bits, and pixels are then looked up without diffusion: 255, 128,
    // 8 and 4 go to cells 31, 16, 1 and 0. The second row repeats the first and must give the same
    // labels, which an error passed down could change.
    EXPECT_EQ(DitherGrey(4, 2, {255, 128, 8, 4, 255, 128, 8, 4}, map, 4),
              (std::vector<int>{31, 16, 1, 0, 31, 16, 1, 0}));
}

TEST(FSDither, MapValuesAboveOneActAsClamped) {
    std::mt19937 rng(11);
    std::vector<int> values(30 * 20);
    for (int& v : values) v = rng() % 256;
    const Array2dT<double> clamped = ColorMap({0, 1, 0.5, 0}, {0, 1, 0.2, 1}, {0, 1, 0.9, 0});
    // Paired with the map above, value by value: -3, -0.4 and NaN act as 0, while 7, 2.5 and 1e300
    // act as 1. The limit must come before a conversion to integer, which is undefined for NaN and
    // for 1e300.
    const Array2dT<double> wild = ColorMap({-3, 7, 0.5, std::nan("")}, {0, 2.5, 0.2, 1}, {0, 1e300, 0.9, -0.4});
    // Depth 8 goes through the diffusion and depth 4 through the plain mapping, so both ways of
    // using the map are covered.
    for (unsigned depth : {8u, 4u})
        EXPECT_EQ(DitherGrey(30, 20, values, wild, depth), DitherGrey(30, 20, values, clamped, depth));
}

TEST(FSDither, Refusals) {
    Array2dT<unsigned char> img = GreyImage(3, 2, {1, 2, 3, 4, 5, 6});
    // The same six pixels with the sides exchanged, so comparing only the pixel count would let it
    // pass. The 9s show that the refusal comes before the first write.
    Array2dT<unsigned short> wrong(Size2d<int>(2, 3), C1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) wrong.GetRowData(y)[x] = 9;
    EXPECT_EQ(DitherErrorOf([&] { CFSDither().Dither(img, kBlackWhite, 5, 8, wrong); }),
              "Error Message: Sizes mismatch");
    for (int v : Labels(wrong)) EXPECT_EQ(v, 9);

    Array2dT<unsigned short> labels(Size2d<int>(3, 2), C1);
    Array2dT<double> empty(Size2d<int>(0, 3), C1);
    EXPECT_EQ(DitherErrorOf([&] { CFSDither().Dither(img, empty, 5, 8, labels); }),
              "Error Message: Color map is empty");
    // One entry more than an unsigned short label can number, 0..65535.
    Array2dT<double> huge(Size2d<int>(65537, 3), C1);
    EXPECT_EQ(DitherErrorOf([&] { CFSDither().Dither(img, huge, 5, 8, labels); }),
              "Error Message: Color map has more than 65536 entries");
    // Two entries but four rows, where a map has exactly three.
    Array2dT<double> four(Size2d<int>(2, 4), C1);
    EXPECT_EQ(DitherErrorOf([&] { CFSDither().Dither(img, four, 5, 8, labels); }),
              "Error Message: Sizes mismatch: Src, Dst");
    // An empty image with empty labels writes nothing and succeeds.
    Array2dT<unsigned char> none(Size2d<int>(0, 4), C1);
    Array2dT<unsigned short> noLabels(Size2d<int>(0, 4), C1);
    EXPECT_NO_THROW(CFSDither().Dither(none, kBlackWhite, 5, 8, noLabels));
}

}  // namespace
