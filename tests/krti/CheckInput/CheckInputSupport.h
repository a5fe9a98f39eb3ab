// Helpers of the argument-check tests: host arrays wrapped the way entry points wrap
// their inputs, and the texts of the checks' failures.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "CheckInput/CheckInput.h"
#include "MatLink.h"
#include "zoraru.hpp"

// Every test leaves the host with the arrays it found.
class HostArrays : public ::testing::Test {
protected:
    HostArrays() : liveAtStart(zoraru::LiveArrays()) {}
    ~HostArrays() override { EXPECT_EQ(zoraru::LiveArrays(), liveAtStart) << "host arrays were left behind"; }
    const long liveAtStart;
};

// The text of the Exception f throws, or "<no error>".
inline std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "<no error>";
}

inline std::string Msg(const std::string& text) { return "Error Message: " + text; }

// The wrapper an entry point makes of an input (null: not supplied).
// The library's view of a host array, which keeps it alive.
inline AutoPtr<myArray> Held(const zoraru::Array& a) { return GetMyArray(a.get()); }
inline AutoPtr<myA> Wrap(const zoraru::Array& a) { return a ? GetMyA(a.get()) : AutoPtr<myA>(); }

// An argument vector over the given arrays; an empty zoraru::Array is not supplied.
inline MexArgs Args(std::initializer_list<const zoraru::Array*> arrays) {
    MexArgs args(static_cast<int>(arrays.size()));
    int i = 0;
    for (const zoraru::Array* a : arrays) args[i++] = a != nullptr ? Wrap(*a) : AutoPtr<myA>();
    return args;
}

template <class T>
zoraru::Array Row(const std::vector<T>& values) {
    return zoraru::MakeNumeric<T>(values, {1u, static_cast<unsigned>(values.size())});
}
