// Colour operators of the colour-profile steps, on the planar base CColorTrans<T>
// (ColorTransformation.h), and the routines they share.
//
// XYZ to XYZ steps (unsigned short, float, double), with their entries:
//   CT_BlackPoint, BlackPoint (source, destination, white point, upconvert): upconvert
//     +1 maps every channel c to s x 0.9965269 + Wc x 0.0034731 (black moves to
//     0.0034731 times the white), -1 to (s - Wc x 0.0034731) x 1.0034852044636227,
//     0 copies; any other value: "Illegal value", nothing written.
//   CT_AbsoluteColorimetric, AbsoluteColorimetric (source, destination, source white,
//     destination white): channel c times sourceWhite c / destWhite c (the quotient in
//     double; no check, a zero divisor gives infinite factors).
// Chromaticity operators (unsigned short, float, double), luminance plane last and
// copied bit for bit; every denominator d below 2^-23 (float kernels) or 2^-52
// (double kernels) is replaced by that epsilon (NaN is kept):
//   CT_XYZ2uvLMat    u = 4X / D, v = 6Y / D, D = (15Y + X) + 3Z   (CIE 1960)
//   CT_uvL2XYZMat    X = 3uL / g(2v), Z = ((4 - 10v) - u) / g(2v) L
//   CT_XYZ2upvpLMat  u' = 4X / D, v' = 9Y / D                      (CIE 1976)
//   CT_upvpL2XYZMat  X = 9u'L / g(4v'), Z = ((4 - (20/3)v') - u') / g((4/3)v') L
//   CT_XYZ2xyL       x = X / s, y = Y / s, s = (Y + X) + Z
//   CT_xyL2XYZ       X = (x / g(y)) L, Z = (((1 - x) - y) / g(y)) L
//   The float kernels of the u, v operators sum and divide in double and round once.
// Matrix and tone curves (unsigned char, unsigned short, float, double), on six
// one-channel planes:
//   CT_MATTRC: each source plane through its tone curve, then the 3 x 3 matrix.
//   CT_Inv_MATTRC: the inverse of the matrix (InvertMatrix: "matrix must be square", a
//     singular matrix IPP's error), then each channel's inverted tone curve.
//   Both keep the curves (shared) with single-precision copies; a curve of no samples
//   fails at construction with the conversion's "ippStsSizeErr: Incorrect value for data
//   size", a matrix that is not 3 rows of 3 (forward: or 4) columns with "Illegal color
//   matrix size", before any pixel is written.
// Tone curve: a vector of n samples; n = 1 is a gamma exponent g (y = x^g), n >= 2 the
// values at the inputs i / (n - 1).
//   ApplyToneCurve (source, destination, curve, method): the source clamped to [0, 1],
//     then x^g or Interp1 (method; 3 is the cubic spline) through the samples.
//   ApplyInverseToneCurve (source, destination, curve, method): the source clamped to
//     [0, 1], then x^(1/g) (g = 0: the clamped value), or Interp1 through the inverted
//     curve, handed over ascending (so falling curves invert with every method). An
//     empty or constant curve: "At leaset 2 data points are needed".
//   Both refuse a destination of another height with "Sizes mismatch: Src, Dst" before
//   the first row; another width fails as Interp1 or the power says.
//   InvertToneCurve (x, y, a, b): the pairs (x_i, y_i) that keep x strictly rising (or,
//     for a curve that falls overall, strictly falling, in the curve's order): of a
//     leading run that does not rise only its last value, then every value above the
//     largest taken so far. a and b get the selected x and y; no pair for a constant x.
// MultiplyColorMatrix (matrix, in0, in1, in2, out0, out1, out2): out r = sum over c of
//   matrix(r, c) in c (+ matrix(r, 3) for a 3 x 4 matrix) over in0's region; a matrix
//   that is not 3 rows of 3 or 4 columns: "Illegal color matrix size", nothing written.
#ifndef KRT_NCT_COLORTRANSFORMATION2_H
#define KRT_NCT_COLORTRANSFORMATION2_H

#include "NCT/ColorTransformation.h"

// ---- black point and absolute colorimetry ----------------------------------------------

template <class T>
class CT_BlackPoint : public CColorTrans<T> {
public:
    CT_BlackPoint(const ArrayN& source, const ArrayN& destination, const double whitePoint[3], int upconvert);
    int MemorySizePerRoi() override { return 56; }
    void Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2,
                      Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) override;
    void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                      Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) override;
    bool HasTransform64f() const override { return true; }

protected:
    int upconvert;
};

template <class T>
class CT_AbsoluteColorimetric : public CColorTrans<T> {
public:
    CT_AbsoluteColorimetric(const ArrayN& source, const ArrayN& destination, const double sourceWhite[3],
                            const double destWhite[3]);
    int MemorySizePerRoi() override { return 56; }
    void Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2,
                      Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) override;
    void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                      Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) override;
    bool HasTransform64f() const override { return true; }

protected:
    double sourceWhite[3];
    double destWhite[3];
};

