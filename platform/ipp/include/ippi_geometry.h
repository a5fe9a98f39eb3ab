/* Geometric transforms of the IPP layer: resizing (plain, shifted, square-pixel),
 * rotation, affine, bilinear and perspective warps, remapping through coordinate
 * maps, and the geometry queries that size their outputs.
 *
 * Every transform takes its source as the whole image (pointer to row 0, column 0,
 * the image size, the row step in bytes) plus a source ROI; the ROI is clipped to
 * the image and only the pixels inside it are read. Destination pixels whose
 * mapped point falls outside the source ROI are left as they were.
 * Planar variants (P3R, P4R) take arrays of plane pointers; row steps, sizes and
 * rectangles serve every plane. AC4R variants leave the destination's fourth
 * (alpha) sample alone. README.md gives the coordinate conventions, the kernels,
 * the rounding and the statuses. */
#ifndef KRT_IPPI_GEOMETRY_H
#define KRT_IPPI_GEOMETRY_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Interpolation codes. The three CUBIC2P codes are cubic kernels with fixed
 * (B, C) parameters: B-spline (1, 0), Catmull-Rom (0, 1/2), (1/2, 3/10). */
enum {
    IPPI_INTER_NN                 = 1,
    IPPI_INTER_LINEAR             = 2,
    IPPI_INTER_CUBIC              = 4,
    IPPI_INTER_CUBIC2P_BSPLINE    = 5,
    IPPI_INTER_CUBIC2P_CATMULLROM = 6,
    IPPI_INTER_CUBIC2P_B05C03     = 7,
    IPPI_INTER_SUPER              = 8,
    IPPI_INTER_LANCZOS            = 16
};

/* Resize: the source ROI is scaled by (xFactor, yFactor) into the destination ROI
 * that starts at pDst; coordinates count from the two ROI origins. */
#define KRT_IPPI_RESIZE_DECL(S, T)                                                                    \
    IppStatus ippiResize_##S##_C1R(const T* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,     \
                                   T* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,         \
                                   double yFactor, int interpolation);                                \
    IppStatus ippiResize_##S##_C3R(const T* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,     \
                                   T* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,         \
                                   double yFactor, int interpolation);                                \
    IppStatus ippiResize_##S##_C4R(const T* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,     \
                                   T* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,         \
                                   double yFactor, int interpolation);                                \
    IppStatus ippiResize_##S##_AC4R(const T* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,    \
                                    T* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,        \
                                    double yFactor, int interpolation);                               \
    IppStatus ippiResize_##S##_P3R(const T* const pSrc[3], IppiSize srcSize, int srcStep,             \
                                   IppiRect srcRoi, T* const pDst[3], int dstStep,                    \
                                   IppiSize dstRoiSize, double xFactor, double yFactor,               \
                                   int interpolation);                                                \
    IppStatus ippiResize_##S##_P4R(const T* const pSrc[4], IppiSize srcSize, int srcStep,             \
                                   IppiRect srcRoi, T* const pDst[4], int dstStep,                    \
                                   IppiSize dstRoiSize, double xFactor, double yFactor,               \
                                   int interpolation);
KRT_IPPI_RESIZE_DECL(8u, Ipp8u)
KRT_IPPI_RESIZE_DECL(16u, Ipp16u)
KRT_IPPI_RESIZE_DECL(32f, Ipp32f)
#undef KRT_IPPI_RESIZE_DECL

/* Resize with a shift: destination x = xFr * source x + xShift (likewise y), both
 * counted from their ROI origins. */
