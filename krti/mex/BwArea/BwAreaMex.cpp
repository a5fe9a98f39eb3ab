// BwAreaMex(BW)
// The area of the foreground of a two-dimensional binary image as one double: every
// 2 x 2 window adds a weight by its pattern, so an isolated pixel counts 1, a filled
// rectangle its pixel count, and diagonal arrangements fractions. Every non-zero element
// of a non-logical image is set (NaN too).
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwArea.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

extern "C" void BwAreaMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwArea", nlhs, 1, 1, nrhs, 1, 1, 0);
        MexArgs args(1);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(1);
        table.names[0] = "bwImage";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atReal | at2d;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        const int M = image->GetM(), N = image->GetN();
        AutoPtr<myArray> output = CreateMyVector(1, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);
        double area = 0;
        if (static_cast<long long>(M) * N > 0) {
            Array2dT<unsigned char> bw;
            GetBinaryImage(image, bw);
            area = BwArea(bw);
        }
        SetValue(output, area, 0);
    });
}
