// Shared by the sources of krti/Borders only: the element types of the subsystem,
// the check that raises the library's errors, and the shape predicates.
#ifndef KRT_BORDERS_BORDERSINTERNAL_H
#define KRT_BORDERS_BORDERSINTERNAL_H

#include <cstdint>
#include <cstring>

#include "ArrayN.h"
#include "Exception.h"

// The ten element types: X(T) for each.
#define KRT_BORDER_TYPES(X) \
    X(unsigned char)        \
    X(signed char)          \
    X(unsigned short)       \
    X(short)                \
    X(unsigned int)         \
    X(int)                  \
    X(float)                \
    X(double)               \
    X(std::uint64_t)        \
    X(std::int64_t)

namespace borders {

// Throws "Error Message: <message>" with code 0 unless condition holds.
inline void Check(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}

// An array with a buffer and at least one dimension.
inline bool HasElements(const ArrayN& a) { return a.memData != nullptr && a.GetNumEl() > 0 && a.GetDimsNum() > 0; }

// An array of more than two dimensions that is not a two-dimensional array with
// trailing dimensions of size 1: its border lies in every dimension, not in rows.
inline bool IsDeep(const ArrayN& a) {
    for (int d = 2; d < a.GetDimsNum(); ++d)
        if (a.GetDim(d) != 1) return true;
    return false;
}

// One sample per pixel and one plane.
inline bool IsSingleChannel(eChannelsType layout) { return layout == C1 || layout == P1; }

// The unsigned integer of a width: elements are moved and written as bits.
template <std::size_t N>
struct BitsOf;
template <> struct BitsOf<1> { using type = std::uint8_t; };
template <> struct BitsOf<2> { using type = std::uint16_t; };
template <> struct BitsOf<4> { using type = std::uint32_t; };
template <> struct BitsOf<8> { using type = std::uint64_t; };

template <class T>
typename BitsOf<sizeof(T)>::type Bits(T value) {
    typename BitsOf<sizeof(T)>::type b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

}  // namespace borders

#endif  // KRT_BORDERS_BORDERSINTERNAL_H
