// ApplyCodeLut: int16 neighbourhood codes through an int32 decision table indexed
// by the code itself; the low 16 bits of the entry are the result. A code outside
// the table selects 0.
#include "LUT/LUT.h"
#include "LUT/LutInternal.h"

namespace {

// Low 16 bits of the entry of code c, 0 for a code outside the table.
inline short Decision(const int* table, int length, short c) {
    return (c >= 0 && c < length) ? static_cast<short>(table[c] & 0xFFFF) : static_cast<short>(0);
}

void Map(const Array2dT<short>& codes, Array2dT<short>& dst, const VectorNT<int>& table) {
    const int* entries = table.GetData();
    const int length = table.GetLength();
    const int w = codes.roiWidth, h = codes.roiHeight;
    for (int y = 0; y < h; ++y) {
        const short* c = codes.GetRowData(y);
        short* d = dst.GetRowData(y);
        for (int x = 0; x < w; ++x) d[x] = Decision(entries, length, c[x]);
    }
}

}  // namespace

void ApplyCodeLut(const Array2dT<short>& codes, Array2dT<short>& dst, const VectorNT<int>& table) {
    lut::CheckSameSize(codes, dst, "Sizes mismatch: Src, Dst");
    Map(codes, dst, table);
}

void ApplyCodeLut(Array2dT<short>& codes, const VectorNT<int>& table) {
    lut::Check(table.GetLength() >= 256, "LookUp table has mismatch sizes");
    Map(codes, codes, table);
}
