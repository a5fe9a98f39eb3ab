// ROIPolyMex: the mask of a polygon on an image of M rows and N columns.
//   BW = ROIPolyMex(Image, Xi, Yi)          M, N from the image (its values are not read)
//   BW = ROIPolyMex(M, N, Xi, Yi)
//   BW = ROIPolyMex(X, Y, Image, Xi, Yi)    vertices in axis coordinates: X spans the
//   BW = ROIPolyMex(X, Y, M, N, Xi, Yi)     columns from X(1) to X(end), Y the rows
//   [BW, xi, yi] = ...; [x, y, BW, xi, yi] = ...
// Xi, Yi: real finite vectors of equal length (at least one vertex). The mask is 1 where
// the pixel centre lies inside the polygon (see Morphology/Poly2Mask.h). xi and yi are
// the closed vertex lists in the caller's coordinates (n x 1 double), x and y the data
// ranges (1 x 2 double; [1 N] and [1 M] without X and Y). A decreasing range mirrors
// the axis; a range with equal ends only shifts. An M x N beyond the host's element
// count is refused.
#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/MeshGrid.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/Poly2Mask.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const int kROIPolyRange = csNumericArray;
const int kROIPolyRangeFlags = atNonEmpty | atVector | atReal;
const int kROIPolyCount = csNumericArray;
const int kROIPolyCountFlags = atNonEmpty | atScalar | atReal | atInteger | atPositive;
const int kROIPolyImage = csNumericArray | csLogical;
const int kROIPolyImageFlags = atNonEmpty | at2d | atReal;
const int kROIPolyVertex = csNumericArray;
const int kROIPolyVertexFlags = atNonEmpty | atVector | atReal | atFinite;

// One reader per form: the table of its inputs, checked from argument 1 on; the
// vertex lists, data ranges and counts must hold elements whatever their empty shape.
void CheckROIPolyTable(MexArgs& inputs, const char* const* names, const int* classes, const int* flags, int count) {
    ArgumentTable table(count);
    for (int i = 0; i < count; ++i) {
        table.names[i] = names[i];
        table.classes[i] = classes[i];
        table.attributes[i] = flags[i];
    }
    CheckArguments(inputs, table, 0);
    for (int i = 0; i < count; ++i)
        if (flags[i] & (atVector | atScalar)) CheckHasElements(inputs[i], names[i], i + 1);
}

}  // namespace

void CheckROIPolyArgs3(MexArgs& inputs) {
    const char* names[] = {"Image", "Xi", "Yi"};
    const int classes[] = {kROIPolyImage, kROIPolyVertex, kROIPolyVertex};
    const int flags[] = {kROIPolyImageFlags, kROIPolyVertexFlags, kROIPolyVertexFlags};
    CheckROIPolyTable(inputs, names, classes, flags, 3);
}

void CheckROIPolyArgs4(MexArgs& inputs) {
    const char* names[] = {"M", "N", "Xi", "Yi"};
    const int classes[] = {kROIPolyCount, kROIPolyCount, kROIPolyVertex, kROIPolyVertex};
    const int flags[] = {kROIPolyCountFlags, kROIPolyCountFlags, kROIPolyVertexFlags, kROIPolyVertexFlags};
    CheckROIPolyTable(inputs, names, classes, flags, 4);
}

void CheckROIPolyArgs5(MexArgs& inputs) {
    const char* names[] = {"X", "Y", "Image", "Xi", "Yi"};
    const int classes[] = {kROIPolyRange, kROIPolyRange, kROIPolyImage, kROIPolyVertex, kROIPolyVertex};
    const int flags[] = {kROIPolyRangeFlags, kROIPolyRangeFlags, kROIPolyImageFlags, kROIPolyVertexFlags,
                         kROIPolyVertexFlags};
    CheckROIPolyTable(inputs, names, classes, flags, 5);
}

void CheckROIPolyArgs6(MexArgs& inputs) {
    const char* names[] = {"X", "Y", "M", "N", "Xi", "Yi"};
    const int classes[] = {kROIPolyRange, kROIPolyRange, kROIPolyCount, kROIPolyCount, kROIPolyVertex, kROIPolyVertex};
    const int flags[] = {kROIPolyRangeFlags, kROIPolyRangeFlags, kROIPolyCountFlags, kROIPolyCountFlags,
                         kROIPolyVertexFlags, kROIPolyVertexFlags};
    CheckROIPolyTable(inputs, names, classes, flags, 6);
}

