// Size2d<T>: width and height of a two-dimensional region.
#ifndef KRT_SIZE2D_H
#define KRT_SIZE2D_H

struct Margins2d;

template <class T>
struct Size2d {
    T width;
    T height;
    Size2d() : width(0), height(0) {}
    Size2d(T w, T h) : width(w), height(h) {}
    bool operator==(const Size2d& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size2d& o) const { return !(*this == o); }
    // {left = right = width, top = bottom = height}; defined in Margins2d.h.
    Margins2d ToMargins() const;
};

#endif  // KRT_SIZE2D_H
