// stats = RegionPropertiesMex(L[, name, ...]): the properties of the labelled regions
// of a two-dimensional label image L (uint8, uint16, int16, single or double).
// Element j of the L x 1 struct array describes label j (L the largest label); its
// fields are the requested names in the table's order. Names ignore case, take no
// abbreviations and may be given once each; "all" asks for all 22, and L alone for
// Area, Centroid and BoundingBox.
//
// Labels are read as int32 (single and double rounded to nearest, halves to even);
// 0, negative values and NaN are background. A label without pixels leaves its
// element's fields empty. The largest label may not exceed the number of pixels
// ("Label values must not exceed the number of pixels").
// Points are [column row], 1-based; Orientation lies in (-90, 90] degrees: the angle
// from the x axis (along a row, toward higher columns) to the major axis, counter-
// clockwise as the image is shown with row 1 at the top. A horizontal bar gives 0, a
// vertical one 90, a diagonal whose row grows with its column -45.
// Its messages name it "Region Props".
#include <cstring>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "RegionProperties/RegionProperties.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

const int kRegionPropsCount = 22;
const char* kRegionPropsNames[kRegionPropsCount] = {
    "Area",        "Centroid",     "BoundingBox", "SubarrayIdx",   "MajorAxisLength", "MinorAxisLength",
    "Eccentricity", "Orientation", "ConvexHull",  "ConvexImage",   "ConvexArea",      "Image",
    "FilledImage", "FilledArea",   "EulerNumber", "Extrema",       "EquivDiameter",   "Solidity",
    "Extent",      "PixelIdxList", "PixelList",   "Perimeter"};
// Property id of table entry k is k + 1.
const char* kRegionPropsAll[] = {"all"};
const int kRegionPropsOne[] = {1};

// A rows x cols double matrix and its data.
AutoPtr<myArray> RegionPropsMatrix(int rows, int cols, double*& data) {
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(rows, cols), MyType(mtDouble), false);
    data = static_cast<double*>(a->GetPr());
    return a;
}

AutoPtr<myArray> RegionPropsScalar(double value) {
    double* p = nullptr;
    AutoPtr<myArray> a = RegionPropsMatrix(1, 1, p);
    p[0] = value;
    return a;
}

// The byte image as a logical width x height matrix.
AutoPtr<myArray> RegionPropsLogical(const Array2dT<unsigned char>& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(w, h), MyType(mtLogical), false);
    unsigned char* p = static_cast<unsigned char*>(a->GetPr());
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = image.GetRowData(y);
        for (int x = 0; x < w; ++x) p[static_cast<long long>(y) * w + x] = row[x] != 0;
    }
    return a;
}

// 1 x n: first, first + 1, ...
AutoPtr<myArray> RegionPropsRange(int first, int n) {
    double* p = nullptr;
    AutoPtr<myArray> a = RegionPropsMatrix(1, n, p);
    for (int k = 0; k < n; ++k) p[k] = first + k;
    return a;
}

// The value of property id for one record; M is the label image's row count.
AutoPtr<myA> RegionPropsValue(int id, const RegionProperties& r, int M) {
    double* p = nullptr;
    switch (id) {
        case rpArea: return AutoPtr<myA>(RegionPropsScalar(r.area));
        case rpCentroid: {
            AutoPtr<myArray> a = RegionPropsMatrix(1, 2, p);
            p[0] = r.centroidY + 1;
            p[1] = r.centroidX + 1;
            return AutoPtr<myA>(a);
        }
        case rpBoundingBox: {
            AutoPtr<myArray> a = RegionPropsMatrix(1, 4, p);
            p[0] = r.boxY + 0.5;
            p[1] = r.boxX + 0.5;
            p[2] = r.boxHeight;
            p[3] = r.boxWidth;
            return AutoPtr<myA>(a);
        }
        case rpSubarrayIdx: {
            unsigned int dims[] = {1, 2};
            AutoPtr<myCellArray> c = CreateMyCellArray(2, dims);
            c->SetCell(0, AutoPtr<myA>(RegionPropsRange(r.boxX + 1, r.boxWidth)));
            c->SetCell(1, AutoPtr<myA>(RegionPropsRange(r.boxY + 1, r.boxHeight)));
            return AutoPtr<myA>(c);
        }
        case rpMajorAxisLength: return AutoPtr<myA>(RegionPropsScalar(r.majorAxisLength));
        case rpMinorAxisLength: return AutoPtr<myA>(RegionPropsScalar(r.minorAxisLength));
        case rpEccentricity: return AutoPtr<myA>(RegionPropsScalar(r.eccentricity));
        case rpOrientation:
            return AutoPtr<myA>(RegionPropsScalar(r.orientation <= 90 ? r.orientation : r.orientation - 180));
        case rpConvexHull: {
            const int k = static_cast<int>(r.hullX.size());
            AutoPtr<myArray> a = RegionPropsMatrix(k, 2, p);
            for (int i = 0; i < k; ++i) {
                p[i] = r.hullY[i] + 1;
                p[k + i] = r.hullX[i] + 1;
            }
            return AutoPtr<myA>(a);
        }
        case rpConvexImage: return AutoPtr<myA>(RegionPropsLogical(*r.convexImage));
        case rpConvexArea: return AutoPtr<myA>(RegionPropsScalar(r.convexArea));
        case rpImage: return AutoPtr<myA>(RegionPropsLogical(*r.image));
        case rpFilledImage: return AutoPtr<myA>(RegionPropsLogical(*r.filledImage));
        case rpFilledArea: return AutoPtr<myA>(RegionPropsScalar(r.filledArea));
        case rpEulerNumber: return AutoPtr<myA>(RegionPropsScalar(r.eulerNumber));
        case rpExtrema: {
            AutoPtr<myArray> a = RegionPropsMatrix(8, 2, p);
            for (int k = 0; k < 8; ++k) {
                p[k] = r.extrema[k] + 1;
                p[8 + k] = r.extrema[8 + k] + 1;
            }
            return AutoPtr<myA>(a);
        }
        case rpEquivDiameter: return AutoPtr<myA>(RegionPropsScalar(r.equivDiameter));
        case rpSolidity: return AutoPtr<myA>(RegionPropsScalar(r.solidity));
        case rpExtent: return AutoPtr<myA>(RegionPropsScalar(r.extent));
        case rpPixelIdxList: {
            const int n = static_cast<int>(r.pixelX.size());
            AutoPtr<myArray> a = RegionPropsMatrix(n, 1, p);
            for (int i = 0; i < n; ++i) p[i] = r.pixelX[i] + 1 + r.pixelY[i] * static_cast<double>(M);
            return AutoPtr<myA>(a);
        }
        case rpPixelList: {
            const int n = static_cast<int>(r.pixelX.size());
            AutoPtr<myArray> a = RegionPropsMatrix(n, 2, p);
            for (int i = 0; i < n; ++i) {
                p[i] = r.pixelY[i] + 1;
                p[n + i] = r.pixelX[i] + 1;
            }
            return AutoPtr<myA>(a);
        }
        case rpPerimeter: return AutoPtr<myA>(RegionPropsScalar(r.perimeter));
        default: Fail("Illegal value");
    }
}

