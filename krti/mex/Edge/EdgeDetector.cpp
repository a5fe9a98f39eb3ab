// The edge detector (see EdgeDetector.h): gradient thresholds and thinning, zero
// crossings of a filtered image, and Canny over the platform's hysteresis.
#include "mex/Edge/EdgeDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "Borders/Borders.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "Filters/FSpecial.h"
#include "Filters/GradientModulus.h"
#include "Filters/ImFilter.h"
#include "Margins2d.h"
#include "MatLink.h"
#include "NIPPCV/NIppcvEdges.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiExtrema.h"
#include "NIPPI/NIppiFilter.h"
#include "NIPPI/NIppiMath.h"
#include "NIPPI/NIppiMoments.h"
#include "NIPPI/NIppiSet.h"
#include "NIPPI/NIppiStats.h"
#include "PayingGrain.h"
#include "TOperation.h"
#include "mex/Edge/EdgeRows.h"
#include "Vector2.h"
#include "ipp.h"

namespace {

bool EdgeIsEmpty(const ArrayN& a) { return a.GetWidth() == 0 || a.GetHeight() == 0; }

// Equal region sizes, or both empty.
bool EdgeSameSize(const ArrayN& a, const ArrayN& b) {
    return (a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight()) || (EdgeIsEmpty(a) && EdgeIsEmpty(b));
}

// Row y of an array's region moved by dy rows (the memory around the region included).
template <class T>
const T* EdgeRowAt(const Array2dT<T>& a, int y) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(a.GetRowData(0)) +
                                      static_cast<std::ptrdiff_t>(y) * a.GetRowStep());
}

// Code of the derivative operator in GradientModulus's numbering.
int EdgeGradientOperator(int method) { return method == 0 ? 0 : (method == 1 ? 2 : 1); }

// The extremes of an array as the platform's MinMax gives them (NaN skipped, an
// array of NaN only gives NaN): the bands' extremes over the pool, folded in band
// order with the platform's rule, which keeps the first of equal values.
void EdgeMinMax(const Array2dT<float>& a, float& lowest, float& highest) {
    const int w = a.GetWidth(), h = a.GetHeight();
    if (w == 0 || h == 0) {
        // No band to fold: the platform reports the empty region.
        CheckIpp(ippiMinMax(a, &lowest, &highest));
        return;
    }
    constexpr int kRows = 64;
    const int bands = (h + kRows - 1) / kRows;
    std::vector<float> lo(static_cast<std::size_t>(bands)), hi(static_cast<std::size_t>(bands));
    RunRowBands(h, kRows, [&](int first, int count) {
        Array2dT<float> band;
        a.GetRoiView(Roi2d<int>(0, first, w, count), band);
        const std::size_t b = static_cast<std::size_t>(first / kRows);
        CheckIpp(ippiMinMax(band, &lo[b], &hi[b]));
    });
    lowest = lo[0];
    highest = hi[0];
    for (int b = 1; b < bands; ++b) {
        const float l = lo[static_cast<std::size_t>(b)], u = hi[static_cast<std::size_t>(b)];
        lowest = (l < lowest || std::isnan(lowest)) ? l : lowest;
        highest = (u > highest || std::isnan(highest)) ? u : highest;
    }
}

float EdgeLargest(const Array2dT<float>& a) {
    float lowest = 0.0f, highest = 0.0f;
    EdgeMinMax(a, lowest, highest);
    return highest;
}

// a = a x factor (the platform's in-place product) in bands of rows over the pool.
void EdgeScale(Array2dT<float>& a, float factor) {
    const int w = a.GetWidth();
    RunRowBands(a.GetHeight(), 64, [&](int first, int count) {
        Array2dT<float> band;
        a.GetRoiView(Roi2d<int>(0, first, w, count), band);
        CheckIpp(ippiMulC(band, factor));
    });
}

// Row y's double sum as the platform's mean sums a row.
double EdgeRowSum(const Array2dT<float>& a, int y) {
    Array2dT<float> row;
    a.GetRoiView(Roi2d<int>(0, y, a.GetWidth(), 1), row);
    double sum = 0.0;
    CheckIpp(ippiSum(row, &sum, ippAlgHintAccurate));
    return sum;
}

// The mean of an array as the platform's mean gives it: the double sums of the rows
// added in row order, divided by the element count; the rows are summed in bands over
// the pool.
double EdgeMean(const Array2dT<float>& a) {
    const int w = a.GetWidth(), h = a.GetHeight();
    if (w == 0 || h == 0) {
        double mean = 0.0;
        CheckIpp(ippiMean(a, &mean, ippAlgHintAccurate));
        return mean;
    }
    std::vector<double> rows(static_cast<std::size_t>(h), 0.0);
    RunRowBands(h, 64, [&](int first, int count) {
        for (int y = first; y < first + count; ++y) rows[static_cast<std::size_t>(y)] = EdgeRowSum(a, y);
    });
    double sum = 0.0;
    for (double r : rows) sum += r;
    return sum / (static_cast<double>(w) * h);
}

// The cut-off on the squared magnitude: automatic t^2 = scale x mean (t written back
// into the record), else threshold^2.
double EdgeSquaredThreshold(EdgeParams& params, double mean) {
    if (!params.autoThreshold) return static_cast<double>(params.threshold) * static_cast<double>(params.threshold);
    const double squared = (params.method == 2 ? 6.0 : 4.0) * mean;
    params.threshold = static_cast<float>(std::sqrt(squared));
    return squared;
}

// edges = 255 where the squared magnitude exceeds single(squared), rows [first,
// first + count).
void EdgeCompareRows(const Array2dT<float>& magnitude, Array2dT<unsigned char>& edges, double squared, int first,
                     int count) {
    Array2dT<float> m;
    Array2dT<unsigned char> e;
    magnitude.GetRoiView(Roi2d<int>(0, first, magnitude.GetWidth(), count), m);
    edges.GetRoiView(Roi2d<int>(0, first, magnitude.GetWidth(), count), e);
    CheckIpp(ippiCompareC(m, e, static_cast<float>(squared), ippCmpGreater));
}

