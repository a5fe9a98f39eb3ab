// Shared by the core-library tests: the error text of a call.
#ifndef KRT_TESTS_CORELIB_ERRORMESSAGE_H
#define KRT_TESTS_CORELIB_ERRORMESSAGE_H

#include <gtest/gtest.h>

#include <string>

#include "Exception.h"

// The message of the Exception that f raises, or "no exception".
template <class F>
std::string Message(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

// The same, and the code of that Exception must be 0.
template <class F>
std::string MessageWithCodeZero(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 0);
        return e.GetErrMessage();
    }
    return "no exception";
}

#endif  // KRT_TESTS_CORELIB_ERRORMESSAGE_H
