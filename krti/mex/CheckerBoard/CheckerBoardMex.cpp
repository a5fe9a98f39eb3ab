// CheckerBoardMex([SquareSize[, Rows[, Columns]]]) -> double matrix
// A 2*Rows*SquareSize x 2*Columns*SquareSize test image of square fields of
// SquareSize x SquareSize elements (defaults 8, 5, 5), alternating dark (0) and light
// along both dimensions, starting dark at the top-left corner. Light fields are 1 in
// the left half of the columns (field columns 0 .. Columns - 1) and 0.7 in the right
// half. Each argument is a positive integer-valued real numeric scalar; an argument
// given without elements is refused, not taken as its default. A board of more
// elements than the host can hold fails with "Requested size is too large" before
// anything is made.
#include <cstdint>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/DivideBlock.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiSet.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// One side of the board, 2 * count * square, in 64 bits.
std::int64_t CheckerBoardExtent(int count, int square) {
    return 2 * static_cast<std::int64_t>(count) * square;
}

}  // namespace

extern "C" void CheckerBoardMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("CheckerBoard", nlhs, 1, 1, nrhs, 0, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        static const char* const names[3] = {"SquareSize", "Rows", "Columns"};
        static const double defaults[3] = {8, 5, 5};
        ArgumentTable table(3);
        for (int i = 0; i < 3; ++i) {
            table.names[i] = names[i];
            table.classes[i] = csNumericArray;
            table.attributes[i] = atNonEmpty | atScalar | atReal | atInteger | atPositive;
            table.defaults[i] = SimpleArray(defaults[i]);
        }
        CheckArguments(args, table, 0);
        // The table's non-empty flag refuses only 0 x 0: an argument of any shape without
        // elements (1 x 0, 0 x 1) is refused with the same text.
        for (int i = 0; i < 3; ++i) CheckHasElements(args[i], names[i], i + 1);

        int values[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            GetValue(AutoPtr<myArray>(args[i]), values[i], 0);
            args[i].Reset();
        }
        const int square = values[0];
        const std::int64_t m = CheckerBoardExtent(values[1], square);
        const std::int64_t n = CheckerBoardExtent(values[2], square);
        // The host's arrays hold at most 2^31 - 1 elements, the library's 2^31 - 1 bytes.
        const Size2d<int> size =
            CheckRequestedSize(static_cast<double>(m), static_cast<double>(n), static_cast<int>(sizeof(double)));
        AutoPtr<myArray> output = CreateMyMatrix(size, MyType(mtDouble), false);
        AssignOutput(outputs, output, 0);
        Array2dT<double> board;
        GetArray2dT(output, board, true);

        ArrayNT<int> X, Y;
        MakeBlockGrid(Roi2d<int>(0, 0, size.width, size.height), Size2d<int>(square, square), X, Y);
        const int nx = X.GetWidth();
        const int ny = X.GetHeight();
        const Margins2d noMargins(0, 0, 0, 0);
        for (int y = 0; y < ny - 1; ++y) {
            const double light = y < ny / 2 ? 1.0 : 0.7;
            for (int x = 0; x < nx - 1; ++x) {
                Array2dT<double> field;
                board.GetRoiView(DivideBlock(x, y, X, Y, noMargins), field);
                CheckIpp(ippiSet(field, (x + y) % 2 == 1 ? light : 0.0));
            }
        }
    });
}
