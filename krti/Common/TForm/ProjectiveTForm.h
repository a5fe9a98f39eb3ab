// CProjectiveTForm: the (N+1) x (N+1) matrix T (|T(N+1, N+1)| at least 2^-23), kept
// with its inverse; a point [x 1] * T = [y w] maps to y / w (w = 0 gives infinite or
// NaN coordinates for that point only). SetFromPoints: the four 2-D pairs U -> X.
#ifndef KRT_COMMON_TFORM_PROJECTIVETFORM_H
#define KRT_COMMON_TFORM_PROJECTIVETFORM_H

#include "Common/TForm/TForm.h"

class CProjectiveTForm : public CTForm {
public:
    CProjectiveTForm() { kind = tfProjective; }
    CProjectiveTForm(const double* T, int rows, int cols) : CProjectiveTForm() { SetMatrix(T, rows, cols); }
    void SetMatrix(const double* T, int rows, int cols);
    void SetFromPoints(const double* U, int uRows, int uCols, const double* X, int xRows, int xCols);
    void CreateInverse(AutoPtr<CTForm>& result) const override;
    void WriteTForm(AutoPtr<myStructArray>& tform) const override;
    void ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                     int inDims, int outDims) const override;
};

#endif  // KRT_COMMON_TFORM_PROJECTIVETFORM_H
