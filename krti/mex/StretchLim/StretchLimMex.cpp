// StretchLimMex(Image[, Tolerance]) -> 2 x C double: column c holds the low and the high
// contrast-stretch limit of channel c, in the normalised scale of the image's class.
// Image: uint8, uint16, int16, single or double, non-empty, at most three dimensions
// (C = the third). Tolerance: t (low t, high 1 - t) or [low high], values in [0, 1],
// low not above high; default [0.01 0.99].
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/StretchLim/StretchLim.h"

extern "C" void StretchLimMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("StretchLim", nlhs, 1, 1, nrhs, 1, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Image";
        table.classes[0] = csUint8 | csUint16 | csInt16 | csSingle | csDouble;
        table.attributes[0] = atNonEmpty | at3d | atReal;
        table.names[1] = "Tolerance";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atVector | atReal;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> tolerance(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int channels = dims.GetSize() == 3 ? dims[2] : 1;
        AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(2, channels), MyType(mtDouble), false);
        AssignOutput(outputs, result, 0);

        double low = 0.01, high = 0.99;
        if (tolerance.Get() != nullptr) {
            const int n = tolerance->GetNumberOfElements();
            Require(n == 1 || n == 2, "Second input argument, \"Tolerance\" should have 1 or 2 elements");
            GetValue(tolerance, low, 0);
            if (n == 1)
                high = 1 - low;
            else
                GetValue(tolerance, high, 1);
            Require(low >= 0 && low <= 1 && high >= 0 && high <= 1,
                    "Second input argument, \"Tolerance\" must have values between 0 to 1");
            Require(low <= high, "\"Tolerance\" values must be non-decreasing");
        }

        Array2dT<double> view;
        GetArray2dT(result, view);
        StretchLim(image, view, channels, GetStretchLimBins(image), &low, &high);
    });
}
