// Object selection on hand-made images: seeds in, beside and outside objects, corner
// contact under 4 and 8, the object value 128, repeated seeds, and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
#include "Morphology/BwSelect.h"

namespace {

// The values run row by row, so v needs w * h entries and pixel (x, y) comes from v[x + w * y];
// writing through GetRowData keeps this independent of how the rows lie in memory.
Array2dT<unsigned char> SelectImage(int w, int h, const std::vector<int>& v) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = static_cast<unsigned char>(v[x + w * y]);
    return a;
}

// Seeds are the pairs (xs[i], ys[i]). The result comes back row by row in the same layout
// SelectImage takes, so the tests can compare it with a plain list.
std::vector<int> SelectRun(const Array2dT<unsigned char>& src, const std::vector<int>& xs,
                           const std::vector<int>& ys, unsigned char value, int conn) {
    VectorNT<int> vx(static_cast<int>(xs.size())), vy(static_cast<int>(ys.size()));
    for (size_t i = 0; i < xs.size(); ++i) vx.GetData()[i] = xs[i];
    for (size_t i = 0; i < ys.size(); ++i) vy.GetData()[i] = ys[i];
    Array2dT<unsigned char> dst(Size2d<int>(src.GetWidth(), src.GetHeight()), C1);
    BwSelect(src, dst, vx, vy, value, conn);
    std::vector<int> out;
    for (int y = 0; y < dst.GetHeight(); ++y)
        for (int x = 0; x < dst.GetWidth(); ++x) out.push_back(dst.GetRowData(y)[x]);
    return out;
}

}  // namespace

TEST(BwSelect, SeedsAndConnectivity) {
    // Two objects touching at a corner ((1, 1) and (2, 2)) and a separate one at (4, 0).
    const std::vector<int> v = {0, 0, 0, 0, 1,  //
                                0, 1, 0, 0, 0,  //
                                0, 0, 1, 1, 0};
    const Array2dT<unsigned char> src = SelectImage(5, 3, v);
    // Seed (1, 1) is entry 1 + 5 * 1 = 6. Under 8 the corner contact carries the selection on to
    // entries 12 and 13; under 4 it stops at entry 6.
    EXPECT_EQ(SelectRun(src, {1}, {1}, 1, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(SelectRun(src, {1}, {1}, 1, 4), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The repeated seed (1, 1) adds nothing the second time, and (4, 0) adds its own object at
    // entry 4.
    EXPECT_EQ(SelectRun(src, {1, 1, 4}, {1, 1, 0}, 1, 4),
              (std::vector<int>{0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // No seed, a background seed, seeds outside: nothing selected.
    EXPECT_EQ(SelectRun(src, {}, {}, 1, 8), std::vector<int>(15, 0));
    // The pairs are (0, 0) on background, then (-1, 1), (5, 1) and (2, 3), each just past the
    // left, right or bottom border. Bounds must hold per coordinate: in tightly packed rows (-1,
    // 1) would land on -1 + 5 * 1 = 4, which is a set pixel.
    EXPECT_EQ(SelectRun(src, {0, -1, 5, 2}, {0, 1, 1, 3}, 1, 8), std::vector<int>(15, 0));
    // Object value 128 (marker 255): the same selection.
    std::vector<int> v128 = v;
    for (int& e : v128) e *= 128;
    std::vector<int> expect = SelectRun(src, {3}, {2}, 1, 8);
    for (int& e : expect) e *= 128;
    EXPECT_EQ(SelectRun(SelectImage(5, 3, v128), {3}, {2}, 128, 8), expect);
}

TEST(BwSelect, Refusals) {
    const Array2dT<unsigned char> src = SelectImage(2, 2, {1, 0, 0, 1});
    VectorNT<int> one(1), two(2);
    one.GetData()[0] = 0;
    two.GetData()[0] = two.GetData()[1] = 0;
    Array2dT<unsigned char> dst(Size2d<int>(2, 2), C1), other(Size2d<int>(3, 2), C1);
    // An empty string means that the call threw nothing. The x list is fixed at one entry, so
    // passing two as ys makes the seed lists differ in length.
    auto message = [&](Array2dT<unsigned char>& d, const VectorNT<int>& ys, int conn) {
        try {
            BwSelect(src, d, one, ys, 1, conn);
        } catch (const Exception& e) {
            return e.GetErrMessage();
        }
        return std::string();
    };
    EXPECT_EQ(message(other, one, 8), "Error Message: Sizes mismatch");
    EXPECT_EQ(message(dst, two, 8), "Error Message: Sizes mismatch");
    // The sizes agree here, which leaves the connectivity as the only reason to refuse.
    EXPECT_EQ(message(dst, one, 6), "Error Message: Illegal value");
}
