// [Labels, Flow] = MinCutMex(Graph, STerminal, TTerminal)
// Graph: a square sparse double matrix; a stored element G(i, j) = c is the arc from
// node i to node j of capacity c (finite, not negative). STerminal, TTerminal: the
// nodes' capacities to the two terminals, numeric or logical, one per node (not NaN
// or -Inf; +Inf ties a node to its terminal). Labels: uint8, one per node, 0 on the
// side of the terminal fed by the TTerminal capacities (a node there pays its
// STerminal value in the cut), 1 on the other side; Flow: the maximum flow, double.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/MinCut/MinCut.h"

namespace {

// A terminal vector as doubles: a double array in place, any other class converted
// into n values ("Sizes mismatch" unless it has n elements).
void MinCutTerminals(const AutoPtr<myArray>& array, int n, VectorNT<double>& values) {
    if (array->GetIppDataType() == ipp64f) {
        GetVectorNT(array, values);
    } else {
        values.Init(n);
        ConvertMyArray(array, values, false);
    }
}

}  // namespace

extern "C" void MinCutMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("MinCut", nlhs, 2, 2, nrhs, 3, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(3);
        table.names[0] = "Graph";
        table.classes[0] = csSparse;
        table.names[1] = "S-Terminal";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = atReal;
        table.names[2] = "T-Terminal";
        table.classes[2] = csNumericArray | csLogical;
        table.attributes[2] = atReal;
        CheckArguments(args, table, 0);

        AutoPtr<mySparseArray> graph(args[0]);
        Require(graph->GetM() == graph->GetN(), "Sparse matrix must be square");
        const int n = graph->GetN();

        AutoPtr<myArray> labelsOut = CreateMyVector(n, MyType(mtUint8), false);
        AssignOutput(outputs, labelsOut, 0);
        AutoPtr<myArray> flowOut = CreateMyVector(1, MyType(mtDouble), false);
        AssignOutput(outputs, flowOut, 1);

        VectorNT<double> sTerminal, tTerminal;
        MinCutTerminals(AutoPtr<myArray>(args[1]), n, sTerminal);
        MinCutTerminals(AutoPtr<myArray>(args[2]), n, tTerminal);
        VectorNT<double> values;
        VectorNT<unsigned int> rows, starts;
        GetSparseArray(graph, values, rows, starts, true);

        // The T-Terminal capacities feed the graph's source, the S-Terminal ones its sink.
        CMinCut cut(n, rows, starts, values, tTerminal, sTerminal);
        const double flow = cut.GetMaxFlow();
        VectorNT<unsigned char> labels;
        GetVectorNT(labelsOut, labels);
        cut.GetSegmentation(labels);
        SetValue(flowOut, flow, 0);
    });
}
