// In-place border fills and the border bands.
//
// The constant fill of a two-dimensional image sets the four bands of GetBorderBand
// with ippiSet. The fills that take their values from the region (replicate,
// circular, symmetric) work on rows along dimension 0:
//   1. every row whose other indices all lie in the region gets its own border
//      along dimension 0 from its region part: a repeated edge pixel, or the region
//      (mirrored) copied next to the edge and then doubled outward one period at a
//      time, so a border of any width costs a few block copies;
//   2. every other row is a whole copy of the row of step 1 that its indices map to
//      by the mode's rule.
// Corners come out of step 2 (they copy rows filled in step 1), and no source of a
// copy is ever written during the fill. Arrays of more than two dimensions run the
// same two steps over all their rows; two-dimensional ones use the row step, so
// views inside larger buffers and interleaved pixels work alike.
#include "Borders/Borders.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Borders/BordersInternal.h"
#include "NIPPI/NIppiBorder.h"
#include "NIPPI/NIppiSet.h"

using borders::Check;
using borders::HasElements;
using borders::IsDeep;

namespace {

// ---- Geometry ---------------------------------------------------------------------

// An array seen as rows along dimension 0: per dimension its extent, the region's
// start and size, and the byte step (step 0 is one pixel).
struct Grid {
    unsigned char* base = nullptr;
    int n = 0;
    CVector2<int> dims, starts, sizes;
    CVector2<std::ptrdiff_t> steps;

