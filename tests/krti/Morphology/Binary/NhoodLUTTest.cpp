// Neighbourhood tables on the engine's own arrays: a single pixel's indices in both
// numberings, the region counting and not the memory around it, refused lengths, and
// the 512-entry pass split over the pool against plain index sums.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "Morphology/NhoodLUT.h"
#include "VectorNT.h"

namespace {

std::vector<int> NhoodIndices(const Array2dT<unsigned char>& src, int length, bool columnOrder) {
    std::vector<int> entries(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) entries[i] = i;
    VectorNT<int> lut;
    lut.InitData(entries.data(), Size2d<int>(length, 1), C1);
    Array2dT<int> dst(Size2d<int>(src.GetWidth(), src.GetHeight()), C1);
    ComputeNhoodLut(src, lut, dst, columnOrder);
    std::vector<int> out;
    for (int y = 0; y < dst.GetHeight(); ++y)
        for (int x = 0; x < dst.GetWidth(); ++x) out.push_back(dst.GetRowData(y)[x]);
    return out;
}

Array2dT<unsigned char> NhoodImage(int w, int h) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = 0;
    return a;
}

}  // namespace

TEST(NhoodLut, SinglePixelIndices) {
    Array2dT<unsigned char> a = NhoodImage(5, 5);
    a.GetRowData(2)[2] = 255;
    // Row-first numbering: (dx, dy) of the set pixel seen from each neighbour.
    std::vector<int> expect(25, 0);
    auto at = [&](int x, int y) -> int& { return expect[x + 5 * y]; };
    at(2, 2) = 16, at(3, 3) = 1, at(2, 3) = 2, at(1, 3) = 4, at(3, 2) = 8, at(1, 2) = 32, at(3, 1) = 64,
              at(2, 1) = 128, at(1, 1) = 256;
    EXPECT_EQ(NhoodIndices(a, 512, false), expect);
    std::vector<int> col(25, 0);
    auto cat = [&](int x, int y) -> int& { return col[x + 5 * y]; };
    cat(2, 2) = 16, cat(3, 3) = 1, cat(2, 3) = 8, cat(1, 3) = 64, cat(3, 2) = 2, cat(1, 2) = 128, cat(3, 1) = 4,
               cat(2, 1) = 32, cat(1, 1) = 256;
    EXPECT_EQ(NhoodIndices(a, 512, true), col);
    std::vector<int> two(25, 0);
    two[2 + 5 * 2] = 1, two[1 + 5 * 2] = 2, two[2 + 5 * 1] = 4, two[1 + 5 * 1] = 8;
    EXPECT_EQ(NhoodIndices(a, 16, false), two);
}

TEST(NhoodLut, RegionNotMemory) {
    // A 3 x 1 region inside a set frame: the frame is never read.
    Array2dT<unsigned char> a(Size2d<int>(5, 3), C1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) a.GetRowData(y)[x] = 1;
    a.GetRowData(1)[2] = 0;
    Array2dT<unsigned char> view;
    a.GetRoiView(Roi2d<int>(1, 1, 3, 1), view);
    EXPECT_EQ(NhoodIndices(view, 512, false), (std::vector<int>{16, 8 + 32, 16}));
    EXPECT_EQ(NhoodIndices(view, 16, false), (std::vector<int>{1, 2, 1}));
}

TEST(NhoodLut, RefusedLengths) {
    Array2dT<unsigned char> a = NhoodImage(3, 3);
    for (int n : {15, 17, 256}) {
        std::vector<int> entries(static_cast<size_t>(n), 7);
        VectorNT<int> lut;
        lut.InitData(entries.data(), Size2d<int>(n, 1), C1);
        Array2dT<int> dst(Size2d<int>(3, 3), C1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) dst.GetRowData(y)[x] = -1;
        try {
            ComputeNhoodLut(a, lut, dst, false);
            ADD_FAILURE() << n;
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetErrMessage(), "Error Message: LUT size must be 16 or 512");
        }
        EXPECT_EQ(dst.GetRowData(1)[1], -1);
    }
}

