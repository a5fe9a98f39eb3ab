// Internal to CoreWJX: the check used by the library's own code. A failing check
// throws "Error Message: <message>" with code 0; a passing one costs one test.
#ifndef KRT_COREVERIFY_H
#define KRT_COREVERIFY_H

#include "Exception.h"

#define CORE_VERIFY(condition, message) \
    ((condition) ? true : Exception::Verify(false, message, __FILE__, __LINE__, 0))

#define CORE_VERIFY_IPP(status) Exception::VerifyIPP(status, __FILE__, __LINE__)

#endif  // KRT_COREVERIFY_H
