// Grey morphology of the IPP layer: the mask placement (not reflected), arbitrary
// and full rectangular masks against the window extremes, a mask without set cells,
// and the 3 x 3 forms in place and from a source.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "FilterImage.h"
#include "ipp.h"

namespace {

// The extreme of channel ch over the set cells of the mask around (x, y).
template <class T>
double MaskExtreme(const Image<T>& img, int x, int y, int ch, const std::vector<Ipp8u>& mask, IppiSize ms,
                   IppiPoint anchor, bool dilate) {
    // Starting from the infinity of the opposite sign lets the first set cell replace it. A mask
    // without set cells returns that infinity, which has no integer value to cast to, so the
    // empty-mask test compares with literals instead of calling this helper.
    double v = dilate ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    for (int j = 0; j < ms.height; ++j)
        for (int i = 0; i < ms.width; ++i)
            if (mask[j * ms.width + i] != 0) {
                // Cell (i, j) is read at its plain offset from the anchor, with no index flipped.
                // For a 3 x 2 mask anchored at (2, 0), cell (0, 0) at pixel (0, 0) reads x = -2,
                // so the source needs a filled frame as deep as the mask reaches.
                const double s = img.at(x - anchor.x + i, y - anchor.y + j, ch);
                v = dilate ? std::max(v, s) : std::min(v, s);
            }
    return v;
}

template <class T>
using MorphFn = IppStatus (*)(const T*, int, T*, int, IppiSize, const Ipp8u*, IppiSize, IppiPoint);

// Compares fn with MaskExtreme on every pixel of each mask case. Only the first `written` channels
// are expected to change; the rest must keep the 33 the destination was filled with. A failed
// ASSERT leaves this helper but not the calling test, so the later calls still run.
template <class T>
void CheckMorph(MorphFn<T> fn, bool dilate, int channels, int written, double lo, double hi) {
    struct Case {
        IppiSize size;
        std::vector<Ipp8u> cells;
        IppiPoint anchor;
    };
    // Cells are stored row by row. The 4 x 3 case uses 255 and the 7 x 9 case 1, because any
    // non-zero cell counts as set.
    const std::vector<Case> cases = {
        {{3, 3}, {0, 1, 0, 1, 1, 1, 0, 1, 0}, {1, 1}},            // cross
        {{3, 2}, {1, 0, 0, 1, 1, 1}, {2, 0}},                      // L, corner anchor
        {{5, 1}, {1, 1, 1, 1, 1}, {2, 0}},                         // full row
        {{4, 3}, std::vector<Ipp8u>(12, 255), {0, 2}},             // full rectangle
        {{7, 9}, std::vector<Ipp8u>(63, 1), {6, 4}},               // full rectangle
    };
    for (const Case& k : cases) {
        // The frame of 9 covers the longest reach of the cases: 6 pixels to the left, for the 7 x
        // 9 mask anchored at (6, 4).
        Image<T> src(17, 10, channels, 9), dst(17, 10, channels, 0, T(33));
        src.randomize(3 + k.size.width, lo, hi);
        ASSERT_EQ(fn(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), k.cells.data(), k.size, k.anchor), ippStsNoErr);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 17; ++x)
                for (int ch = 0; ch < channels; ++ch) {
                    // The extreme is one of the samples, and double holds every 8u, 16u and 32f
                    // value exactly, so the cast back loses nothing and exact equality is right
                    // for floats too.
                    const T expect = ch < written ? static_cast<T>(MaskExtreme(src, x, y, ch, k.cells, k.size, k.anchor, dilate))
                                                  : T(33);
                    ASSERT_EQ(dst.at(x, y, ch), expect) << "mask " << k.size.width << "x" << k.size.height << " at " << x
                                                        << "," << y << " ch " << ch;
                }
    }
}

}  // namespace

