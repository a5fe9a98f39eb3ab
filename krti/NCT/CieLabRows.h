// Linear RGB (or XYZ) to CIE Lab in one pass over rows: the colour operators' RGB -> Lab
// and XYZ -> Lab chains (decode, matrix, white scaling, the Lab function with its cube
// root, L a b, encode) on each chunk of a row while it sits in the first cache level,
// with no image-sized intermediates. Without the matrix (twisted or multiplied 0) the
// decoded samples are X, Y and Z themselves. The values are those of the chain run step
// by step through the pixel layer (CieLabRows_hwy.cpp):
//
// CieLabRows8u, 16u, 32f (single precision chain):
//   r = sample x decode (single; float samples are taken as they are),
//   X = float(((t00 r + t01 g) + t02 b) + t03) in double with the twist widened
//     exactly (ippiColorTwist_32f_P3R), Y and Z alike,
//   x = X x scale[0] (single), y, z alike,
//   f(t) = ippsCbrt_32f_A24(t), or float(double(t) x 841/108 + 16/116) (in double)
//     where double(t) < 216/24389,
//   L = f(y) x 116 - 16, a = (f(x) - f(y)) x 500, b = (f(z) - f(y)) x -200 (single),
//   integer results: q = (v + encodeOffset[k]) x encodeFactor[k] (single), rounded to
//     nearest (halves to even) and saturated; NaN gives 0.
// CieLabRows64f (double chain):
//   X = (m0 r + m1 g) + m2 b (ippmMul_mva_64f_P), x = X x scale[0], f(t) =
//   ippsCbrt_64f_A50(t) or t x 841/108 + 16/116 where t < 216/24389, L a b as above.
//
// src: three planes of len > 0 samples (r, g, b), dst: three planes (L, a, b). Every
// sample of a pixel is read before any result of that pixel is written, so a result
// plane may be the source plane at the same position (in-place conversion).
#ifndef KRT_NCT_CIELABROWS_H
#define KRT_NCT_CIELABROWS_H

struct CieLabSteps32f {
    bool twisted = false;      // the twist below; else the samples are X, Y, Z
    float decode = 1.0f;       // integer samples: the factor of the decoding
    float twist[3][4] = {};    // RGB -> XYZ: three rows of three coefficients and an offset
    float scale[3] = {};       // 1 / Xn, 1 / Yn, 1 / Zn
    float encodeOffset[3] = {};  // integer results, per plane L, a, b
    float encodeFactor[3] = {};
};

struct CieLabSteps64f {
    bool multiplied = false;  // the matrix below; else the samples are X, Y, Z
    double matrix[3][3] = {};  // RGB -> XYZ
    double scale[3] = {};      // 1 / Xn, 1 / Yn, 1 / Zn
};

void CieLabRows8u(const unsigned char* const src[3], unsigned char* const dst[3], int len, const CieLabSteps32f& steps);
void CieLabRows16u(const unsigned short* const src[3], unsigned short* const dst[3], int len,
                   const CieLabSteps32f& steps);
void CieLabRows32f(const float* const src[3], float* const dst[3], int len, const CieLabSteps32f& steps);
void CieLabRows64f(const double* const src[3], double* const dst[3], int len, const CieLabSteps64f& steps);

#endif  // KRT_NCT_CIELABROWS_H
