// Image pyramid steps over the IPP layer. Source and destination differ in size,
// so no size is checked; the layouts choose the IPP variant.
//
// ippiPyrDown / ippiPyrUp (unsigned char, signed char, float): one step down or up
//   with the fixed 5 x 5 Gaussian and the caller's buffer (ippiPyrDownGetBufSize);
//   the source's ROI size is passed. Pair of source and destination: C1R and C3R
//   their variant once; P3R and P4R the one-channel variant per plane; any other
//   pair "Illegal input value".
// ippiPyrDownGetBufSize: IPP's buffer size for a ROI width, element type and
//   channel count.
// ippiPyramidLayerDown / ippiPyramidLayerUp (unsigned char, float): one layer step
//   with a state made for it; source and destination ROI sizes are passed. The same
//   pairs as above; any other pair returns ippStsNotSupportedModeErr (-9999)
//   without an exception. A planar image uses a one-channel state for every plane.
// ippiPyramidLayerDownInitAlloc / ippiPyramidLayerUpInitAlloc (unsigned char with a
//   short kernel, float with a float kernel): the state for the image's ROI size
//   (the source for down, the destination for up), rate, kernel and mode. The
//   kernel's length must be odd and greater than 2 ("Kernel size must be odd >2");
//   layout 0 makes a one-channel state, layout 3 a three-channel one, any other
//   layout returns -9999 and makes nothing.
// ippiPyramidLayerDownFree: releases a down state of the image's layout (0 or 3;
//   any other returns -9999 and releases nothing). Up states are released with the
//   IPP function of the variant that made them.
// ippiGetPyramidDownROI / ippiGetPyramidUpROI: IPP's level sizes for a rate; the
//   outputs hold IPP's answer (unchanged when IPP refuses).
//
// States are passed as untyped pointers: which IPP state type they hold follows
// from the element type and the image's layout.
#ifndef KRT_NIPPCV_NIPPCVPYRAMID_H
#define KRT_NIPPCV_NIPPCVPYRAMID_H

#include "ArrayNT.h"
#include "Size2d.h"
#include "VectorNT.h"
#include "ipptypes.h"

IppStatus ippiPyrDown(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, unsigned char* buffer);
IppStatus ippiPyrDown(const Array2dT<signed char>& src, Array2dT<signed char>& dst, unsigned char* buffer);
IppStatus ippiPyrDown(const Array2dT<float>& src, Array2dT<float>& dst, unsigned char* buffer);
IppStatus ippiPyrUp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, unsigned char* buffer);
IppStatus ippiPyrUp(const Array2dT<signed char>& src, Array2dT<signed char>& dst, unsigned char* buffer);
IppStatus ippiPyrUp(const Array2dT<float>& src, Array2dT<float>& dst, unsigned char* buffer);
IppStatus ippiPyrDownGetBufSize(int roiWidth, IppDataType type, int channels, int* size);

IppStatus ippiPyramidLayerDown(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, void* state);
IppStatus ippiPyramidLayerDown(const Array2dT<float>& src, Array2dT<float>& dst, void* state);
IppStatus ippiPyramidLayerUp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, void* state);
IppStatus ippiPyramidLayerUp(const Array2dT<float>& src, Array2dT<float>& dst, void* state);

IppStatus ippiPyramidLayerDownInitAlloc(const Array2dT<unsigned char>& image, void** state, float rate,
                                        const VectorNT<short>& kernel, int mode);
IppStatus ippiPyramidLayerDownInitAlloc(const Array2dT<float>& image, void** state, float rate,
                                        const VectorNT<float>& kernel, int mode);
IppStatus ippiPyramidLayerUpInitAlloc(const Array2dT<unsigned char>& image, void** state, float rate,
                                      const VectorNT<short>& kernel, int mode);
IppStatus ippiPyramidLayerUpInitAlloc(const Array2dT<float>& image, void** state, float rate,
                                      const VectorNT<float>& kernel, int mode);

IppStatus ippiPyramidLayerDownFree(const Array2dT<unsigned char>& image, void* state);
IppStatus ippiPyramidLayerDownFree(const Array2dT<float>& image, void* state);

IppStatus ippiGetPyramidDownROI(const Size2d<int>& srcSize, Size2d<int>& dstSize, float rate);
IppStatus ippiGetPyramidUpROI(const Size2d<int>& srcSize, Size2d<int>& dstSizeMin, Size2d<int>& dstSizeMax,
                              float rate);

#endif  // KRT_NIPPCV_NIPPCVPYRAMID_H
