// Packing of binary images into bytes, eight pixels per byte, and back.
//
// Along x (PackBitsX, UnpackBitsX; the 1-bit image-file format): byte j of row y holds
// pixels 8j .. 8j + 7 of that row, pixel 8j + i in bit 7 - i, stored inverted (a set bit
// is a 0 pixel); the packed image is ceil(W / 8) x H and bits beyond W end up 1.
// Along y (PackBitsY, UnpackBitsY; the packed binary dilation and erosion): byte row k,
// column x, holds pixels 8k .. 8k + 7 of that column, pixel 8k + i in bit i, not
// inverted; the packed image is W x ceil(H / 8) and bits beyond H are 0. BwPack and
// BwUnPack are the y forms under the names their users know.
//
// A destination passed empty is first initialised to the size the routine gives; a
// destination that is not empty keeps its size and is checked:
//   PackBitsX, PackBitsY: "Dst size is smaller than the packed size" when it has fewer
//     bytes along either axis than the packed image needs;
//   UnpackBitsX: "Dst width exceed the src data" when its height differs from the packed
//     height, "Dst & Src width mismatch" when it is wider than 8 x the packed width (a
//     narrower one keeps the first pixels of each row);
//   UnpackBitsY: "Dst height exceed the src data" when it is higher than 8 x the packed
//     height, "Dst & Src width mismatch" when its width differs from the packed width.
// The checks come before any write. PackBitsX sets a bit for every non-zero pixel;
// PackBitsY shifts pixel values into place, so it wants a 0/1 source. Unpacking gives
// 0/1 pixels. Images are addressed through their regions.
#ifndef KRT_MORPHOLOGY_BWPACK_H
#define KRT_MORPHOLOGY_BWPACK_H

#include "ArrayNT.h"

void PackBitsX(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);
void UnpackBitsX(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);
void PackBitsY(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);
void UnpackBitsY(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination);

// The row forms under the names the image-file readers and writers know.
inline void BwPackRows(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    PackBitsX(source, destination);
}
inline void BwUnpackRows(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    UnpackBitsX(source, destination);
}
inline void BwPack(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    PackBitsY(source, destination);
}
inline void BwUnPack(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) {
    UnpackBitsY(source, destination);
}

#endif  // KRT_MORPHOLOGY_BWPACK_H
