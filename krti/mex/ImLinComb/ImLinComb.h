// The linear combination engine: K1 * A1 + ... + Kp * Ap + K over arrays of one class
// and one size, accumulated in single or double precision and written into an output
// of any of the eight classes uint8 ... double.
//
// LinearCombination<Tin, Tacc> (arguments, input type, n, dimensions, output): reads
//     and checks the n arguments (coefficient, array pairs in order, then the constant
//     when n is odd) and fills the output, which the entry point created zero-filled
//     with the first array's dimensions. Instances: (double, double), (float, float),
//     (int, double), (unsigned int, double), (short, double), (unsigned short, double),
//     (signed char, double), (signed char, float), (unsigned char, double),
//     (unsigned char, float); logical arrays are read as unsigned char 0 and 1.
// AccumulateTerms<Tin, Tacc> (data, coefficients, constant, accumulator): with the
//     accumulator at 0 on entry, acc = (((0 + K1 A1) + K2 A2) + ... + Kp Ap) + K, each
//     step in double from the element converted exactly, rounded to Tacc after every
//     term (so a single accumulator holds single values throughout). The terms are
//     applied block by block so that all of them meet one block while it is in
//     cache, the blocks shared out over the thread pool on large arrays; the order
//     of the operations on each element is the one above, whatever the pool size.
// ConvertAccumulator<Tacc> (accumulator, output): writes the accumulator into an
//     output of another class: integers saturated and rounded with halves away from
//     zero, NaN 0 (SaturateRound); single from double rounded to nearest; double from
//     single exactly; 64-bit integer outputs "Unsupported type".
#ifndef KRT_MEX_IMLINCOMB_IMLINCOMB_H
#define KRT_MEX_IMLINCOMB_IMLINCOMB_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "MatLink.h"
#include "Vector2.h"

template <class Tin, class Tacc>
void LinearCombination(const CSafeVector<const mxArray*>& arguments, IppDataType inputType, int n,
                       const CVector2<int>& dims, const AutoPtr<myArray>& output);

template <class Tin, class Tacc>
void AccumulateTerms(const CVector2<const Tin*>& data, const CVector2<double>& coefficients, double constant,
                     ArrayNT<Tacc>& accumulator);

template <class Tacc>
void ConvertAccumulator(const ArrayNT<Tacc>& accumulator, const AutoPtr<myArray>& output);

#endif  // KRT_MEX_IMLINCOMB_IMLINCOMB_H
