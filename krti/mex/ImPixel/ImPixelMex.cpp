// [x, y,] P = ImPixelMex([X, Y,] Image[, Map], Xi, Yi): the values of the image at the
// points (Xi, Yi), 1-based column and row coordinates (axis coordinates when the axis
// extents X and Y are given). P is n x 3 double: the three planes of an RGB image,
// the grey value three times, or the colour-map entry an indexed value selects; NaN
// for a point outside the image (a point is inside when 1 <= x <= N and 1 <= y <= M;
// its pixel is the nearest, halves up). Indexed values of integer classes count from
// 0, of single and double from 1 (the first map entry is 1). x and y return Xi and Yi
// as given, as columns.
#include <cmath>
#include <cstdint>
#include <limits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/MeshGrid.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "mex/ImPixel/PointArguments.h"

namespace {

const PointArg kImPixelForm3[3] = {paImage, paXi, paYi};
const PointArg kImPixelForm4[4] = {paImage, paMap, paXi, paYi};
const PointArg kImPixelForm5[5] = {paX, paY, paImage, paXi, paYi};
const PointArg kImPixelForm6[6] = {paX, paY, paImage, paMap, paXi, paYi};

// Nearest integer, halves away from zero, in double.
double RoundHalfAway(double v) { return v >= 0 ? std::floor(v + 0.5) : -std::floor(0.5 - v); }

// The n x 3 values; K = 0 when there is no colour map. indexBase is 1 for single and
// double indexed images, 0 for integer classes.
template <class T>
void GetPixelValues(const AutoPtr<myArray>& image, const VectorNT<double>& xi, const VectorNT<double>& yi, int M,
                    int N, int channels, const Array2dT<double>& colorMap, double* result, int indexBase) {
    const T* data = static_cast<const T*>(image->GetPr());
    const int n = xi.GetLength();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::size_t plane = std::size_t(M) * std::size_t(N);
    for (int i = 0; i < n; ++i) {
        const double x = xi.GetData()[i], y = yi.GetData()[i];
        const bool inside = x >= 1 && x <= N && y >= 1 && y <= M;
        if (!inside) {
            for (int j = 0; j < 3; ++j) result[i + j * n] = nan;
            continue;
        }
        const std::size_t c = std::size_t(std::floor(x + 0.5)) - 1, r = std::size_t(std::floor(y + 0.5)) - 1;
        for (int j = 0; j < 3; ++j) {
            const int p = channels == 3 ? j : 0;
            result[i + j * n] = static_cast<double>(data[r + c * M + p * plane]);
        }
    }
    const int K = colorMap.GetWidth();
    if (channels != 1 || K == 0) return;
    for (int i = 0; i < n; ++i) {
        const double v = result[i];
        if (std::isnan(v)) continue;
        const double k = RoundHalfAway(v) - indexBase;
        Exception::Verify(k >= 0 && k < K, "Image values exceeds color map entries", __FILE__, __LINE__, 0);
        for (int j = 0; j < 3; ++j) result[i + j * n] = colorMap.GetRowData(j)[static_cast<int>(k)];
    }
}

void CopyColumn(CSafeVector<mxArray*>& outputs, int slot, const VectorNT<double>& values) {
    AutoPtr<myArray> column = CreateMyMatrix(Size2d<int>(values.GetLength(), 1), MyType(mtDouble), false);
    AssignOutput(outputs, column, slot);
    if (values.GetLength() == 0) return;
    VectorNT<double> view;
    GetVectorNT(column, view);
    for (int i = 0; i < values.GetLength(); ++i) view.GetData()[i] = values.GetData()[i];
}

}  // namespace

extern "C" void ImPixelMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImPixel", nlhs, 1, 3, nrhs, 3, 6, 0);
        Exception::Verify(nlhs == 1 || nlhs == 3, "Number of output arguments must be 1 or 3", __FILE__, __LINE__, 0);

        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const PointArg* forms[4] = {kImPixelForm3, kImPixelForm4, kImPixelForm5, kImPixelForm6};
        AutoPtr<myArray> a[paCount];
        TakePointArguments(args, forms[nrhs - 3], nrhs, false, a);

        int channels = 1, M = 0, N = 0;
        PointImageGeometry(a[paImage], channels, M, N);
        VectorNT<double> xi, yi;
        ToDoubles(a[paXi], xi);
        ToDoubles(a[paYi], yi);
        Exception::Verify(xi.GetLength() == yi.GetLength(), "Size of input arguments 'Xi' and 'Yi' must be equal",
                          __FILE__, __LINE__, 0);
        VectorNT<double> keepX = xi, keepY = yi;
        if (nrhs >= 5) {
            ToDoubles(a[paXi], keepX);
            ToDoubles(a[paYi], keepY);
            double lo = 0, hi = 0;
            AxisExtent(a[paX], lo, hi);
            Axes2Pix(N, lo, hi, xi);
            AxisExtent(a[paY], lo, hi);
            Axes2Pix(M, lo, hi, yi);
        }

        Array2dT<double> colorMap;
        if (a[paMap].Get() != nullptr) {
            Exception::Verify(a[paMap]->GetN() == 3, "Colormap is expected to be 2d array of size (N x 3)", __FILE__,
                              __LINE__, 0);
            colorMap = Array2dT<double>(Size2d<int>(a[paMap]->GetM(), 3), C1);
            ConvertMyArray(a[paMap], colorMap, false);
            Exception::Verify(channels == 1, "Only indexed image can be used when the 'ColorMap' argument is used",
                              __FILE__, __LINE__, 0);
        }
        Exception::Verify(channels == 1 || channels == 3, "Expecting graylevel or RGB image", __FILE__, __LINE__, 0);

        const int n = xi.GetLength();
        CVector2<int> dims(2);
        dims[0] = n;
        dims[1] = 3;
        AutoPtr<myArray> result = CreateMyNdArray(dims, MyType(mtDouble), false);
        double* r = n > 0 ? static_cast<double*>(result->GetPr()) : nullptr;
        const AutoPtr<myArray>& im = a[paImage];
        if (n > 0) {
            switch (im->GetIppDataType()) {
                case ipp1u:
                case ipp8u: GetPixelValues<std::uint8_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp8s: GetPixelValues<std::int8_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp16u: GetPixelValues<std::uint16_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp16s: GetPixelValues<std::int16_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp32u: GetPixelValues<std::uint32_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp32s: GetPixelValues<std::int32_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp32f: GetPixelValues<float>(im, xi, yi, M, N, channels, colorMap, r, 1); break;
                case ipp64u: GetPixelValues<std::uint64_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp64s: GetPixelValues<std::int64_t>(im, xi, yi, M, N, channels, colorMap, r, 0); break;
                case ipp64f: GetPixelValues<double>(im, xi, yi, M, N, channels, colorMap, r, 1); break;
                default: Exception::Verify(false, "Unsupported type", __FILE__, __LINE__, 0);
            }
        }
        if (nlhs == 1) {
            AssignOutput(outputs, result, 0);
            return;
        }
        AssignOutput(outputs, result, 2);
        CopyColumn(outputs, 0, keepX);
        CopyColumn(outputs, 1, keepY);
    });
}
