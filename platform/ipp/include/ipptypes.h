/* Basic types, status codes and data-type codes of the IPP layer.
 *
 * Numeric values follow the 6.1 interface: status 0 is success, warnings are
 * positive, errors negative. Callers treat every status other than 0, 29 and 30
 * as a failure. The fixed text of each code is given by ippGetStatusString
 * (src/core.cpp) and listed in README.md. */
#ifndef KRT_IPPTYPES_H
#define KRT_IPPTYPES_H

#include <stdint.h>

/* Codes passed as enums (axes, modes, data types, statuses) may hold any int: in C++
 * every enum of this layer has int as its fixed underlying type, so an unknown code is
 * a value the function checks and refuses, never an invalid enum value. C gives enums
 * the representation of int already. */
#ifdef __cplusplus
#define IPP_ENUM_INT : int
#else
#define IPP_ENUM_INT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t  Ipp8u;
typedef int8_t   Ipp8s;
typedef uint16_t Ipp16u;
typedef int16_t  Ipp16s;
typedef uint32_t Ipp32u;
typedef int32_t  Ipp32s;
typedef float    Ipp32f;
typedef uint64_t Ipp64u;
typedef int64_t  Ipp64s;
typedef double   Ipp64f;

typedef struct { Ipp8s  re; Ipp8s  im; } Ipp8sc;
typedef struct { Ipp16s re; Ipp16s im; } Ipp16sc;
typedef struct { Ipp32s re; Ipp32s im; } Ipp32sc;
typedef struct { Ipp32f re; Ipp32f im; } Ipp32fc;
typedef struct { Ipp64s re; Ipp64s im; } Ipp64sc;
typedef struct { Ipp64f re; Ipp64f im; } Ipp64fc;

typedef struct { int width; int height; } IppiSize;
typedef struct { int x; int y; } IppiPoint;
typedef struct { int x; int y; int width; int height; } IppiRect;

/* Element-type codes. */
typedef enum IPP_ENUM_INT {
    ippUndef = -1,
    ipp1u    = 0,
    ipp8u    = 1,
    ipp8uc   = 2,
    ipp8s    = 3,
    ipp8sc   = 4,
    ipp16u   = 5,
    ipp16uc  = 6,
    ipp16s   = 7,
    ipp16sc  = 8,
    ipp32u   = 9,
    ipp32uc  = 10,
    ipp32s   = 11,
    ipp32sc  = 12,
    ipp32f   = 13,
    ipp32fc  = 14,
    ipp64u   = 15,
    ipp64uc  = 16,
    ipp64s   = 17,
    ipp64sc  = 18,
    ipp64f   = 19,
    ipp64fc  = 20
} IppDataType;

