/* Core services of the IPP layer: status texts, the process-wide thread count,
 * the largest cache size and the processor features. */
#ifndef KRT_IPPCORE_H
#define KRT_IPPCORE_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed text of a status code; an undefined code gives "Unknown status code".
 * The returned text is static and never freed. */
const char* ippGetStatusString(IppStatus stsCode);

/* Thread count used by the layer's own functions. The process starts with the
 * number of CPUs it may run on (its affinity mask). ippSetNumThreads refuses
 * counts below 1 with ippStsSizeErr and keeps the old count. */
IppStatus ippSetNumThreads(int numThr);
IppStatus ippGetNumThreads(int* pNumThr);

/* Largest data cache of the processor in bytes (queried once per process).
 * ippStsNotSupportedCpu when the size cannot be found; the output is then 0. */
IppStatus ippGetMaxCacheSizeB(int* pSizeByte);

/* Processor feature mask (ippCPUID_* bits) and the four registers of CPUID
 * leaf 1 (eax, ebx, ecx, edx); pCpuidInfoRegs may be null. */
IppStatus ippGetCpuFeatures(Ipp64u* pFeaturesMask, Ipp32u pCpuidInfoRegs[4]);

/* The processor's time-stamp counter; where there is none, the nanoseconds of the
 * process's steady clock. Only differences and low bits are meaningful. */
Ipp64u ippGetCpuClocks(void);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCORE_H */
