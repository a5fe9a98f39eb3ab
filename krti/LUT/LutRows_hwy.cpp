// The byte rows of LutRows.h. A vector of bytes is split into its low halves, the
// index within a run of sixteen entries (one byte shuffle per run), and its high
// halves, whose four bits choose the run bit by bit; the tail goes element by element.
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
    const hn::Repartition<std::int8_t, decltype(d)> di;
    const hn::Repartition<std::uint16_t, decltype(d)> dw;
    using V = hn::Vec<decltype(d)>;
    using VI = hn::Vec<decltype(di)>;
    const int n = static_cast<int>(hn::Lanes(d));
    V runs[16];
    for (int k = 0; k < 16; ++k) runs[k] = hn::LoadDup128(d, table + 16 * k);
    const V low = hn::Set(d, std::uint8_t{15});
    const V flipped = hn::Set(d, flip);
    for (; x + n <= count; x += n) {
        const V v = hn::Xor(hn::LoadU(d, src + x), flipped);
        const V index = hn::And(v, low);
        // Bit b of the high half moved to the sign of its byte chooses between the runs
        // that differ in that bit: a tree of 15 choices over the 16 lookups. The
        // choices take masks made by a signed compare (what every target's blend reads).
        const VI zero = hn::Zero(di);
        const auto bit4 = hn::Lt(hn::BitCast(di, hn::ShiftLeft<3>(hn::BitCast(dw, v))), zero);
        const auto bit5 = hn::Lt(hn::BitCast(di, hn::ShiftLeft<2>(hn::BitCast(dw, v))), zero);
        const auto bit6 = hn::Lt(hn::BitCast(di, hn::ShiftLeft<1>(hn::BitCast(dw, v))), zero);
        const auto bit7 = hn::Lt(hn::BitCast(di, v), zero);
        VI quarter[4];
        for (int q = 0; q < 4; ++q) {
            VI pair[2];
            for (int p = 0; p < 2; ++p) {
                const int k = 4 * q + 2 * p;
                pair[p] = hn::IfThenElse(bit4, hn::BitCast(di, hn::TableLookupBytes(runs[k + 1], index)),
                                         hn::BitCast(di, hn::TableLookupBytes(runs[k], index)));
            }
            quarter[q] = hn::IfThenElse(bit5, pair[1], pair[0]);
        }
        const VI lower = hn::IfThenElse(bit6, quarter[1], quarter[0]);
        const VI upper = hn::IfThenElse(bit6, quarter[3], quarter[2]);
        hn::StoreU(hn::BitCast(d, hn::IfThenElse(bit7, upper, lower)), d, dst + x);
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
