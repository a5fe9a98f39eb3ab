// Helpers of the template-matching entry-point tests: M x N arrays from a formula,
// and the three maps by their definitions (double precision, ZORARU's column order,
// samples outside the source 0).
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "MexTestSupport.h"

namespace match_test {

// Shape codes as the entry points name them.
enum Shape { kSame = 0, kValid = 1, kFull = 2 };

// An M x N matrix of v(i, j) (row i, column j), stored column by column.
struct Matrix {
    int M = 0, N = 0;
    std::vector<double> v;
    double At(int i, int j) const { return i >= 0 && j >= 0 && i < M && j < N ? v[i + j * M] : 0.0; }
};

inline Matrix Make(int M, int N, const std::function<double(int, int)>& f) {
    Matrix m{M, N, std::vector<double>(static_cast<std::size_t>(M) * N)};
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < M; ++i) m.v[i + j * M] = f(i, j);
    return m;
}

template <class T>
zoraru::Array ToArray(const Matrix& m) {
    return zoraru::MakeNumeric<T>(WrapAllTo<T>(m.v), {static_cast<unsigned>(m.M), static_cast<unsigned>(m.N)});
}

inline zoraru::Array ToLogical(const Matrix& m) {
    std::vector<bool> values;
    for (double x : m.v) values.push_back(x != 0);
    return zoraru::MakeLogical(values, {static_cast<unsigned>(m.M), static_cast<unsigned>(m.N)});
}

// The map size and the source position of placement (0, 0) of a shape.
inline void Geometry(const Matrix& s, const Matrix& t, Shape shape, int& rows, int& cols, int& di, int& dj) {
    switch (shape) {
        case kSame: rows = s.M; cols = s.N; di = -(t.M - 1) / 2; dj = -(t.N - 1) / 2; break;
        case kValid: rows = s.M - t.M + 1; cols = s.N - t.N + 1; di = 0; dj = 0; break;
        case kFull: rows = s.M + t.M - 1; cols = s.N + t.N - 1; di = -(t.M - 1); dj = -(t.N - 1); break;
    }
}

// score(window values, template values) over every placement.
inline Matrix NaiveMap(const Matrix& s, const Matrix& t, Shape shape,
                       const std::function<double(const std::vector<double>&, const std::vector<double>&)>& score) {
    int rows = 0, cols = 0, di = 0, dj = 0;
    Geometry(s, t, shape, rows, cols, di, dj);
    return Make(rows, cols, [&](int r, int c) {
        std::vector<double> w, p;
        for (int j = 0; j < t.N; ++j)
            for (int i = 0; i < t.M; ++i) {
                w.push_back(s.At(r + di + i, c + dj + j));
                p.push_back(t.At(i, j));
            }
        return score(w, p);
    });
}

// Pearson's r, 0 when a side has no variance.
inline double Pearson(const std::vector<double>& w, const std::vector<double>& p) {
    const double n = static_cast<double>(w.size());
    double mw = 0, mp = 0;
    for (std::size_t k = 0; k < w.size(); ++k) {
        mw += w[k];
        mp += p[k];
    }
    mw /= n;
    mp /= n;
    double num = 0, vw = 0, vp = 0;
    for (std::size_t k = 0; k < w.size(); ++k) {
        num += (w[k] - mw) * (p[k] - mp);
        vw += (w[k] - mw) * (w[k] - mw);
        vp += (p[k] - mp) * (p[k] - mp);
    }
    return vw == 0 || vp == 0 ? 0.0 : num / std::sqrt(vw * vp);
}

// sum (S - T)^2 / sqrt(sum T^2 sum S^2).
inline double SqrDistance(const std::vector<double>& w, const std::vector<double>& p) {
    double d = 0, ew = 0, ep = 0;
    for (std::size_t k = 0; k < w.size(); ++k) {
        d += (w[k] - p[k]) * (w[k] - p[k]);
        ew += w[k] * w[k];
        ep += p[k] * p[k];
    }
    return d / std::sqrt(ew * ep);
}

inline double AbsDiff(const std::vector<double>& w, const std::vector<double>& p) {
    double d = 0;
    for (std::size_t k = 0; k < w.size(); ++k) d += std::fabs(w[k] - p[k]);
    return d;
}

// The map of a result array as doubles, with its size checked.
template <class T>
std::vector<double> MapOf(const zoraru::Array& a, int rows, int cols) {
    EXPECT_EQ(zoraru::Dims(a.get()), (std::vector<unsigned>{static_cast<unsigned>(rows), static_cast<unsigned>(cols)}));
    const std::vector<T> v = zoraru::Real<T>(a.get());
    return std::vector<double>(v.begin(), v.end());
}

// Element by element within tol; infinities must match exactly.
inline void ExpectMap(const std::vector<double>& got, const Matrix& expected, double tol, const std::string& what) {
    ASSERT_EQ(got.size(), expected.v.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (std::isinf(expected.v[k])) EXPECT_EQ(got[k], expected.v[k]) << what << " element " << k;
        else EXPECT_NEAR(got[k], expected.v[k], tol) << what << " element " << k;
    }
}

}  // namespace match_test
