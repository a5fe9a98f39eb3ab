// BwUltErodeMex(BW[, metric[, Connectivity]])
// The ultimate erosion of a two- or three-dimensional binary image, as a logical array
// of its size: the regional maxima, under the connectivity, of the distance of every
// object element to the nearest background element (0 on the background). metric:
// "euclidean" (default), "cityblock", "chessboard", "quasi-euclidean" or
// "fastmarching" (two dimensions only), matched whole and without regard to case.
// Connectivity: 1, 4, 6, 8, 18 or 26; default every neighbour of the image's
// dimensions (8 for a matrix, 26 for a volume), so each object of a volume is judged
// as a whole rather than plane by plane. An image without background is one plateau:
// every element is set. Every non-zero element of a non-logical image is set (NaN too).
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwDist.h"
#include "Morphology/DistanceArguments.h"
#include "Morphology/ImRegionalMax.h"
#include "Strel/Connectivity.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

extern "C" void BwUltErodeMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwUltErode", nlhs, 1, 1, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(3);
        SetDistanceArguments(table);
        table.names[2] = "Connectivity";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atNonEmpty | atScalar | atReal | atInteger;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]), metricArg(args[1]);
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(mtLogical), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;
        int metric = 0;
        GetValue(metricArg, metric, 0);
        Require(static_cast<unsigned>(metric) <= 4u, "Unsupported norm type");
        const int d = dims.GetSize();
        int connectivity = d == 2 ? 8 : 26;
        if (args[2].Get() != nullptr) GetValue(AutoPtr<myArray>(args[2]), connectivity, 0);
        const CConnectivity conn(connectivity, d);
        ArrayNT<unsigned char> bw;
        GetBinaryImage(image, bw);
        // The distance of every object element to the background.
        ArrayNT<float> distance(dims);
        BwDistMap(bw, distance, metric, true);
        ArrayNT<unsigned char> maxima;
        GetArrayNT(output, maxima);
        ImRegionalMax(distance, maxima, conn);
    });
}
