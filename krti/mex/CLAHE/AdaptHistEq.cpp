// The CLAHE engine: the geometry on the calling thread; the padded copy over row
// bands, the tile histograms and mappings over the tiles and the interpolation over
// the cells, each block-parallel.
#include "mex/CLAHE/AdaptHistEq.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Borders/Borders.h"
#include "Common/RowBands.h"
#include "Exception.h"

namespace {

// The bin of value x among n bins: below 0 and NaN the first, above 1 the last,
// else trunc(x (n - 1) + 0.5) in single precision.
inline int ClaheBin(float x, int n, float top) {
    if (!(x >= 0.0f)) return 0;
    if (x > 1.0f) return n - 1;
    const float f = x * top + 0.5f;
    return f >= top ? n - 1 : static_cast<int>(f);
}

// Tile size and the padding before and after along one side.
void ClaheAxis(int length, int count, int& tile, int& before, int& after) {
    std::int64_t t0 = static_cast<std::int64_t>(std::ceil(static_cast<double>(length) / count));
    std::int64_t pad = t0 * count - length;
    if (t0 % 2 != 0) {
        ++t0;
        pad += count;
    }
    const std::int64_t t = (length + pad) / count;
    const std::int64_t padded = length + pad + t;
    Require(padded <= INT_MAX, "Memory allocation failed");
    tile = static_cast<int>(t);
    before = static_cast<int>(std::floor(pad / 2.0) + tile / 2);
    after = static_cast<int>(std::ceil(pad / 2.0) + tile / 2);
}

}  // namespace

void ClipHistogram(VectorNT<float>& histogram, float clipCount, int nBins) {
    float* h = histogram.GetData();
    double excess = 0;
    for (int i = 0; i < nBins; ++i) {
        const float over = h[i] - clipCount;
        if (over > 0) excess += over;
    }
    const float avgInc = static_cast<float>(std::floor(excess / nBins));
    const float upper = clipCount - avgInc;
    for (int i = 0; i < nBins; ++i) {
        const float v = h[i];
        if (v > clipCount) {
            h[i] = clipCount;
        } else if (v > upper) {
            excess -= clipCount - v;
            h[i] = clipCount;
        } else {
            excess -= avgInc;
            h[i] = v + avgInc;
        }
    }
    // What is left goes one count at a time to the bins below the limit, spread with
    // a stride over the histogram; the counts and the excess always total the tile's
    // pixels, so some bin lies below the limit while anything is left.
    int start = 0;
    while (excess > 0) {
        const double ratio = std::floor(nBins / excess);
        const int step = ratio > 1 ? static_cast<int>(ratio) : 1;
        for (int m = start; m < nBins; m += step) {
            if (h[m] < clipCount) {
                h[m] += 1;
                excess -= 1;
                if (excess <= 0) break;
            }
        }
        start = start + 1 < nBins ? start + 1 : 0;
    }
}

void MakeMapping(const VectorNT<float>& histogram, VectorNT<float>& mapping, float rangeMin, float rangeMax,
                 float normalizer, int tilePixels, int distribution, double alpha) {
    Require(histogram.GetLength() == mapping.GetLength(), "Sizes mismatch");
    Require(distribution >= 0 && distribution <= 2, "Illegal value");
    const int n = histogram.GetLength();
    const double range = static_cast<double>(rangeMax) - static_cast<double>(rangeMin);
    const double P = tilePixels;
    // 1 - exp(-1 / (2 alpha^2)) and 1 - exp(-alpha), without cancellation.
    const double kRayleigh = -std::expm1(-1.0 / (2.0 * alpha * alpha));
    const double kExponential = -std::expm1(-alpha);
    const float inverse = 1.0f / normalizer;
    const float* h = histogram.GetData();
    float* out = mapping.GetData();
    double running = 0;
    for (int b = 0; b < n; ++b) {
        running += h[b];
        const double s = static_cast<float>(running) / P;
        double shaped = s;
        if (distribution == 1)
            shaped = std::sqrt(-2.0 * alpha * alpha * std::log1p(-s * kRayleigh));
        else if (distribution == 2)
            shaped = -std::log1p(-s * kExponential) / alpha;
        double value = static_cast<double>(rangeMin) + range * shaped;
        if (!(value <= rangeMax)) value = rangeMax;  // capped; a NaN takes the cap too
        out[b] = static_cast<float>(value) * inverse;
    }
}

AdaptHistEq::AdaptHistEq() : tileArea(0, 0, 0, 0), nBins(0), margins(0, 0, 0, 0) {}

AdaptHistEq::~AdaptHistEq() {}

