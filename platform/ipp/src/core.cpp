// Core services: status texts, the process-wide thread count, the largest cache
// size and the processor features.
#include <atomic>
#include <chrono>
#include <cpuid.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "cpucount.h"
#include "ipp_internal.h"
#include "krtmem.h"

namespace {

// Answers queries about the library's process-wide state and the machine it runs on, through C
// entry points that report failure by status code. The thread count lives in one atomic, shared by
// its setter and getter, and the setter also passes the value to the allocator. The cache size is
// worked out on first request, from sysconf and then from sysfs if that yields nothing, and is
// kept afterwards. Processor features and clock readings are taken from the hardware afresh on
// each call.
struct StatusText {
    IppStatus code;
    const char* text;
};

// One fixed text per status code defined in ipptypes.h.
constexpr StatusText kStatusTexts[] = {
    {ippStsNotSupportedModeErr, "ippStsNotSupportedModeErr: The requested mode is not supported"},
    {ippStsCpuNotSupportedErr, "ippStsCpuNotSupportedErr: The processor is not supported"},
    {ippStsCoeffErr, "ippStsCoeffErr: Incorrect values for transformation coefficients"},
    {ippStsNumChannelsErr, "ippStsNumChannelsErr: Wrong number of channels"},
    {ippStsCOIErr, "ippStsCOIErr: Wrong channel of interest"},
    {ippStsChannelErr, "ippStsChannelErr: Wrong channel number"},
    {ippStsStrideErr, "ippStsStrideErr: Stride is less than the row length"},
    {ippStsAnchorErr, "ippStsAnchorErr: Anchor point is outside the mask"},
    {ippStsMaskSizeErr, "ippStsMaskSizeErr: Invalid mask size"},
    {ippStsResizeFactorErr, "ippStsResizeFactorErr: Resize factor(s) is less than or equal to zero"},
    {ippStsInterpolationErr, "ippStsInterpolationErr: Invalid interpolation mode"},
    {ippStsMirrorFlipErr, "ippStsMirrorFlipErr: Invalid flip mode"},
    {ippStsMoment00ZeroErr, "ippStsMoment00ZeroErr: Moment value M(0,0) is too small to continue calculations"},
    {ippStsThreshNegLevelErr, "ippStsThreshNegLevelErr: Negative value of the level in the threshold operation"},
    {ippStsThresholdErr, "ippStsThresholdErr: Invalid threshold bounds"},
    {ippStsContextMatchErr, "ippStsContextMatchErr: Invalid context structure"},
    {ippStsFftFlagErr, "ippStsFftFlagErr: Invalid value of the FFT flag"},
    {ippStsFftOrderErr, "ippStsFftOrderErr: Invalid value of the FFT order"},
    {ippStsStepErr, "ippStsStepErr: Step value is not valid"},
    {ippStsScaleRangeErr, "ippStsScaleRangeErr: Scale bounds are out of range"},
    {ippStsDataTypeErr, "ippStsDataTypeErr: Data type is incorrect or not supported"},
    {ippStsOutOfRangeErr, "ippStsOutOfRangeErr: Argument is out of range, or point is outside the image"},
    {ippStsDivByZeroErr, "ippStsDivByZeroErr: An attempt to divide by zero"},
    {ippStsMemAllocErr, "ippStsMemAllocErr: Memory allocated for the operation is not enough"},
    {ippStsNullPtrErr, "ippStsNullPtrErr: Null pointer error"},
    {ippStsRangeErr, "ippStsRangeErr: Incorrect values for bounds: the lower bound is greater than the upper bound"},
    {ippStsSizeErr, "ippStsSizeErr: Incorrect value for data size"},
    {ippStsBadArgErr, "ippStsBadArgErr: Incorrect arg/param of the function"},
    {ippStsNoMemErr, "ippStsNoMemErr: Not enough memory for the operation"},
    {ippStsSAReservedErr3, "ippStsSAReservedErr3: Unknown/unspecified error, -3"},
    {ippStsErr, "ippStsErr: Unknown/unspecified error, -2"},
    {ippStsSAReservedErr1, "ippStsSAReservedErr1: Unknown/unspecified error, -1"},
    {ippStsNoErr, "ippStsNoErr: No errors"},
    {ippStsNoOperation, "ippStsNoOperation: No operation has been executed"},
    {ippStsMisalignedBuf, "ippStsMisalignedBuf: Misaligned pointer in operation in which it must be aligned"},
    {ippStsSqrtNegArg, "ippStsSqrtNegArg: Negative value(s) of the argument in the function Sqrt"},
    {ippStsInvZero, "ippStsInvZero: INF result. Zero value was met by InvThresh with zero level"},
    {ippStsEvenMedianMaskSize, "ippStsEvenMedianMaskSize: Even size of the median filter mask was replaced by an odd one"},
    {ippStsDivByZero, "ippStsDivByZero: Zero value(s) of the divisor in the function Div"},
    {ippStsLnZeroArg, "ippStsLnZeroArg: Zero value(s) of the argument in the function Ln"},
    {ippStsLnNegArg, "ippStsLnNegArg: Negative value(s) of the argument in the function Ln"},
    {ippStsNanArg, "ippStsNanArg: Argument value is not a number"},
    {ippStsResFloor, "ippStsResFloor: All result values are floored"},
    {ippStsOverflow, "ippStsOverflow: Overflow in the operation"},
    {ippStsZeroOcc, "ippStsZeroOcc: Zero occupation count"},
    {ippStsUnderflow, "ippStsUnderflow: Underflow in the operation"},
    {ippStsSingularity, "ippStsSingularity: Singularity in the operation"},
    {ippStsDomain, "ippStsDomain: Argument is out of the function domain"},
    {ippStsWrongIntersectROI, "ippStsWrongIntersectROI: ROI has no intersection with the source or destination ROI. No operation"},
    {ippStsWrongIntersectQuad, "ippStsWrongIntersectQuad: Quadrangle has no intersection with the source or destination ROI. No operation"},
    {ippStsDoubleSize, "ippStsDoubleSize: Image size is not a multiple of 2"},
    {ippStsNotSupportedCpu, "ippStsNotSupportedCpu: The processor is not supported"},
    {ippStsUnknownCacheSize, "ippStsUnknownCacheSize: The processor is supported, but the cache size is unknown"},
};

// Process-wide thread count, starting at the number of CPUs the process may run on.
std::atomic<int>& ThreadCount() {
    // Initialised by the first call, which C++ makes safe against concurrent callers. The CPU
    // count is not read again, so a later change of the process's CPU affinity does not alter this
    // value.
    static std::atomic<int> count{krt::ProcessCpuCount()};
    return count;
}

// Largest "size" among the data and unified caches that the kernel lists for cpu0;
// 0 when none is listed.
long long CacheSizeFromSysfs() {
    // Stays 0 unless some entry gives a larger size, which is how the caller learns that nothing
    // was found.
    long long best = 0;
    for (int i = 0; i < 16; ++i) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
        std::ifstream typeFile(dir + "type");
        // The kernel numbers the index directories without gaps, so the first one missing ends the
        // list; 16 is only an upper bound on the scan.
        if (!typeFile) break;
        std::string type;
        typeFile >> type;
        // Instruction caches hold no data, so they must not take part in the maximum. The scan
        // goes on, since data and unified caches may follow.
        if (type == "Instruction") continue;
        std::ifstream sizeFile(dir + "size");
        std::string text;
        // An unreadable size drops this entry alone, not the ones after it.
        if (!(sizeFile >> text) || text.empty()) continue;
        long long value = 0;
        std::size_t pos = 0;
        // Reads the leading digits and leaves pos on the unit suffix, if there is one. Text with
        // no leading digit gives 0, which cannot raise the maximum.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            value = value * 10 + (text[pos++] - '0');
        if (pos < text.size()) {
            // The suffixes are binary multiples: "32K" parses as 32, then becomes 32 * 1024 =
            // 32768 bytes. With no suffix the number is taken as bytes.
            if (text[pos] == 'K') value *= 1024LL;
            else if (text[pos] == 'M') value *= 1024LL * 1024LL;
            else if (text[pos] == 'G') value *= 1024LL * 1024LL * 1024LL;
        }
        if (value > best) best = value;
    }
    return best;
}

