// Element-type and channel-layout traits. Each is a single table or switch; a value
// outside it fails with the trait's fixed message. New traits go below their kind.
#include "IppUtils.h"

#include "CoreVerify.h"

#include <cstdint>
#include <limits>

// ---- Element types -----------------------------------------------------------------

IppDataType GetIppDataType(const unsigned char*) { return ipp8u; }
IppDataType GetIppDataType(const signed char*) { return ipp8s; }
IppDataType GetIppDataType(const unsigned short*) { return ipp16u; }
IppDataType GetIppDataType(const short*) { return ipp16s; }
IppDataType GetIppDataType(const unsigned int*) { return ipp32u; }
IppDataType GetIppDataType(const int*) { return ipp32s; }
IppDataType GetIppDataType(const float*) { return ipp32f; }
IppDataType GetIppDataType(const Ipp32fc*) { return ipp32fc; }
IppDataType GetIppDataType(const std::uint64_t*) { return ipp64u; }
IppDataType GetIppDataType(const std::int64_t*) { return ipp64s; }
IppDataType GetIppDataType(const double*) { return ipp64f; }
IppDataType GetIppDataType(const Ipp64fc*) { return ipp64fc; }

// Complex codes count both parts: ipp16sc is two 16-bit halves, hence 4. ipp1u counts a whole byte
// per element, which agrees with GetStorageType storing it as ipp8u.
int GetPixelSizeType(IppDataType type) {
    switch (type) {
        case ipp1u: case ipp8u: case ipp8s: return 1;
        case ipp16u: case ipp16s: return 2;
        case ipp16sc: case ipp32u: case ipp32s: case ipp32f: return 4;
        case ipp32sc: case ipp32fc: case ipp64u: case ipp64s: case ipp64f: return 8;
        case ipp64fc: return 16;
        default: break;
    }
    // The check throws for a false condition, so the return after it is never reached. The other
    // switches here end in the same way.
    CORE_VERIFY(false, "unknown type");
    return 0;
}

// ---- Channel layouts ---------------------------------------------------------------

namespace {
// In each row of the table channels equals samples times planes, and a new row must keep that.
// Alpha counts as a channel: row 5 (AC4) has 4 samples and 4 channels.
struct LayoutCounts {
    int samples;  // interleaved samples per pixel
    int planes;
    int channels;
};

// Indexed by eChannelsType 0..13.
constexpr LayoutCounts kLayouts[14] = {
    {1, 1, 1}, {2, 1, 2}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4}, {4, 1, 4}, {1, 1, 1},
    {1, 2, 2}, {1, 3, 3}, {1, 4, 4}, {1, 2, 2}, {1, 3, 3}, {1, 4, 4}, {1, 5, 5},
};

// The enum can hold any int, so the range check has to come before the index. P3 is code 8 and
// selects {1, 3, 3}: one sample per pixel in each of three planes. The reference points into a
// constant table and stays valid.
const LayoutCounts& Layout(eChannelsType type) {
    const int v = static_cast<int>(type);
    CORE_VERIFY(v >= 0 && v <= 13, "Illegal input value");
    return kLayouts[v];
}
}  // namespace

int GetPixelChannelsNum(eChannelsType type) { return Layout(type).samples; }
int GetChannelPlanesNum(eChannelsType type) { return Layout(type).planes; }
int GetChannelsNum(eChannelsType type) { return Layout(type).channels; }

// Not a full inverse of GetChannelsNum. One channel gives C1 even when planar is true, four
// interleaved channels give C4 and never AC4, and the five channels of P5 are refused.
eChannelsType Channels2Type(int n, bool planar) {
    switch (n) {
        case 1: return C1;
        case 2: return planar ? P2 : C2;
        case 3: return planar ? P3 : C3;
        case 4: return planar ? P4 : C4;
        default: break;
    }
    CORE_VERIFY(false, "Illegal input value");
    return C1;
}

