/* Type conversion: runs (ipps) and regions (ippi) of one element type written into
 * another, and bit-depth reduction with dithering.
 *
 * Values are kept: an integer that fits is exact, a wider integer saturates to the
 * destination's limits, integers reach float as the nearest float. Floating-point
 * values reach integers through the rounding mode (ippRndZero toward zero,
 * ippRndNear to nearest with halves to even, ippRndFinancial to nearest with halves
 * away from zero), then saturate; NaN gives 0, +-infinity the destination's limits.
 * The functions without a mode round to nearest with halves to even. _Sfs forms
 * multiply the value by 2^-scaleFactor before rounding.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for len <= 0 or a
 * region width or height <= 0, ippStsStepErr for a step <= 0, ippStsNotSupportedModeErr
 * for an unknown rounding mode (checked in this order, nothing written); otherwise
 * ippStsNoErr. AC4R variants convert the first three samples of each pixel and leave
 * the destination's fourth (alpha) sample alone. */
#ifndef KRT_IPP_CONVERT_H
#define KRT_IPP_CONVERT_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Runs ---------------------------------------------------------------------- */

IppStatus ippsConvert_8u32f(const Ipp8u* pSrc, Ipp32f* pDst, int len);
IppStatus ippsConvert_8s32f(const Ipp8s* pSrc, Ipp32f* pDst, int len);
IppStatus ippsConvert_16u32f(const Ipp16u* pSrc, Ipp32f* pDst, int len);
IppStatus ippsConvert_16s32f(const Ipp16s* pSrc, Ipp32f* pDst, int len);
IppStatus ippsConvert_32s32f(const Ipp32s* pSrc, Ipp32f* pDst, int len);
IppStatus ippsConvert_32s64f(const Ipp32s* pSrc, Ipp64f* pDst, int len);
/* Nearest float; values beyond the float range become +-infinity. */
IppStatus ippsConvert_64f32f(const Ipp64f* pSrc, Ipp32f* pDst, int len);
IppStatus ippsConvert_8s16s(const Ipp8s* pSrc, Ipp16s* pDst, int len);
IppStatus ippsConvert_32s16s(const Ipp32s* pSrc, Ipp16s* pDst, int len);
IppStatus ippsConvert_16s64f_Sfs(const Ipp16s* pSrc, Ipp64f* pDst, int len, int scaleFactor);

IppStatus ippsConvert_32f8u_Sfs(const Ipp32f* pSrc, Ipp8u* pDst, int len, IppRoundMode rndMode, int scaleFactor);
IppStatus ippsConvert_32f8s_Sfs(const Ipp32f* pSrc, Ipp8s* pDst, int len, IppRoundMode rndMode, int scaleFactor);
IppStatus ippsConvert_32f16u_Sfs(const Ipp32f* pSrc, Ipp16u* pDst, int len, IppRoundMode rndMode, int scaleFactor);
IppStatus ippsConvert_32f16s_Sfs(const Ipp32f* pSrc, Ipp16s* pDst, int len, IppRoundMode rndMode, int scaleFactor);
IppStatus ippsConvert_32f32s_Sfs(const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode, int scaleFactor);
IppStatus ippsConvert_64f32s_Sfs(const Ipp64f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode, int scaleFactor);

/* ---- Integer steps of the conversion chains ---------------------------------------- */

/* pSrcDst[i] + val, saturated. */
IppStatus ippsAddC_16s_I(Ipp16s val, Ipp16s* pSrcDst, int len);
/* pSrcDst[i] x val / 2^scaleFactor, rounded to nearest with halves to even, saturated. */
IppStatus ippsMulC_16u_ISfs(Ipp16u val, Ipp16u* pSrcDst, int len, int scaleFactor);
/* Elements beyond level become level: relOp ippCmpLess clamps those below it,
 * ippCmpGreater those above it; any other relation is ippStsNotSupportedModeErr. */
