// The CLAHE engine's geometry, clip counts, clipping and mappings on hand-worked
// cases; the engine's roads (single precision, and bytes in and out) against the
// former road kept here as the reference: a mirrored padded copy, tiles counted by
// bins, and every cell blended pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "Borders/Borders.h"
#include "Exception.h"
#include "MatLink.h"
#include "mex/CLAHE/AdaptHistEq.h"

namespace {

// Runs f and hands back the message of the library's Exception, so a test can compare the exact
// text of a refusal. Another exception type is not caught here and ends the calling test as a
// failure.
std::string ClaheError(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

// The expected rows follow one rule: the tile is W / NW rounded up and then up to an even size,
// and each margin is half a tile plus half of the padding, the odd column going right. For 101
// over 8 tiles: 13 becomes 14, padding 112 - 101 = 11, left 7 + 5 = 12, right 7 + 6 = 13. The
// padded width is then NW + 1 tiles, here 9 * 14 = 126.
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
    // A tile has 196 pixels. The three counts fit a floor of 196 / 256 rounded up, which is 1,
    // plus the limit's share of the other 195: 0.01 gives 1 + 1.95, rounded to 3; 0 leaves the
    // floor; 1 allows the whole tile in one bin.
    EXPECT_EQ(e.ClipCount(0.01f), 3.0f);
    EXPECT_EQ(e.ClipCount(0.0f), 1.0f);
    EXPECT_EQ(e.ClipCount(1.0f), 196.0f);
    EXPECT_EQ(ClaheError([&] { e.Init(Size2d<int>(100, 100), Size2d<int>(8, 8), 0); }),
              "Error Message: \"NBins\" must be at least 1");
    EXPECT_EQ(ClaheError([&] { e.Init(Size2d<int>(100, 100), Size2d<int>(8, 100000), 256); }),
              "Error Message: number of tiles must be less than image dimensions");
    // 64 tiles of 2000000000 bins need far more entries than an int can count, so the sizes must
    // end in the allocation message and not in a wrapped, small buffer.
    EXPECT_EQ(ClaheError([&] { e.Init(Size2d<int>(100000, 100000), Size2d<int>(8, 8), 2000000000); }),
              "Error Message: Memory allocation failed");
}

TEST(AdaptHistEqEngine, ClipHistogramSpreadsTheExcess) {
    VectorNT<float> h(4);
    // The counts add up to 12, which is exactly 4 bins of 3. With clip 3 and no count lost, a flat
    // histogram is the only possible result.
    const float v[] = {10, 0, 0, 2};
    for (int i = 0; i < 4; ++i) h.GetData()[i] = v[i];
    ClipHistogram(h, 3, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.GetData()[i], 3.0f) << i;
    // 196 counts in bin 128, clip 3: 193 spread one each over bins 0 .. 193 but 128.
    VectorNT<float> c(256);
    for (int i = 0; i < 256; ++i) c.GetData()[i] = i == 128 ? 196.0f : 0.0f;
    ClipHistogram(c, 3, 256);
    // Clipping must move counts and not drop them, so the total stays 196. The sum up to bin 128
    // is 128 ones and the 3 left in bin 128, hence 131, the number the mapping tests below build
    // on.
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
    // The same histogram as the clipping test ends with, written out so that the mappings are
    // tested apart from ClipHistogram. A value of 0.5 lands in bin 128 because 0.5 * 255 + 0.5 =
    // 128.
    for (int i = 0; i < 256; ++i) h.GetData()[i] = i == 128 ? 3.0f : (i <= 193 ? 1.0f : 0.0f);
    MakeMapping(h, m, 0.0f, 1.0f, 1.0f, 196, distribution, alpha);
    return std::vector<float>(m.GetData(), m.GetData() + 256);
}

TEST(AdaptHistEqEngine, MappingsOfTheThreeTargets) {
    std::vector<float> u = ClaheConstantMapping(0, 0.4);
    // Target 0 is the cumulative share itself, p = 131 / 196. Bins 129 to 193 add the remaining 65
    // counts, so the mapping has reached 1 before bin 194.
    EXPECT_NEAR(u[128], 131.0 / 196.0, 1e-7);
    EXPECT_EQ(u[255], 1.0f);
    EXPECT_EQ(u[194], 1.0f);
    std::vector<float> r = ClaheConstantMapping(1, 0.4);
    // Target 1 is a Rayleigh curve: sqrt(-2 a² ln(1 - p (1 - exp(-1 / (2 a²))))). With a = 0.4 and
    // p = 0.66837 the logarithm is taken of 0.3610, giving sqrt(0.32 * 1.0189) = 0.5710.
    EXPECT_NEAR(r[128], 0.57100, 5e-6);
    EXPECT_EQ(r[255], 1.0f);
    std::vector<float> x = ClaheConstantMapping(2, 0.4);
    // Target 2 is an exponential curve with alpha as its rate: -ln(1 - p (1 - exp(-a))) / a. With
    // a = 0.4 this is 0.24891 / 0.4 = 0.62227.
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
    // For a large alpha the Rayleigh curve tends to the square root of the cumulative share, not
    // to the share itself.
    EXPECT_NEAR(wide[128], std::sqrt(131.0 / 196.0), 1e-6);
    EXPECT_EQ(wide[255], 1.0f);
    // Here exp(-1 / (2 a²)) is exp(-5000), which underflows to 0, so the plain formula would take
    // the logarithm of 0 in the last bin. The result must still be the top of the range.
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
            // A fixed seed makes the image the same on every run. The low bits of such a generator
            // repeat after few steps, so the value is taken from bit 8 upwards.
            seed = seed * 1664525u + 1013904223u;
            src.GetRowData(y)[x] = static_cast<float>((seed >> 8) % 256) / 255.0f;
        }
    AdaptHistEq e;
    e.Init(Size2d<int>(16, 16), Size2d<int>(2, 2), 256);
    e.Compute(src, dst, 0.01f, 0.0f, 1.0f, 1.0f, 0, 0.4);
    const Array2dT<float>& maps = e.GetMappings();
    auto mapped = [&](int tx, int ty, float v) {
        // A row of the mappings holds one row of tiles, 256 entries per tile side by side. The
        // pixels are multiples of 1 / 255, so rounding v * 255 gives back the bin the engine
        // should have used.
        return maps.GetRowData(ty)[tx * 256 + static_cast<int>(v * 255.0f + 0.5f)];
    };
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx) {
            const int cx = 4 + 8 * tx, cy = 4 + 8 * ty;
            // At a tile centre the distance into the blending cell is 0 in both directions, so the
            // whole weight falls on that tile.
            EXPECT_FLOAT_EQ(dst.GetRowData(cy)[cx], mapped(tx, ty, src.GetRowData(cy)[cx]));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // The far corner cells start at 16 - 4 = 12. All four neighbours of a corner
                    // cell are the same tile, so blending may change the value by rounding only,
                    // which the float comparison allows for.
                    const int px = tx * 12 + x, py = ty * 12 + y;
                    EXPECT_FLOAT_EQ(dst.GetRowData(py)[px], mapped(tx, ty, src.GetRowData(py)[px])) << px << "," << py;
                }
        }
}

