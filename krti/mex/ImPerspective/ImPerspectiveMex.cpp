// [Image, Extent] = ImPerspectiveMex(Image, T, ...): Image warped by the 3 x 3 projective
// matrix T = [a b c; d e f; g h i], which maps (x, y) (ZORARU frame: x column, y row,
// from 1) to ((a x + b y + c) / w, (d x + e y + f) / w), w = g x + h y + i.
// Options as ImAffine. "full" frames the whole warped image: for g = h = 0 the
// translation (c, f) is dropped as in ImAffine; otherwise dropping it would change the
// mapping, so the whole matrix is used and framed by its bounds. A corner on or behind
// the horizon (w <= 0) has no finite frame: "full" fails with "Output image is too
// large", "same" and "ROI" warp as usual and report the extent [-Inf Inf; -Inf Inf].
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

// From 1-based to 0-based positions: S(-1) C S(+1).
void RebasePerspectiveCoeffs(double c[9]) {
    const double s2 = c[6] + c[7] + c[8];
    const double r0 = c[0] + c[1] + c[2];
    const double r1 = c[3] + c[4] + c[5];
    c[0] -= c[6];
    c[1] -= c[7];
    c[2] = r0 - s2;
    c[3] -= c[6];
    c[4] -= c[7];
    c[5] = r1 - s2;
    c[8] = s2;
}

struct PerspectiveWarper {
    template <class T>
    static void Apply(const Array2dT<T>& s, Array2dT<T>& d, const double* c, const double* offset, int interpolation) {
        WarpPerspectiveImage(s, d, c, offset, interpolation);
    }
};
using PerspectivePlanes = CoefficientPlanes<9, PerspectiveWarper>;

}  // namespace

extern "C" void ImPerspectiveMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImPerspective", nlhs, 1, 2, nrhs, 2, 8, 0);

        MexArgs args(8);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        WarpOptions options;
        AutoPtr<myArray> image, matrix;
        ReadMatrixWarpArguments(args, options, image, matrix);

        int channels = 1;
        Size2d<int> size;
        CVector2<int> dims;
        GetImageGeometry(image, channels, size, dims);
        const int rows = matrix->GetM();
        const int cols = matrix->GetN();

        VectorNT<double> pads;
        GetPadValues(options.padVal, channels, pads);

        Exception::Verify(rows == 3 && cols == 3, "Transformation coefficient must be of size 3x3", __FILE__, __LINE__,
                          0);
        VectorNT<double> m(9);
        ConvertMyArray(matrix, m, false);
        // Element (r, k) of the ZORARU matrix, 1-based.
        const auto at = [&](int r, int k) { return m.GetData()[(r - 1) + 3 * (k - 1)]; };
        const int p[3] = {2, 1, 3};
        double c[9];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) c[3 * r + k] = at(p[r], p[k]);

        if (options.mode == wmFull && c[6] == 0.0 && c[7] == 0.0) {
            c[2] = 0.0;
            c[5] = 0.0;
        }
        const Roi2d<double> box = GetPerspectiveWarpBounds(size, c);
        WarpGeometry geometry;
        MatrixWarpGeometry(options, box, size, geometry);
        const AutoPtr<myArray> output = CreateMatrixWarpOutputs(outputs, nlhs, image, dims, geometry, channels, box);

        RebasePerspectiveCoeffs(c);
        PerspectivePlanes warp(c, geometry.offset, options.interpolation);
        WarpImageChannels(image, output, channels, pads, warp, wrWarp);
    });
}
