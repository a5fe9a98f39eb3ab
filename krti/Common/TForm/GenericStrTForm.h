// CGenericStrTForm: a transform whose mappings are host functions called by name,
// X = name(U, tdata), with U the points as a P x D double matrix (one point per row)
// and X expected as a P x D' double matrix (forward: D = ndimsIn, D' = ndimsOut;
// inverse the other way). Kind 2.
//
// The constructor takes the counts (below 1: "'ndims_in' and 'ndims_out' must be
// positive"), the two names (null or empty: no function that way) and tdata, of which
// it keeps its own copy (a composite's members are read from structs that die before
// the transform is used). A missing function fails when mapped with "'TForm' is expected to
// have non-empty 'forward_fcn' field" ('inverse_fcn'); a result that is not double is
// "Types Mismatch", one of another size "Sizes mismatch: Src, Dst" (the destination
// is then untouched); a host function's own error passes through. Flip fails with
// "Illegal function call"; CreateInverse exchanges names and counts; WriteTForm writes
// the counts, the names as char arrays (an empty char array for a missing one) and a
// copy of tdata.
#ifndef KRT_COMMON_TFORM_GENERICSTRTFORM_H
#define KRT_COMMON_TFORM_GENERICSTRTFORM_H

#include "Common/TForm/TForm.h"
#include "Vector2.h"

class CGenericStrTForm : public CTForm {
public:
    CGenericStrTForm(int ndimsIn, int ndimsOut, const char* forwardName, const char* inverseName,
                     const AutoPtr<myA>& tdata);
    void Forward(const double* source, double* destination, int count) const override;
    void Inverse(const double* source, double* destination, int count) const override;
    void Flip() override;
    void CreateInverse(AutoPtr<CTForm>& result) const override;
    bool HasForward() const override;
    bool HasInverse() const override;
    void WriteTForm(AutoPtr<myStructArray>& tform) const override;

private:
    CGenericStrTForm() { kind = tfCallback; }
    void Call(const AutoPtr<myFunction>& function, const char* missing, const double* source, double* destination,
              int count, int inDims, int outDims) const;

    CVector2<char> forwardName;
    CVector2<char> inverseName;
    AutoPtr<myFunction> forwardFunction;
    AutoPtr<myFunction> inverseFunction;
    AutoPtr<myA> tdata;
};

#endif  // KRT_COMMON_TFORM_GENERICSTRTFORM_H
