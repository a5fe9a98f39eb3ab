// Distance transforms: the two-dimensional ones through the platform's distance maps,
// the N-dimensional exact Euclidean transform by separable lower envelopes of
// parabolas (one pass per dimension) and the N-dimensional chamfer transform by two
// raster passes over a framed work copy.
//
// The exact Euclidean transform: squared distances in 64 bits; the first dimension by
// two sweeps along its contiguous lines, every later one by envelopes along lines that
// lie `stride` apart, taken kBwDistTile neighbours at a time through a small tile so
// that memory is read in runs. Lines are independent: they are split over the thread
// pool and the result does not depend on its size.
#include "Morphology/BwDist.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>

#include "Exception.h"
#include "MatLink.h"
#include "PoolArena.h"
#include "Memalloc.h"
#include "Vector2.h"
#include "ipp.h"

namespace {

bool BwDistSameRoi(const ArrayN& a, const ArrayN& b) {
    const CVector2<int>& x = a.GetRoiSizes();
    const CVector2<int>& y = b.GetRoiSizes();
    bool same = x.GetSize() == y.GetSize();
    for (int i = 0; same && i < x.GetSize(); ++i) same = x[i] == y[i];
    return same;
}

// Plane regions of equal sizes; false when both are empty (nothing to do).
bool BwDistCheckPlanes(const ArrayN& src, const ArrayN& dst) {
    const long long a = static_cast<long long>(src.GetWidth()) * src.GetHeight();
    const long long b = static_cast<long long>(dst.GetWidth()) * dst.GetHeight();
    if (a == 0 && b == 0) return false;
    Require(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight(), "Sizes mismatch: Src, Dst");
    return true;
}

IppiSize BwDistRoi(const ArrayN& a) { return IppiSize{a.GetWidth(), a.GetHeight()}; }

// A new array of bw's dimensions: 255 where bw is 0, 0 elsewhere (the platform's
// comparison over the contiguous elements, in runs that fit its int sizes).
void BwDistClearMask(const ArrayNT<unsigned char>& bw, ArrayNT<unsigned char>& mask) {
    mask.Init(bw.GetDims());
    const long long n = bw.GetNumEl();
    const unsigned char* s = bw.GetData();
    unsigned char* c = mask.GetData();
    const long long run = 1LL << 30;
    for (long long at = 0; at < n; at += run) {
        const int len = static_cast<int>(std::min(run, n - at));
        CheckIpp(ippiCompareC_8u_C1R(s + at, len, 0, c + at, len, IppiSize{len, 1}, ippCmpEq));
    }
}

// ---- exact Euclidean distance in N dimensions ----------------------------------------

inline std::int64_t BwDistFloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// Lower envelope of the parabolas (x - i)^2 + f(i) over one line of m values; o(x) is
// the envelope's value at x. With `inDouble` (every |u^2 - i^2 + f(u) - f(i)| below
// 2^53) the separation of two parabolas is the floor of a double quotient: within
// 1 / den below an integer the rounded quotient stays below it, so the floor is the
// integer division's.
void BwDistEnvelope(const std::int64_t* f, std::int64_t* o, int m, int* s, std::int64_t* t, bool inDouble) {
    auto value = [f](std::int64_t x, int i) {
        const std::int64_t d = x - i;
        return d * d + f[i];
    };
    int q = 0;
    s[0] = 0;
    t[0] = 0;
    for (int u = 1; u < m; ++u) {
        while (q >= 0 && value(t[q], s[q]) > value(t[q], u)) --q;
        if (q < 0) {
            q = 0;
            s[0] = u;
            t[0] = 0;
        } else {
            const std::int64_t i = s[q];
            const std::int64_t num = static_cast<std::int64_t>(u) * u - i * i + f[u] - f[i];
            const std::int64_t den = 2 * (u - i);
            std::int64_t w;
            if (inDouble) {
                // The floor by truncation and one step down for negative quotients.
                const double quotient = static_cast<double>(num) / static_cast<double>(den);
                w = static_cast<std::int64_t>(quotient);
                if (quotient < static_cast<double>(w)) --w;
            } else {
                w = BwDistFloorDiv(num, den);
            }
            ++w;
            if (w < m) {
                ++q;
                s[q] = u;
                t[q] = w;
            }
        }
    }
    for (int u = m - 1; u >= 0; --u) {
        o[u] = value(u, s[q]);
        if (u == t[q]) --q;
    }
}

// Squared distance along one contiguous line to its nearest set element, `far`
// without one.
void BwDistFirstLine(const unsigned char* b, std::int64_t* d, int m, std::int64_t far) {
    int last = -1;
    for (int x = 0; x < m; ++x) {
        if (b[x] != 0) last = x;
        d[x] = last < 0 ? -1 : x - last;
    }
    last = -1;
    for (int x = m - 1; x >= 0; --x) {
        if (b[x] != 0) last = x;
        std::int64_t v = d[x];
        if (last >= 0 && (v < 0 || last - x < v)) v = last - x;
        d[x] = v < 0 ? far : v * v;
    }
}

// The pool's size, within what the process may run at once.
int BwDistWorkers() { return std::max(1, std::min(GetThreadPoolSize(), tbb::info::default_concurrency())); }

// Neighbouring lines taken together along a strided dimension.
const int kBwDistTile = 16;

// Scratch of one worker for the envelopes of up to kBwDistTile lines of length m.
class BwDistTileWork {
public:
    explicit BwDistTileWork(int m)
        : tile_(static_cast<size_t>(m) * kBwDistTile), f_(static_cast<size_t>(m)), o_(static_cast<size_t>(m)),
          t_(static_cast<size_t>(m)), s_(static_cast<size_t>(m)) {}
    // The `lanes` lines starting at `first`, elements `stride` apart, m long.
    void Run(std::int64_t* first, long long stride, int m, int lanes, bool inDouble) {
        for (int x = 0; x < m; ++x) {
            const std::int64_t* from = first + x * stride;
            std::int64_t* to = tile_.data() + static_cast<size_t>(x) * kBwDistTile;
            for (int l = 0; l < lanes; ++l) to[l] = from[l];
        }
        for (int l = 0; l < lanes; ++l) {
            for (int x = 0; x < m; ++x) f_[static_cast<size_t>(x)] = tile_[static_cast<size_t>(x) * kBwDistTile + l];
            BwDistEnvelope(f_.data(), o_.data(), m, s_.data(), t_.data(), inDouble);
            for (int x = 0; x < m; ++x) tile_[static_cast<size_t>(x) * kBwDistTile + l] = o_[static_cast<size_t>(x)];
        }
        for (int x = 0; x < m; ++x) {
            const std::int64_t* from = tile_.data() + static_cast<size_t>(x) * kBwDistTile;
            std::int64_t* to = first + x * stride;
            for (int l = 0; l < lanes; ++l) to[l] = from[l];
        }
    }

private:
    std::vector<std::int64_t> tile_, f_, o_, t_;
    std::vector<int> s_;
};

// ---- chamfer distance in N dimensions ------------------------------------------------

float BwDistChamferWeight(int metric, int changed) {
    switch (metric) {
        case dmEuclidean:
        case dmQuasiEuclidean: return std::sqrt(static_cast<float>(changed));
        case dmCityBlock: return static_cast<float>(changed);
        default: return 1.0f;
    }
}

void BwDistEuclideanOwn(const ArrayNT<unsigned char>& src, ArrayNT<float>& dst, bool squaresInSingle);

}  // namespace

