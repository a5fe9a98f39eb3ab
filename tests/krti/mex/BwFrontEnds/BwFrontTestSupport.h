// Shared helpers of the binary front-end tests: logical images from pixel lists,
// calls that return one logical result, and brute-force references over subscripts
// (up to three dimensions, first dimension fastest).
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "MexTestSupport.h"
#include "MorphTestSupport.h"

// Dimensions padded to three.
inline std::array<int, 3> BwDims3(const std::vector<unsigned>& dims) {
    std::array<int, 3> d = {1, 1, 1};
    for (size_t i = 0; i < dims.size() && i < 3; ++i) d[i] = static_cast<int>(dims[i]);
    return d;
}

// An m x n image with the listed (row, column) pixels set, 1-based.
inline std::vector<bool> BwPixels(unsigned m, unsigned n, const std::vector<std::pair<int, int>>& set) {
    std::vector<bool> v(m * n, false);
    for (const auto& p : set) v[(p.first - 1) + m * (p.second - 1)] = true;
    return v;
}

// Rows r0..r1 and columns c0..c1 (1-based, inclusive) set in an m x n image.
inline void BwFillBlock(std::vector<bool>& v, unsigned m, int r0, int r1, int c0, int c1, bool value = true) {
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) v[(r - 1) + m * (c - 1)] = value;
}

// Calls an entry point that must succeed with one logical output of the given size.
inline std::vector<bool> BwLogicalResult(const zoraru::Result& r, const std::vector<unsigned>& dims) {
    EXPECT_TRUE(r.ok()) << r.error;
    if (!r.ok()) return {};
    EXPECT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kLogicalClass);
    EXPECT_EQ(zoraru::Dims(r.outputs[0].get()), dims);
    return zoraru::Logical(r.outputs[0].get());
}

// Labels of the connected components of the set elements under the cells (0 on
// background, 1, 2, ... in order of first element); the count in `count`.
inline std::vector<int> BwComponents(const std::vector<bool>& bw, const std::vector<unsigned>& dims,
                                     const std::vector<std::array<int, 3>>& cells, int& count) {
    const std::array<int, 3> d = BwDims3(dims);
    std::vector<int> label(bw.size(), 0);
    count = 0;
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(bw.size()); ++start) {
        if (!bw[start] || label[start] != 0) continue;
        label[start] = ++count;
        stack.push_back(start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % d[0], y = (p / d[0]) % d[1], z = p / (d[0] * d[1]);
            for (const auto& c : cells) {
                const int a = x + c[0], b = y + c[1], e = z + c[2];
                if (a < 0 || b < 0 || e < 0 || a >= d[0] || b >= d[1] || e >= d[2]) continue;
                const int q = a + d[0] * (b + d[1] * e);
                if (bw[q] && label[q] == 0) {
                    label[q] = count;
                    stack.push_back(q);
                }
            }
        }
    }
    return label;
}
