// The bilinear remap of double images at interior positions, several pixels at a time
// in the widest vectors the processor offers (chosen at run time).
//
// RemapLinearInterior64f (source, xs, ys, n, out): from the start of a row of n map
// entries, the positions x = xs[i] + ox, y = ys[i] + oy taken a vector at a time for as
// long as every position of the vector lies inside [0, width - 1) x [0, height - 1)
// (NaN fails): out[i] gets the bilinear value there, operation for operation the scalar
// road's (the fractions x - trunc(x), y - trunc(y); each row blend p0 * (1 - fx) + p1 *
// fx, or p0 alone where fx is 0; then (1 - fy) * top + fy * bottom, or top alone where
// fy is 0; no fused multiply-add). Returns how many entries were done: a multiple of
// the lane count, stopping before the first vector holding another position or before
// the last n mod lanes entries; the caller samples those. The source's byte offsets
// must fit 32 bits (LinearSource64f::Fits). With stream set, the vectors that start at an
// address aligned to their width are stored past the caches (for a destination that the
// caches cannot hold beside what the call reads: its lines are then not read before they
// are written), the others as usual; the stores are complete when the call returns.
#ifndef KRT_GEOTRANS_REMAPROWS_H
#define KRT_GEOTRANS_REMAPROWS_H

namespace krt::remap {

struct LinearSource64f {
    const double* base = nullptr;  // the first pixel
    int step = 0;                  // bytes from one row to the next
    int width = 0;
    int height = 0;
    double ox = 0;
    double oy = 0;
    bool stream = false;
    // Whether every pixel's byte offset, and one row more, fits a 32-bit int.
    bool Fits() const {
        return width > 0 && height > 0 && step > 0 &&
               (static_cast<long long>(height) + 1) * step + 8LL * width < 2147483647LL;
    }
};

int RemapLinearInterior64f(const LinearSource64f& source, const double* xs, const double* ys, int n, double* out);

}  // namespace krt::remap

#endif  // KRT_GEOTRANS_REMAPROWS_H