// The thresholded squared magnitude, the comparison in bands of rows over the pool.
void EdgeThresholdMagnitude(const Array2dT<float>& magnitude, Array2dT<unsigned char>& edges, EdgeParams& params) {
    const double squared = EdgeSquaredThreshold(params, params.autoThreshold ? EdgeMean(magnitude) : 0.0);
    Require(EdgeSameSize(magnitude, edges), "Sizes mismatch");
    RunRowBands(magnitude.GetHeight(), 64,
                [&](int first, int count) { EdgeCompareRows(magnitude, edges, squared, first, count); });
}

// One block of the thinning: an edge pixel stays where the magnitude is a maximum
// along the horizontal pair (>= before, > after) and |g1| >= |g2| (directions 0, 1),
// or along the vertical pair with |g2| >= |g1| (directions 0, 2). The components are
// given as they are or already absolute (the absolute values are taken here).
template <class A>
void EdgeThinBlock(const Array2dT<float>& magnitude, const Array2dT<A>& g1, const Array2dT<A>& g2,
                   Array2dT<unsigned char>& edges, const int* o, int direction, const Roi2d<int>& r) {
    const bool restrictH = direction == 0 || direction == 1;
    const bool restrictV = direction == 0 || direction == 2;
    if constexpr (std::is_same_v<A, float>) {
        // Single-precision components: the vector rows.
        for (int y = r.y; y < r.y + r.height; ++y)
            EdgeThinRow(EdgeRowAt(magnitude, y), EdgeRowAt(magnitude, y + o[0]) - 1, EdgeRowAt(magnitude, y + o[1]) + 1,
                        EdgeRowAt(magnitude, y - 1) + o[2], EdgeRowAt(magnitude, y + 1) + o[3],
                        g1.GetRowData(y), g2.GetRowData(y), edges.GetRowData(y), r.x, r.x + r.width,
                        restrictH, restrictV);
        return;
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        const float* m = EdgeRowAt(magnitude, y);
        const float* left = EdgeRowAt(magnitude, y + o[0]);
        const float* right = EdgeRowAt(magnitude, y + o[1]);
        const float* up = EdgeRowAt(magnitude, y - 1);
        const float* down = EdgeRowAt(magnitude, y + 1);
        const A* a = g1.GetRowData(y);
        const A* b = g2.GetRowData(y);
        unsigned char* e = edges.GetRowData(y);
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (e[x] == 0) continue;
            const float c = m[x];
            bool h = c >= left[x - 1] && c > right[x + 1];
            bool v = c >= up[x + o[2]] && c > down[x + o[3]];
            const auto ax = std::abs(a[x]), bx = std::abs(b[x]);
            if (restrictH) h = h && ax >= bx;
            if (restrictV) v = v && bx >= ax;
            if (!h && !v) e[x] = 0;
        }
    }
}

// The gradient path when nobody keeps the components (the detector's three-argument
// form): the same magnitude, threshold and thinning as the five-argument form, with
// the components held band by band in scratch that later bands reuse; the thinning
// reads their comparisons, kept as one byte per pixel (EdgeDominanceRow). The caller
// has checked the sizes, the direction and the source's border, so no band can fail
// on them.
void EdgeGradientInBands(const Array2dT<float>& src, Array2dT<unsigned char>& edges, EdgeParams& params) {
    const Size2d<int> size = src.GetRoiSize();
    const int w = size.width, h = size.height;
    const int op = EdgeGradientOperator(params.method);
    Array2dT<float> magnitude(size, Margins2d(1, 1, 1, 1), C1);
    FillBorders(magnitude, kBorderConstant, 0.0f);
    // Written by the bands before it is read (no clearing pass).
    std::unique_ptr<unsigned char[]> dominance(params.thinning ? new unsigned char[static_cast<std::size_t>(w) * h]
                                                                : nullptr);
    constexpr int kRows = 64;  // one band is one pass of GradientModulus
    std::vector<double> rowSums(params.autoThreshold ? static_cast<std::size_t>(h) : 0);
    // Scratch of a band: the two components.
    std::mutex lock;
    std::vector<std::unique_ptr<Array2dT<float>[]>> spare;
    RunRowBands(h, kRows, [&](int first, int count) {
        std::unique_ptr<Array2dT<float>[]> slot;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!spare.empty()) {
                slot = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!slot) {
            slot.reset(new Array2dT<float>[2]);
            for (int i = 0; i < 2; ++i) slot[i] = Array2dT<float>(Size2d<int>(w, std::min(h, kRows)), C1);
        }
        Array2dT<float> s, m, g1, g2;
        src.GetRoiView(Roi2d<int>(0, first, w, count), s);
        magnitude.GetRoiView(Roi2d<int>(0, first, w, count), m);
        slot[0].GetRoiView(Roi2d<int>(0, 0, w, count), g1);
        slot[1].GetRoiView(Roi2d<int>(0, 0, w, count), g2);
        GradientModulus(s, m, g1, g2, op, params.direction);
        if (params.autoThreshold)
            for (int y = first; y < first + count; ++y) rowSums[static_cast<std::size_t>(y)] = EdgeRowSum(magnitude, y);
        if (params.thinning)
            for (int y = 0; y < count; ++y)
                EdgeDominanceRow(g1.GetRowData(y), g2.GetRowData(y), w,
                                 dominance.get() + static_cast<std::size_t>(first + y) * w);
        std::lock_guard<std::mutex> guard(lock);
        spare.push_back(std::move(slot));
    });
    // The mean as the platform gives it (row sums added in row order), then the
    // comparison and the thinning band by band.
    double sum = 0.0;
    for (double r : rowSums) sum += r;
    const double squared = EdgeSquaredThreshold(params, sum / (static_cast<double>(w) * h));
    VectorNT<int> offsets(4);
    for (int i = 0; i < 4; ++i) offsets.GetData()[i] = 0;
    CEdgeDetector::GetThinningOffsets(params.method, offsets);
    const int* o = offsets.GetData();
    const bool restrictH = params.direction == 0 || params.direction == 1;
    const bool restrictV = params.direction == 0 || params.direction == 2;
    RunRowBands(h, kRows, [&](int first, int count) {
        EdgeCompareRows(magnitude, edges, squared, first, count);
        if (!params.thinning) return;
        for (int y = first; y < first + count; ++y)
            EdgeThinRowDominance(EdgeRowAt(magnitude, y), EdgeRowAt(magnitude, y + o[0]) - 1,
                                 EdgeRowAt(magnitude, y + o[1]) + 1, EdgeRowAt(magnitude, y - 1) + o[2],
                                 EdgeRowAt(magnitude, y + 1) + o[3],
                                 dominance.get() + static_cast<std::size_t>(y) * w, edges.GetRowData(y), 0, w,
                                 restrictH, restrictV);
    });
}

