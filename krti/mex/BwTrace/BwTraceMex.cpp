// B = BwTraceMex(BW, P, Direction[, Connectivity[, MaxLength]])
// One boundary of an object of a two-dimensional binary image, followed from the
// starting pixel P = [row, column] (1-based), where the first boundary neighbour is
// sought in Direction ("N", "NE", "E", "SE", "S", "SW", "W", "NW", the matrix as
// displayed, rows running down). B: the boundary pixels in tracing order as an
// n x 2 double matrix of [row, column]; a closed boundary ends with the starting pixel
// again, an isolated pixel gives it twice, and a starting pixel on background or
// outside the image gives an empty matrix. The word "clockwise" (default) or
// "counterclockwise" may stand once at any place among the arguments; clockwise keeps
// the object on the right of the travel as displayed. Connectivity 4 or 8 (default
// 8; 4 takes only N, E, S and W). MaxLength: at most that many points (its integer
// part); below 1, NaN or beyond 2 x rows x columns + 1 (the default -1): no limit
// but that one. Words ignore case and are matched whole. Every non-zero element of a
// non-logical image is set (NaN too).
// Its messages name it "TraceBoundary".
#include <climits>

#include "ArrayNT.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "DynamicVector2.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "Morphology/TraceBoundary.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kBwTraceTravelWords[] = {"clockwise", "counterclockwise"};
const int kBwTraceTravelValues[] = {1, 0};
const char* kBwTraceDirectionWords[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
const int kBwTraceDirectionCodes[] = {0, 1, 2, 3, 4, 5, 6, 7};
// The tracer counts its neighbours counterclockwise from W.
const int kBwTraceTracerIndex[] = {6, 5, 4, 3, 2, 1, 0, 7};
const char* kBwTraceLeftoverWords[] = {"clockwise", "counterclockwise", "N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// A 1-based coordinate as a 0-based one; values beyond the int range read as -1
// (outside the image), so no subtraction overflows.
int BwTraceCoordinate(const AutoPtr<myArray>& point, int position) {
    double v = 0;
    GetValue(point, v, position);
    return v >= 1 && v <= static_cast<double>(INT_MAX) ? static_cast<int>(v) - 1 : -1;
}

}  // namespace

extern "C" void BwTraceMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("TraceBoundary", nlhs, 1, 1, nrhs, 3, 7, 0);
        MexArgs args(7);
        for (int k = 0; k < nrhs; ++k) args[k] = GetMyA(prhs[k]);
        const int travel = FindPropertyStart(kBwTraceTravelWords, kBwTraceTravelValues, 1, 2, args);
        ArgumentTable table(args.GetSize());
        table.names[0] = "Image";
        table.classes[0] = csNumericArray | csLogical;
        table.attributes[0] = atNonEmpty | at2d | atReal;
        table.names[1] = "Starting Point";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atNonEmpty | atVector | atReal | atInteger;
        table.names[2] = "Starting Direction";
        table.classes[2] = csChar;
        table.attributes[2] = atNonEmpty | atVector;
        table.strings[2].strings = kBwTraceDirectionWords;
        table.strings[2].values = kBwTraceDirectionCodes;
        table.strings[2].count = 8;
        table.names[3] = "Connectivity";
        table.classes[3] = csNumericArray;
        table.attributes[3] = atNonEmpty | atScalar | atReal | atInteger;
        table.defaults[3] = SimpleArray(8.0);
        table.names[4] = "Maximal Length";
        table.classes[4] = csNumericArray;
        table.attributes[4] = atNonEmpty | atScalar | atReal;
        table.defaults[4] = SimpleArray(-1.0);
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]), point(args[1]), direction(args[2]), connArg(args[3]), lengthArg(args[4]);
        for (int i = 0; i < 5; ++i) args[i].Reset();
        const int M = image->GetM(), N = image->GetN();
        Require(point->GetNumberOfElements() == 2, "starting point should be of the format [x,y]");
        const Point2d<int> start(BwTraceCoordinate(point, 0), BwTraceCoordinate(point, 1));
        double maxLength = 0;
        GetValue(lengthArg, maxLength, 0);
        CheckStringOption(kBwTraceLeftoverWords, 10, args, 0, args.GetSize());
        int connectivity = 0;
        GetValue(connArg, connectivity, 0);
        Require(connectivity == 4 || connectivity == 8, "Unsupported connectivity type, \nconnectivity must be 4 or 8");
        int code = -1;
        GetValue(direction, code, 0);
        Require(code >= 0 && code < 8, "Illegal value");
        // The mask in a frame of one background pixel: the tracer reads the neighbours
        // of every boundary pixel without bounds tests.
        Array2dT<unsigned char> framed(Size2d<int>(M, N), Margins2d(1, 1, 1, 1), C1);
        {
            const int W = framed.GetRowStep();
            unsigned char* memory = framed.GetRowData(0) - W - 1;
            for (long long i = 0; i < static_cast<long long>(W) * (N + 2); ++i) memory[i] = 0;
            Array2dT<unsigned char> bw(Size2d<int>(M, N), C1);
            ConvertMyArrayToBinary(image, bw, true);
            for (int y = 0; y < N; ++y) {
                const unsigned char* s = bw.GetRowData(y);
                unsigned char* d = framed.GetRowData(y);
                for (int x = 0; x < M; ++x) d[x] = s[x];
            }
        }
        CDynamicVector2<int> points;
        TraceBoundary(framed, start, points, kBwTraceTracerIndex[code], travel != 1, connectivity, 1, maxLength);
        const int count = points.GetSize();
        AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(count, 2), MyType(mtDouble), false);
        AssignOutput(outputs, result, 0);
        if (count == 0) return;
        double* out = static_cast<double*>(result->GetPr());
        const int W = framed.GetRowStep();
        for (int i = 0; i < count; ++i) {
            const int v = points[i];
            const int q = v / W;
            out[i] = v - q * W + 1.0;
            out[count + i] = q + 1.0;
        }
    });
}
