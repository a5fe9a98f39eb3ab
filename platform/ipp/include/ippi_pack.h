/* Products and magnitudes of packed real-input spectra (layout: ipp_pack.h).
 * Multi-channel forms treat every channel as its own spectrum; AC4 forms leave the
 * fourth (alpha) sample of the destination alone. Products are computed in double
 * and rounded once.
 * ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or height <= 0,
 * ippStsStepErr for a step <= 0; nothing is written then. Otherwise ippStsNoErr. */
#ifndef KRT_IPPI_PACK_H
#define KRT_IPPI_PACK_H

#include "ipp_pack.h"
#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* In place: pSrcDst = pSrcDst x pSrc (MulPack), pSrcDst = pSrcDst x conj(pSrc)
 * (MulPackConj), frequency by frequency. */
#define KRT_IPPI_MULPACK_I_DECL(OP, V)                                                         \
    IppStatus ippi##OP##_32f_##V(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst,             \
                                 int srcDstStep, IppiSize roiSize);
KRT_IPPI_MULPACK_I_DECL(MulPack, C1IR)
KRT_IPPI_MULPACK_I_DECL(MulPack, C3IR)
KRT_IPPI_MULPACK_I_DECL(MulPack, C4IR)
KRT_IPPI_MULPACK_I_DECL(MulPack, AC4IR)
KRT_IPPI_MULPACK_I_DECL(MulPackConj, C1IR)
KRT_IPPI_MULPACK_I_DECL(MulPackConj, C3IR)
KRT_IPPI_MULPACK_I_DECL(MulPackConj, C4IR)
KRT_IPPI_MULPACK_I_DECL(MulPackConj, AC4IR)
#undef KRT_IPPI_MULPACK_I_DECL

/* pDst = pSrc1 x conj(pSrc2). */
#define KRT_IPPI_MULPACKCONJ_DECL(V)                                                           \
    IppStatus ippiMulPackConj_32f_##V(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2,  \
                                      int src2Step, Ipp32f* pDst, int dstStep,                 \
                                      IppiSize roiSize);
KRT_IPPI_MULPACKCONJ_DECL(C1R)
KRT_IPPI_MULPACKCONJ_DECL(C3R)
KRT_IPPI_MULPACKCONJ_DECL(C4R)
KRT_IPPI_MULPACKCONJ_DECL(AC4R)
#undef KRT_IPPI_MULPACKCONJ_DECL

/* The modulus of every frequency: pDst(x, y) = |A(x, y)| over the whole W x H plane
 * (the halves that the packed form leaves out come from the Hermitian symmetry). */
IppStatus ippiMagnitudePack_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                    IppiSize dstRoiSize);
IppStatus ippiMagnitudePack_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                    IppiSize dstRoiSize);

/* The full complex spectrum pDst(x, y) = A(x, y) of a W x H packed image. */
IppStatus ippiPackToCplxExtend_32f32fc_C1R(const Ipp32f* pSrc, IppiSize srcSize, int srcStep,
                                           Ipp32fc* pDst, int dstStep);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_PACK_H */
