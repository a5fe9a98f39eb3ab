// Colour-value encodings: three colour planes between floating colour values (in the
// units of their colour space) and the integer samples that store them.
//
// EncodeColorPlanes (s1, s2, s3, d1, d2, d3, code): plane k of the source into plane k
// of the destination, for every pair of sample types (unsigned char, unsigned short,
// float, double):
//   integer -> floating  decode:    v = q x factor, then + offset
//   floating -> integer  encode:    q = (v + offset) x factor, rounded to nearest
//                                   (halves to even), saturated; a double value is
//                                   narrowed to single precision before the rounding
//   8 <-> 16 bits        re-encode: Lab x 256 and / 256, XYZ x 32768/255 and
//                                   x 255/32768, every other code x 257 and / 257,
//                                   rounded (halves to even) and saturated
//   same type, float <-> double: copy, widening, narrowing; the code is not examined
// The factors and offsets by code (full scale F = 255 or 65535):
//   0, 4, 6, 7 (full range)  q / F
//   3 (XYZ)                  q / 255 (8 bits), q / 32768 (16 bits)
//   1 (Lab)                  L = q x 100/255 or q x 100/65280; a, b = q - 128 (8 bits),
//                            q / 256 - 128 (16 bits)
//   2 (L, u, v)              L = q x 100/F, u = q x 354/F - 134, v = q x 256/F - 140
// Each constant is rounded once to the working precision (single for float planes and
// for every re-encoding, double for double planes). Codes without an encoding (5 and
// above 7, negative codes too) raise "Unsupported mode" before anything is written.
// Planes are converted in the order 1, 2, 3. Size checks: decode, copies and the
// floating conversions compare each source plane with its destination ("Sizes
// mismatch"); encode and re-encode compare every plane with source plane 1 ("Sizes
// mismatch: Src, Dst"); empty regions count as equal and convert nothing. A plane that
// is not a one-channel image: "Channel types mismatch".
//
// The XYZ re-encoding keeps the value: an 8-bit 1.0 (255) becomes the 16-bit 1.0
// (32768), not 65535, which would read as 1.99997.
//
// EncodeXYZPlane (s, d): one plane with the XYZ encoding (code 3).
// IsEncodableColorSpace (code): true for 0, 1, 2, 3, 4, 6 and 7.
#ifndef KRT_NCT_ENCODEIMAGE_H
#define KRT_NCT_ENCODEIMAGE_H

#include "ArrayNT.h"
#include "NCT/ColorTransformation.h"

bool IsEncodableColorSpace(eColorSpace code);

// The constants of one plane's encoding (plane 0, 1, 2; 8 or 16 bits), exact, for
// kernels that decode or encode in their own loops: decode v = q x factor + offset,
// encode q = (v + offset) x factor, each constant rounded once to the working
// precision. "Unsupported mode" for a code without an encoding.
struct ColorCodeAffine {
    double factor;
    double offset;
};
ColorCodeAffine ColorDecodeAffine(eColorSpace code, int plane, bool sixteen);
ColorCodeAffine ColorEncodeAffine(eColorSpace code, int plane, bool sixteen);

#define KRT_ENCODE_PLANES_DECL(Ti, To)                                                                        \
    void EncodeColorPlanes(const Array2dT<Ti>& s1, const Array2dT<Ti>& s2, const Array2dT<Ti>& s3,           \
                           Array2dT<To>& d1, Array2dT<To>& d2, Array2dT<To>& d3, eColorSpace code);          \
    void EncodeXYZPlane(const Array2dT<Ti>& s, Array2dT<To>& d);

KRT_ENCODE_PLANES_DECL(unsigned char, unsigned char)
KRT_ENCODE_PLANES_DECL(unsigned char, unsigned short)
KRT_ENCODE_PLANES_DECL(unsigned char, float)
KRT_ENCODE_PLANES_DECL(unsigned char, double)
KRT_ENCODE_PLANES_DECL(unsigned short, unsigned char)
KRT_ENCODE_PLANES_DECL(unsigned short, unsigned short)
KRT_ENCODE_PLANES_DECL(unsigned short, float)
KRT_ENCODE_PLANES_DECL(unsigned short, double)
KRT_ENCODE_PLANES_DECL(float, unsigned char)
KRT_ENCODE_PLANES_DECL(float, unsigned short)
KRT_ENCODE_PLANES_DECL(float, float)
KRT_ENCODE_PLANES_DECL(float, double)
KRT_ENCODE_PLANES_DECL(double, unsigned char)
KRT_ENCODE_PLANES_DECL(double, unsigned short)
KRT_ENCODE_PLANES_DECL(double, float)
KRT_ENCODE_PLANES_DECL(double, double)

#undef KRT_ENCODE_PLANES_DECL

#endif  // KRT_NCT_ENCODEIMAGE_H
