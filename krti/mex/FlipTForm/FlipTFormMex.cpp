// FlipTFormMex(TForm) -> the tform struct of the inverse transform: what TForm maps
// forward, the result maps inverse. Composites are flipped by exchanging the struct's
// fields (ndims_in with ndims_out, forward_fcn with inverse_fcn, tdata copied);
// every other kind writes its inverse object, a piecewise-linear struct as a callback.
// Inputs after the first are not examined.
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/TForm/ParseTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "MatLink.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Fills out from element 0 of in, each value a deep copy, with the two count fields
// and the two function fields exchanged.
void FlipTFormStruct(AutoPtr<myStructArray>& in, AutoPtr<myStructArray>& out) {
    static const int from[5] = {1, 0, 3, 2, 4};
    for (int f = 0; f < 5; ++f) {
        AutoPtr<myA> value = in->GetField(0, from[f]);
        if (value.Get() != nullptr) out->SetField(0, f, DuplicateArray(value));
    }
}

}  // namespace

extern "C" void FlipTFormMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("FlipTForm", nlhs, 1, 1, nrhs, 1, nrhs > 1 ? nrhs : 1, 0);
        AutoPtr<myA> arg = GetMyA(prhs[0]);
        CheckArgument(arg, csStruct, 0, "TForm", 1, nullptr);
        Require(arg->GetClassSet() == csStruct, "First argument is expected to be a TForm struct");
        AutoPtr<myStructArray> input(arg);
        Require(IsTFormStruct(input, 1), "First argument is expected to be a TForm struct");
        AutoPtr<CTForm> tform;
        ParseTForm(tform, input, true);
        AutoPtr<myStructArray> result;
        CreateTFormStruct(result, 1);
        AssignOutput(outputs, result, 0);
        if (tform->kind == tfComposite) {
            FlipTFormStruct(input, result);
        } else {
            AutoPtr<CTForm> inverse;
            tform->CreateInverse(inverse);
            inverse->WriteTForm(result);
        }
    });
}