// The 9-tap smoothing kernel exp(-u^2 / 2) / (2 pi) and the 9 x 9 derivative kernel
// -2u exp(-(u^2 + v^2) / 2) / (2 pi) (transposed: the derivative along y).
const double kEdgeTwoPi = 6.283185307179586;

Array2dT<float> EdgeCannySmoothing(bool row) {
    Array2dT<float> k(row ? Size2d<int>(9, 1) : Size2d<int>(1, 9), C1);
    for (int u = -4; u <= 4; ++u) {
        const float value = static_cast<float>(std::exp(-u * u / 2.0) / kEdgeTwoPi);
        if (row)
            k.GetRowData(0)[u + 4] = value;
        else
            k.GetRowData(u + 4)[0] = value;
    }
    return k;
}

Array2dT<float> EdgeCannyDerivative(bool transposed) {
    Array2dT<float> k(Size2d<int>(9, 9), C1);
    for (int v = -4; v <= 4; ++v)
        for (int u = -4; u <= 4; ++u) {
            const float value = static_cast<float>(-2.0 * u * std::exp(-(u * u + v * v) / 2.0) / kEdgeTwoPi);
            if (transposed)
                k.GetRowData(u + 4)[v + 4] = value;
            else
                k.GetRowData(v + 4)[u + 4] = value;
        }
    return k;
}

// magnitude = sqrt(dx^2 + dy^2) in single precision, bands of rows over the thread pool.
class CEdgeMagnitudeRows : public CTOperation1d {
public:
    CEdgeMagnitudeRows(const Array2dT<float>& dx, const Array2dT<float>& dy, Array2dT<float>& magnitude)
        : dx(dx), dy(dy), magnitude(magnitude) {}
    void InitRegion() override { range = Range1d(0, magnitude.GetHeight()); }
    // Rows in blocks that pay for their threads: a pixel reads two components and
    // writes its magnitude.
    bool SetGrainSize() override {
        grain = PayingGrain(range.count, ElementWork{12.0 * std::max(1, magnitude.GetWidth()), 2.0}, GetThreadPoolSize());
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        for (int y = static_cast<int>(block.begin); y < static_cast<int>(block.begin) + block.count; ++y)
            EdgeMagnitudeRow(dx.GetRowData(y), dy.GetRowData(y), magnitude.GetRowData(y), magnitude.GetWidth());
    }

private:
    Array2dT<float> dx, dy, magnitude;
};

void EdgeMagnitude(const Array2dT<float>& dx, const Array2dT<float>& dy, Array2dT<float>& magnitude) {
    CEdgeMagnitudeRows rows(dx, dy, magnitude);
    rows.Run();
}

// Counts of the bins of a block's rows (0 .. 63, 64 for values outside the levels) in
// eight sets of counters taken in turn, so that runs of one bin do not wait on each
// other's increments; added into counts (bins 0 .. 63) at the end.
struct EdgeCannyTally {
    std::uint32_t sets[8][65] = {};
    void Add(const int* bins, int w) {
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            const int* b = bins + x;
            ++sets[0][b[0]];
            ++sets[1][b[1]];
            ++sets[2][b[2]];
            ++sets[3][b[3]];
            ++sets[4][b[4]];
            ++sets[5][b[5]];
            ++sets[6][b[6]];
            ++sets[7][b[7]];
        }
        for (; x < w; ++x) ++sets[x & 7][bins[x]];
    }
    void Into(long long* counts) const {
        for (int k = 0; k < 64; ++k)
            for (int i = 0; i < 8; ++i) counts[k] += sets[i][k];
    }
};

// The counts of the range histogram of the Canny thresholds over bands of rows on the
// thread pool, merged as integers (so in any order). A value's bin is guessed from its
// product with the inverse level step and settled on the levels (EdgeCannyBinsRow): the
// bin found is the last whose level does not exceed the value.
class CEdgeCannyCounts : public CTOperation1d {
public:
    long long counts[64] = {};

    CEdgeCannyCounts(const Array2dT<float>& magnitude, const float* level, float inverse)
        : magnitude(magnitude), level(level), inverse(inverse) {}
    void InitRegion() override { range = Range1d(0, magnitude.GetHeight()); }
    // Rows in blocks that pay for their threads: a pixel reads its magnitude and counts
    // it.
    bool SetGrainSize() override {
        grain = PayingGrain(range.count, ElementWork{4.0 * std::max(1, magnitude.GetWidth()), 2.0}, GetThreadPoolSize());
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        EdgeCannyTally tally;
        const int w = magnitude.GetWidth();
        std::vector<int> bins(static_cast<std::size_t>(w));
        for (int y = static_cast<int>(block.begin); y < static_cast<int>(block.begin) + block.count; ++y) {
            EdgeCannyBinsRow(magnitude.GetRowData(y), w, level, inverse, bins.data());
            tally.Add(bins.data(), w);
        }
        std::lock_guard<std::mutex> lock(mutex);
        tally.Into(counts);
    }

private:
    Array2dT<float> magnitude;
    const float* level;
    float inverse;
    std::mutex mutex;
};

// The levels of the threshold histogram of a magnitude whose largest value is largest:
// level[i] = single(i x largest / 65), i = 0 ... 64.
void EdgeCannyLevels(float largest, float* level) {
    for (int i = 0; i <= 64; ++i) level[i] = static_cast<float>(i * static_cast<double>(largest) / 65.0);
}

// The thresholds from the 64 counts: the bins walked from the first up to the one at
// which the running count exceeds 70 % of the pixels (or all 64), n of them, give
// high = largest x 1.5 x n / 64 and low = 0.4 high.
void EdgeCannyRule(const long long* counts, const Array2dT<float>& magnitude, float largest, double& low,
                   double& high) {
    const float pixels = static_cast<float>(static_cast<double>(magnitude.GetWidth()) * magnitude.GetHeight());
    const long long limit = static_cast<long long>(pixels * 0.7f);
    long long sum = 0;
    int n = 0;
    for (int k = 0; k < 64; ++k) {
        sum += counts[k];
        ++n;
        if (sum > limit) break;
    }
    high = static_cast<double>(largest) * 1.5 * (1.0 / 64.0) * n;
    low = high * 0.4000000059604645;
}

