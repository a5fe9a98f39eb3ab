// Moments and histograms over the IPP layer. The counting histograms are loops of
// this layer: one template over the element type with the bin mapping as a functor.
#include "NIPPI/NIppiMoments.h"

#include <cmath>

#include "Exception.h"
#include "NIPPI/NIppiConventions.h"
#include "NIPPI/NIppiSet.h"

namespace {

using namespace nippi;

template <class T>
using MomentsFn = IppStatus (*)(const T*, int, IppiSize, IppiMomentState_64f*);

template <class T>
IppStatus Moments(const Array2dT<T>& src, IppiMomentState_64f* state, MomentsFn<T> c1, MomentsFn<T> c3,
                  MomentsFn<T> ac4) {
    const Variants<MomentsFn<T>> v{c1, c3, nullptr, ac4, 0};
    const ImageArg<const T> s = In(src);
    return Dispatch(PairOf(src), v, [&](MomentsFn<T> fn, int) { return fn(s.data, s.step, s.size, state); });
}

template <class T, class L>
IppStatus HistogramRange(const Array2dT<T>& src, VectorNT<int>& counts, const VectorNT<L>& levels,
                         IppStatus (*fn)(const T*, int, IppiSize, Ipp32s*, const L*, int)) {
    // IPP writes nLevels - 1 counts: they must fit the vector.
    Require(counts.GetLength() >= levels.GetLength() - 1, "Sizes mismatch");
    const ImageArg<const T> s = In(src);
    return fn(s.data, s.step, s.size, counts.GetData(), levels.GetData(), levels.GetLength());
}

// Clears the counts, checks their number (at most `limit` entries, `limitMessage`
// otherwise; at least one), then adds 1 to bin(v) for every ROI element v. bin
// returns a negative index for a value that has no bin (NaN); every other index is
// clamped into the vector.
template <class T, class Bin>
IppStatus Count(const Array2dT<T>& src, VectorNT<int>& counts, int limit, const char* limitMessage, Bin bin) {
    const int n = counts.GetLength();
    Exception::VerifyIPP(ippiSet(counts, 0), __FILE__, __LINE__);
    if (limit > 0) Require(n <= limit, limitMessage);
    Require(n >= 1, "minimum number of entries is 1");
    int* table = counts.GetData();
    const ImageArg<const T> s = In(src);
    for (int y = 0; y < s.size.height; ++y) {
        const T* row = s.Row(y);
        for (int x = 0; x < s.size.width; ++x) {
            const int k = bin(row[x]);
            if (k < 0) continue;
            ++table[k < n ? k : n - 1];
        }
    }
    return ippStsNoErr;
}

// Truncation toward zero of a non-negative single- or double-precision index.
template <class F>
int Index(F value) {
    return value < F(2147483647) ? static_cast<int>(value) : 2147483647;
}

// 16-bit mapping: offset makes the value non-negative (32768 for short). With 65535
// entries the value itself (plus the offset) is the index; otherwise the range is
// spread with the factor (n - 1) / 65534 in single precision.
template <class T>
IppStatus Histogram16(const Array2dT<T>& src, VectorNT<int>& counts, int offset) {
    const int n = counts.GetLength();
    const float factor = static_cast<float>(n - 1) / 65534.0f;
    if (n == 65535)
        return Count(src, counts, 65535, "maximum number of entries is 65535",
                     [offset](T v) { return static_cast<int>(v) + offset; });
    return Count(src, counts, 65535, "maximum number of entries is 65535", [offset, factor](T v) {
        return Index(static_cast<float>(static_cast<int>(v) + offset) * factor + 0.5f);
    });
}

// Unit-range mapping in the element's own precision: below 0 to bin 0, above 1 to
// bin n - 1, else trunc(v (n - 1) + 0.5); NaN nowhere.
template <class T>
IppStatus HistogramUnit(const Array2dT<T>& src, VectorNT<int>& counts) {
    const int n = counts.GetLength();
    const T last = static_cast<T>(n - 1);
    return Count(src, counts, 0, nullptr, [n, last](T v) {
        if (std::isnan(v)) return -1;
        if (v < T(0)) return 0;
        if (v > T(1)) return n - 1;
        return Index(v * last + T(0.5));
    });
}

}  // namespace