// A bright point dilated by an L-shaped mask: the destination pixel (x, y) sees
// src(x - ax + i, y - ay + j) for every set cell, so the point spreads to the
// mask turned by half a turn around the anchor.
TEST(IppiDilate, MaskIsNotReflected) {
    Image<Ipp8u> src(5, 5, 1, 2), dst(5, 5);
    src.at(2, 2) = 200;
    // Stamping the mask unturned would light (1, 2), (2, 2), (2, 3) and (3, 3) instead, so only
    // (2, 2) is common to both placements and a reflected mask cannot pass.
    const Ipp8u mask[6] = {1, 1, 0,   // (0,0) (1,0)
                           0, 1, 1};  //       (1,1) (2,1)
    ASSERT_EQ(ippiDilate_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), mask, {3, 2}, {1, 0}), ippStsNoErr);
    // Set cells (i, j) put the point at (2 + ax - i, 2 + ay - j).
    std::vector<Ipp8u> expect(25, 0);
    // With the anchor (1, 0) the four cells light (3, 2), (2, 2), (2, 1) and (1, 1), which are the
    // indices 13, 12, 7 and 6.
    for (const auto& c : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{2, 1}})
        expect[(2 - c.second) * 5 + (2 + 1 - c.first)] = 200;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, y), expect[y * 5 + x]) << x << "," << y;
}

TEST(IppiDilateErode, ExtremeOverTheSetCells) {
    CheckMorph<Ipp8u>(ippiDilate_8u_C1R, true, 1, 1, 0, 255.99);
    CheckMorph<Ipp8u>(ippiErode_8u_C3R, false, 3, 3, 0, 255.99);
    CheckMorph<Ipp16u>(ippiErode_16u_C4R, false, 4, 4, 0, 65535.99);
    // AC4 passes 4 channels but 3 written ones, so the fourth is checked for being left alone; the
    // C4 call above expects all four to change.
    CheckMorph<Ipp16u>(ippiDilate_16u_AC4R, true, 4, 3, 0, 65535.99);
    // The float range spans zero, so an extreme wrongly started at 0 shows up wherever all samples
    // under the mask have the same sign.
    CheckMorph<Ipp32f>(ippiErode_32f_C1R, false, 1, 1, -50, 50);
    CheckMorph<Ipp32f>(ippiDilate_32f_AC4R, true, 4, 3, -50, 50);
}