    bool EmptyRegion() const {
        for (int d = 0; d < n; ++d)
            if (sizes[d] == 0) return true;
        return false;
    }
    bool NoBorder() const {
        for (int d = 0; d < n; ++d)
            if (starts[d] != 0 || sizes[d] != dims[d]) return false;
        return true;
    }
};

// Pixels per memory row: the first dimension size, but never more than one row step
// holds (arrays wrapped around outside memory may count dimension 0 in samples).
int MemoryWidth(const ArrayN& a, int pixelBytes) {
    const int m = a.GetDim(0);
    if (a.GetRowStep() > 0 && pixelBytes > 0) return std::min(m, a.GetRowStep() / pixelBytes);
    return m;
}

// The grid of an array with elements. Two-dimensional arrays (and one-dimensional
// ones, a single row) use the two-dimensional region and the row step; deeper ones
// all their dimensions, with one element per pixel. "Region Size Error" unless the
// region lies in the extents.
void MakeGrid(const ArrayN& a, int pixelBytes, Grid& g) {
    g.base = a.memData;
    if (!IsDeep(a)) {
        g.n = 2;
        g.dims.Resize(2);
        g.starts.Resize(2);
        g.sizes.Resize(2);
        g.steps.Resize(2);
        g.dims[0] = MemoryWidth(a, pixelBytes);
        g.dims[1] = a.GetDim(1);
        g.starts[0] = a.roiX;
        g.starts[1] = a.roiY;
        g.sizes[0] = a.roiWidth;
        g.sizes[1] = a.roiHeight;
        g.steps[0] = pixelBytes;
        g.steps[1] = a.GetRowStep();
    } else {
        const int n = a.GetDimsNum();
        g.n = n;
        g.dims.Resize(n);
        g.starts.Resize(n);
        g.sizes.Resize(n);
        g.steps.Resize(n);
        for (int d = 0; d < n; ++d) {
            g.dims[d] = a.GetDim(d);
            g.starts[d] = a.GetStartingPoint(d);
            g.sizes[d] = a.GetRoiSize(d);
            g.steps[d] = static_cast<std::ptrdiff_t>(a.GetStep(d)) * pixelBytes;
        }
    }
    for (int d = 0; d < g.n; ++d)
        Check(g.starts[d] >= 0 && g.sizes[d] >= 0 && static_cast<long long>(g.starts[d]) + g.sizes[d] <= g.dims[d],
              "Region Size Error");
}

// Visits every row of the grid whose index d (d = 1 .. n - 1) lies in lo[d] .. hi[d] - 1,
// the last dimension slowest: f(index), entries 1 .. n - 1 of index set.
template <class F>
void ForEachRow(int n, const int* lo, const int* hi, int* index, F&& f) {
    for (int d = 1; d < n; ++d) {
        if (lo[d] >= hi[d]) return;
        index[d] = lo[d];
    }
    for (;;) {
        f(index);
        int d = 1;
        for (; d < n; ++d) {
            if (++index[d] < hi[d]) break;
            index[d] = lo[d];
        }
        if (d >= n) return;
    }
}

// ---- Pixel moves ------------------------------------------------------------------

// Pixels of N bytes of which the first W are written (W < N: four channels with
// alpha, whose border alpha is left as it was).
template <int N, int W>
struct Pixels {
    static void Copy(unsigned char* d, const unsigned char* s, std::ptrdiff_t count) {
        if (count <= 0) return;
        if constexpr (N == W) {
            std::memcpy(d, s, static_cast<std::size_t>(count) * N);
        } else {
            for (; count > 0; --count, d += N, s += N) std::memcpy(d, s, W);
        }
    }
    // d[i] = s[-i]: s is the last pixel of the source, read backwards.
    static void CopyReversed(unsigned char* d, const unsigned char* s, std::ptrdiff_t count) {
        for (; count > 0; --count, d += N, s -= N) std::memcpy(d, s, W);
    }
    // count copies of pixel p.
    static void Repeat(unsigned char* d, const unsigned char* p, std::ptrdiff_t count) {
        if (count <= 0) return;
        if constexpr (N == 1) {
            std::memset(d, *p, static_cast<std::size_t>(count));
        } else if constexpr (N != W) {
            for (; count > 0; --count, d += N) std::memcpy(d, p, W);
        } else {
            unsigned char v[N];
            std::memcpy(v, p, N);
            const std::ptrdiff_t first = std::min<std::ptrdiff_t>(count, 16);
            for (std::ptrdiff_t i = 0; i < first; ++i) std::memcpy(d + i * N, v, N);
            // Then the copies made so far are copied, doubling each time.
            for (std::ptrdiff_t done = first; done < count;) {
                const std::ptrdiff_t chunk = std::min(done, count - done);
                std::memcpy(d + done * N, d, static_cast<std::size_t>(chunk) * N);
                done += chunk;
            }
        }
    }
};

// Pixels lo .. hi - 1 of the row hold a sequence whose period divides hi - lo; fill
// pixels 0 .. lo - 1 by continuing it, doubling the copied span each time.
template <int N, int W>
void ExtendLeft(unsigned char* row, std::ptrdiff_t lo, std::ptrdiff_t hi) {
    while (lo > 0) {
        const std::ptrdiff_t have = hi - lo;
        const std::ptrdiff_t chunk = std::min(have, lo);
        Pixels<N, W>::Copy(row + (lo - chunk) * N, row + (lo - chunk + have) * N, chunk);
        lo -= chunk;
    }
}
// The same towards the right: fill pixels hi .. end - 1.
template <int N, int W>
void ExtendRight(unsigned char* row, std::ptrdiff_t lo, std::ptrdiff_t hi, std::ptrdiff_t end) {
    while (hi < end) {
        const std::ptrdiff_t chunk = std::min(hi - lo, end - hi);
        Pixels<N, W>::Copy(row + hi * N, row + lo * N, chunk);
        hi += chunk;
    }
}

// The border of one row along dimension 0: pixels 0 .. s - 1 and s + r .. n - 1 from
// the region s .. s + r - 1 (r >= 1).
template <int N, int W>
void FillRow(unsigned char* row, std::ptrdiff_t n, std::ptrdiff_t s, std::ptrdiff_t r, BorderType mode) {
    using P = Pixels<N, W>;
    unsigned char* region = row + s * N;
    const std::ptrdiff_t right = n - s - r;
    switch (mode) {
        case kBorderReplicate:
            P::Repeat(row, region, s);
            P::Repeat(region + r * N, region + (r - 1) * N, right);
            break;
        case kBorderCircular:
            ExtendLeft<N, W>(row, s, s + r);
            ExtendRight<N, W>(row, s, s + r, n);
            break;
        case kBorderSymmetric: {
            // The mirrored region next to each edge; beyond it the sequence repeats
            // with period 2r.
            const std::ptrdiff_t left = std::min(r, s);
            P::CopyReversed(row + (s - left) * N, region + (left - 1) * N, left);
            if (left == r) ExtendLeft<N, W>(row, s - r, s + r);
            const std::ptrdiff_t mirrored = std::min(r, right);
            P::CopyReversed(region + r * N, region + (r - 1) * N, mirrored);
            if (mirrored == r) ExtendRight<N, W>(row, s, s + 2 * r, n);
            break;
        }
        default:
            break;
    }
}

// Index of the region row that index j of a dimension takes: start + f(j - start).
int SourceIndex(BorderType mode, int j, int start, int size) {
    const int m = j - start;
    switch (mode) {
        case kBorderReplicate:
            return start + (m < 0 ? 0 : (m >= size ? size - 1 : m));
        case kBorderCircular:
            return start + ((m % size) + size) % size;
        default: {
            const int period = 2 * size;
            const int t = ((m % period) + period) % period;
            return start + (t < size ? t : period - 1 - t);
        }
    }
}

// Fills the border of the grid from its non-empty region by the mode (2, 3 or 4).
template <int N, int W>
void FillGrid(const Grid& g, BorderType mode) {
    const int n = g.n;
    const std::ptrdiff_t n0 = g.dims[0], s0 = g.starts[0], r0 = g.sizes[0];
    CVector2<int> index(n), lo(n), hi(n);
    auto offset = [&](const int* idx) {
        std::ptrdiff_t o = 0;
        for (int d = 1; d < n; ++d) o += idx[d] * g.steps[d];
        return o;
    };
    // 1. Rows inside the region in every dimension but the first.
    if (s0 > 0 || s0 + r0 < n0) {
        for (int d = 1; d < n; ++d) {
            lo[d] = g.starts[d];
            hi[d] = g.starts[d] + g.sizes[d];
        }
        ForEachRow(n, lo.GetData(), hi.GetData(), index.GetData(),
                   [&](const int* idx) { FillRow<N, W>(g.base + offset(idx), n0, s0, r0, mode); });
    }
    // 2. Every other row copies the row its indices map to, which step 1 filled.
    std::vector<CVector2<int>> maps;
    maps.reserve(static_cast<std::size_t>(n));
    maps.emplace_back();
    for (int d = 1; d < n; ++d) {
        maps.emplace_back(g.dims[d]);
        for (int j = 0; j < g.dims[d]; ++j) maps.back()[j] = SourceIndex(mode, j, g.starts[d], g.sizes[d]);
        lo[d] = 0;
        hi[d] = g.dims[d];
    }
    ForEachRow(n, lo.GetData(), hi.GetData(), index.GetData(), [&](const int* idx) {
        bool inside = true;
        std::ptrdiff_t from = 0;
        for (int d = 1; d < n; ++d) {
            inside = inside && idx[d] >= g.starts[d] && idx[d] < g.starts[d] + g.sizes[d];
            from += maps[static_cast<std::size_t>(d)][idx[d]] * g.steps[d];
        }
        if (!inside) Pixels<N, W>::Copy(g.base + offset(idx), g.base + from, n0);
    });
}

// The pixel shapes the fills move: N bytes, W of them written.
void FillGrid(const Grid& g, BorderType mode, int pixelBytes, int writtenBytes) {
#define KRT_BORDER_PIXEL(N, W)                  \
    if (pixelBytes == (N) && writtenBytes == (W)) \
        return FillGrid<N, W>(g, mode);
    KRT_BORDER_PIXEL(1, 1)
    KRT_BORDER_PIXEL(2, 2)
    KRT_BORDER_PIXEL(4, 4)
    KRT_BORDER_PIXEL(8, 8)
    KRT_BORDER_PIXEL(3, 3)
    KRT_BORDER_PIXEL(6, 6)
    KRT_BORDER_PIXEL(12, 12)
    KRT_BORDER_PIXEL(16, 16)
    KRT_BORDER_PIXEL(24, 24)
    KRT_BORDER_PIXEL(4, 3)
    KRT_BORDER_PIXEL(8, 6)
    KRT_BORDER_PIXEL(16, 12)
#undef KRT_BORDER_PIXEL
    borders::Check(false, "Illegal input value");
}

// Bytes of a pixel and bytes written per pixel for the layouts the region fills
// move: one channel for every type; three and four channels (four with alpha, the
// alpha kept) for the one- to four-byte types; three for double. Arrays of more
// than two dimensions: one channel only. "Illegal input value" otherwise.
template <class T>
void PixelShape(const ArrayN& a, int& bytes, int& written) {
    constexpr bool narrow = sizeof(T) <= 4;
    constexpr bool isDouble = std::is_same_v<T, double>;
    int samples = 0, colour = 0;
    switch (a.GetChannelType()) {
        case C1:
        case P1: samples = colour = 1; break;
        case C3:
            if (narrow || isDouble) samples = colour = 3;
            break;
        case C4:
            if (narrow) samples = colour = 4;
            break;
        case AC4:
            if (narrow) {
                samples = 4;
                colour = 3;
            }
            break;
        default: break;
    }
    Check(samples == 1 || (samples > 1 && !IsDeep(a)), "Illegal input value");
    bytes = samples * static_cast<int>(sizeof(T));
    written = colour * static_cast<int>(sizeof(T));
}

// Modes 2, 3 and 4 in place.
template <class T>
void FillFromRegion(ArrayNT<T>& image, BorderType mode) {
    if (!HasElements(image)) return;
    // Geometry in whole pixels of the layout (a planar layout counts one sample).
    const int geometryBytes = GetPixelChannelsNum(image.GetChannelType()) * static_cast<int>(sizeof(T));
    Grid g;
    MakeGrid(image, geometryBytes, g);
    // Nothing to take values from, or nothing to fill: the border stays as it is.
    if (g.EmptyRegion() || g.NoBorder()) return;
    int bytes = 0, written = 0;
    PixelShape<T>(image, bytes, written);
    FillGrid(g, mode, bytes, written);
}

// Mode 1.
template <class T>
void FillConstant(ArrayNT<T>& image, T value) {
    if (!HasElements(image)) return;
    if (IsDeep(image)) {
        Check(borders::IsSingleChannel(image.GetChannelType()), "Illegal input value");
        Grid g;
        MakeGrid(image, static_cast<int>(sizeof(T)), g);
        using U = typename borders::BitsOf<sizeof(T)>::type;
        const U bits = borders::Bits(value);
        const int n = g.n;
        const std::ptrdiff_t n0 = g.dims[0], s0 = g.starts[0], r0 = g.sizes[0];
        CVector2<int> index(n), lo(n), hi(n);
        for (int d = 1; d < n; ++d) {
            lo[d] = 0;
            hi[d] = g.dims[d];
        }
        ForEachRow(n, lo.GetData(), hi.GetData(), index.GetData(), [&](const int* idx) {
            bool inside = true;
            std::ptrdiff_t o = 0;
            for (int d = 1; d < n; ++d) {
                inside = inside && idx[d] >= g.starts[d] && idx[d] < g.starts[d] + g.sizes[d];
                o += idx[d] * g.steps[d];
            }
            U* row = reinterpret_cast<U*>(g.base + o);
            if (inside) {
                std::fill_n(row, s0, bits);
                std::fill_n(row + s0 + r0, n0 - s0 - r0, bits);
            } else {
                std::fill_n(row, n0, bits);
            }
        });
        return;
    }
    // The bands of a layout of several planes would run over the other planes.
    Check(GetChannelPlanesNum(image.GetChannelType()) == 1, "Illegal input value");
    Grid g;
    MakeGrid(image, GetPixelChannelsNum(image.GetChannelType()) * static_cast<int>(sizeof(T)), g);
    const BorderSide order[4] = {kBorderSideTop, kBorderSideRight, kBorderSideLeft, kBorderSideBottom};
    for (BorderSide side : order) {
        Array2dT<T> band;
        GetBorderBand(image, band, side);
        Exception::VerifyIPP(ippiSet(band, value), __FILE__, __LINE__);
    }
}

// FillBorders: mode 3 through IPP's in-place replication, the rest by FillBordersT.
template <class T>
void FillBordersWithIpp(ArrayNT<T>& image, BorderType mode, T value) {
    if (mode == kBorderReplicate && HasElements(image) && !IsDeep(image)) {
        Grid g;
        MakeGrid(image, GetPixelChannelsNum(image.GetChannelType()) * static_cast<int>(sizeof(T)), g);
        // IPP needs a region to replicate.
        if (g.EmptyRegion()) return;
        Array2dT<T> view;
        view = image;
        Exception::VerifyIPP(ippiCopyReplicateBorder(view), __FILE__, __LINE__);
        return;
    }
    FillBordersT<T>(image, mode, value);
}

}  // namespace

