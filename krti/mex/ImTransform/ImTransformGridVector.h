// The three element-wise maps of ImTransform's output grid, in the widest vectors the
// processor offers (chosen at run time). Each lane runs the scalar expression's
// operations in its order, unfused, so the bits are those of the scalar loop.
#ifndef KRT_IMTRANSFORM_IMTRANSFORMGRIDVECTOR_H
#define KRT_IMTRANSFORM_IMTRANSFORMGRIDVECTOR_H

namespace krt::imtransform {

// out[p] = in[p] * f + o
void GridScaleShiftVector(const double* in, double* out, int n, double f, double o);
// out[p] = (u + y[p] * a) + s
void GridAffineOfYVector(double u, const double* y, double* out, int n, double a, double s);
// out[p] = (x[p] * a0 + y[p] * a1) + s
void GridAffineVector(const double* x, const double* y, double* out, int n, double a0, double a1, double s);

}  // namespace krt::imtransform

#endif  // KRT_IMTRANSFORM_IMTRANSFORMGRIDVECTOR_H
