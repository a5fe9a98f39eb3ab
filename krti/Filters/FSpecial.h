// Predefined two-dimensional correlation kernels. Every builder returns a new dense
// one-channel array, element (x, y) at x along a row (the width) and y down the rows;
// the tables below are written row by row. Column c of a kernel of width w stands for
// the offset x = c - (w - 1) / 2, row r for y = r - (h - 1) / 2. Templates K = double
// or float are the builders that exist in both precisions.
//
//   AverageKernel (w, h)        every element 1 / (w h)
//   LowPassKernel (n)           n x n, 1 / n^2                 n 3 or 5
//   HighPassKernel (n)          -1, centre n^2 - 1              n 3 or 5
//   LaplacianKernel<K> (alpha)  alpha clamped to [0, 1] (NaN gives 1); corners
//                               alpha / (1 + alpha), edge centres (1 - alpha) / (1 + alpha),
//                               centre -4 / (1 + alpha)
//   UnsharpKernel<K> (alpha)    the identity minus the Laplacian kernel
//   SobelKernel (n, dx, dy), PrewittKernel, ScharrKernel, RobertsKernel (n, up, down):
//                               the fixed tables of the derivative operators
//   GaussianKernel<K> (w, h, sigma)   exp(-(x^2 + y^2) / (2 sigma^2)), elements below
//                               max * eps(K) set to 0, divided by the sum when it exceeds 2^-23
//   LoGKernel<K> (w, h, sigma)  the Laplacian of the normalised Gaussian, mean removed
//   DiskKernel<K> (radius)      the averaging kernel of a disk, edge elements weighted by
//                               the covered fraction of 11 x 11 sub-samples
//   MotionKernel<K> (len, theta)  the averaging kernel of a line of len pixels at theta
//                               degrees (counter-clockwise on screen, y down)
//
// Messages: "filter size must be 3 or 5", "filter size must be 3",
// "Parameters x,y expecting: x+y<=2,x>=0,y>=0", "Parameters x,y expecting: x+y<=1,x>=0,y>=0",
// "Parameters up,down expecting:up+down==1,up>=0,down>=0",
// "Radius parameter is expected to be >0".
#ifndef KRT_FILTERS_FSPECIAL_H
#define KRT_FILTERS_FSPECIAL_H

#include "ArrayNT.h"
#include "Size2d.h"

Array2dT<double> AverageKernel(const Size2d<int>& size);
Array2dT<double> LowPassKernel(int n);
Array2dT<double> HighPassKernel(int n);
Array2dT<double> SobelKernel(int n, int dx, int dy);
Array2dT<double> PrewittKernel(int n, int dx, int dy);
Array2dT<double> ScharrKernel(int n, int dx, int dy);
Array2dT<double> RobertsKernel(int n, int up, int down);

template <class K>
Array2dT<K> LaplacianKernel(double alpha);
template <class K>
Array2dT<K> UnsharpKernel(double alpha);
template <class K>
Array2dT<K> GaussianKernel(const Size2d<int>& size, double sigma);
template <class K>
Array2dT<K> LoGKernel(const Size2d<int>& size, double sigma);
template <class K>
Array2dT<K> DiskKernel(double radius);
template <class K>
Array2dT<K> MotionKernel(int length, double theta);

// The double kernel of a kernel code (0 gaussian, 1 laplacian, 2 LoG, 3 unsharp,
// 4 lowpass, 5 highpass, 6 box, 7 sobel, 8 prewitt, 9 scharr, 10 roberts, 11 disk,
// 12 motion) from the parameters p[0..3] that ParseFSpecial fills, integers truncated
// toward zero; any other code: "Illegal value.".
Array2dT<double> MakeFixedKernel(int code, const double* p);

#endif  // KRT_FILTERS_FSPECIAL_H
