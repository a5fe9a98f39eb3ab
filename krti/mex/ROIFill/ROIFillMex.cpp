// ROIFillMex: fills a region of a two-dimensional image smoothly from its border.
//   J = ROIFillMex(Image, FillMask)           the region is the set elements of FillMask
//                                             (non-zero, for every class), of the image's
//                                             size
//   J = ROIFillMex(Image, Xi, Yi)             a polygon in pixel coordinates
//   J = ROIFillMex(X, Y, Image, Xi, Yi)       a polygon in axis coordinates (X spans the
//                                             columns from X(1) to X(end), Y the rows)
//   [J, BW] = ...; [x, y, J] = ...; [x, y, J, BW] = ...; [x, y, J, BW, xi] = ...;
//   [x, y, J, BW, xi, yi] = ...
// Image: uint8, uint16, int16, single or double, real, two-dimensional. The pixels of
// the region's interior take the solution of the Laplace system whose boundary values
// are the region's perimeter pixels (see ROIFillMex.h); every other pixel keeps its
// value exactly. BW is the region mask, x and y the data ranges (1 x 2 double; [1 N]
// and [1 M] without X and Y), xi and yi the given vertex lists as 1 x n double rows
// (neither closed nor mapped; empty in the mask form).
#include "mex/ROIFill/ROIFillMex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/MeshGrid.h"
#include "Exception.h"
#include "MexArrays.h"
#include "Morphology/BwPerim.h"
#include "Morphology/Poly2Mask.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiLogic.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// A solution value stored into the image's class.
template <class T>
T ROIFillStore(double v) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return static_cast<T>(v);
    } else {
        if (std::isnan(v)) return 0;
        if constexpr (std::is_same_v<T, short>) {
            const double c = v < -32768.0 ? -32768.0 : std::fmin(v, 32767.0);
            return static_cast<T>(c >= 0 ? std::floor(c + 0.5) : -std::floor(0.5 - c));
        } else {
            const double top = std::is_same_v<T, unsigned char> ? 255.0 : 65535.0;
            const double c = v < 0 ? 0.0 : std::fmin(v, top);
            return static_cast<T>(std::floor(c + 0.5));
        }
    }
}

// The unknown number of pixel q: its place in the sorted interior list, -1 when it is
// not interior.
int ROIFillNumber(const CDynamicVector2<int>& interior, int q) {
    const int* first = interior.GetData();
    const int* last = first + interior.GetSize();
    const int* at = std::lower_bound(first, last, q);
    return at != last && *at == q ? static_cast<int>(at - first) : -1;
}

// A new double vector of the host holding the values.
AutoPtr<myArray> ROIFillHostVector(const double* values, int n) {
    AutoPtr<myArray> out = CreateMyVector(n, MyType(mtDouble), false);
    if (n > 0) std::memcpy(out->GetPr(), values, sizeof(double) * static_cast<size_t>(n));
    return out;
}

}  // namespace

void AssembleFillSystem(const Array2dT<unsigned char>& mask, CDynamicVector2<int>& perimeter,
                        CDynamicVector2<int>& interior, CDynamicVector2<double>& rows,
                        CDynamicVector2<double>& columns, CDynamicVector2<double>& values) {
    const int M = mask.GetWidth(), N = mask.GetHeight();
    if (static_cast<long long>(M) * N == 0) return;
    const Size2d<int> size(M, N);
    Array2dT<unsigned char> inner(size, C1);
    {
        Array2dT<unsigned char> outline(size, C1);
        BwPerim(mask, outline, 4);
        CheckIpp(ippiXor(outline, mask, inner));
        FindValueIndices(outline, 1, perimeter);
    }
    FindValueIndices(inner, 1, interior);
    const int n = interior.GetSize();
    if (n == 0) return;

    // At most five entries per unknown: room for all of them at once.
    rows.Resize(static_cast<int>(n * 5.0));
    columns.Resize(static_cast<int>(n * 5.0));
    values.Resize(static_cast<int>(n * 5.0));

    const unsigned char* a = inner.GetData();
    int t = 0;
    for (int k = 0; k < n; ++k, ++t) {
        rows[t] = k;
        columns[t] = k;
        values[t] = 4.0;
    }
    for (int k = 0; k < n; ++k) {
        const int p = interior[k];
        // The unknowns follow the linear index: the pixel above is unknown k - 1, the
        // one below k + 1, those beside are found in the sorted list.
        const struct {
            int q;
            double m;
        } sides[4] = {{p - M, 0}, {p - 1, k - 1.0}, {p + 1, k + 1.0}, {p + M, 0}};
        for (int s = 0; s < 4; ++s) {
            if (a[sides[s].q] == 0) continue;
            rows[t] = k;
            columns[t] = (s == 0 || s == 3) ? ROIFillNumber(interior, sides[s].q) : sides[s].m;
            values[t] = -1.0;
            ++t;
        }
    }
}

