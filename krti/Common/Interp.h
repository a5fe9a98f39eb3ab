// One-dimensional interpolation of sampled functions Y(X) at query points, for
// single and double precision vectors (T = float or double).
//
//   Interp1            the entry: chooses the kernel by the spacing of Xsrc
//   Interp1Uniform     equally spaced Xsrc: the cell of a query point by arithmetic
//   Interp1NonUniform  Xsrc in any order (sorted here when needed): the cell by a
//                      forward scan carried from one query point to the next
//   PchipSlopes, PchipSlopesUniform
//                      slopes of the shape-preserving piecewise cubic (PCHIP) at
//                      every sample, and the secants between samples
//   Interp1CubicGrid   the shape-preserving cubic on the grid X[i] = i x h with
//                      caller-owned working vectors, for evaluation in a loop
//
// Query points outside [min Xsrc, max Xsrc] get the extrapolation value (a query
// point on an end sample is inside); the spline method ignores it. Ydst must have
// Xdst's length and share no storage with Ysrc. Failures raise Exception with the
// texts listed at each function; Ydst may then be partly written.
#ifndef KRT_COMMON_INTERP_H
#define KRT_COMMON_INTERP_H

#include "VectorNT.h"

// Interpolation method.
enum eInterpMethod : int {
    imLinear = 0,
    imPchip = 1,    // shape-preserving piecewise cubic; needs 4 samples
    imNearest = 2,
    imSpline = 3,
};

// Flags word: a set of these bits; other bits have no effect.
enum eInterpFlags : int {
    ifNone = 0,
    ifUniform = 0x1,           // Xsrc is equally spaced: no spacing test
    ifSortedSrc = 0x100,       // Xsrc is ascending and distinct: no checks, no sort
    ifUnorderedDst = 0x10000,  // do not test Xdst; treat it as unordered
};

// Interp1: "Sizes mismatch: Xsrc ,Ysrc", "Sizes mismatch: Xdst, Ydst"; an empty Xdst
// returns quietly; "At leaset 2 data points are needed". Steps of Xsrc that agree
// with the first within 2^-23 (absolute) count as equal spacing.
template <class T>
void Interp1(const VectorNT<T>& Xsrc, const VectorNT<T>& Ysrc, const VectorNT<T>& Xdst, VectorNT<T>& Ydst,
             eInterpMethod method, eInterpFlags flags, T extrap);

// Interp1Uniform: "Sizes mismatch: Ysrc, Xsrc", "Sizes mismatch: Ysrc, Ydst",
// "At leaset 2 data points are needed", for the cubic "At leaset 4 data points are
// needed", "Illegal input value" for another method, "Xsrc values must be distinct"
// when the first two samples coincide. Descending samples are read in reverse.
// Cells that the arithmetic puts outside the samples (grids declared uniform that
// are not) are clamped to the first or last cell; NaN query points give NaN.
template <class T>
void Interp1Uniform(const VectorNT<T>& Xsrc, const VectorNT<T>& Ysrc, const VectorNT<T>& Xdst, VectorNT<T>& Ydst,
                    eInterpMethod method, T extrap);

// Interp1NonUniform: the texts of Interp1Uniform and "Xsrc values must be
// distinct" (without ifSortedSrc), "Internal error:Not monotonic" for the cubic and
// nearest methods of both types and the single-precision linear method when Xdst
// decreases somewhere (or ifUnorderedDst is set). A single query point is ordered.
template <class T>
void Interp1NonUniform(const VectorNT<T>& Xsrc, const VectorNT<T>& Ysrc, const VectorNT<T>& Xdst,
                       VectorNT<T>& Ydst, eInterpMethod method, eInterpFlags flags, T extrap);

// Slopes D and secants Delta (first n - 1 written) of ascending distinct X. Y, D
// and Delta need X's length ("Sizes mismatch: Y, X"); fewer than two samples give
// "At leaset 2 data points are needed".
template <class T>
void PchipSlopes(const VectorNT<T>& X, const VectorNT<T>& Y, VectorNT<T>& D, VectorNT<T>& Delta);
// The same for equally spaced X: secants and inner slopes from the first step.
template <class T>
void PchipSlopesUniform(const VectorNT<T>& X, const VectorNT<T>& Y, VectorNT<T>& D, VectorNT<T>& Delta);

// Yq[i] = the shape-preserving cubic at Xq[i] for every query point in a cell of
// the grid X[i] = i x h (cell index trunc(Xq / h) in 0 .. n - 2); other Yq entries
// stay as the caller left them. D, Delta (n), P (positions) and K (cells) are
// working vectors, and Yq, P and K need Xq's length ("Sizes mismatch").
template <class T>
void Interp1CubicGrid(const VectorNT<T>& X, const VectorNT<T>& Y, const VectorNT<T>& Xq, VectorNT<T>& Yq,
                      VectorNT<T>& D, VectorNT<T>& Delta, VectorNT<T>& P, VectorNT<int>& K);

#endif  // KRT_COMMON_INTERP_H
