// Byte packing along x and y: hand-worked bytes, destinations sized by the routines,
// refused destinations, and round trips against a direct bit reading in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Exception.h"
#include "Morphology/BwPack.h"

namespace {

// Takes the pixels row by row, pixel (x, y) at values[x + w * y], so values needs at least w * h
// entries; each is narrowed to a byte.
Array2dT<unsigned char> PackImage(int w, int h, const std::vector<int>& values) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = static_cast<unsigned char>(values[x + w * y]);
    return a;
}

// The inverse of PackImage: the same row-by-row order, so its result compares directly with the
// vector an image was built from.
std::vector<int> PackPixels(const Array2dT<unsigned char>& a) {
    std::vector<int> v;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) v.push_back(a.GetRowData(y)[x]);
    return v;
}

// Returns the message of the Exception that f throws, or an empty string when f accepts the
// destination, so a missing refusal shows up as a mismatch with the expected text.
std::string PackError(void (*f)(const Array2dT<unsigned char>&, Array2dT<unsigned char>&),
                      const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
    try {
        f(s, d);
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

}  // namespace

TEST(BwPackBits, AlongRows) {
    Array2dT<unsigned char> src = PackImage(10, 1, std::vector<int>(10, 1)), packed;
    PackBitsX(src, packed);
    ASSERT_EQ(packed.GetWidth(), 2);
    ASSERT_EQ(packed.GetHeight(), 1);
    // Along x a set pixel is a 0 bit and the first pixel is the highest bit. Pixels 0 to 7 give
    // 0x00; pixels 8 and 9 clear bits 7 and 6 of the second byte, and its six unused bits stay 1,
    // hence 0x3F.
    EXPECT_EQ(PackPixels(packed), (std::vector<int>{0x00, 0x3F}));
    // The width must be given here: two bytes hold 16 pixels, and only the destination tells that
    // 10 are wanted.
    Array2dT<unsigned char> back(Size2d<int>(10, 1), C1);
    UnpackBitsX(packed, back);
    EXPECT_EQ(PackPixels(back), std::vector<int>(10, 1));
    // 0xFF gives eight 0 pixels, 0x00 eight 1 pixels; an empty destination is 8d wide.
    Array2dT<unsigned char> bytes = PackImage(2, 1, {0xFF, 0x00}), wide;
    UnpackBitsX(bytes, wide);
    std::vector<int> expect(16, 0);
    for (int i = 8; i < 16; ++i) expect[i] = 1;
    EXPECT_EQ(PackPixels(wide), expect);
    // Pixel values other than 1 count as set; a round trip gives 0/1.
    std::vector<int> values = {0, 7, 255, 0, 1, 0, 0, 9, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 1};
    // Seven pixels per row leave one unused bit in each byte, so every row has to start a new
    // byte.
    Array2dT<unsigned char> grey = PackImage(7, 3, values), p, q(Size2d<int>(7, 3), C1);
    PackBitsX(grey, p);
    UnpackBitsX(p, q);
    for (int& v : values) v = v != 0;
    EXPECT_EQ(PackPixels(q), values);
}

TEST(BwPackBits, AlongColumns) {
    std::vector<int> column(10, 0);
    column[0] = column[9] = 1;
    Array2dT<unsigned char> src = PackImage(1, 10, column), packed;
    PackBitsY(src, packed);
    ASSERT_EQ(packed.GetWidth(), 1);
    ASSERT_EQ(packed.GetHeight(), 2);
    // Along y the polarity and bit order differ from x: a set pixel is a 1 bit and the first row
    // is the lowest bit. Row 0 gives 0x01; row 9 is bit 1 of the second byte, 0x02.
    EXPECT_EQ(PackPixels(packed), (std::vector<int>{0x01, 0x02}));
    Array2dT<unsigned char> back(Size2d<int>(1, 10), C1), full;
    UnpackBitsY(packed, back);
    EXPECT_EQ(PackPixels(back), column);
    UnpackBitsY(packed, full);
    ASSERT_EQ(full.GetHeight(), 16);
    column.resize(16, 0);
    EXPECT_EQ(PackPixels(full), column);
    // Round trips of heights that are not a multiple of 8, against a direct bit reading.
    std::uint32_t state = 12345;
    for (int h : {1, 7, 9, 23, 33}) {
        const int w = 5;
        std::vector<int> v(static_cast<size_t>(w * h));
        for (int& e : v) {
            state = state * 1664525u + 1013904223u;
            // Takes a high bit because the low bits of a generator modulo 2^32 repeat after short
            // periods.
            e = (state >> 20) & 1;
        }
        Array2dT<unsigned char> s = PackImage(w, h, v), p, u(Size2d<int>(w, h), C1);
        PackBitsY(s, p);
        ASSERT_EQ(p.GetHeight(), (h + 7) / 8);
        for (int y = 0; y < p.GetHeight(); ++y)
            for (int x = 0; x < w; ++x) {
                int byte = 0;
                // The bound on h leaves bits past the last row at 0: for h = 9 the second byte
                // holds row 8 alone, so it is 0 or 1.
                for (int b = 0; b < 8 && 8 * y + b < h; ++b) byte |= v[x + w * (8 * y + b)] << b;
                EXPECT_EQ(p.GetRowData(y)[x], byte) << h << " " << x << " " << y;
            }
        UnpackBitsY(p, u);
        EXPECT_EQ(PackPixels(u), v) << h;
        Array2dT<unsigned char> viaNames, back2(Size2d<int>(w, h), C1);
        BwPack(s, viaNames);
        BwUnPack(viaNames, back2);
        EXPECT_EQ(PackPixels(back2), v);
    }
}

TEST(BwPackBits, RefusedDestinations) {
    Array2dT<unsigned char> src = PackImage(10, 10, std::vector<int>(100, 1)), packed;
    PackBitsY(src, packed);
    // The packed image is 10 x 2 and covers 16 rows, so 17 is one too many.
    Array2dT<unsigned char> tall(Size2d<int>(10, 17), C1), narrow(Size2d<int>(9, 10), C1);
    EXPECT_EQ(PackError(UnpackBitsY, packed, tall), "Error Message: Dst height exceed the src data");
    EXPECT_EQ(PackError(UnpackBitsY, packed, narrow), "Error Message: Dst & Src width mismatch");
    // Packing 10 x 10 needs 10 x 2 bytes along y and 2 x 10 along x; each destination falls one
    // short in the packed dimension.
    Array2dT<unsigned char> small(Size2d<int>(10, 1), C1), thin(Size2d<int>(1, 10), C1);
    EXPECT_EQ(PackError(PackBitsY, src, small), "Error Message: Dst size is smaller than the packed size");
    EXPECT_EQ(PackError(PackBitsX, src, thin), "Error Message: Dst size is smaller than the packed size");
    Array2dT<unsigned char> bytes;
    PackBitsX(src, bytes);
    Array2dT<unsigned char> high(Size2d<int>(10, 11), C1), wide(Size2d<int>(17, 10), C1);
    EXPECT_EQ(PackError(UnpackBitsX, bytes, high), "Error Message: Dst width exceed the src data");
    EXPECT_EQ(PackError(UnpackBitsX, bytes, wide), "Error Message: Dst & Src width mismatch");
}