#define KRT_IPPI_RESIZESHIFT_DECL(S, T)                                                               \
    IppStatus ippiResizeShift_##S##_C1R(const T* pSrc, IppiSize srcSize, int srcStep,                 \
                                        IppiRect srcRoi, T* pDst, int dstStep, IppiSize dstRoiSize,   \
                                        double xFr, double yFr, double xShift, double yShift,         \
                                        int interpolation);                                           \
    IppStatus ippiResizeShift_##S##_C3R(const T* pSrc, IppiSize srcSize, int srcStep,                 \
                                        IppiRect srcRoi, T* pDst, int dstStep, IppiSize dstRoiSize,   \
                                        double xFr, double yFr, double xShift, double yShift,         \
                                        int interpolation);                                           \
    IppStatus ippiResizeShift_##S##_C4R(const T* pSrc, IppiSize srcSize, int srcStep,                 \
                                        IppiRect srcRoi, T* pDst, int dstStep, IppiSize dstRoiSize,   \
                                        double xFr, double yFr, double xShift, double yShift,         \
                                        int interpolation);                                           \
    IppStatus ippiResizeShift_##S##_AC4R(const T* pSrc, IppiSize srcSize, int srcStep,                \
                                         IppiRect srcRoi, T* pDst, int dstStep, IppiSize dstRoiSize,  \
                                         double xFr, double yFr, double xShift, double yShift,        \
                                         int interpolation);                                          \
    IppStatus ippiResizeShift_##S##_P3R(const T* const pSrc[3], IppiSize srcSize, int srcStep,        \
                                        IppiRect srcRoi, T* const pDst[3], int dstStep,               \
                                        IppiSize dstRoiSize, double xFr, double yFr, double xShift,   \
                                        double yShift, int interpolation);                            \
    IppStatus ippiResizeShift_##S##_P4R(const T* const pSrc[4], IppiSize srcSize, int srcStep,        \
                                        IppiRect srcRoi, T* const pDst[4], int dstStep,               \
                                        IppiSize dstRoiSize, double xFr, double yFr, double xShift,   \
                                        double yShift, int interpolation);
KRT_IPPI_RESIZESHIFT_DECL(8u, Ipp8u)
KRT_IPPI_RESIZESHIFT_DECL(16u, Ipp16u)
KRT_IPPI_RESIZESHIFT_DECL(32f, Ipp32f)
#undef KRT_IPPI_RESIZESHIFT_DECL

/* Square-pixel resize: destination x = xFactor * source x + xShift (likewise y) in
 * image coordinates (from pSrc and pDst, not from the ROIs); only dstRoi is
 * written. pBuffer holds at least the bytes ippiResizeGetBufSize gives for the
 * same ROIs; a null pBuffer makes the function use memory of its own. */
#define KRT_IPPI_SQRPIXEL_DECL(S, T)                                                                  \
    IppStatus ippiResizeSqrPixel_##S##_C1R(const T* pSrc, IppiSize srcSize, int srcStep,              \
                                           IppiRect srcRoi, T* pDst, int dstStep, IppiRect dstRoi,    \
                                           double xFactor, double yFactor, double xShift,             \
                                           double yShift, int interpolation, Ipp8u* pBuffer);         \
    IppStatus ippiResizeSqrPixel_##S##_C3R(const T* pSrc, IppiSize srcSize, int srcStep,              \
                                           IppiRect srcRoi, T* pDst, int dstStep, IppiRect dstRoi,    \
                                           double xFactor, double yFactor, double xShift,             \
                                           double yShift, int interpolation, Ipp8u* pBuffer);         \
    IppStatus ippiResizeSqrPixel_##S##_C4R(const T* pSrc, IppiSize srcSize, int srcStep,              \
                                           IppiRect srcRoi, T* pDst, int dstStep, IppiRect dstRoi,    \
                                           double xFactor, double yFactor, double xShift,             \
                                           double yShift, int interpolation, Ipp8u* pBuffer);         \
    IppStatus ippiResizeSqrPixel_##S##_AC4R(const T* pSrc, IppiSize srcSize, int srcStep,             \
                                            IppiRect srcRoi, T* pDst, int dstStep, IppiRect dstRoi,   \
                                            double xFactor, double yFactor, double xShift,            \
                                            double yShift, int interpolation, Ipp8u* pBuffer);        \
    IppStatus ippiResizeSqrPixel_##S##_P3R(const T* const pSrc[3], IppiSize srcSize, int srcStep,     \
                                           IppiRect srcRoi, T* const pDst[3], int dstStep,            \
                                           IppiRect dstRoi, double xFactor, double yFactor,           \
                                           double xShift, double yShift, int interpolation,           \
                                           Ipp8u* pBuffer);                                           \
    IppStatus ippiResizeSqrPixel_##S##_P4R(const T* const pSrc[4], IppiSize srcSize, int srcStep,     \
                                           IppiRect srcRoi, T* const pDst[4], int dstStep,            \
                                           IppiRect dstRoi, double xFactor, double yFactor,           \
                                           double xShift, double yShift, int interpolation,           \
                                           Ipp8u* pBuffer);
