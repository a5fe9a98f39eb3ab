// Extrema searches and the element-wise minimum over the IPP layer. Types without an
// IPP image function fold row (or element) results into the caller's outputs.
#include "NIPPI/NIppiExtrema.h"

#include <cfloat>
#include <cstdint>
#include <limits>

#include "Exception.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiConventions.h"
#include "NIPPI/NIppiCopy.h"

namespace {

using namespace nippi;

// One-channel pair, then the start values, then row(row pointer, row length, y) for
// every ROI row under the loop status rule.
template <class T, class Start, class Row>
IppStatus FoldRows(const Array2dT<T>& src, Start start, Row row) {
    // The layout is checked before start() runs, so a refused image leaves the caller's outputs
    // untouched. start() in turn runs before the first row, so an image without rows yields the
    // start values.
    const int n = RowSamples(PairOf(src), src);
    start();
    const ImageArg<const T> s = In(src);
    return ForRows(s.size.height, [&](int y) { return row(s.Row(y), n, y); });
}

// Minimum by an element loop (signed or unsigned comparison as T has it).
template <class T>
IppStatus MinElements(const Array2dT<T>& src, T* min) {
    return FoldRows(
        src, [min] { *min = std::numeric_limits<T>::max(); },
        [min](const T* row, int n, int) {
            // The running minimum is carried from row to row through *min and kept in a local
            // while a row is scanned. For signed char the start is 127; a row {5, -3} lowers it to
            // -3, and the next row goes on from there.
            T m = *min;
            for (int x = 0; x < n; ++x) m = row[x] < m ? row[x] : m;
            *min = m;
            return ippStsNoErr;
        });
}

// Minimum of the rows' minima; rowMin(row, n, &value) is the signal search.
template <class T, class RowMin>
IppStatus MinRows(const Array2dT<T>& src, T* min, T start, RowMin rowMin) {
    // start must be no smaller than any value a row can return, otherwise it would itself be taken
    // for the minimum.
    return FoldRows(
        src, [min, start] { *min = start; },
        [min, rowMin](const T* row, int n, int) {
            T value{};
            const IppStatus st = rowMin(row, n, &value);
            // IPP errors are negative and warnings positive, so a row that ends with a warning
            // still counts while a failed row changes nothing. The status goes back to the loop
            // either way.
            if (st >= 0 && value < *min) *min = value;
            return st;
        });
}

template <class T, class RowMax>
IppStatus MaxRows(const Array2dT<T>& src, T* max, T start, RowMax rowMax) {
    // Mirror of MinRows: start has to be the lowest value of T, so that an image of negative
    // values still replaces it.
    return FoldRows(
        src, [max, start] { *max = start; },
        [max, rowMax](const T* row, int n, int) {
            T value{};
            const IppStatus st = rowMax(row, n, &value);
            if (st >= 0 && value > *max) *max = value;
            return st;
        });
}

template <class T, class RowMinMax>
IppStatus MinMaxRows(const Array2dT<T>& src, T* min, T* max, T startMin, T startMax, RowMinMax rowMinMax) {
    // The two start values are deliberately crossed, the highest for min and the lowest for max,
    // so the first row sets both. Rows with extrema (3, 9) and (-1, 4) give 3 and 9, then -1 and
    // 9. Without rows min stays above max.
    return FoldRows(
        src,
        [=] {
            *min = startMin;
            *max = startMax;
        },
        [=](const T* row, int n, int) {
            T lo{}, hi{};
            const IppStatus st = rowMinMax(row, n, &lo, &hi);
            if (st >= 0) {
                if (lo < *min) *min = lo;
                if (hi > *max) *max = hi;
            }
            return st;
        });
}

// "Illegal input value" unless the image is one channel.
void RequireOneChannel(const ArrayN& src) {
    if (PairOf(src) != C1R) IllegalInput();
}

template <class T, class Fn>
IppStatus ImageCall(const Array2dT<T>& src, Fn fn) {
    // The layout is not tested in this function. The _C1R functions passed in read size.width
    // samples per row, so src has to have one sample per pixel.
    const ImageArg<const T> s = In(src);
    return fn(s.data, s.step, s.size);
}

// The first two steps of the element-wise minimum: sizes, then the pair. True when
// the pair is one channel with one channel.
template <class T>
bool MinEveryServed(const Array2dT<T>& src, const Array2dT<T>& srcDst) {
    // The size check comes first, so differing sizes are reported whatever the layouts are. An
    // unsuitable pair gives false instead of IllegalInput(), and the callers turn that into a
    // status.
    CheckSizes(src, srcDst);
    return PairOf(src, srcDst) == C1R;
}

// SrcDst = SrcDst where it is smaller, else Src (so a NaN on either side gives Src).
template <class T>
IppStatus MinEveryElements(const Array2dT<T>& src, Array2dT<T>& srcDst) {
    if (!MinEveryServed(src, srcDst)) return ippStsNotSupportedModeErr;
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(srcDst);
    for (int y = 0; y < s.size.height; ++y) {
        const T* a = s.Row(y);
        T* b = d.Row(y);
        // The order of the operands matters for double: with b = NaN and a = 1 the result is 1,
        // with b = 1 and a = NaN it is NaN. Swapping the comparison would change both.
        for (int x = 0; x < s.size.width; ++x) b[x] = b[x] < a[x] ? b[x] : a[x];
    }
    return ippStsNoErr;
}

}  // namespace