void BwDistEuclidean2d(const Array2dT<unsigned char>& src, Array2dT<float>& dst) {
    if (!BwDistCheckPlanes(src, dst)) return;
    int size = 0;
    const IppStatus sized = ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(BwDistRoi(src), &size);
    if (sized == ippStsSizeErr) {
        // Rows too long for the platform's work buffer, whose size is an int of bytes
        // (about 32 a column, so from some 67 million columns on): the library's own
        // passes from the zero pixels, rounded as the platform rounds.
        const int w = src.GetWidth(), h = src.GetHeight();
        CVector2<int> dims(2);
        dims[0] = w;
        dims[1] = h;
        ArrayNT<unsigned char> zeros(dims);
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = src.GetRowData(y);
            unsigned char* z = zeros.GetData() + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = 0; x < w; ++x) z[x] = row[x] == 0 ? 1 : 0;
        }
        if (BwDistSameRoi(zeros, dst)) {
            BwDistEuclideanOwn(zeros, dst, false);
            return;
        }
        ArrayNT<float> plane(dims);
        BwDistEuclideanOwn(zeros, plane, false);
        for (int y = 0; y < h; ++y)
            std::copy_n(plane.GetData() + static_cast<std::ptrdiff_t>(y) * w, w, dst.GetRowData(y));
        return;
    }
    CheckIpp(sized);
    // Work buffer without initialisation (the transform writes before it reads).
    const IppsBlock<Ipp8u> buffer = IppsAllocate<Ipp8u>(size);
    CheckIpp(ippiTrueDistanceTransform_8u32f_C1R(src.GetRowData(0), src.GetRowStep(), dst.GetRowData(0),
                                                 dst.GetRowStep(), BwDistRoi(src), buffer.get()));
}

