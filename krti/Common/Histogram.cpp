// Histogram counting: edges built here, counting by the IPP layer on 32-bit counters.
#include "Common/Histogram.h"

#include <cmath>
#include <vector>

#include "Common/LinSpace.h"
#include "Common/RowBands.h"
#include "Exception.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiMath.h"
#include "NIPPI/NIppiMoments.h"
#include "NIPPI/NIppiStats.h"

namespace {

// The integer counts as doubles; entries the counter did not reach stay 0.
void HistogramStoreCounts(const VectorNT<int>& counted, VectorNT<double>& counts) {
    // The length comes from counts, so counted must hold at least as many entries; the callers
    // here size it by the same length.
    const int n = counts.GetLength();
    const int* c = counted.GetData();
    double* out = counts.GetData();
    for (int k = 0; k < n; ++k) out[k] = static_cast<double>(c[k]);
}

// A zero-filled counter of nBins entries; the counters of an edge-mode call cover
// n - 1 bins of the nBins.
VectorNT<int> HistogramCounter(int nBins) {
    VectorNT<int> counted(nBins);
    counted.Set(0);
    return counted;
}

// The integer types: default centres over [low, high], edges by ComputeBinEdges, the
// edges made whole (truncation for uint8/uint16, ceiling for int16), then counted.
template <class T>
void HistogramInteger(const Array2dT<T>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
                      bool levelsAreEdges, double low, double high, bool ceilEdges, double offset, bool isSigned) {
    // The caller chooses the number of bins by sizing counts beforehand.
    const int nBins = counts.GetLength();
    VectorNT<double> working;
    if (levels.GetLength() == 0) {
        working.Init(nBins);
        LinSpace(low, high, nBins, working);
    } else {
        working = levels;
    }
    VectorNT<double> edges;
    ComputeBinEdges(working, edges, levelsAreEdges, static_cast<float>(low), static_cast<float>(high), ceilEdges,
                    offset);
    // The ceiling covers given edges and computed midpoints alike, since ComputeBinEdges leaves
    // int16 values fractional. A midpoint of 2.5 becomes 3 and one of -2.5 becomes -2, the first
    // whole value not below it.
    if (isSigned && edges.GetLength() > 0) Exception::VerifyIPP(ippiCeil(edges), __FILE__, __LINE__);
    VectorNT<int> whole(edges.GetLength());
    // Signed edges are whole by now, so rounding to nearest only changes their type. Unsigned ones
    // lose their fraction here, which the offset of 1 in ComputeBinEdges allows for: 4.5 becomes
    // 4.
    if (edges.GetLength() > 0)
        Exception::VerifyIPP(ippiConvert(edges, whole, isSigned ? ippRndNear : ippRndZero), __FILE__, __LINE__);
    VectorNT<int> counted = HistogramCounter(nBins);
    HistogramCountBands<T>(image, counted, [&whole](const Array2dT<T>& band, VectorNT<int>& c) {
        return ippiHistogramRange(band, c, whole);
    });
    HistogramStoreCounts(counted, counts);
}

// Single-precision levels of the float and double images: the edges themselves, or
// the midpoints between centres inside the two float extremes.
VectorNT<float> HistogramFloatLevels(const VectorNT<double>& levels, bool levelsAreEdges) {
    const int n = levels.GetLength();
    const double* c = levels.GetData();
    if (levelsAreEdges) {
        VectorNT<float> edges(n);
        for (int k = 0; k < n; ++k) edges.GetData()[k] = static_cast<float>(c[k]);
        return edges;
    }
    VectorNT<float> edges(n + 1);
    float* e = edges.GetData();
    // The outer edges lie at the float extremes, so values far beyond the first and last centres
    // still fall in the end bins. Centres 0, 0.5 and 1 give inner edges 0.25 and 0.75.
    e[0] = -3.4028235e38f;
    for (int k = 1; k < n; ++k) e[k] = static_cast<float>(c[k - 1] + 0.5 * (c[k] - c[k - 1]));
    e[n] = 3.4028235e38f;
    return edges;
}

}  // namespace

