// Roi2d<T>: a rectangle (x, y, width, height) of a two-dimensional image.
// A default-made region is all zero.
#ifndef KRT_ROI2D_H
#define KRT_ROI2D_H

#include "Point2d.h"
#include "Size2d.h"

template <class T>
struct Roi2d {
    T x;
    T y;
    T width;
    T height;
    Roi2d() : x(0), y(0), width(0), height(0) {}
    Roi2d(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}
    bool operator==(const Roi2d& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Roi2d& o) const { return !(*this == o); }
};

#endif  // KRT_ROI2D_H
