// Row kernels of the 3 x 3 neighbourhood passes. The column codes and the indices are
// vector sums of shifted samples; a table of two values is read as 512 bits a vector
// at a time, any other table per pixel. Results equal the per-pixel index sum.
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target includes the file named here once per target, so the path must lead
// back to this source. The code between HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE is compiled
// each time into a namespace of its own, which is why it has no ordinary include guard.
#define HWY_TARGET_INCLUDE "Morphology/NhoodRows_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "Morphology/NhoodRows.h"

HWY_BEFORE_NAMESPACE();
namespace krt::nhood::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Scalar forms of the same sums, for the tails.
inline std::uint8_t NhoodCodeAt(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                                std::size_t i, bool yFirst) {
    // With up and down set and mid clear, the code is 5 with yFirst and 65 without.
    const int a = up[i] != 0, b = mid[i] != 0, c = down[i] != 0;
    return static_cast<std::uint8_t>(yFirst ? a + 2 * b + 4 * c : a + 8 * b + 64 * c);
}
// Pixel i has its own column at codes[i + 1], so codes[i] is the column to its left. The diagonal
// from top left to bottom right has codes 1, 2, 4 with yFirst and 1, 8, 64 without; both give 1 +
// 16 + 256 = 273.
inline int NhoodIndexAt(const std::uint8_t* codes, std::size_t i, bool yFirst) {
    return yFirst ? codes[i] + 8 * codes[i + 1] + 64 * codes[i + 2] : codes[i] + 2 * codes[i + 1] + 4 * codes[i + 2];
}

void NhoodRowCodesTarget(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                         std::uint8_t* codes, std::size_t n, bool yFirst) {
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t N = hn::Lanes(d);
    const auto one = hn::Set(d, 1);
    // The codes are stored one place to the right, leaving codes[0] for the column left of the
    // image.
    std::uint8_t* c = codes + 1;
    std::size_t i = 0;
    if (yFirst) {
        for (; i + N <= n; i += N) {
            // The unsigned minimum with 1 turns any non-zero sample, such as 255, into 1. Without
            // it the shifted samples would run into each other's bits.
            const auto a = hn::Min(hn::LoadU(d, up + i), one), b = hn::Min(hn::LoadU(d, mid + i), one),
                       e = hn::Min(hn::LoadU(d, down + i), one);
            hn::StoreU(hn::Add(a, hn::Add(hn::ShiftLeft<1>(b), hn::ShiftLeft<2>(e))), d, c + i);
        }
    } else {
        for (; i + N <= n; i += N) {
            const auto a = hn::Min(hn::LoadU(d, up + i), one), b = hn::Min(hn::LoadU(d, mid + i), one),
                       e = hn::Min(hn::LoadU(d, down + i), one);
            // The largest code is 1 + 8 + 64 = 73, so the sum fits a byte.
            hn::StoreU(hn::Add(a, hn::Add(hn::ShiftLeft<3>(b), hn::ShiftLeft<6>(e))), d, c + i);
        }
    }
    // Vectors run only while a whole one fits, and the scalar form takes the remaining pixels, so
    // nothing past the row's n samples is read.
    for (; i < n; ++i) c[i] = NhoodCodeAt(up, mid, down, i, yFirst);
    // These two zeros make the columns outside the image count as clear in the index and look-up
    // kernels, which don't test for the row ends.
    codes[0] = 0;
    codes[n + 1] = 0;
}

// index[i .. i + lanes) from codes[i .. i + lanes + 2).
template <class D16>
HWY_INLINE hn::Vec<D16> NhoodIndexVector(D16 d16, const std::uint8_t* codes, bool yFirst) {
    // This tag has as many byte lanes as d16 has 16-bit lanes. The last load for a full row thus
    // ends at codes[n + 1], the final entry.
    const hn::Rebind<std::uint8_t, D16> d8;
    // The codes are widened before shifting because an index can reach 511, more than a byte
    // holds.
    const auto a = hn::PromoteTo(d16, hn::LoadU(d8, codes)), b = hn::PromoteTo(d16, hn::LoadU(d8, codes + 1)),
               e = hn::PromoteTo(d16, hn::LoadU(d8, codes + 2));
    return yFirst ? hn::Add(a, hn::Add(hn::ShiftLeft<3>(b), hn::ShiftLeft<6>(e)))
                  : hn::Add(a, hn::Add(hn::ShiftLeft<1>(b), hn::ShiftLeft<2>(e)));
}

