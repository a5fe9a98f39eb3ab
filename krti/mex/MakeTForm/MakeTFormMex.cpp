// MakeTFormMex(Type, ...) -> a 1 x 1 tform struct.
//   'Affine', A | U, X          'Projective', P | U, X
//   'Custom', DimsIn, DimsOut, ForwardFunc, InverseFunc, TData
//   'Box', InBounds, OutBounds | tSize, Low, High
//   'Composite', TForms (struct array) | T1, T2, ...
// A composite maps forward through its last member first: its ndims_in is the last
// member's ndims_in and its ndims_out the first member's ndims_out, and member i's
// ndims_in must equal member i + 1's ndims_out.
#include <cmath>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/TForm/AffineTForm.h"
#include "Common/TForm/BoxTForm.h"
#include "Common/TForm/ProjectiveTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "MatLink.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "VectorNT.h"

namespace {

// The gateway turns the type word into a code, creates a one-element struct, hands it to the
// output list and lets one branch function fill it. Each branch checks its own argument count,
// loads the arguments after the type word into a table, has them checked, and only then reads
// values. The matrix and box branches pass plain doubles to a transform class that writes the
// struct, while the custom and composite branches set the five fields directly. Those fields are
// addressed by number, with 0 and 1 holding the input and output dimension counts that composites
// later read back.
const char* kMakeTFormTypes[5] = {"Affine", "Projective", "Custom", "Box", "Composite"};
// Paired with the words by position: entry i is the code for word i, and the switch in the gateway
// depends on these numbers.
const int kMakeTFormCodes[5] = {0, 1, 2, 3, 4};
const int kMakeTFormMatrix = atNonEmpty | at2d | atReal | atFinite;

// The values of a numeric or logical parameter as doubles, unscaled.
struct MakeTFormValues {
    // An empty array still records its rows and columns but skips the conversion, so Data() must
    // then not be read. A null parameter is not allowed, because the array is dereferenced at
    // once.
    explicit MakeTFormValues(const AutoPtr<myA>& parameter) : array(parameter) {
        rows = array->GetM();
        cols = array->GetN();
        const int n = array->GetNumberOfElements();
        values.Resize(n);
        if (n > 0) {
            VectorNT<double> converted(n);
            ConvertMyArray(array, converted, false);
            for (int i = 0; i < n; ++i) values[i] = converted.GetData()[i];
        }
    }
    AutoPtr<myArray> array;
    CVector2<double> values;
    int rows = 0, cols = 0;
    const double* Data() { return values.GetData(); }
};

void MakeTFormMatrixForm(int code, int nrhs, const mxArray* prhs[], AutoPtr<myStructArray>& result) {
    const bool affine = code == 0;
    // nrhs counts the type word too, so 3 means two parameters. The check comes before the copy
    // loop because args has two slots and a third parameter would be written past them.
    Require(nrhs <= 3, affine ? "'Affine' TForm can have 1 or 2 parameters."
                              : "'Projective' TForm can have 1 or 2 parameters.");
    MexArgs args(2);
    for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
    ArgumentTable table(2);
    table.names[0] = affine ? "A" : "P";
    table.names[1] = "U";
    table.classes[0] = table.classes[1] = csNumericArray;
    table.attributes[0] = kMakeTFormMatrix;
    table.attributes[1] = at2d | atReal | atFinite;
    CheckArguments(args, table, 0);
    MakeTFormValues first(args[0]);
    if (affine) {
        CAffineTForm tform;
        // The count alone selects the meaning: one parameter is the matrix itself, two are point
        // sets to fit. The second parameter is read only in the other branch, since its slot is
        // unset here.
        if (nrhs == 2) {
            tform.SetMatrix(first.Data(), first.rows, first.cols);
        } else {
            MakeTFormValues second(args[1]);
            tform.SetFromPoints(first.Data(), first.rows, first.cols, second.Data(), second.rows, second.cols);
        }
        tform.WriteTForm(result);
    } else {
        CProjectiveTForm tform;
        if (nrhs == 2) {
            tform.SetMatrix(first.Data(), first.rows, first.cols);
        } else {
            MakeTFormValues second(args[1]);
            tform.SetFromPoints(first.Data(), first.rows, first.cols, second.Data(), second.rows, second.cols);
        }
        tform.WriteTForm(result);
    }
}

void MakeTFormCustom(int nrhs, const mxArray* prhs[], AutoPtr<myStructArray>& result) {
    Require(nrhs == 6, "'Custom' TForm must have 5 parameters.");
    MexArgs args(5);
    for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
    ArgumentTable table(5);
    table.names[0] = "DimsIn";
    table.names[1] = "DimsOut";
    table.names[2] = "FowardFunc";
    table.names[3] = "InverseFunc";
    table.names[4] = "TData";
    table.classes[0] = table.classes[1] = csNumericArray;
    table.attributes[0] = table.attributes[1] = atNonEmpty | atScalar | atReal | atInteger | atPositive | atFinite;
    table.classes[2] = table.classes[3] = csFunction;
    CheckArguments(args, table, 0);
    // Either function may be empty on its own, which gives a transform that works in one direction
    // only.
    Require(!(args[2]->IsEmpty() && args[3]->IsEmpty()), "'ForwardFunc' and 'InverseFunc' cannot be both empty");
    // Argument order is field order: DimsIn goes to field 0 and TData to field 4. Changing either
    // order would break the dimension lookup in composites.
    for (int k = 0; k < 5; ++k) result->SetField(0, k, DuplicateArray(args[k]));
}

void MakeTFormBox(int nrhs, const mxArray* prhs[], AutoPtr<myStructArray>& result) {
    Require(nrhs == 3 || nrhs == 4, "'Box' TForm can have 2 or 3 parameters.");
    const int count = nrhs - 1;
    MexArgs args(count);
    for (int i = 1; i < nrhs; ++i) args[i - 1] = GetMyA(prhs[i]);
    ArgumentTable table(count);
    CBoxTForm box;
    if (count == 2) {
        table.names[0] = "InBounds";
        table.names[1] = "OutBouns";
        table.classes[0] = table.classes[1] = csNumericArray;
        table.attributes[0] = table.attributes[1] = kMakeTFormMatrix;
        CheckArguments(args, table, 0);
        MakeTFormValues in(args[0]), out(args[1]);
        Require(in.rows == out.rows && in.cols == out.cols, "'InBounds' and 'OutBounds' must be of the same size");
        Require(in.rows == 2, "'InBounds' must be of width = 2");
        // Values are stored column by column, so each dimension is a pair and the stride is 2. For
        // InBounds [1 1; 5 7] the data is 1, 5, 1, 7: starting at 0 gives the first row 1, 1 and
        // starting at 1 gives the second row 5, 7.
        box.SetBounds(in.Data(), in.Data() + 1, out.Data(), out.Data() + 1, in.cols, 2);
    } else {
        table.names[0] = "tSize";
        table.names[1] = "Low";
        table.names[2] = "High";
        table.classes[0] = table.classes[1] = table.classes[2] = csNumericArray;
        table.attributes[0] = atNonEmpty | atVector | atReal | atInteger | atPositive | atFinite;
        table.attributes[1] = table.attributes[2] = atNonEmpty | atVector | atReal | atFinite;
        CheckArguments(args, table, 0);
        MakeTFormValues size(args[0]), low(args[1]), high(args[2]);
        const int n = size.values.GetSize();
        // SetFromSize gets a single length for all three vectors, so Low and High must each have
        // as many entries as tSize.
        Require(low.values.GetSize() == n, "Sizes mismatch");
        Require(high.values.GetSize() == n, "Sizes mismatch");
        box.SetFromSize(size.Data(), low.Data(), high.Data(), n);
    }
    box.WriteTForm(result);
}

// Reads one dimension count of a member: field 0 for input, field 1 for output. An unset field is
// an error, not a zero.
double MakeTFormMemberCount(AutoPtr<myStructArray>& s, int element, int field) {
    AutoPtr<myA> value = s->GetField(element, field);
    Require(value.Get() != nullptr, "pointer was not initialized.");
    AutoPtr<myArray> array(value);
    double d = 0;
    GetValue(array, d, 0);
    return d;
}

void MakeTFormComposite(int nrhs, const mxArray* prhs[], AutoPtr<myStructArray>& result) {
    AutoPtr<myA> members;
    std::vector<double> ins, outs;
    // A single parameter may be a struct array of any positive length, including one lone
    // transform. The other branch therefore always has at least two members.
    if (nrhs == 2) {
        MexArgs args(1);
        args[0] = GetMyA(prhs[1]);
        ArgumentTable table(1);
        table.names[0] = "TForms";
        table.classes[0] = csStruct;
        CheckArguments(args, table, 0);
        Require(args[0]->GetClassSet() == csStruct, "Expecting TForm struct");
        AutoPtr<myStructArray> s(args[0]);
        const int n = s->GetNumberOfElements();
        // An empty list leaves no member to take the counts from.
        Require(n > 0 && IsTFormStruct(s, n), "Expecting TForm struct");
        for (int j = 0; j < n; ++j) {
            ins.push_back(MakeTFormMemberCount(s, j, 0));
            outs.push_back(MakeTFormMemberCount(s, j, 1));
        }
        members = DuplicateArray(args[0]);
    } else {
        const int n = nrhs - 1;
        AutoPtr<myStructArray> list;
        CreateTFormStruct(list, n);
        for (int i = 0; i < n; ++i) {
            AutoPtr<myA> member = GetMyA(prhs[i + 1]);
            Require(member->GetClassSet() == csStruct, "Expecting TForm struct");
            AutoPtr<myStructArray> s(member);
            Require(IsTFormStruct(s, 1), "Expecting TForm struct");
            ins.push_back(MakeTFormMemberCount(s, 0, 0));
            outs.push_back(MakeTFormMemberCount(s, 0, 1));
            // Fields are copied by number, not by name, so a member must have its fields in the
            // order CreateTFormStruct uses. A field that is unset in the member stays unset in the
            // list.
            for (int f = 0; f < s->GetNumberOfFields(); ++f) {
                AutoPtr<myA> value = s->GetField(0, f);
                if (value.Get() != nullptr) list->SetField(i, f, DuplicateArray(value));
            }
        }
        members = list;
    }
    const int n = static_cast<int>(ins.size());
    // With T1 mapping 3 to 2 dimensions and T2 mapping 4 to 3, ins is {3, 4} and outs is {2, 3};
    // ins[0] equals outs[1], so the pair fits and the composite maps 4 to 2. One member needs no
    // comparison.
    for (int i = 0; i + 1 < n; ++i) Require(ins[i] == outs[i + 1], "TForms dimensions must be consistent");
    AutoPtr<myArray> in = CreateMyVector(1, MyType(mtDouble), false);
    AutoPtr<myArray> out = CreateMyVector(1, MyType(mtDouble), false);
    // Indexing the last entry relies on both branches above leaving at least one member.
    // Truncation applies only to the stored counts; the comparison above used the values as read.
    SetValue<double>(in, std::trunc(ins[n - 1]), 0);
    SetValue<double>(out, std::trunc(outs[0]), 0);
    result->SetField(0, 0, in);
    result->SetField(0, 1, out);
    result->SetField(0, 2, CreateMyString("fwd_composite"));
    result->SetField(0, 3, CreateMyString("inv_composite"));
    result->SetField(0, 4, members);
}

}  // namespace

