// Byte packing of binary images along rows (x) and columns (y).
#include "Morphology/BwPack.h"

#include <cstring>
#include <vector>

#include "Exception.h"
#include "ippi_logic.h"

namespace {

// Widening before the product keeps large dimensions from overflowing int; a zero width or height
// alone makes the image empty.
bool BwPackIsEmpty(const Array2dT<unsigned char>& a) {
    return static_cast<long long>(a.GetWidth()) * a.GetHeight() == 0;
}

// Going row by row through the region leaves any bytes between rows untouched.
void BwPackSetZero(Array2dT<unsigned char>& a) {
    const int w = a.GetWidth();
    for (int y = 0; y < a.GetHeight(); ++y) std::memset(a.GetRowData(y), 0, static_cast<size_t>(w));
}

}  // namespace

void PackBitsX(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    const int W = source.GetWidth(), H = source.GetHeight();
    const int packed = (W + 7) / 8;
    if (BwPackIsEmpty(destination)) destination.Init(Size2d<int>(packed, H), C1);
    Require(destination.GetWidth() >= packed && destination.GetHeight() >= H,
            "Dst size is smaller than the packed size");
    // The packing loop only ORs bits in, so every byte has to start at 0.
    BwPackSetZero(destination);
    for (int y = 0; y < H; ++y) {
        const unsigned char* s = source.GetRowData(y);
        unsigned char* d = destination.GetRowData(y);
        // Pixel x = 10 lands in byte 1 under the mask 0x80 >> 2 = 0x20.
        for (int x = 0; x < W; ++x)
            if (s[x] != 0) d[x >> 3] = static_cast<unsigned char>(d[x >> 3] | (0x80u >> (x & 7)));
    }
    const int dw = destination.GetWidth();
    // The inversion covers the whole destination, so bytes and rows beyond the packed area become
    // 0xFF. A row 1, 0, 1 packs to 0xA0 and is stored as 0x5F.
    for (int y = 0; y < destination.GetHeight(); ++y) {
        unsigned char* d = destination.GetRowData(y);
        for (int x = 0; x < dw; ++x) d[x] = static_cast<unsigned char>(~d[x]);
    }
}

void UnpackBitsX(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    const int packed = source.GetWidth(), H = source.GetHeight();
    if (BwPackIsEmpty(destination)) destination.Init(Size2d<int>(8 * packed, H), C1);
    Require(destination.GetHeight() == H, "Dst width exceed the src data");
    Require(static_cast<long long>(8) * packed >= destination.GetWidth(), "Dst & Src width mismatch");
    BwPackSetZero(destination);
    // Each byte value's eight pixels, most significant bit first, 1 - bit.
    static unsigned char table[256][8];
    // Initialising a local static runs the fill exactly once, even with concurrent first calls,
    // and before any look-up. Byte 0x5F expands to 1, 0, 1, 0, 0, 0, 0, 0.
    static const bool ready = [] {
        for (int v = 0; v < 256; ++v)
            for (int i = 0; i < 8; ++i) table[v][i] = static_cast<unsigned char>(1 - ((v >> (7 - i)) & 1));
        return true;
    }();
    (void)ready;
    const int W = destination.GetWidth();
    for (int y = 0; y < H; ++y) {
        const unsigned char* s = source.GetRowData(y);
        unsigned char* d = destination.GetRowData(y);
        for (int j = 0; j < packed && 8 * j < W; ++j) {
            // The last copy is cut to the pixels left, or it would write past the row: W = 10
            // takes 8, then 2.
            const int n = W - 8 * j < 8 ? W - 8 * j : 8;
            std::memcpy(d + 8 * j, table[s[j]], static_cast<size_t>(n));
        }
    }
}

void PackBitsY(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    const int W = source.GetWidth(), H = source.GetHeight();
    const int packed = (H + 7) / 8;
    if (BwPackIsEmpty(destination)) destination.Init(Size2d<int>(W, packed), C1);
    Require(destination.GetWidth() >= W && destination.GetHeight() >= packed,
            "Dst size is smaller than the packed size");
    BwPackSetZero(destination);
    // IPP reports a zero length as an error, so an empty row must not reach it.
    if (W == 0) return;
    std::vector<unsigned char> row(static_cast<size_t>(W));
    for (int y = 0; y < H; ++y) {
        // The scratch row keeps the source unchanged. Row y = 10 is shifted by 2 and ORed into
        // byte row 1; a pixel value of 2 would land in the bit of row 11.
        CheckIpp(ippsLShiftC_8u(source.GetRowData(y), y & 7, row.data(), W));
        CheckIpp(ippsOr_8u_I(row.data(), destination.GetRowData(y >> 3), W));
    }
}

void UnpackBitsY(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    const int W = source.GetWidth(), packed = source.GetHeight();
    if (BwPackIsEmpty(destination)) destination.Init(Size2d<int>(W, 8 * packed), C1);
    // This bound keeps y >> 3 inside the source: two byte rows allow heights up to 16, and y = 15
    // reads byte row 1.
    Require(static_cast<long long>(8) * packed >= destination.GetHeight(), "Dst height exceed the src data");
    Require(destination.GetWidth() == W, "Dst & Src width mismatch");
    BwPackSetZero(destination);
    if (W == 0) return;
    for (int y = 0; y < destination.GetHeight(); ++y) {
        unsigned char* d = destination.GetRowData(y);
        // The mask isolates this row's bit and the shift brings it down to 0 or 1: y = 10 reads
        // byte row 1, mask 4, shift 2.
        CheckIpp(ippsAndC_8u(source.GetRowData(y >> 3), static_cast<Ipp8u>(1u << (y & 7)), d, W));
        CheckIpp(ippsRShiftC_8u_I(y & 7, d, W));
    }
}
