// Shorthands of the arithmetic wrapper tests on top of the shared NIPPI image fixture.
#ifndef KRT_TESTS_NIPPI_ARITHFIXTURE_H
#define KRT_TESTS_NIPPI_ARITHFIXTURE_H

#include <vector>

#include "../Copy/ImageFixture.h"

namespace arith {

using fixture::ErrorOf;
using fixture::Read;
using fixture::Write;

// A w x h image of the layout holding the given samples (plane, row, pixel, sample).
template <class T>
Array2dT<T> Img(int w, int h, const std::vector<T>& v, eChannelsType ch = C1) {
    Array2dT<T> a(Size2d<int>(w, h), ch);
    if (!v.empty()) Write(a, v);
    return a;
}
// A w x h image of the layout, every sample `fill`.
template <class T>
Array2dT<T> Fill(int w, int h, T fill, eChannelsType ch = C1) {
    return fixture::Filled<T>(w, h, ch, fill);
}

// A view of width 0 and height h inside a real 2 x h image: IPP receives a valid
// pointer and a row length of 0.
template <class T>
Array2dT<T> ZeroWidth(int h, eChannelsType ch = C1) {
    Array2dT<T> whole(Size2d<int>(2, h), ch);
    Array2dT<T> view;
    whole.GetRoiView(Roi2d<int>(0, 0, 0, h), view);
    return view;
}

inline const char* kIllegal = "Error Message: Illegal input value";
inline const char* kMismatch = "Error Message: Mismatch Channel type";

}  // namespace arith

#endif  // KRT_TESTS_NIPPI_ARITHFIXTURE_H