// The normalisation in one pass over the pool: dx and dy multiplied by factor (the
// platform's in-place product), and, when level is given, the counts of the normalised
// magnitudes' bins among the levels (CEdgeCannyCounts's bins). The magnitude is made
// again from dx and dy before their product (the values the gradient gave), times
// factor, a row at a time in scratch (EdgeCannyScaleRow), so no magnitude array is read
// or written. Counts merge as integers.
class CEdgeCannyScale : public CTOperation1d {
public:
    long long counts[64] = {};

    CEdgeCannyScale(Array2dT<float>& dx, Array2dT<float>& dy, float factor, const float* level, float inverse)
        : dx(dx), dy(dy), factor(factor), level(level), inverse(inverse) {}
    void InitRegion() override { range = Range1d(0, dx.GetHeight()); }
    // Rows in blocks that pay for their threads: a pixel reads and writes two components
    // and, when counting, makes its magnitude and counts it.
    bool SetGrainSize() override {
        const double bytes = level != nullptr ? 24.0 : 16.0;
        grain = PayingGrain(range.count, ElementWork{bytes * std::max(1, dx.GetWidth()), 2.0}, GetThreadPoolSize());
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        const int w = dx.GetWidth();
        EdgeCannyTally tally;
        const bool counting = level != nullptr;
        std::vector<float> m(counting ? static_cast<std::size_t>(w) : 0);
        std::vector<int> bins(counting ? static_cast<std::size_t>(w) : 0);
        const int end = static_cast<int>(block.begin) + block.count;
        for (int y = static_cast<int>(block.begin); y < end; ++y) {
            EdgeCannyScaleRow(dx.GetRowData(y), dy.GetRowData(y), w, factor, counting ? m.data() : nullptr);
            if (!counting) continue;
            EdgeCannyBinsRow(m.data(), w, level, inverse, bins.data());
            tally.Add(bins.data(), w);
        }
        if (!counting) return;
        std::lock_guard<std::mutex> lock(mutex);
        tally.Into(counts);
    }

private:
    Array2dT<float> dx, dy;
    float factor;
    const float* level;
    float inverse;
    std::mutex mutex;
};

// Normalisation, thresholds and the platform's Canny on the derivatives, largest being
// their largest magnitude (as EdgeLargest gives it).
void EdgeCannyFinish(float largest, Array2dT<float>& dx, Array2dT<float>& dy, Array2dT<unsigned char>& edges,
                     EdgeParams& params) {
    if (!(largest > 0.0f)) {
        // No gradient anywhere: nothing to normalise and no edge.
        CheckIpp(ippiSet(edges, static_cast<unsigned char>(0)));
        if (params.autoThreshold) {
            params.threshold = 0.0f;
            params.lowThreshold = 0.0f;
        }
        return;
    }
    const float inverse = static_cast<float>(1.0 / static_cast<double>(largest));
    // A product by a positive factor keeps the order of its operands (rounding is
    // monotone), so the largest normalised magnitude is the largest one's product: the
    // levels are known before the pass that normalises and counts. Infinite values
    // take the whole passes over a magnitude array.
    if (!params.autoThreshold) {
        CEdgeCannyScale pass(dx, dy, inverse, nullptr, 0.0f);
        pass.Run();
    } else if (std::isfinite(largest) && std::isfinite(inverse)) {
        const float top = largest * inverse;
        float level[65];
        EdgeCannyLevels(top, level);
        CEdgeCannyScale pass(dx, dy, inverse, level, static_cast<float>(65.0 / static_cast<double>(top)));
        pass.Run();
        double low = 0.0, high = 0.0;
        EdgeCannyRule(pass.counts, dx, top, low, high);
        params.threshold = static_cast<float>(high);
        params.lowThreshold = static_cast<float>(low);
    } else {
        Array2dT<float> magnitude(dx.GetRoiSize(), C1);
        EdgeMagnitude(dx, dy, magnitude);
        EdgeScale(magnitude, inverse);
        EdgeScale(dx, inverse);
        EdgeScale(dy, inverse);
        double low = 0.0, high = 0.0;
        CEdgeDetector::CannyThresholds(magnitude, low, high);
        params.threshold = static_cast<float>(high);
        params.lowThreshold = static_cast<float>(low);
    }
    const IppiSize roi = {dx.GetWidth(), dx.GetHeight()};
    int bytes = 0;
    CheckIpp(ippiCannyGetSize(roi, &bytes));
    CVector2<unsigned char> buffer(bytes > 0 ? bytes : 1);
    CheckIpp(ippiCanny(dx, dy, edges, params.lowThreshold, params.threshold, buffer.GetData()));
}

}  // namespace

// ---- Thinning and zero-crossing operations -------------------------------------------

class CEdgeDetector::CThinning32f : public CTOperation2d {
public:
    // The components as they are: the block compares their absolute values.
    CThinning32f(const Array2dT<float>& magnitudeIn, const Array2dT<float>& abs1In, const Array2dT<float>& abs2In,
                 Array2dT<unsigned char>& edgesIn, const VectorNT<int>& offsetsIn, int directionIn)
        : offsets(4), direction(directionIn), magnitude(magnitudeIn), abs1(abs1In), abs2(abs2In), edges(edgesIn) {
        for (int i = 0; i < 4; ++i) offsets.GetData()[i] = offsetsIn.GetData()[i];
    }
    void ProcessBlock(Roi2d<int>& block) override {
        EdgeThinBlock(magnitude, abs1, abs2, edges, offsets.GetData(), direction, block);
    }
    void InitRegion() override { region = Roi2d<int>(0, 0, magnitude.GetWidth(), magnitude.GetHeight()); }
    // Strips of whole rows that pay for their threads: a pixel reads its magnitude, its
    // neighbours' and two components, and writes its mark.
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{13.0, 2.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }

private:
    VectorNT<int> offsets;
    int direction;
    Array2dT<float> magnitude;
    Array2dT<float> abs1;
    Array2dT<float> abs2;
    Array2dT<unsigned char> edges;
};