template <class T>
void BuildFillRhs(const Array2dT<T>& image, const CDynamicVector2<int>& interior,
                  const CDynamicVector2<int>& /*perimeter: every non-interior neighbour is on it*/, CVector2<double>& b) {
    const int M = image.GetWidth();
    const int n = interior.GetSize();
    b.Resize(n);
    // Every neighbour of an interior pixel lies in the image and is interior (adding
    // nothing) or a perimeter pixel (adding its value); the four are added in the
    // order left, up, down, right.
    const T* pixels = image.GetData();
    for (int k = 0; k < n; ++k) {
        const int p = interior[k];
        const double left = ROIFillNumber(interior, p - M) >= 0 ? 0.0 : static_cast<double>(pixels[p - M]);
        const double up = k > 0 && interior[k - 1] == p - 1 ? 0.0 : static_cast<double>(pixels[p - 1]);
        const double down = k + 1 < n && interior[k + 1] == p + 1 ? 0.0 : static_cast<double>(pixels[p + 1]);
        const double right = ROIFillNumber(interior, p + M) >= 0 ? 0.0 : static_cast<double>(pixels[p + M]);
        b[k] = left + up + down + right;
    }
}

template <class T>
void FillRegion(const AutoPtr<myArray>& image, const CDynamicVector2<int>& interior,
                const CDynamicVector2<int>& perimeter, const CDynamicVector2<double>& rows,
                const CDynamicVector2<double>& columns, const CDynamicVector2<double>& values,
                AutoPtr<myArray>& result) {
    Array2dT<T> source;
    GetArray2dT(image, source);
    Array2dT<T> filled;
    if (rows.GetSize() == 0) {
        GetArray2dT(result, filled);
        CheckIpp(ippiCopy(source, filled));
        return;
    }
    const int n = interior.GetSize();
    const int entries = rows.GetSize();
    CVector2<double> b;
    BuildFillRhs(source, interior, perimeter, b);
    const AutoPtr<myA> inputs[4] = {AutoPtr<myA>(ROIFillHostVector(rows.GetData(), entries)),
                                    AutoPtr<myA>(ROIFillHostVector(columns.GetData(), entries)),
                                    AutoPtr<myA>(ROIFillHostVector(values.GetData(), entries)),
                                    AutoPtr<myA>(ROIFillHostVector(b.GetData(), n))};
    AutoPtr<myA> outputs[1];
    AutoPtr<myFunction> solver = GetMyStrFunction("smldivide");
    solver->Call(1, outputs, 4, inputs);
    AutoPtr<myArray> solution(outputs[0]);
    VectorNT<double> x;
    GetVectorNT(solution, x);

    GetArray2dT(result, filled);
    CheckIpp(ippiCopy(source, filled));
    Require(x.GetLength() == n, "Sizes mismatch");
    T* out = filled.GetData();
    const double* v = x.GetData();
    for (int k = 0; k < n; ++k) out[interior[k]] = ROIFillStore<T>(v[k]);
}

