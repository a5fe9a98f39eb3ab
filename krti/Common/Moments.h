// Moments of one two-dimensional image region, up to order three, in one pass.
//
// CMoments<T>, T = unsigned char, unsigned short, float: holds an IPP moment state
//   (allocated with the accurate hint by the constructor, freed by the destructor).
//   ComputeMoments (image) fills it from the image's region (one channel, three
//   channels or four with alpha; any other layout "Illegal input value").
//   GetSpatialMoment (p, q): the total of v x^p y^q, x along the width and y along the
//   height, both counted from 0 at the region's first pixel. GetCentralMoment (p, q):
//   the same about the centroid. GetHuMoments: Hu's seven invariants phi1..phi7.
//   Orders p, q >= 0 with p + q <= 3; only channel 0 is read. Every IPP status passes
//   through CheckIpp, so a zero total makes the central moments of order 2 and 3 and
//   the invariants fail with IPP's text, and a region without elements fails in
//   ComputeMoments.
//
// CMoments<double>: ten running sums of v X^p Y^q with X = x + 1, Y = y + 1 (counted
//   from 1); answers spatial moments only. GetSpatialMoment (p, q) for p + q > 3 fails
//   with "Illegal order value" (p and q are expected in 0..3). A region without
//   elements gives zero sums.
#ifndef KRT_COMMON_MOMENTS_H
#define KRT_COMMON_MOMENTS_H

#include "ArrayNT.h"
#include "Vector2.h"
#include "ipp.h"

template <class T>
class CMoments {
public:
    CMoments();
    virtual ~CMoments();
    CMoments(const CMoments&) = delete;
    CMoments& operator=(const CMoments&) = delete;

    void ComputeMoments(const Array2dT<T>& image);
    double GetSpatialMoment(int p, int q) const;
    double GetCentralMoment(int p, int q) const;
    CVector2<double> GetHuMoments() const;

private:
    IppiMomentState_64f* state;
};

template <>
class CMoments<double> {
public:
    CMoments();
    CMoments(const CMoments&) = delete;
    CMoments& operator=(const CMoments&) = delete;

    void ComputeMoments(const Array2dT<double>& image);
    double GetSpatialMoment(int p, int q) const;

private:
    Array2dT<int> index;
    CVector2<double> sums;
};

extern template class CMoments<unsigned char>;
extern template class CMoments<unsigned short>;
extern template class CMoments<float>;

#endif  // KRT_COMMON_MOMENTS_H
