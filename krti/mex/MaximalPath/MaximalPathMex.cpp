// [Path, Value, Back] = MaximalPathMex(Nodes, Edges)
// Nodes: a full real k x N matrix, single or double: column t + 1 holds the values of
// the k nodes of stage t. Edges: k x k transition values, Edges(a, b) the value of
// moving from node a to node b of the next stage; full (any numeric or logical
// class, converted to Nodes' class without scaling) or sparse double (only the stored
// elements are transitions). Path: int32, N node indices counted from 0; Value: the
// path's value as a double; Back: int32 k x (N - 1), element (j + 1, t + 1) the node
// of stage t that precedes node j of stage t + 1 on the best path into it.
// Its messages name it "Maximal Path".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/MaximalPath.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

template <class T>
double MaximalPathRun(const AutoPtr<myArray>& nodes, const AutoPtr<myA>& edges, VectorNT<int>& path,
                      Array2dT<int>& back, int nlhs) {
    CMaximalPath<T> tables(Size2d<int>(nodes->GetM(), nodes->GetN()));
    return static_cast<double>(FindMaximalPath<T>(nodes, edges, path, tables, back, nlhs));
}

}  // namespace

extern "C" void MaximalPathMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Maximal Path", nlhs, 1, 3, nrhs, 2, 2, 0);

        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(2);
        table.names[0] = "Nodes";
        table.classes[0] = csNumericArray;
        table.attributes[0] = atNonEmpty | at2d | atReal | atImage;
        table.names[1] = "Edges";
        table.classes[1] = csNumericArray | csSparse | csLogical;
        table.attributes[1] = atNonEmpty | at2d | atReal;
        CheckArguments(args, table, 0);

        AutoPtr<myArray> nodes(args[0]);
        const AutoPtr<myA>& edges = args[1];
        const int k = nodes->GetM();
        const int n = nodes->GetN();
        // No stage: there is no path, and the back-pointer table would have -1 rows.
        Require(n > 0, "Nodes must have at least one column");

        AutoPtr<myArray> pathOut = CreateMyVector(n, MyType(mtInt32), false);
        AssignOutput(outputs, pathOut, 0);
        AutoPtr<myArray> valueOut;
        if (nlhs > 1) {
            valueOut = CreateMyVector(1, MyType(mtDouble), false);
            AssignOutput(outputs, valueOut, 1);
        }
        Array2dT<int> back;
        if (nlhs > 2) {
            // k x (N - 1) with its zero dimension kept when there is one stage.
            CVector2<int> backDims(2);
            backDims[0] = k;
            backDims[1] = n - 1;
            AutoPtr<myArray> backOut = CreateMyNdArray(backDims, MyType(mtInt32), false);
            AssignOutput(outputs, backOut, 2);
            GetArray2dT(backOut, back, true);
        }
        VectorNT<int> path;
        GetVectorNT(pathOut, path);

        double value = 0;
        switch (nodes->GetIppDataType()) {
            case ipp32f: value = MaximalPathRun<float>(nodes, edges, path, back, nlhs); break;
            case ipp64f: value = MaximalPathRun<double>(nodes, edges, path, back, nlhs); break;
            default: Fail("Unsupported type");
        }
        if (nlhs > 1) SetValue(valueOut, value, 0);
    });
}