IppStatus ippiMin(const Array2dT<unsigned char>& src, unsigned char* min) {
    return ImageCall(src, [min](const Ipp8u* p, int step, IppiSize size) { return ippiMin_8u_C1R(p, step, size, min); });
}
IppStatus ippiMin(const Array2dT<short>& src, short* min) {
    return ImageCall(src, [min](const Ipp16s* p, int step, IppiSize size) { return ippiMin_16s_C1R(p, step, size, min); });
}
IppStatus ippiMin(const Array2dT<float>& src, float* min) {
    return ImageCall(src, [min](const Ipp32f* p, int step, IppiSize size) { return ippiMin_32f_C1R(p, step, size, min); });
}
// The comparison is signed here, so -1 is smaller than 5; read as unsigned bytes it would be 255.
IppStatus ippiMin(const Array2dT<signed char>& src, signed char* min) { return MinElements(src, min); }
IppStatus ippiMin(const Array2dT<std::int64_t>& src, std::int64_t* min) { return MinElements(src, min); }
IppStatus ippiMin(const Array2dT<std::uint64_t>& src, std::uint64_t* min) { return MinElements(src, min); }
IppStatus ippiMin(const Array2dT<unsigned short>& src, unsigned short* min) {
    return MinRows<unsigned short>(src, min, 65535, [](const Ipp16u* row, int n, Ipp16u* value) {
        // The combined search needs a place for the maximum too; only the minimum is used.
        Ipp16u hi;
        return ippsMinMax_16u(row, n, value, &hi);
    });
}
IppStatus ippiMin(const Array2dT<int>& src, int* min) {
    return MinRows<int>(src, min, std::numeric_limits<int>::max(), ippsMin_32s);
}
IppStatus ippiMin(const Array2dT<unsigned int>& src, unsigned int* min) {
    // Unsigned throughout, since the signed search would misplace the upper half of the range:
    // 3000000000 read as int is negative and would win over 5.
    return MinRows<unsigned int>(src, min, std::numeric_limits<unsigned int>::max(),
                                 [](const Ipp32u* row, int n, Ipp32u* value) {
                                     Ipp32u hi;
                                     return ippsMinMax_32u(row, n, value, &hi);
                                 });
}
IppStatus ippiMin(const Array2dT<double>& src, double* min) { return MinRows<double>(src, min, DBL_MAX, ippsMin_64f); }

IppStatus ippiMax(const Array2dT<unsigned char>& src, unsigned char* max) {
    return ImageCall(src, [max](const Ipp8u* p, int step, IppiSize size) { return ippiMax_8u_C1R(p, step, size, max); });
}
IppStatus ippiMax(const Array2dT<unsigned short>& src, unsigned short* max) {
    return ImageCall(src, [max](const Ipp16u* p, int step, IppiSize size) { return ippiMax_16u_C1R(p, step, size, max); });
}
IppStatus ippiMax(const Array2dT<float>& src, float* max) {
    // Exactly one channel: the single-plane layout (6) is refused here.
    Require(src.GetChannelType() == C1, "channel type mismatch");
    return ImageCall(src, [max](const Ipp32f* p, int step, IppiSize size) { return ippiMax_32f_C1R(p, step, size, max); });
}
IppStatus ippiMax(const Array2dT<int>& src, int* max) {
    return MaxRows<int>(src, max, std::numeric_limits<int>::min(), ippsMax_32s);
}
// The start is -DBL_MAX because numeric_limits<double>::min() is the smallest positive normal
// value. With that as the start, an image of negative values would report a maximum that is not in
// it.
IppStatus ippiMax(const Array2dT<double>& src, double* max) { return MaxRows<double>(src, max, -DBL_MAX, ippsMax_64f); }

