// Neighbourhood tables on the engine's own arrays: a single pixel's indices in both
// numberings, the region counting and not the memory around it, and refused lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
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
