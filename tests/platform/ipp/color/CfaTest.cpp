// Bayer demosaicing: uniform colours for every grid, hand-worked pixels of an
// irregular mosaic (edge mirroring included), the rectangle, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ipp.h"

namespace {

// An irregular 4 x 4 mosaic, row by row.
const Ipp8u kMosaic[16] = {12, 200, 40, 90,   //
                           70, 33, 150, 8,    //
                           5, 60, 250, 17,    //
                           99, 44, 3, 120};

std::vector<Ipp8u> Demosaic(IppiBayerGrid grid, IppiRect rect = {0, 0, 4, 4}) {
    std::vector<Ipp8u> rgb(static_cast<std::size_t>(rect.width) * rect.height * 3, 0);
    EXPECT_EQ(ippiCFAToRGB_8u_C1C3R(kMosaic, rect, IppiSize{4, 4}, 4, rgb.data(), rect.width * 3, grid, 0),
              ippStsNoErr);
    return rgb;
}

std::array<int, 3> PixelAt(const std::vector<Ipp8u>& rgb, int w, int x, int y) {
    const Ipp8u* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
}

TEST(IppCfa, UniformColourForEveryGrid) {
    // Colours of the 2 x 2 cell at (0, 0) per grid code: 0 red, 1 green, 2 blue.
    const int cells[4][4] = {{2, 1, 1, 0}, {0, 1, 1, 2}, {1, 2, 0, 1}, {1, 0, 2, 1}};
    const Ipp16u value[3] = {2000, 1000, 500};
    for (int g = 0; g < 4; ++g) {
        std::vector<Ipp16u> mosaic(6 * 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) mosaic[y * 6 + x] = value[cells[g][(y % 2) * 2 + x % 2]];
        std::vector<Ipp16u> rgb(6 * 5 * 3, 0);
        ASSERT_EQ(ippiCFAToRGB_16u_C1C3R(mosaic.data(), IppiRect{0, 0, 6, 5}, IppiSize{6, 5}, 12, rgb.data(), 36,
                                         static_cast<IppiBayerGrid>(g), 0),
                  ippStsNoErr);
        for (std::size_t i = 0; i < rgb.size(); ++i) EXPECT_EQ(rgb[i], value[i % 3]) << "grid " << g << " at " << i;
    }
}

TEST(IppCfa, HandWorkedPixels) {
    // RGGB. (1, 1) is blue: green = (70 + 150 + 200 + 60) / 4, red = corners
    // (12 + 40 + 5 + 250) / 4 = 76.75. (2, 1) is green between blues 33 and 8
    // (20.5 -> 20) under red 40 and over red 250. (0, 0) mirrors: green (200 + 200 +
    // 70 + 70) / 4, blue 33 four times. (3, 3) mirrors to green (3 + 3 + 17 + 17) / 4 and
    // red 250.
    const std::vector<Ipp8u> rggb = Demosaic(ippiBayerRGGB);
    EXPECT_EQ(PixelAt(rggb, 4, 1, 1), (std::array<int, 3>{77, 120, 33}));
    EXPECT_EQ(PixelAt(rggb, 4, 2, 1), (std::array<int, 3>{145, 150, 20}));
    EXPECT_EQ(PixelAt(rggb, 4, 0, 0), (std::array<int, 3>{12, 135, 33}));
    EXPECT_EQ(PixelAt(rggb, 4, 3, 3), (std::array<int, 3>{250, 10, 120}));
    // The other grids put other colours on the same samples.
    EXPECT_EQ(PixelAt(Demosaic(ippiBayerBGGR), 4, 1, 1), (std::array<int, 3>{33, 120, 77}));
    EXPECT_EQ(PixelAt(Demosaic(ippiBayerGBRG), 4, 1, 1), (std::array<int, 3>{110, 33, 130}));
    EXPECT_EQ(PixelAt(Demosaic(ippiBayerGRBG), 4, 1, 1), (std::array<int, 3>{130, 33, 110}));
}

TEST(IppCfa, RectangleIsPartOfTheWholeConversion) {
    const std::vector<Ipp8u> whole = Demosaic(ippiBayerGRBG);
    const std::vector<Ipp8u> part = Demosaic(ippiBayerGRBG, IppiRect{1, 1, 3, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(part, 3, x, y), PixelAt(whole, 4, x + 1, y + 1));
}

TEST(IppCfa, Refusals) {
    std::vector<Ipp8u> rgb(48, 0);
    const auto call = [&](const Ipp8u* src, IppiRect r, IppiSize s, int step, int grid, int interp) {
        return ippiCFAToRGB_8u_C1C3R(src, r, s, step, rgb.data(), 12, static_cast<IppiBayerGrid>(grid), interp);
    };
    EXPECT_EQ(call(nullptr, {0, 0, 4, 4}, {4, 4}, 4, 1, 0), ippStsNullPtrErr);
    EXPECT_EQ(call(kMosaic, {0, 0, 1, 4}, {1, 4}, 4, 1, 0), ippStsSizeErr);
    EXPECT_EQ(call(kMosaic, {1, 0, 4, 4}, {4, 4}, 4, 1, 0), ippStsSizeErr);
    EXPECT_EQ(call(kMosaic, {0, -1, 4, 4}, {4, 4}, 4, 1, 0), ippStsSizeErr);
    EXPECT_EQ(call(kMosaic, {0, 0, 0, 4}, {4, 4}, 4, 1, 0), ippStsSizeErr);
    EXPECT_EQ(call(kMosaic, {0, 0, 4, 4}, {4, 4}, 3, 1, 0), ippStsStepErr);
    EXPECT_EQ(call(kMosaic, {0, 0, 4, 4}, {4, 4}, 4, 4, 0), ippStsBadArgErr);
    EXPECT_EQ(call(kMosaic, {0, 0, 4, 4}, {4, 4}, 4, 1, 1), ippStsBadArgErr);
    for (Ipp8u v : rgb) EXPECT_EQ(v, 0);
}

}  // namespace
