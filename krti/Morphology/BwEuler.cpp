// Bit-quad measures of binary images: the Euler number, and the framed table pass the
// area shares with it.
#include "Morphology/BwEuler.h"

#include <cstring>

#include "Exception.h"
#include "Morphology/NhoodLUT.h"
#include "VectorNT.h"

double BwQuadTableSum(const Array2dT<unsigned char>& image, const unsigned char* table) {
    const int W = image.GetWidth(), H = image.GetHeight();
    Array2dT<unsigned char> framed(Size2d<int>(W + 2, H + 2), C1);
    for (int y = 0; y < H + 2; ++y) std::memset(framed.GetRowData(y), 0, static_cast<size_t>(W + 2));
    for (int y = 0; y < H; ++y) std::memcpy(framed.GetRowData(y + 1) + 1, image.GetRowData(y), static_cast<size_t>(W));
    VectorNT<unsigned char> lut;
    lut.InitData(table, Size2d<int>(16, 1), C1);
    Array2dT<unsigned char> weights(Size2d<int>(W + 2, H + 2), C1);
    ComputeNhoodLut(framed, lut, weights, false);
    double sum = 0;
    for (int y = 0; y < H + 2; ++y) {
        const unsigned char* w = weights.GetRowData(y);
        long long row = 0;
        for (int x = 0; x < W + 2; ++x) row += w[x];
        sum += static_cast<double>(row);
    }
    return sum;
}

int BwEuler(const Array2dT<unsigned char>& source, int connectivity) {
    const int W = source.GetWidth(), H = source.GetHeight();
    if (W == 0 || H == 0) return 0;
    // 2 + 4 x the pattern's share of the Euler number.
    static const unsigned char kEuler4[16] = {2, 3, 3, 2, 3, 2, 4, 1, 3, 4, 2, 1, 2, 1, 1, 2};
    static const unsigned char kEuler8[16] = {2, 3, 3, 2, 3, 2, 0, 1, 3, 0, 2, 1, 2, 1, 1, 2};
    Require(connectivity == 4 || connectivity == 8, "Illegal value: conType");
    const double s = BwQuadTableSum(source, connectivity == 4 ? kEuler4 : kEuler8);
    const double offset = 2.0 * (W + 2.0) * (H + 2.0);
    return static_cast<int>((s - offset) * 0.25);
}