// ---- The former road, the reference for the new ones ----------------------------------

int OldBin(float x, int n, float top) {
    // Written as a negated comparison so that NaN goes to bin 0 together with the negative values;
    // x < 0 would let NaN through to the integer cast.
    if (!(x >= 0.0f)) return 0;
    if (x > 1.0f) return n - 1;
    const float f = x * top + 0.5f;
    // At x = 1 with 256 bins f is 255.5, and the test against top keeps the index at 255. With one
    // bin top is 0 and f is 0.5, so the answer is bin 0.
    return f >= top ? n - 1 : static_cast<int>(f);
}

// The former Compute: the image copied into a padded buffer with a symmetric border,
// the tiles' bins counted there, clipped and mapped (the library's ClipHistogram and
// MakeMapping), then every cell's pixels inside the image blended in single precision.
std::vector<float> OldRoad(const std::vector<float>& img, int W, int H, int NW, int NH, int nBins, float clipLimit,
                           float rangeMin, float rangeMax, int distribution, double alpha) {
    // Used for tile size, margins and clip count only; its Compute is never called, so the pixel
    // work below stays independent of the engine under test.
    AdaptHistEq geometry;
    geometry.Init(Size2d<int>(W, H), Size2d<int>(NW, NH), nBins);
    const int tw = geometry.GetTileSize().width, th = geometry.GetTileSize().height;
    const Margins2d m = geometry.GetMargins();
    Array2dT<float> padded(Size2d<int>(W + m.left + m.right, H + m.top + m.bottom), C1);
    Array2dT<float> inner;
    // inner is a view into padded: the copy writes the image into the middle of the buffer, and
    // the border fill then completes the pixels around it. The fill has to come after the copy,
    // since it mirrors the copied pixels.
    padded.GetRoiView(Roi2d<int>(m.left, m.top, W, H), inner);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) inner.GetRowData(y)[x] = img[static_cast<std::size_t>(y) * W + x];
    FillBorders(inner, static_cast<BorderType>(2), 0.0f);
    const float top = static_cast<float>(nBins - 1);
    const float clip = geometry.ClipCount(clipLimit);
    std::vector<std::vector<float>> maps(static_cast<std::size_t>(NW) * NH);
    for (int ty = 0; ty < NH; ++ty)
        for (int tx = 0; tx < NW; ++tx) {
            VectorNT<float> h(nBins), map(nBins);
            for (int b = 0; b < nBins; ++b) h.GetData()[b] = 0;
            std::vector<int> counts(nBins, 0);
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    // Tiles start half a tile into the buffer, not at the image edge. For W = 37
                    // and NW = 8 the tile is 6 wide and the left margin 8, so the first tile
                    // covers columns 3 to 8: five mirrored columns and one of the image.
                    const float v = padded.GetRowData(th / 2 + ty * th + y)[tw / 2 + tx * tw + x];
                    // NaN pixels are left out of the counts, although OldBin would put them in bin
                    // 0. They are still written to the output below, through bin 0 of the
                    // mappings. The mapping divides by the full tile area all the same.
                    if (!std::isnan(v)) counts[OldBin(v, nBins, top)] += 1;
                }
            for (int b = 0; b < nBins; ++b) h.GetData()[b] = static_cast<float>(counts[b]);
            ClipHistogram(h, clip, nBins);
            MakeMapping(h, map, rangeMin, rangeMax, 1.0f, tw * th, distribution, alpha);
            maps[static_cast<std::size_t>(ty) * NW + tx].assign(map.GetData(), map.GetData() + nBins);
        }
    std::vector<float> out(img.size());
    const float inverse = 1.0f / static_cast<float>(tw * th);
    // Blending cells are tile-sized but lie between tile centres, so there is one more of them
    // than tiles in each direction.
    for (int j = 0; j <= NH; ++j)
        for (int i = 0; i <= NW; ++i) {
            // The neighbours are clamped at the edges. With NW = 8, cell 0 uses tile 0 twice, cell
            // 3 uses tiles 2 and 3, and cell 8 uses tile 7 twice.
            const int l = i == 0 ? 0 : (i == NW ? NW - 1 : i - 1), r = i == 0 ? 0 : (i == NW ? NW - 1 : i);
            const int t = j == 0 ? 0 : (j == NH ? NH - 1 : j - 1), b = j == 0 ? 0 : (j == NH ? NH - 1 : j);
            const std::vector<float>& mTL = maps[static_cast<std::size_t>(t) * NW + l];
            const std::vector<float>& mTR = maps[static_cast<std::size_t>(t) * NW + r];
            const std::vector<float>& mBL = maps[static_cast<std::size_t>(b) * NW + l];
            const std::vector<float>& mBR = maps[static_cast<std::size_t>(b) * NW + r];
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    const int px = i * tw + x - m.left, py = j * th + y - m.top;
                    // Outer cells reach into the margins, where there is no output pixel; without
                    // this test the indices would leave img and out.
                    if (px < 0 || py < 0 || px >= W || py >= H) continue;
                    const float s = img[static_cast<std::size_t>(py) * W + px];
                    const int bin = OldBin(s, nBins, top);
                    // Each weight is the distance from the opposite side, and the four products
                    // add up to tw * th. In an 8 x 8 cell at x = 2, y = 0 the top left mapping
                    // weighs 48, the top right 16 and the bottom two 0.
                    const float wy = static_cast<float>(y), wyc = static_cast<float>(th - y);
                    const float wx = static_cast<float>(x), wxc = static_cast<float>(tw - x);
                    // The order of these four steps and the product with the inverse, instead of a
                    // division, are part of the reference: the results are compared bit for bit,
                    // and another order can round differently.
                    float v = (wxc * wyc) * mTL[bin];
                    v = v + (wx * wyc) * mTR[bin];
                    v = v + (wxc * wy) * mBL[bin];
                    v = v + (wx * wy) * mBR[bin];
                    out[static_cast<std::size_t>(py) * W + px] = v * inverse;
                }
        }
    return out;
}

