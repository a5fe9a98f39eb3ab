// Shared by the geometric-transform tests: the error text of a call.
#ifndef KRT_TESTS_GEOTRANS_GEOTRANSTESTSUPPORT_H
#define KRT_TESTS_GEOTRANS_GEOTRANSTESTSUPPORT_H

#include <functional>
#include <string>

#include "Exception.h"

// The message of the Exception that f raises, or "<no error>".
inline std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "<no error>";
}

#endif  // KRT_TESTS_GEOTRANS_GEOTRANSTESTSUPPORT_H