// Returns the largest cache size in bytes, at most 0x7fffffff, or 0 when neither source knows one.
long long QueryMaxCacheSize() {
    long long best = 0;
#ifdef _SC_LEVEL1_DCACHE_SIZE
    // These sysconf names are a C library extension, hence the #ifdef; without them the sysfs scan
    // does all the work. Level 1 is asked for its data cache only, matching the scan's skipping of
    // instruction caches.
    const int names[] = {_SC_LEVEL1_DCACHE_SIZE, _SC_LEVEL2_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE,
                         _SC_LEVEL4_CACHE_SIZE};
    for (int name : names) {
        const long v = sysconf(name);
        // sysconf gives -1 for an unsupported name and may give 0 for an unknown size; neither
        // exceeds best, so no separate error test is needed.
        if (v > best) best = v;
    }
#endif
    if (best <= 0) best = CacheSizeFromSysfs();
    // The public function reports the size through an int, so clamping here keeps its narrowing
    // cast in range.
    if (best > 0x7fffffffLL) best = 0x7fffffffLL;
    return best;
}

}  // namespace

// Searches the table linearly, so its order is free. The result is never null and points to static
// storage, so the caller must not release it.
extern "C" const char* ippGetStatusString(IppStatus stsCode) {
    for (const StatusText& s : kStatusTexts)
        if (s.code == stsCode) return s.text;
    return "Unknown status code";
}

