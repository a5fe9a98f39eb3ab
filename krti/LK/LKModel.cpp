// The model interfaces, the factories, the parameter conversions and the helpers
// shared by the model classes.
#include "LK/LKModel.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Common/LinearSolver.h"
#include "LK/LKShared.h"
#include "PModel/PModel.h"


// ---- JacobianImages ---------------------------------------------------------------

JacobianImages::JacobianImages(int columnCount) : columns(columnCount < 0 ? 0 : columnCount) {
    // The two rows lie one after the other, so there are 2 * columns cells. A negative count was
    // turned into zero, which leaves an empty set whose every index fails the range check.
    cells.resize(static_cast<size_t>(2 * columns));
}

// Row-major lookup: with 6 columns, (1, 2) is cell 1 * 6 + 2 = 8. The column is checked on its own
// because (0, 6) would otherwise land silently on (1, 0).
Array2dT<float>& JacobianImages::operator()(int row, int column) {
    LKRequire(row >= 0 && row < 2 && column >= 0 && column < columns, "index is out of range");
    return cells[static_cast<size_t>(row * columns + column)];
}

const Array2dT<float>& JacobianImages::operator()(int row, int column) const {
    LKRequire(row >= 0 && row < 2 && column >= 0 && column < columns, "index is out of range");
    return cells[static_cast<size_t>(row * columns + column)];
}

// ---- Shared helpers -----------------------------------------------------------------


void LKSolveDesign(const Array2dT<double>& A, const VectorNT<double>& b, VectorNT<double>& q, bool checkRank,
                 const char* message) {
    // The width of A is the number of unknowns. A system with fewer equations than unknowns fails
    // here too, since 2 rows by 3 columns have rank 2 at most. The NaN argument selects the
    // default tolerance of MatrixRank.
    if (checkRank) {
        const int rank = MatrixRank(A, std::numeric_limits<double>::quiet_NaN());
        LKRequire(rank >= A.GetWidth(), message);
    }
    SolveLeastSquares(A, b, q);
}

// Samples f at the pixel positions themselves: x is the column index and y the row index, both
// counted from 0.
void LKFillJacobianCell(JacobianImages& jacobian, int row, int column, const Size2d<int>& size,
                      float (*f)(float x, float y)) {
    Array2dT<float>& cell = jacobian(row, column);
    cell.Init(size, C1);
    for (int i = 0; i < size.height; ++i) {
        float* out = cell.GetRowData(i);
        for (int j = 0; j < size.width; ++j) out[j] = f(static_cast<float>(j), static_cast<float>(i));
    }
}

// Takes the coordinates from tables instead of pixel indices, so xs must hold size.width values
// and ys size.height values.
void LKFillJacobianCell(JacobianImages& jacobian, int row, int column, const Size2d<int>& size, const float* xs,
                      const float* ys, float (*f)(float x, float y)) {
    Array2dT<float>& cell = jacobian(row, column);
    cell.Init(size, C1);
    for (int i = 0; i < size.height; ++i) {
        float* out = cell.GetRowData(i);
        for (int j = 0; j < size.width; ++j) out[j] = f(xs[j], ys[i]);
    }
}


// ---- Interfaces -----------------------------------------------------------------------

ParametrizedModel::~ParametrizedModel() {}

void LKModel::SubtractIdentity(VectorNT<double>&) const {}
void LKModel::AddIdentity(VectorNT<double>&) const {}
// Forwards to the pointer overload of the actual class. The length is lost on the way, so the
// vector must already hold all the parameters of the model.
void LKModel::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const VectorNT<double>& params) const {
    Warp(src, dst, params.GetData());
}
void LKModel::UpdateParameters(const CVector2<const double*>&, CVector2<double*>&) const {}
void LKModel::ShiftOffset(const Size2d<int>&, const Size2d<int>&) {}

// ---- Factories ------------------------------------------------------------------------

