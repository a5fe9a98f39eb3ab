// Small images for the computer-vision wrapper tests: an ROI inside a margin of
// a marker value (interleaved layouts) or planar images, sample access, and the
// error text of a call.
#ifndef KRT_TESTS_NIPPCV_NIPPCVFIXTURE_H
#define KRT_TESTS_NIPPCV_NIPPCVFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Margins2d.h"

namespace cvfix {

// Sample s of ROI pixel (x, y) of plane p.
template <class T>
T& At(Array2dT<T>& a, int x, int y, int s = 0, int p = 0) {
    unsigned char* base =
        reinterpret_cast<unsigned char*>(a.GetPlaneData(p)) + static_cast<long>(y) * a.GetRowStep();
    return reinterpret_cast<T*>(base)[x * GetPixelChannelsNum(a.GetChannelType()) + s];
}

// w x h pixels of layout ch, `values` in the order plane, row, pixel, sample (every
// sample `fill` when values is empty). Interleaved images get a margin of `margin`
// pixels filled with `marker` around their ROI.
template <class T>
Array2dT<T> Image(int w, int h, const std::vector<T>& values, eChannelsType ch = C1, T fill = T(0),
                  int margin = 1, T marker = T(77)) {
    const int samples = GetPixelChannelsNum(ch);
    const int planes = GetChannelPlanesNum(ch);
    Array2dT<T> a;
    if (planes == 1) {
        a = Array2dT<T>(Size2d<int>(w, h), Margins2d(margin, margin, margin, margin), ch);
        for (int y = 0; y < a.memHeight; ++y) {
            T* row = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(a.ArrayNT<T>::GetData()) +
                                          static_cast<long>(y) * a.GetRowStep());
            for (int i = 0; i < a.memWidth * samples; ++i) row[i] = marker;
        }
    } else {
        a = Array2dT<T>(Size2d<int>(w, h), ch);
    }
    std::size_t i = 0;
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < samples; ++s) At(a, x, y, s, p) = values.empty() ? fill : values.at(i++);
    return a;
}

// True when every memory element outside the ROI of an interleaved image still
// holds the marker.
template <class T>
bool MarginIntact(Array2dT<T>& a, T marker = T(77)) {
    const int samples = GetPixelChannelsNum(a.GetChannelType());
    for (int y = 0; y < a.memHeight; ++y) {
        const T* row = reinterpret_cast<const T*>(reinterpret_cast<unsigned char*>(a.ArrayNT<T>::GetData()) +
                                                  static_cast<long>(y) * a.GetRowStep());
        for (int x = 0; x < a.memWidth; ++x) {
            const bool inside = y >= a.roiY && y < a.roiY + a.roiHeight && x >= a.roiX && x < a.roiX + a.roiWidth;
            if (inside) continue;
            for (int s = 0; s < samples; ++s)
                if (row[x * samples + s] != marker) return false;
        }
    }
    return true;
}

// The error text of a call, "no exception" when it returns.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 0);
        return e.GetErrMessage();
    }
    return "no exception";
}

}  // namespace cvfix

#endif  // KRT_TESTS_NIPPCV_NIPPCVFIXTURE_H
