// Colour operators: per-pixel colour conversions as block-parallel operations over
// the pixel type, on three bases.
//
// CColorTrans<T> (unsigned char, unsigned short, float, double): three source planes
//   into three destination planes. Both images must be three-plane images (layout P3):
//   "Unsupported channel type" otherwise ("Illegal input value" from the pair lookup
//   for a pair it does not know). The work region is the source's region of interest;
//   every block is cut out of each plane relative to that plane's own region origin
//   ("Region Size Error" when a destination cannot hold it). Float blocks go to
//   Transform32f, double blocks to Transform64f when the operator has one; unsigned
//   char and unsigned short blocks (and double without Transform64f) take the float
//   road: decoded into float temporaries by colour space in (EncodeColorPlanes),
//   converted by Transform32f, encoded into the destination by colour space out.
//   Integer images whose codes have no encoding: "Unsupported mode", nothing written.
// COpInterleavePlanar<T> (unsigned char, unsigned short, float): operators whose kernel
//   works on interleaved pixels. Three-plane blocks are interleaved into a temporary,
//   converted by TransformC3 and split back, a strip of rows at a time so that the
//   temporaries stay in the cache; interleaved blocks take the mirror road through
//   TransformP3. Any other layout pair: "Illegal input value"; a kernel that
//   an operator does not provide: "missing function!".
//   Integer blocks go through the float road in strips of rows, so its temporaries stay
//   in the cache.
// The CIE operators (Lab, Luv, RGB <-> Lab and Luv) follow below; the profile steps,
// chromaticity and matrix/tone-curve operators are in ColorTransformation2.h.
// CGammaTrans<T> (unsigned char, unsigned short, float, double): a tone curve on one
//   one-channel plane (CT_Gamma, CT_iGamma), through a table of 256 or 65536 entries
//   for 8- and 16-bit pixels.
//
// Empty regions convert nothing and hand no empty region to the pixel layer.
#ifndef KRT_NCT_COLORTRANSFORMATION_H
#define KRT_NCT_COLORTRANSFORMATION_H

#include "ArrayNT.h"
#include "TOperation.h"
#include "VectorNT.h"

// Colour-space code.
enum eColorSpace : int {
    CS_sRGB = 0,
    CS_Lab = 1,
    CS_uvL = 2,  // CIE Luv
    CS_XYZ = 3,
    CS_xyl = 4,  // xyY
    CS_xyL = 5,
    CS_Lch = 6,
    CS_HSV = 7,
    CS_CYMK = 8,
    CS_upvpL = 9,
    CS_Gray = 10,
    CS_Unknown = 11
};

// Name of a code as static text: "sRGB", "Lab", "uvL", "XYZ", "xyl", "Unknow" (5),
// "Lch", "HSV", "CYMK", "u'v'L", "Gray", and "Unknow" for 11 and every other value.
const char* ColorSpaceName(eColorSpace code);

// The process-wide white point (1, 1, 1).
extern const double UnitWhitePoint[3];

// ---- planar base ----------------------------------------------------------------------

template <class T>
class CColorTrans : public CTOperation2d {
public:
    CColorTrans(const ArrayN& source, const ArrayN& destination, const double whitePoint[3],
                eColorSpace colorSpaceIn, eColorSpace colorSpaceOut);
    // Six one-channel planes (three sources, three destinations) of one element type,
    // shared, not copied; no layout check. The white point is UnitWhitePoint.
    CColorTrans(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2, const Array2dT<T>& d0,
                const Array2dT<T>& d1, const Array2dT<T>& d2, eColorSpace colorSpaceIn, eColorSpace colorSpaceOut);
    ~CColorTrans() override;

    void ProcessBlock(Roi2d<int>& block) override;
    void InitRegion() override;

    // Kernels: six views of one block's size (three sources, three destinations).
    virtual void Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2,
                              Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2);
    virtual void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                              Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) = 0;
    virtual void Transform16u(const Array2dT<unsigned short>& s0, const Array2dT<unsigned short>& s1,
                              const Array2dT<unsigned short>& s2, Array2dT<unsigned short>& d0,
                              Array2dT<unsigned short>& d1, Array2dT<unsigned short>& d2);
    virtual void Transform8u(const Array2dT<unsigned char>& s0, const Array2dT<unsigned char>& s1,
                             const Array2dT<unsigned char>& s2, Array2dT<unsigned char>& d0,
                             Array2dT<unsigned char>& d1, Array2dT<unsigned char>& d2);
    virtual bool HasTransform64f() const;

