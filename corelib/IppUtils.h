// Element-type and channel-layout traits shared by every library of the system.
// They live once, here, and are exported from CoreWJX.
#ifndef KRT_IPPUTILS_H
#define KRT_IPPUTILS_H

#include <cstdint>

#include "ipptypes.h"

// Channel layout of an array: samples per pixel (interleaved), planes and channels
// are given by GetPixelChannelsNum, GetChannelPlanesNum and GetChannelsNum.
enum eChannelsType {
    C1 = 0,    // one channel
    C2X = 1,   // two interleaved samples (no IPP variant)
    C2 = 2,    // two interleaved channels
    C3 = 3,    // three interleaved channels
    C4 = 4,    // four interleaved channels
    AC4 = 5,   // three interleaved channels and alpha
    P1 = 6,    // one plane, treated as C1 in layout pairs
    P2 = 7,    // two planes
    P3 = 8,    // three planes
    P4 = 9,    // four planes
    P2X = 10,  // two planes (no IPP variant)
    P3X = 11,  // three planes (no IPP variant)
    P4X = 12,  // four planes (no IPP variant)
    P5 = 13    // five planes
};

// IPP variant serving a (first layout, second layout) pair.
enum eChannelsPairType {
    C1R = 0,
    C2R = 2,
    C3R = 3,
    C4R = 4,
    C4P4R = 5,
    AC4R = 6,
    AC4C1R = 7,
    C3C1R = 8,
    AC4C3R = 9,
    C4C1R = 10,
    C1C3R = 11,
    C1P3R = 12,
    C3AC4R = 13,
    C1C4R = 14,
    C1P4R = 15,
    P3R = 16,
    P3C1R = 17,
    P3C3R = 18,
    C3P3R = 19,
    P4R = 20,
    P4C1R = 21,
    P4C4R = 22,
    AC4P4R = 24
};

// IppDataType code of the element type; the pointer only selects the overload.
IppDataType GetIppDataType(const unsigned char*);
IppDataType GetIppDataType(const signed char*);
IppDataType GetIppDataType(const unsigned short*);
IppDataType GetIppDataType(const short*);
IppDataType GetIppDataType(const unsigned int*);
IppDataType GetIppDataType(const int*);
IppDataType GetIppDataType(const float*);
IppDataType GetIppDataType(const Ipp32fc*);
IppDataType GetIppDataType(const std::uint64_t*);
IppDataType GetIppDataType(const std::int64_t*);
IppDataType GetIppDataType(const double*);
IppDataType GetIppDataType(const Ipp64fc*);

// Bytes per element of a type code; "unknown type" for codes without a size.
int GetPixelSizeType(IppDataType type);

// Layout counts; "Illegal input value" for a value outside 0..13.
int GetPixelChannelsNum(eChannelsType type);
int GetChannelPlanesNum(eChannelsType type);
int GetChannelsNum(eChannelsType type);
// Layout of n channels, interleaved or planar; "Illegal input value" unless 1 <= n <= 4.
eChannelsType Channels2Type(int n, bool planar);
// IPP variant of a layout pair; "Illegal input value" for a pair without one.
eChannelsPairType GetChannelsPairType(eChannelsType first, eChannelsType second);

#endif  // KRT_IPPUTILS_H
