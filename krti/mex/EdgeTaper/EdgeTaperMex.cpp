// EdgeTaperMex(Image, PSF) -> the image blended into its blurred copy near its edges, in
// the image's class (uint8, uint16, int16, single or double; other classes "Unsupported
// type"). Image and PSF: any numeric class, real, finite, at least 2 elements each,
// taken by value (a uint8 image is processed on 0..255). A PSF with fewer dimensions
// than the image gets trailing dimensions of size 1. The result is clamped to the
// image's range and rounded to the class.
#include <algorithm>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/EdgeTaper/EdgeTaper.h"

namespace {

void ReadEdgeTaperArguments(MexArgs& args) {
    ArgumentTable table(2);
    table.names[0] = "Image";
    table.classes[0] = csNumericArray;
    table.attributes[0] = atReal | atFinite;
    table.names[1] = "PSF";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atReal | atFinite;
    CheckArguments(args, table, 0);
}

// The array by value in double precision: the host data itself when it is double.
void EdgeTaperDoubleData(const AutoPtr<myArray>& array, ArrayNT<double>& a) {
    CVector2<int> dims;
    GetMyDims(array, dims);
    if (array->GetIppDataType() == ipp64f) {
        GetArrayNT(array, a);
        return;
    }
    a.Init(dims);
    ConvertMyArray(array, a, false);
}

bool EdgeTaperOutputClass(IppDataType type) {
    return type == ipp8u || type == ipp16u || type == ipp16s || type == ipp32f || type == ipp64f;
}

}  // namespace

extern "C" void EdgeTaperMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("EdgeTaper", nlhs, 1, 1, nrhs, 2, 2, 0);
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadEdgeTaperArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> psf(args[1]);

        Exception::Verify(image->GetNumberOfElements() >= 2, "Input image must have at least 2 elements", __FILE__,
                          __LINE__, 0);
        ArrayNT<double> a;
        EdgeTaperDoubleData(image, a);
        Exception::Verify(psf->GetNumberOfElements() >= 2, "PSF must have at least 2 elements", __FILE__, __LINE__,
                          0);
        ArrayNT<double> b;
        EdgeTaperDoubleData(psf, b);
        if (a.GetDimsNum() > b.GetDimsNum()) b.ExtendDimension(a.GetDimsNum());

        const CVector2<int> dims = a.GetDims();
        ArrayNT<double> c(dims);
        EdgeTaper(a, b, c);

        // Clamped to the image's range.
        const long long count = a.GetNumEl();
        double lo = a.GetData()[0], hi = a.GetData()[0];
        for (long long i = 1; i < count; ++i) {
            lo = std::min(lo, a.GetData()[i]);
            hi = std::max(hi, a.GetData()[i]);
        }
        for (long long i = 0; i < count; ++i) {
            double& v = c.GetData()[i];
            if (v < lo) v = lo;
            if (v > hi) v = hi;
        }

        const IppDataType type = image->GetIppDataType();
        Exception::Verify(EdgeTaperOutputClass(type), "Unsupported type", __FILE__, __LINE__, 0);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(type), false);
        ConvertToMyArray(c, output, false);
        AssignOutput(outputs, output, 0);
    });
}
