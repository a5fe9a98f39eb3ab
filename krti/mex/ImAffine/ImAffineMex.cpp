// [Image, Extent] = ImAffineMex(Image, T, ...): Image warped by the 2 x 3 affine matrix
// T = [a b c; d e f], which maps (x, y) (ZORARU frame: x column, y row, from 1) to
// (a x + b y + c, d x + e y + f).
// Options anywhere: an interpolation word (default linear); "full" (the whole warped
// image, translation ignored; the default) or "same" (the input's size and place);
// "ROI" [x1 y1 x2 y2] of the warped frame; "PadVal" (per channel). Extent: the 2 x 2
// [first last] positions of the warped frame along ZORARU rows and columns.
// Logical, uint8, uint16, int16, single and double images.
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "GeoTrans/GeoTrans.h"
#include "GeoTrans/WarpFrontEnd.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

struct AffineWarper {
    template <class T>
    static void Apply(const Array2dT<T>& s, Array2dT<T>& d, const double* c, const double* offset, int interpolation) {
        WarpAffineImage(s, d, c, offset, interpolation);
    }
};
using AffinePlanes = CoefficientPlanes<6, AffineWarper>;

}  // namespace

extern "C" void ImAffineMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImAffine", nlhs, 1, 2, nrhs, 2, 8, 0);

        MexArgs args(8);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        WarpOptions options;
        AutoPtr<myArray> image, matrix;
        ReadMatrixWarpArguments(args, options, image, matrix);

        int channels = 1;
        Size2d<int> size;
        CVector2<int> dims;
        GetImageGeometry(image, channels, size, dims);

        Exception::Verify(matrix->GetM() == 2 && matrix->GetN() == 3, "Transformation coefficient must be of size 2x3",
                          __FILE__, __LINE__, 0);
        VectorNT<double> m(6);
        ConvertMyArray(matrix, m, false);
        // Column order: m = [a d b e c f]. Image frame (x along ZORARU rows): rows
        // (e, d, f) and (b, a, c).
        const double* u = m.GetData();
        double c[6] = {u[3], u[1], u[5], u[2], u[0], u[4]};

        VectorNT<double> pads;
        GetPadValues(options.padVal, channels, pads);

        if (options.mode == wmFull) {
            c[2] = 0.0;
            c[5] = 0.0;
        }
        const Roi2d<double> box = GetAffineWarpBounds(size, c);
        WarpGeometry geometry;
        MatrixWarpGeometry(options, box, size, geometry);
        const AutoPtr<myArray> output = CreateMatrixWarpOutputs(outputs, nlhs, image, dims, geometry, channels, box);
        if (output->GetNumberOfElements() == 0) return;

        // From 1-based to 0-based positions.
        c[2] = c[2] + c[0] + c[1] - 1.0;
        c[5] = c[5] + c[3] + c[4] - 1.0;
        AffinePlanes warp(c, geometry.offset, options.interpolation);
        WarpImageChannels(image, output, channels, pads, warp, wrWarp);
    });
}
