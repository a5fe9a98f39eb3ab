// GammaMex(Direction, Image[, parameters]) -> the image through a two-piece transfer curve
// or its inverse, same class and dimensions.
// Direction: "Fwd" or "Inv" (any case). Image: uint8, uint16, single or double (an
// empty image of any admitted class comes back empty). parameters: five numbers a
// (exponent), b (threshold), c (offset), d (gain), e (linear slope); [] or omitted
// gives the BT.709 curve (0.45, 0.018, -0.099, 1.099, 4.5).
// Forward, on the normalised value x: e x below b, else d x^a + c. Inverse, on y:
// y / e below b e, else ((y - c) / d)^(1/a). Integer classes go through a table per
// plane, floating classes are mapped per pixel; the planes are split into blocks that
// run in parallel.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NCT/ColorTrans.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

template <class T>
void ApplyGamma(const AutoPtr<myArray>& image, const AutoPtr<myArray>& result, const double* parameters,
                int direction) {
    ArrayNT<T> source, destination;
    GetArrayNT(image, source);
    GetArrayNT(result, destination);
    if (direction == 1)
        Gamma(source, destination, parameters);
    else
        iGamma(source, destination, parameters);
}

const char* kGammaDirections[] = {"Fwd", "Inv"};
const int kGammaDirectionValues[] = {1, 2};

}  // namespace

extern "C" void GammaMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Gamma", nlhs, 1, 1, nrhs, 2, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(3);
        table.names[0] = "Direction";
        table.classes[0] = csChar;
        table.attributes[0] = atVector | atReal;
        table.strings[0].strings = kGammaDirections;
        table.strings[0].values = kGammaDirectionValues;
        table.strings[0].count = 2;
        table.names[1] = "Image";
        table.classes[1] = csLogical | csNumericArray;
        table.attributes[1] = atReal;
        table.names[2] = "parameters";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atVector | atReal;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> directionArg(args[0]);
        AutoPtr<myArray> image(args[1]);
        AutoPtr<myArray> params(args[2]);
        for (int i = 0; i < 3; ++i) args[i].Reset();

        int direction = 1;
        GetValue(directionArg, direction, 0);
        CVector2<int> dims;
        GetMyDims(image, dims);

        double parameters[5] = {0.45, 0.018, -0.099, 1.099, 4.5};
        if (params.Get() != nullptr && params->GetNumberOfElements() > 0) {
            Require(params->GetNumberOfElements() == 5, "Gamma parameters vector must have 5 elements.");
            for (int i = 0; i < 5; ++i) GetValue(params, parameters[i], i);
        }

        AutoPtr<myArray> result = CreateMyNdArray(dims, MyType(image->GetIppDataType()), false);
        AssignOutput(outputs, result, 0);
        if (image->GetNumberOfElements() == 0) return;

        switch (image->GetIppDataType()) {
            case ipp8u: ApplyGamma<unsigned char>(image, result, parameters, direction); break;
            case ipp16u: ApplyGamma<unsigned short>(image, result, parameters, direction); break;
            case ipp32f: ApplyGamma<float>(image, result, parameters, direction); break;
            case ipp64f: ApplyGamma<double>(image, result, parameters, direction); break;
            default: Fail("unsupported type");
        }
    });
}