void NhoodRowIndexTarget(const std::uint8_t* codes, std::uint16_t* index, std::size_t n, bool yFirst) {
    const hn::ScalableTag<std::uint16_t> d16;
    const std::size_t N = hn::Lanes(d16);
    std::size_t i = 0;
    for (; i + N <= n; i += N) hn::StoreU(NhoodIndexVector(d16, codes + i, yFirst), d16, index + i);
    for (; i < n; ++i) index[i] = static_cast<std::uint16_t>(NhoodIndexAt(codes, i, yFirst));
}

bool NhoodRowLutTarget(const std::uint8_t* codes, const std::uint8_t* mid, const std::uint8_t* table,
                       std::uint8_t* out, std::size_t n, bool yFirst) {
    bool changed = false;
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = table[NhoodIndexAt(codes, i, yFirst)];
        changed = changed || out[i] != mid[i];
    }
    return changed;
}

// Two-valued tables: the entry's bit is found by two byte look-ups within 16-byte
// blocks. The low byte of the index is the wrapped sum of the shifted codes (their
// bits never meet), bit 8 comes from the last code; the bit lies at byte index >> 3
// of the 64-byte table, bit index & 7.
bool NhoodRowLutBitsTarget(const std::uint8_t* codes, const std::uint8_t* mid, const NhoodLutBits& table,
                           std::uint8_t* out, std::size_t n, bool yFirst) {
    const hn::ScalableTag<std::uint8_t> d8;
    const std::size_t N = hn::Lanes(d8);
    static constexpr std::uint8_t kPowers[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    // TableLookupBytes looks only inside its own 16-byte block, so each table is repeated in every
    // block of the vector.
    const auto powers = hn::LoadDup128(d8, kPowers);
    // The 64 bytes of bits are cut into four tables of 16 bytes, each covering 128 indices.
    const auto t0 = hn::LoadDup128(d8, table.bits), t1 = hn::LoadDup128(d8, table.bits + 16),
               t2 = hn::LoadDup128(d8, table.bits + 32), t3 = hn::LoadDup128(d8, table.bits + 48);
    const auto low = hn::Set(d8, table.low), high = hn::Set(d8, table.high);
    const auto seven = hn::Set(d8, 7), fifteen = hn::Set(d8, 15), two = hn::Set(d8, 2);
    const auto zero = hn::Zero(d8);
    auto diff = zero;
    std::size_t i = 0;
    // The look-ups need whole 16-byte blocks: narrower targets take the element loop.
    for (; N >= 16 && i + N <= n; i += N) {
        const auto a = hn::LoadU(d8, codes + i), b = hn::LoadU(d8, codes + i + 1), e = hn::LoadU(d8, codes + i + 2);
        const auto lo = yFirst ? hn::Add(a, hn::Add(hn::ShiftLeft<3>(b), hn::ShiftLeft<6>(e)))
                               : hn::Add(a, hn::Add(hn::ShiftLeft<1>(b), hn::ShiftLeft<2>(e)));
        // Bit 8 of the index is the down sample of the right-hand column, which sits at bit 2 of
        // the code with yFirst and at bit 6 without. The shift in the low sum pushes it out of the
        // byte, so it is fetched separately.
        const auto top = yFirst ? hn::ShiftRight<2>(e) : hn::ShiftRight<6>(e);
        // For index 273 the low byte is 17 and top is 1, so byte = 2 | 32 = 34. That gives block
        // 2, k = 2, and bit 17 & 7 = 1.
        const auto byte = hn::Or(hn::ShiftRight<3>(lo), hn::ShiftLeft<5>(top));
        const auto k = hn::And(byte, fifteen), block = hn::ShiftRight<4>(byte);
        // Both candidates of each pair are looked up and the block number, 0 to 3, picks one. r01
        // is meaningful only for blocks 0 and 1, r23 only for 2 and 3.
        const auto r01 = hn::IfThenElse(hn::Eq(block, zero), hn::TableLookupBytes(t0, k), hn::TableLookupBytes(t1, k));
        const auto r23 = hn::IfThenElse(hn::Eq(block, two), hn::TableLookupBytes(t2, k), hn::TableLookupBytes(t3, k));
        const auto r = hn::IfThenElse(hn::Lt(block, two), r01, r23);
        // TestBit needs a value with a single bit set in each lane, so the bit number is turned
        // into its power of two by look-up.
        const auto bit = hn::TableLookupBytes(powers, hn::And(lo, seven));
        const auto o = hn::IfThenElse(hn::TestBit(r, bit), high, low);
        hn::StoreU(o, d8, out + i);
        // Differences are gathered over the whole row and tested once after the loop. The source
        // is loaded after the store, so out must not overlap mid.
        diff = hn::Or(diff, hn::Xor(o, hn::LoadU(d8, mid + i)));
    }
    bool changed = !hn::AllTrue(d8, hn::Eq(diff, zero));
    // Takes the tail of the row, or the whole row on targets with vectors shorter than 16 bytes,
    // where diff is still zero.
    for (; i < n; ++i) {
        const int index = NhoodIndexAt(codes, i, yFirst);
        out[i] = ((table.bits[index >> 3] >> (index & 7)) & 1) != 0 ? table.high : table.low;
        changed = changed || out[i] != mid[i];
    }
    return changed;
}

}  // namespace krt::nhood::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::nhood {
// HWY_EXPORT builds the table of per-target versions that HWY_DYNAMIC_DISPATCH chooses from.
// HWY_ONCE keeps this part to a single pass, as the public functions may be defined only once.
HWY_EXPORT(NhoodRowCodesTarget);
HWY_EXPORT(NhoodRowIndexTarget);
HWY_EXPORT(NhoodRowLutTarget);
HWY_EXPORT(NhoodRowLutBitsTarget);
}  // namespace krt::nhood

