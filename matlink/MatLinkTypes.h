// Internal to MatLinkWJX: the class-code tables and the check used by its sources.
#ifndef KRT_MATLINKTYPES_H
#define KRT_MATLINKTYPES_H

#include "MatLink.h"

// A failing check throws "Error Message: <message>" with code 0; a passing one costs
// one test.
#define ML_VERIFY(condition, message) \
    ((condition) ? true : Exception::Verify(false, message, __FILE__, __LINE__, 0))

namespace matlink {

// ZORARU class number that CreateMyArray makes for a class code; "Unsupported type"
// (an Exception) for a code with no ZORARU class.
int ClassIdOf(int code);
// Class code of a ZORARU class number; "Unsupported type" (an Exception) for a number
// with no class code.
MyType MyTypeOfClassId(int classId);
// IPP element type of a class code; a code with none sends "Unsupported type" to
// ZORARU's error output, which does not return.
IppDataType IppTypeOf(int code);

}  // namespace matlink

#endif  // KRT_MATLINKTYPES_H
