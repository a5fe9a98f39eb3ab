// ROIColorMex: the elements of a two-dimensional image that have chosen values.
//   BW = ROIColorMex(Image, Low, High)   Low <= element <= High
//   BW = ROIColorMex(Image, V)           the element equals one of the values of V
// Image: logical or any numeric class, real, two-dimensional (a logical image counts as
// its 0/1 values); Low, High: real numeric scalars; V: a real numeric vector, possibly
// empty. BW: logical of the image's dimensions. See ROIColorMex.h for the comparison
// of each class.
#include "mex/ROIColor/ROIColorMex.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

// Works in two stages: the bounds are first brought into T, then one loop compares in T alone. The
// early returns write nothing, so the result is right only if the caller has already zeroed the
// mask.
template <class T>
void ROIColorRange(const VectorNT<T>& image, VectorNT<unsigned char>& mask, double low, double high) {
    // For integer classes this must come before the casts below, because converting NaN to an
    // integer is undefined.
    if (std::isnan(low) || std::isnan(high)) return;
    const int n = image.GetLength();
    const T* x = image.GetData();
    unsigned char* m = mask.GetData();
    if constexpr (std::is_floating_point_v<T>) {
        // Rounding the bounds lets a single element match the decimal it came from: 0.1 in single
        // is about 0.1000000015, which would fail against a double High of 0.1 but equals the
        // rounded one.
        const T lo = static_cast<T>(low), hi = static_cast<T>(high);
        for (int i = 0; i < n; ++i) m[i] = lo <= x[i] && x[i] <= hi;
    } else {
        // A double would round the uint64 maximum up to 2^64, one past the class range.
        const long double minT = static_cast<long double>(std::numeric_limits<T>::min());
        const long double maxT = static_cast<long double>(std::numeric_limits<T>::max());
        const long double l = low, h = high;
        // Without this exit the clamp would invent matches: for uint8, Low 300 and High 400 would
        // both become 255 and mark every 255.
        if (l > maxT || h < minT) return;
        // Clamping comes before the cast so that infinite or huge bounds stay representable. For
        // uint8, 1.5 to 3.7 becomes 2 to 3, while 2.2 to 2.8 becomes 3 to 2, an empty interval
        // that marks nothing.
        const T lo = static_cast<T>(std::ceil(l < minT ? minT : (l > maxT ? maxT : l)));
        const T hi = static_cast<T>(std::floor(h < minT ? minT : (h > maxT ? maxT : h)));
        for (int i = 0; i < n; ++i) m[i] = lo <= x[i] && x[i] <= hi;
    }
}

// Makes one pass over the image per value and ORs the hits into the mask, so earlier matches
// survive, duplicates change nothing and an empty list leaves the mask as it was. The mask must be
// zero on entry.
template <class T>
void ROIColorValues(const VectorNT<T>& image, VectorNT<unsigned char>& mask, const VectorNT<double>& values) {
    const int n = image.GetLength();
    const T* x = image.GetData();
    unsigned char* m = mask.GetData();
    for (int j = 0; j < values.GetLength(); ++j) {
        const double v = values.GetData()[j];
        if (std::isnan(v)) continue;
        if constexpr (std::is_same_v<T, float>) {
            const float f = static_cast<float>(v);
            for (int i = 0; i < n; ++i) m[i] |= x[i] == f;
        } else if constexpr (std::is_same_v<T, double>) {
            for (int i = 0; i < n; ++i) m[i] |= x[i] == v;
        } else {
            // The element is widened instead of casting the value to T: a cast would turn 2.5 into
            // 2 and mark the wrong elements, and 300 does not fit uint8 at all.
            const long double e = v;
            for (int i = 0; i < n; ++i) m[i] |= static_cast<long double>(x[i]) == e;
        }
    }
}

// The header only declares the templates, so other source files can link only to the types
// instantiated here.
#define KRT_ROICOLOR_INSTANTIATE(T)                                                                   \
    template void ROIColorRange<T>(const VectorNT<T>&, VectorNT<unsigned char>&, double, double); \
    template void ROIColorValues<T>(const VectorNT<T>&, VectorNT<unsigned char>&, const VectorNT<double>&);