// The first layout picks the group and the second the variant inside it, so order matters: (C1,
// C3) gives C1C3R but (C3, C1) gives C3C1R. P1 stands in for C1 only when the first layout is C1
// or P1; (C3, P1) is refused.
eChannelsPairType GetChannelsPairType(eChannelsType first, eChannelsType second) {
    switch (first) {
        case C1:
        case P1:
            switch (second) {
                case C1: case P1: return C1R;
                case C3: return C1C3R;
                case C4: return C1C4R;
                case P3: return C1P3R;
                case P4: return C1P4R;
                default: break;
            }
            // Leaves the outer switch, so a second layout without a match goes straight to the
            // failure at the end. Without this break it would be tried against the next group.
            break;
        case C2:
            if (second == C2) return C2R;
            break;
        case C3:
            switch (second) {
                case C3: return C3R;
                case C1: return C3C1R;
                case AC4: return C3AC4R;
                case P3: return C3P3R;
                default: break;
            }
            break;
        case C4:
            switch (second) {
                case C4: return C4R;
                case C1: return C4C1R;
                case P4: return C4P4R;
                default: break;
            }
            break;
        case AC4:
            switch (second) {
                case AC4: return AC4R;
                case C1: return AC4C1R;
                case C3: return AC4C3R;
                case P4: return AC4P4R;
                default: break;
            }
            break;
        case P3:
            switch (second) {
                case P3: return P3R;
                case C1: return P3C1R;
                case C3: return P3C3R;
                default: break;
            }
            break;
        case P4:
            switch (second) {
                case P4: return P4R;
                case C1: return P4C1R;
                case C4: return P4C4R;
                default: break;
            }
            break;
        default:
            break;
    }
    CORE_VERIFY(false, "Illegal input value");
    return C1R;
}

// ---- Value limits and nominal ranges -------------------------------------------------

namespace {
template <class T>
T IntegerMax() { return std::numeric_limits<T>::max(); }
template <class T>
T FloatMax(bool infinite) {
    return infinite ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
}
// Uses lowest() because min() of a floating-point type is the smallest positive normal value, not
// the most negative one.
template <class T>
T FloatMin(bool infinite) {
    return infinite ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::lowest();
}
}  // namespace

// In this family the first argument only selects the overload. The integer forms leave the flag
// unnamed because they have no infinity to return.
unsigned char GetMaxValue(unsigned char, bool) { return IntegerMax<unsigned char>(); }
signed char GetMaxValue(signed char, bool) { return IntegerMax<signed char>(); }
unsigned short GetMaxValue(unsigned short, bool) { return IntegerMax<unsigned short>(); }
short GetMaxValue(short, bool) { return IntegerMax<short>(); }
unsigned int GetMaxValue(unsigned int, bool) { return IntegerMax<unsigned int>(); }
int GetMaxValue(int, bool) { return IntegerMax<int>(); }
// The unsigned 64-bit limit is the signed one, so it converts to either type.
std::uint64_t GetMaxValue(std::uint64_t, bool) { return static_cast<std::uint64_t>(IntegerMax<std::int64_t>()); }
std::int64_t GetMaxValue(std::int64_t, bool) { return IntegerMax<std::int64_t>(); }
float GetMaxValue(float, bool infinite) { return FloatMax<float>(infinite); }
double GetMaxValue(double, bool infinite) { return FloatMax<double>(infinite); }

unsigned char GetMinValue(unsigned char, bool) { return 0; }
signed char GetMinValue(signed char, bool) { return std::numeric_limits<signed char>::min(); }
unsigned short GetMinValue(unsigned short, bool) { return 0; }
short GetMinValue(short, bool) { return std::numeric_limits<short>::min(); }
unsigned int GetMinValue(unsigned int, bool) { return 0; }
int GetMinValue(int, bool) { return std::numeric_limits<int>::min(); }
std::uint64_t GetMinValue(std::uint64_t, bool) { return 0; }
std::int64_t GetMinValue(std::int64_t, bool) { return std::numeric_limits<std::int64_t>::min(); }
float GetMinValue(float, bool infinite) { return FloatMin<float>(infinite); }
double GetMinValue(double, bool infinite) { return FloatMin<double>(infinite); }