namespace {

// The cast from void* is valid because CreateLKModel hands over an LKModel*. The virtual
// destructor then destroys the actual class.
void ModelDeleter(void* object) { delete static_cast<LKModel*>(object); }

const char* ModelCountMessage(int code) {
    switch (code) {
        case 0: return "Translation model needs 2 parameters";
        case 1: return "Rotation model needs 1 parameter";
        case 2: return "Scaling model needs 1 parameter";
        case 3: return "Rigid model needs 3 parameters";
        case 4: return "Linear Conformal model needs 4 parameters";
        case 5: return "Similarity model needs 5 parameters";
        case 6: return "Affine model needs 6 parameters";
        case 7: return "Projective model needs 8 parameters";
        case 9: return "Quadratic model needs 12 parameters";
        case 10: return "Cubic model needs 20 parameters";
        case 11: return "Quartic model needs 30 parameters";
        default: return "Unsupported value";
    }
}

// Null means that the code has no LKModel class. CreateParametrizedModel then tries its other
// classes, while CreateLKModel rejects the code.
LKModel* NewLKModelOfCode(int code) {
    switch (code) {
        case 0: return new LKTranslate();
        case 1: return new LKRotate();
        case 2: return new LKScale();
        case 3: return new LKRigid();
        case 4: return new LKLConformal();
        case 6: return new LKAffine();
        case 7: return new LKHomography();
        default: return nullptr;
    }
}

// The count check; a mismatching model is freed before the message is thrown.
void CheckModelCount(ParametrizedModel* model, int code, int count) {
    // After a mismatch the caller's pointer is dangling, but the throw keeps the caller from
    // reaching it again.
    if (count != model->GetNumberOfParameters()) {
        delete model;
        LKRequire(false, ModelCountMessage(code));
    }
}

}  // namespace

int GetModelParameterCount(int code) {
    // Indexed by the code itself. The -1 fills the gap at code 8, which the check below rejects,
    // and code 12 yields 0.
    static const int counts[13] = {2, 1, 1, 3, 4, 5, 6, 8, -1, 12, 20, 30, 0};
    LKRequire(code >= 0 && code <= 12 && code != 8, "Unsupported value");
    return counts[code];
}

ParametrizedModel* CreateParametrizedModel(int code, int count) {
    ParametrizedModel* model = NewLKModelOfCode(code);
    if (model == nullptr) {
        switch (code) {
            case 5: model = new LKSimilarity(); break;
            case 9: model = new LKQuadratic(); break;
            case 10: model = new LKCubic(); break;
            case 11: model = new LKQuartic(); break;
            case 12: return new LKPicewiseAffine();
            // This throws, so model is not null when the count is checked below.
            default: LKRequire(false, "Unsupported value");
        }
    }
    CheckModelCount(model, code, count);
    return model;
}

AutoPtr<LKModel> CreateLKModel(int code, int count) {
    LKModel* model = NewLKModelOfCode(code);
    LKRequire(model != nullptr, "Unsupported value");
    // The raw pointer needs no guard here: on a mismatch the check frees the model before
    // throwing, and otherwise the AutoPtr takes it over.
    CheckModelCount(model, code, count);
    return AutoPtr<LKModel>(model, ModelDeleter);
}

// Meant for models from CreateParametrizedModel; one held by the AutoPtr of CreateLKModel is
// deleted by that pointer and must not be passed here.
void DeleteParametrizedModel(ParametrizedModel* model) { delete model; }

// ---- Conversions ----------------------------------------------------------------------