KRT_ROICOLOR_INSTANTIATE(unsigned char)
KRT_ROICOLOR_INSTANTIATE(signed char)
KRT_ROICOLOR_INSTANTIATE(unsigned short)
KRT_ROICOLOR_INSTANTIATE(short)
KRT_ROICOLOR_INSTANTIATE(unsigned int)
KRT_ROICOLOR_INSTANTIATE(int)
KRT_ROICOLOR_INSTANTIATE(float)
KRT_ROICOLOR_INSTANTIATE(std::uint64_t)
KRT_ROICOLOR_INSTANTIATE(std::int64_t)
KRT_ROICOLOR_INSTANTIATE(double)
#undef KRT_ROICOLOR_INSTANTIATE

namespace {

// T must be the element type of the image, as chosen by the switch in ROIColorMex. low and high
// matter only when range is true, values only when it is false.
template <class T>
void ROIColorRun(const AutoPtr<myArray>& image, VectorNT<unsigned char>& mask, bool range, double low, double high,
                 const VectorNT<double>& values) {
    VectorNT<T> view;
    GetVectorNT(image, view);
    if (range)
        ROIColorRange(view, mask, low, high);
    else
        ROIColorValues(view, mask, values);
}

}  // namespace

extern "C" void ROIColorMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ROIColor", nlhs, 1, 1, nrhs, 2, 3, 0);

        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        // The argument count alone selects the form.
        const bool range = nrhs == 3;
        ArgumentTable table(nrhs);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csNumericArray;
        table.attributes[0] = atNonEmpty | at2d | atReal;
        if (range) {
            table.names[1] = "Low";
            table.names[2] = "High";
            for (int i = 1; i < 3; ++i) {
                table.classes[i] = csNumericArray;
                table.attributes[i] = atNonEmpty | atScalar | atReal;
            }
        } else {
            table.names[1] = "V";
            table.classes[1] = csNumericArray;
            // Unlike the other arguments, V has no atNonEmpty, so an empty list is accepted and
            // gives an all-zero mask.
            table.attributes[1] = atVector | atReal;
        }
        CheckArguments(args, table, 0);
        if (range) {
            // Element 0 of each bound is read later, so both must hold one. The last argument is
            // the one-based position, one more than the index into args.
            CheckHasElements(args[1], "Low", 2);
            CheckHasElements(args[2], "High", 3);
        }
        CSafeVector<AutoPtr<myArray>> in(nrhs);
        // From here on the arguments are reached through in; the entries of args are given up, so
        // the checks have to run before this loop.
        for (int i = 0; i < nrhs; ++i) {
            in[i] = AutoPtr<myArray>(args[i]);
            args[i].Reset();
        }
        const AutoPtr<myArray>& image = in[0];

        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> result = CreateMyNdArray(dims, MyType(mtLogical), false);
        // The output is assigned before it is filled; the mask obtained from result below still
        // writes into the same array.
        AssignOutput(outputs, result, 0);
        VectorNT<unsigned char> mask;
        GetVectorNT(result, mask);
        // Both workers depend on this clearing: ROIColorRange may return without writing and
        // ROIColorValues only sets bits. The length test keeps memset away from an empty array's
        // pointer.
        if (mask.GetLength() > 0) std::memset(mask.GetData(), 0, static_cast<size_t>(mask.GetLength()));

        double low = 0, high = 0;
        VectorNT<double> values;
        if (range) {
            GetValue(in[1], low, 0);
            GetValue(in[2], high, 0);
        } else {
            values.Init(in[1]->GetNumberOfElements());
            ConvertMyArray(in[1], values, false);
        }

        // Logical shares the unsigned char worker because its elements are stored as one byte
        // each, 0 or 1.
        switch (image->GetIppDataType()) {
            case ipp1u:
            case ipp8u: ROIColorRun<unsigned char>(image, mask, range, low, high, values); break;
            case ipp8s: ROIColorRun<signed char>(image, mask, range, low, high, values); break;
            case ipp16u: ROIColorRun<unsigned short>(image, mask, range, low, high, values); break;
            case ipp16s: ROIColorRun<short>(image, mask, range, low, high, values); break;
            case ipp32u: ROIColorRun<unsigned int>(image, mask, range, low, high, values); break;
            case ipp32s: ROIColorRun<int>(image, mask, range, low, high, values); break;
            case ipp32f: ROIColorRun<float>(image, mask, range, low, high, values); break;
            case ipp64u: ROIColorRun<std::uint64_t>(image, mask, range, low, high, values); break;
            case ipp64s: ROIColorRun<std::int64_t>(image, mask, range, low, high, values); break;
            case ipp64f: ROIColorRun<double>(image, mask, range, low, high, values); break;
            default: Fail("Unsupported type");
        }
    });
}
