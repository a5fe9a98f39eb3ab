// Bordered copies of the neighbourhood filters (see NhoodBorder.h).
#include "Filters/NhoodBorder.h"

#include <cstdint>
#include <limits>

#include "Exception.h"

Margins2d NhoodExactMargins(int imageWidth, int imageHeight, long long left, long long right, long long top,
                            long long bottom, int elementSize) {
    const long long limit = std::numeric_limits<int>::max();
    // The bordered copy of a w x h image is (w + left + right) x (h + top + bottom) elements
    // of elementSize bytes, its rows and its bytes within 2^31 - 1.
    const auto fits = [&](long long w, long long h) {
        return (w + left + right) * elementSize <= limit && h + top + bottom <= limit &&
               (w + left + right) * (h + top + bottom) <= limit / elementSize;
    };
    // A window whose margins no image could be bordered with is too large in itself; one
    // that borders a single pixel but not this image asks for more memory than an array holds.
    const bool window = left >= 0 && right >= 0 && top >= 0 && bottom >= 0 && left <= limit && right <= limit &&
                        top <= limit && bottom <= limit && fits(1, 1);
    Exception::Verify(window, "Neighbourhood is too large for the image", __FILE__, __LINE__, 0);
    Exception::Verify(fits(imageWidth, imageHeight), "Memory allocation failed", __FILE__, __LINE__, 0);
    return Margins2d(static_cast<int>(left), static_cast<int>(right), static_cast<int>(top),
                     static_cast<int>(bottom));
}

Margins2d NhoodMargins(int imageWidth, int imageHeight, long long w, long long h, int elementSize) {
    return NhoodExactMargins(imageWidth, imageHeight, w / 2 + 1, w / 2 + 1, h / 2 + 1, h / 2 + 1, elementSize);
}

template <class T>
void NhoodBorderedCopy(const Array2dT<T>& image, Array2dT<T>& bordered, const Margins2d& margins, BorderType mode,
                       T value) {
    bordered.InitPadded(Size2d<int>(image.GetWidth(), image.GetHeight()), margins, C1);
    CopyWithBorders(image, bordered, mode, value);
}

#define KRT_NHOODBORDER_INSTANCE(T) \
    template void NhoodBorderedCopy<T>(const Array2dT<T>&, Array2dT<T>&, const Margins2d&, BorderType, T);
KRT_NHOODBORDER_INSTANCE(unsigned char)
KRT_NHOODBORDER_INSTANCE(signed char)
KRT_NHOODBORDER_INSTANCE(unsigned short)
KRT_NHOODBORDER_INSTANCE(short)
KRT_NHOODBORDER_INSTANCE(unsigned int)
KRT_NHOODBORDER_INSTANCE(int)
KRT_NHOODBORDER_INSTANCE(float)
KRT_NHOODBORDER_INSTANCE(double)
KRT_NHOODBORDER_INSTANCE(std::uint64_t)
KRT_NHOODBORDER_INSTANCE(std::int64_t)
#undef KRT_NHOODBORDER_INSTANCE
