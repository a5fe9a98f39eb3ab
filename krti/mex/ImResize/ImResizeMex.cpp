// ImResizeMex(Image, Size[, Method]) -> Image resized to Size = [rows columns]
// (truncated toward zero) or by Size = scale (ceil(M scale) x ceil(N scale), formed in
// double). Method, at any position: "nearest", "linear"/"bilinear" (the
// default), "cubic"/"bicubic", "super" (area averaging, reductions only), "lanczos".
// Pixels are squares: the result covers the same area as the input. Logical, uint8,
// uint16, single in place; int16 and double through single precision. A size that is
// not finite or beyond int fails with "Output image is too large"; a size with a
// zero side gives an empty result of that size. An image without elements is refused.
#include <cmath>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "GeoTrans/Resize.h"
#include "GeoTrans/WarpFrontEnd.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kMethods[7] = {"nearest", "linear", "bilinear", "cubic", "bicubic", "super", "lanczos"};
const int kMethodCodes[7] = {1, 2, 2, 4, 4, 8, 16};

void ReadImResizeArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = UINT8Types() | csLogical | csNumericArray;
    table.attributes[0] = atNonEmpty | at3d | atReal;
    table.names[1] = "output size";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atVector | atReal | atPositive;
    CheckArguments(args, table, 0);
    // An image without elements (0 x 5, 3 x 0, 3 x 3 x 0) is refused too, not only 0 x 0.
    CheckHasElements(args[0], "Image", 1);
}

class ResizePlanes : public IPlaneWarp {
public:
    explicit ResizePlanes(int interpolation) : interpolation(interpolation) {}
    void Warp(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) override {
        ResizeImage(s, d, interpolation);
    }
    void Warp(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) override {
        ResizeImage(s, d, interpolation);
    }
    void Warp(const Array2dT<float>& s, Array2dT<float>& d) override { ResizeImage(s, d, interpolation); }

private:
    int interpolation;
};

}  // namespace

extern "C" void ImResizeMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImResize", nlhs, 1, 1, nrhs, 2, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const int interpolation = FindPropertyStart(kMethods, kMethodCodes, 2, 7, args);
        ReadImResizeArguments(args);
        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> sizeArg(args[1]);
        args[0].Reset();
        args[1].Reset();
        CheckStringOption(kMethods, 7, args, 0, args.GetSize());

        int planes = 1;
        Size2d<int> size;
        CVector2<int> dims;
        GetImageGeometry(image, planes, size, dims);

        double W = 0.0, H = 0.0;
        const int n = sizeArg->GetNumberOfElements();
        if (n == 1) {
            double s = 0.0;
            GetValue(sizeArg, s, 0);
            W = std::ceil(double(size.width) * s);
            H = std::ceil(double(size.height) * s);
        } else if (n == 2) {
            GetValue(sizeArg, W, 0);
            GetValue(sizeArg, H, 1);
            W = std::trunc(W);
            H = std::trunc(H);
        } else {
            Exception::Verify(false, "Second input argument should be of the form [xSize,ySize] or [scale]", __FILE__,
                              __LINE__, 0);
        }
        const Size2d<int> outSize(SideFromDouble(W), SideFromDouble(H));
        if (interpolation == 8) {
            Exception::Verify(double(outSize.width) / double(size.width) <= 1.0 &&
                                  double(outSize.height) / double(size.height) <= 1.0,
                              "'super' interpolation type can only be applied to size reduction", __FILE__, __LINE__,
                              0);
        }

        // Every destination pixel overlaps the source (the output covers the input's area),
        // so the resize writes the whole output and it is not cleared first (a failed
        // call's outputs are dropped by the host).
        AutoPtr<myArray> output =
            CreateMyNdArrayUncleared(OutputDims(dims, outSize, planes), MyType(image->GetIppDataType()));
        AssignOutput(outputs, output, 0);

        ResizePlanes warp(interpolation);
        VectorNT<double> none;
        GetPadValues(AutoPtr<myA>(), planes, none);
        WarpImageChannels(image, output, planes, none, warp, wrResize);
    });
}