// Masks of several runs per row (some rows empty, runs of the same length on
// different rows), on rows wider than a vector and of odd widths, with the anchor
// at each corner and inside: every result is the extreme over the set cells.
TEST(IppiDilateErode, MasksOfManyRunsPerRow) {
    struct MaskCase {
        const char* name;
        IppiSize size;
        std::vector<Ipp8u> cells;
    };
    // Builds the cells from a predicate on (column, row), in the row order that MaskExtreme
    // indexes.
    auto shape = [](int w, int h, auto set) {
        std::vector<Ipp8u> m(static_cast<std::size_t>(w) * h, 0);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) m[j * w + i] = set(i, j) ? 1 : 0;
        return m;
    };
    // Works on squared distances from (c, c), with the inner bound excluded and the outer one
    // included. For radii 2 and 5 around 5, row 5 gets the runs 0..2 and 8..10, while row 0 gets
    // the single cell 5.
    auto ring = [](int i, int j, int r0, int r1, int c) {
        const int d = (i - c) * (i - c) + (j - c) * (j - c);
        return d <= r1 * r1 && d > r0 * r0;
    };
    const std::vector<MaskCase> masks = {
        {"disk", {9, 9}, shape(9, 9, [&](int i, int j) { return ring(i, j, -1, 4, 4); })},
        {"ring", {11, 11}, shape(11, 11, [&](int i, int j) { return ring(i, j, 2, 5, 5); })},
        {"diagonal", {6, 6}, shape(6, 6, [](int i, int j) { return i == j; })},
        // Rows 1,0,1,1,0,0,1,1,1 / empty / 0,1,1,0,1,1,0,1,1 / 1,0,0,0,0,0,0,0,1: gaps,
        // an empty row, and runs of one length on several rows.
        {"gaps", {9, 4}, {1, 0, 1, 1, 0, 0, 1, 1, 1,  0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0, 1, 1, 0, 1, 1, 0, 1, 1,  1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"single cell", {3, 3}, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"long run", {19, 2}, shape(19, 2, [](int i, int j) { return j == 1 ? i != 9 : i < 13; })},
        {"rectangle", {6, 2}, std::vector<Ipp8u>(12, 1)},
    };
    struct Fn8 {
        MorphFn<Ipp8u> fn;
        bool dilate;
        int channels, written;
    };
    struct Fn16 {
        MorphFn<Ipp16u> fn;
        bool dilate;
        int channels, written;
    };
    const std::vector<Fn8> fns8 = {{ippiErode_8u_C1R, false, 1, 1}, {ippiDilate_8u_C1R, true, 1, 1},
                                   {ippiDilate_8u_AC4R, true, 4, 3}};
    const std::vector<Fn16> fns16 = {{ippiErode_16u_C1R, false, 1, 1}, {ippiDilate_16u_C3R, true, 3, 3}};
    // One generic body serves both pixel types; `zero` is there only for its type, from which T is
    // taken. A failed ASSERT returns from the lambda alone, so the remaining functions of the
    // lists are still checked.
    auto check = [&](auto fn, bool dilate, int channels, int written, double hi, auto zero) {
        using T = decltype(zero);
        for (const MaskCase& k : masks) {
            const IppiSize ms = k.size;
            // Halving rounds down, so the inner anchor stays inside any mask: (4, 2) for the 9 x 4
            // one.
            const std::vector<IppiPoint> anchors = {
                {0, 0}, {ms.width - 1, 0}, {0, ms.height - 1}, {ms.width - 1, ms.height - 1}, {ms.width / 2, ms.height / 2}};
            // Neither width is a multiple of 16, 32 or 64: 71 leaves 7 pixels over and 130 leaves
            // 2, so row tails are covered as well as full vectors.
            for (const int width : {71, 130})
                for (const IppiPoint a : anchors) {
                    // Fewer rows than the disk and ring masks have, so their windows always reach
                    // above or below the image.
                    const int h = 5;
                    Image<T> src(width, h, channels, 11), dst(width, h, channels, 0, T(33));
                    // The seed depends only on the width, the anchor and the mask width. The
                    // failure message prints the first two and names the mask, which is enough to
                    // repeat a failing case.
                    src.randomize(static_cast<std::uint32_t>(width + 7 * a.x + 13 * a.y + ms.width), 0, hi);
                    ASSERT_EQ(fn(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), k.cells.data(), ms, a), ippStsNoErr);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < width; ++x)
                            for (int ch = 0; ch < channels; ++ch) {
                                const T expect =
                                    ch < written ? static_cast<T>(MaskExtreme(src, x, y, ch, k.cells, ms, a, dilate)) : T(33);
                                ASSERT_EQ(dst.at(x, y, ch), expect)
                                    << k.name << " width " << width << " anchor " << a.x << "," << a.y << " at " << x << ","
                                    << y << " ch " << ch << (dilate ? " dilate" : " erode");
                            }
                }
        }
    };
    for (const Fn8& f : fns8) check(f.fn, f.dilate, f.channels, f.written, 255.99, Ipp8u(0));
    for (const Fn16& f : fns16) check(f.fn, f.dilate, f.channels, f.written, 65535.99, Ipp16u(0));
}

// An empty mask is not an argument error: the status stays ippStsNoErr and the result is the
// neutral start of the extreme, whatever the source holds. That is +infinity for a float erosion
// and 0, the lowest 16u value, for a dilation.
TEST(IppiDilateErode, MaskWithoutSetCells) {
    Image<Ipp32f> s(2, 2, 1, 1, 5.f), d(2, 2);
    const Ipp8u none[4] = {0, 0, 0, 0};
    ASSERT_EQ(ippiErode_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), none, {2, 2}, {0, 0}), ippStsNoErr);
    EXPECT_EQ(d.at(1, 1), std::numeric_limits<float>::infinity());
    Image<Ipp16u> s16(2, 2, 1, 1, 5), d16(2, 2);
    ASSERT_EQ(ippiDilate_16u_C1R(s16.roi(), s16.step(), d16.roi(), d16.step(), d16.size(), none, {2, 2}, {0, 0}), ippStsNoErr);
    EXPECT_EQ(d16.at(0, 1), 0);
}

