// Shared helpers of the MatLinkWJX tests: the live-array check around every test,
// catching the library's Exception texts and the host errors that go straight to
// ZORARU.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MatLink.h"
#include "zoraru.hpp"

// Every test of the wrappers must leave the host with exactly the arrays it found.
// Counted before the fixture's own members are made and after they are gone.
class HostTest : public ::testing::Test {
protected:
    HostTest() : liveBefore(zoraru::LiveArrays()) {}
    ~HostTest() override {
        EXPECT_EQ(zoraru::LiveArrays(), liveBefore) << "host arrays were left behind";
    }
    const long liveBefore;
};

// The text of the Exception that f throws, or "<no error>".
inline std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "<no error>";
}

// "Error Message: " + text, the form every check of the library throws.
inline std::string Msg(const std::string& text) { return "Error Message: " + text; }

// Runs f as one host call; the host error it raised, or "<no error>".
inline std::string HostErrorOf(const std::function<void()>& f) {
    const zoraru::Result r =
        zoraru::Invoke([&](int, mxArray**, int, const mxArray**) { f(); }, 0);
    return r.ok() ? "<no error>" : r.error;
}

// Handle of a zoraru::Array as the factories take it.
inline const void* H(const zoraru::Array& a) { return a.get(); }
