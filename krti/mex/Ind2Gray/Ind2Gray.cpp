// Ind2Gray: indexed pixels to the luminance of their colour-map rows through a table.
#include "mex/Ind2Gray/Ind2Gray.h"

#include <cmath>
#include <vector>

#include "Exception.h"

namespace {

// The luminance of every row of the map, after the map's checks.
std::vector<double> Ind2GrayLuminance(const Array2dT<double>& map) {
    // The map lies on its side, with colours along the width and channels along the height, so the
    // width is the number of colours.
    const int n = map.GetWidth();
    Require(n > 0, "Second input argument, \"ColorMap\" must have at least one row");
    Require(map.GetHeight() == 3, "Sizes mismatch");
    const double* r = map.GetRowData(0);
    const double* g = map.GetRowData(1);
    const double* b = map.GetRowData(2);
    for (int c = 0; c < 3; ++c) {
        const double* row = map.GetRowData(c);
        for (int k = 0; k < n; ++k)
            Require(row[k] >= 0 && row[k] <= 1, "ColorMap values should be between 0 to 1");
    }
    std::vector<double> lum(n);
    // The brackets fix the order of the additions, and with it the last bits of the result.
    for (int k = 0; k < n; ++k) lum[k] = (0.299 * r[k] + 0.587 * g[k]) + 0.114 * b[k];
    return lum;
}

// Size alone separates the instantiated types: 1 and 2 bytes are the integers, 4 and 8 the
// floating types.
template <class T>
constexpr bool Ind2GrayIsInteger() {
    return sizeof(T) <= 2;
}

}  // namespace

// The map is checked first, then the lengths, so a refused call leaves output untouched.
template <class T>
void Ind2Gray(const VectorNT<T>& index, VectorNT<T>& output, const Array2dT<double>& map) {
    const std::vector<double> lum = Ind2GrayLuminance(map);
    Require(index.GetLength() == output.GetLength(), "Sizes mismatch");
    const int rows = static_cast<int>(lum.size());
    const int count = index.GetLength();
    const T* in = index.GetData();
    T* out = output.GetData();
    if constexpr (Ind2GrayIsInteger<T>()) {
        const int entries = sizeof(T) == 1 ? 256 : 65536;
        const double top = sizeof(T) == 1 ? 255.0 : 65535.0;
        std::vector<T> table(entries);
        // The table has an entry for every value T can hold, so the pixel loop needs no range
        // test. With 3 rows, entries 3 to 255 repeat row 2.
        for (int k = 0; k < entries; ++k) {
            const double g = lum[k < rows ? k : rows - 1];
            // A luminance of 0.5 in uint8 gives floor(127.5 + 0.5) = 128, and 1.0 gives
            // floor(255.5) = 255, which still fits.
            table[k] = static_cast<T>(std::floor(g * top + 0.5));
        }
        for (int i = 0; i < count; ++i) out[i] = table[in[i]];
    } else {
        std::vector<T> table(lum.begin(), lum.end());
        const T last = static_cast<T>(rows);
        for (int i = 0; i < count; ++i) {
            const T v = in[i];
            int k = 0;  // NaN and everything below 1 select the first row
            // Large values and infinity are caught before the cast to int, which could not
            // represent them. An index of 2.7 becomes trunc(1.7) = 1, the second row.
            if (v > last)
                k = rows - 1;
            else if (v >= static_cast<T>(1))
                k = static_cast<int>(v - static_cast<T>(1));
            // Needed for float maps beyond 2^24 rows: 16777219 rows round to last = 16777220, so
            // an index of that value passes the test above and lands past the end.
            if (k > rows - 1) k = rows - 1;
            out[i] = table[k];
        }
    }
}

// The header only declares the template, so other files can link just the four types instantiated
// here.
template void Ind2Gray<unsigned char>(const VectorNT<unsigned char>&, VectorNT<unsigned char>&,
                                      const Array2dT<double>&);
template void Ind2Gray<unsigned short>(const VectorNT<unsigned short>&, VectorNT<unsigned short>&,
                                       const Array2dT<double>&);
template void Ind2Gray<float>(const VectorNT<float>&, VectorNT<float>&, const Array2dT<double>&);
template void Ind2Gray<double>(const VectorNT<double>&, VectorNT<double>&, const Array2dT<double>&);