template <class T>
void GetBorderBand(const ArrayNT<T>& image, Array2dT<T>& band, BorderSide side) {
    Check(side >= 0 && side <= 3, "unsupported value");
    Check(!IsDeep(image), "Dimension mismatch");
    // A layout of several planes is seen as one channel over the stacked rows.
    const eChannelsType layout = image.GetChannelType();
    const int samples = GetChannelPlanesNum(layout) > 1 ? 1 : GetPixelChannelsNum(layout);
    const int m = MemoryWidth(image, samples * static_cast<int>(sizeof(T)));
    const int n = image.GetDim(1);
    const int x = image.roiX, y = image.roiY, w = image.roiWidth, h = image.roiHeight;
    Roi2d<int> rect;
    switch (side) {
        case kBorderSideRight: rect = Roi2d<int>(x + w, 0, m - x - w, n); break;
        case kBorderSideTop: rect = Roi2d<int>(x, 0, w, y); break;
        case kBorderSideLeft: rect = Roi2d<int>(0, 0, x, n); break;
        default: rect = Roi2d<int>(x, y + h, w, n - y - h); break;
    }
    Array2dT<T> whole, memory;
    whole = image;
    whole.GetMemView(memory);
    memory.GetRoiView(rect, band);
}

template <class T>
void FillBordersT(ArrayNT<T>& image, BorderType mode, std::type_identity_t<T> value) {
    Check(static_cast<unsigned>(mode) <= 4u, "unsupported value");
    switch (mode) {
        case kBorderNone: return;
        case kBorderConstant: FillConstant<T>(image, value); return;
        default: FillFromRegion<T>(image, mode); return;
    }
}

