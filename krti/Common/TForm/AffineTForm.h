// CAffineTForm: the (N+1) x (N+1) matrix T in homogeneous row-vector coordinates,
// last column [0; ...; 0; 1], kept with its inverse (inverse's last column forced to
// exactly [0; ...; 0; 1]). SetMatrix takes an (N+1) x (N+1) or (N+1) x N matrix,
// SetFromPoints the three 2-D pairs U -> X (3 x 2 each). Matrices column-major.
#ifndef KRT_COMMON_TFORM_AFFINETFORM_H
#define KRT_COMMON_TFORM_AFFINETFORM_H

#include "Common/TForm/TForm.h"

class CAffineTForm : public CTForm {
public:
    CAffineTForm() { kind = tfAffine; }
    CAffineTForm(const double* T, int rows, int cols) : CAffineTForm() { SetMatrix(T, rows, cols); }
    void SetMatrix(const double* T, int rows, int cols);
    void SetFromPoints(const double* U, int uRows, int uCols, const double* X, int xRows, int xCols);
    void CreateInverse(AutoPtr<CTForm>& result) const override;
    void WriteTForm(AutoPtr<myStructArray>& tform) const override;
    void ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                     int inDims, int outDims) const override;
};

// Inverse of the n x n column-major matrix (the platform's inversion; a singular
// matrix fails with its status text).
void InvertTFormMatrix(const std::vector<double>& matrix, int n, std::vector<double>& inverse);

#endif  // KRT_COMMON_TFORM_AFFINETFORM_H