class CEdgeDetector::CThinning8u : public CTOperation2d {
public:
    CThinning8u(const Array2dT<float>& magnitudeIn, const Array2dT<short>& abs1In, const Array2dT<short>& abs2In,
                Array2dT<unsigned char>& edgesIn, const VectorNT<int>& offsetsIn, int directionIn)
        : offsets(4), direction(directionIn), magnitude(magnitudeIn), abs1(abs1In), abs2(abs2In), edges(edgesIn) {
        for (int i = 0; i < 4; ++i) offsets.GetData()[i] = offsetsIn.GetData()[i];
    }
    void ProcessBlock(Roi2d<int>& block) override {
        EdgeThinBlock(magnitude, abs1, abs2, edges, offsets.GetData(), direction, block);
    }
    void InitRegion() override { region = Roi2d<int>(0, 0, magnitude.GetWidth(), magnitude.GetHeight()); }
    // Strips of whole rows that pay for their threads: a pixel reads its magnitude, its
    // neighbours' and two components, and writes its mark.
    bool SetGrainSize() override {
        PayingGrains2d(region.width, region.height, ElementWork{13.0, 2.0}, GetThreadPoolSize(), xGrain, yGrain);
        return true;
    }

private:
    VectorNT<int> offsets;
    int direction;
    Array2dT<float> magnitude;
    Array2dT<short> abs1;
    Array2dT<short> abs2;
    Array2dT<unsigned char> edges;
};

class CEdgeDetector::CZeroCrossing : public CTOperation2d {
public:
    CZeroCrossing(float thresholdIn, const Array2dT<float>& responseIn, Array2dT<unsigned char>& edgesIn)
        : threshold(thresholdIn), response(responseIn), edges(edgesIn) {}
    void InitRegion() override { region = Roi2d<int>(1, 1, response.GetWidth() - 2, response.GetHeight() - 2); }
    // The negative pixel of a sign change is marked when its own difference to that
    // neighbour exceeds the threshold; a zero pixel when its two neighbours along a
    // line have opposite signs and differ by more than twice the threshold.
    void ProcessBlock(Roi2d<int>& r) override {
        const float t = threshold;
        const double twice = 2.0 * static_cast<double>(t);
        for (int y = r.y; y < r.y + r.height; ++y) {
            const float* s = response.GetRowData(y);
            const float* up = response.GetRowData(y - 1);
            const float* down = response.GetRowData(y + 1);
            unsigned char* e = edges.GetRowData(y);
            for (int x = r.x; x < r.x + r.width; ++x) {
                const float c = s[x];
                bool mark = false;
                if (c < 0.0f) {
                    mark = (s[x + 1] > 0.0f && std::fabs(s[x + 1] - c) > t) ||
                           (s[x - 1] > 0.0f && std::fabs(s[x - 1] - c) > t) ||
                           (down[x] > 0.0f && std::fabs(down[x] - c) > t) || (up[x] > 0.0f && std::fabs(up[x] - c) > t);
                } else if (c == 0.0f) {
                    const double l = s[x - 1], rt = s[x + 1], u = up[x], d = down[x];
                    mark = (l > 0 && rt < 0 && std::fabs(rt - l) > twice) ||
                           (l < 0 && rt > 0 && std::fabs(rt - l) > twice) ||
                           (u > 0 && d < 0 && std::fabs(d - u) > twice) || (u < 0 && d > 0 && std::fabs(d - u) > twice);
                }
                e[x] = mark ? 255 : 0;
            }
        }
    }

private:
    float threshold;
    Array2dT<float> response;
    Array2dT<unsigned char> edges;
};

// ---- Operations ------------------------------------------------------------------------

void CEdgeDetector::GetThinningOffsets(int method, VectorNT<int>& offsets) {
    static const int kSobel[4] = {0, 0, 0, 0};
    static const int kRoberts[4] = {1, -1, -1, 1};
    const int* o = nullptr;
    if (method == 0 || method == 1) o = kSobel;
    if (method == 2) o = kRoberts;
    if (o == nullptr) return;
    Require(offsets.GetLength() >= 4, "Sizes mismatch");
    for (int i = 0; i < 4; ++i) offsets.GetData()[i] = o[i];
}

void CEdgeDetector::ZeroCrossing(const Array2dT<float>& response, Array2dT<unsigned char>& edges, float threshold) {
    Require(EdgeSameSize(response, edges), "Region Size Error");
    CheckIpp(ippiSet(edges, static_cast<unsigned char>(0)));
    if (response.GetWidth() < 3 || response.GetHeight() < 3) return;
    CZeroCrossing op(threshold, response, edges);
    op.Run();
}

