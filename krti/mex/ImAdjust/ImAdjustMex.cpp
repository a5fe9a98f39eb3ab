// ImAdjustMex(Image[, InRange[, OutRange[, Gamma]]]) -> the image mapped from the input
// range to the output range through a power curve, per channel; same class and
// dimensions. Ranges are given in the normalised scale of the class (uint8 v / 255,
// uint16 v / 65535, int16 (v + 32768) / 65535, floating values themselves) as two
// values for every channel or a 2 x C table (one column per channel). Image: a grey
// image, an M x N x 3 image, or a double N x 3 colour map (one channel per column).
// InRange defaults to the stretch limits [0.01 0.99] of each channel (of each column
// for a colour map), OutRange to [0 1], Gamma to 1. Classes: uint8, uint16, int16,
// single, double; an empty image comes back empty after the argument checks.
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImAdjust/AdjustIntensity.h"
#include "mex/StretchLim/StretchLim.h"

namespace {

// A range argument into the table (width 2, height C): two values for every channel,
// or one column per channel. The lows must lie below the highs when `ordered`.
void ImAdjustReadRange(const AutoPtr<myArray>& range, Array2dT<double>& table, int channels, const char* shape,
                       bool ordered) {
    const int m = range->GetM(), n = range->GetN();
    Require(m == 2 || m * n == 2, shape);
    const char* order = "The \"low\" value must be smaller than the \"high\" value";
    if (n == 1 || m * n == 2) {
        double low = 0, high = 0;
        GetValue(range, low, 0);
        GetValue(range, high, 1);
        if (ordered) Require(low < high, order);
        for (int c = 0; c < channels; ++c) {
            table.GetRowData(c)[0] = low;
            table.GetRowData(c)[1] = high;
        }
        return;
    }
    Require(n == channels, shape);
    for (int c = 0; c < channels; ++c) {
        double low = 0, high = 0;
        GetValue(range, low, 2 * c);
        GetValue(range, high, 2 * c + 1);
        if (ordered) Require(low < high, order);
        table.GetRowData(c)[0] = low;
        table.GetRowData(c)[1] = high;
    }
}

template <class T>
void ImAdjustPlanes(const AutoPtr<myArray>& image, const AutoPtr<myArray>& result, bool colormap, int channels,
                    const Array2dT<double>& in, const Array2dT<double>& out, const std::vector<double>& gamma) {
    ArrayNT<T> source, destination;
    GetArrayNT(image, source);
    GetArrayNT(result, destination);
    if (colormap) {
        CVector2<int> dims(3);
        dims[0] = image->GetM();
        dims[1] = 1;
        dims[2] = 3;
        source.Reshape(dims);
        destination.Reshape(dims);
    }
    for (int c = 0; c < channels; ++c) {
        Array2dT<T> s, d;
        source.GetPlane(c, s);
        destination.GetPlane(c, d);
        const double* i = in.GetRowData(c);
        const double* o = out.GetRowData(c);
        AdjustIntensity(s, d, i[0], i[1], o[0], o[1], gamma[c]);
    }
}

}  // namespace

extern "C" void ImAdjustMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImAdjust", nlhs, 1, 1, nrhs, 1, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(4);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csUint8 | csInt16 | csNumericArray;
        table.attributes[0] = atReal;
        table.names[1] = "InRange";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atReal | at2d;
        table.names[2] = "OutRange";
        table.classes[2] = csNumericArray;
        table.attributes[2] = atReal | at2d;
        table.names[3] = "Gamma";
        table.classes[3] = csNumericArray;
        table.attributes[3] = atReal | atVector;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> inRange(args[1]);
        AutoPtr<myArray> outRange(args[2]);
        AutoPtr<myArray> gammaArg(args[3]);
        for (int i = 0; i < 4; ++i) args[i].Reset();

        CVector2<int> dims;
        GetMyDims(image, dims);
        // Every plane is mapped whole into the result (a failed call's outputs are dropped
        // by the host), so it is not cleared first.
        AutoPtr<myArray> result = CreateMyNdArrayUncleared(dims, MyType(image->GetIppDataType()));
        AssignOutput(outputs, result, 0);

        const char* imageShape = "First input argument is expected to be a 2d image or a RGB image";
        int channels = 1;
        bool colormap = false;
        if (dims.GetSize() == 3) {
            channels = dims[2];
        } else {
            Require(dims.GetSize() == 2, imageShape);
            if (image->GetIppDataType() == ipp64f && dims[1] == 3) {
                channels = 3;
                colormap = true;
            }
        }
        Require(channels == 1 || channels == 3, imageShape);
        const bool empty = image->GetNumberOfElements() == 0;

        Array2dT<double> in(Size2d<int>(2, channels), C1), out(Size2d<int>(2, channels), C1);
        if (inRange.Get() == nullptr) {
            for (int c = 0; c < channels; ++c) {
                in.GetRowData(c)[0] = 0;
                in.GetRowData(c)[1] = 1;
            }
            if (!empty) {
                const double low = 0.01, high = 0.99;
                StretchLim(image, in, channels, GetStretchLimBins(image), &low, &high, colormap);
            }
        } else {
            ImAdjustReadRange(inRange, in, channels,
                              "Second input argument is expected to be have 2 elements or [2,size(Image,3)] elements.",
                              true);
        }
        if (outRange.Get() == nullptr) {
            for (int c = 0; c < channels; ++c) {
                out.GetRowData(c)[0] = 0;
                out.GetRowData(c)[1] = 1;
            }
        } else {
            ImAdjustReadRange(outRange, out, channels,
                              "Third input argument is expected to be have 2 elements or [2,size(Image,3)] elements.",
                              false);
        }
        std::vector<double> gamma(channels, 1.0);
        if (gammaArg.Get() != nullptr) {
            const int count = gammaArg->GetNumberOfElements();
            if (count == 1) {
                double g = 1;
                GetValue(gammaArg, g, 0);
                gamma.assign(channels, g);
            } else {
                Require(!(count == channels && colormap), "Forth input argument is expected to be have 1 element.");
                Require(count == channels,
                        "Forth input argument is expected to be have 1 element or size(Image,3) elements.");
                for (int c = 0; c < channels; ++c) GetValue(gammaArg, gamma[c], c);
            }
        }
        if (empty) return;

        switch (image->GetIppDataType()) {
            case ipp8u: ImAdjustPlanes<unsigned char>(image, result, colormap, channels, in, out, gamma); break;
            case ipp16u: ImAdjustPlanes<unsigned short>(image, result, colormap, channels, in, out, gamma); break;
            case ipp16s: ImAdjustPlanes<short>(image, result, colormap, channels, in, out, gamma); break;
            case ipp32f: ImAdjustPlanes<float>(image, result, colormap, channels, in, out, gamma); break;
            case ipp64f: ImAdjustPlanes<double>(image, result, colormap, channels, in, out, gamma); break;
            default: Fail("Unsupported type");
        }
    });
}