// The former conversion of the single-precision result into bytes.
unsigned char OldToByte(float r, bool logical) {
    if (logical) return r >= 0.5f ? 1 : 0;
    // 12582912 is 1.5 * 2^23, where neighbouring floats are 1 apart. Adding it rounds v to a whole
    // number, ties to even, and subtracting it leaves that number: 2.5 becomes 2 and 3.5 becomes
    // 4.
    const float magic = 12582912.0f;
    float v = r * 255.0f - 0.0f;
    // Results can leave 0 to 1 because a case below maps to -0.5 .. 1.5. The clamp comes before
    // the rounding and the cast; NaN fails the first comparison and becomes 0.
    v = v >= 0 ? (v > 255 ? 255 : v) : 0;
    return static_cast<unsigned char>((v + magic) - magic);
}

// Comparing patterns is stricter than comparing floats: 0.0 and -0.0 count as different, and equal
// NaNs count as equal.
std::vector<std::uint32_t> Bits(const std::vector<float>& v) {
    std::vector<std::uint32_t> b(v.size());
    std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
    return b;
}

struct RoadCase {
    int W, H, NW, NH, nBins, distribution;
    float clip, rangeMin, rangeMax;
    double alpha;
};

// Shared by both road tests. The cases include sizes that do not divide by the tile count, images
// only 2 or 3 pixels high, a single bin, 1000 bins, clip limits 0 and 1, and output ranges inside
// and beyond 0 .. 1.
const std::vector<RoadCase>& RoadCases() {
    static const std::vector<RoadCase> cases = {
        {37, 53, 8, 8, 256, 0, 0.01f, 0.0f, 1.0f, 0.4},   {101, 67, 8, 3, 256, 1, 0.2f, 0.0f, 1.0f, 0.4},
        {5, 9, 2, 3, 7, 2, 0.0f, 0.0f, 1.0f, 0.4},        {300, 257, 8, 8, 256, 0, 0.01f, 0.0f, 1.0f, 0.4},
        {64, 64, 8, 8, 1, 0, 0.5f, 0.0f, 1.0f, 0.4},      {129, 3, 5, 3, 1000, 2, 1.0f, 0.2f, 0.9f, 20.0},
        {2, 2, 2, 2, 256, 1, 0.01f, -0.5f, 1.5f, 0.01},  {250, 131, 2, 7, 64, 0, 0.03f, 0.1f, 0.6f, 0.4}};
    return cases;
}