namespace {

// CEdgeDetector::CannyGradient of an image of the given size read row by row (rows as
// CEdgeDetector::SourceRows gives them); with largest given, also the largest magnitude
// as EdgeLargest gives it: the bands' extremes folded in band order (NaN skipped), which
// for a magnitude (never -0) is the same value whatever the bands.
// With extremes given (two values), also the image's extremes as EdgeMinMax gives them,
// taken band by band while its rows are read (each band's rows and those its window
// reaches, which changes neither extreme).
void EdgeCannyGradient(const Size2d<int>& size, const CEdgeDetector::SourceRows& source, Array2dT<float>* magnitude,
                       Array2dT<float>& dx, Array2dT<float>& dy, float* largest, float* extremes = nullptr) {
    const auto same = [&size](const ArrayN& a) {
        return (a.GetWidth() == size.width && a.GetHeight() == size.height) ||
               (EdgeIsEmpty(a) && (size.width == 0 || size.height == 0));
    };
    Require((magnitude == nullptr || same(*magnitude)) && same(dx) && same(dy), "Sizes mismatch: Src, Dst");
    if (size.width == 0 || size.height == 0) return;
    // The taps as the platform's general filter lists them (the kernel reversed about
    // its anchor, window rows top to bottom, each left to right): the row smoothing
    // about 4, the column smoothing about row 4, the derivatives about (4, 4).
    const Array2dT<float> k9 = EdgeCannySmoothing(true);
    const Array2dT<float> kx = EdgeCannyDerivative(false), ky = EdgeCannyDerivative(true);
    float smoothing[9];  // tap t reads the value at t - 4 (the row's x, or the column's y)
    for (int t = 0; t < 9; ++t) smoothing[t] = k9.GetRowData(0)[8 - t];
    constexpr int kTaps = 81;
    float wx[kTaps], wy[kTaps];
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 9; ++i) {
            wx[j * 9 + i] = kx.GetRowData(8 - j)[8 - i];
            wy[j * 9 + i] = ky.GetRowData(8 - j)[8 - i];
        }
    // The derivative along x has its zeros in the window's middle column, the one along
    // y in its middle row.
    bool zeroTaps = true;
    for (int k = 0; k < 9; ++k) zeroTaps = zeroTaps && wx[k * 9 + 4] == 0.0f && wy[36 + k] == 0.0f;
    // Band by band, row by row: the row smoothing of each source row the band's window
    // reaches and the column smoothing G of each row of those (rows beyond the image
    // repeat the first or last, columns beyond it the first or last of the row) as the
    // derivatives come to need them, kept in rings of nine rows; then dx and dy from one
    // reading of G's window and the magnitude. Every value is the one the whole-image
    // passes give (the same taps in the same order, the border replicated the same way);
    // only the rows a band's window shares with the next are smoothed twice.
    const int w = size.width, h = size.height;
    const int sw = w + 8;
    constexpr int kRing = 9;
    // Ring rows start on 64-byte boundaries (whole vectors for the column smoothing's
    // loads), G's region 8 values into its row.
    const std::size_t rw = (static_cast<std::size_t>(w) + 15) / 16 * 16;
    const std::size_t gw = (static_cast<std::size_t>(w) + 16 + 15) / 16 * 16;
    // Four bands for each thread of the pool: as few as leave a late thread's share to
    // the others, since the rows a band's window shares with the next are smoothed twice.
    const int threads = std::max(1, GetThreadPoolSize());
    const int bandRows = std::max(8, (h + 4 * threads - 1) / (4 * threads));
    // Scratch of one band (the two rings), kept for the next band that runs, so that no
    // more scratch exists than bands run at once.
    const std::size_t rSize = static_cast<std::size_t>(kRing) * rw;
    // ... and a chunk of the source's rows with their border.
    const std::size_t scratchSize =
        rSize + static_cast<std::size_t>(kRing) * gw + static_cast<std::size_t>(CEdgeDetector::kSourceChunk) * sw + 16;
    std::mutex scratchLock;
    std::vector<std::unique_ptr<float[]>> spare;
    const int bands = (h + bandRows - 1) / bandRows;
    std::vector<float> bandLargest(largest != nullptr ? static_cast<std::size_t>(bands) : 0);
    std::vector<float> bandLow(extremes != nullptr ? static_cast<std::size_t>(bands) : 0), bandHigh(bandLow.size());
    auto clampRow = [h](int y) { return y < 0 ? 0 : (y >= h ? h - 1 : y); };
    RunRowBands(h, bandRows, [&](int first, int count) {
        std::unique_ptr<float[]> scratch;
        {
            std::lock_guard<std::mutex> lock(scratchLock);
            if (!spare.empty()) {
                scratch = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!scratch) scratch.reset(new float[scratchSize]);
        const std::size_t b = static_cast<std::size_t>(first / bandRows);

        // The platform's extremes by value (NaN skipped, NaN when there is nothing
        // else): only their equality is asked, so a zero's sign does not matter.
        float lo = HUGE_VALF, hi = -HUGE_VALF;
        bool seen = false;
        // Image row y's row smoothing and G in their rings.
        float* rRing = reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(scratch.get()) + 63) / 64 * 64);
        float* gRing = rRing + rSize;
        float* sourceBuffer = gRing + static_cast<std::size_t>(kRing) * gw;
        const float* chunk = nullptr;
        int chunkFirst = 0, chunkCount = 0;
        std::ptrdiff_t chunkStep = 0;
        auto sourceRow = [&](int y) {
            if (y < chunkFirst || y >= chunkFirst + chunkCount) {
                chunkFirst = y;
                chunkCount = std::min(CEdgeDetector::kSourceChunk, h - y);
                chunk = source(y, chunkCount, sourceBuffer, chunkStep);
            }
            return chunk + (y - chunkFirst) * chunkStep;
        };
        auto rRow = [&](int y) { return rRing + static_cast<std::size_t>(y % kRing) * rw; };
        auto gRow = [&](int y) { return gRing + static_cast<std::size_t>(y % kRing) * gw + 8; };
        bool gFinite[kRing] = {};
        int rNext = std::max(0, first - 8), gNext = std::max(0, first - 4);  // the next rows to make
        const float* taps9[9];
        auto makeG = [&](int y) {
            for (; rNext <= std::min(h - 1, y + 4); ++rNext) {
                const float* row = sourceRow(rNext);
                if (extremes != nullptr) {
                    float l = 0.0f, u = 0.0f;
                    if (EdgeExtremesRow(row, w, l, u)) {
                        seen = true;
                        lo = l < lo ? l : lo;
                        hi = u > hi ? u : hi;
                    }
                }
                for (int t = 0; t < 9; ++t) taps9[t] = row + (t - 4);
                EdgeCannySmoothRow(taps9, smoothing, w, rRow(rNext));
            }
            for (int t = 0; t < 9; ++t) taps9[t] = rRow(clampRow(y + t - 4));
            float* g = gRow(y);
            EdgeCannySmoothRow(taps9, smoothing, w, g);
            std::fill(g - 4, g, g[0]);
            std::fill(g + w, g + w + 4, g[w - 1]);
            // Finite G (always, for an integer image) lets the derivatives leave out the
            // kernels' zero taps.
            gFinite[y % kRing] = zeroTaps && EdgeAllFinite(g - 4, sw);
        };
        const float* rows[9];
        const float* taps[kTaps];
        for (int y = first; y < first + count; ++y) {
            for (; gNext <= std::min(h - 1, y + 4); ++gNext) makeG(gNext);
            bool shortTaps = true;
            for (int j = 0; j < 9; ++j) {
                const int r = clampRow(y + j - 4);
                rows[j] = gRow(r);
                shortTaps = shortTaps && gFinite[r % kRing];
            }
            if (shortTaps) {
                EdgeCannyDerivative9Row(rows, wx, wy, w, dx.GetRowData(y), dy.GetRowData(y));
            } else {
                for (int t = 0; t < kTaps; ++t) taps[t] = rows[t / 9] + (t % 9 - 4);
                EdgeCannyDerivativeRow(taps, wx, wy, kTaps, w, dx.GetRowData(y), dy.GetRowData(y));
            }
            float* m = magnitude != nullptr ? magnitude->GetRowData(y) : nullptr;
            if (largest == nullptr) {
                if (m != nullptr) EdgeMagnitudeRow(dx.GetRowData(y), dy.GetRowData(y), m, w);
                continue;
            }
            // The row's largest as the platform gives it (a magnitude is never -0),
            // folded in row order.
            float highest = 0.0f;
            if (!EdgeMagnitudeLargestRow(dx.GetRowData(y), dy.GetRowData(y), m, w, highest))
                highest = std::numeric_limits<float>::quiet_NaN();
            float& band = bandLargest[b];
            band = (y == first || highest > band || std::isnan(band)) ? highest : band;
        }
        if (extremes != nullptr) {
            bandLow[b] = seen ? lo : std::numeric_limits<float>::quiet_NaN();
            bandHigh[b] = seen ? hi : std::numeric_limits<float>::quiet_NaN();
        }
        std::lock_guard<std::mutex> lock(scratchLock);
        spare.push_back(std::move(scratch));
    });
    if (extremes != nullptr) {
        // Folded in band order with the platform's rule, as EdgeMinMax folds its bands.
        float lowest = bandLow[0], highest = bandHigh[0];
        for (int b = 1; b < bands; ++b) {
            const float l = bandLow[static_cast<std::size_t>(b)], u = bandHigh[static_cast<std::size_t>(b)];
            lowest = (l < lowest || std::isnan(lowest)) ? l : lowest;
            highest = (u > highest || std::isnan(highest)) ? u : highest;
        }
        extremes[0] = lowest;
        extremes[1] = highest;
    }
    if (largest == nullptr) return;
    float highest = bandLargest[0];
    for (int b = 1; b < bands; ++b) {
        const float u = bandLargest[static_cast<std::size_t>(b)];
        highest = (u > highest || std::isnan(highest)) ? u : highest;
    }
    *largest = highest;
}

}  // namespace