// Having high equal to low means that no second value has been met yet. A table of one value ends
// that way with all bits clear, and returns true. After false, packed is only partly filled and
// must not be used.
bool MakeNhoodLutBits(const std::uint8_t* table, NhoodLutBits& packed) {
    packed.low = table[0];
    packed.high = table[0];
    for (int i = 0; i < 64; ++i) packed.bits[i] = 0;
    for (int i = 0; i < 512; ++i) {
        if (table[i] == packed.low) continue;
        // For a table starting 5, 5, 9, low is 5, high becomes 9 at i = 2 and bits[0] becomes 4. A
        // 7 further on would match neither value and end the scan.
        if (packed.high == packed.low) packed.high = table[i];
        if (table[i] != packed.high) return false;
        packed.bits[i >> 3] = static_cast<std::uint8_t>(packed.bits[i >> 3] | (1 << (i & 7)));
    }
    return true;
}
bool NhoodRowLutBits(const std::uint8_t* codes, const std::uint8_t* mid, const NhoodLutBits& table, std::uint8_t* out,
                     std::size_t n, bool yFirst) {
    return HWY_DYNAMIC_DISPATCH(krt::nhood::NhoodRowLutBitsTarget)(codes, mid, table, out, n, yFirst);
}

void NhoodRowCodes(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, std::uint8_t* codes,
                   std::size_t n, bool yFirst) {
    HWY_DYNAMIC_DISPATCH(krt::nhood::NhoodRowCodesTarget)(up, mid, down, codes, n, yFirst);
}
void NhoodRowIndex(const std::uint8_t* codes, std::uint16_t* index, std::size_t n, bool yFirst) {
    HWY_DYNAMIC_DISPATCH(krt::nhood::NhoodRowIndexTarget)(codes, index, n, yFirst);
}
bool NhoodRowLut(const std::uint8_t* codes, const std::uint8_t* mid, const std::uint8_t* table, std::uint8_t* out,
                 std::size_t n, bool yFirst) {
    return HWY_DYNAMIC_DISPATCH(krt::nhood::NhoodRowLutTarget)(codes, mid, table, out, n, yFirst);
}
#endif
