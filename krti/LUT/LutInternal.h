// Checks shared by the table appliers.
#ifndef KRT_LUT_LUTINTERNAL_H
#define KRT_LUT_LUTINTERNAL_H

#include "ArrayN.h"
#include "Exception.h"

namespace lut {

// Throws "Error Message: <message>" (code 0) unless condition holds.
inline void Check(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}

inline bool IsEmpty(const ArrayN& a) { return a.roiWidth == 0 || a.roiHeight == 0; }

// Equal region sizes, or both regions empty whatever their shapes.
inline void CheckSameSize(const ArrayN& a, const ArrayN& b, const char* message) {
    Check((a.roiWidth == b.roiWidth && a.roiHeight == b.roiHeight) || (IsEmpty(a) && IsEmpty(b)), message);
}

}  // namespace lut

#endif  // KRT_LUT_LUTINTERNAL_H
