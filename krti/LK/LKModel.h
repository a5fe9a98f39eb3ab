// Parametric coordinate models: a mapping of the plane described by a small vector
// of double parameters.
//
// ParametrizedModel: the model as a fitted mapping. GetNumberOfParameters is the
//   fixed parameter count; TransformPoints maps arrays of points (any common shape,
//   single precision); the fits find least-squares parameters that carry (x1, y1)
//   onto (x2, y2) (coordinate vectors of one length n, the parameter vector already
//   holding GetNumberOfParameters elements); RescaleParameters changes the
//   parameters so that the model performs the same mapping on coordinates that are
//   all multiplied by a factor: Transform(Rescale(P, f), f x) = f Transform(P, x).
//   CheckRank: when set, the fits that solve a linear system first require the
//   design matrix to have full column rank (MatrixRank with its default tolerance)
//   and fail with the model's "At least ... linearly-independent point..." text.
//   Weighted fits multiply each equation by its weight as given (not normalised,
//   not square-rooted); a common positive factor on all weights changes nothing.
//   Models are deleted through ParametrizedModel (virtual destructor).
//
// LKModel: adds the model side of a Lucas-Kanade alignment: a fresh object of the
//   same class, the derivative images at the identity, warps of an image by the
//   parameters (the template dst is anchored at (OffsetX, OffsetY) of the source),
//   the parameter update rules and the offset re-anchoring. These operations use the
//   alignment convention of each class (angles in radians, scales relative to 1,
//   matrices relative to the identity); ToAlignmentParameters and
//   FromAlignmentParameters convert.
//
// Classes, parameter counts and fitting conventions:
//   LKTranslate  2  (tx, ty)                    x' = x + tx
//   LKRotate     1  (angle, degrees)            x' = c x + s y, y' = -s x + c y
//   LKScale      1  (s)                         x' = s x
//   LKRigid      3  (angle, tx, ty)             rotation, then shift
//   LKLConformal 4  (angle, scale, tx, ty)      x' = s(c x + s y) + tx, ...
//   LKSimilarity 5  (angle, scale, tx, ty, r)   LKLConformal after x -> r x
//   LKAffine     6  (a b c; d e f) row by row
//   LKHomography 8  [p0 p1 p2; p3 p4 p5; p6 p7 1] with the projective division
//   LKQuadratic 12, LKCubic 20, LKQuartic 30: two polynomials of total degree 2, 3, 4
//     in the monomial order 1, x, y, xy, x^2, y^2, x^2y, xy^2, x^3, y^3, x^3y, x^2y^2,
//     xy^3, x^4, y^4; u coefficients first, then v.
//
// Failures throw Exception ("Error Message: <text>").
#ifndef KRT_LK_LKMODEL_H
#define KRT_LK_LKMODEL_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "LK/JacobianImages.h"
#include "Size2d.h"
#include "Vector2.h"
#include "VectorNT.h"

class ParametrizedModel {
public:
    ParametrizedModel() : CheckRank(false) {}
    virtual ~ParametrizedModel();

    virtual int GetNumberOfParameters() const = 0;
    virtual void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                                 Array2dT<float>& yOut, const VectorNT<double>& params) const = 0;
    virtual void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                             const VectorNT<float>& y2, const VectorNT<double>& weights,
                             VectorNT<double>& params) const = 0;
    virtual void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                     const VectorNT<double>& y2, VectorNT<double>& params) const = 0;
    virtual void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, VectorNT<double>& params) const = 0;
    virtual void RescaleParameters(VectorNT<double>& params, double factor) const = 0;

    bool CheckRank;
};

class LKModel : public ParametrizedModel {
public:
    LKModel() : OffsetX(0.0), OffsetY(0.0) {}

    // A new object of the same class in its construction state; the caller owns it.
    virtual LKModel* CreateNew() const = 0;
    // Absolute <-> identity-relative parameters; the defaults do nothing.
    virtual void SubtractIdentity(VectorNT<double>& params) const;
    virtual void AddIdentity(VectorNT<double>& params) const;
    virtual void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const = 0;
    virtual void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                      const VectorNT<double>& params) const = 0;
    virtual void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                      const VectorNT<double>& params) const = 0;
    virtual void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const = 0;
    // The float warp with the vector's first element.
    virtual void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const VectorNT<double>& params) const;
    // Combines increment i into parameter set i for every i below increments' size;
    // the default does nothing.
    virtual void UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const;
    virtual void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const = 0;
    // Re-anchors the offset when the images change from size b to size a; the
    // default does nothing.
    virtual void ShiftOffset(const Size2d<int>& a, const Size2d<int>& b);

    double OffsetX;
    double OffsetY;
};

