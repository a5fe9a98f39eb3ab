// The check shared by the numeric kernels.
#ifndef KRT_ICC_ICCINTERNAL_H
#define KRT_ICC_ICCINTERNAL_H

#include "Exception.h"

namespace icc {

// Throws "Error Message: <message>" (code 0) unless condition holds.
inline void Check(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}

}  // namespace icc

#endif  // KRT_ICC_ICCINTERNAL_H