void BwDistFastMarching2d(const Array2dT<unsigned char>& src, Array2dT<float>& dst, float radius) {
    if (!BwDistCheckPlanes(src, dst)) return;
    int size = 0;
    CheckIpp(ippiFastMarchingGetBufferSize_8u32f_C1R(BwDistRoi(src), &size));
    const IppsBlock<Ipp8u> buffer = IppsAllocate<Ipp8u>(size);
    CheckIpp(ippiFastMarching_8u32f_C1R(src.GetRowData(0), src.GetRowStep(), dst.GetRowData(0), dst.GetRowStep(),
                                        BwDistRoi(src), radius, buffer.get()));
}

void BwDistChamfer2d(const Array2dT<unsigned char>& src, Array2dT<float>& dst, int metric, int maskCode) {
    Require(metric >= dmEuclidean && metric <= dmQuasiEuclidean, "Illegal value");
    if (metric == dmCityBlock || metric == dmChessboard) Require(maskCode == 1 || maskCode == 3, "Illegal value");
    if (metric == dmEuclidean) {
        BwDistEuclidean2d(src, dst);
        return;
    }
    if (!BwDistCheckPlanes(src, dst)) return;
    Ipp32f metrics[3] = {1.0f, 1.41421354f, 0.0f};
    if (metric == dmQuasiEuclidean || maskCode == 1) {
        if (metric != dmQuasiEuclidean)
            CheckIpp(ippiGetDistanceTransformMask_32f(3, metric == dmCityBlock ? ippiNormL1 : ippiNormInf, metrics));
        CheckIpp(ippiDistanceTransform_3x3_8u32f_C1R(src.GetRowData(0), src.GetRowStep(), dst.GetRowData(0),
                                                     dst.GetRowStep(), BwDistRoi(src), metrics));
    } else {
        CheckIpp(ippiGetDistanceTransformMask_32f(5, metric == dmCityBlock ? ippiNormL1 : ippiNormInf, metrics));
        CheckIpp(ippiDistanceTransform_5x5_8u32f_C1R(src.GetRowData(0), src.GetRowStep(), dst.GetRowData(0),
                                                     dst.GetRowStep(), BwDistRoi(src), metrics));
    }
}