protected:
    Array2dT<T> srcPlane0, srcPlane1, srcPlane2;
    Array2dT<T> dstPlane0, dstPlane1, dstPlane2;
    eColorSpace colorSpaceIn;
    eColorSpace colorSpaceOut;
    double whitePoint[3];
};

// ---- interleaved base -----------------------------------------------------------------

template <class T>
class COpInterleavePlanar : public CTOperation2d {
public:
    COpInterleavePlanar(const ArrayN& source, const ArrayN& destination);
    ~COpInterleavePlanar() override;

    void ProcessBlock(Roi2d<int>& block) override;
    void InitRegion() override;
    // Blocks of whole rows, one strip of the block operation high (below).
    bool SetGrainSize() override;

    virtual bool TransformC3(const Array2dT<T>& source, Array2dT<T>& destination);
    virtual bool TransformP3(const Array2dT<T>& source, Array2dT<T>& destination);

protected:
    Array2dT<T> src;
    Array2dT<T> dst;
};

// ---- HSV and HLS ----------------------------------------------------------------------

template <class T>
class CT_RGB2HSV_C3 : public COpInterleavePlanar<T> {
public:
    using COpInterleavePlanar<T>::COpInterleavePlanar;
    bool TransformC3(const Array2dT<T>& source, Array2dT<T>& destination) override;
};
template <class T>
class CT_HSV2RGB_C3 : public COpInterleavePlanar<T> {
public:
    using COpInterleavePlanar<T>::COpInterleavePlanar;
    bool TransformC3(const Array2dT<T>& source, Array2dT<T>& destination) override;
};
template <class T>
class CT_RGB2HLS : public COpInterleavePlanar<T> {
public:
    using COpInterleavePlanar<T>::COpInterleavePlanar;
    bool TransformC3(const Array2dT<T>& source, Array2dT<T>& destination) override;
};
template <class T>
class CT_HLS2RGB : public COpInterleavePlanar<T> {
public:
    using COpInterleavePlanar<T>::COpInterleavePlanar;
    bool TransformC3(const Array2dT<T>& source, Array2dT<T>& destination) override;
};

#define KRT_PLANAR_COLOUR_OPERATOR(Name)                                                                      \
    template <class T>                                                                                        \
    class Name : public CColorTrans<T> {                                                                      \
    public:                                                                                                   \
        using CColorTrans<T>::CColorTrans;                                                                    \
        int MemorySizePerRoi() override;                                                                      \
        void Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2, \
                          Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) override;         \
        void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,    \
                          Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) override;            \
        bool HasTransform64f() const override { return true; }                                                \
    };

KRT_PLANAR_COLOUR_OPERATOR(CT_RGB2HSV_P3)
KRT_PLANAR_COLOUR_OPERATOR(CT_HSV2RGB_P3)
KRT_PLANAR_COLOUR_OPERATOR(CT_RGB2HLS_P3)
KRT_PLANAR_COLOUR_OPERATOR(CT_HLS2RGB_P3)
KRT_PLANAR_COLOUR_OPERATOR(CT_Lab2Lch)
KRT_PLANAR_COLOUR_OPERATOR(CT_Lch2Lab)

#undef KRT_PLANAR_COLOUR_OPERATOR

// Row kernels: pixel i of the output rows from pixel i of the input rows.
// RGB2HSVRow (r, g, b, h, s, v, n); RGB2HLSRow (r, g, b, h, l, s, n);
// HLS2RGBRow (h, l, s, r, g, b, n). Hues are fractions of a turn in [0, 1).
int RGB2HSVRow(const float* r, const float* g, const float* b, float* h, float* s, float* v, int n);
int RGB2HSVRow(const double* r, const double* g, const double* b, double* h, double* s, double* v, int n);
int RGB2HLSRow(const float* r, const float* g, const float* b, float* h, float* l, float* s, int n);
int RGB2HLSRow(const double* r, const double* g, const double* b, double* h, double* l, double* s, int n);
int HLS2RGBRow(const float* h, const float* l, const float* s, float* r, float* g, float* b, int n);
int HLS2RGBRow(const double* h, const double* l, const double* s, double* r, double* g, double* b, int n);
// HSV to RGB on whole block views. A hue outside [0, 1) is taken modulo 1 (h - floor h),
// so every pixel is written and a hue of 1 gives the colour of 0.
int HSV2RGBPlanes(const Array2dT<float>& h, const Array2dT<float>& s, const Array2dT<float>& v,
                  Array2dT<float>& r, Array2dT<float>& g, Array2dT<float>& b);
