// Helpers of the ImTransformMex tests: affine tforms, resampler structs and calls.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "TFormTestSupport.h"

using zoraru::Array;

// [x y 1] * T: a rotation by deg degrees (counter-clockwise in x, y) and a shift.
inline Array RotationTForm(double deg, double tx = 0, double ty = 0) {
    const double r = deg * std::acos(-1.0) / 180.0, c = std::cos(r), s = std::sin(r);
    return AffineTForm({{c, s, 0}, {-s, c, 0}, {tx, ty, 1}});
}

inline Array ShiftTForm(double tx, double ty) { return AffineTForm({{1, 0, 0}, {0, 1, 0}, {tx, ty, 1}}); }

inline Array ScaleTForm(double s) { return AffineTForm({{s, 0, 0}, {0, s, 0}, {0, 0, 1}}); }

// A resampler struct: one "rdata" entry per kernel (names, or ready-made entries).
inline Array ResamplerStruct(const std::string& pad, std::vector<Array> kernels, double ndims = 2) {
    Array s = zoraru::MakeStruct({1, 1}, {"ndims", "padmethod", "resamp_fcn", "rdata"});
    zoraru::SetField(s, 0, "ndims", zoraru::MakeScalar(ndims));
    zoraru::SetField(s, 0, "padmethod", Text(pad));
    Array cell = zoraru::MakeCell({1, static_cast<unsigned>(kernels.size())});
    for (std::size_t i = 0; i < kernels.size(); ++i) zoraru::SetCell(cell, static_cast<int>(i), std::move(kernels[i]));
    zoraru::SetField(s, 0, "rdata", std::move(cell));
    return s;
}

inline std::vector<Array> Names(const std::vector<std::string>& names) {
    std::vector<Array> v;
    for (const std::string& n : names) v.push_back(Text(n));
    return v;
}

// {KHSize, KVals}.
inline Array CustomKernel(double half, const std::vector<double>& values) {
    Array k = zoraru::MakeCell({1, 2});
    zoraru::SetCell(k, 0, zoraru::MakeScalar(half));
    zoraru::SetCell(k, 1, Row<double>(values));
    return k;
}