extern "C" void MakeTFormMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        // The upper limit follows nrhs itself, so extra arguments are not refused here: composites
        // take any number, and the other branches enforce their own limits.
        CheckArgsCount("MakeTForm", nlhs, 1, 1, nrhs, 2, nrhs > 2 ? nrhs : 2, 0);
        MexArgs type(1);
        type[0] = GetMyA(prhs[0]);
        ArgumentTable table(1);
        table.names[0] = "Transform Type";
        table.classes[0] = csChar;
        table.attributes[0] = atNonEmpty | atVector | atReal;
        table.strings[0].strings = kMakeTFormTypes;
        table.strings[0].values = kMakeTFormCodes;
        table.strings[0].count = 5;
        CheckArguments(type, table, 0);
        int code = -1;
        GetValue(AutoPtr<myArray>(type[0]), code, 0);

        AutoPtr<myStructArray> result;
        CreateTFormStruct(result, 1);
        // The struct is attached to the output before it is filled, so the branches must fill this
        // same object and not replace it.
        AssignOutput(outputs, result, 0);
        switch (code) {
            case 0:
            // Both matrix types share one function, which uses the code to choose between them.
            case 1: MakeTFormMatrixForm(code, nrhs, prhs, result); break;
            case 2: MakeTFormCustom(nrhs, prhs, result); break;
            case 3: MakeTFormBox(nrhs, prhs, result); break;
            case 4: MakeTFormComposite(nrhs, prhs, result); break;
            default: Fail("unsupported value");
        }
    });
}
