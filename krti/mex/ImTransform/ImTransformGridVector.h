// The output grid of ImTransform through a chain of two-dimensional boxes and affine
// maps, in the widest vectors the processor offers (chosen at run time). Each lane runs
// the scalar expressions' operations in their order, unfused, so the bits are those of
// the scalar loop.
#ifndef KRT_IMTRANSFORM_IMTRANSFORMGRIDVECTOR_H
#define KRT_IMTRANSFORM_IMTRANSFORMGRIDVECTOR_H

namespace krt::imtransform {

// One member of the chain: box[k] non-zero: x' = x * m0 + m2, y' = y * m1 + m3; zero:
// x' = (x * m0 + y * m1) + m2, y' = (x * m3 + y * m4) + m5; m = m + 6 k.
//
// GridChainVector (box, m, steps, x0, y0, n, ox, oy): the points (x0, y0 + p), p < n
// (y0 + p exact), through the steps in order into ox[p], oy[p]. Until the first affine
// member x is one value for all the points, mapped once; that member forms x * m0 and
// x * m3 once too and adds y * m1 (y * m4) to it.
void GridChainVector(const unsigned char* box, const double* m, int steps, double x0, double y0, int n, double* ox,
                     double* oy);

}  // namespace krt::imtransform

#endif  // KRT_IMTRANSFORM_IMTRANSFORMGRIDVECTOR_H
