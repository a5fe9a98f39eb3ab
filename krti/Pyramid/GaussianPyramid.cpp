// The Gaussian pyramid: IPP's 5 x 5 Gaussian down and up steps with one work buffer.
#include "Pyramid/GaussianPyramid.h"

#include "Exception.h"
#include "NIPPCV/NIppcvPyramid.h"

// Fills the levels in one of two directions: the image constructor halves from level 0 upwards,
// while the other constructor leaves the slots for Expand, which doubles from a small image back
// down to level 0. Both directions share one work buffer, sized once from the width given at
// construction and not resized later. Each new level is computed from the neighbour stored just
// before it, so the order of the loops matters.
template <class T>
void CGaussianPyramid<T>::InitBuffer(int width) {
    int bytes = 0;
    Exception::VerifyIPP(
        ippiPyrDownGetBufSize(width, ArrayNT<T>::TypeCode(), GetChannelsNum(channels), &bytes), __FILE__, __LINE__);
    buffer.Init(bytes > 0 ? bytes : 1);
}

template <class T>
CGaussianPyramid<T>::CGaussianPyramid(const Array2dT<T>& image, int n)
    : CPyramid<T>((CheckPyramidLevels(n), n)), channels(image.GetChannelType()) {
    InitBuffer(image.GetWidth());
    this->SetLevel(0, image);
    int w = image.GetWidth(), h = image.GetHeight();
    // Rounding up keeps a side of 1 at 1, so no level becomes empty: a 5 x 4 image gives 3 x 2,
    // then 2 x 1.
    for (int i = 0; i + 1 < n; ++i) {
        w = (w + 1) / 2;
        h = (h + 1) / 2;
        Array2dT<T> next(Size2d<int>(w, h), channels);
        const Array2dT<T>& from = this->levels[i];
        Exception::Verify((from.GetWidth() + 1) / 2 == next.GetWidth() && (from.GetHeight() + 1) / 2 == next.GetHeight(),
                          "Sizes mismatch", __FILE__, __LINE__, 0);
        Exception::VerifyIPP(ippiPyrDown(from, next, buffer.GetData()), __FILE__, __LINE__);
        this->SetLevel(i + 1, next);
    }
}

template <class T>
CGaussianPyramid<T>::CGaussianPyramid(int n, int width, eChannelsType layout)
    : CPyramid<T>((CheckPyramidLevels(n), n)), channels(layout) {
    InitBuffer(width);
}

template <class T>
void CGaussianPyramid<T>::Expand(const Array2dT<T>& image, int n) {
    // n may be less than the number of slots; the levels from n upwards then keep what they held.
    Exception::Verify(n >= 1 && n <= this->levels.GetSize(), "index is out of range", __FILE__, __LINE__, 0);
    this->SetLevel(n - 1, image);
    int w = image.GetWidth(), h = image.GetHeight();
    for (int index = n - 1; index >= 1; --index) {
        w *= 2;
        h *= 2;
        Array2dT<T> next(Size2d<int>(w, h), channels);
        const Array2dT<T>& from = this->levels[index];
        Exception::Verify(2 * from.GetWidth() == next.GetWidth() && 2 * from.GetHeight() == next.GetHeight(),
                          "Sizes mismatch", __FILE__, __LINE__, 0);
        Exception::VerifyIPP(ippiPyrUp(from, next, buffer.GetData()), __FILE__, __LINE__);
        this->SetLevel(index - 1, next);
    }
}

template class CGaussianPyramid<unsigned char>;
template class CGaussianPyramid<signed char>;
template class CGaussianPyramid<float>;
