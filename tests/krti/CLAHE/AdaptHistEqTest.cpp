// The CLAHE engine's geometry, clip counts, clipping and mappings on hand-worked
// cases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Exception.h"
#include "mex/CLAHE/AdaptHistEq.h"

namespace {

std::string ClaheError(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

TEST(AdaptHistEqEngine, Geometry) {
    struct Case {
        int W, NW, tile, pad, left, right, padded;
    };
    const std::vector<Case> cases = {{100, 8, 14, 12, 13, 13, 126}, {101, 8, 14, 11, 12, 13, 126},
                                     {64, 8, 8, 0, 4, 4, 72},       {512, 8, 64, 0, 32, 32, 576},
                                     {5, 2, 4, 3, 3, 4, 12},        {2, 2, 2, 2, 2, 2, 6},
                                     {3, 3, 2, 3, 2, 3, 8}};
    for (const Case& c : cases) {
        AdaptHistEq e;
        // The same rule holds along the height.
        e.Init(Size2d<int>(c.W, c.W), Size2d<int>(c.NW, c.NW), 256);
        EXPECT_EQ(e.GetTileSize().width, c.tile) << c.W << "/" << c.NW;
        EXPECT_EQ(e.GetTileSize().height, c.tile);
        EXPECT_EQ(e.GetTileSize().width * c.NW - c.W, c.pad);
        EXPECT_EQ(e.GetMargins().left, c.left);
        EXPECT_EQ(e.GetMargins().right, c.right);
        EXPECT_EQ(e.GetMargins().top, c.left);
        EXPECT_EQ(e.GetMargins().bottom, c.right);
        EXPECT_EQ(c.W + e.GetMargins().left + e.GetMargins().right, c.padded);
    }
}

TEST(AdaptHistEqEngine, ClipCounts) {
    AdaptHistEq e;
    e.Init(Size2d<int>(100, 100), Size2d<int>(8, 8), 256);  // 14 x 14 tiles
    EXPECT_EQ(e.ClipCount(0.01f), 3.0f);
    EXPECT_EQ(e.ClipCount(0.0f), 1.0f);
    EXPECT_EQ(e.ClipCount(1.0f), 196.0f);
    EXPECT_EQ(ClaheError([&] { e.Init(Size2d<int>(100, 100), Size2d<int>(8, 8), 0); }),
              "Error Message: \"NBins\" must be at least 1");
    EXPECT_EQ(ClaheError([&] { e.Init(Size2d<int>(100, 100), Size2d<int>(8, 100000), 256); }),
              "Error Message: number of tiles must be less than image dimensions");
    EXPECT_EQ(ClaheError([&] { e.Init(Size2d<int>(100000, 100000), Size2d<int>(8, 8), 2000000000); }),
              "Error Message: Memory allocation failed");
}

TEST(AdaptHistEqEngine, ClipHistogramSpreadsTheExcess) {
    VectorNT<float> h(4);
    const float v[] = {10, 0, 0, 2};
    for (int i = 0; i < 4; ++i) h.GetData()[i] = v[i];
    ClipHistogram(h, 3, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.GetData()[i], 3.0f) << i;
    // 196 counts in bin 128, clip 3: 193 spread one each over bins 0 .. 193 but 128.
    VectorNT<float> c(256);
    for (int i = 0; i < 256; ++i) c.GetData()[i] = i == 128 ? 196.0f : 0.0f;
    ClipHistogram(c, 3, 256);
    double total = 0, running128 = 0;
    for (int i = 0; i < 256; ++i) {
        total += c.GetData()[i];
        if (i <= 128) running128 += c.GetData()[i];
        EXPECT_EQ(c.GetData()[i], i == 128 ? 3.0f : (i <= 193 ? 1.0f : 0.0f)) << i;
    }
    EXPECT_EQ(total, 196.0);
    EXPECT_EQ(running128, 131.0);
}

// The mapping of the clipped constant-0.5 tile.
std::vector<float> ClaheConstantMapping(int distribution, double alpha) {
    VectorNT<float> h(256), m(256);
    for (int i = 0; i < 256; ++i) h.GetData()[i] = i == 128 ? 3.0f : (i <= 193 ? 1.0f : 0.0f);
    MakeMapping(h, m, 0.0f, 1.0f, 1.0f, 196, distribution, alpha);
    return std::vector<float>(m.GetData(), m.GetData() + 256);
}

TEST(AdaptHistEqEngine, MappingsOfTheThreeTargets) {
    std::vector<float> u = ClaheConstantMapping(0, 0.4);
    EXPECT_NEAR(u[128], 131.0 / 196.0, 1e-7);
    EXPECT_EQ(u[255], 1.0f);
    EXPECT_EQ(u[194], 1.0f);
    std::vector<float> r = ClaheConstantMapping(1, 0.4);
    EXPECT_NEAR(r[128], 0.57100, 5e-6);
    EXPECT_EQ(r[255], 1.0f);
    std::vector<float> x = ClaheConstantMapping(2, 0.4);
    EXPECT_NEAR(x[128], 0.62227, 5e-6);
    EXPECT_EQ(x[255], 1.0f);
    // Extreme parameters keep the full range: the last bin reaches 1, the first
    // stays near 0, and small parameters approach the uniform mapping.
    for (double alpha : {20.0, 1e-6}) {
        std::vector<float> e = ClaheConstantMapping(2, alpha);
        EXPECT_EQ(e[255], 1.0f) << alpha;
        EXPECT_GE(e[0], 0.0f);
        EXPECT_LT(e[0], 0.05f) << alpha;
    }
    EXPECT_NEAR(ClaheConstantMapping(2, 1e-6)[128], 131.0 / 196.0, 1e-6);
    std::vector<float> wide = ClaheConstantMapping(1, 5000.0);
    EXPECT_NEAR(wide[128], std::sqrt(131.0 / 196.0), 1e-6);
    EXPECT_EQ(wide[255], 1.0f);
    EXPECT_EQ(ClaheConstantMapping(1, 0.01)[255], 1.0f);
    EXPECT_EQ(ClaheError([] { ClaheConstantMapping(3, 0.4); }), "Error Message: Illegal value");
    // rangeMin = rangeMax: every entry is rangeMin.
    VectorNT<float> h(4), m(4);
    for (int i = 0; i < 4; ++i) h.GetData()[i] = 1;
    for (int d = 0; d < 3; ++d) {
        MakeMapping(h, m, 0.25f, 0.25f, 1.0f, 4, d, 0.4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m.GetData()[i], 0.25f) << d;
    }
}

TEST(AdaptHistEqEngine, TileCentresAndCornerCellsTakeOneMapping) {
    // 16 x 16 with 2 x 2 tiles: 8 x 8 tiles, no padding, tile centres at (4, 4),
    // (12, 4), (4, 12), (12, 12) of the image; the corner cells are the 4 x 4 corners.
    Array2dT<float> src(Size2d<int>(16, 16), C1), dst(Size2d<int>(16, 16), C1);
    unsigned seed = 3;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            seed = seed * 1664525u + 1013904223u;
            src.GetRowData(y)[x] = static_cast<float>((seed >> 8) % 256) / 255.0f;
        }
    AdaptHistEq e;
    e.Init(Size2d<int>(16, 16), Size2d<int>(2, 2), 256);
    e.Compute(src, dst, 0.01f, 0.0f, 1.0f, 1.0f, 0, 0.4);
    const Array2dT<float>& maps = e.GetMappings();
    auto mapped = [&](int tx, int ty, float v) {
        return maps.GetRowData(ty)[tx * 256 + static_cast<int>(v * 255.0f + 0.5f)];
    };
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx) {
            const int cx = 4 + 8 * tx, cy = 4 + 8 * ty;
            EXPECT_FLOAT_EQ(dst.GetRowData(cy)[cx], mapped(tx, ty, src.GetRowData(cy)[cx]));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const int px = tx * 12 + x, py = ty * 12 + y;
                    EXPECT_FLOAT_EQ(dst.GetRowData(py)[px], mapped(tx, ty, src.GetRowData(py)[px])) << px << "," << py;
                }
        }
}

}  // namespace
