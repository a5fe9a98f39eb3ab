// Element-type and channel-layout traits shared by every library of the system.
// They live once, here, and are exported from CoreWJX.
#ifndef KRT_IPPUTILS_H
#define KRT_IPPUTILS_H

#include <cstdint>

#include "Point2d.h"
#include "Size2d.h"
#include "ipptypes.h"

// Channel layout of an array: samples per pixel (interleaved), planes and channels
// are given by GetPixelChannelsNum, GetChannelPlanesNum and GetChannelsNum. Layout
// codes are ints underneath: a code outside the list is refused by the functions that
// take it, and holding one is well defined.
enum eChannelsType : int {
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
enum eChannelsPairType : int {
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

// ---- Value limits and nominal ranges -------------------------------------------------

// Largest value of the element type; the argument's value is not read. The float
// and double forms give +infinity when `infinite` is true, else the largest finite
// value; the integer forms ignore the flag. Both 64-bit integer forms give 2^63 - 1.
unsigned char GetMaxValue(unsigned char, bool infinite = false);
signed char GetMaxValue(signed char, bool infinite = false);
unsigned short GetMaxValue(unsigned short, bool infinite = false);
short GetMaxValue(short, bool infinite = false);
unsigned int GetMaxValue(unsigned int, bool infinite = false);
int GetMaxValue(int, bool infinite = false);
std::uint64_t GetMaxValue(std::uint64_t, bool infinite = false);
std::int64_t GetMaxValue(std::int64_t, bool infinite = false);
float GetMaxValue(float, bool infinite = false);
double GetMaxValue(double, bool infinite = false);

// Smallest value of the element type (-infinity for float and double when
// `infinite` is true, else the most negative finite value).
unsigned char GetMinValue(unsigned char, bool infinite = false);
signed char GetMinValue(signed char, bool infinite = false);
unsigned short GetMinValue(unsigned short, bool infinite = false);
short GetMinValue(short, bool infinite = false);
unsigned int GetMinValue(unsigned int, bool infinite = false);
int GetMinValue(int, bool infinite = false);
std::uint64_t GetMinValue(std::uint64_t, bool infinite = false);
std::int64_t GetMinValue(std::int64_t, bool infinite = false);
float GetMinValue(float, bool infinite = false);
double GetMinValue(double, bool infinite = false);

// Nominal range of floating-point images: [0, 1].
float GetRangeMax(float);
double GetRangeMax(double);
float GetRangeMin(float);
double GetRangeMin(double);

// Nominal range of a type code (logical, 8/16/32-bit integers, 32f, 64f);
// "unsupported type" for any other code.
double GetRangeMaxType(IppDataType type);
double GetRangeMinType(IppDataType type);

// True for ipp32f and ipp64f only (complex codes give false).
bool IsFloatType(IppDataType type);
// Storage code of a type: logical data (ipp1u) are stored as ipp8u; others unchanged.
IppDataType GetStorageType(IppDataType type);

// ---- Neighbourhoods ----------------------------------------------------------------

// Two-dimensional connectivity of a connectivity number: 4 and 6 give 4; 8, 18, 26
// and -1 give 8; "unsupported connectivity type" otherwise.
int GetConn2d(int connectivity);
// Width and height of a fixed mask size; "unsupported type" for other values.
Size2d<int> GetMaskSize(IppiMaskSize mask);
// Default anchor of a kernel: (width / 2, height / 2).
Point2d<int> GetAnchor(const Size2d<int>& kernel);

#endif  // KRT_IPPUTILS_H