void AdaptHistEq::Init(const Size2d<int>& size, const Size2d<int>& tilesAlong, int bins) {
    Require(bins >= 1, "\"NBins\" must be at least 1");
    Require(tilesAlong.width >= 1 && tilesAlong.height >= 1 && tilesAlong.width <= size.width &&
                tilesAlong.height <= size.height,
            "number of tiles must be less than image dimensions");
    imageSize = size;
    numTiles = tilesAlong;
    nBins = bins;
    const int NW = numTiles.width, NH = numTiles.height;
    ClaheAxis(size.width, NW, tileSize.width, margins.left, margins.right);
    ClaheAxis(size.height, NH, tileSize.height, margins.top, margins.bottom);
    const std::int64_t tableWidth = static_cast<std::int64_t>(NW) * nBins;
    Require(tableWidth <= INT_MAX && tableWidth * NH <= INT_MAX / 4, "Memory allocation failed");
    tileArea = Roi2d<int>(tileSize.width / 2, tileSize.height / 2, size.width, size.height);

    tiles.Resize(NW * NH);
    tileSlots.Resize(NW * NH);
    for (int ty = 0; ty < NH; ++ty)
        for (int tx = 0; tx < NW; ++tx) {
            tiles[ty * NW + tx] =
                Roi2d<int>(tx * tileSize.width, ty * tileSize.height, tileSize.width, tileSize.height);
            tileSlots[ty * NW + tx] = Roi2d<int>(tx * nBins, ty, nBins, 1);
        }
    cells.Resize((NW + 1) * (NH + 1));
    cellTiles.Resize((NW + 1) * (NH + 1));
    for (int j = 0; j <= NH; ++j)
        for (int i = 0; i <= NW; ++i) {
            const int c = j * (NW + 1) + i;
            cells[c] = Roi2d<int>(i * tileSize.width, j * tileSize.height, tileSize.width, tileSize.height);
            Border2d<int> t;
            t.left = i == 0 ? 0 : (i == NW ? NW - 1 : i - 1);
            t.right = i == 0 ? 0 : (i == NW ? NW - 1 : i);
            t.top = j == 0 ? 0 : (j == NH ? NH - 1 : j - 1);
            t.bottom = j == 0 ? 0 : (j == NH ? NH - 1 : j);
            cellTiles[c] = t;
        }
    histograms.Init(Size2d<int>(static_cast<int>(tableWidth), NH), C1);
    mappings.Init(Size2d<int>(static_cast<int>(tableWidth), NH), C1);
    paddedSource.Init(Size2d<int>(size.width + margins.left + margins.right, size.height + margins.top + margins.bottom),
                      C1);
}

float AdaptHistEq::ClipCount(float clipLimit) const {
    const double P = static_cast<double>(tileSize.width) * tileSize.height;
    const double q = std::ceil(P / nBins);
    const double extra = std::floor(static_cast<double>(clipLimit) * (P - q) + 0.5);
    return static_cast<float>(q + extra);
}

void AdaptHistEq::Compute(const Array2dT<float>& src, Array2dT<float>& dst, float clipLimit, float rangeMin,
                          float rangeMax, float normalizer, int distribution, double alpha) {
    const bool srcEmpty = src.roiWidth == 0 || src.roiHeight == 0;
    const bool initEmpty = imageSize.width == 0 || imageSize.height == 0;
    Require((src.roiWidth == imageSize.width && src.roiHeight == imageSize.height) || (srcEmpty && initEmpty),
            "Sizes mismatch");
    if (srcEmpty) return;
    // The image copied into the padded source band by band on the pool, then the
    // mirrored border around it.
    Array2dT<float> inner;
    paddedSource.GetRoiView(Roi2d<int>(margins.left, margins.top, src.roiWidth, src.roiHeight), inner);
    RunRowBands(src.roiHeight, 64, [&](int first, int rows) {
        for (int y = first; y < first + rows; ++y)
            std::memcpy(inner.GetRowData(y), src.GetRowData(y), sizeof(float) * static_cast<std::size_t>(src.roiWidth));
    });
    FillBorders(inner, 2, 0.0f);

    Array2dT<float> tileOrigin;
    paddedSource.GetRoiView(tileArea, tileOrigin);
    ComputeTileMappings(tileOrigin, ClipCount(clipLimit), rangeMin, rangeMax, normalizer, distribution, alpha);

    // Every mapping is known before dst is written, so a failure leaves dst as it was.
    Interpolate(dst);
}

void AdaptHistEq::ComputeTileMappings(const Array2dT<float>& tileOrigin, float clipCount, float rangeMin,
                                      float rangeMax, float normalizer, int distribution, double alpha) {
    Require(distribution >= 0 && distribution <= 2, "Illegal value");
    TComputeTiles operation(this, tileOrigin, clipCount, rangeMin, rangeMax, normalizer, distribution, alpha);
}

