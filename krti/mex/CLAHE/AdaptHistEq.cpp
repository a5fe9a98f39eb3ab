// The CLAHE engine: the geometry on the calling thread; the tile histograms and
// mappings block-parallel over the tiles, reading the image through the mirror maps of
// the padded geometry; the blend over row bands of the image on the pool, one cell's
// part of a row at a time (ClaheBlendRows.h).
#include "mex/CLAHE/AdaptHistEq.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Common/RowBands.h"
#include "mex/CLAHE/ClaheBlendRows.h"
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
    // Symmetric mirror with the edge repeated: period 2 n.
    auto mirror = [](CVector2<int>& map, int padded, int before, int n) {
        map.Resize(padded);
        for (int p = 0; p < padded; ++p) {
            const long long period = 2LL * n;
            long long t = (static_cast<long long>(p) - before) % period;
            if (t < 0) t += period;
            map[p] = static_cast<int>(t < n ? t : period - 1 - t);
        }
    };
    mirror(columnSource, size.width + margins.left + margins.right, margins.left, size.width);
    mirror(rowSource, size.height + margins.top + margins.bottom, margins.top, size.height);
}

float AdaptHistEq::ClipCount(float clipLimit) const {
    const double P = static_cast<double>(tileSize.width) * tileSize.height;
    const double q = std::ceil(P / nBins);
    const double extra = std::floor(static_cast<double>(clipLimit) * (P - q) + 0.5);
    return static_cast<float>(q + extra);
}

// The blend, row band by row band: every image row is cut at the cells' borders and
// each part handed to row(y, x, n, weights, cell column, tiles of the cell).
template <class Row>
void AdaptHistEq::Interpolate(int rows, const Row& row) {
    const int W = tileSize.width, H = tileSize.height, NW = numTiles.width;
    const float inverse = 1.0f / static_cast<float>(W * H);
    const int x0 = margins.left, x1 = x0 + imageSize.width;
    RunRowBands(rows, 16, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            const int py = y + margins.top;
            const int j = py / H, oy = py - j * H;
            ClaheRowWeights w;
            w.cellW = W;
            w.wy = static_cast<float>(oy);
            w.wyc = static_cast<float>(H - oy);
            w.inverse = inverse;
            for (int i = x0 / W; i <= NW && i * W < x1; ++i) {
                const int xa = i * W > x0 ? i * W : x0, xb = (i + 1) * W < x1 ? (i + 1) * W : x1;
                w.x0 = xa - i * W;
                row(y, xa - x0, xb - xa, w, i, cellTiles[j * (NW + 1) + i]);
            }
        }
    });
}

void AdaptHistEq::Compute(const Array2dT<float>& src, Array2dT<float>& dst, float clipLimit, float rangeMin,
                          float rangeMax, float normalizer, int distribution, double alpha) {
    const bool srcEmpty = src.roiWidth == 0 || src.roiHeight == 0;
    const bool initEmpty = imageSize.width == 0 || imageSize.height == 0;
    Require((src.roiWidth == imageSize.width && src.roiHeight == imageSize.height) || (srcEmpty && initEmpty),
            "Sizes mismatch");
    if (srcEmpty) return;
    ComputeTileMappings(&src, nullptr, nullptr, ClipCount(clipLimit), rangeMin, rangeMax, normalizer, distribution,
                        alpha);
    // Every mapping is known before dst is written, so a failure leaves dst as it was.
    Interpolate(src.roiHeight, [&](int y, int x, int n, const ClaheRowWeights& w, int, const Border2d<int>& t) {
        const float* top = mappings.GetRowData(t.top);
        const float* bottom = mappings.GetRowData(t.bottom);
        const std::size_t l = static_cast<std::size_t>(t.left) * nBins, r = static_cast<std::size_t>(t.right) * nBins;
        ClaheBlendRow32f(src.GetRowData(y) + x, dst.GetRowData(y) + x, n, w, top + l, top + r, bottom + l, bottom + r,
                         nBins);
    });
}

