// GenFilterMex(FilterName[, Param1[, Param2]]) -> a predefined kernel as a double
// matrix. FilterName (any case): "gaussian", "laplacian", "LoG", "unsharp", "lowpass",
// "highpass", "box", "average", "sobel", "prewitt", "scharr", "roberts", "disc", "disk",
// "motion"; the parameters are read and checked by ParseFSpecial. The matrix element
// in row r and column c is the kernel element at x = c, y = r, so a "Size" [rows, cols]
// gives a rows x cols matrix and the derivative tables come out as written.
// Its messages name it "GenerateFilter".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/ParseFSpecial.h"
#include "Common/Transpose.h"
#include "Exception.h"
#include "Filters/FSpecial.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kGenFilterNames[] = {"gaussian", "laplacian", "LoG",     "unsharp", "lowpass",
                                 "highpass", "box",       "average", "sobel",   "prewitt",
                                 "scharr",   "roberts",   "disc",    "disk",    "motion"};
const int kGenFilterCodes[] = {0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 11, 12};

}  // namespace

extern "C" void GenFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("GenerateFilter", nlhs, 1, 1, nrhs, 1, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(3);
        table.names[0] = "FilterName";
        table.classes[0] = csChar;
        table.strings[0].strings = kGenFilterNames;
        table.strings[0].values = kGenFilterCodes;
        table.strings[0].count = 15;
        table.names[1] = "Param1";
        table.classes[1] = csChar | csNumericArray;
        table.defaults[1] = EmptyArray();
        table.names[2] = "Param2";
        table.classes[2] = csChar | csNumericArray;
        table.defaults[2] = EmptyArray();
        CheckArguments(args, table, 0);

        AutoPtr<myArray> name(args[0]);
        int code = 0;
        GetValue(name, code, 0);
        SafeVectorNT<double> p(6);
        for (int i = 0; i < 6; ++i) p[i] = 0.0;
        ParseFSpecial(args[1], args[2], static_cast<unsigned>(code), p);
        double values[4] = {p[0], p[1], p[2], p[3]};
        const Array2dT<double> kernel = MakeFixedKernel(code, values);

        AutoPtr<myArray> output =
            CreateMyMatrix(Size2d<int>(kernel.GetHeight(), kernel.GetWidth()), MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);
        if (kernel.GetWidth() == 0 || kernel.GetHeight() == 0) return;
        Array2dT<double> view;
        GetArray2dT(output, view);
        Transpose(kernel, view);
    });
}
