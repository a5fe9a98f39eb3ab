// Shared helpers of the entry-point tests: the library loaded into the embedded host,
// calls that check the host's array count around every call, and array makers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "zoraru.hpp"

// A whole number stored into the element type T as the tests' fixtures mean it: wrapped
// round the range of an integer type (converted through 64 bits: a floating value out of
// an integer type's range converted directly is undefined), as it is into a floating one.
template <class T>
T WrapTo(double v) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<long long>(v));
    else
        return static_cast<T>(v);
}
template <class T>
std::vector<T> WrapAllTo(const std::vector<double>& v) {
    std::vector<T> t;
    t.reserve(v.size());
    for (double x : v) t.push_back(WrapTo<T>(x));
    return t;
}

// "Error Message: " + text, the form of every message the library's checks raise.
inline std::string Msg(const std::string& text) { return "Error Message: " + text; }

class EntryPointTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zoraru::Load(KRTI_LIBRARY); }
    EntryPointTest() : liveAtStart(zoraru::LiveArrays()) {}
    ~EntryPointTest() override {
        EXPECT_EQ(zoraru::LiveArrays(), liveAtStart) << "host arrays were left behind";
    }

    // One call; afterwards the host holds exactly the arrays it held before plus the
    // outputs handed back (none for a failed call).
    zoraru::Result Call(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
        const long before = zoraru::LiveArrays();
        zoraru::Result r = zoraru::Call(name, nlhs, inputs);
        long outputs = 0;
        for (const zoraru::Array& a : r.outputs) outputs += a ? 1 : 0;
        EXPECT_EQ(zoraru::LiveArrays(), before + outputs) << name << ": " << r.error;
        if (!r.ok()) {
            EXPECT_EQ(outputs, 0) << name;
        }
        return r;
    }
    // The error text of a call that must fail.
    std::string ErrorOf(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call(name, nlhs, inputs);
        EXPECT_EQ(r.status, 1) << name;
        return r.error;
    }

    const long liveAtStart;
};

template <class T>
zoraru::Array Row(const std::vector<T>& values) {
    return zoraru::MakeNumeric<T>(values, {1u, static_cast<unsigned>(values.size())});
}

inline zoraru::Array Text(const std::string& text) { return zoraru::MakeChar(text); }

inline std::vector<unsigned> DimsOf(const zoraru::Array& a) { return zoraru::Dims(a.get()); }

// The samples of an output of any integer class, in ZORARU order, as long.
inline std::vector<long> IntegerValues(const mxArray* a) {
    std::vector<long> out;
    auto take = [&](auto tag) {
        using T = decltype(tag);
        try {
            for (T v : zoraru::Real<T>(a)) out.push_back(long(v));
            return true;
        } catch (const zoraru::Error&) {
            return false;
        }
    };
    if (take(uint8_t()) || take(int8_t()) || take(uint16_t()) || take(int16_t()) || take(uint32_t()) || take(int32_t()))
        return out;
    ADD_FAILURE() << "not an integer array";
    return out;
}
