// [BW2, IDX] = BwSelectMex(BW, column, row[, Connectivity])
// The objects (4- or 8-connected regions of set pixels) of a two-dimensional binary
// image that hold at least one seed pixel, as a logical matrix of its size; every other
// pixel is cleared. Seeds are given by 1-based column and row (vectors of equal element
// counts, rounded to the nearest integer); seeds on background or outside the image
// select nothing. IDX (double, one column): the 1-based linear indices of the selected
// pixels in ascending order. Connectivity 4 or 8 (default 8). Every non-zero element
// of a non-logical image is set (NaN too).
#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/BwSelect.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"

namespace {

// The 0-based seed coordinates of one argument (positive numbers, 1-based, rounded to
// the nearest integer and saturated to the int range).
void BwSelectSeeds(const AutoPtr<myArray>& arg, VectorNT<int>& seeds) {
    const int n = arg->GetNumberOfElements();
    seeds.Init(n);
    ConvertMyArray(arg, seeds);
    int* p = seeds.GetData();
    for (int i = 0; i < n; ++i) p[i] -= 1;
}

}  // namespace

extern "C" void BwSelectMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("BwSelect", nlhs, 1, 2, nrhs, 3, 4, 0);
        MexArgs args(4);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(4);
        table.names[0] = "bwImage";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = at2d | atReal;
        table.names[1] = "column";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atVector | atPositive;
        table.names[2] = "row";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atNonEmpty | atVector | atPositive;
        table.names[3] = "Connectivity";
        table.classes[3] = csNumericArray;
        table.attributes[3] = atNonEmpty | atScalar | atInteger;
        table.defaults[3] = SimpleArray(8.0);
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]), columns(args[1]), rows(args[2]), connArg(args[3]);
        const int M = image->GetM(), N = image->GetN();
        CVector2<int> dims;
        GetMyDims(image, dims);
        AutoPtr<myArray> selected = CreateMyNdArray(dims, MyType(mtLogical), false);
        AssignOutput(outputs, selected, 0);
        if (static_cast<long long>(M) * N == 0) {
            if (nlhs >= 2) AssignOutput(outputs, CreateMyVector(0, MyType(mtDouble), false), 1);
            return;
        }
        int connectivity = 0;
        GetValue(connArg, connectivity, 0);
        Require(connectivity == 4 || connectivity == 8, "Unsupported connectivity type, \nconnectivity must be 4 or 8");
        Array2dT<unsigned char> bw;
        GetBinaryImage(image, bw);
        VectorNT<int> xs, ys;
        BwSelectSeeds(rows, xs);
        BwSelectSeeds(columns, ys);
        Array2dT<unsigned char> result;
        GetArray2dT(selected, result);
        BwSelect(bw, result, xs, ys, 1, connectivity);
        if (nlhs < 2) return;
        const unsigned char* r = result.GetData();
        const long long count = static_cast<long long>(M) * N;
        int k = 0;
        for (long long i = 0; i < count; ++i) k += r[i] != 0;
        AutoPtr<myArray> indices = CreateMyVector(k, MyType(mtDouble), false);
        AssignOutput(outputs, indices, 1);
        double* out = static_cast<double*>(indices->GetPr());
        for (long long i = 0, j = 0; i < count; ++i)
            if (r[i] != 0) out[j++] = static_cast<double>(i + 1);
    });
}
