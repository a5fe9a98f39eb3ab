/* Colour conversions of the IPP layer.
 *
 * Integer variants compute in double precision and round to nearest (halves to
 * even), saturating to the type's range; 32f variants compute in double precision
 * and store the nearest float, clamping nothing, except the RGB-to-gray conversion,
 * which computes (0.299f R + 0.587f G) + 0.114f B in single precision. The AC4R
 * variants ignore the source's alpha and leave the destination's alpha untouched.
 * Statuses: ippStsNullPtrErr for a null pointer (a plane included), ippStsSizeErr
 * for a width or height <= 0, ippStsStepErr for a step <= 0; nothing is written
 * then. Scalings: platform/ipp/README.md, family "colour conversion".
 *
 *  RGB -> XYZ   X = 0.412453 R + 0.357580 G + 0.180423 B
 *               Y = 0.212671 R + 0.715160 G + 0.072169 B
 *               Z = 0.019334 R + 0.119193 G + 0.950227 B    (on the sample values)
 *  XYZ -> RGB   the inverse matrix
 *  HSV, HLS     hue as a fraction of a turn (red 0, green 1/3, blue 2/3); with
 *               saturation, value and lightness scaled to the type's largest value
 *               (255, 65535; 1 for 32f)
 *  LUV          CIE L*u*v* of the XYZ above (white point: XYZ of RGB white);
 *               L in [0, 100], u in [-134, 220], v in [-140, 122] for 32f; integer
 *               types map these ranges onto 0 .. 255 or 0 .. 65535
 *  YCbCr (8u)   Y = 0.257 R + 0.504 G + 0.098 B + 16
 *               Cb = -0.148 R - 0.291 G + 0.439 B + 128
 *               Cr = 0.439 R - 0.368 G - 0.071 B + 128       and its inverse
 *               R = 1.164 (Y - 16) + 1.596 (Cr - 128)
 *               G = 1.164 (Y - 16) - 0.813 (Cr - 128) - 0.392 (Cb - 128)
 *               B = 1.164 (Y - 16) + 2.017 (Cb - 128)
 *  YUV (8u)     Y = 0.299 R + 0.587 G + 0.114 B, U = 0.492 (B - Y) + 128,
 *               V = 0.877 (R - Y) + 128
 *  Gray         0.299 R + 0.587 G + 0.114 B
 *  ColorTwist   out k = twist[k][0] c0 + twist[k][1] c1 + twist[k][2] c2 + twist[k][3]
 *  CFAToRGB     bilinear demosaicing of a Bayer mosaic */
#ifndef KRT_IPPCC_H
#define KRT_IPPCC_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Colour of the top-left 2 x 2 cell of a Bayer mosaic, row by row. */
typedef enum IPP_ENUM_INT {
    ippiBayerBGGR = 0,
    ippiBayerRGGB = 1,
    ippiBayerGBRG = 2,
    ippiBayerGRBG = 3
} IppiBayerGrid;

/* ippiRGBToXYZ */
IppStatus ippiRGBToXYZ_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToXYZ_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToXYZ_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToXYZ_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToXYZ_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToXYZ_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* ippiXYZToRGB */
IppStatus ippiXYZToRGB_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXYZToRGB_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXYZToRGB_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXYZToRGB_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXYZToRGB_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXYZToRGB_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* ippiRGBToHLS */
IppStatus ippiRGBToHLS_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHLS_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHLS_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHLS_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHLS_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHLS_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* ippiHLSToRGB */
IppStatus ippiHLSToRGB_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHLSToRGB_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHLSToRGB_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHLSToRGB_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHLSToRGB_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHLSToRGB_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* ippiRGBToLUV */
IppStatus ippiRGBToLUV_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToLUV_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToLUV_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToLUV_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToLUV_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToLUV_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* ippiLUVToRGB */
IppStatus ippiLUVToRGB_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiLUVToRGB_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiLUVToRGB_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiLUVToRGB_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiLUVToRGB_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiLUVToRGB_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* ippiRGBToHSV */
IppStatus ippiRGBToHSV_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHSV_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHSV_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToHSV_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);

/* ippiHSVToRGB */
IppStatus ippiHSVToRGB_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHSVToRGB_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHSVToRGB_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiHSVToRGB_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);

/* ippiRGBToYCbCr */
IppStatus ippiRGBToYCbCr_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToYCbCr_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToYCbCr_8u_P3R(const Ipp8u* const pSrc[3], int srcStep, Ipp8u* const pDst[3], int dstStep,
    IppiSize roiSize);

/* ippiYCbCrToRGB */
IppStatus ippiYCbCrToRGB_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiYCbCrToRGB_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiYCbCrToRGB_8u_P3R(const Ipp8u* const pSrc[3], int srcStep, Ipp8u* const pDst[3], int dstStep,
    IppiSize roiSize);

/* ippiRGBToYUV */
IppStatus ippiRGBToYUV_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToYUV_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToYUV_8u_P3R(const Ipp8u* const pSrc[3], int srcStep, Ipp8u* const pDst[3], int dstStep,
    IppiSize roiSize);

/* ippiColorTwist: twist is 3 rows of 4, row-major. */
IppStatus ippiColorTwist_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist_32f_P3R(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* const pDst[3], int dstStep,
    IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist32f_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist32f_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist32f_16u_P3R(const Ipp16u* const pSrc[3], int srcStep, Ipp16u* const pDst[3], int dstStep,
    IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist32f_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist32f_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist32f_8u_P3R(const Ipp8u* const pSrc[3], int srcStep, Ipp8u* const pDst[3], int dstStep,
    IppiSize roiSize, const Ipp32f twist[3][4]);

/* ippiRGBToGray */
IppStatus ippiRGBToGray_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_8u_AC4C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_16u_C3C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_16u_AC4C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_16s_C3C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_16s_AC4C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_32f_C3C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRGBToGray_32f_AC4C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* ippiCFAToRGB: the mosaic pSrc of srcSize pixels (row step srcStep); the srcRoi
 * rectangle of it becomes srcRoi.width x srcRoi.height RGB pixels at pDst. The grid
 * names the colours at the mosaic's (0, 0); neighbours outside the mosaic are
 * mirrored about its edge pixels. interpolation must be 0 (bilinear); another value
 * gives ippStsBadArgErr. A rectangle outside the mosaic, or a mosaic smaller than
 * 2 x 2, gives ippStsSizeErr. */
IppStatus ippiCFAToRGB_8u_C1C3R(const Ipp8u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp8u* pDst,
    int dstStep, IppiBayerGrid grid, int interpolation);
IppStatus ippiCFAToRGB_16u_C1C3R(const Ipp16u* pSrc, IppiRect srcRoi, IppiSize srcSize, int srcStep, Ipp16u* pDst,
    int dstStep, IppiBayerGrid grid, int interpolation);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCC_H */
