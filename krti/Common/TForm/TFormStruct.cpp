/*
 * Recognizes, creates and fills the struct form of a transform. A struct from CreateTFormStruct
 * passes IsTFormStruct for the same count, and the two writers then fill fields of element 0 by
 * position.
 */
#include "Common/TForm/TFormStruct.h"

#include <cmath>
#include <cstring>

#include "Exception.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {
// The order is a contract: the writers below use the literal positions 0, 1 and 4, so moving a
// name here means changing them too.
const char* const kTFormStructFields[5] = {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata"};

// Recovers the side from the element count, 9 giving 3; rounding absorbs any error of the square
// root. The count must be a perfect square, because m.size() elements are copied into n x n. An
// empty vector gives a 0 x 0 matrix.
AutoPtr<myArray> TFormMatrixArray(const std::vector<double>& m) {
    const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(m.size()))));
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(n, n), MyType(mtDouble), false);
    if (!m.empty()) std::memcpy(a->GetPr(), m.data(), m.size() * sizeof(double));
    return a;
}
}  // namespace

bool IsTFormStruct(const AutoPtr<myStructArray>& s, int count) {
    // At least five fields are required before the loop, which asks for the names at positions 0
    // to 4.
    if (s.Get() == nullptr || s->GetNumberOfElements() != count || s->GetNumberOfFields() < 5) return false;
    for (int f = 0; f < 5; ++f)
        if (std::strcmp(s->GetFieldName(f), kTFormStructFields[f]) != 0) return false;
    return true;
}

void CreateTFormStruct(AutoPtr<myStructArray>& result, int count) {
    unsigned dims[2] = {1u, static_cast<unsigned>(count)};
    // The shared table holds const pointers, so they are copied into a plain pointer array for the
    // call.
    const char* names[5] = {kTFormStructFields[0], kTFormStructFields[1], kTFormStructFields[2],
                            kTFormStructFields[3], kTFormStructFields[4]};
    result = CreateMyStructArray(2, dims, 5, names);
}

// The struct must already exist with its fields in table order; the other three fields are left
// alone.
void WriteTFormDimensions(const CTForm& tform, AutoPtr<myStructArray>& s) {
    Require(s.Get() != nullptr, "pointer was not initialized.");
    AutoPtr<myArray> in = CreateMyVector(1, MyType(mtDouble), false);
    SetValue<int>(in, tform.ndimsIn, 0);
    s->SetField(0, 0, in);
    AutoPtr<myArray> out = CreateMyVector(1, MyType(mtDouble), false);
    SetValue<int>(out, tform.ndimsOut, 0);
    s->SetField(0, 1, out);
}

void WriteMatrixTData(const CTForm& tform, AutoPtr<myStructArray>& s) {
    Require(s.Get() != nullptr, "pointer was not initialized.");
    unsigned dims[2] = {1u, 1u};
    const char* names[2] = {"T", "Tinv"};
    AutoPtr<myStructArray> tdata = CreateMyStructArray(2, dims, 2, names);
    tdata->SetField(0, 0, TFormMatrixArray(tform.forwardData));
    // A transform without inverse data still gets the field, as a 0 x 0 matrix.
    tdata->SetField(0, 1, TFormMatrixArray(tform.inverseData));
    s->SetField(0, 4, tdata);
}
