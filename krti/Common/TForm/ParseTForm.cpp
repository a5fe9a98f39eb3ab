#include "Common/TForm/ParseTForm.h"

#include "CheckInput/CheckInput.h"
#include "Common/TForm/AffineTForm.h"
#include "Common/TForm/BoxTForm.h"
#include "Common/TForm/ProjectiveTForm.h"
#include "Exception.h"
#include "TypesConversion/GetValue.h"

namespace {
const char* const kParseTFormInverseNames[7] = {"inv_affine",    "inv_projective", "inv_box",
                                                "inv_composite", "fwd_composite",  "inv_polynomial",
                                                "inv_piecewiselinear"};
const int kParseTFormInverseKinds[7] = {tfAffine,    tfProjective, tfBox,      tfComposite, tfFlippedComposite,
                                        tfPolynomial, tfPiecewise};

// The text of a function field: a handle's function name or a char array's text.
void ParseTFormFunctionText(const AutoPtr<myA>& field, CVector2<char>& text) {
    if (field->GetClassSet() == csFunction) {
        AutoPtr<myFunction> f(field);
        GetFunctionName(f, text);
    } else {
        Require(field->GetClassSet() == csChar, "Types Mismatch");
        AutoPtr<myArray> a(field);
        GetString(a, text);
    }
}

bool ParseTFormFieldSet(const AutoPtr<myA>& field) { return field.Get() != nullptr && !field->IsEmpty(); }

int ParseTFormDeclaredCount(AutoPtr<myStructArray> s, int field) {
    AutoPtr<myA> value = s->GetField(0, field);
    Require(value.Get() != nullptr, "pointer was not initialized.");
    AutoPtr<myArray> array(value);
    int n = 0;
    GetValue(array, n, 0);
    return n;
}

// The forward matrix of an affine or projective tdata: its first field, double.
AutoPtr<myArray> ParseTFormMatrixField(AutoPtr<myStructArray> s) {
    AutoPtr<myA> tdata = s->GetField(0, 4);
    Require(tdata.Get() != nullptr, "pointer was not initialized.");
    Require(tdata->GetClassSet() == csStruct, "Expecting TData to be of struct type");
    AutoPtr<myStructArray> fields(tdata);
    Require(fields->GetNumberOfFields() >= 1 && fields->GetNumberOfElements() >= 1,
            "Expecting TData field to be of numeric type");
    AutoPtr<myA> first = fields->GetField(0, 0);
    Require(first.Get() != nullptr && first->GetClassSet() == csNumericArray,
            "Expecting TData field to be of numeric type");
    AutoPtr<myArray> matrix(first);
    Require(matrix->GetIppDataType() == ipp64f, "Types Mismatch");
    return matrix;
}
}  // namespace

void ParseTForm(AutoPtr<CTForm>& result, const AutoPtr<myStructArray>& source, bool piecewiseAsCallback) {
    AutoPtr<myStructArray> tform(source);
    int kind = tfCallback;
    CVector2<char> name;
    AutoPtr<myA> inverseFcn = tform->GetField(0, 3);
    AutoPtr<myA> forwardFcn = tform->GetField(0, 2);
    if (ParseTFormFieldSet(inverseFcn)) {
        ParseTFormFunctionText(inverseFcn, name);
        const int found = FindEnumValue(name.GetData(), const_cast<const char**>(kParseTFormInverseNames),
                                        kParseTFormInverseKinds, 7);
        if (found >= 0) kind = found;
    } else if (ParseTFormFieldSet(forwardFcn)) {
        ParseTFormFunctionText(forwardFcn, name);
        const int found = FindEnumValue(name.GetData(), const_cast<const char**>(kParseTFormInverseNames + 5),
                                        kParseTFormInverseKinds + 5, 2);
        if (found >= 0) kind = found;
    } else {
        Fail("TForm is empty");
    }
    if (piecewiseAsCallback && kind == tfPiecewise) kind = tfCallback;
    ParseTFormDeclaredCount(tform, 0);
    ParseTFormDeclaredCount(tform, 1);

    switch (kind) {
        case tfAffine:
        case tfProjective: {
            AutoPtr<myArray> matrix = ParseTFormMatrixField(tform);
            const double* T = static_cast<const double*>(matrix->GetPr());
            if (kind == tfAffine)
                result = HoldTForm(new CAffineTForm(T, matrix->GetM(), matrix->GetN()));
            else
                result = HoldTForm(new CProjectiveTForm(T, matrix->GetM(), matrix->GetN()));
            return;
        }
        case tfBox: {
            AutoPtr<myA> tdata = tform->GetField(0, 4);
            Require(tdata.Get() != nullptr, "pointer was not initialized.");
            Require(tdata->GetClassSet() == csStruct, "Expecting TData to be of struct type");
            AutoPtr<myStructArray> fields(tdata);
            AutoPtr<myArray> vectors[2];
            for (int f = 0; f < 2; ++f) {
                AutoPtr<myA> v;
                if (fields->GetNumberOfFields() > f && fields->GetNumberOfElements() > 0) v = fields->GetField(0, f);
                Require(v.Get() != nullptr && v->GetClassSet() == csNumericArray,
                        "Expecting TData field to be of numeric type");
                vectors[f] = AutoPtr<myArray>(v);
                Require(vectors[f]->GetIppDataType() == ipp64f, "Types Mismatch");
            }
            result = HoldTForm(new CBoxTForm(static_cast<const double*>(vectors[0]->GetPr()),
                                             vectors[0]->GetNumberOfElements(),
                                             static_cast<const double*>(vectors[1]->GetPr()),
                                             vectors[1]->GetNumberOfElements()));
            return;
        }
        default: Fail("Unsupported transform kind");
    }
}
