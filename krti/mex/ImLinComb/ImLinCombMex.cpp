// ImLinCombMex(K1, A1, K2, A2, ..., [K], [ClassName]) -> K1 * A1 + ... + Kp * Ap + K
// Kj, K: numeric scalars. Aj: logical or numeric real arrays, all of A1's class and
// dimensions. ClassName: "UINT8", "INT8", "UINT16", "INT16", "UINT32", "INT32",
// "SINGLE" or "DOUBLE" (any letter case), a char array in the last position; by
// default A1's class (double for logical). Without the class name the arguments
// count n must be at least 2; an odd n ends with the constant K. Integer results are
// rounded with halves away from zero and saturated, NaN giving 0.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImLinComb/ImLinComb.h"

namespace {

const char* kLinCombClassNames[] = {"UINT8", "INT8", "UINT16", "INT16", "UINT32", "INT32", "SINGLE", "DOUBLE"};
const int kLinCombClassTypes[] = {ipp8u, ipp8s, ipp16u, ipp16s, ipp32u, ipp32s, ipp32f, ipp64f};

}  // namespace

extern "C" void ImLinCombMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CSafeVector<const mxArray*> inputs;
        inputs.Attach(nrhs > 0 ? nrhs : 0, const_cast<const mxArray**>(prhs));
        CheckArgsCount("ImLinComb", nlhs, 1, 1, nrhs, 2, 101, 0);

        AutoPtr<myArray> first(GetMyA(inputs[1]));
        AutoPtr<myArray> last(GetMyA(inputs[nrhs - 1]));
        const IppDataType inputType = first->GetIppDataType();
        IppDataType outputType = inputType == ipp1u ? ipp64f : inputType;
        int n = nrhs;
        if (last->GetMyType() == mtChar) {
            CVector2<char> text;
            GetString(last, text);
            outputType = static_cast<IppDataType>(GetEnumValue(text.GetData(), kLinCombClassNames, kLinCombClassTypes, 8));
            n = nrhs - 1;
        }
        // Without the class name the pairs start at two arguments.
        Exception::Verify(n >= 2, "ImLinComb: number of input arguments must be at least 2.", __FILE__, __LINE__, 0);

        CVector2<int> dims;
        GetMyDims(first, dims);
        AutoPtr<myArray> output = CreateMyNdArray(dims, MyType(outputType), false);
        AssignOutput(outputs, output, 0);

        const bool doubleOutput = outputType == ipp64f;
        switch (inputType) {
            case ipp1u:
            case ipp8u:
                if (doubleOutput) LinearCombination<unsigned char, double>(inputs, inputType, n, dims, output);
                else LinearCombination<unsigned char, float>(inputs, inputType, n, dims, output);
                return;
            case ipp8s:
                if (doubleOutput) LinearCombination<signed char, double>(inputs, inputType, n, dims, output);
                else LinearCombination<signed char, float>(inputs, inputType, n, dims, output);
                return;
            case ipp16u: LinearCombination<unsigned short, double>(inputs, inputType, n, dims, output); return;
            case ipp16s: LinearCombination<short, double>(inputs, inputType, n, dims, output); return;
            case ipp32u: LinearCombination<unsigned int, double>(inputs, inputType, n, dims, output); return;
            case ipp32s: LinearCombination<int, double>(inputs, inputType, n, dims, output); return;
            case ipp32f: LinearCombination<float, float>(inputs, inputType, n, dims, output); return;
            case ipp64f: LinearCombination<double, double>(inputs, inputType, n, dims, output); return;
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
