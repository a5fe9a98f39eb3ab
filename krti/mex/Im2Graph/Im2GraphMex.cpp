// [From, To, Weight] = Im2GraphMex(ImSize, Connectivity)
// ImSize: the image's sizes, a vector of positive integers (one size stands for a
// single column, ImSize x 1). Connectivity: 4, 6, 8, 18 or 26. The outputs are three
// double vectors of equal length: each edge between neighbouring pixels stands once
// in each direction as (from, to, distance of the centres), nodes numbered by
// ZORARU's 1-based linear index.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "Strel/Mex2Conn.h"
#include "TypesConversion/GetValue.h"
#include "mex/Im2Graph/Image2Graph.h"

extern "C" void Im2GraphMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Im2Graph", nlhs, 3, 3, nrhs, 2, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "ImSize";
        table.classes[0] = csNumericArray;
        table.attributes[0] = atNonEmpty | atVector | atReal | atInteger | atPositive | atImage;
        table.names[1] = "Connectivity";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atScalar | atReal | atInteger | atPositive | atImage;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> imSize(args[0]);
        const int d = imSize->GetNumberOfElements();
        // A 1 x 0 size passes the non-empty check (only 0 x 0 is empty) but names no image.
        Require(d > 0, "ImSize must have at least one element");
        CVector2<int> sizes(d);
        for (int i = 0; i < d; ++i) {
            // Beyond the int range no graph fits the host's 32-bit vector lengths.
            double v = 0;
            GetValue(imSize, v, i);
            Require(v <= 2147483647.0, "Graph is too large");
            sizes[i] = static_cast<int>(v);
        }

        // Only the standard codes: the connectivity reader also knows 1, which has no
        // neighbours at all.
        AutoPtr<myArray> connArg(args[1]);
        int code = 0;
        GetValue(connArg, code, 0);
        Require(code == 4 || code == 6 || code == 8 || code == 18 || code == 26,
                "Scalar connectivity must be one of the following values: 4,6,8,18,26");
        CConnectivity conn;
        Mex2Conn(args[1], conn, d < 2 ? 2 : d, false);
        Image2Graph(sizes, conn, outputs);
    });
}
