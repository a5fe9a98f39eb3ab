// Option grammar, output geometry, pad values and the per-channel work of the warp
// entry points.
#include "GeoTrans/WarpFrontEnd.h"

#include <climits>
#include <cmath>
#include <limits>

#include "Exception.h"
#include "MexArrays.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

// The full vocabulary for the closing check of the argument list. A word added to an interpolation
// or window table has to be added here too, along with the count of 9 given to that check.
const char* kWarpWords[9] = {"nearest", "linear", "bilinear", "cubic", "bicubic", "full", "same", "ROI", "PadVal"};

namespace {

const char* kInterpolationWords[5] = {"nearest", "linear", "bilinear", "cubic", "bicubic"};
// Runs parallel to the words above: linear and bilinear share code 2, cubic and bicubic share code
// 4.
const int kInterpolationCodes[5] = {1, 2, 2, 4, 4};

}  // namespace

bool HasElements(const AutoPtr<myA>& value) { return value.Get() != nullptr && value->GetNumberOfElements() > 0; }

// Interpolation falls back to code 2 when no word is found. An ROI without elements counts as not
// given, so the window words then decide the mode, with full as the fallback.
void ReadWarpOptions(MexArgs& args, const char** windowWords, const int* windowCodes, int windowCount,
                     WarpOptions& options) {
    options.interpolation = FindPropertyStart(kInterpolationWords, kInterpolationCodes, 2, 5, args);
    options.padVal = ParsePropertyValues("PadVal", args, AutoPtr<myA>(), csNumericArray, atReal | atVector);
    options.roi = ParsePropertyValues("ROI", args, AutoPtr<myA>(), csNumericArray, atReal | atVector | atInteger);
    if (!HasElements(options.roi)) {
        options.mode = FindPropertyStart(windowWords, windowCodes, wmFull, windowCount, args);
        return;
    }
    // Here -1 stands for no window word found, so no entry of windowCodes may be -1. A window word
    // beside an ROI is an error and is not silently dropped.
    if (FindPropertyStart(windowWords, windowCodes, -1, windowCount, args) != -1)
        Fail("In case \"ROI\" property is used, \"full\" and \"same\" have no meanning.");
    options.mode = wmRegion;
}

// Leaves pads with one value per channel: zeros when no value was given, a scalar repeated, or a
// vector whose length must equal the channel count.
void GetPadValues(const AutoPtr<myA>& padVal, int channels, VectorNT<double>& pads) {
    pads.Init(channels);
    double* p = pads.GetData();
    if (!HasElements(padVal)) {
        for (int k = 0; k < channels; ++k) p[k] = 0.0;
        return;
    }
    const AutoPtr<myArray> value(padVal);
    const int n = value->GetNumberOfElements();
    if (n == 1) {
        double v = 0.0;
        GetValue(value, v, 0);
        for (int k = 0; k < channels; ++k) p[k] = v;
        return;
    }
    if (n != channels)
        Fail("PadValue must be either a scalar or a vector with the number of elements = number of color channles");
    ConvertMyArray(value, pads, false);
}

int SideFromDouble(double side) {
    // The negated form also rejects NaN, for which both comparisons are false. The cast below is
    // then within int.
    if (!(side >= 0.0 && side <= double(INT_MAX))) Fail("Output image is too large");
    return static_cast<int>(side);
}

// An extent of 9.2 needs ceil(9.2) + 1 = 11 pixels to reach both ends, and an origin of -2.5 gives
// offset -3.5. Only the origin is tested here, since a width or height that is not finite fails in
// SideFromDouble.
void FullGeometry(const Roi2d<double>& box, WarpGeometry& g) {
    if (!(std::isfinite(box.x) && std::isfinite(box.y))) Fail("Output image is too large");
    g.size = Size2d<int>(SideFromDouble(std::ceil(box.width) + 1.0), SideFromDouble(std::ceil(box.height) + 1.0));
    g.offset[0] = box.x - 1.0;
    g.offset[1] = box.y - 1.0;
}

