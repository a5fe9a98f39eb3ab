// Shared pieces of the neighbourhood-filter tests: a direct order statistic of every
// masked window over the image extended by a border rule, and the pool-size switch.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Filters/FilterTestSupport.h"

namespace nhoodtest {

using filtertest::Nd;

// mask: w x h column-major 0/1 (w along the first dimension); the window of pixel
// (i, j) covers (i + x - (w - 1) / 2, j + y - (h - 1) / 2). pick(values) chooses the
// result from the window's values sorted ascending.
template <class Pick>
Nd WindowFilter(const Nd& img, const std::vector<int>& mask, int w, int h, int mode, double pad, Pick pick) {
    Nd out;
    out.dims = {img.Dim(0), img.Dim(1)};
    out.v.resize(out.Count());
    const long ax = (w - 1) / 2, ay = (h - 1) / 2;
    std::vector<double> win;
    for (long j = 0; j < static_cast<long>(img.Dim(1)); ++j)
        for (long i = 0; i < static_cast<long>(img.Dim(0)); ++i) {
            win.clear();
            for (long y = 0; y < h; ++y)
                for (long x = 0; x < w; ++x)
                    if (mask[x + y * w]) win.push_back(filtertest::Ext(img, {i + x - ax, j + y - ay}, mode, pad));
            std::sort(win.begin(), win.end());
            out.v[i + j * img.Dim(0)] = pick(win);
        }
    return out;
}

inline std::vector<int> Ones(int w, int h) { return std::vector<int>(static_cast<std::size_t>(w) * h, 1); }

// The thread-pool size of the calls that follow.
inline void SetPool(int threads) {
    zoraru::Array n = zoraru::MakeScalar(threads);
    zoraru::Result r = zoraru::Call("SetThreadsMex", 0, {n.get()});
    EXPECT_TRUE(r.ok()) << r.error;
}

}  // namespace nhoodtest
