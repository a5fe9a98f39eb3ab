// LabelCCMex(bwImage[, connectivity]) -> [labels, n]
// bwImage: logical or numeric, real, not 0 x 0; every non-zero element (NaN
// included) is foreground. connectivity: a scalar (1, 4, 6, 8, 18, 26) or a
// 3 x ... x 3 array of 0 and 1; absent or empty: every neighbour of the 3 x ... x 3
// block. labels: double, the image's dimensions, 0 for background and 1..n for the
// components, numbered in column order by each component's first element; n (on
// request): their count.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwLabeln.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

extern "C" void LabelCCMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("LabelCC", nlhs, 1, 2, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(2);
        table.names[0] = "bwImage";
        table.classes[0] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[0] = atNonEmpty | atReal | atImage;
        table.names[1] = "connectivity";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | atInteger;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> connArg(args[1]);
        args[0].Reset();
        args[1].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        // Every element of the labels is written below (a failed call's outputs are
        // dropped by the host), so the array is not cleared first.
        AutoPtr<myArray> labelsOut = CreateMyNdArrayUncleared(dims, MyType(mtDouble));
        AssignOutput(outputs, labelsOut, 0);
        AutoPtr<myArray> countOut;
        if (nlhs > 1) {
            countOut = CreateMyVector(1, MyType(mtDouble), false);
            AssignOutput(outputs, countOut, 1);
            static_cast<double*>(countOut->GetPr())[0] = 0.0;
        }
        if (image->GetNumberOfElements() == 0) return;

        CConnectivity conn;
        Mex2Conn(AutoPtr<myA>(connArg), conn, dims.GetSize(), true);
        ArrayNT<unsigned char> bw;
        GetBinaryImage(image, bw);
        // The labels go straight into the double output.
        ArrayNT<double> out;
        GetArrayNT(labelsOut, out);
        const int n = BwLabeln(bw, out, conn);
        if (nlhs > 1) static_cast<double*>(countOut->GetPr())[0] = static_cast<double>(n);
    });
}
