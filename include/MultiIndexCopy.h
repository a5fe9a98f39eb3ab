// MultiIndexCopy: the gather copy of N-dimensional double arrays. One index table
// per dimension says which source index feeds each destination index:
//
//     destination(j0, j1, ...) = source(T0[j0], T1[j1], ...)
//
// Source and destination must have the same number of dimensions and the same size
// in every dimension, and table i must hold exactly size(i) entries, each in
// 0 .. size(i) - 1; otherwise "Sizes mismatch" (or "index is out of range" for an
// entry) before anything is written. Both arrays are taken whole from the start of
// their memory (regions of interest are not consulted). Elements move as 8-byte
// values, bit for bit.
//
// The copy runs in the constructor: the modulo arithmetic and step products are done
// once per dimension into offset tables, so the inner loop is one table look-up and
// one 8-byte move per element, with a recursion over the outer dimensions.
#ifndef KRT_MULTIINDEXCOPY_H
#define KRT_MULTIINDEXCOPY_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Vector2.h"

class MultiIndexCopy {
public:
    typedef std::vector<CVector2<int>> IndexTables;

    MultiIndexCopy(const ArrayNT<double>& source, ArrayNT<double>& destination, const IndexTables& tables)
        : src(source.memData), dst(destination.memData), inner(nullptr) {
        const int d = source.GetDimsNum();
        srcOffsets.resize(d > 0 ? d : 0);
        dstOffsets.resize(destination.GetDimsNum() > 0 ? destination.GetDimsNum() : 0);
        Check(destination.GetDimsNum() == d, "Sizes mismatch");
        for (int i = 0; i < d; ++i) Check(source.GetDim(i) == destination.GetDim(i), "Sizes mismatch");
        Check(static_cast<int>(tables.size()) == d, "Sizes mismatch");
        dims = source.GetDims();
        for (int i = 0; i < d; ++i) {
            const CVector2<int>& table = tables[static_cast<std::size_t>(i)];
            const int n = dims[i];
            Check(table.GetSize() == n, "Sizes mismatch");
            for (int j = 0; j < n; ++j) Check(table[j] >= 0 && table[j] < n, "index is out of range");
        }
        for (int i = 0; i < d; ++i) {
            const CVector2<int>& table = tables[static_cast<std::size_t>(i)];
            const int m = table.GetSize();
            const int srcStep = source.GetStep(i);
            const int dstStep = destination.GetStep(i);
            srcOffsets[static_cast<std::size_t>(i)].Resize(m);
            dstOffsets[static_cast<std::size_t>(i)].Resize(m);
            for (int j = 0; j < m; ++j) {
                srcOffsets[static_cast<std::size_t>(i)][j] = table[j] * srcStep;
                dstOffsets[static_cast<std::size_t>(i)][j] = j * dstStep;
            }
        }
        if (d == 0) return;
        inner = srcOffsets[0].GetData();
        const int c = dims[d - 1];
        if (d == 1) {
            for (int j = 0; j < c; ++j) Move(j, inner[j]);
            return;
        }
        for (int j = 0; j < c; ++j)
            CopyLevel(d - 2, srcOffsets[static_cast<std::size_t>(d - 1)][j],
                      dstOffsets[static_cast<std::size_t>(d - 1)][j]);
    }

private:
    static void Check(bool condition, const char* message) {
        if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
    }

    // One element: destination element e from source element b.
    void Move(std::ptrdiff_t e, std::ptrdiff_t b) {
        std::memcpy(dst + e * 8, src + b * 8, 8);
    }

    // Level L of the recursion with source base b and destination base e. Along
    // dimension 0 the destination is written contiguously.
    void CopyLevel(int level, std::ptrdiff_t b, std::ptrdiff_t e) {
        const int c = dims[level];
        if (level == 0) {
            for (int j = 0; j < c; ++j) Move(e + j, b + inner[j]);
            return;
        }
        const CVector2<int>& so = srcOffsets[static_cast<std::size_t>(level)];
        const CVector2<int>& de = dstOffsets[static_cast<std::size_t>(level)];
        for (int j = 0; j < c; ++j) CopyLevel(level - 1, b + so[j], e + de[j]);
    }

    CVector2<int> dims;              // sizes, shared with the source's size vector
    const unsigned char* src;        // start of the source's memory
    unsigned char* dst;              // start of the destination's memory
    const int* inner;                // source offsets of dimension 0
    std::vector<CVector2<int>> srcOffsets;  // [i][j] = T_i[j] * source step i
    std::vector<CVector2<int>> dstOffsets;  // [i][j] = j * destination step i
};

#endif  // KRT_MULTIINDEXCOPY_H
