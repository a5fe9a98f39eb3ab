// BwMorphMex(operation, BW[, iterations])
// One of the named binary operations ("bothat", "bridge", "clean", "close", "diag",
// "dilate", "erode", "fatten", "fill", "hbreak", "majority", "perim4", "perim8",
// "open", "remove", "shrink", "skel" or "skeleton", "spur", "thicken", "thin",
// "tophat"; whole names, any case) applied to a two-dimensional binary image,
// `iterations` times (default 1; Inf until the image stops changing; a value between
// 0 and 1 counts as 1). The result is logical, of the image's size. Every non-zero
// element of a non-logical image is set (NaN too). "fatten", "hbreak", "shrink",
// "skel" and "spur" run on the transposed image.
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwMorph.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kBwMorphNames[] = {"bothat", "bridge", "clean",  "close",  "diag",     "dilate", "erode", "fatten",
                               "fill",   "hbreak", "majority", "perim4", "perim8", "open",   "remove", "shrink",
                               "skel",   "skeleton", "spur",  "thicken", "thin",    "tophat"};
const int kBwMorphCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 14, 15, 16, 16, 17, 18, 19, 20};
const unsigned char kBwMorphTransposed[21] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0};

}  // namespace

extern "C" void BwMorphMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwMorph", nlhs, 1, 1, nrhs, 2, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(3);
        table.names[0] = "Operation";
        table.classes[0] = csChar;
        table.attributes[0] = atNonEmpty | atVector;
        table.strings[0].strings = kBwMorphNames;
        table.strings[0].values = kBwMorphCodes;
        table.strings[0].count = 22;
        table.names[1] = "Image";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = at2d | atReal | atImage;
        table.names[2] = "Iterations";
        table.classes[2] = csNumericArray | csLogical;
        table.attributes[2] = atPositive;
        table.defaults[2] = SimpleArray(1.0);
        CheckArguments(args, table, 0);
        AutoPtr<myArray> opArg(args[0]), image(args[1]), countArg(args[2]);
        const int M = image->GetM(), N = image->GetN();
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (static_cast<long long>(M) * N == 0) return;
        int op = 0, count = 0;
        GetValue(opArg, op, 0);
        GetValue(countArg, count, 0);
        Array2dT<unsigned char> bw;
        GetBinaryImage(image, bw);
        Array2dT<unsigned char> result;
        GetArray2dT(output, result);
        if (op >= 0 && op <= 20 && kBwMorphTransposed[op]) {
            Array2dT<unsigned char> e(Size2d<int>(N, M), C1), f(Size2d<int>(N, M), C1);
            Transpose(bw, e);
            BwMorph(e, f, op, count);
            Transpose(f, result);
        } else {
            BwMorph(bw, result, op, count);
        }
    });
}