#define KRT_ROIFILL_INSTANTIATE(T)                                                                             \
    template void BuildFillRhs<T>(const Array2dT<T>&, const CDynamicVector2<int>&, const CDynamicVector2<int>&, \
                                  CVector2<double>&);                                                         \
    template void FillRegion<T>(const AutoPtr<myArray>&, const CDynamicVector2<int>&, const CDynamicVector2<int>&, \
                                const CDynamicVector2<double>&, const CDynamicVector2<double>&,              \
                                const CDynamicVector2<double>&, AutoPtr<myArray>&);
KRT_ROIFILL_INSTANTIATE(unsigned char)
KRT_ROIFILL_INSTANTIATE(unsigned short)
KRT_ROIFILL_INSTANTIATE(short)
KRT_ROIFILL_INSTANTIATE(float)
KRT_ROIFILL_INSTANTIATE(double)
#undef KRT_ROIFILL_INSTANTIATE

namespace {

const int kROIFillImage = csUint8 | csUint16 | csInt16 | csSingle | csDouble;

}  // namespace

// The mask and polygon forms: "Image" and "FillMask" (in the polygon form the x
// list); the polygon form's third argument is not checked.
void CheckROIFillArgs2(MexArgs& inputs) {
    ArgumentTable table(inputs.GetSize());
    table.names[0] = "Image";
    table.classes[0] = kROIFillImage;
    table.attributes[0] = atNonEmpty | at2d | atReal;
    table.names[1] = "FillMask";
    table.classes[1] = csNumericArray | csLogical;
    table.attributes[1] = atNonEmpty | at2d | atReal;
    CheckArguments(inputs, table, 0);
    if (inputs.GetSize() == 3) CheckHasElements(inputs[1], "FillMask", 2);
}

void CheckROIFillArgs5(MexArgs& inputs) {
    ArgumentTable table(5);
    const char* names[5] = {"X", "Y", "Image", "Xi", "Yi"};
    const int classes[5] = {csNumericArray, csNumericArray, kROIFillImage, csNumericArray, csNumericArray};
    const int flags[5] = {atNonEmpty | atVector | atReal, atNonEmpty | atVector | atReal, atNonEmpty | at2d | atReal,
                          atNonEmpty | atVector | atReal | atFinite, atNonEmpty | atVector | atReal | atFinite};
    for (int i = 0; i < 5; ++i) {
        table.names[i] = names[i];
        table.classes[i] = classes[i];
        table.attributes[i] = flags[i];
    }
    CheckArguments(inputs, table, 0);
    for (int i : {0, 1, 3, 4}) CheckHasElements(inputs[i], names[i], i + 1);
}

namespace {

AutoPtr<myArray> ROIFillRange(double first, double last) {
    AutoPtr<myArray> range = CreateMyMatrix(Size2d<int>(1, 2), MyType(mtDouble), false);
    SetValue(range, first, 0);
    SetValue(range, last, 1);
    return range;
}

AutoPtr<myArray> ROIFillRow(const VectorNT<double>& v) {
    const int n = v.GetLength();
    AutoPtr<myArray> out = CreateMyMatrix(Size2d<int>(1, n), MyType(mtDouble), false);
    if (n > 0) std::memcpy(out->GetPr(), v.GetData(), sizeof(double) * static_cast<size_t>(n));
    return out;
}

VectorNT<double> ROIFillCopy(const VectorNT<double>& v) {
    VectorNT<double> out(v.GetLength());
    if (v.GetLength() > 0) std::memcpy(out.GetData(), v.GetData(), sizeof(double) * static_cast<size_t>(v.GetLength()));
    return out;
}

}  // namespace

