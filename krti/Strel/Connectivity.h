// Connectivity: which neighbours of an array element count as connected to it.
//
// CConnectivity holds `count`, the number of neighbours, and `mask`, an array of
// extents 3 (or 1), values 0 and 1, point-symmetric about its centre, centre 0. It
// is built from a scalar code (1, 4, 8 in two dimensions; 6, 18, 26 in three; 0 the
// empty connectivity) or from an array (SetMask), always fitted to the image's
// number of dimensions: a mask with more dimensions keeps its central slice, one
// with fewer is used as it is (missing dimensions read as extent 1).
//
//   GetConnectivityMask (code, mask)  the 3 x 3 (x 3) mask of a code, centre as the
//       table gives it; "Scalar connectivity must be one of the following values:
//       4,6,8,18,26" for another code.
//   ConnDef (mask, n, maximal)  the minimal (2n face neighbours) or maximal
//       (3^n - 1) connectivity of n dimensions, centre 0; "Illegal dimension value"
//       for n below 2 or above 19 (3^n cells must fit the array model).
//   IsStandard: count is 4, 6, 8, 18 or 26 (the count alone decides).
#ifndef KRT_STREL_CONNECTIVITY_H
#define KRT_STREL_CONNECTIVITY_H

#include "ArrayNT.h"

class CConnectivity {
public:
    CConnectivity(int scalar = 0, int dimsNum = 2);
    ~CConnectivity() = default;

    // Replaces mask and count from a non-empty array of zeros and ones fitted to
    // dimsNum (at least 1) dimensions; the centre is cleared. Messages:
    // "Dimensions of connectivity array must be 3 x 3 x ... x 3.", "Connectivity
    // array must be symmetric around its center.", "Connectivity values must 0 or 1.",
    // "Dimension mismatch" (extent 1 in a dimension cut away).
    void SetMask(const ArrayNT<unsigned char>& array, int dimsNum);
    bool IsStandard() const;
    int GetDimsNum() const { return mask.GetDimsNum(); }

    int count;
    ArrayNT<unsigned char> mask;
};

void GetConnectivityMask(int scalar, ArrayNT<unsigned char>& mask);
void ConnDef(ArrayNT<unsigned char>& mask, int dimsNum, bool maximal);
void ConnDef(ArrayNT<double>& mask, int dimsNum, bool maximal);

#endif  // KRT_STREL_CONNECTIVITY_H