// ---- Models of the LKModel family ------------------------------------------------

class LKTranslate : public LKModel {
public:
    using LKModel::Fit;
    using LKModel::UpdateParameters;
    using LKModel::Warp;
    int GetNumberOfParameters() const override { return 2; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    LKModel* CreateNew() const override;
    void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const override;
    void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const override;
    void UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const override;
    void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const override;
    // One translation per image row: out (at least 2 wide, h high) row j = (tx, ty).
    virtual void FitRowsWeighted(const Array2dT<float>& X1, const Array2dT<float>& Y1, const Array2dT<float>& X2,
                                 const Array2dT<float>& Y2, const Array2dT<float>& W, Array2dT<float>& out) const;
    virtual void FitRows(const Array2dT<float>& X1, const Array2dT<float>& Y1, const Array2dT<float>& X2,
                         const Array2dT<float>& Y2, Array2dT<float>& out) const;
};

class LKRotate : public LKModel {
public:
    using LKModel::Fit;
    using LKModel::UpdateParameters;
    using LKModel::Warp;
    int GetNumberOfParameters() const override { return 1; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    LKModel* CreateNew() const override;
    void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const override;
    void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const override;
    void UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const override;
    void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const override;
    void ShiftOffset(const Size2d<int>& a, const Size2d<int>& b) override;
    // One angle (degrees) per image row; angles is 1 wide and h high.
    virtual void FitRowsWeighted(const Array2dT<float>& x1, const Array2dT<float>& y1, const Array2dT<float>& x2,
                                 const Array2dT<float>& y2, const Array2dT<float>& weights,
                                 Array2dT<float>& angles) const;
    virtual void FitRows(const Array2dT<float>& x1, const Array2dT<float>& y1, const Array2dT<float>& x2,
                         const Array2dT<float>& y2, Array2dT<float>& angles) const;
};

class LKScale : public LKModel {
public:
    using LKModel::Fit;
    using LKModel::UpdateParameters;
    using LKModel::Warp;
    int GetNumberOfParameters() const override { return 1; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    LKModel* CreateNew() const override;
    void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const override;
    void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const override;
    void UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const override;
    void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const override;
    void ShiftOffset(const Size2d<int>& a, const Size2d<int>& b) override;
};

class LKRigid : public LKModel {
public:
    using LKModel::Fit;
    using LKModel::UpdateParameters;
    using LKModel::Warp;
    int GetNumberOfParameters() const override { return 3; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    LKModel* CreateNew() const override;
    void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const override;
    void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const override;
    void UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const override;
    void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const override;
};

class LKLConformal : public LKModel {
public:
    using LKModel::Fit;
    using LKModel::UpdateParameters;
    using LKModel::Warp;
    int GetNumberOfParameters() const override { return 4; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    LKModel* CreateNew() const override;
    void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const override;
    void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const override;
    // Always fails with "TBD".
    void UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const override;
    // params = the parameters of M(params) M(increment)^-1 (alignment convention).
    void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const override;
    // The class's own identity pair: the scale s <-> s - 1.
    virtual void MakeRelative(VectorNT<double>& params) const;
    virtual void MakeAbsolute(VectorNT<double>& params) const;
    // The mapping in double precision.
    virtual void TransformPoints(const Array2dT<double>& x, const Array2dT<double>& y, Array2dT<double>& xOut,
                                 Array2dT<double>& yOut, const VectorNT<double>& params) const;
    using LKModel::TransformPoints;
};

class LKAffine : public LKModel {
public:
    using LKModel::Fit;
    using LKModel::UpdateParameters;
    using LKModel::Warp;
    int GetNumberOfParameters() const override { return 6; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    LKModel* CreateNew() const override;
    void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const override;
    void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const override;
    // Inverse composition: W(x; P) <- W(W^-1(x; D); P), D in increment order.
    void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const override;
    // The class's own identity pair: P0, P4 minus / plus 1.
    virtual void MakeRelative(VectorNT<double>& params) const;
    virtual void MakeAbsolute(VectorNT<double>& params) const;
    // One affine map per image row, result R 6 wide and h high (absolute form).
    // The weighted form solves every row; E is not read.
    virtual void FitRowsWeighted(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                                 const Array2dT<float>& V, const Array2dT<float>& Q, Array2dT<float>& R,
                                 const Array2dT<float>& E) const;
    // Rows selected by a non-zero mask entry whose normal matrix is not singular are
    // solved; every other row gets zeros and mask 0.
    virtual void FitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                         const Array2dT<float>& V, Array2dT<float>& R, VectorNT<unsigned char>& M) const;
};

class LKHomography : public LKModel {
public:
    using LKModel::Fit;
    using LKModel::UpdateParameters;
    using LKModel::Warp;
    int GetNumberOfParameters() const override { return 8; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    LKModel* CreateNew() const override;
    void SubtractIdentity(VectorNT<double>& params) const override;
    void AddIdentity(VectorNT<double>& params) const override;
    void GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const override;
    void Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
              const VectorNT<double>& params) const override;
    void Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const override;
    // Inverse composition, increment in column order; the product is normalised so
    // that its last entry is 1 before the eight parameters are read.
    void UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const override;
    // One homography per image row: P 8 wide and h high, mask as LKAffine::FitRows.
    virtual void FitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                         const Array2dT<float>& V, Array2dT<float>& P, VectorNT<unsigned char>& M) const;
};

// ---- Models without alignment operations ----------------------------------------

class LKSimilarity : public ParametrizedModel {
public:
    using ParametrizedModel::Fit;
    int GetNumberOfParameters() const override { return 5; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    virtual void TransformPoints(const Array2dT<double>& x, const Array2dT<double>& y, Array2dT<double>& xOut,
                                 Array2dT<double>& yOut, const VectorNT<double>& params) const;
    using ParametrizedModel::TransformPoints;
};

// Two polynomials of one total degree (2, 3 or 4).
class LKPolynomial : public ParametrizedModel {
public:
    using ParametrizedModel::Fit;
    explicit LKPolynomial(int degree);
    int GetNumberOfParameters() const override { return 2 * terms; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    int GetDegree() const { return degree; }
    int GetTermCount() const { return terms; }

private:
    template <class T>
    void FitAny(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                const VectorNT<double>* weights, VectorNT<double>& params) const;
    int degree;
    int terms;
};

class LKQuadratic : public LKPolynomial {
public:
    LKQuadratic() : LKPolynomial(2) {}
};
class LKCubic : public LKPolynomial {
public:
    LKCubic() : LKPolynomial(3) {}
};
class LKQuartic : public LKPolynomial {
public:
    LKQuartic() : LKPolynomial(4) {}
};

// ---- Shared point fits of the projective models ----------------------------------
// The direct linear fit with the ninth entry fixed at 1 (weights may be null), and
// the per-row fit by normal equations and one batched masked solve.
template <class T>
void HomographyFitPoints(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                         const VectorNT<double>* weights, bool checkRank, VectorNT<double>& params);
void HomographyTransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                               Array2dT<float>& yOut, const VectorNT<double>& params);
void HomographyRescale(VectorNT<double>& params, double factor);
void HomographyFitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                       const Array2dT<float>& V, Array2dT<float>& P, VectorNT<unsigned char>& M);

// ---- Codes, factories and conversions --------------------------------------------
// Model-type codes: 0 translation, 1 rotation, 2 scale, 3 rigid, 4 linear conformal,
// 5 similarity, 6 affine, 7 homography, 9 quadratic, 10 cubic, 11 quartic,
// 12 piecewise affine; 8 and every other value: "Unsupported value".

int GetModelParameterCount(int code);
// A new model of the code's class, owned by the caller. The count must equal the
// model's parameter count (not checked for code 12); on a mismatch the model is
// freed and the code's message thrown.
ParametrizedModel* CreateParametrizedModel(int code, int count);
// The same for the codes with an LKModel class (0 to 4, 6, 7).
AutoPtr<LKModel> CreateLKModel(int code, int count);
void DeleteParametrizedModel(ParametrizedModel* model);
// Codes 4 to 7: matrix = 3 x 3 (x', y', w) = M (x, y, 1); codes 9 to 11: matrix =
// n/2 x 2 (row 0 the u polynomial, row 1 the v polynomial). second is made 3 x 3
// and not filled. Codes 0 to 3 return at once.
void ParametersToMatrix(int code, const VectorNT<double>& params, Array2dT<double>& matrix,
                        Array2dT<double>& second);
void ToAlignmentParameters(int code, VectorNT<double>& params);
void FromAlignmentParameters(int code, VectorNT<double>& params);

// The positions (ascending) of the first-row values that are at most the threshold
// (NaN never); list is made a vector of that many elements. Returns the count.
int FindIndices(const VectorNT<float>& values, VectorNT<int>& list, float threshold);
int FindIndices(const VectorNT<double>& values, VectorNT<int>& list, double threshold);

#endif  // KRT_LK_LKMODEL_H
