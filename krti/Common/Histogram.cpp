// Histogram counting: edges built here, counting by the IPP layer on 32-bit counters.
#include "Common/Histogram.h"

#include <cmath>

#include "Common/LinSpace.h"
#include "Exception.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiMath.h"
#include "NIPPI/NIppiMoments.h"
#include "NIPPI/NIppiStats.h"

namespace {

// The integer counts as doubles; entries the counter did not reach stay 0.
void HistogramStoreCounts(const VectorNT<int>& counted, VectorNT<double>& counts) {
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
    if (isSigned && edges.GetLength() > 0) Exception::VerifyIPP(ippiCeil(edges), __FILE__, __LINE__);
    VectorNT<int> whole(edges.GetLength());
    if (edges.GetLength() > 0)
        Exception::VerifyIPP(ippiConvert(edges, whole, isSigned ? ippRndNear : ippRndZero), __FILE__, __LINE__);
    VectorNT<int> counted = HistogramCounter(nBins);
    Exception::VerifyIPP(ippiHistogramRange(image, counted, whole), __FILE__, __LINE__);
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
    e[0] = -3.4028235e38f;
    for (int k = 1; k < n; ++k) e[k] = static_cast<float>(c[k - 1] + 0.5 * (c[k] - c[k - 1]));
    e[n] = 3.4028235e38f;
    return edges;
}

}  // namespace

void HistogramLogical(const Array2dT<unsigned char>& image, VectorNT<double>& counts) {
    Require(counts.GetLength() == 2, "For image of type 'logical' the number of bins must be 2");
    double sum = 0;
    Exception::VerifyIPP(ippiSum(image, &sum), __FILE__, __LINE__);
    const double total = static_cast<double>(image.roiWidth) * static_cast<double>(image.roiHeight);
    counts.GetData()[0] = total - sum;
    counts.GetData()[1] = sum;
}

void ComputeBinEdges(const VectorNT<double>& levels, VectorNT<double>& edges, bool levelsAreEdges, float lowest,
                     float highest, bool ceilEdges, double offset) {
    const int n = levels.GetLength();
    const double* c = levels.GetData();
    if (levelsAreEdges) {
        edges.Init(n);
        for (int k = 0; k < n; ++k) edges.GetData()[k] = ceilEdges ? std::ceil(c[k]) : c[k];
        return;
    }
    edges.Init(n + 1);
    double* e = edges.GetData();
    for (int k = 1; k < n; ++k) e[k] = (offset + c[k - 1]) + 0.5 * (c[k] - c[k - 1]);
    const float top = std::floor(highest) + 1.0f;
    e[n] = static_cast<double>(top);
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
    HistogramInteger(image, counts, levels, levelsAreEdges, -32768.0, 32767.0, false, 0.0, true);
}

void Histogram(const Array2dT<float>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges) {
    VectorNT<int> counted = HistogramCounter(counts.GetLength());
    if (levels.GetLength() == 0) {
        Exception::VerifyIPP(ippiHistogramUnit(image, counted), __FILE__, __LINE__);
    } else {
        const VectorNT<float> edges = HistogramFloatLevels(levels, levelsAreEdges);
        Exception::VerifyIPP(ippiHistogramRange(image, counted, edges), __FILE__, __LINE__);
    }
    HistogramStoreCounts(counted, counts);
}

void Histogram(const Array2dT<double>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges) {
    VectorNT<int> counted = HistogramCounter(counts.GetLength());
    if (levels.GetLength() == 0) {
        Exception::VerifyIPP(ippiHistogramUnit(image, counted), __FILE__, __LINE__);
    } else {
        // Compared after rounding to single precision, once for the whole region.
        Array2dT<float> single(Size2d<int>(image.roiWidth, image.roiHeight), C1);
        Exception::VerifyIPP(ippiConvert(image, single), __FILE__, __LINE__);
        const VectorNT<float> edges = HistogramFloatLevels(levels, levelsAreEdges);
        Exception::VerifyIPP(ippiHistogramRange(single, counted, edges), __FILE__, __LINE__);
    }
    HistogramStoreCounts(counted, counts);
}
