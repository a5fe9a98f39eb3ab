// BwEulerMex(BW[, Connectivity])
// The Euler number of a two-dimensional binary image (objects minus holes) as a double:
// objects under connectivity 4 or 8 (default 8), holes under the other one. Every
// non-zero element of a non-logical image is set (NaN too).
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwEuler.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

extern "C" void BwEulerMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwEuler", nlhs, 1, 1, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(2);
        table.names[0] = "bwImage";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atReal | at2d;
        table.names[1] = "connectivity";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = atScalar | atInteger;
        table.defaults[1] = SimpleArray(8.0);
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]), conn(args[1]);
        AutoPtr<myArray> output = CreateMyVector(1, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);
        const int M = image->GetM(), N = image->GetN();
        double c = 0;
        GetValue(conn, c, 0);
        Require(c == 4 || c == 8, "Unsupported connectivity type, \nconnectivity must be 4 or 8");
        double euler = 0;
        if (static_cast<long long>(M) * N > 0) {
            Array2dT<unsigned char> bw;
            GetBinaryImage(image, bw);
            euler = BwEuler(bw, static_cast<int>(c));
        }
        SetValue(output, euler, 0);
    });
}
