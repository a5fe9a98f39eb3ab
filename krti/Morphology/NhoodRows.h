// Row kernels of the 3 x 3 neighbourhood passes on 0/1 images (an element not 0 is
// set), compiled for every vector target the processor may offer and chosen at run
// time. A row x = 0 .. n-1 is read with its rows above (up, y-1) and below (down,
// y+1); a neighbour left of 0 or right of n-1 counts as clear, and a row outside the
// image is passed as a row of n zeros.
//
// Index numbering: with yFirst the neighbour (dx, dy) weighs 2^(3(dx+1) + (dy+1))
// (y varies first), otherwise 2^((dx+1) + 3(dy+1)); the centre weighs 16 in both.
//
// NhoodRowCodes (up, mid, down, codes, n, yFirst): the per-x column codes the index is
//     built from, codes[x + 1] for x < n, codes[0] = codes[n + 1] = 0 (n + 2 bytes).
// NhoodRowIndex (codes, index, n, yFirst): index[x], 0 .. 511, from those codes.
// NhoodRowLut (codes, mid, table, out, n, yFirst): out[x] = table[index], table of
//     512 entries. Returns whether out differs from mid anywhere. out may not overlap
//     mid or codes.
// MakeNhoodLutBits (table, packed): whether the 512 entries take at most two values;
//     if so packed holds them (low = entry 0) and bit i of packed.bits is set where
//     entry i is the other one (high).
// NhoodRowLutBits (codes, mid, packed, out, n, yFirst): NhoodRowLut for such a table,
//     a vector at a time.
#ifndef KRT_MORPHOLOGY_NHOODROWS_H
#define KRT_MORPHOLOGY_NHOODROWS_H

#include <cstddef>
#include <cstdint>

void NhoodRowCodes(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, std::uint8_t* codes,
                   std::size_t n, bool yFirst);
void NhoodRowIndex(const std::uint8_t* codes, std::uint16_t* index, std::size_t n, bool yFirst);
struct NhoodLutBits {
    std::uint8_t bits[64];
    std::uint8_t low;
    std::uint8_t high;
};

bool NhoodRowLut(const std::uint8_t* codes, const std::uint8_t* mid, const std::uint8_t* table, std::uint8_t* out,
                 std::size_t n, bool yFirst);

bool MakeNhoodLutBits(const std::uint8_t* table, NhoodLutBits& packed);
bool NhoodRowLutBits(const std::uint8_t* codes, const std::uint8_t* mid, const NhoodLutBits& packed, std::uint8_t* out,
                     std::size_t n, bool yFirst);

#endif  // KRT_MORPHOLOGY_NHOODROWS_H
