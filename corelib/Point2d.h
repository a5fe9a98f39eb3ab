// Point2d<T>: a point (x, y) of a two-dimensional image.
#ifndef KRT_POINT2D_H
#define KRT_POINT2D_H

template <class T>
struct Point2d {
    T x;
    T y;
    Point2d() : x(0), y(0) {}
    Point2d(T px, T py) : x(px), y(py) {}
    bool operator==(const Point2d& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point2d& o) const { return !(*this == o); }
};

#endif  // KRT_POINT2D_H