int HSV2RGBPlanes(const Array2dT<double>& h, const Array2dT<double>& s, const Array2dT<double>& v,
                  Array2dT<double>& r, Array2dT<double>& g, Array2dT<double>& b);

// Lab <-> LCh on whole block views; hue in degrees, [0, 360).
void Lab2Lch_P3(const Array2dT<float>& L, const Array2dT<float>& a, const Array2dT<float>& b,
                Array2dT<float>& Lo, Array2dT<float>& C, Array2dT<float>& h);
void Lab2Lch_P3(const Array2dT<double>& L, const Array2dT<double>& a, const Array2dT<double>& b,
                Array2dT<double>& Lo, Array2dT<double>& C, Array2dT<double>& h);
void Lch2Lab_P3(const Array2dT<float>& L, const Array2dT<float>& C, const Array2dT<float>& h,
                Array2dT<float>& Lo, Array2dT<float>& a, Array2dT<float>& b);
void Lch2Lab_P3(const Array2dT<double>& L, const Array2dT<double>& C, const Array2dT<double>& h,
                Array2dT<double>& Lo, Array2dT<double>& a, Array2dT<double>& b);

// ---- CIE Lab and Luv ------------------------------------------------------------------
//
// The white point (Xn, Yn, Zn) is given with each operator and serves every pixel type
// unscaled (integer samples are decoded to colour values first: XYZ code 3, Lab code 1,
// Luv code 2). Float kernels use the white values and their reciprocals rounded to
// float (reciprocals formed in double) and the linear segments of the piecewise
// functions in double, rounded once; double kernels stay in double. Nothing is clamped
// and NaN samples propagate. Source and destination must be distinct arrays.
//
// CT_XYZ2Lab: L = 116 f(Y/Yn) - 16, a = 500 (f(X/Xn) - f(Y/Yn)), b = -200 (f(Z/Zn) -
//   f(Y/Yn)), f(t) = t^(1/3) for t >= 216/24389, else (841/108) t + 16/116.
// CT_Lab2XYZ: the inverse: fy = (L + 16) x (1/116), fx = fy + a x 0.002, fz = fy + b x
//   (-0.005), X = Xn f^-1(fx) ..., f^-1(t) = t^3 for t >= 6/29, else (t - 16/116) x 108/841.
// CT_XYZ2Luv: L = 116 (Y/Yn)^(1/3) - 16, or (24389/27) Y/Yn below 216/24389; u = (52 X /
//   D - 13 u'n) L, v = (117 Y / D - 13 v'n) L with D = (15 Y + X) + 3 Z. A pixel with D = 0
//   (black) gives u = v = 0 in both precisions.
// CT_Luv2XYZ: Y = Yn ((L + 16)/116)^3, or Yn L x 27/24389 below L = 8; with U = u + 13 u'n
//   L and V = v + 13 v'n L: X = 2.25 Y U / V, Z = (L (52/3) / U - 1/3) X - 5 Y. Where V = 0,
//   X = Z = 0 (black); where only U = 0, Z = 39 L Y / V - X / 3 - 5 Y, the same relation
//   without the division by U. So L = 100, u = v = 0 gives (Xn, Yn, Zn).
// 13 u'n = 52 Xn / d and 13 v'n = 117 Yn / d with d = (15 Yn + Xn) + 3 Zn, in double.

// CT_XYZ2Lab's blocks run the chain in one pass like CT_RGB2Lab's (see below).
template <class T>
class CT_XYZ2Lab : public CColorTrans<T> {
public:
    CT_XYZ2Lab(const ArrayN& source, const ArrayN& destination, const double whitePoint[3]);
    int MemorySizePerRoi() override { return 80; }
    void ProcessBlock(Roi2d<int>& block) override;
    bool SetGrainSize() override;
    void Transform64f(const Array2dT<double>& X, const Array2dT<double>& Y, const Array2dT<double>& Z,
                      Array2dT<double>& L, Array2dT<double>& a, Array2dT<double>& b) override;
    void Transform32f(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& Z,
                      Array2dT<float>& L, Array2dT<float>& a, Array2dT<float>& b) override;
    bool HasTransform64f() const override { return true; }
};

template <class T>
class CT_Lab2XYZ : public CColorTrans<T> {
public:
    CT_Lab2XYZ(const ArrayN& source, const ArrayN& destination, const double whitePoint[3]);
    int MemorySizePerRoi() override { return 96; }
    void Transform64f(const Array2dT<double>& L, const Array2dT<double>& a, const Array2dT<double>& b,
                      Array2dT<double>& X, Array2dT<double>& Y, Array2dT<double>& Z) override;
    void Transform32f(const Array2dT<float>& L, const Array2dT<float>& a, const Array2dT<float>& b,
                      Array2dT<float>& X, Array2dT<float>& Y, Array2dT<float>& Z) override;
    bool HasTransform64f() const override { return true; }
};

