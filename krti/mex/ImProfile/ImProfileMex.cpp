// [cx, cy,] P[, xi, yi] = ImProfileMex([X, Y,] Image, Xi, Yi[, N][, Method]): the image
// sampled at L equally spaced points along the polyline through the vertices (Xi, Yi)
// (1-based column and row coordinates, or axis coordinates with the extents X, Y).
// Repeated consecutive vertices are dropped. L is N, or by default the sum over the
// segments of the larger whole-pixel extent (at least 1). Method: "nearest" (default),
// "linear"/"bilinear", "cubic"/"bicubic". P holds L values per plane (L x 1 x 3 for an
// RGB image) in double, kept unrounded for integer classes; NaN outside the image.
// cx, cy: the sample positions in axis units; xi, yi: the vertices as given.
// Logical, uint8, int8, uint16, int16, single and double images.
#include <cmath>
#include <limits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Interp.h"
#include "Common/LinSpace.h"
#include "Common/MeshGrid.h"
#include "Exception.h"
#include "GeoTrans/Remap.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/ImPixel/PointArguments.h"

namespace {

const char* kProfileWords[5] = {"nearest", "linear", "bilinear", "cubic", "bicubic"};
const int kProfileCodes[5] = {1, 2, 2, 4, 4};

const PointArg kProfileForm3[3] = {paImage, paXi, paYi};
const PointArg kProfileForm4[4] = {paImage, paXi, paYi, paN};
const PointArg kProfileForm5[5] = {paX, paY, paImage, paXi, paYi};
const PointArg kProfileForm6[6] = {paX, paY, paImage, paXi, paYi, paN};

// The profile of every plane at the L positions (1-based, xs columns, ys rows) into
// result (L values per plane), NaN outside; sampled into the coordinate type.
template <class T>
void SampleProfile(const AutoPtr<myArray>& image, const VectorNT<double>& xs, const VectorNT<double>& ys, int M,
                   int N, int channels, int method, double* result) {
    typedef typename RemapCoordinate<T>::type C;
    const int L = xs.GetLength();
    CVector2<C> rowMap(L), colMap(L), values(L);
    for (int i = 0; i < L; ++i) {
        rowMap[i] = C(ys.GetData()[i]) - C(1);
        colMap[i] = C(xs.GetData()[i]) - C(1);
    }
    // One plane: the whole array as M x (columns); planes: views of the three planes.
    ArrayNT<T> all;
    if (channels > 1) GetArrayNT(image, all);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int p = 0; p < channels; ++p) {
        Array2dT<T> plane;
        if (channels > 1) all.GetPlane(p, plane);
        else GetArray2dT(image, plane);
        SamplePoints(plane, rowMap.GetData(), colMap.GetData(), L, method, C(0), values.GetData());
        for (int i = 0; i < L; ++i) {
            const double x = xs.GetData()[i], y = ys.GetData()[i];
            bool outside;
            if (method == 1) {
                // Rounded in double: no int conversion of a far coordinate.
                const double rx = x >= 0 ? std::floor(x + 0.5) : -std::floor(0.5 - x);
                const double ry = y >= 0 ? std::floor(y + 0.5) : -std::floor(0.5 - y);
                outside = !(rx >= 1 && ry >= 1 && rx <= N && ry <= M);
            } else {
                outside = !(x >= 1 && y >= 1 && x <= N && y <= M);
            }
            result[i + std::size_t(p) * L] = outside ? nan : double(values[i]);
        }
    }
}

void WriteVector(CSafeVector<mxArray*>& outputs, int slot, const VectorNT<double>& values, bool column) {
    const int n = values.GetLength();
    AutoPtr<myArray> out = column ? CreateMyMatrix(Size2d<int>(n, 1), MyType(mtDouble), false)
                                  : CreateMyVector(n, MyType(mtDouble), false);
    AssignOutput(outputs, out, slot);
    if (n == 0) return;
    double* p = static_cast<double*>(out->GetPr());
    for (int i = 0; i < n; ++i) p[i] = values.GetData()[i];
}

}  // namespace