/* Status codes. Every code defined here has a fixed text (README.md). */
typedef enum IPP_ENUM_INT {
    /* errors */
    ippStsNotSupportedModeErr = -9999,
    ippStsCpuNotSupportedErr  = -9998,
    ippStsCoeffErr            = -56,
    ippStsNumChannelsErr      = -53,
    ippStsCOIErr              = -52,
    ippStsChannelErr          = -47,
    ippStsStrideErr           = -37,
    ippStsAnchorErr           = -34,
    ippStsMaskSizeErr         = -33,
    ippStsResizeFactorErr     = -23,
    ippStsInterpolationErr    = -22,
    ippStsMirrorFlipErr       = -21,
    ippStsMoment00ZeroErr     = -20,
    ippStsThreshNegLevelErr   = -19,
    ippStsThresholdErr        = -18,
    ippStsContextMatchErr     = -17,
    ippStsFftFlagErr          = -16,
    ippStsFftOrderErr         = -15,
    ippStsStepErr             = -14,
    ippStsScaleRangeErr       = -13,
    ippStsDataTypeErr         = -12,
    ippStsOutOfRangeErr       = -11,
    ippStsDivByZeroErr        = -10,
    ippStsMemAllocErr         = -9,
    ippStsNullPtrErr          = -8,
    ippStsRangeErr            = -7,
    ippStsSizeErr             = -6,
    ippStsBadArgErr           = -5,
    ippStsNoMemErr            = -4,
    ippStsSAReservedErr3      = -3,
    ippStsErr                 = -2,
    ippStsSAReservedErr1      = -1,
    /* success */
    ippStsNoErr               = 0,
    /* warnings */
    ippStsNoOperation         = 1,
    ippStsMisalignedBuf       = 2,
    ippStsSqrtNegArg          = 3,
    ippStsInvZero             = 4,
    ippStsEvenMedianMaskSize  = 5,
    ippStsDivByZero           = 6,
    ippStsLnZeroArg           = 7,
    ippStsLnNegArg            = 8,
    ippStsNanArg              = 9,
    ippStsResFloor            = 11,
    ippStsOverflow            = 12,
    ippStsZeroOcc             = 16,
    ippStsUnderflow           = 17,
    ippStsSingularity         = 18,
    ippStsDomain              = 19,
    ippStsWrongIntersectROI   = 29,
    ippStsWrongIntersectQuad  = 30,
    ippStsDoubleSize          = 35,
    ippStsNotSupportedCpu     = 36,
    ippStsUnknownCacheSize    = 37
} IppStatus;

/* Algorithm hint of the functions that may trade accuracy for speed. */
typedef enum IPP_ENUM_INT {
    ippAlgHintNone     = 0,
    ippAlgHintFast     = 1,
    ippAlgHintAccurate = 2
} IppHintAlgorithm;

/* Rounding of floating-point results converted to integers: toward zero, to
 * nearest with halves to even, to nearest with halves away from zero. */
typedef enum IPP_ENUM_INT {
    ippRndZero      = 0,
    ippRndNear      = 1,
    ippRndFinancial = 2
} IppRoundMode;

/* Mirror axis: about the horizontal axis (rows reversed), the vertical axis
 * (columns reversed), or both. */
typedef enum IPP_ENUM_INT {
    ippAxsHorizontal = 0,
    ippAxsVertical   = 1,
    ippAxsBoth       = 2
} IppiAxis;

/* Fixed kernel sizes: the tens digit is the width, the units digit the height. */
typedef enum IPP_ENUM_INT {
    ippMskSize1x3 = 13,
    ippMskSize1x5 = 15,
    ippMskSize3x1 = 31,
    ippMskSize3x3 = 33,
    ippMskSize5x1 = 51,
    ippMskSize5x5 = 55
} IppiMaskSize;

/* A point with sub-pixel coordinates. */
typedef struct { Ipp32f x; Ipp32f y; } IppiPoint_32f;

#ifndef KRT_IPP_CMPOP_DEFINED
#define KRT_IPP_CMPOP_DEFINED
/* Relation of a comparison: first operand op second operand. */
typedef enum IPP_ENUM_INT {
    ippCmpLess = 0,
    ippCmpLessEq = 1,
    ippCmpEq = 2,
    ippCmpGreaterEq = 3,
    ippCmpGreater = 4
} IppCmpOp;
#endif

/* Processor feature bits reported by ippGetCpuFeatures. */
#define ippCPUID_MMX       0x00000001ULL
#define ippCPUID_SSE       0x00000002ULL
#define ippCPUID_SSE2      0x00000004ULL
#define ippCPUID_SSE3      0x00000008ULL
#define ippCPUID_SSSE3     0x00000010ULL
#define ippCPUID_MOVBE     0x00000020ULL
#define ippCPUID_SSE41     0x00000040ULL
#define ippCPUID_SSE42     0x00000080ULL
#define ippCPUID_AVX       0x00000100ULL
#define ippAVX_ENABLEDBYOS 0x00000200ULL
#define ippCPUID_AES       0x00000400ULL
#define ippCPUID_CLMUL     0x00000800ULL

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPTYPES_H */
