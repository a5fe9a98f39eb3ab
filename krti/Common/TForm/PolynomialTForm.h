// Polynomial transforms of the plane: each output coordinate is a bivariate
// polynomial of the source point (p, q), with the terms in the order
//   1, p, q, pq, p^2, q^2, p^2 q, p q^2, p^3, q^3, p^3 q, p^2 q^2, p q^3, p^4, q^4
// of which CQuadraticTForm uses the first 6, CCubicTForm 10 and CQuarticTForm 15.
// A parameter matrix is the K x 2 ZORARU matrix T (column-major, T(k, c) at
// [c * K + k]) with [x y] = [t_0 ... t_(K-1)] * T.
//
// Only one direction is defined: the other matrix is empty and mapping that way fails
// with "Wrong size" (as does a parameter matrix that is not K x 2). HasForward and
// HasInverse answer true for both directions. The in-place Flip fails with "Sizes
// mismatch: Src, Dst" (the two matrices differ in size); CreateInverse gives the
// transform with the matrix in the other direction. WriteTForm writes ndims 2 and 2,
// the K x 2 matrix as tdata and "inv_polynomial" into inverse_fcn when the inverse is
// defined, else into forward_fcn.
#ifndef KRT_COMMON_TFORM_POLYNOMIALTFORM_H
#define KRT_COMMON_TFORM_POLYNOMIALTFORM_H

#include "Common/TForm/TForm.h"

class CPolynomialTForm : public CTForm {
public:
    int TermCount() const { return terms; }
    // "Wrong size" unless the matrix is K x 2.
    void SetParameters(int rows, int cols) const;
    void WriteTForm(AutoPtr<myStructArray>& tform) const override;
    void ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                     int inDims, int outDims) const override;

protected:
    // forward / inverse: K x 2 matrices or null (rows and cols then ignored).
    CPolynomialTForm(int terms, const double* forward, int forwardRows, int forwardCols, const double* inverse,
                     int inverseRows, int inverseCols);
    // A new transform of this degree with the two matrices given.
    virtual CPolynomialTForm* Make(const double* forward, const double* inverse) const = 0;

public:
    void CreateInverse(AutoPtr<CTForm>& result) const override;

private:
    int terms;
};

class CQuadraticTForm : public CPolynomialTForm {
public:
    CQuadraticTForm(const double* forward, int fr, int fc, const double* inverse, int ir, int ic)
        : CPolynomialTForm(6, forward, fr, fc, inverse, ir, ic) {}

protected:
    CPolynomialTForm* Make(const double* forward, const double* inverse) const override {
        return new CQuadraticTForm(forward, 6, 2, inverse, 6, 2);
    }
};

class CCubicTForm : public CPolynomialTForm {
public:
    CCubicTForm(const double* forward, int fr, int fc, const double* inverse, int ir, int ic)
        : CPolynomialTForm(10, forward, fr, fc, inverse, ir, ic) {}

protected:
    CPolynomialTForm* Make(const double* forward, const double* inverse) const override {
        return new CCubicTForm(forward, 10, 2, inverse, 10, 2);
    }
};

class CQuarticTForm : public CPolynomialTForm {
public:
    CQuarticTForm(const double* forward, int fr, int fc, const double* inverse, int ir, int ic)
        : CPolynomialTForm(15, forward, fr, fc, inverse, ir, ic) {}

protected:
    CPolynomialTForm* Make(const double* forward, const double* inverse) const override {
        return new CQuarticTForm(forward, 15, 2, inverse, 15, 2);
    }
};

#endif  // KRT_COMMON_TFORM_POLYNOMIALTFORM_H