// Each band counts into a counter of its own and the counters are added up afterwards on the
// calling thread, so the bands need no lock. What counts holds on entry is discarded, and an empty
// image leaves it all zeros.
template <class T>
void HistogramCountBands(const Array2dT<T>& image, VectorNT<int>& counts,
                         const std::function<IppStatus(const Array2dT<T>&, VectorNT<int>&)>& count) {
    const int n = counts.GetLength();
    int* total = counts.GetData();
    for (int k = 0; k < n; ++k) total[k] = 0;
    const int W = image.roiWidth, H = image.roiHeight;
    if (W <= 0 || H <= 0) return;
    // Bands of at least 2^16 elements (a counter's clearing and adding stay small
    // beside its counting), at most 32 of them.
    const long long elements = static_cast<long long>(W) * H;
    // For 1000 x 1000 elements this gives 16 bands, hence 63 rows a band, the last one taking the
    // remaining 55. Capping by H keeps bandRows at 1 or more.
    long long bands = (elements + 65535) / 65536;
    if (bands > 32) bands = 32;
    if (bands > H) bands = H;
    const int bandRows = static_cast<int>((H + bands - 1) / bands);
    // Counted anew because rounding bandRows up can leave fewer bands than planned: 100 rows in 32
    // bands make 4 rows a band and so 25 bands.
    const int bandCount = (H + bandRows - 1) / bandRows;
    std::vector<VectorNT<int>> partial(static_cast<std::size_t>(bandCount));
    for (VectorNT<int>& p : partial) {
        p.Init(n);
        p.Set(0);
    }
    // Statuses are kept per band and raised here, on the calling thread, so that a
    // refusal reaches the caller with its own text.
    std::vector<IppStatus> status(static_cast<std::size_t>(bandCount), ippStsNoErr);
    RunRowBands(H, bandRows, [&](int first, int rows) {
        Array2dT<T> band;
        image.GetRoiView(Roi2d<int>(0, first, W, rows), band);
        // Bands start at multiples of bandRows, so the division gives the band's number (row 126
        // at 63 rows a band is band 2). Each call thus writes only its own status and partial
        // counter.
        const std::size_t b = static_cast<std::size_t>(first / bandRows);
        status[b] = count(band, partial[b]);
    });
    // Checked before any adding, so a refused band leaves the totals at zero rather than partly
    // summed.
    for (IppStatus st : status) Exception::VerifyIPP(st, __FILE__, __LINE__);
    for (const VectorNT<int>& p : partial) {
        const int* c = p.GetData();
        for (int k = 0; k < n; ++k) total[k] += c[k];
    }
}

// The template's body is in this source file, so an element type used from elsewhere needs a line
// below to link.
#define KRT_HISTOGRAM_BANDS_INSTANCE(T)                                                                         \
    template void HistogramCountBands<T>(const Array2dT<T>&, VectorNT<int>&,                                  \
                                         const std::function<IppStatus(const Array2dT<T>&, VectorNT<int>&)>&);
KRT_HISTOGRAM_BANDS_INSTANCE(unsigned char)
KRT_HISTOGRAM_BANDS_INSTANCE(unsigned short)
KRT_HISTOGRAM_BANDS_INSTANCE(short)
KRT_HISTOGRAM_BANDS_INSTANCE(float)
KRT_HISTOGRAM_BANDS_INSTANCE(double)
#undef KRT_HISTOGRAM_BANDS_INSTANCE

void HistogramLogical(const Array2dT<unsigned char>& image, VectorNT<double>& counts) {
    Require(counts.GetLength() == 2, "For image of type 'logical' the number of bins must be 2");
    double sum = 0;
    Exception::VerifyIPP(ippiSum(image, &sum), __FILE__, __LINE__);
    const double total = static_cast<double>(image.roiWidth) * static_cast<double>(image.roiHeight);
    // Pixels are taken to be 0 or 1, so their sum is the number of ones: 12 pixels with 5 ones
    // give {7, 5}.
    counts.GetData()[0] = total - sum;
    counts.GetData()[1] = sum;
}

