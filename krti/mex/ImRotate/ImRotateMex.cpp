// ImRotateMex(Image, Angle, ...) -> Image turned by Angle degrees, counter-clockwise on
// the ZORARU display for a positive angle, about its middle or "Center".
// Options anywhere in the list: an interpolation word (default linear); a window word
// "full"/"loose" (the whole turned image, sides 4k + 1 unless a quarter turn, centred
// on the middle of the input) or "same"/"crop" (the input's size); "ROI" [x1 y1 x2 y2]
// (rows y1 .. y2 - 1 and columns x1 .. x2 - 1 of the turned frame); "PadVal" (per
// channel); "Center" [x y], 0-based, x along columns. Logical, uint8, int8, uint16,
// int16, single and double images; the result has the input's class. An Angle or
// "Center" that is not finite has no rotation: IPP's coefficient status
// ("ippStsCoeffErr: Incorrect values for transformation coefficients").
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "GeoTrans/Rotation.h"
#include "GeoTrans/WarpFrontEnd.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kRotateWindowWords[4] = {"full", "same", "crop", "loose"};
const int kRotateWindowCodes[4] = {wmFull, wmSame, wmSame, wmFull};
const char* kLeftoverWords[11] = {"nearest", "linear", "bilinear", "cubic", "bicubic", "full",
                                  "same",    "loose",  "crop",     "ROI",   "PadVal"};

void ReadImRotateArguments(MexArgs& args) {
    ArgumentTable table(args.GetSize());
    table.names[0] = "Image";
    table.classes[0] = UINT8Types() | csLogical | csNumericArray;
    table.attributes[0] = atNonEmpty | at3d | atReal;
    table.names[1] = "Angle";
    table.classes[1] = csNumericArray;
    table.attributes[1] = atScalar | atReal;
    CheckArguments(args, table, 0);
}

// Turns every plane by the negated angle in the image frame (ZORARU's transposed).
class RotatePlanes : public IPlaneWarp {
public:
    RotatePlanes(double angle, const double offset[2], const double centre[2], int interpolation)
        : angle(angle), interpolation(interpolation) {
        this->offset[0] = offset[0];
        this->offset[1] = offset[1];
        this->centre[0] = centre[0];
        this->centre[1] = centre[1];
    }
    void Warp(const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) override { Run(s, d); }
    void Warp(const Array2dT<unsigned short>& s, Array2dT<unsigned short>& d) override { Run(s, d); }
    void Warp(const Array2dT<float>& s, Array2dT<float>& d) override { Run(s, d); }

private:
    template <class T>
    void Run(const Array2dT<T>& s, Array2dT<T>& d) {
        RotateImage(s, d, -angle, offset, centre, interpolation);
    }
    double angle;
    double offset[2];
    double centre[2];
    int interpolation;
};

}  // namespace

extern "C" void ImRotateMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImRotate", nlhs, 1, 1, nrhs, 2, 8, 0);

        MexArgs args(8);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        WarpOptions options;
        ReadWarpOptions(args, kRotateWindowWords, kRotateWindowCodes, 4, options);
        const AutoPtr<myA> center =
            ParsePropertyValues("Center", args, AutoPtr<myA>(), csNumericArray, atReal | atVector);
        if (args.GetSize() < 2) {
            // The options took all but one input: the image and angle slots stay empty.
            MexArgs two(2);
            for (int i = 0; i < args.GetSize(); ++i) two[i] = args[i];
            args = two;
        }
        ReadImRotateArguments(args);

        AutoPtr<myArray> image(args[0]);
        AutoPtr<myArray> angleArg(args[1]);
        args[0].Reset();
        args[1].Reset();
        CheckStringOption(kLeftoverWords, 11, args, 0, args.GetSize());

        int channels = 1;
        Size2d<int> size;
        CVector2<int> dims;
        GetImageGeometry(image, channels, size, dims);
        double angle = 0.0;
        GetValue(angleArg, angle, 0);

        VectorNT<double> pads;
        GetPadValues(options.padVal, channels, pads);

        double centre[2] = {size.width * 0.5 - 0.5, size.height * 0.5 - 0.5};
        if (HasElements(center)) {
            Exception::Verify(center->GetNumberOfElements() == 2, "\"Center\" property should be of followed by [x,y]",
                              __FILE__, __LINE__, 0);
            const AutoPtr<myArray> c(center);
            GetValue(c, centre[1], 0);
            GetValue(c, centre[0], 1);
        }

        WarpGeometry geometry;
        if (options.mode == wmRegion) {
            RegionGeometry(options.roi, true, geometry);
        } else if (options.mode == wmSame) {
            geometry.size = size;
        } else {
            const Size2d<int> turned = GetRotatedSize(size, -angle, centre);
            geometry.size = turned;
            geometry.offset[0] = (double(size.width) - double(turned.width)) * 0.5;
            geometry.offset[1] = (double(size.height) - double(turned.height)) * 0.5;
        }

        // Every plane is filled with its pad value before the rotation, so the output is
        // not cleared first (a failed call's outputs are dropped by the host).
        AutoPtr<myArray> output =
            CreateMyNdArrayUncleared(OutputDims(dims, geometry.size, channels), MyType(image->GetIppDataType()));
        AssignOutput(outputs, output, 0);

        RotatePlanes warp(angle, geometry.offset, centre, options.interpolation);
        WarpImageChannels(image, output, channels, pads, warp, wrRotate);
    });
}
