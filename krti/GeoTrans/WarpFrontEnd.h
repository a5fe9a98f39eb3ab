// The option grammar and the per-channel work shared by the warp entry points
// (ImAffine, ImPerspective, ImRotate; ImResize uses the channel work alone).
//
// ReadWarpOptions takes, in this order, out of the argument list: an interpolation
//   word ("nearest" 1, "linear"/"bilinear" 2, "cubic"/"bicubic" 4; default 2), the
//   "PadVal" property (numeric, real, vector), the "ROI" property (numeric, real,
//   vector, integer values) and a window word from the caller's table (default: full).
//   A window word beside a non-empty "ROI" fails; a non-empty "ROI" gives the region
//   mode.
// GetPadValues: one double per channel: none given -> 0; one -> every channel; one
//   per channel -> in order; else the "PadValue must be ..." message.
// Output geometry (image frame: x along ZORARU rows): full mode from a bounding box
//   (ceil(width) + 1 by ceil(height) + 1, offset (x - 1, y - 1)); region mode from
//   [x1 y1 x2 y2] (ZORARU frame; offset (y1 - 1, x1 - 1), sides max(0, y2 - y1) and
//   max(0, x2 - x1), truncated or rounded half up). Sizes are formed in double and a
//   side that is not finite or beyond int fails with "Output image is too large".
// WarpImageChannels: works every channel of the image into the created output in the
//   class's working type: logical and uint8 as unsigned char, int8 as unsigned char
//   + 128 (when the route allows it), uint16 as unsigned short, int16 as unsigned short
//   + 32768 (or as single in [0, 1] for the resize route), single as float, double in
//   single precision. With pad values each output plane is first filled with its pad
//   value stored into the image's class (rounded half away from zero, saturated, NaN
//   0; logical: non-zero 1), offset like the pixels. Three and four channels go to the
//   warp as one planar image; other counts plane by plane. An output without elements
//   is left as created. Other classes: "Unsupported type".
#ifndef KRT_GEOTRANS_WARPFRONTEND_H
#define KRT_GEOTRANS_WARPFRONTEND_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "CheckInput/CheckInput.h"
#include "MatLink.h"
#include "Roi2d.h"
#include "Size2d.h"
#include "VectorNT.h"

enum WarpOutputMode { wmFull = 1, wmSame = 2, wmRegion = 3 };

struct WarpOptions {
    int interpolation = 2;
    int mode = wmFull;
    AutoPtr<myA> padVal;
    AutoPtr<myA> roi;
};

// The words of the leftover check of the affine and perspective warps.
extern const char* kWarpWords[9];

void ReadWarpOptions(MexArgs& args, const char** windowWords, const int* windowCodes, int windowCount,
                     WarpOptions& options);

// Whether a property value was given with elements.
bool HasElements(const AutoPtr<myA>& value);

void GetPadValues(const AutoPtr<myA>& padVal, int channels, VectorNT<double>& pads);

struct WarpGeometry {
    Size2d<int> size;
    double offset[2] = {0.0, 0.0};
};

// A side from a double: "Output image is too large" unless finite and within int.
int SideFromDouble(double side);
void FullGeometry(const Roi2d<double>& box, WarpGeometry& geometry);
void RegionGeometry(const AutoPtr<myA>& roi, bool roundSides, WarpGeometry& geometry);
// The 2 x 2 extent [x, x + W - 1; y, y + H - 1] of a box into a created double matrix;
// a box that is not finite gives [-Inf Inf; -Inf Inf].
void WriteExtent(const AutoPtr<myArray>& extent, const Roi2d<double>& box);

// The affine and perspective warps read their inputs alike: the options (window words
// "full" and "same"), the checks of "Image" and "Transformation Coefficients", then
// the leftover words; both arrays are handed out and their slots cleared.
void ReadMatrixWarpArguments(MexArgs& args, WarpOptions& options, AutoPtr<myArray>& image,
                             AutoPtr<myArray>& matrix);
// Their output frame: full from the warped bounds, same as the input, or the region.
void MatrixWarpGeometry(const WarpOptions& options, const Roi2d<double>& box, const Size2d<int>& size,
                        WarpGeometry& geometry);
// Their outputs: the image of the frame's size in the image's class, and with two
// outputs the extent of the warped bounds.
AutoPtr<myArray> CreateMatrixWarpOutputs(CSafeVector<mxArray*>& outputs, int nlhs, const AutoPtr<myArray>& image,
                                         const CVector2<int>& dims, const WarpGeometry& geometry, int channels,
                                         const Roi2d<double>& box);

// The image's channel count (third dimension of a three-dimensional array, else 1)
// and its plane size (M, N / channels).
void GetImageGeometry(const AutoPtr<myArray>& image, int& channels, Size2d<int>& size, CVector2<int>& dims);
// The output's dimensions: [size.width size.height], with channels when the image has
// three dimensions.
CVector2<int> OutputDims(const CVector2<int>& imageDims, const Size2d<int>& size, int channels);

// The warp of one image (one-channel, or planar with three or four planes) into
// another of the same layout.
class IPlaneWarp {
public:
    virtual ~IPlaneWarp() {}
    virtual void Warp(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination) = 0;
    virtual void Warp(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination) = 0;
    virtual void Warp(const Array2dT<float>& source, Array2dT<float>& destination) = 0;
};

// A plane warp by one fixed coefficient set: Warper::Apply(source, destination,
// coefficients, offset, interpolation) for each element type (the affine and
// perspective entry points).
template <int N, class Warper>
class CoefficientPlanes : public IPlaneWarp {
public:
    CoefficientPlanes(const double c[N], const double offset[2], int interpolation) : interpolation(interpolation) {
        for (int k = 0; k < N; ++k) coeffs[k] = c[k];
        this->offset[0] = offset[0];
        this->offset[1] = offset[1];
    }
    void Warp(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) override { Run(s, d); }
    void Warp(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) override { Run(s, d); }
    void Warp(const Array2dT<float>& s, Array2dT<float>& d) override { Run(s, d); }

private:
    template <class T>
    void Run(const Array2dT<T>& s, Array2dT<T>& d) {
        Warper::Apply(s, d, coeffs, offset, interpolation);
    }
    double coeffs[N];
    double offset[2];
    int interpolation;
};

enum WarpRoute {
    wrWarp = 0,    // int16 offset to unsigned short, int8 refused, pad fills
    wrRotate = 1,  // as wrWarp, and int8 offset to unsigned char
    wrResize = 2   // int16 through single, int8 refused, no fills
};

void WarpImageChannels(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, int channels,
                       const VectorNT<double>& pads, IPlaneWarp& warp, WarpRoute route);

// A pad value stored into an image class (round half away, saturate, NaN 0; logical
// non-zero 1), returned as a double.
double PadInClass(double value, IppDataType type);

#endif  // KRT_GEOTRANS_WARPFRONTEND_H
