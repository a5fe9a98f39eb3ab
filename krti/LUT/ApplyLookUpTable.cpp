// ApplyLookUpTable: 8- and 16-bit images through a table with one entry per value
// of the element type, ordered from the type's smallest value to its largest.
#include "LUT/LUT.h"
#include "LUT/LutInternal.h"
#include "LUT/LutRows.h"

namespace {

// Table size, index offset and messages of each element type.
template <class T> struct LutOf;
template <> struct LutOf<unsigned char> {
    static constexpr int kEntries = 256, kOffset = 0;
    static constexpr const char* kSizes = "Sizes mismatch";
    static constexpr const char* kTable = "Values array should have 256 values";
};
template <> struct LutOf<signed char> {
    static constexpr int kEntries = 256, kOffset = 128;
    static constexpr const char* kSizes = "Sizes mismatch";
    static constexpr const char* kTable = "Values array should have 256 values";
};
template <> struct LutOf<unsigned short> {
    static constexpr int kEntries = 65536, kOffset = 0;
    static constexpr const char* kSizes = "Sizes mismatch: Src, Dst";
    static constexpr const char* kTable = "Values array should have 65536 values";
};
template <> struct LutOf<short> {
    static constexpr int kEntries = 65536, kOffset = 32768;
    static constexpr const char* kSizes = "Sizes mismatch: Src, Dst";
    static constexpr const char* kTable = "Values array should have 65536 values";
};

template <class T>
void ApplyTable(const Array2dT<T>& src, Array2dT<T>& dst, const VectorNT<T>& table) {
    using L = LutOf<T>;
    lut::CheckSameSize(src, dst, L::kSizes);
    // The 16-bit tables are checked too: a shorter one would be read past its end.
    lut::Check(table.GetLength() == L::kEntries, L::kTable);
    const T* entries = table.GetData() + L::kOffset;
    const int w = src.roiWidth, h = src.roiHeight;
    for (int y = 0; y < h; ++y) {
        const T* s = src.GetRowData(y);
        T* d = dst.GetRowData(y);
        if constexpr (sizeof(T) == 1) {
            // Bytes in vectors (LutRows.h); signed bytes index the table from -128.
            LookUpRow8u(reinterpret_cast<const unsigned char*>(s), reinterpret_cast<unsigned char*>(d), w,
                        reinterpret_cast<const unsigned char*>(table.GetData()), L::kOffset == 0 ? 0 : 0x80);
        } else {
            for (int x = 0; x < w; ++x) d[x] = entries[static_cast<int>(s[x])];
        }
    }
}

}  // namespace

void ApplyLookUpTable(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                      const VectorNT<unsigned char>& table) {
    ApplyTable(src, dst, table);
}
void ApplyLookUpTable(const Array2dT<signed char>& src, Array2dT<signed char>& dst,
                      const VectorNT<signed char>& table) {
    ApplyTable(src, dst, table);
}
void ApplyLookUpTable(const Array2dT<short>& src, Array2dT<short>& dst, const VectorNT<short>& table) {
    ApplyTable(src, dst, table);
}
void ApplyLookUpTable(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                      const VectorNT<unsigned short>& table) {
    ApplyTable(src, dst, table);
}
