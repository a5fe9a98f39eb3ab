// StretchLim: per-channel limits from a histogram and its running sum.
#include "mex/StretchLim/StretchLim.h"

#include "Common/Histogram.h"
#include "Exception.h"
#include "MexArrays.h"
#include "VectorNT.h"

// The result serves twice in ComputeStretchLimits: as the number of bins and, less one, as the
// divisor. Bin k thus becomes k / 255 for uint8 and k / 65535 otherwise.
int GetStretchLimBins(const AutoPtr<myArray>& image) { return image->GetIppDataType() == ipp8u ? 256 : 65536; }

template <class T>
void ComputeStretchLimits(const ArrayNT<T>& image, Array2dT<double>& result, int channels, int bins, double low,
                          double high) {
    for (int c = 0; c < channels; ++c) {
        Array2dT<T> plane;
        image.GetPlane(c, plane);
        double* row = result.GetRowData(c);
        // Written before anything can skip the channel, so an empty plane, a zero total and two
        // equal bins all leave (0, 1) behind.
        row[0] = 0;
        row[1] = 1;
        if (plane.GetWidth() == 0 || plane.GetHeight() == 0) continue;

        VectorNT<double> counts(bins), levels;
        Histogram(plane, counts, levels, false);
        // Running sum in double, in bin order.
        const double* h = counts.GetData();
        VectorNT<double> running(bins);
        double* sum = running.GetData();
        double total = 0;
        for (int k = 0; k < bins; ++k) sum[k] = total += h[k];
        if (total == 0) continue;  // every pixel NaN

        // The fractions become pixel counts: 1000 binned pixels with 0.01 and 0.99 give 10 and
        // 990.
        const double tLow = low * total, tHigh = high * total;
        int iLow = bins, iHigh = bins;
        for (int k = 0; k < bins; ++k)
            if (sum[k] > tLow) {
                iLow = k;
                break;
            }
        for (int k = 0; k < bins; ++k)
            if (sum[k] >= tHigh) {
                iHigh = k;
                break;
            }
        if (iLow != iHigh) {
            // With 256 bins, iLow = 51 and iHigh = 204 give 0.2 and 0.8.
            row[0] = static_cast<double>(iLow) / static_cast<double>(bins - 1);
            row[1] = static_cast<double>(iHigh) / static_cast<double>(bins - 1);
        }
    }
}

namespace {

template <class T>
void StretchLimTyped(const AutoPtr<myArray>& image, Array2dT<double>& result, int channels, int bins, double low,
                     double high, bool columnsAsPlanes) {
    ArrayNT<T> view;
    GetArrayNT(image, view);
    // A 256 x 3 colour map becomes 256 x 1 x 3, so GetPlane(c) returns column c and the same loop
    // serves both layouts.
    if (columnsAsPlanes) {
        CVector2<int> dims(3);
        dims[0] = image->GetM();
        dims[1] = 1;
        dims[2] = image->GetN();
        view.Reshape(dims);
    }
    ComputeStretchLimits(view, result, channels, bins, low, high);
}

}  // namespace

// Picks the element type at run time. low and high are dereferenced in every supported case, so
// neither may be null.
void StretchLim(const AutoPtr<myArray>& image, Array2dT<double>& result, int channels, int bins, const double* low,
                const double* high, bool columnsAsPlanes) {
    switch (image->GetIppDataType()) {
        case ipp8u: StretchLimTyped<unsigned char>(image, result, channels, bins, *low, *high, columnsAsPlanes); break;
        case ipp16u:
            StretchLimTyped<unsigned short>(image, result, channels, bins, *low, *high, columnsAsPlanes);
            break;
        case ipp16s: StretchLimTyped<short>(image, result, channels, bins, *low, *high, columnsAsPlanes); break;
        case ipp32f: StretchLimTyped<float>(image, result, channels, bins, *low, *high, columnsAsPlanes); break;
        case ipp64f: StretchLimTyped<double>(image, result, channels, bins, *low, *high, columnsAsPlanes); break;
        default: Fail("Unsupported type");
    }
}

// The template body is in this source file while the header only declares it, so other sources can
// link only to the types listed here. A new type needs a line here and a case in StretchLim.
#define KRT_STRETCHLIM_INSTANCE(T)                                                                           \
    template void ComputeStretchLimits<T>(const ArrayNT<T>&, Array2dT<double>&, int, int, double, double);
KRT_STRETCHLIM_INSTANCE(unsigned char)
KRT_STRETCHLIM_INSTANCE(unsigned short)
KRT_STRETCHLIM_INSTANCE(short)
KRT_STRETCHLIM_INSTANCE(float)
KRT_STRETCHLIM_INSTANCE(double)
#undef KRT_STRETCHLIM_INSTANCE