extern "C" void ROIFillMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ROIFill", nlhs, 1, 6, nrhs, 2, 5, 0);

        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        if (nrhs == 2 || nrhs == 3)
            CheckROIFillArgs2(args);
        else if (nrhs == 5)
            CheckROIFillArgs5(args);
        else
            Fail("Number of input arguments must be 2,3,5");
        CSafeVector<AutoPtr<myArray>> in(nrhs);
        for (int i = 0; i < nrhs; ++i) {
            in[i] = AutoPtr<myArray>(args[i]);
            args[i].Reset();
        }

        const AutoPtr<myArray>& image = in[nrhs == 5 ? 2 : 0];
        const int M = image->GetM(), N = image->GetN();
        const Size2d<int> size(M, N);
        Array2dT<unsigned char> mask;
        VectorNT<double> xg, yg;
        double x1 = 1, x2 = N, y1 = 1, y2 = M;
        if (nrhs == 2) {
            const AutoPtr<myArray>& given = in[1];
            mask = Array2dT<unsigned char>(Size2d<int>(given->GetM(), given->GetN()), C1);
            ConvertMyArrayToBinary(given, mask, true);
            // Equal sizes, or two sizes without elements.
            const bool same = (mask.GetWidth() == M && mask.GetHeight() == N) ||
                              (static_cast<long long>(mask.GetWidth()) * mask.GetHeight() == 0 &&
                               static_cast<long long>(M) * N == 0);
            Require(same, "Size of \"FillMask\" must be the same as the image size");
        } else {
            const AutoPtr<myArray>& xi = in[nrhs - 2];
            const AutoPtr<myArray>& yi = in[nrhs - 1];
            xg.Init(xi->GetNumberOfElements());
            yg.Init(yi->GetNumberOfElements());
            ConvertMyArray(xi, xg, false);
            ConvertMyArray(yi, yg, false);
            if (nrhs == 5) {
                GetValue(in[0], x1, 0);
                GetValue(in[0], x2, in[0]->GetNumberOfElements() - 1);
                GetValue(in[1], y1, 0);
                GetValue(in[1], y2, in[1]->GetNumberOfElements() - 1);
            }
            Require(xg.GetLength() == yg.GetLength(),
                    "The number of the Y coordinates must be the same as the number of the X coordinates");
            VectorNT<double> xv = ROIFillCopy(xg), yv = ROIFillCopy(yg);
            if (nrhs == 5) {
                Axes2Pix(N, x1, x2, xv);
                Axes2Pix(M, y1, y2, yv);
            }
            mask = Array2dT<unsigned char>(size, C1);
            PolygonToMask(xv, yv, mask);
        }

        const int count = M * N;
        CDynamicVector2<int> perimeter(4 * (M + N)), interior(count);
        CDynamicVector2<double> rows(0), columns(0), values(0);
        AssembleFillSystem(mask, perimeter, interior, rows, columns, values);

        AutoPtr<myArray> filled = CreateMyMatrix(size, image->GetMyType(), false);
        switch (image->GetIppDataType()) {
            case ipp8u: FillRegion<unsigned char>(image, interior, perimeter, rows, columns, values, filled); break;
            case ipp16u: FillRegion<unsigned short>(image, interior, perimeter, rows, columns, values, filled); break;
            case ipp16s: FillRegion<short>(image, interior, perimeter, rows, columns, values, filled); break;
            case ipp32f: FillRegion<float>(image, interior, perimeter, rows, columns, values, filled); break;
            case ipp64f: FillRegion<double>(image, interior, perimeter, rows, columns, values, filled); break;
            default: Fail("Unsupported type");
        }

        const int jSlot = nlhs >= 3 ? 2 : 0;
        if (nlhs >= 3) {
            AutoPtr<myArray> xr = ROIFillRange(x1, x2), yr = ROIFillRange(y1, y2);
            AssignOutput(outputs, xr, 0);
            AssignOutput(outputs, yr, 1);
        }
        AssignOutput(outputs, filled, jSlot);
        if (nlhs == 2 || nlhs >= 4) {
            AutoPtr<myArray> bw = CreateMyMatrix(size, MyType(mtLogical), false);
            Array2dT<unsigned char> view;
            GetArray2dT(bw, view);
            CheckIpp(ippiCopy(mask, view));
            AssignOutput(outputs, bw, jSlot + 1);
        }
        if (nlhs >= 5) {
            AutoPtr<myArray> xo = ROIFillRow(xg);
            AssignOutput(outputs, xo, 4);
        }
        if (nlhs == 6) {
            AutoPtr<myArray> yo = ROIFillRow(yg);
            AssignOutput(outputs, yo, 5);
        }
    });
}