void BlackPoint(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination,
                const double* whitePoint, int upconvert);
void BlackPoint(const Array2dT<float>& source, Array2dT<float>& destination, const double* whitePoint,
                int upconvert);
void BlackPoint(const Array2dT<double>& source, Array2dT<double>& destination, const double* whitePoint,
                int upconvert);
void AbsoluteColorimetric(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination,
                          const double* sourceWhite, const double* destWhite);
void AbsoluteColorimetric(const Array2dT<float>& source, Array2dT<float>& destination, const double* sourceWhite,
                          const double* destWhite);
void AbsoluteColorimetric(const Array2dT<double>& source, Array2dT<double>& destination, const double* sourceWhite,
                          const double* destWhite);

// ---- chromaticity ------------------------------------------------------------------------

#define KRT_CHROMA_OPERATOR(Name, Figure)                                                                    \
    template <class T>                                                                                       \
    class Name : public CColorTrans<T> {                                                                     \
    public:                                                                                                  \
        using CColorTrans<T>::CColorTrans;                                                                   \
        int MemorySizePerRoi() override { return Figure; }                                                   \
        void Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2, \
                          Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) override;        \
        void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,   \
                          Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) override;           \
        bool HasTransform64f() const override { return true; }                                               \
    };

KRT_CHROMA_OPERATOR(CT_XYZ2uvLMat, 64)
KRT_CHROMA_OPERATOR(CT_uvL2XYZMat, 64)
KRT_CHROMA_OPERATOR(CT_XYZ2upvpLMat, 64)
KRT_CHROMA_OPERATOR(CT_upvpL2XYZMat, 64)
KRT_CHROMA_OPERATOR(CT_XYZ2xyL, -1)
KRT_CHROMA_OPERATOR(CT_xyL2XYZ, -1)

#undef KRT_CHROMA_OPERATOR

// ---- matrix and tone curves ---------------------------------------------------------------

template <class T>
class CT_MATTRC : public CColorTrans<T> {
public:
    CT_MATTRC(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2, const Array2dT<T>& d0,
              const Array2dT<T>& d1, const Array2dT<T>& d2, const Array2dT<double>& matrix,
              const VectorNT<double>& trc0, const VectorNT<double>& trc1, const VectorNT<double>& trc2,
              int interpMethod, int colorSpaceIn, int colorSpaceOut);
    int MemorySizePerRoi() override { return 56; }
    void Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2,
                      Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) override;
    void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                      Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) override;
    bool HasTransform64f() const override { return true; }

protected:
    Array2dT<double> matrix;
    Array2dT<float> matrix32f;
    VectorNT<float> trc32f[3];
    VectorNT<double> trc[3];
    int interpMethod;
};

template <class T>
class CT_Inv_MATTRC : public CColorTrans<T> {
public:
    // matrix is the forward matrix; the operator inverts it.
    CT_Inv_MATTRC(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2, const Array2dT<T>& d0,
                  const Array2dT<T>& d1, const Array2dT<T>& d2, const Array2dT<double>& matrix,
                  const VectorNT<double>& trc0, const VectorNT<double>& trc1, const VectorNT<double>& trc2,
                  int interpMethod, int colorSpaceIn, int colorSpaceOut);
    int MemorySizePerRoi() override { return 56; }
    void Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2,
                      Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) override;
    void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                      Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) override;
    bool HasTransform64f() const override { return true; }

protected:
    Array2dT<double> matrix;  // the inverse
    Array2dT<float> matrix32f;
    VectorNT<float> trc32f[3];
    VectorNT<double> trc[3];
    int interpMethod;
};

void MultiplyColorMatrix(const Array2dT<float>& matrix, const Array2dT<float>& in0, const Array2dT<float>& in1,
                         const Array2dT<float>& in2, Array2dT<float>& out0, Array2dT<float>& out1,
                         Array2dT<float>& out2);
void MultiplyColorMatrix(const Array2dT<double>& matrix, const Array2dT<double>& in0, const Array2dT<double>& in1,
                         const Array2dT<double>& in2, Array2dT<double>& out0, Array2dT<double>& out1,
                         Array2dT<double>& out2);

void ApplyToneCurve(const Array2dT<float>& source, Array2dT<float>& destination, const VectorNT<float>& curve,
                    int method);
void ApplyToneCurve(const Array2dT<double>& source, Array2dT<double>& destination, const VectorNT<double>& curve,
                    int method);
void ApplyInverseToneCurve(const Array2dT<float>& source, Array2dT<float>& destination,
                           const VectorNT<float>& curve, int method);
void ApplyInverseToneCurve(const Array2dT<double>& source, Array2dT<double>& destination,
                           const VectorNT<double>& curve, int method);
void InvertToneCurve(const VectorNT<float>& x, const VectorNT<float>& y, VectorNT<float>& a, VectorNT<float>& b);
void InvertToneCurve(const VectorNT<double>& x, const VectorNT<double>& y, VectorNT<double>& a,
                     VectorNT<double>& b);

#endif  // KRT_NCT_COLORTRANSFORMATION2_H
