// Ind2GrayMex(Image, ColorMap) -> grey image: every pixel the luminance of the colour-map
// row its index selects (0.299 R + 0.587 G + 0.114 B).
// Image: logical, uint8, uint16, single or double, real, any dimensions. uint8 and
// uint16 indices count from 0, single and double from 1 (clamped to the map's rows,
// NaN selects row 1). A logical image is read as double 0 and 1 (both select row 1)
// with the warning "Logical image is treated as Im2Double(Image,'Indexed')", and gives a
// double result; every other class keeps its class.
// ColorMap: N x 3, N >= 1, values in [0, 1] read by value whatever the class.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/Ind2Gray/Ind2Gray.h"

namespace {

template <class T>
void Ind2GrayViews(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, const Array2dT<double>& map) {
    VectorNT<T> in, out;
    GetVectorNT(image, in);
    GetVectorNT(output, out);
    Ind2Gray(in, out, map);
}

}  // namespace

extern "C" void Ind2GrayMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Ind2Gray", nlhs, 1, 1, nrhs, 2, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csUint8 | csUint16 | csSingle | csDouble;
        table.attributes[0] = atNonEmpty | atReal;
        table.names[1] = "ColorMap";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = atNonEmpty | at2d | atReal;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> colormap(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        const bool logical = image->GetIppDataType() == ipp1u;
        if (logical) WarnMsgTxt("Logical image is treated as Im2Double(Image,'Indexed')");
        AutoPtr<myArray> output =
            CreateMyNdArray(dims, logical ? MyType(mtDouble) : MyType(image->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);

        Require(colormap->GetN() == 3, "Second input argument, \"ColorMap\" should be of size N x 3");
        Array2dT<double> map(Size2d<int>(colormap->GetM(), 3), C1);
        ConvertMyArray(colormap, map, false);

        switch (image->GetIppDataType()) {
            case ipp8u: Ind2GrayViews<unsigned char>(image, output, map); break;
            case ipp16u: Ind2GrayViews<unsigned short>(image, output, map); break;
            case ipp32f: Ind2GrayViews<float>(image, output, map); break;
            case ipp64f: Ind2GrayViews<double>(image, output, map); break;
            case ipp1u: {
                VectorNT<unsigned char> bytes;
                GetVectorNT(image, bytes);
                VectorNT<double> values(bytes.GetLength()), out;
                for (int i = 0; i < bytes.GetLength(); ++i) values.GetData()[i] = bytes.GetData()[i] != 0 ? 1.0 : 0.0;
                GetVectorNT(output, out);
                Ind2Gray(values, out, map);
                break;
            }
            default: Fail("Unsupported type");
        }
    });
}
