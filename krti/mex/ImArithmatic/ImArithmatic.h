// The nine typed workers of pixelwise arithmetic. Each views its operands and the
// result (a ZORARU array the caller made with the first operand's dimensions) as
// typed images without copying and writes the result; the first operand's class
// chooses the type: logical, uint8, int8, uint16, int16, uint32, int32, single or
// double ("Unsupported type" for any other).
//
// The caller guarantees: the first operand is not empty; for the *Images workers the
// second operand has the first's dimensions and class; for the *Scalar workers the
// value is the one element of the second operand as double; the result has the first
// operand's class, except that a logical first operand gives a double result (a
// logical one for ImAbsDiffImages).
//
// Integer results are rounded with halves away from zero (RoundHalfAway) and
// saturated to the class; a NaN result is 0. The IPP paths keep the platform's own
// rule: their integer divisions round halves to even (uint8 5 / 2 gives 2, while the
// table path of 5 x 0.5 gives 3). A zero divisor gives the class maximum for a
// positive dividend, the minimum (0 for unsigned classes) for a negative one and 0
// for 0 / 0; a zero scalar gives single and double +inf, -inf and NaN. A scalar
// divisor of -0 acts as 0 in every class; single and double image elements divide
// as IEEE arithmetic does (x / -0 = -inf).
//
// Scalars that IPP cannot take as they are go through the exact paths instead:
// fractional, non-finite and out-of-range whole scalars on 8- and 16-bit images
// take a table of every input value (256 or 65536 entries) or, on small 16-bit
// images, an element loop; int32 scalar sums and differences are formed in 64 bits
// before saturation.
#ifndef KRT_MEX_IMARITHMATIC_IMARITHMATIC_H
#define KRT_MEX_IMARITHMATIC_IMARITHMATIC_H

#include "AutoPtr.h"
#include "MatLink.h"

void ImAddScalar(const AutoPtr<myArray>& image, double value, const AutoPtr<myArray>& result);
void ImSubtractScalar(const AutoPtr<myArray>& image, double value, const AutoPtr<myArray>& result);
void ImMultiplyScalar(const AutoPtr<myArray>& image, double value, const AutoPtr<myArray>& result);
void ImDivideScalar(const AutoPtr<myArray>& image, double value, const AutoPtr<myArray>& result);

void ImAddImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2, const AutoPtr<myArray>& result);
void ImSubtractImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                      const AutoPtr<myArray>& result);
void ImMultiplyImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                      const AutoPtr<myArray>& result);
void ImDivideImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                    const AutoPtr<myArray>& result);
void ImAbsDiffImages(const AutoPtr<myArray>& image1, const AutoPtr<myArray>& image2,
                     const AutoPtr<myArray>& result);

#endif  // KRT_MEX_IMARITHMATIC_IMARITHMATIC_H
