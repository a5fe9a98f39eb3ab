// BwPerimMex(BW[, Connectivity])
// The perimeter pixels of the objects of a binary image of any number of dimensions, as
// a logical array of its size: object pixels with at least one neighbour, under the
// connectivity, that is background or lies outside the image. Every non-zero element
// of a non-logical image is set (NaN too).
// Connectivity: a scalar (1, 4, 6, 8, 18, 26) or a 3 x ... x 3 mask, fitted to the
// image's number of dimensions; absent or empty: the face neighbours (4 for a matrix,
// 6 for a volume). A matrix is one plane: a three-dimensional connectivity applies as
// its middle plane (6 reads as 4, 18 and 26 as 8), so background is not assumed above
// and below it. Masks that are exactly the 4- or 8-neighbourhood of a matrix take the
// two-dimensional road; every other mask (the four diagonals, say) is used cell by cell.
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwPerim.h"
#include "Morphology/MorphFrame.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

extern "C" void BwPerimMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwPerim", nlhs, 1, 1, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(2);
        table.names[0] = "bwImage";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atReal;
        table.names[1] = "Connectivity";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | atInteger;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;
        const int d = dims.GetSize();
        // Fitted to the image's own dimensions: a larger mask keeps its central section.
        CConnectivity conn;
        Mex2Conn(args[1], conn, d, false);
        ArrayNT<unsigned char> bw;
        GetBinaryImage(image, bw);
        ArrayNT<unsigned char> perimeter;
        GetArrayNT(output, perimeter);
        const int code = d == 2 ? Conn2dCode(conn) : 0;
        if (code != 0) {
            BwPerim(bw, perimeter, code);
        } else {
            BwPerim(bw, perimeter, conn);
        }
    });
}
