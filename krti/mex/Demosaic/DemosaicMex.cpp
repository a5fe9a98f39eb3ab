// DemosaicMex(Image, BayerGrid) -> the M x N x 3 RGB image (planes red, green, blue) of a
// Bayer-pattern image, in its class.
//   Image: uint8 or uint16, real, 2-D; an empty image gives an empty M x N x 3 array.
//   BayerGrid: "BGGR", "RGGB", "GBRG" or "GRBG" (any letter case, whole word): the
//     colours of the image's top-left 2 x 2 block, row by row.
// The interpolation is the platform's colour-filter-array conversion. The library sees
// the host matrix transposed, so the two asymmetric grid names exchange their codes.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/ConvertBlock.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NCT/NCT.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kDemosaicGrids[] = {"BGGR", "RGGB", "GBRG", "GRBG"};
const int kDemosaicCodes[] = {ippiBayerBGGR, ippiBayerRGGB, ippiBayerGRBG, ippiBayerGBRG};

void DemosaicArguments(MexArgs& args) {
    ArgumentTable table(2);
    table.names[0] = "Image";
    table.classes[0] = csUint8 | csUint16;
    table.attributes[0] = atReal | at2d;
    table.names[1] = "BayerGrid";
    table.classes[1] = csChar;
    table.attributes[1] = atNonEmpty | atVector;
    table.strings[1].strings = kDemosaicGrids;
    table.strings[1].values = kDemosaicCodes;
    table.strings[1].count = 4;
    CheckArguments(args, table, 0);
}

template <class T>
void DemosaicT(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, int code) {
    Array2dT<T> mosaic;
    GetArray2dT(image, mosaic, true);
    const Size2d<int> size = mosaic.GetRoiSize();
    Array2dT<T> rgb(size, C3);
    Exception::VerifyIPP(ippiCFAToRGB(mosaic, rgb, static_cast<IppiBayerGrid>(code), 0), __FILE__, __LINE__);
    Array2dT<T> all;
    GetArray2dT(output, all, true);
    Array2dT<T> planes[3];
    for (int i = 0; i < 3; ++i) all.GetRoiView(Roi2d<int>(0, i * size.height, size.width, size.height), planes[i]);
    ConvertBlock(rgb, planes[0], planes[1], planes[2]);
}

}  // namespace

extern "C" void DemosaicMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Demosaic", nlhs, 1, 1, nrhs, 2, 2, 0);
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        DemosaicArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> grid(args[1]);
        const int m = image->GetM(), n = image->GetN();
        int code = 0;
        GetValue(grid, code, 0);
        CVector2<int> dims(3);
        dims[0] = m;
        dims[1] = n;
        dims[2] = 3;
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(image->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);
        if (image->IsEmpty()) return;
        switch (image->GetIppDataType()) {
            case ipp8u: DemosaicT<unsigned char>(image, output, code); break;
            case ipp16u: DemosaicT<unsigned short>(image, output, code); break;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
