// PhantomMex([name][, table][, n]) -> [P, E]: an n x n double image (default 256) of an
// ellipse phantom: the "modified shepp-logan" head (default; intensities 1, -0.98,
// -0.02, -0.02, 0.01, ...), the "shepp-logan" head (1, -0.8, -0.2, -0.2, 0.1, ...),
// or the caller's m x 6 table [A a b x0 y0 phi] (rows are ellipses). A name
// (any letter case, anywhere in the list) replaces a given table. Column j of P is at
// X = -1 + 2j / (n - 1), row i at Y = 1 - 2i / (n - 1). E is the table drawn.
#include <cstdint>

#include "CheckInput/ArgumentExtent.h"
#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Phantom/Phantom.h"

namespace {

const char* kPhantomNames[2] = {"shepp-logan", "modified shepp-logan"};
const int kPhantomCodes[2] = {0, 1};

int PhantomSize(AutoPtr<myA>& arg, int number) {
    CheckArgument(arg, csNumericArray, atInteger | atPositive, "Size", number, nullptr);
    int n = 0;
    GetValue(AutoPtr<myArray>(arg), n, 0);
    return n;
}

// The caller's m x 6 table, one ellipse per row of the result.
void PhantomTable(const AutoPtr<myA>& arg, Array2dT<double>& table) {
    const bool shape = arg->GetNumberOfDimensions() == 2 && arg->GetN() == 6;
    Exception::Verify(shape, "Ellipse paramater should be a matrix of the form [n,6]", __FILE__, __LINE__, 0);
    AutoPtr<myArray> a(arg);
    const int m = a->GetM();
    Array2dT<double> values(Size2d<int>(m, 6), C1);
    ConvertMyArray(a, values, false);
    table.Init(Size2d<int>(6, m), C1);
    for (int k = 0; k < m; ++k)
        for (int c = 0; c < 6; ++c) table.GetRowData(k)[c] = values.GetRowData(c)[k];
}

}  // namespace

extern "C" void PhantomMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Phantom", nlhs, 1, 2, nrhs, 0, 2, 0);
        MexArgs args(nrhs);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        const int code = FindPropertyStart(kPhantomNames, kPhantomCodes, -1, 2, args);

        int n = 256;
        Array2dT<double> table;
        if (args.GetSize() >= 1) {
            if (args[0]->GetNumberOfElements() == 1)
                n = PhantomSize(args[0], 1);
            else
                PhantomTable(args[0], table);
        }
        if (args.GetSize() >= 2) n = PhantomSize(args[1], 2);
        const bool given = static_cast<std::int64_t>(table.roiWidth) * table.roiHeight > 0;
        if (!given)
            GetPhantomTable(code == -1 ? 1 : code, table);
        else if (code != -1)
            GetPhantomTable(code, table);
        // The image is an n x n double array: at most 2^31 - 1 bytes.
        CheckRequestedSize(n, n, static_cast<int>(sizeof(double)), "Memory allocation failed");

        AutoPtr<myArray> P = CreateMyMatrix(Size2d<int>(n, n), MyType(mtDouble), false);
        AssignOutput(outputs, P, 0);
        Array2dT<double> drawn(Size2d<int>(n, n), C1);
        drawn.Set(0.0);
        DrawEllipses(table, drawn);
        Array2dT<double> image;
        GetArray2dT(P, image);
        for (int j = 0; j < n; ++j) {
            double* column = image.GetRowData(j);
            for (int i = 0; i < n; ++i) column[i] = drawn.GetRowData(n - 1 - i)[j];
        }
        if (nlhs > 1) {
            const int m = table.roiHeight;
            AutoPtr<myArray> E = CreateMyMatrix(Size2d<int>(m, 6), MyType(mtDouble), false);
            AssignOutput(outputs, E, 1);
            Array2dT<double> e;
            GetArray2dT(E, e);
            for (int c = 0; c < 6; ++c)
                for (int k = 0; k < m; ++k) e.GetRowData(c)[k] = table.GetRowData(k)[c];
        }
    });
}