namespace {

// A 1 x 2 double holding (first, last).
AutoPtr<myArray> ROIPolyRange(double first, double last) {
    AutoPtr<myArray> range = CreateMyMatrix(Size2d<int>(1, 2), MyType(mtDouble), false);
    SetValue(range, first, 0);
    SetValue(range, last, 1);
    return range;
}

AutoPtr<myArray> ROIPolyVertices(const VectorNT<double>& v) {
    AutoPtr<myArray> out = CreateMyVector(v.GetLength(), MyType(mtDouble), false);
    VectorNT<double> view;
    GetVectorNT(out, view);
    for (int i = 0; i < v.GetLength(); ++i) view.GetData()[i] = v.GetData()[i];
    return out;
}

}  // namespace

extern "C" void ROIPolyMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ROIPoly", nlhs, 1, 5, nrhs, 3, 6, 0);
        Require(nlhs == 1 || nlhs == 3 || nlhs == 5, "Number of output arguments must be 1,3 or 5");

        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        switch (nrhs) {
            case 3: CheckROIPolyArgs3(args); break;
            case 4: CheckROIPolyArgs4(args); break;
            case 5: CheckROIPolyArgs5(args); break;
            default: CheckROIPolyArgs6(args); break;
        }
        CSafeVector<AutoPtr<myArray>> in(nrhs);
        for (int i = 0; i < nrhs; ++i) {
            in[i] = AutoPtr<myArray>(args[i]);
            args[i].Reset();
        }
        const bool ranges = nrhs >= 5;
        const int first = ranges ? 2 : 0;  // the image, or M
        const bool counts = nrhs == 4 || nrhs == 6;

        double rows = 0, columns = 0;
        if (counts) {
            GetValue(in[first], rows, 0);
            GetValue(in[first + 1], columns, 0);
        } else {
            rows = in[first]->GetM();
            columns = in[first]->GetN();
        }
        const Size2d<int> size = CheckRequestedSize(rows, columns);
        const int M = size.width, N = size.height;

        const AutoPtr<myArray>& xi = in[nrhs - 2];
        const AutoPtr<myArray>& yi = in[nrhs - 1];
        VectorNT<double> xv(xi->GetNumberOfElements()), yv(yi->GetNumberOfElements());
        ConvertMyArray(xi, xv, false);
        ConvertMyArray(yi, yv, false);

        double x1 = 1, x2 = N, y1 = 1, y2 = M;
        if (ranges) {
            GetValue(in[0], x1, 0);
            GetValue(in[0], x2, in[0]->GetNumberOfElements() - 1);
            GetValue(in[1], y1, 0);
            GetValue(in[1], y2, in[1]->GetNumberOfElements() - 1);
        }
        Require(xv.GetLength() == yv.GetLength(),
                "The number of the Y coordinates must be the same as the number of the X coordinates");

        ClosePolygon(xv, yv);
        VectorNT<double> xc = xv, yc = yv;  // the caller's coordinates
        if (ranges) {
            xc = VectorNT<double>(xv.GetLength());
            yc = VectorNT<double>(yv.GetLength());
            for (int i = 0; i < xv.GetLength(); ++i) {
                xc.GetData()[i] = xv.GetData()[i];
                yc.GetData()[i] = yv.GetData()[i];
            }
            Axes2Pix(N, x1, x2, xv);
            Axes2Pix(M, y1, y2, yv);
        }

        AutoPtr<myArray> mask = CreateMyMatrix(size, MyType(mtLogical), false);
        const int maskSlot = nlhs == 5 ? 2 : 0;
        if (nlhs == 5) {
            AutoPtr<myArray> xr = ROIPolyRange(x1, x2), yr = ROIPolyRange(y1, y2);
            AssignOutput(outputs, xr, 0);
            AssignOutput(outputs, yr, 1);
        }
        AssignOutput(outputs, mask, maskSlot);
        if (nlhs >= 3) {
            AutoPtr<myArray> xo = ROIPolyVertices(xc), yo = ROIPolyVertices(yc);
            AssignOutput(outputs, xo, maskSlot + 1);
            AssignOutput(outputs, yo, maskSlot + 2);
        }

        Array2dT<unsigned char> view;
        GetArray2dT(mask, view);
        PolygonToMask(xv, yv, view);
    });
}
