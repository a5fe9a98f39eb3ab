// Colour entry functions: the operator conversions (gamma, HSV, HLS, Lab/LCh), the
// fixed-matrix conversions, the general 3 x 4 colour matrix and RGB to gray.
//
// Operator entries build one operator of ColorTransformation.h over the caller's
// images, run it block-parallel and destroy it:
//   Gamma, iGamma (source, destination, parameters): the forward or inverse tone curve
//     on every plane (parameters: exponent, break point, offset, gain, slope); a
//     destination with fewer planes fails with "plane index is out of range" after
//     the planes it has.
//   RGB2HSV, HSV2RGB, RGB2HLS, HLS2RGB: "Sizes mismatch" unless the two regions have
//     equal sizes or are both empty; unsigned char and unsigned short (and float HLS)
//     through IPP's interleaved conversions, float and double through the library's
//     own kernels.
//   Lab2Lch, Lch2Lab: hue in degrees. Integer LCh images hold L, C and h as fractions
//     of 100, 128 sqrt 2 and 360 (so 8-bit L keeps its Lab sample).
// Matrix entries convert the whole region on the caller's thread: unsigned char,
// unsigned short and float through IPP's colour twist (offsets scaled by 255 or 65535;
// float YUV and NTSC with offsets 0) or IPP's own conversions, double through
// ApplyColorMatrix. RGB2XYZ and XYZ2RGB take interleaved three-channel images (IPP's
// conversion) and three-plane images (twist; double: the matrix); any other source
// layout fails with "Unsupported channel type", as in sRGB2XYZ and XYZ2sRGB, which
// take three planes only.
// YCbCrFull2RGB for unsigned int: offsets scaled by 4294967295, results truncated
// toward zero and saturated to 0 .. 4294967295 (NaN gives 0).
// ApplyColorMatrix (source, destination, m): out k = m[k][0] in 0 + m[k][1] in 1 +
//   m[k][2] in 2 + m[k][3] on three-plane images: "Sizes mismatch" unless the regions
//   agree (both empty: nothing done), "Operation is defined only on 3 channels images".
// RGB2Gray: 0.299 R + 0.587 G + 0.114 B into a one-channel image.
// Empty regions convert nothing.
#ifndef KRT_NCT_COLORTRANS_H
#define KRT_NCT_COLORTRANS_H

#include "ArrayNT.h"
#include "VectorNT.h"

// CIE entries, each for unsigned char, unsigned short, float and double three-plane
// images, with the white point (Xn, Yn, Zn) passed unscaled to every pixel type (its
// usual value D65WhitePoint). Integer samples carry the colour encodings (XYZ code 3,
// Lab code 1, Luv code 2, RGB code 0).
//   XYZ2Lab, Lab2XYZ, XYZ2Luv, Luv2XYZ: one operator of ColorTransformation.h over the
//     source's region; no size comparison (a destination that cannot hold a block:
//     "Region Size Error").
//   RGB2Lab, Lab2RGB: linear RGB through XYZ with the RGB2XYZ_D65 / XYZ2RGB_D65
//     matrices. "Sizes mismatch" unless the regions agree (both empty: nothing done),
//     "Unsupported channel type" unless both are three-plane images, before anything
//     is written. Integer images hold the XYZ in single precision between the steps
//     (RGB decoded by code 0, the float matrix, the float Lab kernel, Lab encoded by
//     code 1; the reverse for Lab2RGB), so 8-bit white gives (255, 128, 128) and back.
//   RGB2Luv, Luv2RGB: unsigned char, unsigned short and float through the pixel layer's
//     LUV conversion (white = XYZ of RGB white; the white point argument is not read),
//     double through the matrix and XYZ2Luv / Luv2XYZ with the given white point.
// Chromaticity entries (unsigned short, float, double; source, destination): XYZ2uvL,
// uvL2XYZ (CIE 1960 u, v), XYZ2upvpL, upvpL2XYZ (CIE 1976 u', v'), XYZ2xyL, xyL2XYZ, the
// luminance plane last (see ColorTransformation2.h). 16-bit images use the Luv code 2
// encoding by plane position for uvL; u'v'L and xyL have no 16-bit encoding and fail
// with "Unsupported mode" without writing the destination.
// ApplyMatTRC, ApplyInvMatTRC: the matrix/tone-curve operators of ColorTransformation2.h
// on six one-channel planes, built, run and destroyed.
#define KRT_CIE_ENTRY_DECL(Name)                                                                             \
    void Name(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, const double* white); \
    void Name(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination,                  \
              const double* white);                                                                          \
    void Name(const Array2dT<float>& source, Array2dT<float>& destination, const double* white);              \
    void Name(const Array2dT<double>& source, Array2dT<double>& destination, const double* white);
KRT_CIE_ENTRY_DECL(XYZ2Lab)
KRT_CIE_ENTRY_DECL(Lab2XYZ)
KRT_CIE_ENTRY_DECL(RGB2Lab)
KRT_CIE_ENTRY_DECL(Lab2RGB)
KRT_CIE_ENTRY_DECL(XYZ2Luv)
KRT_CIE_ENTRY_DECL(Luv2XYZ)
KRT_CIE_ENTRY_DECL(RGB2Luv)
KRT_CIE_ENTRY_DECL(Luv2RGB)
#undef KRT_CIE_ENTRY_DECL

#define KRT_CHROMA_ENTRY_DECL(Name)                                                         \
    void Name(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination); \
    void Name(const Array2dT<float>& source, Array2dT<float>& destination);                   \
    void Name(const Array2dT<double>& source, Array2dT<double>& destination);
