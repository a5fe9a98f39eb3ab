// Interp2Mex(Image, X, Y[, Method][, "PadVal", v]) -> the image at (X, Y): 1-based, X
// along the columns and Y along the rows, so whole numbers give the pixels. Method:
// "nearest", "linear"/"bilinear" (default), "cubic"/"bicubic" (Catmull-Rom). Outside
// the image the pad value (per channel; 0 by default), stored into the image's class
// (rounded half away from zero and saturated; logical non-zero 1); linear and cubic
// blend toward it in the band around the image. The result has X's shape (and the
// channels of a three-dimensional image) and the image's class. Logical, uint8,
// uint16, int16, single and double images; other classes "unsupported type".
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "GeoTrans/Remap.h"
#include "GeoTrans/WarpFrontEnd.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertImage.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

const char* kInterp2Words[5] = {"nearest", "linear", "bilinear", "cubic", "bicubic"};
const int kInterp2Codes[5] = {1, 2, 2, 4, 4};

void CheckInterp2Arguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = UINT8Types() | csLogical | csNumericArray;
    table.attributes[0] = atReal | at3d;
    table.names[1] = "X";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atReal | at2d;
    table.names[2] = "Y";
    table.classes[2] = csNumericArray;
    table.attributes[2] = atReal | at2d;
    CheckArguments(args, table, 0);
}

// A coordinate array as a map of C: wrapped when its class is C, else converted by value.
template <class C>
void CoordinateMap(const AutoPtr<myArray>& coordinates, Array2dT<C>& map) {
    if (coordinates->GetIppDataType() == ArrayNT<C>::TypeCode()) {
        GetArray2dT(coordinates, map);
        return;
    }
    map = Array2dT<C>(Size2d<int>(coordinates->GetM(), coordinates->GetN()), C1);
    ConvertMyArray(coordinates, map, false);
}

// Every plane of the source sampled at (Y - 1, X - 1) in the image frame.
template <class T>
void Interp2Image(const ArrayNT<T>& source, ArrayNT<T>& destination, const AutoPtr<myArray>& y,
                  const AutoPtr<myArray>& x, int channels, int interpolation, const double* fills) {
    typedef typename RemapCoordinate<T>::type C;
    Array2dT<C> xMap, yMap;
    CoordinateMap(y, xMap);
    CoordinateMap(x, yMap);
    const double offsets[2] = {-1.0, -1.0};
    const int planes = channels < 2 ? 1 : channels;
    for (int k = 0; k < planes; ++k) {
        Array2dT<T> src, dst;
        source.GetPlane(k, src);
        destination.GetPlane(k, dst);
        RemapImage(src, dst, xMap, yMap, interpolation, static_cast<T>(fills[k]), offsets);
    }
}

}  // namespace

extern "C" void Interp2Mex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Interp2", nlhs, 1, 1, nrhs, 3, 6, 0);

        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const AutoPtr<myA> padVal = ParsePropertyValues("PadVal", args, AutoPtr<myA>(), csNumericArray, atReal | atVector);
        const int interpolation = FindPropertyStart(kInterp2Words, kInterp2Codes, 2, 5, args);
        CheckInterp2Arguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> x(args[1]);
        AutoPtr<myArray> y(args[2]);
        args[0].Reset();
        args[1].Reset();
        args[2].Reset();
        CheckStringOption(kInterp2Words, 5, args, 0, args.GetSize());

        CVector2<int> dims;
        GetMyDims(image, dims);
        const int channels = dims.GetSize() == 3 ? dims[2] : 1;
        const Size2d<int> xs(x->GetM(), x->GetN()), ys(y->GetM(), y->GetN());
        const bool sameSize = xs == ys || (xs.width * xs.height == 0 && ys.width * ys.height == 0);
        Exception::Verify(sameSize, "The size of the coordinates array must be the same.", __FILE__, __LINE__, 0);

        CVector2<int> outDims(dims.GetSize() > 2 ? 3 : 2);
        outDims[0] = xs.width;
        outDims[1] = xs.height;
        if (outDims.GetSize() == 3) outDims[2] = channels;
        // The remap writes every pixel of every plane (the pad value outside the image), so
        // the output is not cleared first; an empty image leaves it as made, cleared.
        AutoPtr<myArray> output = image->GetNumberOfElements() > 0
                                      ? CreateMyNdArrayUncleared(outDims, MyType(image->GetIppDataType()))
                                      : CreateMyNdArray(outDims, MyType(image->GetIppDataType()), false);
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;

        VectorNT<double> pads;
        GetPadValues(padVal, channels, pads);
        const IppDataType type = image->GetIppDataType();
        VectorNT<double> fills(channels > 0 ? channels : 1);
        for (int k = 0; k < pads.GetLength(); ++k) fills.GetData()[k] = PadInClass(pads.GetData()[k], type);

        switch (type) {
            case ipp1u:
            case ipp8u: {
                ArrayNT<unsigned char> in, out;
                GetArrayNT(image, in);
                GetArrayNT(output, out);
                Interp2Image(in, out, y, x, channels, interpolation, fills.GetData());
                break;
            }
            case ipp16u: {
                ArrayNT<unsigned short> in, out;
                GetArrayNT(image, in);
                GetArrayNT(output, out);
                Interp2Image(in, out, y, x, channels, interpolation, fills.GetData());
                break;
            }
            case ipp16s: {
                ArrayNT<short> in, out;
                GetArrayNT(image, in);
                GetArrayNT(output, out);
                CVector2<int> outAll;
                GetMyDims(output, outAll);
                ArrayNT<unsigned short> a, b;
                a.Init(dims);
                b.Init(outAll);
                ConvertImage(in, a);
                for (int k = 0; k < fills.GetLength(); ++k) fills.GetData()[k] += 32768.0;
                Interp2Image(a, b, y, x, channels, interpolation, fills.GetData());
                ConvertImage(b, out);
                break;
            }
            case ipp32f: {
                ArrayNT<float> in, out;
                GetArrayNT(image, in);
                GetArrayNT(output, out);
                Interp2Image(in, out, y, x, channels, interpolation, fills.GetData());
                break;
            }
            case ipp64f: {
                ArrayNT<double> in, out;
                GetArrayNT(image, in);
                GetArrayNT(output, out);
                Interp2Image(in, out, y, x, channels, interpolation, fills.GetData());
                break;
            }
            default: Exception::Verify(false, "unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
