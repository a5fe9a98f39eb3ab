// Perimeter on the engine's own arrays, in two and three dimensions, against a direct
// neighbour test written here (outside the image is background), on 1 and 4 threads,
// with the refused sizes and connectivities.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "MatLink.h"
#include "Morphology/BwPerim.h"

namespace {

ArrayNT<unsigned char> PerimImage(const std::vector<int>& dims, const std::vector<int>& values) {
    CVector2<int> d(static_cast<int>(dims.size()));
    for (size_t i = 0; i < dims.size(); ++i) d[static_cast<int>(i)] = dims[i];
    ArrayNT<unsigned char> a(d);
    for (size_t i = 0; i < values.size(); ++i) a.GetData()[i] = static_cast<unsigned char>(values[i]);
    return a;
}

std::vector<int> PerimValues(const ArrayNT<unsigned char>& a) {
    return std::vector<int>(a.GetData(), a.GetData() + a.GetNumEl());
}

// A set element is on the perimeter when a neighbour of the mask (offsets in three
// dimensions) is clear or outside.
std::vector<int> ReferencePerim(const std::vector<int>& v, std::vector<int> dims,
                                const std::vector<std::vector<int>>& offsets) {
    while (dims.size() < 3) dims.push_back(1);
    std::vector<int> out(v.size(), 0);
    for (int z = 0; z < dims[2]; ++z)
        for (int y = 0; y < dims[1]; ++y)
            for (int x = 0; x < dims[0]; ++x) {
                const int p = x + dims[0] * (y + dims[1] * z);
                if (v[p] == 0) continue;
                bool edge = false;
                for (const auto& o : offsets) {
                    const int a = x + o[0], b = y + o[1], c = z + o[2];
                    edge = edge || a < 0 || b < 0 || c < 0 || a >= dims[0] || b >= dims[1] || c >= dims[2] ||
                           v[a + dims[0] * (b + dims[1] * c)] == 0;
                }
                out[p] = edge ? v[p] : 0;
            }
    return out;
}

std::vector<std::vector<int>> PerimOffsets(int kind) {
    std::vector<std::vector<int>> o;
    for (int c = -1; c <= 1; ++c)
        for (int b = -1; b <= 1; ++b)
            for (int a = -1; a <= 1; ++a) {
                const int n = (a != 0) + (b != 0) + (c != 0);
                if (n == 0 || (kind == 4 && (c != 0 || n > 1)) || (kind == 8 && c != 0) || (kind == 6 && n > 1))
                    continue;
                o.push_back({a, b, c});
            }
    return o;
}

std::string PerimError(const ArrayNT<unsigned char>& s, ArrayNT<unsigned char>& d, int conn) {
    try {
        BwPerim(s, d, conn);
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

}  // namespace

TEST(BwPerim, PlaneCases) {
    // All foreground 5 x 5: the 16 border pixels under both connectivities.
    std::vector<int> ring(25, 1);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x) ring[x + 5 * y] = 0;
    for (int conn : {4, 8}) {
        ArrayNT<unsigned char> full = PerimImage({5, 5}, std::vector<int>(25, 1)), out = PerimImage({5, 5}, {});
        BwPerim(full, out, conn);
        EXPECT_EQ(PerimValues(out), ring) << conn;
    }
    // A 3 x 3 block lacking one corner inside a 7 x 7 background: its centre sees the
    // gap only diagonally; 255 foreground gives 255.
    std::vector<int> block(49, 0);
    for (int y = 2; y < 5; ++y)
        for (int x = 2; x < 5; ++x) block[x + 7 * y] = 255;
    block[4 + 7 * 4] = 0;
    for (int conn : {4, 8}) {
        ArrayNT<unsigned char> src = PerimImage({7, 7}, block), out = PerimImage({7, 7}, {});
        BwPerim(src, out, conn);
        std::vector<int> expect = block;
        expect[3 + 7 * 3] = conn == 8 ? 255 : 0;
        EXPECT_EQ(PerimValues(out), expect) << conn;
    }
    // A 40 x 3 block of 255, wide enough for the vector path: all but the middle row's inner pixels.
    for (int conn : {4, 8}) {
        ArrayNT<unsigned char> src = PerimImage({40, 3}, std::vector<int>(120, 255)), out = PerimImage({40, 3}, {});
        BwPerim(src, out, conn);
        std::vector<int> expect(120, 255);
        for (int x = 1; x < 39; ++x) expect[x + 40] = 0;
        EXPECT_EQ(PerimValues(out), expect) << conn;
    }
    // Random images, both forms and both pool sizes, against the reference: widths
    // about the vector lengths, and an image the pool splits.
    std::uint32_t state = 5;
    const std::vector<std::pair<int, int>> sizes = {{9, 7},  {10, 9}, {11, 11}, {1, 5},   {5, 1},
                                                    {2, 3},  {31, 3}, {32, 4},  {33, 5},  {65, 6}, {2100, 2000}};
    const int saved = GetThreadPoolSize();
    for (const auto& [w, h] : sizes) {
        std::vector<int> v(static_cast<size_t>(w * h));
        // Set values 1 and 200: each perimeter pixel keeps its own.
        for (int& e : v) {
            const std::uint32_t r = (state = state * 1664525u + 1013904223u) >> 8;
            e = r % 3 == 0 ? 0 : r % 5 == 0 ? 200 : 1;
        }
        for (int conn : {4, 8}) {
            const std::vector<int> expect = ReferencePerim(v, {w, h}, PerimOffsets(conn));
            for (int threads : {1, 4}) {
                SetThreadPoolSize(threads);
                ArrayNT<unsigned char> src = PerimImage({w, h}, v), a = PerimImage({w, h}, {}),
                                       b = PerimImage({w, h}, {});
                BwPerim(src, a, conn);
                BwPerim(src, b, CConnectivity(conn, 2));
                EXPECT_EQ(PerimValues(a), expect) << w << " x " << h << ", " << conn << ", " << threads;
                EXPECT_EQ(PerimValues(b), expect) << w << " x " << h << ", " << conn << ", " << threads;
            }
        }
    }
    SetThreadPoolSize(saved);
}

TEST(BwPerim, Volumes) {
    // A 3 x 3 x 3 block inside a 5 x 5 x 5 background: every voxel but the centre,
    // under 26 and under 6.
    std::vector<int> v(125, 0);
    for (int z = 1; z < 4; ++z)
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 4; ++x) v[x + 5 * (y + 5 * z)] = 1;
    std::vector<int> expect = v;
    expect[62] = 0;
    for (int conn : {6, 26}) {
        ArrayNT<unsigned char> src = PerimImage({5, 5, 5}, v), out = PerimImage({5, 5, 5}, {});
        BwPerim(src, out, CConnectivity(conn, 3));
        EXPECT_EQ(PerimValues(out), expect) << conn;
    }
    std::uint32_t state = 9;
    std::vector<int> r(6 * 5 * 4);
    for (int& e : r) e = ((state = state * 1664525u + 1013904223u) >> 8) % 4 != 0;
    for (int conn : {6, 18, 26}) {
        ArrayNT<unsigned char> src = PerimImage({6, 5, 4}, r), out = PerimImage({6, 5, 4}, {});
        BwPerim(src, out, CConnectivity(conn, 3));
        std::vector<std::vector<int>> offsets = PerimOffsets(conn == 6 ? 6 : 26);
        if (conn == 18) {
            offsets.clear();
            for (const auto& o : PerimOffsets(26))
                if ((o[0] != 0) + (o[1] != 0) + (o[2] != 0) < 3) offsets.push_back(o);
        }
        EXPECT_EQ(PerimValues(out), ReferencePerim(r, {6, 5, 4}, offsets)) << conn;
    }
}

TEST(BwPerim, RefusedArguments) {
    ArrayNT<unsigned char> a = PerimImage({4, 5}, std::vector<int>(20, 1)), b = PerimImage({5, 4}, {});
    EXPECT_EQ(PerimError(a, b, 8), "Error Message: Sizes mismatch: Src, Dst");
    ArrayNT<unsigned char> c = PerimImage({4, 5}, {});
    EXPECT_EQ(PerimError(a, c, 6), "Error Message: Illegal Value");
    ArrayNT<unsigned char> e = PerimImage({0, 3}, {}), f = PerimImage({3, 0}, {});
    EXPECT_EQ(PerimError(e, f, 4), "");
    ArrayNT<unsigned char> g = PerimImage({4, 5, 2}, {});
    try {
        BwPerim(a, g, CConnectivity(8, 2));
        ADD_FAILURE() << "no error";
    } catch (const Exception& x) {
        EXPECT_EQ(std::string(x.GetErrMessage()), "Error Message: Sizes mismatch: Src, Dst");
    }
}
