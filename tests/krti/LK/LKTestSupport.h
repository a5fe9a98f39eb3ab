// Small helpers of the model tests: vectors and images from values, the error text
// of a call, a least-squares reference solved by normal equations in long double,
// and a scoped thread-pool size.
#ifndef KRT_TESTS_LK_LKTESTSUPPORT_H
#define KRT_TESTS_LK_LKTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "MatLink.h"
#include "VectorNT.h"

namespace lktest {

template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

inline std::string Msg(const std::string& text) { return "Error Message: " + text; }

template <class T>
VectorNT<T> Vec(const std::vector<double>& values) {
    VectorNT<T> v(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.GetData()[i] = static_cast<T>(values[i]);
    return v;
}

template <class T>
std::vector<double> Values(const Array2dT<T>& a) {
    std::vector<double> out;
    for (int i = 0; i < a.GetHeight(); ++i)
        for (int j = 0; j < a.GetWidth(); ++j) out.push_back(static_cast<double>(a.GetRowData(i)[j]));
    return out;
}

// w x h image, row by row.
template <class T>
Array2dT<T> Img(int w, int h, const std::vector<double>& values) {
    Array2dT<T> a(Size2d<int>(w, h), C1);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) a.GetRowData(i)[j] = static_cast<T>(values[static_cast<std::size_t>(i * w + j)]);
    return a;
}

// Least squares of the rows (one equation each) against b, by the normal equations
// in long double with partial pivoting.
inline std::vector<double> ReferenceLeastSquares(const std::vector<std::vector<long double>>& rows,
                                                 const std::vector<long double>& b) {
    const std::size_t n = rows.empty() ? 0 : rows[0].size();
    std::vector<std::vector<long double>> N(n, std::vector<long double>(n + 1, 0.0L));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) N[i][j] += rows[r][i] * rows[r][j];
            N[i][n] += rows[r][i] * b[r];
        }
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (fabsl(N[r][c]) > fabsl(N[p][c])) p = r;
        std::swap(N[c], N[p]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const long double f = N[r][c] / N[c][c];
            for (std::size_t k = c; k <= n; ++k) N[r][k] -= f * N[c][k];
        }
    }
    std::vector<double> q(n);
    for (std::size_t i = 0; i < n; ++i) q[i] = static_cast<double>(N[i][n] / N[i][i]);
    return q;
}

class ScopedPool {
public:
    explicit ScopedPool(int n) : saved(GetThreadPoolSize()) { SetThreadPoolSize(n); }
    ~ScopedPool() { SetThreadPoolSize(saved); }

private:
    int saved;
};

}  // namespace lktest

#endif  // KRT_TESTS_LK_LKTESTSUPPORT_H