namespace {

// The exact Euclidean transform of the library's own passes (from the non-zero elements
// of src). The root of each square: with `squaresInSingle` of the square rounded to
// single precision first (the volumes' rule), otherwise of the exact square, rounded once
// (the plane transform's).
void BwDistEuclideanOwn(const ArrayNT<unsigned char>& src, ArrayNT<float>& dst, bool squaresInSingle) {
    Require(BwDistSameRoi(src, dst), "Sizes mismatch: Src, Dst");
    const long long count = src.GetNumRoiEl();
    if (count == 0) return;
    CVector2<int> dims;
    dims.Copy(src.GetRoiSizes());
    const int n = dims.GetSize();
    // Whole arrays are read and written in place; a region goes through a copy.
    ArrayNT<unsigned char> bw;
    const unsigned char* b = src.GetData();
    if (src.GetNumEl() != count) {
        bw.Init(dims);
        bw.CopyRoi(src);
        b = bw.GetData();
    }
    // Squared distances; far where no feature has been reached yet.
    const IppsBlock<std::int64_t> squares = IppsAllocate<std::int64_t>(count);
    std::int64_t* d = squares.get();
    // Separations in double while every numerator stays below 2^53 (squares of the
    // line lengths and twice `far` below, under 2^50 together).
    double bound = 0;
    for (int k = 0; k < n; ++k) bound += 4.0 * dims[k] * dims[k];
    const bool inDouble = bound < 0x1p50;
    // An element without a set one gets `far` plus squares along the later dimensions:
    // at least far, and far exceeds every squared distance within the array.
    std::int64_t far = 1;
    for (int k = 0; k < n; ++k) far += static_cast<std::int64_t>(dims[k] - 1) * (dims[k] - 1);
    const int workers = BwDistWorkers();
    // First dimension (contiguous lines): the distance along the line to the nearest set
    // element, forward then backward, squared.
    const int m0 = dims[0];
    const long long lines0 = count / m0;
    ExecuteInPool(workers, [&] {
        tbb::parallel_for(tbb::blocked_range<long long>(0, lines0, std::max(1LL, 4096LL / m0)),
                          [&](const tbb::blocked_range<long long>& r) {
                              for (long long line = r.begin(); line != r.end(); ++line)
                                  BwDistFirstLine(b + line * m0, d + line * m0, m0, far);
                          });
    });
    // Every further dimension: lines of length m, `stride` apart in memory, `stride`
    // consecutive lines per block of m * stride elements. kBwDistTile neighbouring lines
    // at a time are copied to a tile (the same x of each line side by side), so memory is
    // read and written in runs.
    long long stride = m0;
    for (int k = 1; k < n; ++k) {
        const int m = dims[k];
        const long long block = stride * m;
        if (m > 1) {
            const long long tilesPerBlock = (stride + kBwDistTile - 1) / kBwDistTile;
            const long long tiles = (count / block) * tilesPerBlock;
            ExecuteInPool(workers, [&] {
                tbb::parallel_for(tbb::blocked_range<long long>(0, tiles, std::max(1LL, 256LL / m)),
                                  [&](const tbb::blocked_range<long long>& r) {
                                      BwDistTileWork work(m);
                                      for (long long tile = r.begin(); tile != r.end(); ++tile) {
                                          const long long start = (tile / tilesPerBlock) * block;
                                          const long long j0 = (tile % tilesPerBlock) * kBwDistTile;
                                          const int lanes = static_cast<int>(std::min<long long>(kBwDistTile, stride - j0));
                                          work.Run(d + start + j0, stride, m, lanes, inDouble);
                                      }
                                  });
            });
        }
        stride = block;
    }
    // Squares rounded once to single precision, then the square root.
    ArrayNT<float> out;
    float* r = dst.GetData();
    const bool direct = dst.GetNumEl() == count;
    if (!direct) {
        out.Init(dims);
        r = out.GetData();
    }
    const float infinity = std::numeric_limits<float>::infinity();
    ExecuteInPool(workers, [&] {
        tbb::parallel_for(tbb::blocked_range<long long>(0, count, 1 << 16), [&](const tbb::blocked_range<long long>& q) {
            for (long long i = q.begin(); i != q.end(); ++i)
                r[i] = d[i] >= far           ? infinity
                       : squaresInSingle ? std::sqrt(static_cast<float>(d[i]))
                                         : static_cast<float>(std::sqrt(static_cast<double>(d[i])));
        });
    });
    if (!direct) dst.CopyRoi(out);
}

}  // namespace

void BwDistEuclideanN(const ArrayNT<unsigned char>& src, ArrayNT<float>& dst) { BwDistEuclideanOwn(src, dst, true); }

