/* Image arithmetic of the IPP layer: two images (Add, Sub, Mul, Div), an image
 * and a constant (AddC, SubC, MulC, DivC), and additive noise.
 *
 * Variants: C1/C3/C4 process every sample of 1/3/4-sample pixels; AC4 processes
 * the first three of four and leaves the destination's fourth (alpha) sample as
 * it was. Steps are byte distances between row starts.
 *
 * Sfs forms (integer): the exact result is divided by 2^scaleFactor (multiplied
 * by 2^-scaleFactor when negative), rounded to nearest with ties to even, and
 * saturated to the element type.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or
 * height <= 0, ippStsStepErr for a step <= 0 (checked in this order, nothing
 * written); otherwise ippStsNoErr unless a function says more. */
#ifndef KRT_IPPI_ARITH_H
#define KRT_IPPI_ARITH_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Dst = Src1 + Src2; in place SrcDst = SrcDst + Src. */
IppStatus ippiAdd_8u_C1RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* roiSize counts pixels, not samples, so a C3 row covers 3 x width samples. With width 10, each
   row handles 30 bytes, and the steps must still be given in bytes. */
IppStatus ippiAdd_8u_C3RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* The fourth sample is summed like the other three. If it holds alpha, two opaque pixels give 255
   + 255, which saturates to 255 at scale 0 but becomes 128 at scale 2 (127.5, tie to even). */
IppStatus ippiAdd_8u_C4RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Since the destination's fourth sample is not written, a newly allocated pDst needs its alpha
   filled by the caller before or after this call. */
IppStatus ippiAdd_8u_AC4RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Scaling applies to the exact sum, before saturation: 30000 + 10000 gives 32767 at scale 0 but
   20000 at scale 1. Ties go to even, so at scale 1 a sum of 5 gives 2 (from 2.5) and a sum of 7
   gives 4 (from 3.5). */
IppStatus ippiAdd_16s_C1RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAdd_16s_C3RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAdd_16s_C4RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAdd_16s_AC4RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* pSrcDst is both an operand and the result, so its old samples are lost. Keep a copy if they are
   needed later; pSrc is only read. */
IppStatus ippiAdd_16s_C1IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAdd_16s_C3IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAdd_16s_C4IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiAdd_16s_AC4IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
/* The 32f forms take no scaleFactor, so the scaling and saturation of the Sfs forms do not apply.
   Sums may leave the nominal range of the image and stay that way. */
IppStatus ippiAdd_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_C3R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_C4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_AC4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_C3IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_C4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAdd_32f_AC4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
/* Suited to accumulating 8-bit frames, because the float total does not stop at 255. The two steps
   differ in scale: a row takes width bytes in pSrc but 4 x width in pSrcDst. Floats hold integers
   exactly up to 2^24, so from a zeroed total 65793 frames of value 255 (16777215) still add up
   without rounding. */
