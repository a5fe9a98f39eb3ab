// DctMtxMex(Size) -> N x N double matrix D of the orthonormal DCT-II:
// D(k, n) = c(k) sqrt(2/N) cos(pi (2n + 1) k / (2N)), c(0) = 0.7071067811865475, else 1,
// so D times a column of N samples gives their DCT. Size: a positive integer scalar of
// any numeric class.
// Its messages name it "DCT Matrix". An N whose N x N doubles no host array can hold
// (more than 2^31 - 1 bytes) fails with "Zoraru failed to allocate memory.", whatever
// its class, before anything is allocated.
#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/DctMtx/DctMtx.h"

namespace {
void CheckDctMtxArguments(MexArgs& args) {
    ArgumentTable table(1);
    table.names[0] = "Size";
    table.classes[0] = csNumericArray;
    table.attributes[0] = atNonEmpty | atScalar | atReal | atInteger | atPositive;
    CheckArguments(args, table, 0);
}
}  // namespace

extern "C" void DctMtxMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("DCT Matrix", nlhs, 1, 1, nrhs, 1, 1, 0);
        MexArgs args(1);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        CheckDctMtxArguments(args);

        AutoPtr<myArray> sizeArg(args[0]);
        // Read as double, so that a size beyond int is seen as it is, not saturated.
        double n = 0;
        GetValue(sizeArg, n, 0);
        // An N x N double matrix the host cannot hold (more than 2^31 - 1 bytes) fails as its
        // creation would, whatever the size's class and value, before anything is allocated.
        const Size2d<int> size =
            CheckRequestedSize(n, n, static_cast<int>(sizeof(double)), "Zoraru failed to allocate memory.");
        const int N = size.width;
        AutoPtr<myArray> output = CreateMyMatrix(size, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);
        Array2dT<double> view;
        GetArray2dT(output, view, true);
        DctMtx(N, view);
        Transpose(view);
    });
}
