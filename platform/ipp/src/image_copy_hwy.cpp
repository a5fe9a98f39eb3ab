// The rows of the planar copies (copy_kernels.h), compiled for every vector target the
// processor may offer and chosen at run time: a vector of pixels is split into its
// samples (LoadInterleaved3/4) and each stored into its plane, or the planes' vectors
// loaded and interleaved (StoreInterleaved3/4); the row's last pixels, fewer than a
// vector, are moved one by one.
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target.h includes this file again by the name given here, once for each
// further target, so the define has to come before that include. A renamed file needs the string
// changed with it.
#define HWY_TARGET_INCLUDE "image_copy_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "copy_kernels.h"

// Everything from here to HWY_AFTER_NAMESPACE is compiled once per target, each time in another
// HWY_NAMESPACE, so the same function names do not collide.
HWY_BEFORE_NAMESPACE();
namespace krt::ipp::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The vector part knows two layouts: planes == 3, and anything else taken as 4 with dst[3] read.
// Callers therefore have to pass 3 or 4.
template <class T>
void SplitRowOf(const T* src, T* const* dst, int planes, std::size_t n) {
    const hn::ScalableTag<T> d;
    // The lane count depends on the target and on T: a 16-byte vector holds 16 samples of 8u but 4
    // of 32f.
    const std::size_t N = hn::Lanes(d);
    std::size_t x = 0;
    if (planes == 3) {
        // A step is taken only while a whole vector still fits, so nothing beyond pixel n - 1 is
        // read or written. With n = 10 and N = 4 it runs at x = 0 and 4 and stops at x = 8.
        for (; x + N <= n; x += N) {
            hn::Vec<decltype(d)> a, b, c;
            hn::LoadInterleaved3(d, src + 3 * x, a, b, c);
            hn::StoreU(a, d, dst[0] + x);
            hn::StoreU(b, d, dst[1] + x);
            hn::StoreU(c, d, dst[2] + x);
        }
    } else {
        for (; x + N <= n; x += N) {
            hn::Vec<decltype(d)> a, b, c, e;
            hn::LoadInterleaved4(d, src + 4 * x, a, b, c, e);
            hn::StoreU(a, d, dst[0] + x);
            hn::StoreU(b, d, dst[1] + x);
            hn::StoreU(c, d, dst[2] + x);
            hn::StoreU(e, d, dst[3] + x);
        }
    }
    // x carries on from the vector loop: in the example above pixels 8 and 9 are moved here. A row
    // shorter than one vector is handled here entirely.
    for (; x < n; ++x)
        for (int p = 0; p < planes; ++p) dst[p][x] = src[x * planes + p];
}

template <class T>
void MergeRowOf(const T* const* src, T* dst, int planes, std::size_t n) {
    // The inverse of SplitRowOf, with the same rule for planes. Loads and stores are the unaligned
    // kind, because a row may start at any sample.
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t x = 0;
    if (planes == 3) {
        for (; x + N <= n; x += N)
            hn::StoreInterleaved3(hn::LoadU(d, src[0] + x), hn::LoadU(d, src[1] + x), hn::LoadU(d, src[2] + x), d,
                                  dst + 3 * x);
    } else {
        for (; x + N <= n; x += N)
            hn::StoreInterleaved4(hn::LoadU(d, src[0] + x), hn::LoadU(d, src[1] + x), hn::LoadU(d, src[2] + x),
                                  hn::LoadU(d, src[3] + x), d, dst + 4 * x);
    }
    for (; x < n; ++x)
        for (int p = 0; p < planes; ++p) dst[x * planes + p] = src[p][x];
}

// HWY_EXPORT needs the plain name of a function, so each sample type gets a non-template wrapper
// from which T is deduced.
void Split8u(const Ipp8u* s, Ipp8u* const* d, int p, std::size_t n) { SplitRowOf(s, d, p, n); }
void Split16s(const Ipp16s* s, Ipp16s* const* d, int p, std::size_t n) { SplitRowOf(s, d, p, n); }
void Split32f(const Ipp32f* s, Ipp32f* const* d, int p, std::size_t n) { SplitRowOf(s, d, p, n); }
void Split32s(const Ipp32s* s, Ipp32s* const* d, int p, std::size_t n) { SplitRowOf(s, d, p, n); }
void Merge8u(const Ipp8u* const* s, Ipp8u* d, int p, std::size_t n) { MergeRowOf(s, d, p, n); }
void Merge16s(const Ipp16s* const* s, Ipp16s* d, int p, std::size_t n) { MergeRowOf(s, d, p, n); }
void Merge32f(const Ipp32f* const* s, Ipp32f* d, int p, std::size_t n) { MergeRowOf(s, d, p, n); }
void Merge32s(const Ipp32s* const* s, Ipp32s* d, int p, std::size_t n) { MergeRowOf(s, d, p, n); }

}  // namespace krt::ipp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {
// Each export builds the table of one wrapper's per-target versions, which HWY_DYNAMIC_DISPATCH
// below looks up by the same name. It sits under HWY_ONCE so that the table is defined a single
// time.
HWY_EXPORT(Split8u);
HWY_EXPORT(Split16s);
HWY_EXPORT(Split32f);
HWY_EXPORT(Split32s);
HWY_EXPORT(Merge8u);
HWY_EXPORT(Merge16s);
HWY_EXPORT(Merge32f);
HWY_EXPORT(Merge32s);

// Overloading on the sample type lets the SplitImage and MergeImage templates call one name for
// every T.
void SplitRowVector(const Ipp8u* s, Ipp8u* const* d, int p, std::size_t n) { HWY_DYNAMIC_DISPATCH(Split8u)(s, d, p, n); }
void SplitRowVector(const Ipp16s* s, Ipp16s* const* d, int p, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Split16s)(s, d, p, n);
}
void SplitRowVector(const Ipp32f* s, Ipp32f* const* d, int p, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Split32f)(s, d, p, n);
}
void SplitRowVector(const Ipp32s* s, Ipp32s* const* d, int p, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Split32s)(s, d, p, n);
}
void MergeRowVector(const Ipp8u* const* s, Ipp8u* d, int p, std::size_t n) { HWY_DYNAMIC_DISPATCH(Merge8u)(s, d, p, n); }
void MergeRowVector(const Ipp16s* const* s, Ipp16s* d, int p, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Merge16s)(s, d, p, n);
}
void MergeRowVector(const Ipp32f* const* s, Ipp32f* d, int p, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Merge32f)(s, d, p, n);
}
void MergeRowVector(const Ipp32s* const* s, Ipp32s* d, int p, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Merge32s)(s, d, p, n);
}
}  // namespace krt::ipp
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
