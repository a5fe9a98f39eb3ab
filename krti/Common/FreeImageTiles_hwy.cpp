// The 16 x 16 tiles of FreeImageTiles.h. A tile's sixteen pixel runs (one per line, or
// one per column of a plane) are loaded as 16-byte vectors, split into samples where
// the pixels are interleaved, and each sample's square transposed by four rounds of
// byte interleaves (rows i and i + 8 zipped, low and high halves), which move byte j of
// row i to byte i of row j; the result is stored as sixteen runs of the other layout.
// Targets without 16-byte vectors move the bytes one by one in the same places.
#include <cstdint>
#include <cstring>

#include "Common/FreeImageTiles.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Common/FreeImageTiles_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "hwy/cache_control.h"

HWY_BEFORE_NAMESPACE();
namespace krt::files {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

void LinesToPlanesTiles(const unsigned char* lines, std::ptrdiff_t pitch, int height, int k, const int* samples,
                        int planes, unsigned char* out, std::size_t plane, int r0, int r1, int c0, int c1) {
    for (int r = r0; r < r1; ++r) {
        const unsigned char* line = lines + (height - 1 - r) * pitch;
        for (int c = c0; c < c1; ++c)
            for (int p = 0; p < planes; ++p)
                out[p * plane + static_cast<std::size_t>(c) * height + r] = line[c * k + samples[p]];
    }
}

void PlanesToLinesTiles(const unsigned char* in, std::ptrdiff_t columnStep, int columns, int k, const int* samples,
                        unsigned char* first, std::ptrdiff_t rowStep, int r0, int r1, int c0, int c1) {
    for (int r = r0; r < r1; ++r) {
        unsigned char* line = first + (r - r0) * rowStep;
        for (int c = c0; c < c1; ++c)
            for (int p = 0; p < k; ++p) line[c * k + samples[p]] = in[(std::ptrdiff_t(p) * columns + c) * columnStep + r];
    }
}

#else

using TileD = hn::FixedTag<std::uint8_t, 16>;
using TileV = hn::Vec<TileD>;

// Transposes the 16 x 16 bytes of m in place: afterwards m[j] byte i is former m[i] byte j.
HWY_INLINE void TileTranspose(TileV m[16]) {
    const TileD d;
#pragma GCC unroll 4
    for (int round = 0; round < 4; ++round) {
        TileV t[16];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = hn::InterleaveLower(d, m[i], m[i + 8]);
            t[2 * i + 1] = hn::InterleaveUpper(d, m[i], m[i + 8]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) m[i] = t[i];
    }
}

// Runs of up to 64 picture rows: the run's 16 x 16 tiles of sixteen columns are
// transposed into a small buffer, then each column's run goes out whole (a full cache
// line for 64 rows), so that output lines a power-of-two height apart are not fetched
// again for every 16 bytes written to them. Planes of kStreamedFrom bytes and more go out
// streamed past the caches, a whole line at a time: a line so written is not first read
// in from memory (a third less memory traffic for a pass that memory bounds), and nothing
// reads it back before the planes are done; smaller ones stay in the caches for their
// reader.
constexpr std::size_t kStreamedFrom = std::size_t(4) << 20;

template <int K>
void LinesToPlanesOf(const unsigned char* lines, std::ptrdiff_t pitch, int height, const int* samples, int planes,
                     unsigned char* out, std::size_t plane, int r0, int r1, int c0, int c1) {
    const TileD d;
    const bool streamed = plane * static_cast<std::size_t>(planes) >= kStreamedFrom;
    constexpr int kRun = 64;
    alignas(64) unsigned char run[4][16][kRun];
    for (int r = r0; r < r1; r += kRun) {
        const int rows = r1 - r < kRun ? r1 - r : kRun;  // a multiple of 16
        for (int c = c0; c < c1; c += 16) {
            for (int t = 0; t < rows; t += 16) {
                TileV s[K][16];
                for (int i = 0; i < 16; ++i) {
                    const unsigned char* p =
                        lines + (height - 1 - (r + t + i)) * pitch + static_cast<std::ptrdiff_t>(c) * K;
                    __builtin_prefetch(p + 4 * 16 * K);  // the same line four tiles on
                    if constexpr (K == 1)
                        s[0][i] = hn::LoadU(d, p);
                    else if constexpr (K == 3)
                        hn::LoadInterleaved3(d, p, s[0][i], s[1][i], s[2][i]);
                    else
                        hn::LoadInterleaved4(d, p, s[0][i], s[1][i], s[2][i], s[3][i]);
                }
                for (int q = 0; q < planes; ++q) {
                    TileV m[16];
                    for (int i = 0; i < 16; ++i) m[i] = s[samples[q]][i];
                    TileTranspose(m);
                    for (int j = 0; j < 16; ++j) hn::Store(m[j], d, &run[q][j][t]);
                }
            }
            for (int q = 0; q < planes; ++q)
                for (int j = 0; j < 16; ++j) {
                    unsigned char* o = out + q * plane + static_cast<std::size_t>(c + j) * height + r;
                    if (streamed && rows == kRun && reinterpret_cast<std::uintptr_t>(o) % 64 == 0) {
                        for (int b = 0; b < kRun; b += 16) hn::Stream(hn::Load(d, &run[q][j][b]), d, o + b);
                    } else if (rows == kRun) {
                        std::memcpy(o, run[q][j], kRun);
                    } else {
                        std::memcpy(o, run[q][j], static_cast<std::size_t>(rows));
                    }
                }
        }
    }
    if (streamed) hwy::FlushStream();  // the streamed lines are seen before the rows are reported done
}

// Blocks of up to 64 columns, and in each block runs of up to 64 picture rows down the
// columns. A run's column pieces (a cache line each for a whole run) are copied into
// `runs` first, by the sample they become, the pieces kAhead reads on fetched meanwhile
// (each column's next run, so that every column line is read once and in order down its
// column; the next block's after a last run); then the run's tiles are transposed in
// registers (the loops unrolled: the vectors' indices fixed) and go out line by line, so
// that each scan line takes the block's pixels in one stretch of whole cache lines.
template <int K>
void PlanesToLinesOf(const unsigned char* in, std::ptrdiff_t columnStep, int columns, const int* samples,
                     unsigned char* first, std::ptrdiff_t rowStep, int r0, int r1, int c0, int c1) {
    const TileD d;
    constexpr int kRun = 64, kBlock = 64, kAhead = 32;
    alignas(64) unsigned char runs[K][kBlock][kRun];
    for (int c = c0; c < c1; c += kBlock) {
        const int nc = c1 - c < kBlock ? c1 - c : kBlock;  // a multiple of 16
        for (int r = r0; r < r1; r += kRun) {
            const int nr = r1 - r < kRun ? r1 - r : kRun;  // a multiple of 16
            // The piece read after this one: this block's next run, or the next block's first.
            const bool lastRun = r + kRun >= r1;
            const int nextC = lastRun ? c + kBlock : c, nextR = lastRun ? r0 : r + kRun;
            const int nextNc = nextC >= c1 ? 0 : (c1 - nextC < kBlock ? c1 - nextC : kBlock);
            // The column piece read kAhead reads on (plane aq, column aj of this piece or, once
            // inNext, of the next), fetched as each piece is read.
            bool inNext = kAhead >= K * nc;
            int aq = inNext ? (kAhead - K * nc) / (nextNc > 0 ? nextNc : 1) : kAhead / nc;
            int aj = inNext ? (kAhead - K * nc) % (nextNc > 0 ? nextNc : 1) : kAhead % nc;
            for (int q = 0; q < K; ++q)
                for (int j = 0; j < nc; ++j) {
                    const unsigned char* column = in + (std::ptrdiff_t(q) * columns + c + j) * columnStep + r;
                    if (!inNext)
                        __builtin_prefetch(in + (std::ptrdiff_t(aq) * columns + c + aj) * columnStep + r);
                    else if (aq < K && nextNc > 0)
                        __builtin_prefetch(in + (std::ptrdiff_t(aq) * columns + nextC + aj) * columnStep + nextR);
                    if (++aj == (inNext ? nextNc : nc)) {
                        aj = 0;
                        if (++aq == K && !inNext) {
                            inNext = true;
                            aq = 0;
                        }
                    }
                    unsigned char* piece = runs[samples[q]][j];
                    if (nr == kRun) {
#pragma GCC unroll 4
                        for (int t = 0; t < kRun; t += 16) hn::Store(hn::LoadU(d, column + t), d, piece + t);
                    } else {
                        for (int t = 0; t < nr; t += 16) hn::Store(hn::LoadU(d, column + t), d, piece + t);
                    }
                }
            for (int t = 0; t < nr; t += 16)
                for (int u = 0; u < nc; u += 16) {
                    TileV s[K][16];
#pragma GCC unroll 4
                    for (int q = 0; q < K; ++q) {
#pragma GCC unroll 16
                        for (int j = 0; j < 16; ++j) s[q][j] = hn::Load(d, &runs[q][u + j][t]);
                        TileTranspose(s[q]);
                    }
#pragma GCC unroll 16
                    for (int i = 0; i < 16; ++i) {
                        unsigned char* p = first + (r + t + i - r0) * rowStep + std::ptrdiff_t(c + u) * K;
                        if constexpr (K == 1)
                            hn::StoreU(s[0][i], d, p);
                        else if constexpr (K == 3)
                            hn::StoreInterleaved3(s[0][i], s[1][i], s[2][i], d, p);
                        else
                            hn::StoreInterleaved4(s[0][i], s[1][i], s[2][i], s[3][i], d, p);
                    }
                }
        }
    }
}

void LinesToPlanesTiles(const unsigned char* lines, std::ptrdiff_t pitch, int height, int k, const int* samples,
                        int planes, unsigned char* out, std::size_t plane, int r0, int r1, int c0, int c1) {
    if (k == 1) return LinesToPlanesOf<1>(lines, pitch, height, samples, planes, out, plane, r0, r1, c0, c1);
    if (k == 3) return LinesToPlanesOf<3>(lines, pitch, height, samples, planes, out, plane, r0, r1, c0, c1);
    LinesToPlanesOf<4>(lines, pitch, height, samples, planes, out, plane, r0, r1, c0, c1);
}

void PlanesToLinesTiles(const unsigned char* in, std::ptrdiff_t columnStep, int columns, int k, const int* samples,
                        unsigned char* first, std::ptrdiff_t rowStep, int r0, int r1, int c0, int c1) {
    if (k == 1) return PlanesToLinesOf<1>(in, columnStep, columns, samples, first, rowStep, r0, r1, c0, c1);
    if (k == 3) return PlanesToLinesOf<3>(in, columnStep, columns, samples, first, rowStep, r0, r1, c0, c1);
    PlanesToLinesOf<4>(in, columnStep, columns, samples, first, rowStep, r0, r1, c0, c1);
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace krt::files
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::files {
HWY_EXPORT(LinesToPlanesTiles);
HWY_EXPORT(PlanesToLinesTiles);
}  // namespace krt::files

void FreeImageLinesToPlanesTiles8u(const unsigned char* lines, std::ptrdiff_t pitch, int height, int k,
                                   const int* samples, int planes, unsigned char* out, std::size_t plane, int r0,
                                   int r1, int c0, int c1) {
    HWY_DYNAMIC_DISPATCH(krt::files::LinesToPlanesTiles)(lines, pitch, height, k, samples, planes, out, plane, r0, r1,
                                                         c0, c1);
}
void FreeImagePlanesToLinesTiles8u(const unsigned char* in, std::ptrdiff_t columnStep, int columns, int k,
                                   const int* samples, unsigned char* first, std::ptrdiff_t rowStep, int r0, int r1,
                                   int c0, int c1) {
    HWY_DYNAMIC_DISPATCH(krt::files::PlanesToLinesTiles)(in, columnStep, columns, k, samples, first, rowStep, r0, r1,
                                                         c0, c1);
}
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE
