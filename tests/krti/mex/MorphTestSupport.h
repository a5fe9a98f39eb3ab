// Shared helpers of the reconstruction, labelling and filling entry-point tests:
// typed array makers and a brute-force reference of grey reconstruction by dilation.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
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

inline void SetThreads(int n) {
    zoraru::Array a = zoraru::MakeScalar(n);
    zoraru::Result r = zoraru::Call("SetThreadsMex", 0, {a.get()});
    (void)r;
}
