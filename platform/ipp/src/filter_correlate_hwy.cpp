// The single-precision row of the correlation engine, compiled for every vector
// target the processor may offer and chosen at run time. Each sum takes its terms in
// tap order with a separate multiply and add, exactly as the portable loop does, so
// the results do not depend on the target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter_correlate_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::flt::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void CorrelateRowF32Target(const float* const* rows, const float* weights, std::size_t taps, std::size_t n,
                           float* sums) {
    const hn::ScalableTag<float> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t k = 0;
    // Four vectors of sums stay in registers across all taps.
    for (; k + 4 * N <= n; k += 4 * N) {
        auto r0 = hn::Zero(d), r1 = hn::Zero(d), r2 = hn::Zero(d), r3 = hn::Zero(d);
        for (std::size_t t = 0; t < taps; ++t) {
            const float* s = rows[t] + k;
            const auto w = hn::Set(d, weights[t]);
            r0 = hn::Add(r0, hn::Mul(w, hn::LoadU(d, s)));
            r1 = hn::Add(r1, hn::Mul(w, hn::LoadU(d, s + N)));
            r2 = hn::Add(r2, hn::Mul(w, hn::LoadU(d, s + 2 * N)));
            r3 = hn::Add(r3, hn::Mul(w, hn::LoadU(d, s + 3 * N)));
        }
        hn::StoreU(r0, d, sums + k);
        hn::StoreU(r1, d, sums + k + N);
        hn::StoreU(r2, d, sums + k + 2 * N);
        hn::StoreU(r3, d, sums + k + 3 * N);
    }
    for (; k + N <= n; k += N) {
        auto r = hn::Zero(d);
        for (std::size_t t = 0; t < taps; ++t) r = hn::Add(r, hn::Mul(hn::Set(d, weights[t]), hn::LoadU(d, rows[t] + k)));
        hn::StoreU(r, d, sums + k);
    }
    for (; k < n; ++k) {
        float r = 0.0f;
        for (std::size_t t = 0; t < taps; ++t) r += weights[t] * rows[t][k];
        sums[k] = r;
    }
}

}  // namespace krt::ipp::flt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp::flt {
HWY_EXPORT(CorrelateRowF32Target);

void CorrelateRowF32(const float* const* rows, const float* weights, std::size_t taps, std::size_t n, float* sums) {
    HWY_DYNAMIC_DISPATCH(CorrelateRowF32Target)(rows, weights, taps, n, sums);
}
}  // namespace krt::ipp::flt
#endif