void AdaptHistEq::Compute8u(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, float scale,
                            bool logical, float clipLimit, float rangeMin, float rangeMax, float normalizer,
                            int distribution, double alpha) {
    const bool srcEmpty = src.roiWidth == 0 || src.roiHeight == 0;
    const bool initEmpty = imageSize.width == 0 || imageSize.height == 0;
    Require((src.roiWidth == imageSize.width && src.roiHeight == imageSize.height) || (srcEmpty && initEmpty),
            "Sizes mismatch");
    if (srcEmpty) return;
    // The bin of every byte value, as the single-precision value byte * scale falls.
    int bins[256];
    const float top = static_cast<float>(nBins - 1);
    for (int v = 0; v < 256; ++v) bins[v] = ClaheBin(static_cast<float>(v) * scale, nBins, top);
    ComputeTileMappings(nullptr, &src, bins, ClipCount(clipLimit), rangeMin, rangeMax, normalizer, distribution,
                        alpha);
    // For every cell column and tile row, the (left, right) pairs of the mapping values
    // of every byte: a cell reads the pairs of its top and of its bottom tile row.
    const int NW = numTiles.width, NH = numTiles.height;
    CVector2<float> pairs;
    pairs.Resize((NW + 1) * NH * 512);
    for (int ty = 0; ty < NH; ++ty)
        for (int i = 0; i <= NW; ++i) {
            const Border2d<int>& t = cellTiles[i];  // cell row 0: the tile columns of column i
            const float* mL = mappings.GetRowData(ty) + static_cast<std::size_t>(t.left) * nBins;
            const float* mR = mappings.GetRowData(ty) + static_cast<std::size_t>(t.right) * nBins;
            float* p = pairs.GetData() + static_cast<std::size_t>(ty * (NW + 1) + i) * 512;
            for (int v = 0; v < 256; ++v) {
                p[2 * v] = mL[bins[v]];
                p[2 * v + 1] = mR[bins[v]];
            }
        }
    const float* const pairData = pairs.GetData();
    Interpolate(src.roiHeight, [&](int y, int x, int n, const ClaheRowWeights& w, int i, const Border2d<int>& t) {
        auto table = [&](int ty) { return pairData + static_cast<std::size_t>(ty * (NW + 1) + i) * 512; };
        ClaheBlendRow8u(src.GetRowData(y) + x, dst.GetRowData(y) + x, n, w, table(t.top), table(t.bottom), logical);
    });
}

bool AdaptHistEq::ByteTablesFit() const {
    return static_cast<long long>(numTiles.width) * numTiles.height <= 4096;
}

void AdaptHistEq::ComputeTileMappings(const Array2dT<float>* src32f, const Array2dT<unsigned char>* src8u,
                                      const int* bins8u, float clipCount, float rangeMin, float rangeMax,
                                      float normalizer, int distribution, double alpha) {
    Require(distribution >= 0 && distribution <= 2, "Illegal value");
    TComputeTiles operation(this, src32f, src8u, bins8u, clipCount, rangeMin, rangeMax, normalizer, distribution,
                            alpha);
}

AdaptHistEq::TComputeTiles::TComputeTiles(AdaptHistEq* engine, const Array2dT<float>* src32f,
                                          const Array2dT<unsigned char>* src8u, const int* bins8u, float clipCount,
                                          float rangeMin, float rangeMax, float normalizer, int distribution,
                                          double alpha)
    : engine(engine),
      src32f(src32f),
      src8u(src8u),
      bins8u(bins8u),
      clipCount(clipCount),
      rangeMin(rangeMin),
      rangeMax(rangeMax),
      normalizer(normalizer),
      distribution(distribution),
      alpha(alpha),
      parts(1) {
    const int count = engine->tiles.GetSize();
    if (src8u != nullptr && count > 0) {
        // Parts of at least 16 rows, about 512 parts over the image.
        const int most = engine->tileSize.height / 16;
        const int wanted = (512 + count - 1) / count;
        parts = wanted < most ? wanted : most;
        if (parts < 1) parts = 1;
    }
    if (parts > 1) {
        partCounts.resize(static_cast<std::size_t>(count) * parts * 256);
        partsDone.reset(new std::atomic<int>[static_cast<std::size_t>(count)]);
        for (int k = 0; k < count; ++k) partsDone[k].store(0, std::memory_order_relaxed);
    }
    Run();
}

void AdaptHistEq::TComputeTiles::InitRegion() {
    range = Range1d(0, engine->tiles.GetSize() * parts);
}