IppStatus ippiMinMax(const Array2dT<unsigned char>& src, unsigned char* min, unsigned char* max) {
    // The IPP call gets only pointer, step and size and cannot see the layout, so several
    // interleaved channels would be read as neighbouring pixels of one.
    RequireOneChannel(src);
    return ImageCall(src, [=](const Ipp8u* p, int step, IppiSize size) { return ippiMinMax_8u_C1R(p, step, size, min, max); });
}
IppStatus ippiMinMax(const Array2dT<signed char>& src, signed char* min, signed char* max) {
    RequireOneChannel(src);
    return ImageCall(src, [=](const Ipp8s* p, int step, IppiSize size) {
        // This IPP function returns the 8s extrema as floats. Every signed char from -128 to 127
        // is exact in a float, so the casts back lose nothing.
        Ipp32f lo = 0, hi = 0;
        // The positions are mandatory outputs of the call and are dropped afterwards.
        IppiPoint at{}, atMax{};
        const IppStatus st = ippiMinMaxIndx_8s_C1R(p, step, size, &lo, &hi, &at, &atMax);
        // On an error the caller's outputs keep their old values instead of receiving the zeros
        // set above.
        if (st >= 0) {
            *min = static_cast<signed char>(lo);
            *max = static_cast<signed char>(hi);
        }
        return st;
    });
}
IppStatus ippiMinMax(const Array2dT<unsigned short>& src, unsigned short* min, unsigned short* max) {
    return ImageCall(src, [=](const Ipp16u* p, int step, IppiSize size) { return ippiMinMax_16u_C1R(p, step, size, min, max); });
}
IppStatus ippiMinMax(const Array2dT<short>& src, short* min, short* max) {
    return ImageCall(src, [=](const Ipp16s* p, int step, IppiSize size) { return ippiMinMax_16s_C1R(p, step, size, min, max); });
}
IppStatus ippiMinMax(const Array2dT<float>& src, float* min, float* max) {
    return ImageCall(src, [=](const Ipp32f* p, int step, IppiSize size) { return ippiMinMax_32f_C1R(p, step, size, min, max); });
}
IppStatus ippiMinMax(const Array2dT<int>& src, int* min, int* max) {
    return MinMaxRows<int>(src, min, max, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                           [](const Ipp32s* row, int n, Ipp32s* lo, Ipp32s* hi) {
                               // The indices are needed only to satisfy the signature; MinMaxRows
                               // works with the values alone.
                               int loAt, hiAt;
                               return ippsMinMaxIndx_32s(row, n, lo, &loAt, hi, &hiAt);
                           });
}
// Despite the name no positions are returned; the result is that of ippiMinMax.
IppStatus ippiMinMaxIndx(const Array2dT<int>& src, int* min, int* max) { return ippiMinMax(src, min, max); }
IppStatus ippiMinMax(const Array2dT<double>& src, double* min, double* max) {
    return MinMaxRows<double>(src, min, max, DBL_MAX, -DBL_MAX, ippsMinMax_64f);
}

IppStatus ippiMaxIndx(const Array2dT<float>& src, float* max, int* position) {
    return ImageCall(src, [=](const Ipp32f* p, int step, IppiSize size) {
        // position must have room for two ints: x goes to [0] and y to [1]. The double overload
        // keeps the same order.
        return ippiMaxIndx_32f_C1R(p, step, size, max, &position[0], &position[1]);
    });
}
IppStatus ippiMaxIndx(const Array2dT<double>& src, double* max, int* position) {
    return FoldRows(
        src,
        [=] {
            *max = -DBL_MAX;
            // -1 marks that no position was found. It remains if no row exceeds -DBL_MAX, for
            // example when the ROI has no rows.
            position[0] = -1;
            position[1] = -1;
        },
        [=](const double* row, int n, int y) {
            double value = 0;
            int at = 0;
            const IppStatus st = ippsMaxIndx_64f(row, n, &value, &at);
            if (st >= 0 && value > *max) {  // strictly larger: the first row keeps a tie
                *max = value;
                // The search runs within one row, so its index is the column and y comes from the
                // loop, both relative to the ROI. For the rows {1, 7} and {7, 2} the first stores
                // 7 at (1, 0), and the equal 7 of the second does not replace it.
                position[0] = at;
                position[1] = y;
            }
            return st;
        });
}

IppStatus ippiMinEvery(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& srcDst) {
    // Leaves before the mask is allocated, and srcDst is unchanged in that case.
    if (!MinEveryServed(src, srcDst)) return ippStsNotSupportedModeErr;
    // Where Src < SrcDst, copy Src over SrcDst.
    Array2dT<unsigned char> mask(Size2d<int>(src.roiWidth, src.roiHeight), C1);
    // The whole mask has to be finished before srcDst is written, since the comparison reads it.
    // With Src 3 and SrcDst 5 the pixel is marked and becomes 3; with equal values it is not
    // marked and stays.
    Exception::VerifyIPP(ippiCompare(src, srcDst, mask, ippCmpLess), __FILE__, __LINE__);
    Exception::VerifyIPP(ippiCopy(src, srcDst, mask), __FILE__, __LINE__);
    // The statuses of the two steps were handed to VerifyIPP, so the caller sees plain success
    // here even if one of them was a warning.
    return ippStsNoErr;
}
IppStatus ippiMinEvery(const Array2dT<signed char>& src, Array2dT<signed char>& srcDst) {
    // Compared element by element as signed values: the minimum of -1 and 5 is -1.
    return MinEveryElements(src, srcDst);
}
IppStatus ippiMinEvery(const Array2dT<double>& src, Array2dT<double>& srcDst) { return MinEveryElements(src, srcDst); }
