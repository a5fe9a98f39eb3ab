// Helpers of the border tests: the ten element types, the definition of each border
// mode written independently of the library (one index at a time), small bordered
// images and volumes, and the error text of a call.
#ifndef KRT_TESTS_BORDERS_BORDERTESTUTIL_H
#define KRT_TESTS_BORDERS_BORDERTESTUTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Borders/Borders.h"
#include "Exception.h"

namespace bt {

using AllTypes = ::testing::Types<unsigned char, signed char, unsigned short, short, unsigned int, int, float,
                                  double, std::uint64_t, std::int64_t>;
// The types with a FillBorders entry.
using EntryTypes = ::testing::Types<unsigned char, signed char, unsigned short, short, float, double>;

constexpr int kUntouched = -2;  // mode 0: the border keeps what it held
constexpr int kValue = -1;      // mode 1: the fill value

// The region index that index i (counted from the region's first element) shows
// along a dimension whose region holds n elements.
inline int Expected(BorderType mode, int i, int n) {
    if (i >= 0 && i < n) return i;
    switch (mode) {
        case kBorderNone: return kUntouched;
        case kBorderConstant: return kValue;
        case kBorderReplicate: return std::min(std::max(i, 0), n - 1);
        case kBorderCircular:
            while (i < 0) i += n;
            while (i >= n) i -= n;
            return i;
        case kBorderSymmetric:
            // A mirror at each edge, the edge element seen twice.
            while (i < 0 || i >= n) i = i < 0 ? -1 - i : 2 * n - 1 - i;
            return i;
        default: return kUntouched;
    }
}

// Value of sample s of region element k (k counted in pixels, in memory order).
inline int Pattern(int k, int samples, int s) { return 1 + s + samples * k; }
constexpr int kSentinel = 101;  // what the border holds before a fill
constexpr int kFill = 77;       // the fill value of mode 1

template <class T>
T* Row(const ArrayN& a, int y) {
    return reinterpret_cast<T*>(a.memData + static_cast<std::ptrdiff_t>(y) * a.GetRowStep());
}

// A w x h region with the margins around it; memory set to the sentinel, the region
// to the pattern.
template <class T>
Array2dT<T> Bordered(int w, int h, const Margins2d& m, eChannelsType ch = C1) {
    Array2dT<T> a(Size2d<int>(w, h), m, ch);
    const int k = GetPixelChannelsNum(ch);
    for (int y = 0; y < a.memHeight; ++y)
        for (int i = 0; i < a.memWidth * k; ++i) Row<T>(a, y)[i] = static_cast<T>(kSentinel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < k; ++s) Row<T>(a, y + m.top)[(x + m.left) * k + s] = static_cast<T>(Pattern(x + w * y, k, s));
    return a;
}

// The whole memory of a two-dimensional image, as numbers.
template <class T>
std::vector<double> Memory2d(const ArrayN& a, int samples) {
    std::vector<double> v;
    for (int y = 0; y < a.GetDim(1); ++y)
        for (int i = 0; i < a.GetDim(0) * samples; ++i) v.push_back(static_cast<double>(Row<T>(a, y)[i]));
    return v;
}

// What the memory of a bordered w x h image (margins m) holds after a fill or a
// bordered copy by the mode; samples >= written samples per pixel are left alone.
inline std::vector<double> Expected2d(BorderType mode, int w, int h, const Margins2d& m, int samples = 1,
                                      int written = 1) {
    std::vector<double> v;
    const int mw = w + m.left + m.right, mh = h + m.top + m.bottom;
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x)
            for (int s = 0; s < samples; ++s) {
                const int ex = Expected(mode, x - m.left, w), ey = Expected(mode, y - m.top, h);
                const bool inside = x >= m.left && x < m.left + w && y >= m.top && y < m.top + h;
                if (inside) v.push_back(Pattern(ex + w * ey, samples, s));
                else if (ex == kUntouched || ey == kUntouched || s >= written) v.push_back(kSentinel);
                else if (ex == kValue || ey == kValue) v.push_back(kFill);
                else v.push_back(Pattern(ex + w * ey, samples, s));
            }
    return v;
}

inline std::string Describe(BorderType mode, int w, int h, const Margins2d& m) {
    std::ostringstream s;
    s << "mode " << mode << ", region " << w << "x" << h << ", margins l" << m.left << " r" << m.right << " t"
      << m.top << " b" << m.bottom;
    return s.str();
}

// Region sizes and margins of the two-dimensional tables: no border, one, two, and
// borders wider than the region, on all sides or some.
struct Case2d {
    int w, h;
    Margins2d m;
};
inline std::vector<Case2d> Cases2d() {
    std::vector<Case2d> c;
    const Margins2d margins[] = {Margins2d(0, 0, 0, 0), Margins2d(1, 1, 1, 1), Margins2d(2, 2, 2, 2),
                                 Margins2d(0, 2, 1, 0), Margins2d(7, 8, 5, 9), Margins2d(2, 0, 0, 3),
                                 Margins2d(9, 1, 0, 6), Margins2d(20, 17, 2, 19)};
    const int sizes[][2] = {{3, 2}, {1, 1}, {4, 3}};
    for (const auto& s : sizes)
        for (const Margins2d& m : margins) c.push_back(Case2d{s[0], s[1], m});
    return c;
}