// The corners are exchanged on the way in, because the first axis here is the image's row
// dimension (see GetImageGeometry). [3, 5, 10, 25] gives offset (4, 2), width 20 and height 7.
void RegionGeometry(const AutoPtr<myA>& roi, bool roundSides, WarpGeometry& g) {
    if (roi->GetNumberOfElements() != 4) Fail("ROI must be of the form [x1,y1,x2,y2]");
    const AutoPtr<myArray> r(roi);
    double v[4];
    for (int i = 0; i < 4; ++i) GetValue(r, v[i], i);
    g.offset[0] = v[1] - 1.0;
    g.offset[1] = v[0] - 1.0;
    // The order of the arguments matters: std::max(0.0, NaN) returns 0.0. Reversed corners, or a
    // NaN second corner, thus give an empty side, while a NaN first corner is caught by the offset
    // test below.
    double w = std::max(0.0, v[3] - v[1]);
    double h = std::max(0.0, v[2] - v[0]);
    // With roundSides a side of 6.5 becomes 7; without it the truncation below gives 6.
    if (roundSides) {
        w = std::floor(w + 0.5);
        h = std::floor(h + 0.5);
    }
    if (!(std::isfinite(g.offset[0]) && std::isfinite(g.offset[1]))) Fail("Output image is too large");
    g.size = Size2d<int>(SideFromDouble(std::trunc(w)), SideFromDouble(std::trunc(h)));
}

// Needs room for four values: the first column of the 2 x 2 matrix takes the low corner, the
// second the high one. Nothing is copied back at the end, so the vector has to share the matrix's
// memory.
void WriteExtent(const AutoPtr<myArray>& extent, const Roi2d<double>& box) {
    VectorNT<double> e;
    GetVectorNT(extent, e);
    double* p = e.GetData();
    // A box that is not finite is reported as an unbounded extent and not as an error.
    // FullGeometry refuses such a box, so this serves the other two modes.
    if (!(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height))) {
        const double inf = std::numeric_limits<double>::infinity();
        p[0] = -inf;
        p[1] = -inf;
        p[2] = inf;
        p[3] = inf;
        return;
    }
    // The same side formula as in FullGeometry, so in full mode the far corner is the position of
    // the last pixel: origin -2.5 and width 9.2 give 11 pixels and a far end of 7.5.
    const double W = std::ceil(box.width) + 1.0;
    const double H = std::ceil(box.height) + 1.0;
    p[0] = box.x;
    p[1] = box.y;
    p[2] = box.x + W - 1.0;
    p[3] = box.y + H - 1.0;
}

namespace {
const char* kMatrixWarpWindowWords[2] = {"full", "same"};
const int kMatrixWarpWindowCodes[2] = {wmFull, wmSame};
}  // namespace

// Options are read first, then the two leading arguments are checked against the table, and only
// then are they taken out of the list.
void ReadMatrixWarpArguments(MexArgs& args, WarpOptions& options, AutoPtr<myArray>& image,
                             AutoPtr<myArray>& matrix) {
    ReadWarpOptions(args, kMatrixWarpWindowWords, kMatrixWarpWindowCodes, 2, options);
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = UINT8Types() | csLogical | csNumericArray;
    table.attributes[0] = atNonEmpty | at3d | atReal;
    table.names[1] = "Transformation Coefficients";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atNonEmpty | at2d | atReal;
    CheckArguments(args, table, 0);
    image = AutoPtr<myArray>(args[0]);
    matrix = AutoPtr<myArray>(args[1]);
    // The two slots are emptied once image and matrix hold them, so the word check can run over
    // the whole list from index 0.
    args[0].Reset();
    args[1].Reset();
    CheckStringOption(kWarpWords, 9, args, 0, args.GetSize());
}

// In same mode only the size is set; the offset stays as the caller's geometry holds it.
void MatrixWarpGeometry(const WarpOptions& options, const Roi2d<double>& box, const Size2d<int>& size,
                        WarpGeometry& geometry) {
    if (options.mode == wmFull) FullGeometry(box, geometry);
    else if (options.mode == wmSame) geometry.size = size;
    else RegionGeometry(options.roi, false, geometry);
}

// The pixel output takes the image's class and goes to slot 0; the extent is built only when two
// results are asked for. The returned array is still to be filled by the warp.
AutoPtr<myArray> CreateMatrixWarpOutputs(CSafeVector<mxArray*>& outputs, int nlhs, const AutoPtr<myArray>& image,
                                         const CVector2<int>& dims, const WarpGeometry& geometry, int channels,
                                         const Roi2d<double>& box) {
    AutoPtr<myArray> output =
        CreateMyNdArray(OutputDims(dims, geometry.size, channels), MyType(image->GetIppDataType()), false);
    AssignOutput(outputs, output, 0);
    if (nlhs == 2) {
        AutoPtr<myArray> extent = CreateMyMatrix(Size2d<int>(2, 2), MyType(mtDouble), false);
        AssignOutput(outputs, extent, 1);
        WriteExtent(extent, box);
    }
    return output;
}

