// Row kernels of the perimeter and the bit-quad sums: vector tests of shifted rows, and
// the quad table read by byte look-ups within 16-byte blocks, its entries summed in byte
// lanes for as many vectors as cannot overflow them. Results equal the per-pixel rule.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target, so the name must be
// set before that include.
#define HWY_TARGET_INCLUDE "Morphology/BwRows_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "Morphology/BwRows.h"

HWY_BEFORE_NAMESPACE();
namespace krt::bwrows::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Reads columns x - 1 and x + 1, so the caller must keep x between 1 and n - 2.
inline bool PerimInner(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, std::size_t x,
                       bool corners) {
    const bool edges = up[x] != 0 && mid[x - 1] != 0 && mid[x + 1] != 0 && down[x] != 0;
    return edges && (!corners || (up[x - 1] != 0 && up[x + 1] != 0 && down[x - 1] != 0 && down[x + 1] != 0));
}

void BwPerimRowTarget(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, std::uint8_t* out,
                      std::size_t n, bool corners) {
    // With n = 0 there is no out[0], and n - 1 would wrap around.
    if (n == 0) return;
    // The first and last columns have a neighbour outside.
    out[0] = mid[0];
    if (n == 1) return;
    out[n - 1] = mid[n - 1];
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t N = hn::Lanes(d);
    const auto zero = hn::Zero(d);
    std::size_t x = 1;
    // The load at mid + x + 1 reaches column x + N, which must not pass n - 1. With N = 16 and n =
    // 18 one vector covers columns 1 to 16, and column 17 is already written.
    for (; x + N + 1 <= n; x += N) {
        auto inner = hn::And(hn::Ne(hn::LoadU(d, up + x), zero), hn::Ne(hn::LoadU(d, down + x), zero));
        inner = hn::And(inner, hn::And(hn::Ne(hn::LoadU(d, mid + x - 1), zero), hn::Ne(hn::LoadU(d, mid + x + 1), zero)));
        if (corners) {
            inner = hn::And(inner, hn::And(hn::Ne(hn::LoadU(d, up + x - 1), zero), hn::Ne(hn::LoadU(d, up + x + 1), zero)));
            inner = hn::And(inner,
                            hn::And(hn::Ne(hn::LoadU(d, down + x - 1), zero), hn::Ne(hn::LoadU(d, down + x + 1), zero)));
        }
        // Clear pixels need no test of their own: the copied mid value is already 0.
        hn::StoreU(hn::IfThenZeroElse(inner, hn::LoadU(d, mid + x)), d, out + x);
    }
    // Finishes the columns too few for a vector, stopping before n - 1.
    for (; x + 1 < n; ++x) out[x] = PerimInner(up, mid, down, x, corners) ? 0 : mid[x];
}

// The bounds are tested before each read, so a missing column counts as clear. For n = 1 with both
// pixels set, x = 0 gives 2 + 8 = 10 and x = 1 gives 1 + 4 = 5.
inline int QuadCode(const std::uint8_t* up, const std::uint8_t* down, std::size_t x, std::size_t n) {
    const int ul = x > 0 && up[x - 1] != 0, dl = x > 0 && down[x - 1] != 0;
    const int ur = x < n && up[x] != 0, dr = x < n && down[x] != 0;
    return ul | (ur << 1) | (dl << 2) | (dr << 3);
}

long long BwQuadRowSumTarget(const std::uint8_t* up, const std::uint8_t* down, const std::uint8_t* table,
                             std::size_t n) {
    const hn::ScalableTag<std::uint8_t> d8;
    const hn::Repartition<std::uint64_t, decltype(d8)> d64;
    const std::size_t N = hn::Lanes(d8);
    // Window 0 has no left column; taking it here lets the vector loop start at x = 1 and load
    // from x - 1.
    long long sum = table[QuadCode(up, down, 0, n)];
    std::size_t x = 1;
    // The look-ups need whole 16-byte blocks: narrower targets take the element loop.
    if (N >= 16) {
        // TableLookupBytes indexes within each 16-byte block, so every block needs its own copy of
        // the table.
        const auto lut = hn::LoadDup128(d8, table);
        const auto one = hn::Set(d8, 1);
        auto total = hn::Zero(d64);
        // 31 entries of at most 8 fit a byte.
        constexpr std::size_t kRun = 31;
        while (x + N <= n) {
            auto bytes = hn::Zero(d8);
            for (std::size_t k = 0; k < kRun && x + N <= n; ++k, x += N) {
                // Clamping to 1 turns any non-zero pixel into a single bit, so the code built
                // below stays within 0 to 15.
                const auto ul = hn::Min(hn::LoadU(d8, up + x - 1), one), ur = hn::Min(hn::LoadU(d8, up + x), one);
                const auto dl = hn::Min(hn::LoadU(d8, down + x - 1), one), dr = hn::Min(hn::LoadU(d8, down + x), one);
                const auto code = hn::Or(hn::Or(ul, hn::ShiftLeft<1>(ur)), hn::Or(hn::ShiftLeft<2>(dl), hn::ShiftLeft<3>(dr)));
                bytes = hn::Add(bytes, hn::TableLookupBytes(lut, code));
            }
            // Widens the byte sums to 64 bits before the next run clears them; a run adds at most
            // 31 * 8 = 248 per lane.
            total = hn::Add(total, hn::SumsOf8(bytes));
        }
        sum += static_cast<long long>(hn::GetLane(hn::SumOfLanes(d64, total)));
    }
    // For n > 0 this runs at least once, since the vector loop stops with x at most n and leaves
    // the window whose right column is outside.
    for (; x <= n; ++x) sum += table[QuadCode(up, down, x, n)];
    return sum;
}

}  // namespace krt::bwrows::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::bwrows {
// Builds the table of per-target versions that the dispatch below picks from; HWY_ONCE keeps it to
// a single compilation pass.
HWY_EXPORT(BwPerimRowTarget);
HWY_EXPORT(BwQuadRowSumTarget);
}  // namespace krt::bwrows

void BwPerimRow(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, std::uint8_t* out,
                std::size_t n, bool corners) {
    HWY_DYNAMIC_DISPATCH(krt::bwrows::BwPerimRowTarget)(up, mid, down, out, n, corners);
}
long long BwQuadRowSum(const std::uint8_t* up, const std::uint8_t* down, const std::uint8_t* table, std::size_t n) {
    return HWY_DYNAMIC_DISPATCH(krt::bwrows::BwQuadRowSumTarget)(up, down, table, n);
}
#endif
