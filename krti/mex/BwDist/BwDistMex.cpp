// BwDistMex(BW[, metric])
// The distance of every element of a two- or three-dimensional binary image to the
// nearest set element, as a single array of the image's size. metric: "euclidean"
// (default), "cityblock", "chessboard", "quasi-euclidean" or "fastmarching" (two
// dimensions only), matched whole and without regard to case. Every non-zero element
// of a non-logical image is set (NaN too). An image without any set element gives
// +Inf everywhere, under every metric and in any number of dimensions.
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwDist.h"
#include "Morphology/DistanceArguments.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

extern "C" void BwDistMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwDist", nlhs, 1, 1, nrhs, 1, 2, 0);
        MexArgs args(2);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(2);
        SetDistanceArguments(table);
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]), metricArg(args[1]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtSingle), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;
        int metric = 0;
        GetValue(metricArg, metric, 0);
        Require(static_cast<unsigned>(metric) <= 4u, "Unsupported norm type");
        ArrayNT<unsigned char> bw;
        GetBinaryImage(image, bw);
        ArrayNT<float> result;
        GetArrayNT(output, result);
        BwDistMap(bw, result, metric, false);
    });
}
