// Test helpers for ArrayN: a subclass exposing the protected members, vector
// builders and exception capture.
#ifndef KRT_TEST_ARRAYPROBE_H
#define KRT_TEST_ARRAYPROBE_H

#include <initializer_list>
#include <string>
#include <vector>

#include "ArrayN.h"
#include "Exception.h"

// The using declarations republish inherited members as public, so a test can call them directly
// on a probe without being a friend of ArrayN.
class ArrayProbe : public ArrayN {
public:
    ArrayProbe(IppDataType type, int w, int h, eChannelsType layout = C1) : ArrayN(type, Size2d<int>(w, h), layout) {}
    ArrayProbe(IppDataType type, const CVector2<int>& d, eChannelsType layout = C1) : ArrayN(type, d, layout) {}
    using ArrayN::CloneFrom;
    using ArrayN::InitData;
    using ArrayN::SetRoi;
};

inline CVector2<int> V(std::initializer_list<int> values) {
    CVector2<int> v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values) v[i++] = x;
    return v;
}

// The default n of -1 takes the whole vector. A smaller n gives a prefix, and n must not exceed
// GetSize(), because the loop relies on it alone.
inline std::vector<int> Std(const CVector2<int>& v, int n = -1) {
    if (n < 0) n = v.GetSize();
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(v[i]);
    return out;
}

// A nonzero code replaces the text, as in "code 99994", so a test that compares with a message
// also proves the code was 0.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        if (e.GetErrCode() != 0) return "code " + std::to_string(e.GetErrCode());
        return e.GetErrMessage();
    }
    return "no exception";
}

#endif
