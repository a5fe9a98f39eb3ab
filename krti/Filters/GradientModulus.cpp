// Gradients by central and one-sided differences (see GradientModulus.h).
#include "Filters/GradientModulus.h"

#include "Exception.h"

namespace {

void GradientVerify(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}

template <class T>
void GradientByDifferences(const Array2dT<T>& src, Array2dT<T>& gx, Array2dT<T>& gy) {
    const int w = src.GetWidth(), h = src.GetHeight();
    GradientVerify(gx.GetWidth() == w && gx.GetHeight() == h && gy.GetWidth() == w && gy.GetHeight() == h,
                   "Sizes mismatch");
    if (w == 0 || h == 0) return;
    GradientVerify(w >= 3 && h >= 3, "Filter kernel exceeding image borders");
    const T half = T(0.5);
    for (int y = 0; y < h; ++y) {
        const T* s = src.GetRowData(y);
        T* d = gx.GetRowData(y);
        d[0] = s[1] - s[0];
        for (int x = 1; x < w - 1; ++x) d[x] = half * s[x + 1] - half * s[x - 1];
        d[w - 1] = s[w - 1] - s[w - 2];
    }
    for (int y = 0; y < h; ++y) {
        const T* a = src.GetRowData(y == 0 ? 0 : y - 1);
        const T* b = src.GetRowData(y == h - 1 ? h - 1 : y + 1);
        T* d = gy.GetRowData(y);
        if (y == 0 || y == h - 1)
            for (int x = 0; x < w; ++x) d[x] = b[x] - a[x];
        else
            for (int x = 0; x < w; ++x) d[x] = half * b[x] - half * a[x];
    }
}

}  // namespace

void ImageGradient(const Array2dT<double>& src, Array2dT<double>& gx, Array2dT<double>& gy) {
    GradientByDifferences(src, gx, gy);
}
void ImageGradient(const Array2dT<float>& src, Array2dT<float>& gx, Array2dT<float>& gy) {
    GradientByDifferences(src, gx, gy);
}
