// CornerMex(Image[, Method], "FilterCoefficients", c, "SensitivityFactor", k) -> the
// corner measure of every pixel, an array of the image's size.
// Image: every numeric class, real, two-dimensional, non-empty. Method: "Harris"
// (default) or "MinimumEigenvalue". The smoothing kernel is the outer product c * c'
// of the coefficients (odd count; default: five Gaussian samples, sigma 1.5, sum 1),
// used as given, not normalised. k (default 0.04) is Harris's only: given with
// "MinimumEigenvalue" it is refused.
// Classes: single and double are read in place; uint8, int8, uint16, int16 are mapped
// onto [0, 1] in single precision, int32 and uint32 in double precision; the result is
// double for double, int32 and uint32, single otherwise. Images with fewer than 3 rows
// or columns give zeros (no interior pixel to differentiate).
#include <memory>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"
#include "mex/Corner/Corner.h"

namespace {

const double kCornerDefaultCoefficients[5] = {0.120078384243213, 0.23388075658535, 0.292081718342872,
                                              0.23388075658535, 0.120078384243213};
const char* kCornerMethods[] = {"Harris", "MinimumEigenvalue"};
const int kCornerMethodValues[] = {0, 1};

}  // namespace

template <class T>
void DetectCorners(const Array2dT<T>& src, int method, const AutoPtr<myArray>& result, double k,
                   const VectorNT<double>& c) {
    Array2dT<T> dst;
    GetArray2dT(result, dst);
    const int n = c.GetLength();
    const double* cv = c.GetData();
    std::unique_ptr<Filter<T>> filter;
    {
        Array2dT<T> kernel(Size2d<int>(n, n), C1);
        for (int j = 0; j < n; ++j) {
            T* row = kernel.GetRowData(j);
            for (int i = 0; i < n; ++i) row[i] = static_cast<T>(cv[i] * cv[j]);
        }
        filter.reset(new Filter1<T>(kernel));
    }
    const Size2d<int> size = src.GetRoiSize();
    if (method == 0) {
        HarrisCorner<T> corner(size, filter.get());
        corner.sensitivity = k;
        corner.Compute(src, dst);
    } else if (method == 1) {
        MinEigCorner<T> corner(size, filter.get());
        corner.Compute(src, dst);
    } else {
        Fail("Illegal value");
    }
}

template void DetectCorners<float>(const Array2dT<float>&, int, const AutoPtr<myArray>&, double,
                                   const VectorNT<double>&);
template void DetectCorners<double>(const Array2dT<double>&, int, const AutoPtr<myArray>&, double,
                                    const VectorNT<double>&);

extern "C" void CornerMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Corner", nlhs, 1, 1, nrhs, 1, 6, 0);

        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        VectorNT<double> coefficients;
        const AutoPtr<myA> coefArg = ParsePropertyValues("FilterCoefficients", args, AutoPtr<myA>(), 0x20000,
                                                         atNonEmpty | atVector | atReal);
        if (coefArg.Get() != nullptr) {
            AutoPtr<myArray> coef(coefArg);
            const int n = static_cast<int>(coef->GetNumberOfElements());
            coefficients = VectorNT<double>(n);
            ConvertMyArray(coef, coefficients, false);
            Require(n % 2 == 1, "'FilterCoefficients' must have an odd number of elements");
        } else {
            coefficients = VectorNT<double>(5);
            for (int i = 0; i < 5; ++i) coefficients.GetData()[i] = kCornerDefaultCoefficients[i];
        }
        const AutoPtr<myA> kArg = ParsePropertyValues("SensitivityFactor", args, AutoPtr<myA>(), 0x20000,
                                                      atNonEmpty | atScalar | atReal | atNonNegative);
        double k = 0.04;
        if (kArg.Get() != nullptr) GetValue(AutoPtr<myArray>(kArg), k, 0);

        const int left = args.GetSize();
        // An empty method ('') takes the default.
        if (left > 1 && args[1].Get() != nullptr && args[1]->GetClassSet() == csChar &&
            args[1]->GetNumberOfElements() == 0)
            args[1].Reset();
        ArgumentTable table(left);
        const char* names[6] = {"Image", "Method", "", "", "", ""};
        for (int i = 0; i < left; ++i) table.names[i] = names[i];
        table.classes[0] = 0x20000;
        table.attributes[0] = atNonEmpty | at2d | atReal | atImage;
        if (left > 1) {
            table.classes[1] = csChar;
            table.strings[1].strings = kCornerMethods;
            table.strings[1].values = kCornerMethodValues;
            table.strings[1].count = 2;
        }
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        int method = 0;
        if (left > 1 && args[1].Get() != nullptr && args[1]->GetNumberOfElements() > 0) {
            GetValue(AutoPtr<myArray>(args[1]), method, 0);
        }
        Require(method == 0 || kArg.Get() == nullptr,
                "'ScaleFactor' property is only applicable to 'Harris' corners.");
        const int M = image->GetM(), N = image->GetN();
        const IppDataType type = image->GetIppDataType();
        const bool dbl = type == ipp64f || type == ipp32s || type == ipp32u;
        AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(M, N), MyType(dbl ? mtDouble : mtSingle), false);
        AssignOutput(outputs, result, 0);

        switch (type) {
            case ipp8u:
            case ipp8s:
            case ipp16u:
            case ipp16s: {
                Array2dT<float> work(Size2d<int>(M, N), C1);
                ConvertMyArray(image, work, true);
                DetectCorners<float>(work, method, result, k, coefficients);
                break;
            }
            case ipp32s:
            case ipp32u: {
                Array2dT<double> work(Size2d<int>(M, N), C1);
                ConvertMyArray(image, work, true);
                DetectCorners<double>(work, method, result, k, coefficients);
                break;
            }
            case ipp32f: {
                Array2dT<float> view;
                GetArray2dT(image, view);
                DetectCorners<float>(view, method, result, k, coefficients);
                break;
            }
            case ipp64f: {
                Array2dT<double> view;
                GetArray2dT(image, view);
                DetectCorners<double>(view, method, result, k, coefficients);
                break;
            }
            default: Fail("Unsupported type");
        }
    });
}
