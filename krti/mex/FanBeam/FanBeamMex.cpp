// FanBeamMex(I, D, properties...) -> [F, sensors, rotations]: fan-beam projections of a
// 2-D image, the fan vertex at distance D (pixels) from the centre pixel, turned
// counter-clockwise in "FanRotationIncrement" steps (degrees, dividing 360; default
// 1). "FanSensorGeometry" "Arc" (default; sensors at "FanSensorSpacing" degrees) or
// "Line" (sensors on the line through the centre at "FanSensorSpacing" pixels; default
// spacing 1). F has one row per sensor and one column per rotation angle; sensors
// holds the fan angles (degrees, "Arc") or the sensor positions (pixels, "Line");
// rotations the rotation angles in degrees. The image is projected once, at 360
// parallel angles 0, 0.5, ..., 179.5, and resampled by shape-preserving cubics.
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/FanBeam/Para2Fan.h"
#include "mex/Radon/Radon.h"

namespace {

const char* kFanBeamGeometries[2] = {"Arc", "Line"};
const int kFanBeamGeometryCodes[2] = {fsArc, fsLine};

// A positive step property; an empty value counts as absent.
double FanBeamStep(const char* name, MexArgs& args, double fallback) {
    const AutoPtr<myA> v = ParsePropertyValues(name, args, AutoPtr<myA>(), csNumericArray,
                                               atNonEmpty | atReal | atPositive | atScalar | atFinite | atNonNaN);
    if (v.Get() == nullptr || v->IsEmpty()) return fallback;
    double value = fallback;
    GetValue(AutoPtr<myArray>(v), value, 0);
    return value;
}

}  // namespace

extern "C" void FanBeamMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("FanBeam", nlhs, 1, 3, nrhs, 2, 8, 0);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        const double dBeta = FanBeamStep("FanRotationIncrement", args, 1.0);
        StrVal geometries;
        geometries.strings = kFanBeamGeometries;
        geometries.values = kFanBeamGeometryCodes;
        geometries.count = 2;
        const int geometry = ParseArguments("FanSensorGeometry", args, fsArc, "Para2Fun", &geometries);
        const double spacing = FanBeamStep("FanSensorSpacing", args, 1.0);

        Exception::Verify(args.GetSize() >= 2, "index is out of range", __FILE__, __LINE__, 0);
        ArgumentTable table(args.GetSize());
        table.names[0] = "I";
        table.classes[0] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[0] = atReal | at2d;
        table.names[1] = "D";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atScalar | atPositive | atFinite | atNonNaN;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> imageArg(args[0]);
        AutoPtr<myArray> dArg(args[1]);

        Array2dT<double> image;
        if (imageArg->GetIppDataType() == ipp64f) {
            GetArray2dT(imageArg, image);
        } else {
            image.Init(Size2d<int>(imageArg->GetM(), imageArg->GetN()), C1);
            ConvertMyArray(imageArg, image, false);
        }
        const int M = imageArg->GetM();
        const int N = imageArg->GetN();
        const double centre[2] = {static_cast<double>((M - 1) / 2), static_cast<double>((N - 1) / 2)};

        VectorNT<double> radonAngles(360);
        for (int i = 0; i < 360; ++i) radonAngles.GetData()[i] = (0.5 * i - 90) * 0.017453292519943295;
        VectorNT<double> bins;
        RadonBinPositions(Size2d<int>(M, N), bins, centre);
        const int nx = bins.GetLength();
        Array2dT<double> P(Size2d<int>(nx, 360), C1);
        RadonTransform(image, P, radonAngles, bins, centre);

        double D = 0;
        GetValue(dArg, D, 0);
        Exception::Verify((nx - 1) * 1.0 <= 2 * D, "'D' is too small", __FILE__, __LINE__, 0);

        // Zero samples around every projection; the padded width is odd.
        const int lead = nx % 2 == 1 ? 1 : 2;
        const int w = nx % 2 == 1 ? nx + 2 : nx + 3;
        Array2dT<double> padded(Size2d<int>(w, 360), C1);
        padded.Set(0.0);
        for (int i = 0; i < 360; ++i) {
            const double* s = P.GetRowData(i);
            double* d = padded.GetRowData(i) + lead;
            for (int k = 0; k < nx; ++k) d[k] = s[k];
        }
        VectorNT<double> p;
        ProjectionPositions(w, 1.0, p);
        VectorNT<double> gamma, sensors;
        FanSensorAngles(p, D, spacing, geometry, gamma, sensors);
        VectorNT<double> theta;
        double step = 0;
        UniformAngles(true, 360, theta, step);

        Array2dT<double> F;
        VectorNT<double> G, beta;
        Para2Fan(p, theta, gamma, D, dBeta, padded, 1, F, G, beta);
        const int ng = G.GetLength();
        const int nb = beta.GetLength();

        AutoPtr<myArray> fan = CreateMyMatrix(Size2d<int>(ng, nb), MyType(mtDouble), false);
        AssignOutput(outputs, fan, 0);
        if (ng > 0 && nb > 0) {
            Array2dT<double> view;
            GetArray2dT(fan, view);
            for (int k = 0; k < nb; ++k)
                for (int j = 0; j < ng; ++j) view.GetRowData(k)[j] = F.GetRowData(j)[k];
        }
        if (nlhs > 1) {
            const VectorNT<double>& v = geometry == fsLine ? sensors : G;
            AutoPtr<myArray> out = CreateMyVector(v.GetLength(), MyType(mtDouble), false);
            AssignOutput(outputs, out, 1);
            if (v.GetLength() > 0) {
                VectorNT<double> view;
                GetVectorNT(out, view);
                for (int j = 0; j < v.GetLength(); ++j) view.GetData()[j] = v.GetData()[j];
            }
        }
        if (nlhs > 2) {
            AutoPtr<myArray> out = CreateMyMatrix(Size2d<int>(1, nb), MyType(mtDouble), false);
            AssignOutput(outputs, out, 2);
            if (nb > 0) {
                VectorNT<double> view;
                GetVectorNT(out, view);
                for (int k = 0; k < nb; ++k) view.GetData()[k] = beta.GetData()[k];
            }
        }
    });
}
