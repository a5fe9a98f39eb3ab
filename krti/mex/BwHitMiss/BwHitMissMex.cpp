// BwHitMissMex(BW, SE1, SE2)
// Binary hit-or-miss of an N-dimensional image: the result (logical, the image's size)
// is true where SE1 fits the foreground and SE2 the background around the element;
// positions outside the image never prevent a hit. Each element is a mask (cells not 0
// set) or a cell array of masks applied one after the other. Every non-zero element of a
// non-logical image is foreground (NaN too).
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwHitMiss.h"
#include "Strel/Mex2Strel.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

extern "C" void BwHitMissMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwHitMiss", nlhs, 1, 1, nrhs, 3, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(3);
        table.names[0] = "bwImage";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atReal;
        table.names[1] = "Strel1";
        table.classes[1] = csNumericArray | csLogical | csCell;
        table.names[2] = "Strel2";
        table.classes[2] = csNumericArray | csLogical | csCell;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;
        ArrayNT<unsigned char> bw;
        GetBinaryImage(image, bw);
        CStrel hit, miss;
        Mex2Strel(args[1], dims.GetSize(), hit);
        Mex2Strel(args[2], dims.GetSize(), miss);
        ArrayNT<unsigned char> dst;
        GetArrayNT(output, dst);
        BwHitMiss(bw, dst, hit, miss);
    });
}
