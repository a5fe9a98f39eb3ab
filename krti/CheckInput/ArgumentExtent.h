// Extent checks beside the argument tables.
//
// CheckHasElements (arg, name, number): the table's non-empty flag refuses only 0 x 0
//   arrays; arguments that must hold at least one element (vertex lists, data ranges,
//   scalars read at position 0) are refused whatever their empty shape (1 x 0, 0 x 1,
//   0 x 0), with the table's own text: "Error while checking input argument #<number>,
//   "<name>"" and "Expecting non-empty." on the next line.
// CheckRequestedSize (rows, columns, elementSize, message): the size of an M x N result
//   asked for by user numbers; message (by default "Requested size is too large") unless
//   both are finite, non-negative, M * N fits the host's element count (2^31 - 1) and
//   M * N * elementSize the bytes an array holds (2^31 - 1), tested in double before
//   anything is made, so no side up to the largest 64-bit integer can wrap the test.
// kMaxArrayDimensions: the most dimensions an array made from a caller's dimension
//   numbers may have (1024, far more than the 31 non-singleton dimensions an array of
//   2^31 - 1 elements can have); a dimension number that sizes a list of dimensions is
//   checked against it before the list is made.
#ifndef KRT_CHECKINPUT_ARGUMENTEXTENT_H
#define KRT_CHECKINPUT_ARGUMENTEXTENT_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "Size2d.h"

const int kMaxArrayDimensions = 1024;

void CheckHasElements(const AutoPtr<myA>& arg, const char* name, int number);
Size2d<int> CheckRequestedSize(double rows, double columns, int elementSize = 1,
                               const char* message = "Requested size is too large");

#endif  // KRT_CHECKINPUT_ARGUMENTEXTENT_H
