// iRadonMex(R, theta[, x], options...) -> [I, H]: the image whose parallel projections R
// (one column per angle of theta, in degrees) are, by filtered back projection.
// Options anywhere in the list, in any letter case: a filter ("ram-lak" default,
// "shepp-logan", "cosine", "hamming", "hann"), an interpolation ("Linear" default,
// "Cubic", "Nearest", "Spline"), and the properties "OutputSize" N (default
// 2 floor(M / (2 sqrt 2)), M the rows of R), "Nyq" (frequency scale of the filter, in
// [0, inf), default 1) and "ROI" [x1 y1 x2 y2] (rows y1 .. y2 - 1 and columns x1 ..
// x2 - 1 of the centred grid, rounded to whole numbers, x1 <= x2 and y1 <= y2). The
// centred N x N grid has its origin at row and column N/2 (integer halving, from 1):
// RadonMex's centre pixel for even N, one row and column before it for odd N. The
// third positional argument is accepted and ignored. A double R gives a double image,
// every other numeric class a single one; an empty grid gives an empty matrix. H is
// the filter's real response in FFT bin order.
// Its messages name it "Inverse Radon Transform".
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/iRadon/iRadon.h"

namespace {

const char* kIRadonFilters[5] = {"ram-lak", "shepp-logan", "cosine", "hamming", "hann"};
const int kIRadonFilterCodes[5] = {0, 1, 2, 3, 4};
const char* kIRadonInterpolations[4] = {"Nearest", "Linear", "Cubic", "Spline"};
const int kIRadonInterpolationCodes[4] = {2, 0, 1, 3};
const char* kIRadonLeftoverWords[12] = {"ram-lak", "shepp-logan", "cosine", "hamming", "hann",       "nearest",
                                        "linear",  "cubic",       "spline", "OutputSize", "Nyq", "ROI"};
const char* kIRadonRoiMessage = "'ROI' property must be given as [x1,y1,x2,y2]";

bool IRadonGiven(const AutoPtr<myA>& a) { return a.Get() != nullptr && !a->IsEmpty(); }

// Output size from "OutputSize" (clamped to the int range, truncated) or from the
// projection length.
int IRadonOutputSize(const AutoPtr<myA>& outputSize, int len) {
    if (!IRadonGiven(outputSize)) return 2 * static_cast<int>(std::floor(len / 2.8284271247461903));
    double v = 0;
    GetValue(AutoPtr<myArray>(outputSize), v, 0);
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// An output of rows x columns elements must fit the host's sizes.
void IRadonCheckSize(std::int64_t rows, std::int64_t columns) {
    const std::int64_t most = std::numeric_limits<int>::max();
    Exception::Verify(rows <= most && columns <= most && rows * columns <= most, "Memory allocation failed",
                      __FILE__, __LINE__, 0);
}

// The row and column coordinates of the grid (double).
void IRadonGrid(const AutoPtr<myA>& roi, int N, VectorNT<double>& rows, VectorNT<double>& columns) {
    if (!IRadonGiven(roi)) {
        IRadonCheckSize(N, N);
        rows.Init(N);
        columns.Init(N);
        const int first = -(N / 2 - 1);
        for (int i = 0; i < N; ++i) rows.GetData()[i] = columns.GetData()[i] = static_cast<double>(first) + i;
        return;
    }
    AutoPtr<myArray> r(roi);
    Exception::Verify(r->GetNumberOfElements() == 4, kIRadonRoiMessage, __FILE__, __LINE__, 0);
    double v[4];
    std::int64_t c[4];
    for (int k = 0; k < 4; ++k) {
        GetValue(r, v[k], k);
        Exception::Verify(std::isfinite(v[k]) && std::fabs(v[k]) < 1e15, kIRadonRoiMessage, __FILE__, __LINE__, 0);
        c[k] = static_cast<std::int64_t>(std::floor(v[k] + 0.5));
    }
    Exception::Verify(c[2] >= c[0] && c[3] >= c[1], kIRadonRoiMessage, __FILE__, __LINE__, 0);
    const std::int64_t width = c[3] - c[1];
    const std::int64_t height = c[2] - c[0];
    IRadonCheckSize(width, height);
    rows.Init(static_cast<int>(width));
    columns.Init(static_cast<int>(height));
    for (int i = 0; i < rows.GetLength(); ++i) rows.GetData()[i] = static_cast<double>(c[1] + i);
    for (int i = 0; i < columns.GetLength(); ++i) columns.GetData()[i] = static_cast<double>(c[0] + i);
}

template <class T>
void IRadonRun(const Array2dT<T>& R, const AutoPtr<myArray>& theta, const VectorNT<Ipp64fc>& H, int N,
               const VectorNT<double>& rows, const VectorNT<double>& columns, int interpolation,
               const AutoPtr<myArray>& output) {
    const int A = theta->GetNumberOfElements();
    VectorNT<T> angles(A);
    ConvertMyArray(theta, angles, false);
    T* a = angles.GetData();
    if constexpr (std::is_same_v<T, float>) {
        for (int i = 0; i < A; ++i) a[i] = a[i] * 0.01745329238474369f;
        for (int i = 0; i < A; ++i) a[i] = a[i] + 1.5707963705062866f;
    } else {
        for (int i = 0; i < A; ++i) a[i] = a[i] * 0.017453292519943295 + 1.5707963267948966;
    }
    VectorNT<T> x(rows.GetLength());
    VectorNT<T> y(columns.GetLength());
    for (int i = 0; i < x.GetLength(); ++i) x.GetData()[i] = static_cast<T>(rows.GetData()[i]);
    for (int i = 0; i < y.GetLength(); ++i) y.GetData()[i] = static_cast<T>(columns.GetData()[i]);
    Array2dT<T> image;
    GetArray2dT(output, image);
    InverseRadon(R, H, angles, N, x, y, image, interpolation);
    const T scale = static_cast<T>(3.141592653589793 / (2.0 * A));
    for (int j = 0; j < image.roiHeight; ++j) {
        T* p = image.GetRowData(j);
        for (int i = 0; i < image.roiWidth; ++i) p[i] = p[i] * scale;
    }
}

}  // namespace

extern "C" void iRadonMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Inverse Radon Transform", nlhs, 1, 2, nrhs, 2, 10, 0);
        MexArgs args(10);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        const int filterCode = FindPropertyStart(kIRadonFilters, kIRadonFilterCodes, 0, 5, args);
        const int interpolation = FindPropertyStart(kIRadonInterpolations, kIRadonInterpolationCodes, 0, 4, args);
        const AutoPtr<myA> outputSize =
            ParsePropertyValues("OutputSize", args, AutoPtr<myA>(), csNumericArray,
                                atScalar | atReal | atNonNegative | atNonNaN);
        const AutoPtr<myA> nyq = ParsePropertyValues("Nyq", args, SimpleArray(1.0), csNumericArray,
                                                     atNonEmpty | atScalar | atReal | atNonNegative | atFinite | atNonNaN);
        const AutoPtr<myA> roi = ParsePropertyValues("ROI", args, AutoPtr<myA>(), csNumericArray, atVector | atReal);

