// Helpers of the intensity-mapping tests: one call that must succeed and give an
// output of a known class and dimensions, and the thread-pool setting.
#pragma once

#include <string>
#include <vector>

#include "MexTestSupport.h"

class IntensityTest : public EntryPointTest {
protected:
    // A call that must succeed; its first output checked for its class number.
    zoraru::Result Good(const std::string& name, const std::vector<const mxArray*>& inputs, int classId,
                        int nlhs = 1) {
        zoraru::Result r = Call(name, nlhs, inputs);
        EXPECT_TRUE(r.ok()) << name << ": " << r.error;
        if (r.ok() && !r.outputs.empty()) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), classId) << name;
        }
        return r;
    }
    std::string Error(const std::string& name, const std::vector<const mxArray*>& inputs, int nlhs = 1) {
        return ErrorOf(name, nlhs, inputs);
    }
    void SetThreads(int n) {
        zoraru::Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    }
};

// Class numbers of the host.
enum { kLogicalId = 3, kCharId = 4, kDoubleId = 6, kSingleId = 7, kInt8Id = 8, kUint8Id = 9, kInt16Id = 10,
       kUint16Id = 11, kInt32Id = 12, kUint32Id = 13 };

template <class T>
zoraru::Array Mat(const std::vector<T>& values, std::vector<unsigned> dims) {
    return zoraru::MakeNumeric<T>(values, dims);
}
inline zoraru::Array Scalar(double v) { return zoraru::MakeScalar(v); }