// The nominal range differs from the type's limits: GetMaxValue(0.0f) is about 3.4e38, while
// GetRangeMax(0.0f) is 1.
float GetRangeMax(float) { return 1.0f; }
double GetRangeMax(double) { return 1.0; }
float GetRangeMin(float) { return 0.0f; }
double GetRangeMin(double) { return 0.0; }

// Integer codes give their full positive limit and floating-point codes give 1. A double holds
// each of these values exactly, including 4294967295. The 64-bit integer and complex codes have no
// entry and throw.
double GetRangeMaxType(IppDataType type) {
    switch (type) {
        case ipp1u: case ipp32f: case ipp64f: return 1.0;
        case ipp8u: return 255.0;
        case ipp8s: return 127.0;
        case ipp16u: return 65535.0;
        case ipp16s: return 32767.0;
        case ipp32u: return 4294967295.0;
        case ipp32s: return 2147483647.0;
        default: break;
    }
    CORE_VERIFY(false, "unsupported type");
    return 0.0;
}

// Must accept the same codes as GetRangeMaxType, so that a caller can ask for both ends of a
// range. Signed types reach one step further below zero than above it: ipp8s runs from -128 to
// 127.
double GetRangeMinType(IppDataType type) {
    switch (type) {
        case ipp1u: case ipp8u: case ipp16u: case ipp32u: case ipp32f: case ipp64f: return 0.0;
        case ipp8s: return -128.0;
        case ipp16s: return -32768.0;
        case ipp32s: return -2147483648.0;
        default: break;
    }
    CORE_VERIFY(false, "unsupported type");
    return 0.0;
}

bool IsFloatType(IppDataType type) { return type == ipp32f || type == ipp64f; }

// Changes the code only. Both codes have an element size of 1 in GetPixelSizeType, so byte counts
// worked out before and after the mapping agree.
IppDataType GetStorageType(IppDataType type) { return type == ipp1u ? ipp8u : type; }

// ---- Neighbourhoods ----------------------------------------------------------------

int GetConn2d(int connectivity) {
    // The numbers 6, 18 and 26 are three-dimensional neighbourhoods, reduced here to their part
    // within one plane. The 6-neighbourhood keeps 4 in-plane neighbours; the 18- and
    // 26-neighbourhoods keep all 8.
    switch (connectivity) {
        case 4: case 6: return 4;
        case 8: case 18: case 26: case -1: return 8;
        default: break;
    }
    CORE_VERIFY(false, "unsupported connectivity type");
    return 0;
}

// The first number of the mask name becomes the width, so ippMskSize1x3 is one pixel wide and
// three high.
Size2d<int> GetMaskSize(IppiMaskSize mask) {
    switch (mask) {
        case ippMskSize1x3: return Size2d<int>(1, 3);
        case ippMskSize1x5: return Size2d<int>(1, 5);
        case ippMskSize3x1: return Size2d<int>(3, 1);
        case ippMskSize3x3: return Size2d<int>(3, 3);
        case ippMskSize5x1: return Size2d<int>(5, 1);
        case ippMskSize5x5: return Size2d<int>(5, 5);
        default: break;
    }
    CORE_VERIFY(false, "unsupported type");
    return Size2d<int>();
}

// Integer division gives the centre of an odd kernel: 5 x 3 gives (2, 1). An even size has no
// centre and takes the later of the two middle elements: width 4 gives 2, with two elements before
// the anchor and one after.
Point2d<int> GetAnchor(const Size2d<int>& kernel) { return Point2d<int>(kernel.width / 2, kernel.height / 2); }