template <class T>
class CT_XYZ2Luv : public CColorTrans<T> {
public:
    CT_XYZ2Luv(const ArrayN& source, const ArrayN& destination, const double whitePoint[3]);
    int MemorySizePerRoi() override { return 64; }
    void Transform64f(const Array2dT<double>& X, const Array2dT<double>& Y, const Array2dT<double>& Z,
                      Array2dT<double>& L, Array2dT<double>& u, Array2dT<double>& v) override;
    void Transform32f(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& Z,
                      Array2dT<float>& L, Array2dT<float>& u, Array2dT<float>& v) override;
    bool HasTransform64f() const override { return true; }

protected:
    double un13;  // 13 u'n
    double vn13;  // 13 v'n
};

template <class T>
class CT_Luv2XYZ : public CColorTrans<T> {
public:
    CT_Luv2XYZ(const ArrayN& source, const ArrayN& destination, const double whitePoint[3]);
    int MemorySizePerRoi() override { return 64; }
    void Transform64f(const Array2dT<double>& L, const Array2dT<double>& u, const Array2dT<double>& v,
                      Array2dT<double>& X, Array2dT<double>& Y, Array2dT<double>& Z) override;
    void Transform32f(const Array2dT<float>& L, const Array2dT<float>& u, const Array2dT<float>& v,
                      Array2dT<float>& X, Array2dT<float>& Y, Array2dT<float>& Z) override;
    bool HasTransform64f() const override { return true; }

protected:
    double un13;
    double vn13;
};

// Linear RGB <-> Lab in one pass per strip: the RGB2XYZ_D65 / XYZ2RGB_D65 matrix (as the
// colour twist with float coefficients on float planes, in double on double planes)
// and the Lab kernels above. Integer images are decoded by the RGB code 0 and the Lab
// code 1, so their XYZ stays in single precision.
// CT_RGB2Lab's blocks run that whole chain in the one-pass Lab rows (CieLabRows.h:
// decode, matrix, cube roots, Lab and encode, no image-sized temporaries), which gives the values of the step-by-step chain bit for bit; the
// Transform kernels keep the step-by-step form for callers that hand over planes. As
// the kernel's working set is a few kilobytes whatever the block, its blocks are
// whole rows of about 32K pixels, so that every thread gets several.
template <class T>
class CT_RGB2Lab : public CColorTrans<T> {
public:
    CT_RGB2Lab(const ArrayN& source, const ArrayN& destination, const double whitePoint[3]);
    int MemorySizePerRoi() override { return 80; }
    void ProcessBlock(Roi2d<int>& block) override;
    bool SetGrainSize() override;
    void Transform64f(const Array2dT<double>& R, const Array2dT<double>& G, const Array2dT<double>& B,
                      Array2dT<double>& L, Array2dT<double>& a, Array2dT<double>& b) override;
    void Transform32f(const Array2dT<float>& R, const Array2dT<float>& G, const Array2dT<float>& B,
                      Array2dT<float>& L, Array2dT<float>& a, Array2dT<float>& b) override;
    bool HasTransform64f() const override { return true; }
};

template <class T>
class CT_Lab2RGB : public CColorTrans<T> {
public:
    CT_Lab2RGB(const ArrayN& source, const ArrayN& destination, const double whitePoint[3]);
    int MemorySizePerRoi() override { return 96; }
    void Transform64f(const Array2dT<double>& L, const Array2dT<double>& a, const Array2dT<double>& b,
                      Array2dT<double>& R, Array2dT<double>& G, Array2dT<double>& B) override;
    void Transform32f(const Array2dT<float>& L, const Array2dT<float>& a, const Array2dT<float>& b,
                      Array2dT<float>& R, Array2dT<float>& G, Array2dT<float>& B) override;
    bool HasTransform64f() const override { return true; }
};