void BwDistChamferN(const ArrayNT<unsigned char>& src, ArrayNT<float>& dst, int metric) {
    Require(BwDistSameRoi(src, dst), "Sizes mismatch: Src, Dst");
    Require(metric >= dmEuclidean && metric <= dmQuasiEuclidean, "Illegal value");
    const long long count = src.GetNumRoiEl();
    if (count == 0) return;
    const int n = src.GetRoiSizes().GetSize();
    CVector2<int> dims;
    dims.Copy(src.GetRoiSizes());
    ArrayNT<unsigned char> bw(dims);
    bw.CopyRoi(src);
    // Work copy framed by one element of +Inf in every dimension.
    std::vector<long long> padded(static_cast<size_t>(n)), steps(static_cast<size_t>(n));
    long long total = 1;
    for (int k = 0; k < n; ++k) {
        padded[static_cast<size_t>(k)] = dims[k] + 2LL;
        steps[static_cast<size_t>(k)] = total;
        total *= padded[static_cast<size_t>(k)];
    }
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<float> work(static_cast<size_t>(total), infinity);
    // Neighbours before the element in linear order (the forward half) with their
    // weights; the backward pass takes the same ones negated.
    std::vector<long long> offsets;
    std::vector<float> weights;
    long long cells = 1;
    for (int k = 0; k < n; ++k) cells *= 3;
    for (long long c = 0; c < cells; ++c) {
        long long rest = c, offset = 0;
        int changed = 0;
        for (int k = 0; k < n; ++k) {
            const int dk = static_cast<int>(rest % 3) - 1;
            rest /= 3;
            offset += dk * steps[static_cast<size_t>(k)];
            changed += dk != 0;
        }
        if (offset < 0) {
            offsets.push_back(offset);
            weights.push_back(BwDistChamferWeight(metric, changed));
        }
    }
    const size_t neighbours = offsets.size();
    // Rows: the runs along the first dimension; row r starts at `RowStart(r)`.
    const long long rows = count / dims[0];
    auto rowStart = [&](long long r) {
        long long offset = steps[0];
        for (int k = 1; k < n; ++k) {
            offset += (r % dims[k] + 1) * steps[static_cast<size_t>(k)];
            r /= dims[k];
        }
        return offset;
    };
    const unsigned char* b = bw.GetData();
    for (long long r = 0; r < rows; ++r) {
        float* w = work.data() + rowStart(r);
        const unsigned char* s = b + r * dims[0];
        for (int x = 0; x < dims[0]; ++x) w[x] = s[x] != 0 ? 0.0f : infinity;
    }
    for (long long r = 0; r < rows; ++r) {
        float* w = work.data() + rowStart(r);
        for (int x = 0; x < dims[0]; ++x) {
            float v = w[x];
            for (size_t k = 0; k < neighbours; ++k) {
                const float c = w[x + offsets[k]] + weights[k];
                if (c < v) v = c;
            }
            w[x] = v;
        }
    }
    for (long long r = rows - 1; r >= 0; --r) {
        float* w = work.data() + rowStart(r);
        for (int x = dims[0] - 1; x >= 0; --x) {
            float v = w[x];
            for (size_t k = 0; k < neighbours; ++k) {
                const float c = w[x - offsets[k]] + weights[k];
                if (c < v) v = c;
            }
            w[x] = v;
        }
    }
    ArrayNT<float> out(dims);
    float* o = out.GetData();
    for (long long r = 0; r < rows; ++r) {
        const float* w = work.data() + rowStart(r);
        for (int x = 0; x < dims[0]; ++x) o[r * dims[0] + x] = w[x];
    }
    dst.CopyRoi(out);
}

void BwDistMap(const ArrayNT<unsigned char>& bw, ArrayNT<float>& dst, int metric, bool toClear) {
    if (bw.GetDimsNum() <= 2) {
        // The plane transforms measure from zero pixels.
        Array2dT<unsigned char> sources;
        if (toClear) {
            sources = bw;
        } else {
            ArrayNT<unsigned char> complement;
            BwDistClearMask(bw, complement);
            sources = complement;
        }
        Array2dT<float> plane;
        plane = dst;
        if (metric == dmEuclidean)
            BwDistEuclidean2d(sources, plane);
        else if (metric == dmFastMarching)
            BwDistFastMarching2d(sources, plane, 0.05f);
        else
            BwDistChamfer2d(sources, plane, metric, 3);
        return;
    }
    // The N-dimensional transforms measure from set elements.
    ArrayNT<unsigned char> sources;
    if (toClear) {
        BwDistClearMask(bw, sources);
    } else {
        sources = bw;
    }
    if (metric == dmEuclidean)
        BwDistEuclideanN(sources, dst);
    else
        BwDistChamferN(sources, dst, metric);
}
