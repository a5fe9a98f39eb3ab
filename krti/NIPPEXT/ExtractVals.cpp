// Reading image elements at listed positions. The positions are checked against
// the image memory before the first element is read, so a stale or foreign list
// cannot make the loop read outside the buffer.
#include "NIPPEXT/ExtractVals.h"

#include <cstddef>
#include <cstring>

#include "NIPPI/NIppiConventions.h"

namespace {

using nippi::Require;

template <class T>
void Extract(const VectorNT<int>& xs, const VectorNT<int>& ys, const Array2dT<T>& image, VectorNT<T>& out) {
    const int n = xs.GetLength();
    Require(n == ys.GetLength(), "Sizes mismatch");
    Require(n == out.GetLength(), "Sizes mismatch");
    const int* x = xs.GetData();
    const int* y = ys.GetData();
    for (int k = 0; k < n; ++k) Require(IsInMemory(image, x[k], y[k]), "Index out of range");
    const unsigned char* base = reinterpret_cast<const unsigned char*>(image.ArrayNT<T>::GetData());
    const std::ptrdiff_t step = image.GetRowStep();
    T* dst = out.GetData();
    for (int k = 0; k < n; ++k)
        std::memcpy(&dst[k], base + y[k] * step + static_cast<std::ptrdiff_t>(x[k]) * sizeof(T), sizeof(T));
}

}  // namespace

bool IsInMemory(const ArrayN& image, int x, int y) {
    const int columns = image.memWidth * GetPixelChannelsNum(image.GetChannelType());
    return x >= 0 && x < columns && y >= 0 && y < image.memHeight;
}

void ExtractVals(const VectorNT<int>& xs, const VectorNT<int>& ys, const Array2dT<float>& image, VectorNT<float>& out) {
    Extract(xs, ys, image, out);
}
void ExtractVals(const VectorNT<int>& xs, const VectorNT<int>& ys, const Array2dT<double>& image,
                 VectorNT<double>& out) {
    Extract(xs, ys, image, out);
}
void ExtractVals(const VectorNT<int>& xs, const VectorNT<int>& ys, const Array2dT<Ipp32fc>& image,
                 VectorNT<Ipp32fc>& out) {
    Extract(xs, ys, image, out);
}
