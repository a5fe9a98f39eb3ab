// The writer's 8-bit pixel move (BitmapRows.h), its tiles compiled for every instruction
// set Highway offers and chosen at run time. A tile's sixteen column runs of each plane
// are transposed by four rounds of byte interleaves (rows i and i + 8 zipped, low and
// high halves), which move byte j of row i to byte i of row j, and the planes' rows are
// stored interleaved as the pixels of sixteen scan lines. Targets without 16-byte vectors
// move the bytes one by one in the same places.
#include "mex/ImWrite/BitmapRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Common/RowBands.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "mex/ImWrite/BitmapRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace krt::imwrite {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

void BitmapTiles(const unsigned char* in, std::ptrdiff_t columnStep, int rows, int columns, int k, const int* samples,
                 unsigned char* lines, std::ptrdiff_t pitch, int r0, int r1, int c0, int c1) {
    for (int r = r0; r < r1; ++r) {
        unsigned char* line = lines + (rows - 1 - r) * pitch;
        for (int c = c0; c < c1; ++c)
            for (int p = 0; p < k; ++p) line[c * k + samples[p]] = in[(std::ptrdiff_t(p) * columns + c) * columnStep + r];
    }
}

#else

using TileD = hn::FixedTag<std::uint8_t, 16>;
using TileV = hn::Vec<TileD>;

// Transposes the 16 x 16 bytes of m in place: afterwards m[j] byte i is former m[i] byte j.
HWY_INLINE void BitmapTranspose(TileV m[16]) {
    const TileD d;
    for (int round = 0; round < 4; ++round) {
        TileV t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = hn::InterleaveLower(d, m[i], m[i + 8]);
            t[2 * i + 1] = hn::InterleaveUpper(d, m[i], m[i + 8]);
        }
        for (int i = 0; i < 16; ++i) m[i] = t[i];
    }
}

// Picture rows [r0, r1) and columns [c0, c1), both whole multiples of 16: runs of up to 64
// rows, and in each run blocks of up to 64 columns. A block's column runs (one cache line
// each for a whole run) are copied into `runs` first, then its tiles go out row by row, so
// that each scan line takes a block's pixels in one stretch.
template <int K>
void BitmapTilesOf(const unsigned char* in, std::ptrdiff_t columnStep, int rows, int columns, const int* samples,
                   unsigned char* lines, std::ptrdiff_t pitch, int r0, int r1, int c0, int c1) {
    const TileD d;
    constexpr int kRun = 64, kBlock = 64;
    alignas(64) unsigned char runs[K][kBlock][kRun];
    for (int r = r0; r < r1; r += kRun) {
        const int nr = std::min(kRun, r1 - r);  // a multiple of 16
        for (int c = c0; c < c1; c += kBlock) {
            const int nc = std::min(kBlock, c1 - c);  // a multiple of 16
            for (int q = 0; q < K; ++q)
                for (int j = 0; j < nc; ++j) {
                    const unsigned char* column = in + (std::ptrdiff_t(q) * columns + c + j) * columnStep + r;
                    __builtin_prefetch(column + kBlock * columnStep);  // the same rows of the next block
                    for (int t = 0; t < nr; t += 16) hn::Store(hn::LoadU(d, column + t), d, &runs[q][j][t]);
                }
            for (int t = 0; t < nr; t += 16) {
                for (int u = 0; u < nc; u += 16) {
                    TileV s[K][16];
                    for (int q = 0; q < K; ++q) {
                        TileV m[16];
                        for (int j = 0; j < 16; ++j) m[j] = hn::Load(d, &runs[q][u + j][t]);
                        BitmapTranspose(m);
                        for (int i = 0; i < 16; ++i) s[samples[q]][i] = m[i];
                    }
                    for (int i = 0; i < 16; ++i) {
                        unsigned char* p = lines + (rows - 1 - (r + t + i)) * pitch + std::ptrdiff_t(c + u) * K;
                        if constexpr (K == 1)
                            hn::StoreU(s[0][i], d, p);
                        else
                            hn::StoreInterleaved3(s[0][i], s[1][i], s[2][i], d, p);
                    }
                }
            }
        }
    }
}

void BitmapTiles(const unsigned char* in, std::ptrdiff_t columnStep, int rows, int columns, int k, const int* samples,
                 unsigned char* lines, std::ptrdiff_t pitch, int r0, int r1, int c0, int c1) {
    if (k == 1) return BitmapTilesOf<1>(in, columnStep, rows, columns, samples, lines, pitch, r0, r1, c0, c1);
    BitmapTilesOf<3>(in, columnStep, rows, columns, samples, lines, pitch, r0, r1, c0, c1);
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace krt::imwrite
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::imwrite {
HWY_EXPORT(BitmapTiles);

namespace {

// The element move over picture rows [r0, r1) and columns [c0, c1).
void BitmapElements(const unsigned char* in, std::ptrdiff_t columnStep, int rows, int columns, int k,
                    const int* samples, unsigned char* lines, std::ptrdiff_t pitch, int r0, int r1, int c0, int c1) {
    for (int r = r0; r < r1; ++r) {
        unsigned char* line = lines + (rows - 1 - r) * pitch;
        for (int c = c0; c < c1; ++c)
            for (int p = 0; p < k; ++p) line[c * k + samples[p]] = in[(std::ptrdiff_t(p) * columns + c) * columnStep + r];
    }
}

}  // namespace
}  // namespace krt::imwrite

void BitmapRows8u(const unsigned char* in, std::ptrdiff_t columnStep, int rows, int columns, int k, const int* samples,
                  unsigned char* lines, std::ptrdiff_t pitch) {
    if (rows <= 0 || columns <= 0) return;
    constexpr int kBand = 64;
    // A row reads k samples and writes k bytes a pixel.
    const ElementWork row{2.0 * k * columns, 1.0};
    const int c16 = columns / 16 * 16;
    RunRowBands(rows, kBand, row, [&](int r0, int count) {
        const int r1 = r0 + count, r16 = r0 + count / 16 * 16;
        if (r16 > r0 && c16 > 0)
            HWY_DYNAMIC_DISPATCH(krt::imwrite::BitmapTiles)(in, columnStep, rows, columns, k, samples, lines, pitch, r0,
                                                            r16, 0, c16);
        krt::imwrite::BitmapElements(in, columnStep, rows, columns, k, samples, lines, pitch, r0, r16, c16, columns);
        krt::imwrite::BitmapElements(in, columnStep, rows, columns, k, samples, lines, pitch, r16, r1, 0, columns);
    });
}
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
