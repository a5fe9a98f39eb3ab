// Row kernels of the two-dimensional perimeter and the bit-quad sums on binary images (an
// element not 0 is set), compiled for every vector target the processor may offer and
// chosen at run time. A row x = 0 .. n-1 is read with its neighbour rows; a row outside
// the image is passed as a row of n zeros.
//
// BwPerimRow (up, mid, down, out, n, corners): out[x] = mid[x] where mid[x] is set and
//     one of its edge neighbours (corners: its eight neighbours) is clear or lies left
//     of 0 or right of n-1, otherwise 0. out may not overlap the three rows.
// BwQuadRowSum (up, down, table, n): the sum of table[code] over the n + 1 windows of
//     two columns x-1 and x (x = 0 .. n, columns -1 and n clear) of the rows up and
//     down; code weighs 1 and 4 the left column's up and down pixel, 2 and 8 the right
//     column's. The table's 16 entries are at most 8.
#ifndef KRT_MORPHOLOGY_BWROWS_H
#define KRT_MORPHOLOGY_BWROWS_H

#include <cstddef>
#include <cstdint>

void BwPerimRow(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, std::uint8_t* out,
                std::size_t n, bool corners);
long long BwQuadRowSum(const std::uint8_t* up, const std::uint8_t* down, const std::uint8_t* table, std::size_t n);

#endif  // KRT_MORPHOLOGY_BWROWS_H