// Makes the L x 1 struct array, hands it to the host at once, and fills each element
// as soon as its region is measured. Elements of labels without pixels keep empty fields.
class RegionPropsWriter : public CRegionVisitor {
public:
    RegionPropsWriter(CSafeVector<mxArray*>& outputs, const char** fields, const int* ids, int fieldCount, int M)
        : outputs(outputs), fields(fields), ids(ids), fieldCount(fieldCount), M(M) {}

    void Begin(int L) override {
        unsigned int dims[] = {static_cast<unsigned int>(L), 1};
        result = CreateMyStructArray(2, dims, fieldCount, fields);
        AssignOutput(outputs, result, 0);
    }

    void Region(int i, RegionProperties& record) override {
        for (int f = 0; f < fieldCount; ++f) result->SetField(i, f, RegionPropsValue(ids[f], record, M));
    }

private:
    CSafeVector<mxArray*>& outputs;
    const char** fields;
    const int* ids;
    int fieldCount;
    int M;
    AutoPtr<myStructArray> result;
};

}  // namespace

extern "C" void RegionPropertiesMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Region Props", nlhs, 1, 1, nrhs, 1, 23, 0);
        MexArgs args(nrhs);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        ArgumentTable table(nrhs);
        table.names[0] = "Label Image";
        table.classes[0] = csUint8 | csUint16 | csInt16 | csSingle | csDouble;
        table.attributes[0] = atImage | atReal | at2d;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> labelImage(args[0]);
        args[0].Reset();

        unsigned char request[rpFlagCount] = {};
        if (nrhs == 1) {
            request[rpArea] = request[rpCentroid] = request[rpBoundingBox] = 1;
        } else if (FindPropertyStart(kRegionPropsAll, kRegionPropsOne, -1, 1, args) == 1) {
            for (int k = 0; k < kRegionPropsCount; ++k) request[k + 1] = 1;
            // A name beside "all" is taken out once; a second copy stays and is refused.
            for (int k = 0; k < kRegionPropsCount; ++k)
                FindPropertyStart(&kRegionPropsNames[k], kRegionPropsOne, -1, 1, args);
        } else {
            for (int k = 0; k < kRegionPropsCount; ++k)
                request[k + 1] = FindPropertyStart(&kRegionPropsNames[k], kRegionPropsOne, -1, 1, args) == 1;
        }
        CheckStringOption(kRegionPropsNames, kRegionPropsCount, args, 0, args.GetSize());

        const char* fields[kRegionPropsCount];
        int ids[kRegionPropsCount];
        int fieldCount = 0;
        for (int k = 0; k < kRegionPropsCount; ++k) {
            if (!request[k + 1]) continue;
            fields[fieldCount] = kRegionPropsNames[k];
            ids[fieldCount++] = k + 1;
        }

        const int M = labelImage->GetM(), N = labelImage->GetN();
        if (labelImage->IsEmpty()) {
            unsigned int dims[] = {0, 1};
            AutoPtr<myStructArray> result = CreateMyStructArray(2, dims, fieldCount, fields);
            AssignOutput(outputs, result, 0);
            return;
        }
        Array2dT<int> labels(Size2d<int>(M, N), C1);
        ConvertMyArray(labelImage, labels);
        RegionPropsWriter writer(outputs, fields, ids, fieldCount, M);
        CRegionProperties engine(labels, request, 1, 8, &writer);
    });
}