// Sets the library's thread pool size for one scope. The old size is read before the new one is
// set and is restored on leaving, also when a failed ASSERT returns from the test early, so later
// tests do not inherit it.
class PoolSize {
public:
    explicit PoolSize(int n) : saved(GetThreadPoolSize()) { SetThreadPoolSize(n); }
    ~PoolSize() { SetThreadPoolSize(saved); }

private:
    int saved;
};

TEST(AdaptHistEqEngine, SinglePrecisionRoadIsTheFormerRoadBitForBit) {
    unsigned seed = 17;
    for (const RoadCase& c : RoadCases()) {
        std::vector<float> img(static_cast<std::size_t>(c.W) * c.H);
        for (std::size_t i = 0; i < img.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            img[i] = static_cast<float>((seed >> 8) % 1200) / 999.0f - 0.1f;  // a few below 0 and above 1
            if ((seed >> 4) % 97 == 0) img[i] = std::numeric_limits<float>::quiet_NaN();
        }
        const std::vector<float> want =
            OldRoad(img, c.W, c.H, c.NW, c.NH, c.nBins, c.clip, c.rangeMin, c.rangeMax, c.distribution, c.alpha);
        // The reference is computed once, outside this loop; both pool sizes must reproduce it, so
        // the result may not depend on how the work is divided.
        for (int threads : {1, 4}) {
            PoolSize pool(threads);
            Array2dT<float> src(Size2d<int>(c.W, c.H), C1), dst(Size2d<int>(c.W, c.H), C1);
            for (int y = 0; y < c.H; ++y)
                for (int x = 0; x < c.W; ++x) src.GetRowData(y)[x] = img[static_cast<std::size_t>(y) * c.W + x];
            AdaptHistEq e;
            e.Init(Size2d<int>(c.W, c.H), Size2d<int>(c.NW, c.NH), c.nBins);
            e.Compute(src, dst, c.clip, c.rangeMin, c.rangeMax, 1.0f, c.distribution, c.alpha);
            std::vector<float> got(img.size());
            for (int y = 0; y < c.H; ++y)
                for (int x = 0; x < c.W; ++x) got[static_cast<std::size_t>(y) * c.W + x] = dst.GetRowData(y)[x];
            EXPECT_EQ(Bits(got), Bits(want)) << c.W << " x " << c.H << ", " << threads << " threads";
            // In place, as the entry point runs it for the converted classes.
            e.Compute(src, src, c.clip, c.rangeMin, c.rangeMax, 1.0f, c.distribution, c.alpha);
            for (int y = 0; y < c.H; ++y)
                for (int x = 0; x < c.W; ++x) got[static_cast<std::size_t>(y) * c.W + x] = src.GetRowData(y)[x];
            EXPECT_EQ(Bits(got), Bits(want)) << "in place";
        }
    }
}

