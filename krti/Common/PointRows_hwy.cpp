// The byte runs of PointRows.h: whole vectors first, the tail element by element.
#include <cstdint>

#include "Common/PointRows.h"

#undef HWY_TARGET_INCLUDE
// Must be defined before foreach_target.h, which includes this file again by that name for each
// further target; if the file moves, the path has to follow.
#define HWY_TARGET_INCLUDE "Common/PointRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

// Code from here to HWY_AFTER_NAMESPACE is compiled once per target, each time in a namespace of
// its own, so the copies do not collide.
HWY_BEFORE_NAMESPACE();
namespace krt::point {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void GreaterRow8uTarget(const unsigned char* src, long long count, unsigned char threshold, unsigned char* dst) {
    // x carries over from the vector loop to the tail; on the scalar target the tail loop does the
    // whole run.
    long long x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<std::uint8_t> d;
    const long long n = static_cast<long long>(hn::Lanes(d));
    const auto t = hn::Set(d, threshold);
    const auto one = hn::Set(d, std::uint8_t{1});
    // A true lane of the mask selects one, giving 1 rather than 255. With n = 32 and count = 70,
    // vectors cover 0 to 63 and the tail 64 to 69. Each vector is loaded before its store, which
    // is what lets dst equal src.
    for (; x + n <= count; x += n) hn::StoreU(hn::IfThenElseZero(hn::Gt(hn::LoadU(d, src + x), t), one), d, dst + x);
#endif
    for (; x < count; ++x) dst[x] = src[x] > threshold ? 1 : 0;
}

void NotRow8uTarget(const unsigned char* src, long long count, unsigned char* dst) {
    long long x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<std::uint8_t> d;
    const long long n = static_cast<long long>(hn::Lanes(d));
    for (; x + n <= count; x += n) hn::StoreU(hn::Not(hn::LoadU(d, src + x)), d, dst + x);
#endif
    // The operand is promoted to int, so the cast keeps the low byte: 5 becomes -6, stored as 250.
    for (; x < count; ++x) dst[x] = static_cast<unsigned char>(~src[x]);
}

void AddSaturateRow8uTarget(const unsigned char* a, const unsigned char* b, long long count, unsigned char* dst) {
    long long x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<std::uint8_t> d;
    const long long n = static_cast<long long>(hn::Lanes(d));
    for (; x + n <= count; x += n) hn::StoreU(hn::SaturatedAdd(hn::LoadU(d, a + x), hn::LoadU(d, b + x)), d, dst + x);
#endif
    for (; x < count; ++x) {
        // Added in unsigned, so 200 + 100 reaches 300 and is then clamped to 255, matching
        // SaturatedAdd.
        const unsigned sum = static_cast<unsigned>(a[x]) + b[x];
        dst[x] = static_cast<unsigned char>(sum > 255u ? 255u : sum);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::point
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::point {
// The tables of per-target functions are emitted in a single pass, under HWY_ONCE; a new routine
// needs its own export here before it can be dispatched.
HWY_EXPORT(GreaterRow8uTarget);
HWY_EXPORT(NotRow8uTarget);
HWY_EXPORT(AddSaturateRow8uTarget);
}  // namespace krt::point

void GreaterRow8u(const unsigned char* src, long long count, unsigned char threshold, unsigned char* dst) {
    HWY_DYNAMIC_DISPATCH(krt::point::GreaterRow8uTarget)(src, count, threshold, dst);
}
void NotRow8u(const unsigned char* src, long long count, unsigned char* dst) {
    HWY_DYNAMIC_DISPATCH(krt::point::NotRow8uTarget)(src, count, dst);
}
void AddSaturateRow8u(const unsigned char* a, const unsigned char* b, long long count, unsigned char* dst) {
    HWY_DYNAMIC_DISPATCH(krt::point::AddSaturateRow8uTarget)(a, b, count, dst);
}
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
