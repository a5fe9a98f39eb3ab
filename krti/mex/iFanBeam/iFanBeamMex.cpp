// iFanBeamMex(F, D, options...) -> [I, H]: the image whose fan-beam projections F are (one
// row per sensor, one column per rotation angle, as FanBeam returns them), the fan
// vertex at distance D from the centre. The fan data are resampled into parallel
// projections (not-a-knot splines) and reconstructed by filtered back projection.
// A filter name anywhere in the list ("ram-lak" default, "shepp-logan", "cosine",
// "hamming", "hann"); properties "FanCoverage" ("Cycle": F covers 360 degrees in equal
// steps; "Minimal": F covers the least range, "FanRotationIncrement" required),
// "FanRotationIncrement", "FanSensorGeometry" ("Arc"/"Line"), "FanSensorSpacing"
// (default 1), "FrequencyScaling" (in (0, 1], default 1), "Interpolation" of the back
// projection ("Linear" default, "Nearest", "Cubic"/"PCHIP", "Spline") and
// "OutputSize". The result is double, its origin at row and column N/2 of the N x N
// grid (integer halving, from 1) as in iRadonMex; H is the filter's real response.
#include <cmath>
#include <cstdint>
#include <limits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/FanBeam/Para2Fan.h"
#include "mex/iFanBeam/Fan2Para.h"
#include "mex/iRadon/iRadon.h"

namespace {

const char* kIFanBeamFilters[5] = {"ram-lak", "shepp-logan", "cosine", "hamming", "hann"};
const int kIFanBeamFilterCodes[5] = {0, 1, 2, 3, 4};
const char* kIFanBeamCoverages[2] = {"Cycle", "Minimal"};
const int kIFanBeamCoverageCodes[2] = {fcCycle, fcMinimal};
const char* kIFanBeamGeometries[2] = {"Arc", "Line"};
const int kIFanBeamGeometryCodes[2] = {fsArc, fsLine};
const char* kIFanBeamInterpolations[5] = {"Nearest", "Linear", "Cubic", "PCHIP", "Spline"};
const int kIFanBeamInterpolationCodes[5] = {2, 0, 1, 1, 3};

// A positive number property; absent or empty gives the fallback.
double IFanBeamNumber(const char* name, MexArgs& args, double fallback) {
    const AutoPtr<myA> v = ParsePropertyValues(name, args, AutoPtr<myA>(), csNumericArray,
                                               atReal | atPositive | atScalar | atFinite | atNonNaN);
    if (v.Get() == nullptr || v->IsEmpty()) return fallback;
    double value = fallback;
    GetValue(AutoPtr<myArray>(v), value, 0);
    return value;
}

int IFanBeamWord(const char* name, MexArgs& args, int fallback, const char** words, const int* codes, int count) {
    StrVal list;
    list.strings = words;
    list.values = codes;
    list.count = count;
    return ParseArguments(name, args, fallback, "Para2Fun", &list);
}

}  // namespace

extern "C" void iFanBeamMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("iFanBeam", nlhs, 1, 2, nrhs, 2, 16, 0);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        const int filterCode = FindPropertyStart(kIFanBeamFilters, kIFanBeamFilterCodes, 0, 5, args);
        const int coverage = IFanBeamWord("FanCoverage", args, fcCycle, kIFanBeamCoverages, kIFanBeamCoverageCodes, 2);
        const double dBeta = IFanBeamNumber("FanRotationIncrement", args, 0.0);
        Exception::Verify(!(coverage == fcMinimal && dBeta <= 0),
                          "When 'FanCoverage' is 'Minimal' you must specify the 'FanRotationIncrement'", __FILE__,
                          __LINE__, 0);
        const int geometry =
            IFanBeamWord("FanSensorGeometry", args, fsArc, kIFanBeamGeometries, kIFanBeamGeometryCodes, 2);
        const double spacing = IFanBeamNumber("FanSensorSpacing", args, 1.0);
        const double scaling = IFanBeamNumber("FrequencyScaling", args, 1.0);
        Exception::Verify(scaling > 0 && scaling <= 1, "'FrequencyScaling' is expected to be >0, <=1", __FILE__,
                          __LINE__, 0);
        const int interpolation = IFanBeamWord("Interpolation", args, 0, kIFanBeamInterpolations,
                                               kIFanBeamInterpolationCodes, 5);
        const AutoPtr<myA> outputSize = ParsePropertyValues("OutputSize", args, AutoPtr<myA>(), csNumericArray,
                                                            atReal | atNonNegative | atScalar | atNonNaN);

        Exception::Verify(args.GetSize() >= 2, "index is out of range", __FILE__, __LINE__, 0);
        ArgumentTable table(args.GetSize());
        table.names[0] = "I";
        table.classes[0] = UINT8Types() | csLogical | csNumericArray;
        table.attributes[0] = atReal | at2d;
        table.names[1] = "D";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atNonNegative | atScalar | atFinite | atNonNaN;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> fanArg(args[0]);
        AutoPtr<myArray> dArg(args[1]);

        Array2dT<double> fan;
        if (fanArg->GetIppDataType() == ipp64f) {
            GetArray2dT(fanArg, fan);
        } else {
            fan.Init(Size2d<int>(fanArg->GetM(), fanArg->GetN()), C1);
            ConvertMyArray(fanArg, fan, false);
        }
        double D = 0;
        GetValue(dArg, D, 0);

        Array2dT<double> P;
        VectorNT<double> p, theta;
        Fan2Para(fan, dBeta, D, spacing, geometry, coverage, P, p, theta);
        const int np = p.GetLength();
        const int nt = theta.GetLength();
        VectorNT<Ipp64fc> H;
        DesignRampFilter(filterCode, np, static_cast<float>(scaling), H);
        VectorNT<double> angles(nt);
        for (int i = 0; i < nt; ++i)
            angles.GetData()[i] = theta.GetData()[i] * 0.017453292519943295 + 1.5707963267948966;

        int N = 2 * static_cast<int>(std::floor(np / 2.8284271247461903));
        if (outputSize.Get() != nullptr && !outputSize->IsEmpty()) {
            double v = 0;
            GetValue(AutoPtr<myArray>(outputSize), v, 0);
            N = v >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                          : static_cast<int>(v);
        }
        Exception::Verify(static_cast<std::int64_t>(N) * N <= std::numeric_limits<int>::max(),
                          "Memory allocation failed", __FILE__, __LINE__, 0);
        VectorNT<double> coordinates(N);
        for (int i = 0; i < N; ++i) coordinates.GetData()[i] = static_cast<double>(i - (N / 2 - 1));

        // Zero-filled by the host: without parallel angles nothing is added.
        AutoPtr<myArray> image = CreateMyMatrix(Size2d<int>(N, N), MyType(mtDouble), false);
        AssignOutput(outputs, image, 0);
        if (N > 0 && nt > 0) {
            Array2dT<double> view;
            GetArray2dT(image, view);
            InverseRadon(P, H, angles, N, coordinates, coordinates, view, interpolation);
            const double scale = 3.141592653589793 / (2.0 * nt);
            for (int y = 0; y < N; ++y) {
                double* row = view.GetRowData(y);
                for (int x = 0; x < N; ++x) row[x] = row[x] * scale;
            }
        }
        if (nlhs > 1) {
            AutoPtr<myArray> response = CreateMyVector(H.GetLength(), MyType(mtDouble), false);
            AssignOutput(outputs, response, 1);
            VectorNT<double> h;
            GetVectorNT(response, h);
            for (int k = 0; k < H.GetLength(); ++k) h.GetData()[k] = H.GetData()[k].re;
        }
    });
}