IppStatus ippiMoments64f(const Array2dT<unsigned char>& src, IppiMomentState_64f* state) {
    return Moments<Ipp8u>(src, state, ippiMoments64f_8u_C1R, ippiMoments64f_8u_C3R, ippiMoments64f_8u_AC4R);
}
IppStatus ippiMoments64f(const Array2dT<unsigned short>& src, IppiMomentState_64f* state) {
    return Moments<Ipp16u>(src, state, ippiMoments64f_16u_C1R, ippiMoments64f_16u_C3R, ippiMoments64f_16u_AC4R);
}
IppStatus ippiMoments64f(const Array2dT<float>& src, IppiMomentState_64f* state) {
    return Moments<Ipp32f>(src, state, ippiMoments64f_32f_C1R, ippiMoments64f_32f_C3R, ippiMoments64f_32f_AC4R);
}

IppStatus ippiGetSpatialMoment(const IppiMomentState_64f* state, int mOrd, int nOrd, int nChannel,
                               IppiPoint roiOffset, double* value) {
    return ippiGetSpatialMoment_64f(state, mOrd, nOrd, nChannel, roiOffset, value);
}
IppStatus ippiGetCentralMoment(const IppiMomentState_64f* state, int mOrd, int nOrd, double* value, int nChannel) {
    return ippiGetCentralMoment_64f(state, mOrd, nOrd, nChannel, value);
}
IppStatus ippiGetHuMoments(const IppiMomentState_64f* state, IppiHuMoment_64f hu, int nChannel) {
    return ippiGetHuMoments_64f(state, nChannel, hu);
}

IppStatus ippiHistogramRange(const Array2dT<unsigned char>& src, VectorNT<int>& counts, const VectorNT<int>& levels) {
    return HistogramRange(src, counts, levels, ippiHistogramRange_8u_C1R);
}
IppStatus ippiHistogramRange(const Array2dT<short>& src, VectorNT<int>& counts, const VectorNT<int>& levels) {
    return HistogramRange(src, counts, levels, ippiHistogramRange_16s_C1R);
}
IppStatus ippiHistogramRange(const Array2dT<unsigned short>& src, VectorNT<int>& counts,
                             const VectorNT<int>& levels) {
    return HistogramRange(src, counts, levels, ippiHistogramRange_16u_C1R);
}
IppStatus ippiHistogramRange(const Array2dT<float>& src, VectorNT<int>& counts, const VectorNT<float>& levels) {
    return HistogramRange(src, counts, levels, ippiHistogramRange_32f_C1R);
}

IppStatus ippiHistogram(const Array2dT<unsigned char>& src, VectorNT<int>& counts) {
    const int n = counts.GetLength();
    const float factor = static_cast<float>((n - 1) / 255.0);
    if (n == 256)
        return Count(src, counts, 256, "maximum number of entries is 256", [](unsigned char v) { return int(v); });
    return Count(src, counts, 256, "maximum number of entries is 256",
                 [factor](unsigned char v) { return Index(static_cast<float>(v) * factor + 0.5f); });
}
IppStatus ippiHistogram(const Array2dT<short>& src, VectorNT<int>& counts) { return Histogram16(src, counts, 32768); }
IppStatus ippiHistogram(const Array2dT<unsigned short>& src, VectorNT<int>& counts) {
    return Histogram16(src, counts, 0);
}

IppStatus ippiHistogramUnit(const Array2dT<float>& src, VectorNT<int>& counts) { return HistogramUnit(src, counts); }
IppStatus ippiHistogramUnit(const Array2dT<double>& src, VectorNT<int>& counts) {
    return HistogramUnit(src, counts);
}
