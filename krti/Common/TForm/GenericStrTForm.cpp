/*
 * Maps points by calling a named host function with the points and the stored tdata, then copying
 * the returned matrix to the destination. The constructor looks the functions up once, and Forward
 * and Inverse pass the matching function, message and counts to Call, which does the checking and
 * copying for both. A direction without a function can still be built and asked about; it fails
 * only when it is mapped.
 */
#include "Common/TForm/GenericStrTForm.h"

#include <cstring>

#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {
// Keeps the text with its terminator, so a three-letter name takes 4 chars, and looks the function
// up from that copy. A null or empty name leaves both outputs unset, the state that GenericStrHeld
// and WriteTForm test for.
void GenericStrKeepName(const char* name, CVector2<char>& kept, AutoPtr<myFunction>& function) {
    if (name == nullptr || name[0] == '\0') return;
    const int length = static_cast<int>(std::strlen(name));
    kept.Resize(length + 1);
    std::memcpy(kept.GetData(), name, static_cast<size_t>(length) + 1);
    function = GetMyStrFunction(kept.GetData());
}

bool GenericStrHeld(const AutoPtr<myFunction>& function) {
    return function.Get() != nullptr && !function->IsEmpty();
}
}  // namespace

// A null tdata is accepted here, but Call and WriteTForm then fail.
CGenericStrTForm::CGenericStrTForm(int in, int out, const char* forward, const char* inverse,
                                   const AutoPtr<myA>& data)
    : tdata(data.Get() != nullptr ? DuplicateArray(data) : data) {
    kind = tfCallback;
    Require(in >= 1 && out >= 1, "'ndims_in' and 'ndims_out' must be positive");
    ndimsIn = in;
    ndimsOut = out;
    GenericStrKeepName(forward, forwardName, forwardFunction);
    GenericStrKeepName(inverse, inverseName, inverseFunction);
}

void CGenericStrTForm::Call(const AutoPtr<myFunction>& function, const char* missing, const double* source,
                            double* destination, int count, int inDims, int outDims) const {
    // A negative count is treated as 0. The host function is called even without points, with a 0
    // x inDims matrix.
    const int P = count > 0 ? count : 0;
    CVector2<int> dims(2);
    dims[0] = P;
    dims[1] = inDims;
    AutoPtr<myArray> U = CreateMyNdArray(dims, MyType(mtDouble), false);
    if (P > 0) std::memcpy(U->GetPr(), source, sizeof(double) * static_cast<size_t>(P) * inDims);
    Require(GenericStrHeld(function), missing);
    Require(tdata.Get() != nullptr, "pointer was not initialized.");
    AutoPtr<myA> inputs[2] = {U, tdata};
    AutoPtr<myA> outputs[1];
    AutoPtr<myFunction> callable(function);
    callable->Call(1, outputs, 2, inputs);
    Require(outputs[0].Get() != nullptr, "pointer was not initialized.");
    Require(outputs[0]->GetClassSet() == csNumericArray, "Types Mismatch");
    AutoPtr<myArray> X(outputs[0]);
    Require(X->GetIppDataType() == ipp64f, "Types Mismatch");
    // With no points to return, an empty result of another shape, such as 0 x 0 in place of 0 x 2,
    // is accepted because nothing is copied.
    const bool empty = X->GetNumberOfElements() == 0 && P * outDims == 0;
    // The exact shape is needed because the copy below reads P * outDims doubles: 5 points with
    // outDims 2 need a 5 x 2 result.
    Require(empty || (X->GetM() == P && X->GetN() == outDims), "Sizes mismatch: Src, Dst");
    if (!empty) std::memcpy(destination, X->GetPr(), sizeof(double) * static_cast<size_t>(P) * outDims);
}

void CGenericStrTForm::Forward(const double* source, double* destination, int count) const {
    Call(forwardFunction, "'TForm' is expected to have non-empty 'forward_fcn' field", source, destination, count,
         ndimsIn, ndimsOut);
}

void CGenericStrTForm::Inverse(const double* source, double* destination, int count) const {
    Call(inverseFunction, "'TForm' is expected to have non-empty 'inverse_fcn' field", source, destination, count,
         ndimsOut, ndimsIn);
}

void CGenericStrTForm::Flip() { Fail("Illegal function call"); }

bool CGenericStrTForm::HasForward() const { return GenericStrHeld(forwardFunction); }

bool CGenericStrTForm::HasInverse() const { return GenericStrHeld(inverseFunction); }

// The private constructor sets neither counts nor names, so each is assigned here in exchanged
// order. The functions are taken over without a new lookup, and tdata without the DuplicateArray
// call of the public constructor.
void CGenericStrTForm::CreateInverse(AutoPtr<CTForm>& result) const {
    CGenericStrTForm* inverse = new CGenericStrTForm();
    AutoPtr<CTForm> holder = HoldTForm(inverse);
    inverse->ndimsIn = ndimsOut;
    inverse->ndimsOut = ndimsIn;
    inverse->forwardName = inverseName;
    inverse->inverseName = forwardName;
    inverse->forwardFunction = inverseFunction;
    inverse->inverseFunction = forwardFunction;
    inverse->tdata = tdata;
    result = holder;
}

// The names go to fields 2 and 3 and tdata to field 4, where ParseTForm reads them. A null tdata
// fails only after the earlier fields have been written.
void CGenericStrTForm::WriteTForm(AutoPtr<myStructArray>& tform) const {
    Require(tform.Get() != nullptr, "pointer was not initialized.");
    WriteTFormDimensions(*this, tform);
    tform->SetField(0, 2, CreateMyString(forwardName.GetSize() > 0 ? forwardName.GetData() : ""));
    tform->SetField(0, 3, CreateMyString(inverseName.GetSize() > 0 ? inverseName.GetData() : ""));
    Require(tdata.Get() != nullptr, "pointer was not initialized.");
    tform->SetField(0, 4, DuplicateArray(tdata));
}
