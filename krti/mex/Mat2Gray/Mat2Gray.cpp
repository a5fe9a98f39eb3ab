// Linear scaling of an image onto [0, 1], one body for every element type.
#include "mex/Mat2Gray/Mat2Gray.h"

#include <cmath>

#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiExtrema.h"
#include "TypesConversion/ConvertImage.h"

namespace {

template <class T>
void Scale(const VectorNT<T>& image, VectorNT<double>& output, double low, double high, bool rangeGiven) {
    const int n = image.GetLength();
    if (n == 0) return;
    if (!rangeGiven) {
        T lo = T(), hi = T();
        Exception::VerifyIPP(ippiMinMax(image, &lo, &hi), __FILE__, __LINE__);
        low = static_cast<double>(lo);
        high = static_cast<double>(hi);
    }
    if (low == high) {
        CastImage(image, output);
        return;
    }
    const double scale = 1.0 / (high - low);
    const double offset = 0.0 - low * scale;
    const T* x = image.GetData();
    double* y = output.GetData();
    for (int i = 0; i < n; ++i) y[i] = static_cast<double>(x[i]) * scale + offset;
}

}  // namespace

template <class T>
void Mat2GrayT(const AutoPtr<myArray>& image, VectorNT<double>& output, double low, double high, bool rangeGiven) {
    VectorNT<T> view;
    GetVectorNT(image, view);
    Scale(view, output, low, high, rangeGiven);
}

template void Mat2GrayT<unsigned char>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<signed char>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<unsigned short>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<short>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<int>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<float>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);
template void Mat2GrayT<double>(const AutoPtr<myArray>&, VectorNT<double>&, double, double, bool);

void Mat2GrayValues(const VectorNT<double>& values, VectorNT<double>& output, double low, double high,
                    bool rangeGiven) {
    Scale(values, output, low, high, rangeGiven);
}
