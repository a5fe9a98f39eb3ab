// Division of a W x H region into blocks of a nominal size.
//
// MakeBlockGrid (region, blockSize, X, Y): nx = floor(W / bw) + 1 and
// ny = floor(H / bh) + 1 corner columns and rows (at least 2 each); X and Y are
// re-initialised to nx x ny, X[r][j] = j * bw with the last column W, Y[r][j] = r * bh
// with the last row H. Only the region's width W and height H are used. Returns the
// number of blocks, (nx - 1) * (ny - 1). The last block of a row or column absorbs
// the remainder. A block size below 1, a negative W or H, or a grid too large to be
// held fail with a message and leave X and Y untouched.
//
// DivideBlock (bx, by, X, Y, margins): the region of block (bx, by) of such a grid,
// grown by the margins and clipped to [0, W] x [0, H]. Checks: "size mismatch." when
// X and Y differ in region size, "x out of range." unless 0 <= bx < nx - 1,
// "y out of range." unless 0 <= by < ny - 1.
//
// Failures throw Exception ("Error Message: <text>").
#ifndef KRT_COMMON_DIVIDEBLOCK_H
#define KRT_COMMON_DIVIDEBLOCK_H

#include "ArrayNT.h"
#include "Margins2d.h"
#include "Roi2d.h"
#include "Size2d.h"

int MakeBlockGrid(const Roi2d<int>& region, const Size2d<int>& blockSize, ArrayNT<int>& X, ArrayNT<int>& Y);

Roi2d<int> DivideBlock(int bx, int by, const ArrayNT<int>& X, const ArrayNT<int>& Y, const Margins2d& margins);

#endif  // KRT_COMMON_DIVIDEBLOCK_H
