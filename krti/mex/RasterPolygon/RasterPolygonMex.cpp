// RasterPolygonMex(X, Y[, RegionSize[, RegionSize2]]) -> logical mask
// X, Y: the vertex coordinates along the columns and the rows (1-based, the centre of
// the pixel in column c and row r at (c, r)), real finite vectors of any numeric class
// and of equal length, at least one vertex. The mask is 1 where the pixel centre lies
// inside the polygon by the even-odd rule (see Morphology/Poly2Mask.h).
// Size: without RegionSize, M = ceil(largest Y) rows and N = ceil(largest X) columns,
// each at least 1; RegionSize alone is [M N]; RegionSize and RegionSize2 are M and N.
// A size beyond the host's element count is refused before the mask is made.
// Its messages name it "Poly2Mask".
#include <cmath>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/Poly2Mask.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// Largest element, at least 1, rounded up.
double RasterPolygonExtent(const VectorNT<double>& v) {
    double largest = -1.7976931348623157e308;
    for (int i = 0; i < v.GetLength(); ++i) largest = std::fmax(largest, v.GetData()[i]);
    return std::fmax(std::ceil(largest), 1.0);
}

}  // namespace

extern "C" void RasterPolygonMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Poly2Mask", nlhs, 1, 1, nrhs, 2, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(4);
        const char* names[4] = {"X", "Y", "RegionSize", "RegionSize2"};
        const int attributes[4] = {atNonEmpty | atVector | atReal | atFinite, atNonEmpty | atVector | atReal | atFinite,
                                   atVector | atReal | atNonNegative | atInteger,
                                   atScalar | atReal | atNonNegative | atInteger};
        for (int i = 0; i < 4; ++i) {
            table.names[i] = names[i];
            table.classes[i] = csNumericArray;
            table.attributes[i] = attributes[i];
        }
        table.defaults[2] = EmptyArray();
        table.defaults[3] = EmptyArray();
        CheckArguments(args, table, 0);
        CheckHasElements(args[0], "X", 1);
        CheckHasElements(args[1], "Y", 2);

        AutoPtr<myArray> xs(args[0]), ys(args[1]), size1(args[2]), size2(args[3]);
        for (int i = 0; i < 4; ++i) args[i].Reset();

        const int n = xs->GetNumberOfElements();
        VectorNT<double> x(n), y(n);
        ConvertMyArray(xs, x, false);
        ConvertMyArray(ys, y, false);
        ClosePolygon(x, y);

        double rows = 0, columns = 0;
        if (size1->IsEmpty()) {
            rows = RasterPolygonExtent(y);
            columns = RasterPolygonExtent(x);
        } else if (size2->IsEmpty()) {
            Require(size1->GetNumberOfElements() == 2, "Region size is expected to be [width,height] format");
            GetValue(size1, rows, 0);
            GetValue(size1, columns, 1);
        } else {
            Require(size1->GetNumberOfElements() == 1, "Region size is expected to be scalar (width)");
            GetValue(size1, rows, 0);
            GetValue(size2, columns, 0);
        }
        const Size2d<int> size = CheckRequestedSize(rows, columns);
        VectorNT<int> xe, ye;
        GetPolygonEdges(x, y, xe, ye, 5);

        AutoPtr<myArray> mask = CreateMyMatrix(size, MyType(mtLogical), false);
        AssignOutput(outputs, mask, 0);
        Array2dT<unsigned char> view;
        GetArray2dT(mask, view);
        EdgesToMask(xe, ye, view);
    });
}
