// CBoxTForm: every coordinate scaled and shifted by itself, x_i = u_i * scale_i +
// shift_i; the inverse factors 1 / scale_i and offsets -shift_i / scale_i (IEEE
// arithmetic, a zero scale gives infinite factors). forwardData and inverseData hold
// the n factors, then the n offsets.
//   SetBounds (inLo, inHi, outLo, outHi, n): maps [inLo_i, inHi_i] onto [outLo_i,
//     outHi_i]; an empty input range needs an empty output range ("Degenerated
//     borders") and then gives scale 1.
//   SetFromSize (size, low, high, n): maps [1, size_i] onto [low_i, high_i].
#ifndef KRT_COMMON_TFORM_BOXTFORM_H
#define KRT_COMMON_TFORM_BOXTFORM_H

#include "Common/TForm/TForm.h"

class CBoxTForm : public CTForm {
public:
    CBoxTForm() { kind = tfBox; }
    // n scales and n shifts ("Sizes mismatch" when the shifts are fewer).
    CBoxTForm(const double* scale, int n, const double* shift, int shiftCount);
    void SetBounds(const double* inLo, const double* inHi, const double* outLo, const double* outHi, int n,
                   int step);
    void SetFromSize(const double* size, const double* low, const double* high, int n);
    void CreateInverse(AutoPtr<CTForm>& result) const override;
    void WriteTForm(AutoPtr<myStructArray>& tform) const override;
    void ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                     int inDims, int outDims) const override;
};

#endif  // KRT_COMMON_TFORM_BOXTFORM_H