        // A missing projection set or angle list reads as an empty one.
        ArgumentTable table(args.GetSize());
        table.names[0] = "Radon";
        table.classes[0] = csNumericArray | csUint8;
        table.attributes[0] = atNonEmpty | at2d | atReal;
        table.defaults[0] = EmptyArray();
        table.names[1] = "theta";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atVector | atReal;
        table.defaults[1] = EmptyArray();
        CheckArguments(args, table, 0);
        AutoPtr<myArray> R(args[0]);
        AutoPtr<myArray> theta(args[1]);
        AutoPtr<myArray> third;
        if (args.GetSize() > 2 && args[2].Get() != nullptr) third = AutoPtr<myArray>(args[2]);
        for (int i = 0; i < 3 && i < args.GetSize(); ++i) args[i].Reset();
        CheckStringOption(kIRadonLeftoverWords, 12, args, 0, args.GetSize());

        const bool isDouble = R->GetIppDataType() == ipp64f;
        double d = 1.0;
        GetValue(AutoPtr<myArray>(nyq), d, 0);
        const int len = R->GetM();
        Exception::Verify(theta->GetNumberOfElements() == R->GetN(),
                          "The number of angles must equal the number of projections", __FILE__, __LINE__, 0);
        VectorNT<Ipp64fc> H;
        DesignRampFilter(filterCode, len, static_cast<float>(d), H);
        const int N = IRadonOutputSize(outputSize, len);
        VectorNT<double> rows, columns;
        IRadonGrid(roi, N, rows, columns);

        const MyType type(isDouble ? mtDouble : mtSingle);
        AutoPtr<myArray> image = CreateMyMatrix(Size2d<int>(rows.GetLength(), columns.GetLength()), type, false);
        AssignOutput(outputs, image, 0);
        AutoPtr<myArray> response;
        if (nlhs > 1) {
            response = CreateMyVector(H.GetLength(), MyType(mtDouble), false);
            AssignOutput(outputs, response, 1);
        }
        if (rows.GetLength() > 0 && columns.GetLength() > 0) {
            if (isDouble) {
                Array2dT<double> projections;
                GetArray2dT(R, projections);
                IRadonRun(projections, theta, H, N, rows, columns, interpolation, image);
            } else if (R->GetIppDataType() == ipp32f) {
                Array2dT<float> projections;
                GetArray2dT(R, projections);
                IRadonRun(projections, theta, H, N, rows, columns, interpolation, image);
            } else {
                Array2dT<float> projections(Size2d<int>(R->GetM(), R->GetN()), C1);
                ConvertMyArray(R, projections, false);
                IRadonRun(projections, theta, H, N, rows, columns, interpolation, image);
            }
        }
        if (nlhs > 1) {
            VectorNT<double> h;
            GetVectorNT(response, h);
            for (int k = 0; k < H.GetLength(); ++k) h.GetData()[k] = H.GetData()[k].re;
        }
    });
}
