// PyrSampleMex(Direction, Image[, "Kernel", k][, "Ratio", r]) -> every plane of Image one
// level down ("Down"/"Reduce" or uint8 2) or up ("Up"/"Expand" or uint8 1) an image
// pyramid. Without a kernel and with the ratio 2 (the defaults) the step is the 5 x 5
// Gaussian ([1 4 6 4 1] / 16, mirrored borders): w x h gives ceil(w / 2) x ceil(h / 2)
// down and 2w x 2h up. A kernel (odd length >= 3, normalised by its sum) or another
// ratio (1 to 10; down ceil(w / r), up floor(w r)) selects the general pyramid in
// single precision; a given kernel is used with any ratio, the default kernel
// [1 4 6 4 1] / 16 serves a ratio without a kernel. The result has the image's class.
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPCV/NIppcvPyramid.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/PyrSample/PyrSample.h"

namespace {

const char* kPyrDirections[4] = {"Up", "Expand", "Down", "Reduce"};
const int kDirectionCodes[4] = {1, 1, 2, 2};
const double DefaultPyramidKernel[5] = {0.0625, 0.25, 0.375, 0.25, 0.0625};

void ReadPyrSampleArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "Direction";
    table.classes[0] = UINT8Types() | csChar;
    table.attributes[0] = atNonEmpty | atVector | atReal;
    table.strings[0].strings = kPyrDirections;
    table.strings[0].values = kDirectionCodes;
    table.strings[0].count = 4;
    table.names[1] = "Image";
    table.classes[1] = UINT8Types() | 0x3BA;
    table.attributes[1] = atNonEmpty | at3d | atReal;
    CheckArguments(args, table, 0);
}

}  // namespace

extern "C" void PyrSampleMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("PyrSample", nlhs, 1, 1, nrhs, 2, 6, 0);

        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ReadPyrSampleArguments(args);
        AutoPtr<myArray> directionArg(args[0]);
        AutoPtr<myArray> image(args[1]);
        args[0].Reset();
        args[1].Reset();
        const AutoPtr<myA> kernelArg =
            ParsePropertyValues("Kernel", args, AutoPtr<myA>(), csNumericArray, atVector | atReal | atNonNegative);
        const AutoPtr<myA> ratioArg = ParsePropertyValues("Ratio", args, AutoPtr<myA>(), csNumericArray,
                                                          atNonEmpty | atVector | atReal | atPositive);

        int direction = 0;
        GetValue(directionArg, direction, 0);
        CVector2<int> dims;
        GetMyDims(image, dims);
        const int planes = dims.GetSize() == 3 ? dims[2] : 1;
        const Size2d<int> srcSize(image->GetM(), image->GetN() / planes);

        VectorNT<double> kernel;
        bool useKernel = false;
        if (kernelArg.Get() != nullptr && !kernelArg->IsEmpty()) {
            kernel.Init(kernelArg->GetNumberOfElements());
            ConvertMyArray(AutoPtr<myArray>(kernelArg), kernel, false);
            useKernel = true;
        }
        double ratio = 2.0;
        if (ratioArg.Get() != nullptr) GetValue(AutoPtr<myArray>(ratioArg), ratio, 0);
        if (ratio != 2.0 && !useKernel) {
            // The default kernel serves a ratio without a kernel of the caller's.
            kernel.Init(5);
            for (int i = 0; i < 5; ++i) kernel.GetData()[i] = DefaultPyramidKernel[i];
            useKernel = true;
        }

        Size2d<int> dstSize;
        if (direction == 2) {
            Exception::VerifyIPP(ippiGetPyramidDownROI(srcSize, dstSize, float(ratio)), __FILE__, __LINE__);
        } else if (direction == 1) {
            Size2d<int> smallest;
            Exception::VerifyIPP(ippiGetPyramidUpROI(srcSize, smallest, dstSize, float(ratio)), __FILE__, __LINE__);
        } else {
            Exception::Verify(false, "Illegal value", __FILE__, __LINE__, 0);
        }

        CVector2<int> outDims(dims.GetSize());
        for (int i = 0; i < dims.GetSize(); ++i) outDims[i] = dims[i];
        outDims[0] = dstSize.width;
        outDims[1] = dstSize.height;
        // Every plane of the output is written whole by its driver (or the call fails and
        // the host drops the output), so it is not cleared first.
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(outDims, MyType(image->GetIppDataType()));
        AssignOutput(outputs, output, 0);

        switch (image->GetIppDataType()) {
            case ipp1u:
            case ipp8u: {
                ArrayNT<unsigned char> src, dst;
                GetArrayNT(image, src);
                GetArrayNT(output, dst);
                if (useKernel) PyrSampleViaFloat(src, dst, srcSize, kernel, useKernel, ratio, direction);
                else PyrSampleNative(src, dst, srcSize, kernel, useKernel, ratio, direction);
                break;
            }
            case ipp8s: {
                ArrayNT<signed char> src, dst;
                GetArrayNT(image, src);
                GetArrayNT(output, dst);
                if (useKernel) PyrSampleViaFloat(src, dst, srcSize, kernel, useKernel, ratio, direction);
                else PyrSampleNative(src, dst, srcSize, kernel, useKernel, ratio, direction);
                break;
            }
            case ipp16u: {
                ArrayNT<unsigned short> src, dst;
                GetArrayNT(image, src);
                GetArrayNT(output, dst);
                PyrSampleViaFloat(src, dst, srcSize, kernel, useKernel, ratio, direction);
                break;
            }
            case ipp16s: {
                ArrayNT<short> src, dst;
                GetArrayNT(image, src);
                GetArrayNT(output, dst);
                PyrSampleViaFloat(src, dst, srcSize, kernel, useKernel, ratio, direction);
                break;
            }
            case ipp32f: {
                ArrayNT<float> src, dst;
                GetArrayNT(image, src);
                GetArrayNT(output, dst);
                PyrSampleNative(src, dst, srcSize, kernel, useKernel, ratio, direction);
                break;
            }
            case ipp64f: {
                ArrayNT<double> src, dst;
                GetArrayNT(image, src);
                GetArrayNT(output, dst);
                PyrSampleViaFloat(src, dst, srcSize, kernel, useKernel, ratio, direction);
                break;
            }
            default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
        }
    });
}
