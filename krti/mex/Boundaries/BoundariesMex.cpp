// [B, L, K, P] = BoundariesMex(BW[, connectivity][, "Holes" | "NoHoles"])
// The boundaries of the objects of a two-dimensional binary image (and of their holes,
// unless "NoHoles"; the option may stand at any place and ignores case) as a column
// cell array of m x 2 double [row, column] lists, each running clockwise in the
// display from and back to the region's first pixel in column order; objects first,
// then holes. L: single label matrix (objects 1 .. K, then the holes); K: the number
// of objects; P: int32, element k + 1 the label of the region enclosing region k (0
// when none). connectivity 4 or 8 (default 8). Every non-zero element of a
// non-logical image is set (NaN too).
// Its messages name it "BwBoundaries".
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "DynamicVector2.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/FindBoundaries.h"
#include "Morphology/FindBoundaryParents.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"

namespace {

const char* kBoundariesHoleFlags[] = {"Holes", "NoHoles"};
const int kBoundariesHoleValues[] = {1, 0};

}  // namespace

extern "C" void BoundariesMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwBoundaries", nlhs, 1, 4, nrhs, 1, 3, 0);
        MexArgs args(3);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        const bool holes = FindPropertyStart(kBoundariesHoleFlags, kBoundariesHoleValues, 1, 2, args) != 0;
        ArgumentTable table(args.GetSize());
        table.names[0] = "bwImage";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atReal | at2d;
        table.names[1] = "Connectivity";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | atScalar | atNonEmpty;
        table.defaults[1] = SimpleArray(8.0);
        // A third slot (no option given) has no name: a third positional input is refused.
        if (args.GetSize() > 2) table.names[2] = nullptr;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]), connArg(args[1]);
        const int M = image->GetM(), N = image->GetN();
        int connectivity = 0;
        GetValue(connArg, connectivity, 0);
        Require(connectivity == 4 || connectivity == 8, "Unsupported connectivity type, \nconnectivity must be 4 or 8");
        Array2dT<unsigned char> bw;
        GetBinaryImage(image, bw);
        CDynamicPointerVector2<Array2dT<int>> list;
        if (nlhs <= 1) {
            FindBoundaries(bw, list, holes, connectivity, 1);
        } else {
            AutoPtr<myArray> labelMatrix = CreateMyMatrix(Size2d<int>(M, N), MyType(mtSingle), false);
            AssignOutput(outputs, labelMatrix, 1);
            Array2dT<float> labels;
            GetArray2dT(labelMatrix, labels);
            const int objects = FindLabeledBoundaries(bw, list, labels, holes, connectivity, 1);
            if (nlhs >= 3) {
                AutoPtr<myArray> count = CreateMyVector(1, MyType(mtDouble), false);
                AssignOutput(outputs, count, 2);
                SetValue(count, static_cast<double>(objects), 0);
            }
            if (nlhs >= 4) {
                AutoPtr<myArray> parentArray = CreateMyVector(list.GetSize() + 1, MyType(mtInt32), false);
                AssignOutput(outputs, parentArray, 3);
                VectorNT<int> parents;
                GetArrayNT(parentArray, parents);
                FindBoundaryParents(labels, parents, holes, connectivity);
            }
        }
        const int n = list.GetSize();
        unsigned int cellDims[] = {static_cast<unsigned int>(n), 1};
        AutoPtr<myCellArray> cells = CreateMyCellArray(2, cellDims);
        AssignOutput(outputs, cells, 0);
        for (int i = 0; i < n; ++i) {
            const Array2dT<int>& record = *list[i];
            const int m = record.GetWidth();
            AutoPtr<myArray> points = CreateMyMatrix(Size2d<int>(m, m == 0 ? 0 : 2), MyType(mtDouble), false);
            cells->SetCell(i, AutoPtr<myA>(points));
            double* p = static_cast<double*>(points->GetPr());
            const int* xs = record.GetRowData(0);
            const int* ys = record.GetRowData(1);
            // Rows in reverse trace order: [row, column], 1-based.
            for (int r = 0; r < m; ++r) {
                p[r] = xs[m - 1 - r] + 1.0;
                p[m + r] = ys[m - 1 - r] + 1.0;
            }
        }
    });
}