// For a 3-D array GetN covers all dimensions after the first, so it is divided by the channels:
// 480 x 640 x 3 has N = 1920, which gives 640. Width is the row count M, as rows are the
// contiguous direction in memory. The test avoids a division by zero for an empty third dimension.
void GetImageGeometry(const AutoPtr<myArray>& image, int& channels, Size2d<int>& size, CVector2<int>& dims) {
    GetMyDims(image, dims);
    channels = dims.GetSize() == 3 ? dims[2] : 1;
    const int m = image->GetM();
    const int n = image->GetN();
    size = Size2d<int>(m, channels > 0 ? n / channels : 0);
}

// The counterpart of GetImageGeometry: width goes back to the first dimension, and the third is
// present only if the image has one.
CVector2<int> OutputDims(const CVector2<int>& imageDims, const Size2d<int>& size, int channels) {
    CVector2<int> dims(imageDims.GetSize() == 3 ? 3 : 2);
    dims[0] = size.width;
    dims[1] = size.height;
    if (dims.GetSize() == 3) dims[2] = channels;
    return dims;
}

// Brings a pad value into the image's class. For 8-bit unsigned, 300 becomes 255 and 2.5 becomes
// 3; for signed classes -2.5 becomes -3. Infinities end at the limits of the range.
double PadInClass(double value, IppDataType type) {
    if (type == ipp1u) return (value != 0.0 && !std::isnan(value)) ? 1.0 : 0.0;
    double lo = 0.0, hi = 0.0;
    switch (type) {
        case ipp8u: lo = 0; hi = 255; break;
        case ipp8s: lo = -128; hi = 127; break;
        case ipp16u: lo = 0; hi = 65535; break;
        case ipp16s: lo = -32768; hi = 32767; break;
        case ipp32u: lo = 0; hi = 4294967295.0; break;
        case ipp32s: lo = -2147483648.0; hi = 2147483647.0; break;
        default: return value;  // floating classes keep the value
    }
    // Has to come before the clamp, which would let NaN through because both of its comparisons
    // are false.
    if (std::isnan(value)) return 0.0;
    double r = value >= 0 ? std::floor(value + 0.5) : -std::floor(0.5 - value);
    return r < lo ? lo : (r > hi ? hi : r);
}

namespace {

// Fills a one-channel or planar image's planes with the pad values (in T) and warps.
template <class T>
void FillAndWarp(const ArrayNT<T>& input, ArrayNT<T>& output, const Size2d<int>& inSize, const Size2d<int>& outSize,
                 int channels, const double* pads, bool fill, IPlaneWarp& warp) {
    // Three or four channels are warped in one call as a planar image over the whole buffer; other
    // counts go plane by plane.
    if (channels == 3 || channels == 4) {
        const eChannelsType layout = channels == 3 ? P3 : P4;
        Array2dT<T> src, dst;
        src.InitData(input.GetData(), inSize, layout);
        dst.InitData(output.GetData(), outSize, layout);
        // The fill comes before the warp, since pixels that the warped source does not reach keep
        // what is already there.
        if (fill) {
            for (int k = 0; k < channels; ++k) {
                Array2dT<T> plane;
                dst.GetChannel(k, plane);
                Exception::VerifyIPP(ippiSet(plane, static_cast<T>(pads[k])), __FILE__, __LINE__);
            }
        }
        warp.Warp(src, dst);
        return;
    }
    const int planes = channels < 1 ? 1 : channels;
    for (int k = 0; k < planes; ++k) {
        Array2dT<T> src, dst;
        input.GetPlane(k, src);
        output.GetPlane(k, dst);
        src.CropToRoi();
        dst.CropToRoi();
        if (fill) Exception::VerifyIPP(ippiSet(dst, static_cast<T>(pads[k])), __FILE__, __LINE__);
        warp.Warp(src, dst);
    }
}

// The pad values in the working type's value range, plus an offset.
void WorkingPads(const VectorNT<double>& pads, IppDataType type, double offset, VectorNT<double>& out) {
    // The clamp uses the image's own class and the offset follows: for signed 8-bit, -200 becomes
    // -128 and then 0, which fits the unsigned working type.
    const int n = pads.GetLength();
    out.Init(n);
    for (int k = 0; k < n; ++k) out.GetData()[k] = PadInClass(pads.GetData()[k], type) + offset;
}

}  // namespace

