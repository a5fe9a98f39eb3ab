// The packed-bit binary operations: hand-worked fixtures, a direct OR / AND over the
// element written here on odd image heights (not multiples of 8 or 32), the same
// results as the grey engine on 0/1 images, and the byte-row helpers.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Morphology/BinaryMorph.h"
#include "Morphology/ImBotHat.h"
#include "Morphology/ImDilate.h"
#include "Morphology/ImErode.h"
#include "Morphology/ImTopHat.h"
#include "Strel/Strel.h"

namespace {

typedef Array2dT<unsigned char> PackedImage;

PackedImage PackedMake(int w, int h, const std::vector<int>& v) {
    PackedImage a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = static_cast<unsigned char>(v[x + w * y]);
    return a;
}

std::vector<int> PackedPixels(const PackedImage& a) {
    std::vector<int> v;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) v.push_back(a.GetRowData(y)[x]);
    return v;
}

PackedImage PackedRandom(int w, int h, unsigned seed, double density) {
    std::mt19937 gen(seed);
    std::bernoulli_distribution b(density);
    PackedImage a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = b(gen) ? 1 : 0;
    return a;
}

// A mask of w (first dimension, x) by h cells, given row by row.
struct PackedMask {
    int w, h;
    std::vector<int> cells;
};

CSingleStrel PackedElement(const PackedMask& m) {
    CVector2<int> d(2);
    d[0] = m.w;
    d[1] = m.h;
    ArrayNT<unsigned char> a(d);
    for (int k = 0; k < m.w * m.h; ++k) a.GetData()[k] = static_cast<unsigned char>(m.cells[static_cast<size_t>(k)]);
    return CSingleStrel(a);
}

CStrel PackedStrel(const std::vector<PackedMask>& masks) {
    CStrel s;
    for (const PackedMask& m : masks) s.Append(PackedElement(m));
    return s;
}

PackedMask PackedOnes(int w, int h) { return PackedMask{w, h, std::vector<int>(static_cast<size_t>(w * h), 1)}; }

// One element applied directly: dilation OR over the cells b (cell - anchor, anchor
// (size - 1) / 2) of src(p - b) with the outside clear; erosion AND over src(p + b)
// with the outside set.
std::vector<int> PackedDirect(const std::vector<int>& src, int w, int h, const PackedMask& m, bool erode) {
    const int ax = (m.w - 1) / 2, ay = (m.h - 1) / 2;
    std::vector<int> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = erode ? 1 : 0;
            for (int j = 0; j < m.h; ++j)
                for (int i = 0; i < m.w; ++i) {
                    if (!m.cells[static_cast<size_t>(i + m.w * j)]) continue;
                    const int bx = i - ax, by = j - ay;
                    const int sx = erode ? x + bx : x - bx, sy = erode ? y + by : y - by;
                    const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
                    const int s = inside ? src[static_cast<size_t>(sx + w * sy)] : (erode ? 1 : 0);
                    v = erode ? (v & s) : (v | s);
                }
            out[static_cast<size_t>(x + w * y)] = v;
        }
    return out;
}

std::string PackedError(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

}  // namespace