void AdaptHistEq::TComputeTiles::ProcessBlock(Range1d& block) {
    AdaptHistEq& e = *engine;
    const int nBins = e.nBins;
    const int pixels = e.tileSize.width * e.tileSize.height;
    const float top = static_cast<float>(nBins - 1);
    const int W = e.imageSize.width, left = e.margins.left;
    const int* colSrc = e.columnSource.GetData();
    CSafeVector<int> counts(nBins);
    int byteCounts[4 * 256];
    for (int index = static_cast<int>(block.begin); index < static_cast<int>(block.begin) + block.count; ++index) {
        const int k = index / parts, part = index - k * parts;
        // The tile's rectangle in padded coordinates, and whether its columns lie inside
        // the image (then read straight from the row).
        const int px0 = e.tileArea.x + e.tiles[k].x, py0 = e.tileArea.y + e.tiles[k].y;
        const int tw = e.tiles[k].width, th = e.tiles[k].height;
        const bool inside = px0 >= left && px0 + tw <= left + W;
        if (src8u != nullptr) {
            // This part's rows of the tile.
            const int yBegin = static_cast<int>(static_cast<long long>(th) * part / parts);
            const int yEnd = static_cast<int>(static_cast<long long>(th) * (part + 1) / parts);
            // Four counters per byte value, so that runs of equal bytes do not wait on
            // one another's increments.
            std::memset(byteCounts, 0, sizeof(byteCounts));
            for (int y = yBegin; y < yEnd; ++y) {
                const unsigned char* row = src8u->GetRowData(e.rowSource[py0 + y]);
                if (inside) {
                    const unsigned char* r = row + (px0 - left);
                    int x = 0;
                    for (; x + 4 <= tw; x += 4) {
                        byteCounts[r[x]] += 1;
                        byteCounts[256 + r[x + 1]] += 1;
                        byteCounts[512 + r[x + 2]] += 1;
                        byteCounts[768 + r[x + 3]] += 1;
                    }
                    for (; x < tw; ++x) byteCounts[r[x]] += 1;
                } else {
                    for (int x = 0; x < tw; ++x) byteCounts[row[colSrc[px0 + x]]] += 1;
                }
            }
            for (int v = 0; v < 256; ++v)
                byteCounts[v] += byteCounts[256 + v] + byteCounts[512 + v] + byteCounts[768 + v];
            if (parts > 1) {
                std::memcpy(partCounts.data() + static_cast<std::size_t>(index) * 256, byteCounts, 256 * sizeof(int));
                // The tile's other parts may still be counting: the last one makes the mapping.
                if (partsDone[k].fetch_add(1, std::memory_order_acq_rel) + 1 != parts) continue;
                const int* first = partCounts.data() + static_cast<std::size_t>(k) * parts * 256;
                for (int v = 0; v < 256; ++v) {
                    int total = 0;
                    for (int q = 0; q < parts; ++q) total += first[static_cast<std::size_t>(q) * 256 + v];
                    byteCounts[v] = total;
                }
            }
            std::memset(counts.GetData(), 0, sizeof(int) * static_cast<std::size_t>(nBins));
            for (int v = 0; v < 256; ++v) counts[bins8u[v]] += byteCounts[v];
        } else {
            std::memset(counts.GetData(), 0, sizeof(int) * static_cast<std::size_t>(nBins));
            for (int y = 0; y < th; ++y) {
                const float* row = src32f->GetRowData(e.rowSource[py0 + y]);
                for (int x = 0; x < tw; ++x) {
                    const float v = inside ? row[px0 - left + x] : row[colSrc[px0 + x]];
                    if (!std::isnan(v)) counts[ClaheBin(v, nBins, top)] += 1;
                }
            }
        }
        VectorNT<float> histogram, mapping;
        e.histograms.GetRoiView(e.tileSlots[k], histogram);
        e.mappings.GetRoiView(e.tileSlots[k], mapping);
        for (int b = 0; b < nBins; ++b) histogram.GetData()[b] = static_cast<float>(counts[b]);
        ClipHistogram(histogram, clipCount, nBins);
        MakeMapping(histogram, mapping, rangeMin, rangeMax, normalizer, pixels, distribution, alpha);
    }
}