extern "C" void ImProfileMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImProfile", nlhs, 1, 5, nrhs, 3, 7, 0);
        Exception::Verify(nlhs == 1 || nlhs == 3 || nlhs == 5, "Number of output arguments must be 1,3 or 5",
                          __FILE__, __LINE__, 0);

        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const int method = FindPropertyStart(kProfileWords, kProfileCodes, 1, 5, args);
        const int count = args.GetSize();
        Exception::Verify(count >= 3 && count <= 6, "Number of input arguments must be 3,4,5,6", __FILE__, __LINE__, 0);
        const PointArg* forms[4] = {kProfileForm3, kProfileForm4, kProfileForm5, kProfileForm6};
        AutoPtr<myArray> a[paCount];
        TakePointArguments(args, forms[count - 3], count, true, a);

        int channels = 1, M = 0, N = 0;
        PointImageGeometry(a[paImage], channels, M, N);
        Exception::Verify(channels == 1 || channels == 3, "Expecting graylevel or RGB image", __FILE__, __LINE__, 0);
        const IppDataType type = a[paImage]->GetIppDataType();
        const bool sampled = type == ipp1u || type == ipp8u || type == ipp8s || type == ipp16u || type == ipp16s ||
                             type == ipp32f || type == ipp64f;
        if (!sampled) Fail("Unsupported type");

        VectorNT<double> xv, yv;
        ToDoubles(a[paXi], xv);
        ToDoubles(a[paYi], yv);
        Exception::Verify(xv.GetLength() == yv.GetLength(), "Size of input arguments 'Xi' and 'Yi' must be equal",
                          __FILE__, __LINE__, 0);
        const int n = xv.GetLength();

        // Repeated consecutive vertices are dropped (compared with the vertex before,
        // as given).
        int k = 0;
        VectorNT<double> xk(n), yk(n);
        for (int j = 0; j < n; ++j) {
            if (j > 0 && xv.GetData()[j] == xv.GetData()[j - 1] && yv.GetData()[j] == yv.GetData()[j - 1]) continue;
            xk.GetData()[k] = xv.GetData()[j];
            yk.GetData()[k] = yv.GetData()[j];
            ++k;
        }
        VectorNT<double> xKept(k), yKept(k), dist(k);
        for (int j = 0; j < k; ++j) {
            xKept.GetData()[j] = xk.GetData()[j];
            yKept.GetData()[j] = yk.GetData()[j];
            dist.GetData()[j] =
                j == 0 ? 0.0
                       : dist.GetData()[j - 1] + std::sqrt((xk.GetData()[j - 1] - xk.GetData()[j]) *
                                                               (xk.GetData()[j - 1] - xk.GetData()[j]) +
                                                           (yk.GetData()[j - 1] - yk.GetData()[j]) *
                                                               (yk.GetData()[j - 1] - yk.GetData()[j]));
        }

        double xMin = 1, xMax = N, yMin = 1, yMax = M;
        if (count >= 5) {
            AxisExtent(a[paX], xMin, xMax);
            AxisExtent(a[paY], yMin, yMax);
            Axes2Pix(N, xMin, xMax, xKept);
            Axes2Pix(M, yMin, yMax, yKept);
        }

        double L = 0;
        if (a[paN].Get() != nullptr) {
            Exception::Verify(a[paN]->GetNumberOfElements() == 1, "Input variable 'N' is expected be scalar", __FILE__,
                              __LINE__, 0);
            GetValue(a[paN], L, 0);
        } else {
            double total = 0;
            for (int j = 0; j + 1 < k; ++j) {
                const double dx = std::ceil(std::fabs(xKept.GetData()[j] - xKept.GetData()[j + 1]));
                const double dy = std::ceil(std::fabs(yKept.GetData()[j] - yKept.GetData()[j + 1]));
                total = std::trunc(std::max(dx, dy) + total);
            }
            L = total < 2 ? 1 : total;
        }
        // The sample positions and the profile are double arrays of L elements per
        // plane; more samples than such arrays can hold (2^31 - 1 bytes) are refused
        // before anything is made for them.
        const double most = std::floor(2147483647.0 / (sizeof(double) * channels));
        if (!(L >= 1 && L <= most)) Fail("Profile has too many samples");
        const int samples = static_cast<int>(L);

        VectorNT<double> xs(samples), ys(samples);
        if (samples == 1) {
            xs.GetData()[0] = xKept.GetData()[0];
            ys.GetData()[0] = yKept.GetData()[0];
        } else {
            VectorNT<double> t(samples);
            LinSpace(0.0, dist.GetData()[k - 1], samples, t);
            const double nan = std::numeric_limits<double>::quiet_NaN();
            Interp1NonUniform(dist, xKept, t, xs, imLinear, ifNone, nan);
            Interp1NonUniform(dist, yKept, t, ys, imLinear, ifNone, nan);
        }

        AutoPtr<myArray> result;
        if (channels == 1) {
            result = CreateMyVector(samples, MyType(mtDouble), false);
        } else {
            CVector2<int> dims(3);
            dims[0] = samples;
            dims[1] = 1;
            dims[2] = channels;
            result = CreateMyNdArray(dims, MyType(mtDouble), false);
        }
        double* r = static_cast<double*>(result->GetPr());
        switch (type) {
            case ipp1u:
            case ipp8u: SampleProfile<unsigned char>(a[paImage], xs, ys, M, N, channels, method, r); break;
            case ipp8s: SampleProfile<signed char>(a[paImage], xs, ys, M, N, channels, method, r); break;
            case ipp16u: SampleProfile<unsigned short>(a[paImage], xs, ys, M, N, channels, method, r); break;
            case ipp16s: SampleProfile<short>(a[paImage], xs, ys, M, N, channels, method, r); break;
            case ipp32f: SampleProfile<float>(a[paImage], xs, ys, M, N, channels, method, r); break;
            default: SampleProfile<double>(a[paImage], xs, ys, M, N, channels, method, r); break;
        }

        if (nlhs == 1) {
            AssignOutput(outputs, result, 0);
            return;
        }
        AssignOutput(outputs, result, 2);
        const double sx = N > 1 ? (xMax - xMin) / (N - 1) : 0.0;
        const double sy = M > 1 ? (yMax - yMin) / (M - 1) : 0.0;
        VectorNT<double> cx(samples), cy(samples);
        for (int i = 0; i < samples; ++i) {
            cx.GetData()[i] = xs.GetData()[i] * sx + (xMin - sx);
            cy.GetData()[i] = ys.GetData()[i] * sy + (yMin - sy);
        }
        WriteVector(outputs, 0, cx, true);
        WriteVector(outputs, 1, cy, true);
        if (nlhs == 5) {
            WriteVector(outputs, 3, xv, false);
            WriteVector(outputs, 4, yv, false);
        }
    });
}
