// MorphReconstructMex(Marker, Mask[, Connectivity]) -> reconstruction by dilation of the
// marker under the mask, of the marker's class and dimensions.
// Marker, Mask: logical, uint8, int8, uint16, int16, single or double, real, of equal
// dimensions and class. Connectivity: a scalar (4, 6, 8, 18, 26, 1) or a 3 x ... x 3
// array of 0 and 1; absent or empty: every neighbour of the 3 x ... x 3 block.
// Logical images are reconstructed as binary images (every non-zero element set) and
// come back as 0 and 1. A marker above the mask is refused by the reconstruction.
// Its messages name it "Morphological Reconstruction".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/ImReconstruct.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

template <class T>
void MorphReconstructTyped(const AutoPtr<myArray>& marker, const AutoPtr<myArray>& mask,
                           const AutoPtr<myArray>& output, const CConnectivity& conn) {
    ArrayNT<T> j, i, o;
    GetArrayNT(marker, j);
    GetArrayNT(mask, i);
    GetArrayNT(output, o);
    ImReconstruct(j, i, o, conn);
}

void MorphReconstructLogical(const AutoPtr<myArray>& marker, const AutoPtr<myArray>& mask,
                             const AutoPtr<myArray>& output, const CConnectivity& conn, const CVector2<int>& dims) {
    ArrayNT<unsigned char> j(dims), i(dims), o;
    ConvertMyArrayToBinary(marker, j, false);
    ConvertMyArrayToBinary(mask, i, false);
    GetArrayNT(output, o);
    ImReconstructLogical(j, i, o, conn);
    unsigned char* d = o.GetData();
    const int n = o.GetNumEl();
    for (int k = 0; k < n; ++k) d[k] = static_cast<unsigned char>(d[k] >> 7);
}

}  // namespace

extern "C" void MorphReconstructMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Morphological Reconstruction", nlhs, 1, 1, nrhs, 2, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(3);
        const int images = csLogical | csUint8 | csInt8 | csUint16 | csInt16 | csSingle | csDouble;
        table.names[0] = "Marker";
        table.classes[0] = images;
        table.attributes[0] = atReal;
        table.names[1] = "Mask";
        table.classes[1] = images;
        table.attributes[1] = atReal;
        table.names[2] = "Connectivity";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atReal | atInteger;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> marker(args[0]);
        AutoPtr<myArray> mask(args[1]);
        AutoPtr<myArray> connArg(args[2]);
        args[0].Reset();
        args[1].Reset();
        args[2].Reset();

        CVector2<int> dims, maskDims;
        GetMyDims(marker, dims);
        GetMyDims(mask, maskDims);
        Exception::Verify(dims == maskDims, "Marker and Mask must have the same dimensions", __FILE__, __LINE__, 0);
        Exception::Verify(marker->GetIppDataType() == mask->GetIppDataType(),
                          "Marker & Mask images must be of the same data type", __FILE__, __LINE__, 0);

        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(marker->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);
        if (marker->GetNumberOfElements() == 0 && mask->GetNumberOfElements() == 0) return;

        CConnectivity conn;
        Mex2Conn(AutoPtr<myA>(connArg), conn, dims.GetSize(), true);
        switch (marker->GetIppDataType()) {
            case ipp1u: MorphReconstructLogical(marker, mask, output, conn, dims); break;
            case ipp8u: MorphReconstructTyped<unsigned char>(marker, mask, output, conn); break;
            case ipp8s: MorphReconstructTyped<signed char>(marker, mask, output, conn); break;
            case ipp16u: MorphReconstructTyped<unsigned short>(marker, mask, output, conn); break;
            case ipp16s: MorphReconstructTyped<short>(marker, mask, output, conn); break;
            case ipp32f: MorphReconstructTyped<float>(marker, mask, output, conn); break;
            case ipp64f: MorphReconstructTyped<double>(marker, mask, output, conn); break;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