AdaptHistEq::TComputeTiles::TComputeTiles(AdaptHistEq* engine, const Array2dT<float>& tileOrigin, float clipCount,
                                          float rangeMin, float rangeMax, float normalizer, int distribution,
                                          double alpha)
    : engine(engine),
      tileOrigin(tileOrigin),
      clipCount(clipCount),
      rangeMin(rangeMin),
      rangeMax(rangeMax),
      normalizer(normalizer),
      distribution(distribution),
      alpha(alpha) {
    Run();
}

void AdaptHistEq::TComputeTiles::InitRegion() {
    range = Range1d(0, engine->tiles.GetSize());
}

void AdaptHistEq::TComputeTiles::ProcessBlock(Range1d& block) {
    AdaptHistEq& e = *engine;
    const int nBins = e.nBins;
    const int pixels = e.tileSize.width * e.tileSize.height;
    const float top = static_cast<float>(nBins - 1);
    CSafeVector<int> counts(nBins);
    for (int k = static_cast<int>(block.begin); k < static_cast<int>(block.begin) + block.count; ++k) {
        Array2dT<float> tile;
        tileOrigin.GetRoiView(e.tiles[k], tile);
        std::memset(counts.GetData(), 0, sizeof(int) * static_cast<std::size_t>(nBins));
        for (int y = 0; y < tile.roiHeight; ++y) {
            const float* row = tile.GetRowData(y);
            for (int x = 0; x < tile.roiWidth; ++x)
                if (!std::isnan(row[x])) counts[ClaheBin(row[x], nBins, top)] += 1;
        }
        VectorNT<float> histogram, mapping;
        e.histograms.GetRoiView(e.tileSlots[k], histogram);
        e.mappings.GetRoiView(e.tileSlots[k], mapping);
        for (int b = 0; b < nBins; ++b) histogram.GetData()[b] = static_cast<float>(counts[b]);
        ClipHistogram(histogram, clipCount, nBins);
        MakeMapping(histogram, mapping, rangeMin, rangeMax, normalizer, pixels, distribution, alpha);
    }
}

void AdaptHistEq::Interpolate(Array2dT<float>& dst) {
    TComputeCLAHE operation(this, dst);
}

AdaptHistEq::TComputeCLAHE::TComputeCLAHE(AdaptHistEq* engine, Array2dT<float> result)
    : result(result), engine(engine) {
    Run();
}

void AdaptHistEq::TComputeCLAHE::InitRegion() {
    range = Range1d(0, engine->cells.GetSize());
}

void AdaptHistEq::TComputeCLAHE::ProcessBlock(Range1d& block) {
    const AdaptHistEq& e = *engine;
    const int W = e.tileSize.width, H = e.tileSize.height, n = e.nBins;
    const float top = static_cast<float>(n - 1);
    const float inverse = 1.0f / static_cast<float>(W * H);
    // The image's rectangle in padded coordinates.
    const int x0 = e.margins.left, y0 = e.margins.top;
    const int x1 = x0 + e.imageSize.width, y1 = y0 + e.imageSize.height;
    for (int c = static_cast<int>(block.begin); c < static_cast<int>(block.begin) + block.count; ++c) {
        const Border2d<int>& t = e.cellTiles[c];
        const float* mTL = e.mappings.GetRowData(t.top) + static_cast<std::size_t>(t.left) * n;
        const float* mTR = e.mappings.GetRowData(t.top) + static_cast<std::size_t>(t.right) * n;
        const float* mBL = e.mappings.GetRowData(t.bottom) + static_cast<std::size_t>(t.left) * n;
        const float* mBR = e.mappings.GetRowData(t.bottom) + static_cast<std::size_t>(t.right) * n;
        const Roi2d<int>& cell = e.cells[c];
        Require(cell.width == W && cell.height == H, "Wrong Tile Size");
        const int ya = cell.y > y0 ? cell.y : y0, yb = cell.y + H < y1 ? cell.y + H : y1;
        const int xa = cell.x > x0 ? cell.x : x0, xb = cell.x + W < x1 ? cell.x + W : x1;
        for (int py = ya; py < yb; ++py) {
            const int y = py - cell.y;
            const float* s = e.paddedSource.GetRowData(py);
            float* d = result.GetRowData(py - y0);
            const float wy = static_cast<float>(y), wyc = static_cast<float>(H - y);
            for (int px = xa; px < xb; ++px) {
                const int x = px - cell.x;
                const int b = ClaheBin(s[px], n, top);
                const float wx = static_cast<float>(x), wxc = static_cast<float>(W - x);
                float v = (wxc * wyc) * mTL[b];
                v = v + (wx * wyc) * mTR[b];
                v = v + (wxc * wy) * mBL[b];
                v = v + (wx * wy) * mBR[b];
                d[px - x0] = v * inverse;
            }
        }
    }
}