// ---- Volumes -----------------------------------------------------------------------

inline CVector2<int> Vec(std::initializer_list<int> values) {
    CVector2<int> v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values) v[i++] = x;
    return v;
}

// Region sizes `size` with `before` and `after` elements of border per dimension;
// memory set to the sentinel, the region to the pattern (one sample per element).
template <class T>
ArrayNT<T> BorderedN(const std::vector<int>& size, const std::vector<int>& before, const std::vector<int>& after) {
    const int n = static_cast<int>(size.size());
    CVector2<int> dims(n), starts(n), sizes(n);
    for (int d = 0; d < n; ++d) {
        dims[d] = size[d] + before[d] + after[d];
        starts[d] = before[d];
        sizes[d] = size[d];
    }
    ArrayNT<T> a(dims);
    T* p = reinterpret_cast<T*>(a.memData);
    for (int i = 0; i < a.GetNumEl(); ++i) p[i] = static_cast<T>(kSentinel);
    a.SetRoi(starts, sizes);
    // Region element k in memory order of the region.
    std::vector<int> idx(n, 0);
    int total = 1;
    for (int s : size) total *= s;
    for (int k = 0; k < total; ++k) {
        int r = k;
        std::ptrdiff_t off = 0;
        for (int d = 0; d < n; ++d) {
            idx[d] = r % size[d];
            r /= size[d];
            off += static_cast<std::ptrdiff_t>(idx[d] + before[d]) * a.GetStep(d);
        }
        p[off] = static_cast<T>(Pattern(k, 1, 0));
    }
    return a;
}

// Every element of a volume, in memory order.
template <class T>
std::vector<double> MemoryN(const ArrayN& a) {
    const T* p = reinterpret_cast<const T*>(a.memData);
    std::vector<double> v;
    for (int i = 0; i < a.GetNumEl(); ++i) v.push_back(static_cast<double>(p[i]));
    return v;
}

// What a bordered volume holds after a fill or a bordered copy by the mode.
inline std::vector<double> ExpectedN(BorderType mode, const std::vector<int>& size, const std::vector<int>& before,
                                     const std::vector<int>& after) {
    const int n = static_cast<int>(size.size());
    std::vector<int> dims(n);
    int total = 1;
    for (int d = 0; d < n; ++d) total *= (dims[d] = size[d] + before[d] + after[d]);
    std::vector<double> v;
    for (int i = 0; i < total; ++i) {
        int r = i, k = 0, weight = 1;
        bool inside = true, untouched = false, value = false;
        for (int d = 0; d < n; ++d) {
            const int j = r % dims[d] - before[d];
            r /= dims[d];
            const int e = Expected(mode, j, size[d]);
            inside = inside && j >= 0 && j < size[d];
            untouched = untouched || e == kUntouched;
            value = value || e == kValue;
            k += e * weight;
            weight *= size[d];
        }
        if (inside) v.push_back(Pattern(k, 1, 0));
        else if (untouched) v.push_back(kSentinel);
        else if (value) v.push_back(kFill);
        else v.push_back(Pattern(k, 1, 0));
    }
    return v;
}

struct CaseN {
    std::vector<int> size, before, after;
};
inline std::vector<CaseN> Cases3d() {
    return {
        {{3, 2, 2}, {0, 0, 0}, {0, 0, 0}},
        {{3, 2, 2}, {1, 1, 1}, {1, 1, 1}},
        {{3, 2, 2}, {2, 2, 2}, {2, 2, 2}},
        {{3, 2, 2}, {5, 0, 3}, {7, 4, 1}},  // wider than the region
        {{3, 2, 2}, {2, 1, 0}, {0, 3, 2}},
        {{1, 1, 2}, {2, 1, 3}, {1, 2, 2}},
    };
}

inline std::string DescribeN(BorderType mode, const CaseN& c) {
    std::ostringstream s;
    s << "mode " << mode << ", region";
    for (int x : c.size) s << " " << x;
    s << ", before";
    for (int x : c.before) s << " " << x;
    s << ", after";
    for (int x : c.after) s << " " << x;
    return s.str();
}

// ---- Errors ------------------------------------------------------------------------

template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 0);
        return e.GetErrMessage();
    }
    return "no exception";
}

inline const char* kIllegal = "Error Message: Illegal input value";
inline const char* kUnsupported = "Error Message: unsupported value";

template <class T>
std::uint64_t BitsOf(T v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v);
    return b;
}

}  // namespace bt

#endif  // KRT_TESTS_BORDERS_BORDERTESTUTIL_H