TEST(AdaptHistEqEngine, ByteRoadIsTheFormerRoadBitForBit) {
    unsigned seed = 23;
    for (const RoadCase& c : RoadCases()) {
        for (bool logical : {false, true}) {
            // The reference image below is built with this same float factor, so both roads start
            // from identical values. Logical input is 0 or 1 already and needs no scaling.
            const float scale = logical ? 1.0f : static_cast<float>(1.0 / 255);
            std::vector<unsigned char> bytes(static_cast<std::size_t>(c.W) * c.H);
            std::vector<float> img(bytes.size());
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                seed = seed * 1664525u + 1013904223u;
                bytes[i] = static_cast<unsigned char>(logical ? (seed >> 12) % 2 : (seed >> 12) % 256);
                img[i] = static_cast<float>(bytes[i]) * scale;
            }
            const std::vector<float> want =
                OldRoad(img, c.W, c.H, c.NW, c.NH, c.nBins, c.clip, c.rangeMin, c.rangeMax, c.distribution, c.alpha);
            std::vector<unsigned char> wantBytes(want.size());
            // The reference blends in single precision and converts only at the end. The byte road
            // has to give exactly these bytes, with no tolerance of one level.
            for (std::size_t i = 0; i < want.size(); ++i) wantBytes[i] = OldToByte(want[i], logical);
            for (int threads : {1, 4}) {
                PoolSize pool(threads);
                Array2dT<unsigned char> src(Size2d<int>(c.W, c.H), C1), dst(Size2d<int>(c.W, c.H), C1);
                for (int y = 0; y < c.H; ++y)
                    for (int x = 0; x < c.W; ++x) src.GetRowData(y)[x] = bytes[static_cast<std::size_t>(y) * c.W + x];
                AdaptHistEq e;
                e.Init(Size2d<int>(c.W, c.H), Size2d<int>(c.NW, c.NH), c.nBins);
                // Asked after Init, once the tile and bin sizes are known. ASSERT stops the test
                // here, so Compute8u is not run when the tables do not fit.
                ASSERT_TRUE(e.ByteTablesFit());
                e.Compute8u(src, dst, scale, logical, c.clip, c.rangeMin, c.rangeMax, 1.0f, c.distribution, c.alpha);
                std::vector<unsigned char> got(bytes.size());
                for (int y = 0; y < c.H; ++y)
                    for (int x = 0; x < c.W; ++x) got[static_cast<std::size_t>(y) * c.W + x] = dst.GetRowData(y)[x];
                EXPECT_EQ(got, wantBytes) << c.W << " x " << c.H << (logical ? " logical, " : ", ") << threads
                                          << " threads";
            }
        }
    }
}

}  // namespace
