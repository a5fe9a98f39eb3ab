// BwAreaOpenMex(BW, Area[, Connectivity])
// Clears every connected object of an N-dimensional binary image with fewer than Area
// elements; the result is logical, of the image's size. Every non-zero element of a
// non-logical image is set (NaN too). Area is read as an integer, saturated to the int
// range. Connectivity: a scalar (4, 6, 8, 18, 26) or a 3 x ... x 3 mask; default every
// neighbour of the cube (8 for a matrix, 26 for a volume).
#include <cmath>

#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwAreaOpen.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

extern "C" void BwAreaOpenMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwAreaOpen", nlhs, 1, 1, nrhs, 2, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(3);
        table.names[0] = "Image";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atReal;
        table.names[1] = "Area";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = atScalar | atInteger;
        table.names[2] = "Connectivity";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atInteger | atPositive;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]), area(args[1]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;
        double value = 0;
        GetValue(area, value, 0);
        // Saturated to the int range (an area beyond it clears every object).
        const int minArea = value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1
                                                                                        : static_cast<int>(value);
        CConnectivity conn;
        Mex2Conn(AutoPtr<myA>(args[2]), conn, dims.GetSize(), true);
        ArrayNT<unsigned char> bw;
        GetBinaryImage(image, bw);
        ArrayNT<unsigned char> dst;
        GetArrayNT(output, dst);
        BwAreaOpen(bw, dst, minArea, 1, conn);
    });
}