namespace {

// The rows of a source array whose region is the image and whose memory around it is
// the replicated border, in place.
CEdgeDetector::SourceRows EdgeRowsOf(const Array2dT<float>& src) {
    return [&src](int y, int, float*, std::ptrdiff_t& step) {
        step = src.GetRowStep() / static_cast<std::ptrdiff_t>(sizeof(float));
        return src.GetRowData(y);
    };
}

// The Canny path of Detect on an image of the given size read row by row: the
// magnitude exists row by row only (made again where the thresholds need it); the
// source's extremes come with the gradient.
void EdgeCanny(const Size2d<int>& size, const CEdgeDetector::SourceRows& source, Array2dT<unsigned char>& edges,
               Array2dT<float>& gradient1, Array2dT<float>& gradient2, EdgeParams& params) {
    float largest = 0.0f, extremes[2] = {0.0f, 0.0f};
    EdgeCannyGradient(size, source, nullptr, gradient1, gradient2, &largest, extremes);
    if (extremes[0] == extremes[1]) {
        // A constant image has no gradient; the filters' rounding would leave
        // traces that the normalisation blows up.
        CheckIpp(ippiSet(gradient1, 0.0f));
        CheckIpp(ippiSet(gradient2, 0.0f));
        largest = 0.0f;
    }
    EdgeCannyFinish(largest, gradient1, gradient2, edges, params);
}

}  // namespace

void CEdgeDetector::CannyGradient(const Array2dT<float>& src, Array2dT<float>& magnitude, Array2dT<float>& dx,
                                  Array2dT<float>& dy) {
    Require(EdgeSameSize(magnitude, src) && EdgeSameSize(dx, src) && EdgeSameSize(dy, src), "Sizes mismatch: Src, Dst");
    if (EdgeIsEmpty(src)) return;
    Require(src.isFilterable(Size2d<int>(9, 1), Point2d<int>(4, 0)), "Filter kernel exceeding image borders");
    EdgeCannyGradient(src.GetRoiSize(), EdgeRowsOf(src), &magnitude, dx, dy, nullptr);
}

void CEdgeDetector::CannyThresholds(const Array2dT<float>& magnitude, double& low, double& high) {
    const float largest = EdgeLargest(magnitude);
    VectorNT<float> levels(65);
    EdgeCannyLevels(largest, levels.GetData());
    // The counts of the range histogram (level[k] <= v < level[k + 1]), band by band
    // over the thread pool.
    const float* level = levels.GetData();
    const float inverse = static_cast<float>(65.0 / static_cast<double>(largest));
    CEdgeCannyCounts bands(magnitude, level, inverse);
    bands.Run();
    EdgeCannyRule(bands.counts, magnitude, largest, low, high);
}