TEST(BwPackedMorph, HandWorked) {
    // A 3 x 3 square on one pixel gives the 3 x 3 block; eroding the block gives the
    // pixel back. The block (rows 6 .. 8 of 10) straddles two packed bytes.
    std::vector<int> one(7 * 10, 0);
    one[3 + 7 * 7] = 1;
    const CStrel square = PackedStrel({PackedOnes(3, 3)});
    PackedImage src = PackedMake(7, 10, one), grown(Size2d<int>(7, 10), C1), back(Size2d<int>(7, 10), C1);
    BwDilate(src, grown, square, false);
    std::vector<int> block(7 * 10, 0);
    for (int y = 6; y <= 8; ++y)
        for (int x = 2; x <= 4; ++x) block[static_cast<size_t>(x + 7 * y)] = 1;
    EXPECT_EQ(PackedPixels(grown), block);
    BwErode(grown, back, square, true);
    EXPECT_EQ(PackedPixels(back), one);

    // The outside: a full image stays full under erosion; an empty one stays empty
    // under dilation; a 1 x 1 element copies.
    PackedImage full = PackedMake(5, 11, std::vector<int>(55, 1)), out(Size2d<int>(5, 11), C1);
    BwErode(full, out, PackedStrel({PackedOnes(5, 5)}), true);
    EXPECT_EQ(PackedPixels(out), std::vector<int>(55, 1));
    PackedImage empty = PackedMake(5, 11, std::vector<int>(55, 0));
    BwDilate(empty, out, PackedStrel({PackedOnes(5, 5)}), false);
    EXPECT_EQ(PackedPixels(out), std::vector<int>(55, 0));
    PackedImage noisy = PackedRandom(6, 13, 3, 0.5), copy(Size2d<int>(6, 13), C1);
    BwErode(noisy, copy, PackedStrel({PackedOnes(1, 1)}), true);
    EXPECT_EQ(PackedPixels(copy), PackedPixels(noisy));
    BwDilate(noisy, copy, PackedStrel({PackedOnes(1, 1)}), false);
    EXPECT_EQ(PackedPixels(copy), PackedPixels(noisy));

    // A 2 x 2 element has its anchor at its first cell: dilation grows towards larger
    // x and y, erosion with reflect keeps the pixels whose right and lower
    // neighbours are set.
    std::vector<int> dot(4 * 4, 0);
    dot[1 + 4 * 1] = 1;
    PackedImage d = PackedMake(4, 4, dot), g(Size2d<int>(4, 4), C1);
    BwDilate(d, g, PackedStrel({PackedOnes(2, 2)}), false);
    EXPECT_EQ(PackedPixels(g), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
    PackedImage e(Size2d<int>(4, 4), C1);
    BwErode(g, e, PackedStrel({PackedOnes(2, 2)}), true);
    EXPECT_EQ(PackedPixels(e), dot);
}

// Dilation and erosion against the direct rule, for elements whose cells lie above,
// below and across the packed row boundaries (dy from -9 to 9), on heights 1, 7, 13,
// 37 and 41.
TEST(BwPackedMorph, EqualsDirectRule) {
    std::vector<int> vertical(19, 1), sparse(5 * 3, 0);
    sparse[0] = sparse[4] = sparse[7] = sparse[13] = 1;
    const std::vector<PackedMask> masks = {
        PackedOnes(3, 3),
        PackedOnes(1, 19),
        PackedOnes(4, 2),
        PackedMask{5, 3, sparse},
        PackedMask{1, 19, std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        PackedOnes(2, 8)};
    const int sizes[][2] = {{9, 1}, {5, 7}, {11, 13}, {6, 37}, {3, 41}};
    unsigned seed = 10;
    for (const PackedMask& m : masks)
        for (const auto& s : sizes) {
            const int w = s[0], h = s[1];
            PackedImage src = PackedRandom(w, h, seed++, 0.6), dst(Size2d<int>(w, h), C1);
            const CStrel se = PackedStrel({m});
            const std::vector<int> pixels = PackedPixels(src);
            BwDilate(src, dst, se, false);
            EXPECT_EQ(PackedPixels(dst), PackedDirect(pixels, w, h, m, false))
                << m.w << "x" << m.h << " on " << w << "x" << h;
            BwDilate(src, dst, se, true);
            EXPECT_EQ(PackedPixels(dst), PackedDirect(pixels, w, h, m, false)) << "reflect does not change dilation";
            BwErode(src, dst, se, true);
            EXPECT_EQ(PackedPixels(dst), PackedDirect(pixels, w, h, m, true))
                << m.w << "x" << m.h << " on " << w << "x" << h;
        }
}

// The six operations equal the grey engine's on uint8 0/1 images (identity border,
// binary flag), with single elements and sequences, on odd heights.
TEST(BwPackedMorph, EqualsGreyEngine) {
    const std::vector<std::vector<PackedMask>> strels = {
        {PackedOnes(3, 3)},
        {PackedOnes(4, 2)},
        {PackedOnes(1, 5), PackedOnes(5, 1)},
        {PackedMask{3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}}, PackedOnes(2, 9), PackedMask{3, 1, {1, 0, 1}}},
        {PackedMask{2, 3, {1, 0, 0, 0, 0, 1}}}};
    const int sizes[][2] = {{13, 11}, {7, 35}, {1, 9}, {17, 3}};
    const PaddingOption<unsigned char> pad(5, 0, true);
    unsigned seed = 77;
    for (const auto& masks : strels)
        for (const auto& s : sizes) {
            const int w = s[0], h = s[1];
            const CStrel se = PackedStrel(masks);
            PackedImage src = PackedRandom(w, h, seed++, 0.55), bin(Size2d<int>(w, h), C1), grey(Size2d<int>(w, h), C1);
            const std::string where =
                std::to_string(masks.size()) + " elements, " + std::to_string(w) + "x" + std::to_string(h);
            BwErode(src, bin, se, true);
            ImErode(src, grey, se, pad);
            EXPECT_EQ(PackedPixels(bin), PackedPixels(grey)) << "erode " << where;
            BwDilate(src, bin, se, false);
            ImDilate(src, grey, se, pad, true);
            EXPECT_EQ(PackedPixels(bin), PackedPixels(grey)) << "dilate " << where;
            BwOpen(src, bin, se, true);
            ImOpen(src, grey, se, pad, pad, false);
            EXPECT_EQ(PackedPixels(bin), PackedPixels(grey)) << "open " << where;
            BwClose(src, bin, se, true);
            ImClose(src, grey, se, pad, pad, false);
            EXPECT_EQ(PackedPixels(bin), PackedPixels(grey)) << "close " << where;
            BwTopHat(src, bin, se, true);
            ImTopHat(src, grey, se, pad, pad, false);
            EXPECT_EQ(PackedPixels(bin), PackedPixels(grey)) << "tophat " << where;
            BwBotHat(src, bin, se, true);
            ImBotHat(src, grey, se, pad, pad, false);
            EXPECT_EQ(PackedPixels(bin), PackedPixels(grey)) << "bothat " << where;
        }
}

TEST(BwPackedMorph, HelpersAndErrors) {
    struct {
        IppDataType type;
        int n, expect;
    } lengths[] = {{ipp8u, 0, 0}, {ipp8u, 1, 1}, {ipp8u, 8, 1}, {ipp8u, 9, 2}, {ipp32u, 32, 1}, {ipp32u, 33, 2}};
    for (const auto& c : lengths) EXPECT_EQ(GetPackedLength(c.type, c.n), c.expect) << c.n;
    EXPECT_EQ(PackedError([] { GetPackedLength(ipp16u, 4); }), "Error Message: Illegal input value");

    // NOT then shift or OR, byte by byte.
    PackedImage a = PackedMake(3, 2, {0x00, 0x0F, 0xF0, 0xFF, 0x81, 0x3C}), d(Size2d<int>(3, 2), C1);
    EXPECT_EQ(NotLShiftC(a, d, 3), ippStsNoErr);
    std::vector<int> expect;
    for (int v : PackedPixels(a)) expect.push_back((~v << 3) & 0xFF);
    EXPECT_EQ(PackedPixels(d), expect);
    NotRShiftC(a, d, 5);
    expect.clear();
    for (int v : PackedPixels(a)) expect.push_back((~v & 0xFF) >> 5);
    EXPECT_EQ(PackedPixels(d), expect);
    PackedImage acc = PackedMake(3, 2, {0x01, 0x01, 0x01, 0x00, 0x00, 0x00});
    OrNot(a, acc);
    EXPECT_EQ(PackedPixels(acc), (std::vector<int>{0xFF, 0xF1, 0x0F, 0x00, 0x7E, 0xC3}));
    PackedImage small(Size2d<int>(2, 2), C1);
    EXPECT_EQ(PackedError([&] { NotLShiftC(a, small, 1); }), "Error Message: Sizes mismatch: Src, Dst");
    EXPECT_EQ(PackedError([&] { BwErode(a, small, PackedStrel({PackedOnes(3, 3)}), true); }),
              "Error Message: Sizes mismatch");

    // Margins: per dimension sum + largest + 1 of the half-sizes, exchanged by reflect.
    const CStrel se = PackedStrel({PackedOnes(4, 3), PackedOnes(2, 7)});
    CVector2<int> lead, trail;
    se.GetBinaryPadSize(lead, trail, false);
    // x: leading 1 and 0, trailing 2 and 1; y: leading 1 and 3, trailing 1 and 3.
    EXPECT_EQ(lead[0], 1 + 0 + 1 + 1);
    EXPECT_EQ(trail[0], 2 + 1 + 2 + 1);
    EXPECT_EQ(lead[1], 1 + 3 + 3 + 1);
    EXPECT_EQ(trail[1], 1 + 3 + 3 + 1);
    se.GetBinaryPadSize(lead, trail, true);
    EXPECT_EQ(lead[0], 6);
    EXPECT_EQ(trail[0], 3);

    const Margins2d m = Size2d<int>(4, 9).ToMargins();
    EXPECT_EQ(m.left, 4);
    EXPECT_EQ(m.right, 4);
    EXPECT_EQ(m.top, 9);
    EXPECT_EQ(m.bottom, 9);
}
