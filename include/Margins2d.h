// Margins2d: the widths of the border around a two-dimensional region, in pixels.
#ifndef KRT_MARGINS2D_H
#define KRT_MARGINS2D_H

struct Margins2d {
    int left;
    int right;
    int top;
    int bottom;
    Margins2d() : left(0), right(0), top(0), bottom(0) {}
    Margins2d(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
};

#include "Size2d.h"

template <class T>
inline Margins2d Size2d<T>::ToMargins() const {
    return Margins2d(static_cast<int>(width), static_cast<int>(width), static_cast<int>(height),
                     static_cast<int>(height));
}

#endif  // KRT_MARGINS2D_H