template <class T>
void FillBordersReplicate(ArrayNT<T>& image) {
    FillFromRegion<T>(image, kBorderReplicate);
}

template <class T>
void FillBordersCircular(ArrayNT<T>& image) {
    FillFromRegion<T>(image, kBorderCircular);
}

void FillBorders(ArrayNT<unsigned char>& image, BorderType mode, unsigned char value) {
    FillBordersWithIpp(image, mode, value);
}
void FillBorders(ArrayNT<signed char>& image, BorderType mode, signed char value) {
    FillBordersWithIpp(image, mode, value);
}
void FillBorders(ArrayNT<unsigned short>& image, BorderType mode, unsigned short value) {
    FillBordersWithIpp(image, mode, value);
}
void FillBorders(ArrayNT<short>& image, BorderType mode, short value) { FillBordersWithIpp(image, mode, value); }
void FillBorders(ArrayNT<float>& image, BorderType mode, float value) { FillBordersWithIpp(image, mode, value); }
// No in-place replication of 8-byte elements in IPP: every mode by FillBordersT.
void FillBorders(ArrayNT<double>& image, BorderType mode, double value) { FillBordersT<double>(image, mode, value); }

#define KRT_INSTANTIATE_BORDERS(T)                                                     \
    template void GetBorderBand<T>(const ArrayNT<T>&, Array2dT<T>&, BorderSide);       \
    template void FillBordersT<T>(ArrayNT<T>&, BorderType, std::type_identity_t<T>);   \
    template void FillBordersReplicate<T>(ArrayNT<T>&);                                \
    template void FillBordersCircular<T>(ArrayNT<T>&);
KRT_BORDER_TYPES(KRT_INSTANTIATE_BORDERS)