// From n centres come n + 1 edges, from n edges the same n; offset, lowest and highest play no
// part when edges are given.
void ComputeBinEdges(const VectorNT<double>& levels, VectorNT<double>& edges, bool levelsAreEdges, float lowest,
                     float highest, bool ceilEdges, double offset) {
    const int n = levels.GetLength();
    const double* c = levels.GetData();
    if (levelsAreEdges) {
        edges.Init(n);
        // For whole samples, v >= 2.3 means v >= 3, so the ceiling keeps the edge's meaning where
        // a later truncation would lower it to 2.
        for (int k = 0; k < n; ++k) edges.GetData()[k] = ceilEdges ? std::ceil(c[k]) : c[k];
        return;
    }
    edges.Init(n + 1);
    double* e = edges.GetData();
    // The midpoint plus offset. With offset 1, centres 3 and 4 give 4.5, truncated later to 4;
    // centres 0 and 4 give 3, the first whole value above their midpoint 2.
    for (int k = 1; k < n; ++k) e[k] = (offset + c[k - 1]) + 0.5 * (c[k] - c[k - 1]);
    // One past the highest value, 256 for uint8, so that a last bin which excludes its upper edge
    // still takes in 255.
    const float top = std::floor(highest) + 1.0f;
    e[n] = static_cast<double>(top);
    // With no levels, e[0] is also e[n] and keeps the top value.
    if (n > 0) e[0] = static_cast<double>(lowest);
}

void Histogram(const Array2dT<unsigned char>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges) {
    HistogramInteger(image, counts, levels, levelsAreEdges, 0.0, 255.0, true, 1.0, false);
}
void Histogram(const Array2dT<unsigned short>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges) {
    HistogramInteger(image, counts, levels, levelsAreEdges, 0.0, 65535.0, true, 1.0, false);
}
void Histogram(const Array2dT<short>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges) {
    // No offset here: a midpoint that is already whole stays the edge, so centres 0 and 4 part at
    // 2, not at 3 as for the unsigned types.
    HistogramInteger(image, counts, levels, levelsAreEdges, -32768.0, 32767.0, false, 0.0, true);
}

void Histogram(const Array2dT<float>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges) {
    VectorNT<int> counted = HistogramCounter(counts.GetLength());
    if (levels.GetLength() == 0) {
        HistogramCountBands<float>(image, counted, [](const Array2dT<float>& band, VectorNT<int>& c) {
            return ippiHistogramUnit(band, c);
        });
    } else {
        const VectorNT<float> edges = HistogramFloatLevels(levels, levelsAreEdges);
        HistogramCountBands<float>(image, counted, [&edges](const Array2dT<float>& band, VectorNT<int>& c) {
            return ippiHistogramRange(band, c, edges);
        });
    }
    HistogramStoreCounts(counted, counts);
}

void Histogram(const Array2dT<double>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges) {
    VectorNT<int> counted = HistogramCounter(counts.GetLength());
    if (levels.GetLength() == 0) {
        HistogramCountBands<double>(image, counted, [](const Array2dT<double>& band, VectorNT<int>& c) {
            return ippiHistogramUnit(band, c);
        });
    } else {
        // Compared after rounding to single precision, band by band.
        const VectorNT<float> edges = HistogramFloatLevels(levels, levelsAreEdges);
        HistogramCountBands<double>(image, counted, [&edges](const Array2dT<double>& band, VectorNT<int>& c) {
            // The single-precision copy is as large as one band, not the whole image. Pixels and
            // edges are both rounded to float, so a pixel equal to an edge in double stays equal
            // to it.
            Array2dT<float> single(Size2d<int>(band.roiWidth, band.roiHeight), C1);
            const IppStatus st = ippiConvert(band, single);
            // A failed conversion is returned as the band's status, which HistogramCountBands
            // raises on the calling thread.
            return st != ippStsNoErr ? st : ippiHistogramRange(single, c, edges);
        });
    }
    HistogramStoreCounts(counted, counts);
}
