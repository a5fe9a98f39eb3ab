// Mex2Conn (arg, conn, dimsNum, maximal): the connectivity argument of an entry
// point, fitted to its image's number of dimensions. Absent or empty: the maximal
// or minimal conndef of dimsNum dimensions. One element: a scalar code read as int
// (1, 4, 6, 8, 18, 26). Otherwise a 3 x 3 x ... x 3 array of zeros and ones
// (logical or numeric; the values compared in single precision), point-symmetric;
// its centre is ignored.
// Messages: "Illegal dimension value", "Scalar connectivity must be one of the
// following values: 4,6,8,18,26", "Connectivity definition array must be of size
// 3x3x...x3", "Connectivity array must contain only 0's and 1's", "Connectivity
// array must be symmetric around its center.".
#ifndef KRT_STREL_MEX2CONN_H
#define KRT_STREL_MEX2CONN_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "Strel/Connectivity.h"

void Mex2Conn(const AutoPtr<myA>& arg, CConnectivity& conn, int dimsNum, bool maximal);

#endif  // KRT_STREL_MEX2CONN_H