KRT_CHROMA_ENTRY_DECL(XYZ2uvL)
KRT_CHROMA_ENTRY_DECL(uvL2XYZ)
KRT_CHROMA_ENTRY_DECL(XYZ2upvpL)
KRT_CHROMA_ENTRY_DECL(upvpL2XYZ)
KRT_CHROMA_ENTRY_DECL(XYZ2xyL)
KRT_CHROMA_ENTRY_DECL(xyL2XYZ)
#undef KRT_CHROMA_ENTRY_DECL

#define KRT_MATTRC_DECL(Name, T)                                                                                   \
    void Name(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<T>& d0, Array2dT<T>& d1, \
              Array2dT<T>& d2, const Array2dT<double>& matrix, const VectorNT<double>& trc0,                       \
              const VectorNT<double>& trc1, const VectorNT<double>& trc2, int interpMethod, int colorSpaceIn,        \
              int colorSpaceOut);
KRT_MATTRC_DECL(ApplyMatTRC, unsigned char)
KRT_MATTRC_DECL(ApplyMatTRC, unsigned short)
KRT_MATTRC_DECL(ApplyMatTRC, float)
KRT_MATTRC_DECL(ApplyMatTRC, double)
KRT_MATTRC_DECL(ApplyInvMatTRC, unsigned char)
KRT_MATTRC_DECL(ApplyInvMatTRC, unsigned short)
KRT_MATTRC_DECL(ApplyInvMatTRC, float)
KRT_MATTRC_DECL(ApplyInvMatTRC, double)
#undef KRT_MATTRC_DECL

// The usual white point of the CIE entries: D65 (0.950455, 1.0, 1.088753).
extern const double D65WhitePoint[3];

#define KRT_GAMMA_DECL(T)                                                                   \
    void Gamma(const ArrayNT<T>& source, ArrayNT<T>& destination, const double* parameters); \
    void iGamma(const ArrayNT<T>& source, ArrayNT<T>& destination, const double* parameters);
KRT_GAMMA_DECL(unsigned char)
KRT_GAMMA_DECL(unsigned short)
KRT_GAMMA_DECL(float)
KRT_GAMMA_DECL(double)
#undef KRT_GAMMA_DECL

#define KRT_COLOUR_ENTRY_DECL(Name)                                                   \
    void Name(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);   \
    void Name(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination); \
    void Name(const Array2dT<float>& source, Array2dT<float>& destination);                   \
    void Name(const Array2dT<double>& source, Array2dT<double>& destination);
KRT_COLOUR_ENTRY_DECL(RGB2HSV)
KRT_COLOUR_ENTRY_DECL(HSV2RGB)
KRT_COLOUR_ENTRY_DECL(RGB2HLS)
KRT_COLOUR_ENTRY_DECL(HLS2RGB)
KRT_COLOUR_ENTRY_DECL(Lab2Lch)
KRT_COLOUR_ENTRY_DECL(Lch2Lab)
KRT_COLOUR_ENTRY_DECL(RGB2YCbCr)
KRT_COLOUR_ENTRY_DECL(YCbCr2RGB)
KRT_COLOUR_ENTRY_DECL(RGB2YUV)
KRT_COLOUR_ENTRY_DECL(YUV2RGB)
KRT_COLOUR_ENTRY_DECL(RGB2XYZ)
KRT_COLOUR_ENTRY_DECL(XYZ2RGB)
KRT_COLOUR_ENTRY_DECL(RGB2NTSC)
KRT_COLOUR_ENTRY_DECL(NTSC2RGB)
#undef KRT_COLOUR_ENTRY_DECL

void sRGB2XYZ(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination);
void sRGB2XYZ(const Array2dT<float>& source, Array2dT<float>& destination);
void sRGB2XYZ(const Array2dT<double>& source, Array2dT<double>& destination);
void XYZ2sRGB(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination);
void XYZ2sRGB(const Array2dT<float>& source, Array2dT<float>& destination);
void XYZ2sRGB(const Array2dT<double>& source, Array2dT<double>& destination);

void YCbCrFull2RGB(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);
void YCbCrFull2RGB(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination);
void YCbCrFull2RGB(const Array2dT<unsigned int>& source, Array2dT<unsigned int>& destination);

void ApplyColorMatrix(const Array2dT<double>& source, Array2dT<double>& destination, const double matrix[12]);
void ApplyColorMatrix(const Array2dT<unsigned int>& source, Array2dT<unsigned int>& destination,
                      const double matrix[12]);

void RGB2Gray(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);
void RGB2Gray(const Array2dT<short>& source, Array2dT<short>& destination);
void RGB2Gray(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination);
void RGB2Gray(const Array2dT<float>& source, Array2dT<float>& destination);
void RGB2Gray(const Array2dT<double>& source, Array2dT<double>& destination);

// The fixed colour matrices: three rows of (c0, c1, c2, offset), offsets for samples
// in 0..1.
extern const double RGB2YCbCrMatrix[12];
extern const double YCbCr2RGBMatrix[12];
extern const double RGB2YUVMatrix[12];
extern const double YUV2RGBMatrix[12];
extern const double RGB2XYZ_D65[12];
extern const double XYZ2RGB_D65[12];
extern const double sRGB2XYZ_D50[12];
extern const double XYZ2sRGB_D50[12];
extern const double YCbCrFull2RGBMatrix[12];
extern const double RGB2NTSCMatrix[12];
extern const double NTSC2RGBMatrix[12];

#endif  // KRT_NCT_COLORTRANS_H
