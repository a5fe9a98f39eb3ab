// Shared helpers of the reconstruction, labelling and filling entry-point tests:
// typed array makers and a brute-force reference of grey reconstruction by dilation.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MexTestSupport.h"

// Neighbour offsets (subscript differences, three dimensions) of the set cells of a
// 3 x 3 (x 3) 0/1 mask in column order; the centre is skipped.
inline std::vector<std::array<int, 3>> MaskCells(const std::vector<int>& mask) {
    std::vector<std::array<int, 3>> cells;
    const int planes = mask.size() == 27 ? 3 : 1;
    for (int k = 0; k < static_cast<int>(mask.size()); ++k) {
        if (mask[k] == 0) continue;
        const int r = k % 3, c = (k / 3) % 3, p = k / 9;
        const std::array<int, 3> d = {r - 1, c - 1, planes == 3 ? p - 1 : 0};
        if (d[0] == 0 && d[1] == 0 && d[2] == 0) continue;
        cells.push_back(d);
    }
    return cells;
}

inline std::vector<int> Conn4() { return {0, 1, 0, 1, 0, 1, 0, 1, 0}; }
inline std::vector<int> Conn8() { return std::vector<int>(9, 1); }

// Reconstruction by dilation by its definition: J = min(I, max over J and the
// neighbours) repeated until nothing changes. dims: up to three extents.
template <class T>
std::vector<T> ReferenceReconstruct(std::vector<T> J, const std::vector<T>& I, std::vector<unsigned> dims,
                                    const std::vector<std::array<int, 3>>& cells) {
    while (dims.size() < 3) dims.push_back(1);
    const int d0 = dims[0], d1 = dims[1], d2 = dims[2];
    bool changed = true;
    while (changed) {
        changed = false;
        for (int z = 0; z < d2; ++z)
            for (int y = 0; y < d1; ++y)
                for (int x = 0; x < d0; ++x) {
                    const int p = x + d0 * (y + d1 * z);
                    T v = J[p];
                    for (const auto& c : cells) {
                        const int a = x + c[0], b = y + c[1], e = z + c[2];
                        if (a < 0 || b < 0 || e < 0 || a >= d0 || b >= d1 || e >= d2) continue;
                        v = std::max(v, J[a + d0 * (b + d1 * e)]);
                    }
                    v = std::min(v, I[p]);
                    if (v != J[p]) {
                        J[p] = v;
                        changed = true;
                    }
                }
    }
    return J;
}

// A small deterministic generator for fixtures.
inline std::uint32_t NextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// The pool size in force, as SetThreadsMex reports it (SetThreads(PoolSize()) restores it).
inline int PoolSize() {
    zoraru::Result r = zoraru::Call("SetThreadsMex", 1, {});
    return r.ok() ? zoraru::Real<std::int32_t>(r.outputs[0].get())[0] : 1;
}

// A zig-zag corridor one element wide in a w x h image (first dimension w): the columns
// x = 0, step, 2 step, ... run along the second dimension from row 1 to row h - 2 and
// are joined alternately at row h - 2 and at row 1 by a run along the first dimension.
// The strips of the plane route are bands of the second dimension, so the corridor's
// only path crosses every strip boundary once per column. Returns the path's linear
// indices in order, from the foot of column 0.
inline std::vector<size_t> ZigZag(unsigned w, unsigned h, unsigned first, unsigned step) {
    std::vector<size_t> path;
    unsigned leg = 0;
    for (unsigned x = first; x < w; x += step, ++leg) {
        const bool down = leg % 2 == 0;
        for (unsigned k = 0; k + 2 < h; ++k) path.push_back(x + static_cast<size_t>(w) * (down ? 1 + k : h - 2 - k));
        if (x + step >= w) break;
        const unsigned row = down ? h - 2 : 1;
        for (unsigned d = 1; d < step; ++d) path.push_back(x + d + static_cast<size_t>(w) * row);
    }
    return path;
}

// Bitwise equality of two vectors (so -0 differs from 0 and NaN equals NaN).
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

inline void SetThreads(int n) {
    zoraru::Array a = zoraru::MakeScalar(n);
    zoraru::Result r = zoraru::Call("SetThreadsMex", 0, {a.get()});
    (void)r;
}