extern "C" IppStatus ippSetNumThreads(int numThr) {
    // Rejected before anything is stored, so a bad value leaves both the count and the allocator's
    // setting as they were.
    if (numThr < 1) return ippStsSizeErr;
    ThreadCount().store(numThr);
    krtMemSetClearThreads(numThr);  // the allocator clears kept blocks on as many
    return ippStsNoErr;
}

// Reads the same atomic that ippSetNumThreads writes; before any set call this is the initial CPU
// count.
extern "C" IppStatus ippGetNumThreads(int* pNumThr) {
    if (pNumThr == nullptr) return ippStsNullPtrErr;
    *pNumThr = ThreadCount().load();
    return ippStsNoErr;
}

extern "C" IppStatus ippGetMaxCacheSizeB(int* pSizeByte) {
    if (pSizeByte == nullptr) return ippStsNullPtrErr;
    // The null check comes first, so a rejected call does not trigger the query. An unsuccessful
    // result of 0 is kept as well, and later calls do not retry.
    static const long long size = QueryMaxCacheSize();  // fixed for the process
    if (size <= 0) {
        *pSizeByte = 0;
        return ippStsNotSupportedCpu;
    }
    *pSizeByte = static_cast<int>(size);
    return ippStsNoErr;
}

// Builds the mask from CPUID leaf 1 alone, so features reported by other leaves do not appear in
// it. The register array is optional, the mask pointer is not.
extern "C" IppStatus ippGetCpuFeatures(Ipp64u* pFeaturesMask, Ipp32u pCpuidInfoRegs[4]) {
    if (pFeaturesMask == nullptr) return ippStsNullPtrErr;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid returns 0 when the processor lacks the leaf; both outputs are then left
    // unwritten.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return ippStsNotSupportedCpu;
    // Hands over the raw registers in the order EAX, EBX, ECX, EDX, so callers can test bits that
    // the mask does not carry.
    if (pCpuidInfoRegs != nullptr) {
        pCpuidInfoRegs[0] = eax;
        pCpuidInfoRegs[1] = ebx;
        pCpuidInfoRegs[2] = ecx;
        pCpuidInfoRegs[3] = edx;
    }
    Ipp64u mask = 0;
    if (edx & (1u << 23)) mask |= ippCPUID_MMX;
    if (edx & (1u << 25)) mask |= ippCPUID_SSE;
    if (edx & (1u << 26)) mask |= ippCPUID_SSE2;
    if (ecx & (1u << 0)) mask |= ippCPUID_SSE3;
    if (ecx & (1u << 1)) mask |= ippCPUID_CLMUL;
    if (ecx & (1u << 9)) mask |= ippCPUID_SSSE3;
    if (ecx & (1u << 19)) mask |= ippCPUID_SSE41;
    if (ecx & (1u << 20)) mask |= ippCPUID_SSE42;
    if (ecx & (1u << 22)) mask |= ippCPUID_MOVBE;
    if (ecx & (1u << 25)) mask |= ippCPUID_AES;
    if (ecx & (1u << 28)) {
        // This bit tells only that the processor has AVX. Whether the instructions may be executed
        // depends on the separate ippAVX_ENABLEDBYOS bit, so callers need both.
        mask |= ippCPUID_AVX;
        // The OS saves the AVX state when OSXSAVE is set and XCR0 has bits 1 and 2.
        if (ecx & (1u << 27)) {
            unsigned lo = 0, hi = 0;
            // xgetbv faults as an invalid opcode unless OSXSAVE is set, so it must stay inside
            // that test. ECX = 0 selects XCR0; the instruction also writes EDX, so hi has to be an
            // output although it is not used.
            __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
            // Both bits are required, SSE state (2) and AVX state (4): a low word of 7 gives 7 & 6
            // = 6 and passes, while 3 gives 2 and does not.
            if ((lo & 6u) == 6u) mask |= ippAVX_ENABLEDBYOS;
        }
    }
    *pFeaturesMask = mask;
    return ippStsNoErr;
}

// Useful for differences between two readings; the unit depends on the platform, time-stamp
// counter ticks on x86 and nanoseconds elsewhere.
extern "C" Ipp64u ippGetCpuClocks(void) {
#if defined(__x86_64__) || defined(__i386__)
    // rdtsc does not serialise execution, so neighbouring instructions may be reordered around the
    // reading, which matters when timing very short stretches.
    return static_cast<Ipp64u>(__builtin_ia32_rdtsc());
#else
    // steady_clock never runs backwards, so a later reading is not smaller than an earlier one
    // even if the system time is adjusted.
    return static_cast<Ipp64u>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
#endif
}
