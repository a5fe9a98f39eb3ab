// FitCP2ModelMex(InPoints, ReferencePoints, Model [, Parameter]) -> a 1 x 1 tform struct
// of the model fitted to the n point pairs (n x 2 each, one point per row).
// Models: "Rigid", "NonReflective Similarity", "Similarity", "Affine", "Projective",
// "Polynomial" (Parameter = order 2, 3 or 4; 2 by default), "Quadratic", "Cubic",
// "piecewise linear", "piecewise affine" (case ignored). The matrix models map the in
// points onto the reference points; the polynomial and piecewise-linear transforms
// carry the inverse mapping (reference onto in), as their structs define it. Points of
// a numeric or logical class other than double are converted to double, values kept.
// A fifth input (weights) is refused.
#include <string>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/TForm/ModelToTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "LK/LKModel.h"
#include "MatLink.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"

namespace {

const char* kFitCP2ModelNames[10] = {"Rigid",      "NonReflective Similarity", "Similarity", "Affine",
                                     "Projective", "Polynomial",               "Quadratic",  "Cubic",
                                     "piecewise linear", "piecewise affine"};
const int kFitCP2ModelCodes[10] = {3, 4, 5, 6, 7, 8, 9, 10, 12, 12};

void CheckFitCP2ModelArguments(MexArgs& inputs) {
    ArgumentTable table(inputs.GetSize());
    table.names[0] = "In Points";
    table.names[1] = "Reference Points";
    table.names[2] = "Model";
    table.names[3] = "Parameter";
    table.names[4] = "Weights";
    table.classes[0] = table.classes[1] = csNumericArray;
    table.attributes[0] = table.attributes[1] = 0x1052;
    table.classes[2] = csChar;
    table.attributes[2] = 0x104a;
    table.strings[2].strings = kFitCP2ModelNames;
    table.strings[2].values = kFitCP2ModelCodes;
    table.strings[2].count = 10;
    table.classes[3] = csNumericArray;
    table.attributes[3] = 0x1146;
    CheckArguments(inputs, table, 0);
}

int MinimumPointCount(int code) {
    switch (code) {
        case 0: return 1;
        case 1:
        case 2:
        case 4: return 2;
        case 3:
        case 5:
        case 6: return 3;
        case 7: return 4;
        case 9: return 6;
        case 10: return 10;
        case 11: return 15;
        default: return -1;
    }
}

const char* ModelTypeName(int code) {
    switch (code) {
        case 3: return "rigid";
        case 4: return "nonreflective similarity";
        case 5: return "similarity";
        case 6: return "Affine";
        case 7: return "Projective";
        case 9: return "Polynomial";
        case 10: return "Cubic";
        case 11: return "Polynomial";
        default: return "unkown";
    }
}

// Column c of an n x 2 point array as doubles (values kept for every class).
void FitCP2ModelColumns(const AutoPtr<myArray>& points, VectorNT<double>& x, VectorNT<double>& y) {
    const int n = points->GetM();
    VectorNT<double> all(2 * n);
    ConvertMyArray(points, all, false);
    x.Init(n);
    y.Init(n);
    for (int i = 0; i < n; ++i) {
        x.GetData()[i] = all.GetData()[i];
        y.GetData()[i] = all.GetData()[n + i];
    }
}

void FitCP2ModelModelDeleter(void* model) { DeleteParametrizedModel(static_cast<ParametrizedModel*>(model)); }

}  // namespace

extern "C" void FitCP2ModelMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("FitCP2Model", nlhs, 1, 3, nrhs, 3, 5, 0);
        MexArgs holders(5);
        for (int i = 0; i < nrhs; ++i) holders[i] = GetMyA(prhs[i]);
        CheckFitCP2ModelArguments(holders);
        AutoPtr<myArray> in(holders[0]), ref(holders[1]), model(holders[2]), parameter;
        if (holders[3].Get() != nullptr) parameter = AutoPtr<myArray>(holders[3]);
        for (int i = 0; i < 4; ++i) holders[i].Reset();
        const char* weights[1] = {"Weights"};
        CheckStringOption(weights, 1, holders, 0, 5);

        const int n = in->GetM();
        Require(in->GetN() == 2 && ref->GetN() == 2, "Points array must have size [2,n].");
        Require(ref->GetM() == n, "The number of \"in\" points must be the same as the number of reference points.");
        int order = 2;
        if (parameter.Get() != nullptr) GetValue(parameter, order, 0);
        int code = 0;
        GetValue(model, code, 0);
        if (code == 8) {
            Require(order >= 2 && order <= 4, "Polynomial rank can be 2, 3 or 4");
            code = 7 + order;
        }
        AutoPtr<ParametrizedModel> fitted(CreateParametrizedModel(code, GetModelParameterCount(code)),
                                          FitCP2ModelModelDeleter);
        fitted->CheckRank = true;
        const int minimum = MinimumPointCount(code);
        Require(minimum <= n, std::string("To infer model of type '") + ModelTypeName(code) + "' at least " +
                                  std::to_string(minimum) + " points needed");

        VectorNT<double> xIn, yIn, xRef, yRef;
        FitCP2ModelColumns(in, xIn, yIn);
        FitCP2ModelColumns(ref, xRef, yRef);
        VectorNT<double> parameters(fitted->GetNumberOfParameters());
        if (code >= 9 && code <= 11)
            fitted->Fit(xRef, yRef, xIn, yIn, parameters);
        else
            fitted->Fit(xIn, yIn, xRef, yRef, parameters);
        AutoPtr<myStructArray> result;
        CreateTFormStruct(result, 1);
        ModelToTForm(fitted, code, parameters, result);
        AssignOutput(outputs, result, 0);
    });
}
