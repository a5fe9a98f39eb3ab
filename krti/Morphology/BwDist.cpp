// Distance transforms: the two-dimensional ones through the platform's distance maps,
// the N-dimensional exact Euclidean transform by separable lower envelopes of
// parabolas (one pass per dimension) and the N-dimensional chamfer transform by two
// raster passes over a framed work copy.
#include "Morphology/BwDist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Exception.h"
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

const std::int64_t kBwDistFar = std::numeric_limits<std::int64_t>::max();

inline std::int64_t BwDistFloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// Lower envelope of the parabolas (x - i)^2 + f(i) over one line of m values, far
// values taking no part; o(x) is the envelope's value at x (far when every f is far).
void BwDistEnvelope(const std::int64_t* f, std::int64_t* o, int m, int* s, std::int64_t* t) {
    auto value = [f](std::int64_t x, int i) {
        const std::int64_t d = x - i;
        return f[i] == kBwDistFar ? kBwDistFar : d * d + f[i];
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
        } else if (f[u] != kBwDistFar && f[s[q]] != kBwDistFar) {
            const std::int64_t i = s[q];
            const std::int64_t w =
                1 + BwDistFloorDiv(static_cast<std::int64_t>(u) * u - i * i + f[u] - f[i], 2 * (u - i));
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

// ---- chamfer distance in N dimensions ------------------------------------------------

float BwDistChamferWeight(int metric, int changed) {
    switch (metric) {
        case dmEuclidean:
        case dmQuasiEuclidean: return std::sqrt(static_cast<float>(changed));
        case dmCityBlock: return static_cast<float>(changed);
        default: return 1.0f;
    }
}

}  // namespace

void BwDistEuclidean2d(const Array2dT<unsigned char>& src, Array2dT<float>& dst) {
    if (!BwDistCheckPlanes(src, dst)) return;
    int size = 0;
    CheckIpp(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(BwDistRoi(src), &size));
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

void BwDistEuclideanN(const ArrayNT<unsigned char>& src, ArrayNT<float>& dst) {
    Require(BwDistSameRoi(src, dst), "Sizes mismatch: Src, Dst");
    const long long count = src.GetNumRoiEl();
    if (count == 0) return;
    CVector2<int> dims;
    dims.Copy(src.GetRoiSizes());
    ArrayNT<unsigned char> bw(dims);
    bw.CopyRoi(src);
    // Squared distances; far where no feature has been reached yet.
    std::vector<std::int64_t> d(static_cast<size_t>(count));
    const unsigned char* b = bw.GetData();
    for (long long i = 0; i < count; ++i) d[static_cast<size_t>(i)] = b[i] != 0 ? 0 : kBwDistFar;
    int longest = 1;
    for (int k = 0; k < dims.GetSize(); ++k) longest = std::max(longest, dims[k]);
    std::vector<std::int64_t> f(static_cast<size_t>(longest)), o(static_cast<size_t>(longest)),
        t(static_cast<size_t>(longest));
    std::vector<int> s(static_cast<size_t>(longest));
    // One envelope pass along each dimension: lines of length m, `stride` apart in
    // memory, `inner` consecutive lines per block of m * stride elements.
    long long stride = 1;
    for (int k = 0; k < dims.GetSize(); ++k) {
        const int m = dims[k];
        const long long block = stride * m;
        if (m > 1) {
            for (long long start = 0; start < count; start += block)
                for (long long j = 0; j < stride; ++j) {
                    std::int64_t* line = d.data() + start + j;
                    for (int x = 0; x < m; ++x) f[static_cast<size_t>(x)] = line[x * stride];
                    BwDistEnvelope(f.data(), o.data(), m, s.data(), t.data());
                    for (int x = 0; x < m; ++x) line[x * stride] = o[static_cast<size_t>(x)];
                }
        }
        stride = block;
    }
    // Squares rounded once to single precision, then the square root.
    ArrayNT<float> out(dims);
    float* r = out.GetData();
    const float infinity = std::numeric_limits<float>::infinity();
    for (long long i = 0; i < count; ++i) {
        const std::int64_t v = d[static_cast<size_t>(i)];
        r[i] = v == kBwDistFar ? infinity : std::sqrt(static_cast<float>(v));
    }
    dst.CopyRoi(out);
}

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