void CEdgeDetector::Detect(const Array2dT<float>& src, Array2dT<unsigned char>& edges, Array2dT<float>& gradient1,
                           Array2dT<float>& gradient2, EdgeParams& params) {
    Require(EdgeSameSize(edges, src) && EdgeSameSize(gradient1, src) && EdgeSameSize(gradient2, src),
            "Sizes mismatch");
    const int method = params.method;
    Require(method == 0 || method == 1 || method == 2 || method == 4 || method == 5, "Illegal Value");
    if (EdgeIsEmpty(src)) return;
    const Size2d<int> size = src.GetRoiSize();

    if (method == 4) {
        Array2dT<float> response(size, C1);
        Array2dT<float> kernel = params.kernel;
        if (EdgeIsEmpty(kernel)) kernel = LoGKernel<float>(Size2d<int>(13, 13), 2.0);
        ImFilter(src, response, kernel);
        float threshold = params.threshold;
        if (params.autoThreshold) {
            Array2dT<float> magnitude(size, C1);
            CheckIpp(ippiAbs(response, magnitude));
            double mean = 0.0;
            CheckIpp(ippiMean(magnitude, &mean, ippAlgHintAccurate));
            threshold = static_cast<float>(0.75 * mean);
            params.threshold = threshold;
        }
        ZeroCrossing(response, edges, threshold);
        return;
    }
    if (method == 5) {
        Require(src.isFilterable(Size2d<int>(9, 1), Point2d<int>(4, 0)), "Filter kernel exceeding image borders");
        EdgeCanny(size, EdgeRowsOf(src), edges, gradient1, gradient2, params);
        return;
    }

    Array2dT<float> magnitude(size, Margins2d(1, 1, 1, 1), C1);
    FillBorders(magnitude, kBorderConstant, 0.0f);
    const int op = EdgeGradientOperator(method);
    if (params.thinning || params.gradients)
        GradientModulus(src, magnitude, gradient1, gradient2, op, params.direction);
    else
        GradientModulus(src, magnitude, op, params.direction);
    EdgeThresholdMagnitude(magnitude, edges, params);
    if (!params.thinning) return;
    VectorNT<int> offsets(4);
    for (int i = 0; i < 4; ++i) offsets.GetData()[i] = 0;
    GetThinningOffsets(method, offsets);
    // Each pixel's test reads the magnitude and the components and changes only its own
    // edge byte, so blocks over the pool give the whole image's result.
    CThinning32f thinning(magnitude, gradient1, gradient2, edges, offsets, params.direction);
    thinning.Run();
}

void CEdgeDetector::Detect(const Array2dT<float>& src, Array2dT<unsigned char>& edges, EdgeParams& params) {
    const int method = params.method;
    const int reach = method == 2 ? 2 : 1;
    if ((method == 0 || method == 1 || method == 2) && EdgeSameSize(edges, src) && !EdgeIsEmpty(src) &&
        params.direction >= 0 && params.direction <= 2 &&
        src.isFilterable(Size2d<int>(2 * reach + 1, 2 * reach + 1), Point2d<int>(reach, reach))) {
        // The gradient methods: nobody keeps the components, so they exist band by band
        // only (computed again for the thinning), never at the image's size.
        EdgeGradientInBands(src, edges, params);
        return;
    }
    Array2dT<float> gradient1(src.GetRoiSize(), C1), gradient2(src.GetRoiSize(), C1);
    Detect(src, edges, gradient1, gradient2, params);
}

void CEdgeDetector::Detect(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& edges, EdgeParams& params) {
    Require(EdgeSameSize(edges, src), "Sizes mismatch");
    const int method = params.method == 3 ? 4 : params.method;
    Require(method >= 0 && method <= 5, "Illegal Value");
    if (EdgeIsEmpty(src)) return;
    const Size2d<int> size = src.GetRoiSize();

    if (method == 4 || method == 5) {
        Margins2d margins(5, 5, 5, 5);
        EdgeParams work = params;
        work.method = method;
        if (method == 4) {
            if (EdgeIsEmpty(work.kernel)) work.kernel = LoGKernel<float>(Size2d<int>(13, 13), 2.0);
            const int mx = work.kernel.GetWidth() / 2, my = work.kernel.GetHeight() / 2;
            margins = Margins2d(mx, mx, my, my);
        }
        Array2dT<float> plain(size, C1);
        CheckIpp(ippiConvert(src, plain));
        Array2dT<float> bordered(size, margins, C1);
        CopyWithBorders(plain, bordered, kBorderReplicate, 0.0f);
        Detect(bordered, edges, work);
        params.threshold = work.threshold;
        params.lowThreshold = work.lowThreshold;
        return;
    }

    // Gradient methods: 16-bit components of a replicated copy, float magnitude.
    Array2dT<unsigned char> bordered(size, Margins2d(2, 2, 2, 2), C1);
    CopyWithBorders(src, bordered, kBorderReplicate, static_cast<unsigned char>(0));
    Array2dT<float> magnitude(size, Margins2d(1, 1, 1, 1), C1);
    FillBorders(magnitude, kBorderConstant, 0.0f);
    Array2dT<short> gradient1(size, C1), gradient2(size, C1);
    GradientModulus(bordered, magnitude, gradient1, gradient2, EdgeGradientOperator(method), 0, params.direction);
    EdgeParams work = params;
    work.method = method;
    EdgeThresholdMagnitude(magnitude, edges, work);
    params.threshold = work.threshold;
    if (!params.thinning) return;
    CheckIpp(ippiAbs(gradient1));
    CheckIpp(ippiAbs(gradient2));
    VectorNT<int> offsets(4);
    for (int i = 0; i < 4; ++i) offsets.GetData()[i] = 0;
    GetThinningOffsets(method, offsets);
    CThinning8u thinning(magnitude, gradient1, gradient2, edges, offsets, params.direction);
    thinning.Run();
}

void CEdgeDetector::CannyFromDerivatives(const Array2dT<float>& dx, const Array2dT<float>& dy,
                                         Array2dT<unsigned char>& edges, Array2dT<float>& gradient1,
                                         Array2dT<float>& gradient2, EdgeParams& params) {
    Require(EdgeSameSize(dy, dx) && EdgeSameSize(edges, dx) && EdgeSameSize(gradient1, dx) &&
                EdgeSameSize(gradient2, dx),
            "Sizes mismatch");
    if (EdgeIsEmpty(dx)) return;
    CheckIpp(ippiCopy(dx, gradient1));
    CheckIpp(ippiCopy(dy, gradient2));
    Array2dT<float> magnitude(dx.GetRoiSize(), C1);
    EdgeMagnitude(gradient1, gradient2, magnitude);
    const float largest = EdgeLargest(magnitude);
    EdgeCannyFinish(largest, gradient1, gradient2, edges, params);
}

void CEdgeDetector::DetectCanny(const Size2d<int>& size, const SourceRows& source, Array2dT<unsigned char>& edges,
                                Array2dT<float>& gradient1, Array2dT<float>& gradient2, EdgeParams& params) {
    const auto same = [&size](const ArrayN& a) { return a.GetWidth() == size.width && a.GetHeight() == size.height; };
    Require(same(edges) && same(gradient1) && same(gradient2), "Sizes mismatch");
    if (size.width == 0 || size.height == 0) return;
    EdgeCanny(size, source, edges, gradient1, gradient2, params);
}