// The 3 x 3 forms read the one-pixel frame; the in-place form reads the original
// values everywhere.
TEST(IppiMorph3x3, FromSourceAndInPlace) {
    for (const int channels : {1, 3, 4}) {
        Image<Ipp8u> src(9, 6, channels, 1);
        src.randomize(17, 0, 255.99);
        Image<Ipp8u> dil(9, 6, channels, 0, 9), ero(9, 6, channels, 0, 9);
        // The in-place call works on a copy because src remains the reference for all three
        // results and for the frame check.
        Image<Ipp8u> inPlace = src;
        using Fn = IppStatus (*)(const Ipp8u*, int, Ipp8u*, int, IppiSize);
        using FnI = IppStatus (*)(Ipp8u*, int, IppiSize);
        // For four channels the dilation is the AC4 form and the erosion the C4 form, so the two
        // destinations have different expectations for channel 3.
        const Fn dilateFn = channels == 1 ? ippiDilate3x3_8u_C1R : channels == 3 ? ippiDilate3x3_8u_C3R : ippiDilate3x3_8u_AC4R;
        const Fn erodeFn = channels == 1 ? ippiErode3x3_8u_C1R : channels == 3 ? ippiErode3x3_8u_C3R : ippiErode3x3_8u_C4R;
        const FnI erodeInPlace = channels == 1 ? ippiErode3x3_8u_C1IR : channels == 3 ? ippiErode3x3_8u_C3IR : ippiErode3x3_8u_C4IR;
        ASSERT_EQ(dilateFn(src.roi(), src.step(), dil.roi(), dil.step(), dil.size()), ippStsNoErr);
        ASSERT_EQ(erodeFn(src.roi(), src.step(), ero.roi(), ero.step(), ero.size()), ippStsNoErr);
        // Reading already written pixels would smear minima along the row: 1, 9, 9, 9 among larger
        // rows must give 1, 1, 9, 9, not 1, 1, 1, 1.
        ASSERT_EQ(erodeInPlace(inPlace.roi(), inPlace.step(), inPlace.size()), ippStsNoErr);
        // A full square anchored at its centre makes MaskExtreme the reference for the forms that
        // take no mask argument.
        const std::vector<Ipp8u> square(9, 1);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                for (int ch = 0; ch < channels; ++ch) {
                    const Ipp8u hi = static_cast<Ipp8u>(MaskExtreme(src, x, y, ch, square, {3, 3}, {1, 1}, true));
                    const Ipp8u lo = static_cast<Ipp8u>(MaskExtreme(src, x, y, ch, square, {3, 3}, {1, 1}, false));
                    const bool alpha = channels == 4 && ch == 3;
                    EXPECT_EQ(dil.at(x, y, ch), alpha ? 9 : hi);  // AC4 leaves alpha
                    EXPECT_EQ(ero.at(x, y, ch), lo);              // C4 writes all four
                    EXPECT_EQ(inPlace.at(x, y, ch), lo);
                }
        // The frame of the in-place image is untouched.
        EXPECT_EQ(inPlace.at(-1, -1, 0), src.at(-1, -1, 0));
    }
    Image<Ipp8u> img(3, 3, 4, 1, 50);
    // The neighbours' alpha is 50, so a dilation that included channel 3 would raise this 7 to 50.
    img.at(1, 1, 3) = 7;
    ASSERT_EQ(ippiDilate3x3_8u_AC4IR(img.roi(), img.step(), img.size()), ippStsNoErr);
    EXPECT_EQ(img.at(1, 1, 3), 7);
    // The step and size are valid here, so the null pointer is the only reason to refuse; the next
    // call likewise has only its zero width wrong.
    EXPECT_EQ(ippiDilate3x3_8u_C1IR(nullptr, 3, {1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiErode3x3_8u_C1IR(img.roi(), img.step(), {0, 1}), ippStsSizeErr);
}

TEST(IppiDilateErode, Refusals) {
    Image<Ipp8u> s(3, 3, 1, 1), d(3, 3);
    const Ipp8u mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ippiDilate_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), nullptr, {3, 3}, {1, 1}), ippStsNullPtrErr);
    // The anchor row 0 is outside a mask of height 0 as well, so this also fixes the precedence:
    // the mask size error is reported, not the anchor error.
    EXPECT_EQ(ippiErode_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), mask, {3, 0}, {1, 0}), ippStsMaskSizeErr);
    EXPECT_EQ(ippiErode_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), mask, {3, 3}, {-1, 0}), ippStsAnchorErr);
    EXPECT_EQ(ippiErode_8u_C1R(s.roi(), s.step(), d.roi(), 0, d.size(), mask, {3, 3}, {1, 1}), ippStsStepErr);
}
