// One row of bytes through a table of 256 byte entries: dst[x] = table[src[x] ^ flip]
// (flip 0 for unsigned bytes, 0x80 for signed ones, whose table starts at -128). The
// rows may be the same memory. Vector targets split the table into sixteen runs of
// sixteen entries and look every byte up in the run its high half names
// (LutRows_hwy.cpp, chosen at run time); the values are those of the element loop.
#ifndef KRT_LUT_LUTROWS_H
#define KRT_LUT_LUTROWS_H

void LookUpRow8u(const unsigned char* src, unsigned char* dst, int count, const unsigned char* table,
                 unsigned char flip);

#endif  // KRT_LUT_LUTROWS_H
