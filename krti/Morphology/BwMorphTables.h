// The fixed 3 x 3 neighbourhood tables of the named binary operations, generated from
// their rules. Entry i (0 .. 511) belongs to the pattern whose set pixels have the
// weights summing to i; the neighbour (dx, dy) weighs 2^(3(dx+1) + (dy+1)) (x along
// a row, the first host dimension), the centre 16. Entries are 0 or 1, except the
// shrink table's (0 or 255).
//
//   bridge    centre set, or clear with the set neighbours in two or more groups
//             (unless just two corners of one side are set)          375 entries
//   clean     centre set with a set neighbour                        255
//   diag      centre set, or clear next to an empty corner whose two
//             4-neighbours beside it are set                          351
//   fatten    centre set, or clear with a set neighbour and no bridge 392
//   fill      centre set, or all four 4-neighbours set               272
//   hbreak    centre set, except the two H patterns (381, 471)       254
//   majority  at least five of the nine pixels set                   256
//   perim4 / remove   centre set with a clear 4-neighbour            240
//   perim8    centre set with a clear neighbour                      255
//   shrink    centre set with connectivity number 1 (simple point)   116
//   isolated  centre set, no neighbour set                             1
//   single pixel      exactly one of the nine pixels set               9
//   spur      centre clear, its clear neighbours one run of one to
//             three around it, all on one side                        20
//   thin (k = 1, 2)   centre set and not deleted by sub-iteration k  219
//             (defined on the column-first numbering, weight
//             2^((dx+1) + 3(dy+1)); "Illegal Value" for another k)
// Each builder re-initialises the vector as 512 entries.
//
// Passes (images of 0/1, a neighbour outside the region counts as clear):
// ApplyNhoodLut (src, dst, table, count): dst(x, y) = table[pattern index], the index
//     in the tables' numbering; at least one pass, at most max(count, 1), stopping
//     after a pass that changes nothing. src and dst may be the same image.
// ApplyNhoodLutPass (src, dst, table, transposeKernel): one pass, returning whether
//     dst differs from src anywhere; transposeKernel reads the table in the
//     column-first numbering. src and dst may be the same image.
// CopySubLattice (src, srcStep, dst, dstStep, srcStart, dstStart): dst(dstStart +
//     m dstStep) = src(srcStart + m srcStep) over the source region (x in width, y in
//     height of the Size2d values).
// Regions of equal sizes ("Sizes mismatch").
#ifndef KRT_MORPHOLOGY_BWMORPHTABLES_H
#define KRT_MORPHOLOGY_BWMORPHTABLES_H

#include "ArrayNT.h"
#include "VectorNT.h"

void MakeBridgeLut(VectorNT<unsigned char>& table);
void MakeCleanLut(VectorNT<unsigned char>& table);
void MakeDiagLut(VectorNT<unsigned char>& table);
void MakeFattenLut(VectorNT<unsigned char>& table);
void MakeFillLut(VectorNT<unsigned char>& table);
void MakeHBreakLut(VectorNT<unsigned char>& table);
void MakeMajorityLut(VectorNT<unsigned char>& table);
void MakePerim4Lut(VectorNT<unsigned char>& table);
void MakePerim8Lut(VectorNT<unsigned char>& table);
void MakeRemoveLut(VectorNT<unsigned char>& table);
void MakeShrinkLut(VectorNT<unsigned char>& table);
void MakeIsolatedLut(VectorNT<unsigned char>& table);
void MakeSinglePixelLut(VectorNT<unsigned char>& table);
void MakeSpurLut(VectorNT<unsigned char>& table);
void MakeThinLut(int k, VectorNT<unsigned char>& table);

void ApplyNhoodLut(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                   const VectorNT<unsigned char>& table, int count);
bool ApplyNhoodLutPass(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                       const VectorNT<unsigned char>& table, bool transposeKernel);
// Whether two images of the same size hold the same samples.
bool SameBinaryImage(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b);
void CopySubLattice(const Array2dT<unsigned char>& src, const Size2d<int>& srcStep, Array2dT<unsigned char>& dst,
                    const Size2d<int>& dstStep, const Size2d<int>& srcStart, const Size2d<int>& dstStart);

#endif  // KRT_MORPHOLOGY_BWMORPHTABLES_H
