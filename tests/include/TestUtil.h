// Helpers shared by the template tests.
#ifndef KRT_TESTS_INCLUDE_TESTUTIL_H
#define KRT_TESTS_INCLUDE_TESTUTIL_H

#include <gtest/gtest.h>

#include <string>

#include "ArrayNT.h"
#include "Exception.h"

// Runs f and returns the message of the Exception it throws ("<none>" if none).
template <class F>
std::string ThrownMessage(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "<none>";
}

#define EXPECT_FAILS_WITH(statement, message) \
    EXPECT_EQ(ThrownMessage([&] { statement; }), std::string("Error Message: ") + (message))

// Opens the region forms of ArrayN that only derived classes may call.
template <class A>
struct Open : A {
    using A::A;
    using ArrayN::SetRoi;
    using ArrayN::InitData;
};

// Byte distance between two addresses.
inline long Bytes(const void* from, const void* to) {
    return static_cast<const unsigned char*>(to) - static_cast<const unsigned char*>(from);
}

// A two-entry shape vector.
inline CVector2<int> Vec(std::initializer_list<int> values) {
    CVector2<int> v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values) v[i++] = x;
    return v;
}

#endif