// RGB <-> Luv through the pixel layer's interleaved conversion (unsigned char,
// unsigned short, float; its white is the XYZ of RGB white, its integer encoding the
// library's Luv code 2). Three planes are interleaved block by block.
template <class T>
class CT_RGB2Luv : public COpInterleavePlanar<T> {
public:
    using COpInterleavePlanar<T>::COpInterleavePlanar;
    bool TransformC3(const Array2dT<T>& source, Array2dT<T>& destination) override;
};
template <class T>
class CT_Luv2RGB : public COpInterleavePlanar<T> {
public:
    using COpInterleavePlanar<T>::COpInterleavePlanar;
    bool TransformC3(const Array2dT<T>& source, Array2dT<T>& destination) override;
};

// Row functions over the region of the first argument (the second has its size):
// ApplyLabF (t, f(t)), ApplyLabFInverse (t, f^-1(t)), Y2L (Yn, Y, L*, row buffer of at
// least one row), L2Y (L*, Y, row buffer): Y = ((L* + 16)/116)^3, or L* x 27/24389 below
// L* = 8, relative to Yn = 1.
void ApplyLabF(const Array2dT<float>& source, Array2dT<float>& destination);
void ApplyLabF(const Array2dT<double>& source, Array2dT<double>& destination);
void ApplyLabFInverse(const Array2dT<float>& source, Array2dT<float>& destination);
void ApplyLabFInverse(const Array2dT<double>& source, Array2dT<double>& destination);
void Y2L(float Yn, const Array2dT<float>& Y, Array2dT<float>& L, VectorNT<float>& buffer);
void Y2L(double Yn, const Array2dT<double>& Y, Array2dT<double>& L, VectorNT<double>& buffer);
void L2Y(const Array2dT<float>& L, Array2dT<float>& Y, VectorNT<float>& buffer);
void L2Y(const Array2dT<double>& L, Array2dT<double>& Y, VectorNT<double>& buffer);

// ---- gamma ----------------------------------------------------------------------------

// Curve parameters, in this order: exponent, break point, offset, gain, slope.
template <class T>
class CGammaTrans : public CTOperation2d {
public:
    CGammaTrans(const Array2dT<T>& source, Array2dT<T>& destination, const double parameters[5]);
    ~CGammaTrans() override;

    void ProcessBlock(Roi2d<int>& block) override;
    void InitRegion() override;

    virtual void Transform64f(const Array2dT<double>& source, Array2dT<double>& destination);
    virtual void Transform32f(const Array2dT<float>& source, Array2dT<float>& destination) = 0;
    virtual void Transform16u(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination);
    virtual void Transform8u(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);

    // Fills lut8 (unsigned char) or lut16 (unsigned short) with the operator's own
    // curve (Transform64f) at i / 255 or i / 65535, scaled back, rounded, saturated.
    void BuildTables();

protected:
    Array2dT<T> src;
    Array2dT<T> dst;
    VectorNT<unsigned char> lut8;
    VectorNT<unsigned short> lut16;
    double params[5];
};

template <class T>
class CT_Gamma : public CGammaTrans<T> {
public:
    CT_Gamma(const Array2dT<T>& source, Array2dT<T>& destination, const double parameters[5]);
    int MemorySizePerRoi() override { return 24; }
    void Transform64f(const Array2dT<double>& source, Array2dT<double>& destination) override;
    void Transform32f(const Array2dT<float>& source, Array2dT<float>& destination) override;
};

template <class T>
class CT_iGamma : public CGammaTrans<T> {
public:
    CT_iGamma(const Array2dT<T>& source, Array2dT<T>& destination, const double parameters[5]);
    int MemorySizePerRoi() override { return 24; }
    void Transform64f(const Array2dT<double>& source, Array2dT<double>& destination) override;
    void Transform32f(const Array2dT<float>& source, Array2dT<float>& destination) override;
};

// Forward curve row by row: gain x s ^ exponent + offset, slope x s below the break point.
void ApplyGammaCurve(const Array2dT<float>& source, Array2dT<float>& destination, double exponent,
                     double breakPoint, double offset, double gain, double slope);
void ApplyGammaCurve(const Array2dT<double>& source, Array2dT<double>& destination, double exponent,
                     double breakPoint, double offset, double gain, double slope);
// Inverse curve: ((s - offset) x 1/gain) ^ (1/exponent), s x 1/slope below
// breakPoint x slope; work holds at least one row.
void ApplyInverseGammaCurve(const Array2dT<float>& source, Array2dT<float>& destination, VectorNT<float>& work,
                            double exponent, double breakPoint, double offset, double gain, double slope);
void ApplyInverseGammaCurve(const Array2dT<double>& source, Array2dT<double>& destination,
                            VectorNT<double>& work, double exponent, double breakPoint, double offset, double gain,
                            double slope);

#endif  // KRT_NCT_COLORTRANSFORMATION_H
