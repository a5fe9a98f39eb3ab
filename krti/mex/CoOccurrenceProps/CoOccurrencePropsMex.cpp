// CoOccurrencePropsMex(glcm[, names...]) -> struct of statistics of one co-occurrence
// matrix or of an M x N x K stack: "Contrast", "Correlation", "Energy", "Homogeneity",
// "MutualInformation" (fields always in this order, each 1 x K), each matrix
// normalised to a sum of 1 first. Names: char arguments or one cell of them, separated
// by commas, blanks or semicolons, any letter case; "all" selects every statistic and
// ends the list. A matrix summing to 0 gives 0 (NaN for correlation and mutual
// information); a stack with no matrices gives 1 x 0 fields.
// Its messages name it "GrayCoProps".
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/CoOccurrence.h"
#include "Common/String2Color.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

const char* kGrayCoPropsNames[] = {"Contrast", "Correlation", "Energy", "Homogeneity", "MutualInformation", "all"};
const int kGrayCoPropsCodes[] = {1, 2, 3, 4, 5, 6};

// The value of each statistic for a matrix that sums to 0.
const double kGrayCoPropsOfZero[] = {0.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0,
                                     std::numeric_limits<double>::quiet_NaN()};

double GrayCoPropsCompute(int code, const Array2dT<float>& p) {
    switch (code) {
        case 1: return GrayCoContrast(p);
        case 2: return GrayCoCorrelation(p);
        case 3: return GrayCoEnergy(p);
        case 4: return GrayCoHomogeneity(p);
        default: return MutualInformation(p);
    }
}

std::string GrayCoPropsText(AutoPtr<myA> arg, int number) {
    CheckArgument(arg, csChar, 0, "Properties", number, nullptr);
    return GetStdString(AutoPtr<myArray>(arg));
}

// The selection: selected[c - 1] for the statistic of code c.
void GrayCoPropsSelect(MexArgs& args, int nrhs, bool* selected) {
    std::string joined;
    if (args[1]->GetClassSet() == csCell) {
        AutoPtr<myCellArray> cell(args[1]);
        for (int i = 0; i < cell->GetNumberOfElements(); ++i) joined += GrayCoPropsText(cell->GetCell(i), 1) + ",";
    } else {
        for (int i = 1; i < nrhs; ++i) joined += GrayCoPropsText(args[i], i) + ",";
    }
    ReplaceAll(joined, " ", ",");
    ReplaceAll(joined, ";", ",");
    std::vector<std::string> pieces;
    SplitString(joined, ",", pieces, false);
    for (const std::string& piece : pieces) {
        const int code = GetEnumValue(piece.c_str(), kGrayCoPropsNames, kGrayCoPropsCodes, 6);
        if (code == 6) {
            for (int c = 0; c < 5; ++c) selected[c] = true;
            return;
        }
        selected[code - 1] = true;
    }
}

}  // namespace

extern "C" void CoOccurrencePropsMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("GrayCoProps", nlhs, 1, 1, nrhs, 1, 6, 0);
        MexArgs args(6);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);

        bool selected[5] = {false, false, false, false, false};
        if (nrhs >= 2) {
            GrayCoPropsSelect(args, nrhs, selected);
        } else {
            for (bool& s : selected) s = true;
        }

        CheckArgument(args[0], csNumericArray, at3d | atReal | atNonNegative, "glcm", 0, nullptr);
        AutoPtr<myArray> glcm(args[0]);
        args[0].Reset();
        CVector2<int> dims;
        GetMyDims(glcm, dims);
        const int K = dims.GetSize() >= 3 ? dims[2] : 1;
        const int M = dims[0];
        const int N = K > 0 ? glcm->GetN() / K : 0;

        std::vector<std::vector<double>> values(5, std::vector<double>(static_cast<std::size_t>(K), 0.0));
        if (K > 0 && M > 0 && N > 0) {
            Array2dT<float> stack(Size2d<int>(M, N * K), C1);
            ConvertMyArray(glcm, stack, false);
            for (int j = 0; j < K; ++j) {
                Array2dT<float> matrix;
                stack.GetRoiView(Roi2d<int>(0, j * N, M, N), matrix);
                double S = 0;
                for (int y = 0; y < N; ++y)
                    for (int x = 0; x < M; ++x) S += matrix.GetRowData(y)[x];
                if (S != 0) {
                    const float r = static_cast<float>(1.0 / S);
                    for (int y = 0; y < N; ++y)
                        for (int x = 0; x < M; ++x) matrix.GetRowData(y)[x] *= r;
                }
                for (int c = 0; c < 5; ++c)
                    if (selected[c]) values[c][j] = S != 0 ? GrayCoPropsCompute(c + 1, matrix) : kGrayCoPropsOfZero[c];
            }
        } else {
            // Matrices without elements sum to 0.
            for (int c = 0; c < 5; ++c)
                for (int j = 0; j < K; ++j) values[c][j] = kGrayCoPropsOfZero[c];
        }

        const char* names[5];
        int nFields = 0;
        for (int c = 0; c < 5; ++c)
            if (selected[c]) names[nFields++] = kGrayCoPropsNames[c];
        unsigned structDims[2] = {1, 1};
        AutoPtr<myStructArray> result = CreateMyStructArray(2, structDims, nFields, names);
        AssignOutput(outputs, result, 0);
        int field = 0;
        for (int c = 0; c < 5; ++c) {
            if (!selected[c]) continue;
            AutoPtr<myArray> row = CreateMyMatrix(Size2d<int>(1, K), MyType(mtDouble), false);
            double* d = static_cast<double*>(row->GetPr());
            for (int j = 0; j < K; ++j) d[j] = values[c][j];
            result->SetField(0, field++, AutoPtr<myA>(row));
        }
    });
}