// Picks a working type for the image's class, warps in it and converts back where it differs. The
// output must already exist in its final size and in the image's class.
void WarpImageChannels(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, int channels,
                       const VectorNT<double>& padsIn, IPlaneWarp& warp, WarpRoute route) {
    const IppDataType type = image->GetIppDataType();
    // Signed 8-bit passes only on the rotate route. The test stands before the empty return, so an
    // unsupported class fails even when there is nothing to write.
    const bool known = type == ipp1u || type == ipp8u || type == ipp16u || type == ipp16s || type == ipp32f ||
                       type == ipp64f || (type == ipp8s && route == wrRotate);
    if (!known) Fail("Unsupported type");
    if (output->GetNumberOfElements() == 0) return;

    int c = 0;
    Size2d<int> inSize, outSize;
    CVector2<int> inDims, outDims;
    GetImageGeometry(image, c, inSize, inDims);
    GetImageGeometry(output, c, outSize, outDims);
    // Both geometry calls wrote c as a by-product; the caller's channel count replaces it.
    c = channels;
    const bool fill = route != wrResize;
    double offset = 0.0;
    // The offsets match the unsigned working images below: -128..127 moves to 0..255, and
    // -32768..32767 to 0..65535. The resize route handles signed 16-bit in float and needs none.
    if (type == ipp8s) offset = 128.0;
    if (type == ipp16s && route != wrResize) offset = 32768.0;
    VectorNT<double> pads;
    WorkingPads(padsIn, type, offset, pads);
    const double* p = pads.GetData();

    switch (type) {
        case ipp1u:
        // Logical images share the byte path and are warped without a working copy; their pads are
        // already 0 or 1.
        case ipp8u: {
            ArrayNT<unsigned char> in, out;
            GetArrayNT(image, in);
            GetArrayNT(output, out);
            FillAndWarp(in, out, inSize, outSize, c, p, fill, warp);
            break;
        }
        case ipp8s: {
            ArrayNT<signed char> in, out;
            GetArrayNT(image, in);
            GetArrayNT(output, out);
            ArrayNT<unsigned char> a(inDims), b(outDims);
            ConvertImage(in, a);
            // b is a fresh array, but fill is true on the one route that gets here, so its pixels
            // have pad values before the warp and the copy back.
            FillAndWarp(a, b, inSize, outSize, c, p, fill, warp);
            ConvertImage(b, out);
            break;
        }
        case ipp16u: {
            ArrayNT<unsigned short> in, out;
            GetArrayNT(image, in);
            GetArrayNT(output, out);
            FillAndWarp(in, out, inSize, outSize, c, p, fill, warp);
            break;
        }
        case ipp16s: {
            ArrayNT<short> in, out;
            GetArrayNT(image, in);
            GetArrayNT(output, out);
            // The resize has no signed 16-bit form, so this route works in float and rounds on the
            // way back; the others use the offset unsigned form.
            if (route == wrResize) {
                ArrayNT<float> a, b;
                a.Init(inDims);
                b.Init(outDims);
                ConvertImage(in, a);
                FillAndWarp(a, b, inSize, outSize, c, p, fill, warp);
                ConvertImage(b, out);
            } else {
                ArrayNT<unsigned short> a, b;
                a.Init(inDims);
                b.Init(outDims);
                ConvertImage(in, a);
                FillAndWarp(a, b, inSize, outSize, c, p, fill, warp);
                ConvertImage(b, out);
            }
            break;
        }
        case ipp32f: {
            ArrayNT<float> in, out;
            GetArrayNT(image, in);
            GetArrayNT(output, out);
            FillAndWarp(in, out, inSize, outSize, c, p, fill, warp);
            break;
        }
        // Only double gets here, as the test at the top stops other classes. Values pass through
        // float in both directions, so 16777217 comes back as 16777216 even where the warp merely
        // copies a pixel.
        default: {  // double, in single precision
            ArrayNT<double> in, out;
            GetArrayNT(image, in);
            GetArrayNT(output, out);
            ArrayNT<float> a, b;
            a.Init(inDims);
            b.Init(outDims);
            CastImage(in, a);
            FillAndWarp(a, b, inSize, outSize, c, p, fill, warp);
            CastImage(b, out);
            break;
        }
    }
}
