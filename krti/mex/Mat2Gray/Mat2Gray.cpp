// Linear scaling of an image onto [0, 1], one body for every element type.
#include "mex/Mat2Gray/Mat2Gray.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiExtrema.h"
#include "TypesConversion/ConvertImage.h"

namespace {

// Elements of one band of the scaling; the bands depend on the image alone.
constexpr int kMat2GrayBand = 1 << 16;

// v clamped to [0, 1]; NaN stays NaN.
inline double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// y = clamp(x * scale + offset) for n elements (a loop the compiler vectorises).
template <class T>
void ScaleRun(const T* x, double* y, int n, double scale, double offset) {
    for (int i = 0; i < n; ++i) y[i] = Clamp01(static_cast<double>(x[i]) * scale + offset);
}

void ClampRun(double* y, int n) {
    for (int i = 0; i < n; ++i) y[i] = Clamp01(y[i]);
}

// f(first, count) over bands of kMat2GrayBand elements of n, shared out over the pool
// where they pay for their threads (bytesPerElement read and written each).
template <class F>
void InBands(int n, double bytesPerElement, F&& f) {
    const int bands = (n + kMat2GrayBand - 1) / kMat2GrayBand;
    const ElementWork bandWork{bytesPerElement * kMat2GrayBand, 1.0};
    RunRowBands(bands, 1, bandWork, [&](int first, int count) {
        const long long begin = static_cast<long long>(first) * kMat2GrayBand;
        const long long end = std::min(static_cast<long long>(n), static_cast<long long>(first + count) * kMat2GrayBand);
        f(static_cast<int>(begin), static_cast<int>(end - begin));
    });
}

// The extremes of the image as the pixel layer's ippiMinMax finds them, over bands of
// kMat2GrayBand elements on the pool for a large image: each band's extremes as one call
// gives them, folded as that call folds its rows (a smaller minimum, a larger maximum
// replaces), which is the whole image's fold. Only the sign of a zero extreme may
// differ, and the scaling gives the same values for either.
template <class T>
void Extremes(const VectorNT<T>& image, T& lo, T& hi) {
    const int n = image.GetLength();
    // Single precision keeps the one call: the platform's rule for a band of NaN only
    // is its own.
    if (n <= kMat2GrayBand || std::is_same_v<T, float>) {
        Exception::VerifyIPP(ippiMinMax(image, &lo, &hi), __FILE__, __LINE__);
        return;
    }
    const int bands = (n + kMat2GrayBand - 1) / kMat2GrayBand;
    std::vector<T> los(bands), his(bands);
    std::vector<IppStatus> statuses(bands, ippStsNoErr);
    const T* x = image.GetData();
    const ElementWork bandWork{static_cast<double>(sizeof(T)) * kMat2GrayBand, 1.0};
    RunRowBands(bands, 1, bandWork, [&](int first, int count) {
        for (int b = first; b < first + count; ++b) {
            const int begin = b * kMat2GrayBand;
            const int length = std::min(kMat2GrayBand, n - begin);
            Array2dT<T> band;
            band.InitData(x + begin, Size2d<int>(length, 1), C1);
            statuses[b] = ippiMinMax(band, &los[b], &his[b]);
        }
    });
    for (IppStatus st : statuses) Exception::VerifyIPP(st, __FILE__, __LINE__);
    lo = los[0];
    hi = his[0];
    for (int b = 1; b < bands; ++b) {
        if (los[b] < lo) lo = los[b];
        if (his[b] > hi) hi = his[b];
    }
}

template <class T>
void Scale(const VectorNT<T>& image, VectorNT<double>& output, double low, double high, bool rangeGiven) {
    const int n = image.GetLength();
    if (n == 0) return;
    if (!rangeGiven) {
        T lo = T(), hi = T();
        Extremes(image, lo, hi);
        low = static_cast<double>(lo);
        high = static_cast<double>(hi);
    }
    double* y = output.GetData();
    if (low == high) {
        CastImage(image, output);
        InBands(n, 16.0, [y](int first, int count) { ClampRun(y + first, count); });
        return;
    }
    const double scale = 1.0 / (high - low);
    const double offset = 0.0 - low * scale;
    const T* x = image.GetData();
    InBands(n, sizeof(T) + 8.0,
            [x, y, scale, offset](int first, int count) { ScaleRun(x + first, y + first, count, scale, offset); });
}

}  // namespace

template <class T>
void Mat2GrayT(const AutoPtr<myArray>& image, VectorNT<double>& output, double low, double high, bool rangeGiven) {
    VectorNT<T> view;
    GetVectorNT(image, view);
    Scale(view, output, low, high, rangeGiven);
}

template void Mat2GrayT<unsigned char>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<signed char>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<unsigned short>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<short>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<int>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<float>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<double>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);

void Mat2GrayValues(const VectorNT<double>& values, VectorNT<double>& output, double low, double high,
                    bool rangeGiven) {
    Scale(values, output, low, high, rangeGiven);
}