IppStatus ippsThreshold_16s(const Ipp16s* pSrc, Ipp16s* pDst, int len, Ipp16s level, IppCmpOp relOp);
IppStatus ippsThreshold_16s_I(Ipp16s* pSrcDst, int len, Ipp16s level, IppCmpOp relOp);

/* ---- Regions ------------------------------------------------------------------- */

IppStatus ippiConvert_8u16u_C1R(const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16u_C3R(const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16u_C4R(const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16s_C3R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16s_C4R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u16s_AC4R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32s_C1R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32s_C3R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32s_C4R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32s_AC4R(const Ipp8u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32f_C3R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32f_C4R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8s32f_C1R(const Ipp8s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8s32f_C3R(const Ipp8s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8s32f_C4R(const Ipp8s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u8u_C1R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u8u_C3R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u8u_C4R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u8u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u32f_C1R(const Ipp16u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u32f_C3R(const Ipp16u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u32f_C4R(const Ipp16u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16s32f_C1R(const Ipp16s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16s32f_C3R(const Ipp16s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16s32f_C4R(const Ipp16s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16s32f_AC4R(const Ipp16s* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_32s8u_C1R(const Ipp32s* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_32s8u_C3R(const Ipp32s* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_32s8u_C4R(const Ipp32s* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_32s8u_AC4R(const Ipp32s* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);

/* One channel only. */
IppStatus ippiConvert_16u32s_C1R(const Ipp16u* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16s32s_C1R(const Ipp16s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiConvert_16s8u_C1R(const Ipp16s* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
/* Negative values give 0. */
IppStatus ippiConvert_16s16u_C1Rs(const Ipp16s* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize);

/* From float, with the rounding mode. */
IppStatus ippiConvert_32f8u_C1R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                IppRoundMode roundMode);
IppStatus ippiConvert_32f8u_C3R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                IppRoundMode roundMode);
IppStatus ippiConvert_32f8u_C4R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                IppRoundMode roundMode);
IppStatus ippiConvert_32f8u_AC4R(const Ipp32f* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                 IppRoundMode roundMode);
IppStatus ippiConvert_32f16u_C1R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                 IppRoundMode roundMode);
IppStatus ippiConvert_32f16u_C3R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                 IppRoundMode roundMode);
IppStatus ippiConvert_32f16u_C4R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                 IppRoundMode roundMode);
IppStatus ippiConvert_32f16u_AC4R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                  IppRoundMode roundMode);

/* ---- Bit-depth reduction --------------------------------------------------------- */

/* Dithering of ippiReduceBits. */
typedef enum IPP_ENUM_INT {
    ippDitherNone    = 0,  /* nearest level */
    ippDitherFS      = 1,  /* Floyd-Steinberg error diffusion */
    ippDitherJJN     = 2,  /* Jarvis-Judice-Ninke error diffusion */
    ippDitherStucki  = 3,  /* Stucki error diffusion */
    ippDitherBayer   = 4   /* ordered dithering with the 4 x 4 Bayer matrix */
} IppiDitherType;

/* Reduces each sample to one of `levels` evenly spaced values of the destination's
 * range (0..255, 0..65535, -32768..32767; the 32f16u forms read [0, 1] and write
 * 0..65535, values outside [0, 1] taken as the nearer end), after adding uniform
 * noise of `noise` percent of a level step, with the dithering asked for.
 * ippStsOutOfRangeErr for noise outside 0..100 or levels outside 2..2^bits of the
 * destination (256 for 8u, 65536 otherwise); ippStsNotSupportedModeErr for an
 * unknown dither type. See README.md. */
IppStatus ippiReduceBits_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                 int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                 int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                 int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16u_C4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                 int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                  int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                 int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                 int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                 int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize,
                                  int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_32f16u_C1R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                    int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_32f16u_C3R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                    int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_32f16u_C4R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                    int noise, IppiDitherType dtype, int levels);
IppStatus ippiReduceBits_32f16u_AC4R(const Ipp32f* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize,
                                     int noise, IppiDitherType dtype, int levels);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPP_CONVERT_H */