IppStatus ippiAdd_8u32f_C1IR(const Ipp8u* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
/* The exact range is used up sooner than with 8-bit input: 256 frames of value 65535 make
   16776960, just below 2^24, and later sums may be rounded. A source row here takes 2 x width
   bytes. */
IppStatus ippiAdd_16u32f_C1IR(const Ipp16u* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Dst = Src2 - Src1 (the first source is subtracted); in place SrcDst = SrcDst - Src. */
IppStatus ippiSub_8u_C1RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Operand order matters doubly for unsigned samples, since a negative difference saturates to 0.
   With Src1 = 10 and Src2 = 3 the result is 0; with the two images exchanged it is 7. */
IppStatus ippiSub_8u_C3RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_8u_C4RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_8u_AC4RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* pSrc plays the part of pSrc1 and pSrcDst that of pSrc2, so the image being overwritten is the
   one subtracted from. Exchanging the arguments changes the sign and also which image is lost. */
IppStatus ippiSub_8u_C1IRSfs(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_8u_C3IRSfs(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_8u_C4IRSfs(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_8u_AC4IRSfs(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
/* The exact difference can need 17 bits. For Src2 = 32767 and Src1 = -32768 it is 65535, which
   saturates to 32767 at scale 0; at scale 1 it is 32767.5, rounds to 32768 and saturates to 32767
   as well. */
IppStatus ippiSub_16s_C1RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_16s_C3RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_16s_C4RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_16s_AC4RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_16s_C1IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_16s_C3IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_16s_C4IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSub_16s_AC4IRSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
/* Negative differences are kept here, unlike in the 8u forms, so exchanging the sources flips the
   sign instead of clearing samples to 0. */
IppStatus ippiSub_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSub_32f_C3R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSub_32f_C4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSub_32f_AC4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSub_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSub_32f_C3IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSub_32f_C4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSub_32f_AC4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Dst = Src1 x Src2; in place SrcDst = SrcDst x Src (complex products for 32fc). */
IppStatus ippiMul_8u_C1RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Products reach 255 x 255 = 65025, so at scale 0 many pixels saturate. Scale 8 brings them back
   into range, but divides by 256 and not 255: 65025 / 256 = 254.004, so full white times full
   white gives 254. */
IppStatus ippiMul_8u_C3RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_8u_C4RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_8u_AC4RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* The largest product, 65535 x 65535 = 4294836225, does not fit a signed 32-bit integer, so an
   implementation needs a wider or unsigned intermediate. At scale 16 that product gives 65534. */
IppStatus ippiMul_16u_C1RSfs(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_16u_C3RSfs(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_16u_C4RSfs(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_16u_AC4RSfs(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Scale 15 treats the samples as fractions of 32768. The one pair that still overflows is -32768 x
   -32768: 2^30 / 2^15 = 32768, saturated to 32767. */
IppStatus ippiMul_16s_C1RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_16s_C3RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_16s_C4RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_16s_AC4RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMul_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiMul_32f_C3R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
/* Colour is multiplied without touching pDst's alpha; the fourth samples of the sources do not
   reach the destination. */
IppStatus ippiMul_32f_AC4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiMul_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiMul_32f_C3IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
/* For a four-sample product that leaves both inputs intact, copy one of them with ippiCopy_32f_C4R
   and run this call on the copy. */
IppStatus ippiMul_32f_C4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiMul_32f_AC4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
/* Each sample is a real and imaginary pair multiplied as one number: (1 + 2i) x (3 + 4i) = -5 +
   10i. Passing the same data to a 32f form would multiply the parts separately and give 3 and 8.
   Neither factor is conjugated. */
IppStatus ippiMul_32fc_C1IR(const Ipp32fc* pSrc, int srcStep, Ipp32fc* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiMul_32fc_C3IR(const Ipp32fc* pSrc, int srcStep, Ipp32fc* pSrcDst, int srcDstStep, IppiSize roiSize);
/* The sample left alone is the fourth complex one, so both its real and imaginary parts keep their
   values. */
IppStatus ippiMul_32fc_AC4IR(const Ipp32fc* pSrc, int srcStep, Ipp32fc* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Dst = Src2 / Src1 (the first source is the divisor); in place SrcDst = SrcDst / Src.
 * A zero divisor element gives ippStsDivByZero (warning) and the results of README.md. */
IppStatus ippiDiv_8u_C1RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* The quotient is scaled before it is rounded, so a negative scaleFactor keeps fraction bits. For
   Src2 = 1 and Src1 = 3, scale 0 gives 0, while scale -8 gives 85 (256 / 3 = 85.33). */
IppStatus ippiDiv_8u_C3RSfs(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiDiv_16u_C1RSfs(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiDiv_16u_C3RSfs(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Division can overflow too: -32768 / -1 = 32768, which saturates to 32767 at scale 0. */
IppStatus ippiDiv_16s_C1RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiDiv_16s_C3RSfs(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* A zero divisor is reported by a warning while pDst is still written, so a caller that treats
   every status other than ippStsNoErr as failure would discard a filled image. */
IppStatus ippiDiv_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_C3R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_C4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_AC4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp32f* pDst, int dstStep, IppiSize roiSize);
/* pSrc is the divisor and pSrcDst the dividend that the quotient replaces. Repeating the call
   divides again: 12 with a divisor of 2 becomes 6, then 3. */
IppStatus ippiDiv_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_C3IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_C4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiDiv_32f_AC4IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Image with a constant, one channel unless the name says C3. AddC and MulC give
 * Src op value; SubC gives Src - value; DivC gives Src / value. A zero constant
 * in DivC is refused with ippStsDivByZeroErr and nothing is written. */
IppStatus ippiAddC_8u_C1RSfs(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* The constant is in source units and is added before scaling: 100 + 5 at scale 1 gives 52 (52.5,
   tie to even), not 50 + 5. */
IppStatus ippiAddC_16u_C1RSfs(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* A negative value subtracts, so adding -v matches ippiSubC_16s_C1RSfs with v. The exception is a
   SubC value of -32768, whose opposite does not fit Ipp16s. */
IppStatus ippiAddC_16s_C1RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);

/* The image is the first operand here, the reverse of ippiSub, where the first source is
   subtracted. Pixels darker than value become 0: 10 - 20 saturates. */
IppStatus ippiSubC_8u_C1RSfs(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSubC_16s_C1RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSubC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize);
/* The in-place forms take the constant first, ahead of the image, whereas the forms with a
   separate destination take it after srcStep. */
IppStatus ippiSubC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

/* A fractional gain is expressed through value and scaleFactor together: value 3 with scale 1
   multiplies by 1.5. Then 100 gives 150, 5 gives 8 (7.5, tie to even) and 200 gives 300, saturated
   to 255. */
IppStatus ippiMulC_8u_C1RSfs(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* A wider constant allows finer gains: value 6554 with scale 16 is close to 0.1, so 1000 gives
   6554000 / 65536 = 100.006, stored as 100. */
IppStatus ippiMulC_16u_C1RSfs(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMulC_16s_C1RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Every call rounds and saturates what it stores, so chained gains drift. Two calls with value 3
   and scale 1 take 5 to 8 and then 12, while one call with value 9 and scale 2 gives 11 (from
   11.25). */
IppStatus ippiMulC_8u_C1IRSfs(Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMulC_16u_C1IRSfs(Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiMulC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiMulC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
/* value[c] multiplies channel c; a null value is ippStsNullPtrErr. */
IppStatus ippiMulC_32f_C3IR(const Ipp32f value[3], Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

/* The image is the dividend, the reverse of ippiDiv, whose first source is the divisor. With value
   2, 7 gives 4 and 5 gives 2, since ties go to even; scale -1 would keep the 5. */
IppStatus ippiDivC_8u_C1RSfs(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* Rounding is to nearest, not towards zero as in C integer division: -7 / 2 gives -4 here, where C
   gives -3. */
IppStatus ippiDivC_16s_C1RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
/* A zero constant stops the whole call before any pixel is written, unlike a zero element in
   ippiDiv_32f_C1R, which only warns. pDst then holds its old contents, so the status must be
   checked before using it. */
IppStatus ippiDivC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiDivC_32f_C1IR(Ipp32f value, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Additive noise in place. The generator state is the caller's 32-bit seed
 * variable, advanced once per generated sample (README.md); AC4 leaves alpha and
 * draws nothing for it. A null seed is ippStsNullPtrErr. Uniform noise lies in
 * [low, high); Gaussian noise has the given mean and standard deviation. */
IppStatus ippiAddRandUniform_Direct_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f low, Ipp32f high, unsigned int* pSeed);
/* Each channel gets its own draw, so the noise is coloured, not grey. A 4 x 2 region advances the
   seed 24 times; passing the same variable on continues the sequence, and restoring its starting
   value repeats the noise. Calls running in parallel need separate seed variables. */
IppStatus ippiAddRandUniform_Direct_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f low, Ipp32f high, unsigned int* pSeed);
/* The fourth sample receives noise as well, so the same 4 x 2 region takes 32 draws. Use the AC4
   form when that sample is alpha. */
IppStatus ippiAddRandUniform_Direct_32f_C4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f low, Ipp32f high, unsigned int* pSeed);
/* With no draw for alpha, the seed advances as far as in the C3 form: 24 times for a 4 x 2 region. */
IppStatus ippiAddRandUniform_Direct_32f_AC4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f low, Ipp32f high, unsigned int* pSeed);
/* The two floats before pSeed mean something else than in the uniform forms, yet have the same
   types, so a mix-up compiles. Uniform noise with low = -0.1 and high = 0.1 is centred on 0; the
   same numbers here would ask for a mean of -0.1 and a deviation of 0.1. */
IppStatus ippiAddRandGauss_Direct_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f mean, Ipp32f stdev, unsigned int* pSeed);
IppStatus ippiAddRandGauss_Direct_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f mean, Ipp32f stdev, unsigned int* pSeed);
/* Alpha is disturbed like the colour samples, and no limit to a nominal range such as 0 to 1 is
   promised for the sums; clamp afterwards if later steps need it. */
IppStatus ippiAddRandGauss_Direct_32f_C4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f mean, Ipp32f stdev, unsigned int* pSeed);
/* Alpha keeps its value and costs no draw, so a w x h region advances the seed 3 x w x h times. */
IppStatus ippiAddRandGauss_Direct_32f_AC4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f mean, Ipp32f stdev, unsigned int* pSeed);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_ARITH_H */