KRT_IPPI_SQRPIXEL_DECL(8u, Ipp8u)
KRT_IPPI_SQRPIXEL_DECL(16u, Ipp16u)
KRT_IPPI_SQRPIXEL_DECL(16s, Ipp16s)
KRT_IPPI_SQRPIXEL_DECL(32f, Ipp32f)
#undef KRT_IPPI_SQRPIXEL_DECL

/* Work-buffer size in bytes of ippiResizeSqrPixel for the two ROIs, a channel
 * count of 1, 3 or 4 and an interpolation code. */
IppStatus ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation,
                               int* pBufferSize);

/* Rotation and warps. The coefficients map source image coordinates to destination
 * image coordinates (both from the image origins, pixel centres at integers);
 * each destination pixel of dstRoi samples the source at the inverse-mapped point.
 *   rotate:      x' =  x cos(a) + y sin(a) + xShift,  y' = -x sin(a) + y cos(a) + yShift
 *   affine:      x' = c00 x + c01 y + c02,  y' = c10 x + c11 y + c12
 *   bilinear:    x' = c00 xy + c01 x + c02 y + c03,  y' = c10 xy + c11 x + c12 y + c13
 *   perspective: x' = (c00 x + c01 y + c02) / (c20 x + c21 y + c22), y' likewise with row 1 */
#define KRT_IPPI_WARP_VARIANTS(X, S, T) \
    X(S, T, C1R, const T*, T*) X(S, T, C3R, const T*, T*) X(S, T, C4R, const T*, T*) \
    X(S, T, AC4R, const T*, T*) X(S, T, P3R, const T* const*, T* const*)             \
    X(S, T, P4R, const T* const*, T* const*)
#define KRT_IPPI_ROTATE_DECL(S, T, V, SP, DP)                                                          \
    IppStatus ippiRotate_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, DP pDst,   \
                                   int dstStep, IppiRect dstRoi, double angle, double xShift,          \
                                   double yShift, int interpolation);                                  \
    IppStatus ippiWarpAffine_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,        \
                                       DP pDst, int dstStep, IppiRect dstRoi,                          \
                                       const double coeffs[2][3], int interpolation);                  \
    IppStatus ippiWarpBilinear_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,      \
                                         DP pDst, int dstStep, IppiRect dstRoi,                        \
                                         const double coeffs[2][4], int interpolation);                \
    IppStatus ippiWarpPerspective_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,   \
                                            DP pDst, int dstStep, IppiRect dstRoi,                     \
                                            const double coeffs[3][3], int interpolation);             \
    IppStatus ippiRemap_##S##_##V(SP pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,             \
                                  const Ipp32f* pxMap, int xMapStep, const Ipp32f* pyMap,              \
                                  int yMapStep, DP pDst, int dstStep, IppiSize dstRoiSize,             \
                                  int interpolation);
KRT_IPPI_WARP_VARIANTS(KRT_IPPI_ROTATE_DECL, 8u, Ipp8u)
KRT_IPPI_WARP_VARIANTS(KRT_IPPI_ROTATE_DECL, 16u, Ipp16u)
KRT_IPPI_WARP_VARIANTS(KRT_IPPI_ROTATE_DECL, 32f, Ipp32f)
#undef KRT_IPPI_ROTATE_DECL
#undef KRT_IPPI_WARP_VARIANTS

/* The shifts with which ippiRotate turns an image by angle about (xCenter, yCenter). */
IppStatus ippiGetRotateShift(double xCenter, double yCenter, double angle, double* xShift,
                             double* yShift);
/* Bounding box of the rotated ROI (corner pixel centres): bound[0] = top-left x, y;
 * bound[1] = bottom-right x, y. */
IppStatus ippiGetRotateBound(IppiRect srcRoi, double bound[2][2], double angle, double xShift,
                             double yShift);
/* The four corner pixel centres of the ROI mapped forward: top-left, top-right,
 * bottom-right, bottom-left, each as x, y. */
IppStatus ippiGetAffineQuad(IppiRect srcRoi, double quad[4][2], const double coeffs[2][3]);
IppStatus ippiGetPerspectiveQuad(IppiRect srcRoi, double quad[4][2], const double coeffs[3][3]);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_GEOMETRY_H */