namespace {

// The index of every pixel by the plain sum over its nine neighbours (outside clear):
// (dx, dy) weighs 2^((dx+1) + 3(dy+1)), or in column order 2^(3(dx+1) + (dy+1)).
std::vector<int> NhoodPlainIndices(const std::vector<unsigned char>& v, int w, int h, bool columnOrder) {
    const long fw = w + 2;
    std::vector<unsigned char> f(static_cast<size_t>(fw) * (h + 2), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.data()[fw * (y + 1) + x + 1] = v.data()[static_cast<size_t>(w) * y + x] != 0;
    int k[9];  // (dx, dy) at 3 (dy + 1) + (dx + 1)
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            k[3 * (dy + 1) + dx + 1] = 1 << (columnOrder ? 3 * (dx + 1) + (dy + 1) : (dx + 1) + 3 * (dy + 1));
    std::vector<int> out(v.size());
    int* o = out.data();
    for (int y = 0; y < h; ++y) {
        const unsigned char *c = f.data() + fw * (y + 1) + 1, *u = c - fw, *d = c + fw;
        for (int x = 0; x < w; ++x, ++c, ++u, ++d, ++o)
            *o = u[-1] * k[0] + u[0] * k[1] + u[1] * k[2] + c[-1] * k[3] + c[0] * k[4] + c[1] * k[5] + d[-1] * k[6] +
                 d[0] * k[7] + d[1] * k[8];
    }
    return out;
}

// ComputeNhoodLut of a 512-entry table on a pool of `threads`, row by row.
template <class T>
std::vector<T> NhoodOnPool(const std::vector<unsigned char>& v, int w, int h, const std::vector<T>& entries,
                           bool columnOrder, int threads) {
    SetThreadPoolSize(threads);
    Array2dT<unsigned char> src(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y) std::memcpy(src.GetRowData(y), v.data() + static_cast<size_t>(w) * y, static_cast<size_t>(w));
    VectorNT<T> lut;
    lut.InitData(entries.data(), Size2d<int>(512, 1), C1);
    Array2dT<T> dst(Size2d<int>(w, h), C1);
    ComputeNhoodLut(src, lut, dst, columnOrder);
    std::vector<T> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(w) * y, dst.GetRowData(y), sizeof(T) * static_cast<size_t>(w));
    return out;
}

}  // namespace

// 512-entry tables on images the pool splits into strips (about 4 M pixels, odd widths)
// and on a thin one, in both numberings, on 1 and 4 threads: a byte table of two values
// (read as bits), a byte table of many values and a double table (read per pixel),
// against the table at the plain index.
TEST(NhoodLut, PoolStripsAgainstPlainIndices) {
    const int saved = GetThreadPoolSize();
    std::vector<unsigned char> two(512), many(512);
    std::vector<double> real(512);
    for (int i = 0; i < 512; ++i) {
        two[i] = __builtin_popcount(static_cast<unsigned>(i)) >= 5 ? 200 : 3;
        many[i] = static_cast<unsigned char>((i * 37) & 255);
        real[i] = i / 7.0 - 20;
    }
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{2047, 2001}, {997, 31}}) {
        std::vector<unsigned char> v(static_cast<size_t>(w) * h);
        std::uint32_t s = static_cast<std::uint32_t>(w);
        for (unsigned char* e = v.data(), *end = e + v.size(); e != end; ++e)
            *e = ((s = s * 1664525u + 1013904223u) >> 24) % 3 == 0 ? 0 : 255;
        for (bool columnOrder : {false, true}) {
            const std::vector<int> index = NhoodPlainIndices(v, w, h, columnOrder);
            std::vector<unsigned char> expectTwo(v.size()), expectMany(v.size());
            std::vector<double> expectReal(v.size());
            for (size_t i = 0, n = v.size(); i < n; ++i) {
                expectTwo.data()[i] = two.data()[index.data()[i]];
                expectMany.data()[i] = many.data()[index.data()[i]];
                expectReal.data()[i] = real.data()[index.data()[i]];
            }
            for (int threads : {1, 4}) {
                const std::string at = std::to_string(w) + " x " + std::to_string(h) + ", " +
                                       std::to_string(columnOrder) + ", " + std::to_string(threads);
                EXPECT_EQ(NhoodOnPool(v, w, h, two, columnOrder, threads), expectTwo) << at;
                EXPECT_EQ(NhoodOnPool(v, w, h, many, columnOrder, threads), expectMany) << at;
                EXPECT_EQ(NhoodOnPool(v, w, h, real, columnOrder, threads), expectReal) << at;
            }
        }
    }
    SetThreadPoolSize(saved);
}
