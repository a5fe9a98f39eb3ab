// Histograms of one two-dimensional image region, counted into a caller-sized vector
// of double counts (its length is the number of bins, nBins; every entry is written).
//
// HistogramLogical (image, counts): two bins, zeros and ones, of a logical image held
//     as bytes 0 and 1; counts must hold 2 entries ("For image of type 'logical' the
//     number of bins must be 2").
// Histogram (image, counts, levels, levelsAreEdges) for uchar, ushort, short, float
//     and double images. Bin k counts the values v with e[k] <= v < e[k + 1]; values
//     outside the edges (and NaN) are counted nowhere.
//     - levels empty: integer images take nBins centres spread evenly over the type's
//       range (0..255, 0..65535, -32768..32767); float and double images are counted
//       over the unit range (below 0 in bin 0, above 1 in the last bin, else bin
//       trunc(x (nBins - 1) + 0.5) in the image's precision; NaN nowhere).
//     - centre mode (levelsAreEdges false): nBins centres give nBins + 1 edges: the
//       midpoints between neighbours, the type's minimum below and one past its
//       maximum above (integer types; a uint8/uint16 inner edge is trunc(1 + mid), an
//       int16 one ceil(mid)), -3.4028235e38 and 3.4028235e38 for float and double.
//     - edge mode: n edges (rounded up to whole numbers for integer types, rounded to
//       single precision for float and double) give n - 1 counts; the entries from
//       n - 1 on are 0.
//     Double images are compared after rounding to single precision. Fewer than two
//     edges, or edges out of order, are refused by the counter.
// ComputeBinEdges (levels, edges, levelsAreEdges, lowest, highest, ceilEdges, offset):
//     the edge builder of the integer types (edges re-initialised to its length).
// HistogramCountBands (image, counts, count) for uchar, ushort, short, float and
//     double images: count(band, bandCounts) for row bands of the image's region on
//     the thread pool, each band into its own zeroed counter of counts' length; the
//     counters are then added into counts (zeroed first). The bands depend on the
//     region's size alone and the sums are of integers, so the counts are the same for
//     every pool size. A status other than ippStsNoErr from any band fails through
//     Exception::VerifyIPP. Histogram counts through it.
#ifndef KRT_COMMON_HISTOGRAM_H
#define KRT_COMMON_HISTOGRAM_H

#include <functional>

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipptypes.h"

void HistogramLogical(const Array2dT<unsigned char>& image, VectorNT<double>& counts);

void Histogram(const Array2dT<unsigned char>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges);
void Histogram(const Array2dT<unsigned short>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges);
void Histogram(const Array2dT<short>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges);
void Histogram(const Array2dT<float>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges);
void Histogram(const Array2dT<double>& image, VectorNT<double>& counts, const VectorNT<double>& levels,
               bool levelsAreEdges);

template <class T>
void HistogramCountBands(const Array2dT<T>& image, VectorNT<int>& counts,
                         const std::function<IppStatus(const Array2dT<T>&, VectorNT<int>&)>& count);

void ComputeBinEdges(const VectorNT<double>& levels, VectorNT<double>& edges, bool levelsAreEdges, float lowest,
                     float highest, bool ceilEdges, double offset);

#endif  // KRT_COMMON_HISTOGRAM_H
