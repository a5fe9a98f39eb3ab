// WatershedNMex(Image[, Connectivity]) -> double label image of the image's dimensions
// Every regional minimum of the image (for the connectivity) seeds one basin,
// numbered in column order of the minima; basins are flooded over the image and the
// elements where two basins meet hold 0. Image: logical or numeric (not 64-bit
// integers), real, non-empty. Connectivity absent or empty: every neighbour of the
// 3 x ... x 3 block.
// Its messages name it "Watershed".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwLabeln.h"
#include "Morphology/ImRegionalMax.h"
#include "Morphology/Watershed.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

template <class T>
void WatershedN(const ArrayNT<T>& image, ArrayNT<double>& output, const CConnectivity& conn) {
    ArrayNT<unsigned char> minima(image.GetDims());
    ImRegionalMin(image, minima, conn);
    ArrayNT<int> labels(image.GetDims());
    BwLabeln(minima, labels, conn);
    Watershed(image, labels, labels, conn);
    const int n = labels.GetNumEl();
    const int* src = labels.GetData();
    double* dst = output.GetData();
    for (int k = 0; k < n; ++k) dst[k] = static_cast<double>(src[k]);
}

template <class T>
void WatershedNView(const AutoPtr<myArray>& image, ArrayNT<double>& output, const CConnectivity& conn) {
    ArrayNT<T> view;
    GetArrayNT(image, view);
    WatershedN(view, output, conn);
}

}  // namespace

extern "C" void WatershedNMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Watershed", nlhs, 1, 1, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[0] = atNonEmpty | atReal | atImage;
        table.names[1] = "Connectivity";
        table.classes[1] = UINT8Types() | csLogical | csNumericArray;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> connArg(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        CConnectivity conn;
        Mex2Conn(AutoPtr<myA>(connArg), conn, dims.GetSize(), true);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);
        ArrayNT<double> out;
        GetArrayNT(output, out);
        if (image->GetNumberOfElements() == 0) return;
        switch (image->GetIppDataType()) {
            case ipp1u:
            case ipp8u: WatershedNView<unsigned char>(image, out, conn); break;
            case ipp8s: WatershedNView<signed char>(image, out, conn); break;
            case ipp16u: WatershedNView<unsigned short>(image, out, conn); break;
            case ipp16s: WatershedNView<short>(image, out, conn); break;
            case ipp32f: WatershedNView<float>(image, out, conn); break;
            case ipp64f: WatershedNView<double>(image, out, conn); break;
            case ipp32u:
            case ipp32s: {
                ArrayNT<double> copy(dims);
                ConvertMyArray(image, copy, false);
                WatershedN(copy, out, conn);
                break;
            }
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
