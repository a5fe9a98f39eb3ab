// ImImposeMinMex(Img, Mask[, Connectivity]) -> the image with its regional minima
// imposed at the marker's set elements (the second input, named "Mask", is the
// marker: logical or numeric, every non-zero element, NaN included, is set).
// Img: uint8, int8, uint16, int16, single or double, real; the result has its class
// and dimensions: the class minimum (-Inf for single and double) at the marker,
// values of at least the image plus h elsewhere. Connectivity absent or empty: every
// neighbour of the 3 x ... x 3 block. An empty image gives its empty result.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/ImImposeMin.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

template <class T>
void ImImposeMinTyped(const AutoPtr<myArray>& image, const ArrayNT<unsigned char>& marker,
                      const AutoPtr<myArray>& output, const CConnectivity& conn) {
    ArrayNT<T> src, dst;
    GetArrayNT(image, src);
    GetArrayNT(output, dst);
    ImImposeMin(src, marker, dst, conn);
}

}  // namespace

extern "C" void ImImposeMinMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImImposeMin", nlhs, 1, 1, nrhs, 2, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(3);
        table.names[0] = "Img";
        table.classes[0] = UINT8Types() | csInt8 | csUint16 | csInt16 | csSingle | csDouble;
        table.attributes[0] = atReal | atImage;
        table.names[1] = "Mask";
        table.classes[1] = csLogical | csNumericArray;
        table.attributes[1] = atReal | atImage;
        table.names[2] = "Connectivity";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atReal | atInteger;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> markerArg(args[1]);
        AutoPtr<myArray> connArg(args[2]);
        args[0].Reset();
        args[1].Reset();
        args[2].Reset();

        const IppDataType type = image->GetIppDataType();
        CVector2<int> dims, markerDims;
        GetMyDims(image, dims);
        GetMyDims(markerArg, markerDims);
        Exception::Verify(dims == markerDims, "Marker and Mask must have the same dimensions", __FILE__, __LINE__, 0);
        ArrayNT<unsigned char> marker;
        GetBinaryImage(markerArg, marker);
        CConnectivity conn;
        Mex2Conn(AutoPtr<myA>(connArg), conn, dims.GetSize(), true);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(type), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;
        switch (type) {
            case ipp8u: ImImposeMinTyped<unsigned char>(image, marker, output, conn); break;
            case ipp8s: ImImposeMinTyped<signed char>(image, marker, output, conn); break;
            case ipp16u: ImImposeMinTyped<unsigned short>(image, marker, output, conn); break;
            case ipp16s: ImImposeMinTyped<short>(image, marker, output, conn); break;
            case ipp32f: ImImposeMinTyped<float>(image, marker, output, conn); break;
            case ipp64f: ImImposeMinTyped<double>(image, marker, output, conn); break;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
