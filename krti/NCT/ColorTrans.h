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