void ParametersToMatrix(int code, const VectorNT<double>& params, Array2dT<double>& matrix,
                        Array2dT<double>& second) {
    LKRequire(code >= 0 && code <= 11 && code != 8, "Unsupported value");
    // Both outputs stay as they were, and the length of params is not checked.
    if (code <= 3) return;
    if (code >= 9) {
        const int n = GetModelParameterCount(code);
        LKRequire(params.GetLength() >= n, "Input sizes mismatch");
        // Size2d takes the width first. For the quadratic model n is 12, so the matrix is 6 wide,
        // with p[0] to p[5] in row 0 and p[6] to p[11] in row 1.
        matrix.Init(Size2d<int>(n / 2, 2), C1);
        second.Init(Size2d<int>(3, 3), C1);
        const double* p = params.GetData();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < n / 2; ++c) matrix.GetRowData(r)[c] = p[r * (n / 2) + c];
        return;
    }
    LKRequire(params.GetLength() >= GetModelParameterCount(code), "Input sizes mismatch");
    const double* p = params.GetData();
    // The last row starts as 0, 0, 1. The homography replaces its first two entries, and the final
    // 1 stays in every case.
    double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (code == 4 || code == 5) {
        const double t = p[0] * kLKDegree;
        const double s = p[1];
        // The extra factor stretches x before the rotation, so it enters just the first column,
        // m[0] and m[3]. With angle 90, scale 2 and factor 1 the map is x' = 2y + tx, y' = -2x +
        // ty. Code 4 has no p[4] to read.
        const double k = code == 5 ? p[4] : 1.0;
        m[0] = k * s * std::cos(t);
        m[1] = s * std::sin(t);
        m[2] = p[2];
        m[3] = -k * s * std::sin(t);
        m[4] = s * std::cos(t);
        m[5] = p[3];
    } else {
        for (int i = 0; i < 6; ++i) m[i] = p[i];
        if (code == 7) {
            m[6] = p[6];
            m[7] = p[7];
        }
    }
    matrix.Init(Size2d<int>(3, 3), C1);
    second.Init(Size2d<int>(3, 3), C1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) matrix.GetRowData(r)[c] = m[3 * r + c];
}

namespace {

// The steps of both directions; `forward` selects the convention turned into.
void ConvertAlignmentParameters(int code, VectorNT<double>& params, bool forward) {
    LKRequire(code >= 0 && code <= 7 && code != 5, "Unsupported value");
    LKRequire(params.GetLength() >= GetModelParameterCount(code), "Input sizes mismatch");
    double* p = params.GetData();
    // The factor is negative because the angle changes its sense as well as its unit: 90 degrees
    // becomes -pi/2.
    const double c = -kLKDegree;
    switch (code) {
        // A swap is its own inverse, so it serves both directions.
        case 0: std::swap(p[0], p[1]); break;
        case 1:
        case 3: p[0] = forward ? p[0] * c : p[0] / c; break;
        // The scale is inverted as well as made relative: 2 becomes 1/2 - 1 = -0.5, and back 1 /
        // (-0.5 + 1) = 2. Going forward the scale must not be 0, going back the value must not be
        // -1.
        case 2: p[0] = forward ? 1.0 / p[0] - 1.0 : 1.0 / (p[0] + 1.0); break;
        case 4:
            p[0] = forward ? p[0] * c : p[0] / c;
            std::swap(p[2], p[3]);
            break;
        default:  // 6, 7
            // Exchanges the roles of x and y and removes or restores the identity: (a b c; d e f)
            // becomes (e-1, d, f, b, a-1, c). Both diagonal entries change by the same amount, so
            // the same order of steps also undoes the conversion.
            p[0] += forward ? -1.0 : 1.0;
            p[4] += forward ? -1.0 : 1.0;
            std::swap(p[0], p[4]);
            std::swap(p[1], p[3]);
            std::swap(p[2], p[5]);
            if (code == 7) std::swap(p[6], p[7]);
            break;
    }
}

template <class T>
int FindIndicesAny(const VectorNT<T>& values, VectorNT<int>& list, T threshold) {
    const int n = values.GetWidth();
    const T* v = values.GetData();
    // Sized for the case that every value matches, since the count is known after the scan. For
    // {3, 1, 2} and threshold 2 the list becomes {1, 2} and the result is 2.
    VectorNT<int> found(n);
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (v[i] <= threshold) found.GetData()[k++] = i;
    list.Init(k);
    // Skipped for an empty result because IPP reports a zero length as an error.
    if (k > 0) LKCheckIpp(ippsCopy_32s(found.GetData(), list.GetData(), k));
    return k;
}

}  // namespace

void ToAlignmentParameters(int code, VectorNT<double>& params) { ConvertAlignmentParameters(code, params, true); }
void FromAlignmentParameters(int code, VectorNT<double>& params) { ConvertAlignmentParameters(code, params, false); }

int FindIndices(const VectorNT<float>& values, VectorNT<int>& list, float threshold) {
    return FindIndicesAny(values, list, threshold);
}
int FindIndices(const VectorNT<double>& values, VectorNT<int>& list, double threshold) {
    return FindIndicesAny(values, list, threshold);
}
