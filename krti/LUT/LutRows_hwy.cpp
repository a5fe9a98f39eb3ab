// The byte rows of LutRows.h. A vector of bytes is split into its low halves, the
// index within a run of sixteen entries (one byte shuffle per run), and its high
// halves, which choose the run; the tail goes element by element.
#include <cstdint>

#include "LUT/LutRows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "LUT/LutRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace krt::lut {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void LookUpRow8uTarget(const unsigned char* src, unsigned char* dst, int count, const unsigned char* table,
                       unsigned char flip) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<std::uint8_t> d;
    using V = hn::Vec<decltype(d)>;
    const int n = static_cast<int>(hn::Lanes(d));
    V runs[16];
    for (int k = 0; k < 16; ++k) runs[k] = hn::LoadDup128(d, table + 16 * k);
    const V low = hn::Set(d, std::uint8_t{15});
    const V flipped = hn::Set(d, flip);
    for (; x + n <= count; x += n) {
        const V v = hn::Xor(hn::LoadU(d, src + x), flipped);
        const V index = hn::And(v, low);
        const V run = hn::ShiftRight<4>(v);
        V r = hn::TableLookupBytes(runs[0], index);
        for (int k = 1; k < 16; ++k)
            r = hn::IfThenElse(hn::Eq(run, hn::Set(d, static_cast<std::uint8_t>(k))),
                               hn::TableLookupBytes(runs[k], index), r);
        hn::StoreU(r, d, dst + x);
    }
#endif
    for (; x < count; ++x) dst[x] = table[src[x] ^ flip];
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::lut
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::lut {
HWY_EXPORT(LookUpRow8uTarget);
}  // namespace krt::lut

void LookUpRow8u(const unsigned char* src, unsigned char* dst, int count, const unsigned char* table,
                 unsigned char flip) {
    HWY_DYNAMIC_DISPATCH(krt::lut::LookUpRow8uTarget)(src, dst, count, table, flip);
}
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
