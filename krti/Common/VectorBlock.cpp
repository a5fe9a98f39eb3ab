// Batched small-matrix algebra: block arrays handed to the IPP layer's array
// functions (matrix j at column j: stride 0 = element size, stride 1 = w row steps,
// stride 2 = one row step). The masked solvers pass only the selected systems,
// through pointer lists, and keep work arrays of those systems only.
#include "Common/VectorBlock.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Exception.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiLogic.h"
#include "NIPPI/NIppiMath.h"
#include "ipp.h"

namespace {

// Determinants below this magnitude mark a system as singular.
constexpr double kSingular = 1.1920928955078125e-07;  // 2^-23

IppStatus IppDet(const double* a, int s0, int s1, int s2, int n, double* buffer, double* det, int count) {
    return ippmDet_ma_64f(a, s0, s1, s2, n, buffer, det, count);
}
IppStatus IppDet(const float* a, int s0, int s1, int s2, int n, float* buffer, float* det, int count) {
    return ippmDet_ma_32f(a, s0, s1, s2, n, buffer, det, count);
}

template <class T>
void Determinants(const Size2d<int>& size, const Array2dT<T>& A, VectorNT<T>& det) {
    Require(size.width == size.height, "Works only for square matricesSizes mismatch");
    const int n = size.width;
    Require(n * n == A.GetHeight(), "Sizes mismatch");
    const int count = A.GetWidth();
    Require(det.GetLength() == count, "Sizes mismatch");
    if (count == 0) return;
    VectorNT<T> buffer(n * (n + 1));
    const int step = A.GetRowStep();
    CheckIpp(IppDet(A.GetData(), sizeof(T), n * step, step, n, buffer.GetData(), det.GetData(), count));
}

// The block, right-hand-side and solution arrays fit the block size and each other.
template <class T>
void CheckSystems(const Size2d<int>& size, const Array2dT<T>& A, const Array2dT<T>& B, const Array2dT<T>& X) {
    Require(size.width * size.height == A.GetHeight(), "Sizes mismatch");
    Require(A.GetWidth() == B.GetWidth(), "Sizes mismatch");
    Require(B.GetHeight() == size.width, "Sizes mismatch");
    Require(A.GetWidth() == X.GetWidth(), "Sizes mismatch");
    Require(X.GetHeight() == size.height, "Sizes mismatch");
}

// The systems the masked solvers hand to IPP, as pointers to their columns.
template <class T>
struct Selection {
    std::vector<const T*> a;
    std::vector<const T*> b;
    std::vector<T*> x;
};

// mask = mask AND regular; every selected entry becomes 255 (so that the count of
// selected systems and the length of the lists agree whatever non-zero value the
// caller used), every column of X outside the selection becomes 0.
template <class T>
Selection<T> Select(VectorNT<unsigned char>& regular, VectorNT<unsigned char>& mask, const Array2dT<T>& A,
                    const Array2dT<T>& B, Array2dT<T>& X) {
    CheckIpp(ippiNot(regular));
    CheckIpp(ippiAnd(regular, mask));
    Selection<T> s;
    unsigned char* m = mask.GetData();
    const int count = A.GetWidth();
    const int rows = X.GetHeight();
    for (int j = 0; j < count; ++j) {
        if (m[j] != 0) {
            m[j] = 255;
            s.a.push_back(A.GetData() + j);
            s.b.push_back(B.GetData() + j);
            s.x.push_back(X.GetData() + j);
        } else {
            for (int r = 0; r < rows; ++r) X.GetRowData(r)[j] = T(0);
        }
    }
    return s;
}

// Column pointers of a fresh work block array of k systems.
template <class T>
void Columns(Array2dT<T>& work, int k, std::vector<T*>& list, std::vector<const T*>& constList) {
    for (int j = 0; j < k; ++j) {
        list.push_back(work.GetData() + j);
        constList.push_back(work.GetData() + j);
    }
}

// The QR route of the double masked solver for the systems of a selection.
void VectorBlockSolveQR(const Size2d<int>& size, const Array2dT<double>& A, const Array2dT<double>& B,
                        Array2dT<double>& X, Selection<double>& s) {
    const int k = static_cast<int>(s.a.size());
    if (k == 0) return;
    const int w = size.width;
    const int h = size.height;
    Array2dT<double> qr(Size2d<int>(k, A.GetHeight()), C1);
    std::vector<double*> qrList;
    std::vector<const double*> qrSource;
    Columns(qr, k, qrList, qrSource);
    VectorNT<double> buffer(h + 1);
    const int as = A.GetRowStep();
    const int qs = qr.GetRowStep();
    CheckIpp(ippmQRDecomp_ma_64f_L(s.a.data(), 0, w * as, as, buffer.GetData(), qrList.data(), 0, w * qs, qs, w, h, k));
    CheckIpp(ippmQRBackSubst_mava_64f_L(qrSource.data(), 0, w * qs, qs, buffer.GetData(), s.b.data(), 0, B.GetRowStep(),
                                     s.x.data(), 0, X.GetRowStep(), w, h, k));
}

// One N x N system in registers: LU with partial pivoting (the largest magnitude in
// the column, the first of equals; a zero column is left as it is), applied to b as
// it goes; returns the determinant (product of the pivots, sign of the row exchanges).
template <int N>
double VectorBlockLU(double (&a)[N][N], double (&b)[N]) {
    double sign = 1.0;
    for (int k = 0; k < N; ++k) {
        int p = k;
        double best = std::fabs(a[k][k]);
        for (int i = k + 1; i < N; ++i)
            if (std::fabs(a[i][k]) > best) {
                best = std::fabs(a[i][k]);
                p = i;
            }
        if (best == 0.0) continue;
        if (p != k) {
            for (int c = 0; c < N; ++c) std::swap(a[p][c], a[k][c]);
            std::swap(b[p], b[k]);
            sign = -sign;
        }
        const double pivot = a[k][k];
        for (int i = k + 1; i < N; ++i) {
            const double l = a[i][k] / pivot;
            for (int c = k + 1; c < N; ++c) a[i][c] -= l * a[k][c];
            b[i] -= l * b[k];
        }
    }
    double det = sign;
    for (int k = 0; k < N; ++k) det *= a[k][k];
    return det;
}

// The back substitution with the upper triangle of VectorBlockLU: b becomes x.
template <int N>
void VectorBlockBackSubstitute(const double (&a)[N][N], double (&b)[N]) {
    for (int k = N - 1; k >= 0; --k) {
        double v = b[k];
        for (int c = k + 1; c < N; ++c) v -= a[k][c] * b[c];
        b[k] = v / a[k][k];
    }
}

// The masked double solver for square systems of 4 to 8 unknowns: each selected system
// is solved on its own in a fixed-size LU (no allocation, no pointer lists); a system
// whose determinant is below 2^-23 in magnitude is left out as on the QR route. A
// system with a NaN or infinite determinant goes through the QR route, so such input
// gives what it gives there.
template <int N>
void VectorBlockSolveSmallBatch(const Array2dT<double>& A, const Array2dT<double>& B, Array2dT<double>& X,
                                VectorNT<unsigned char>& mask) {
    const int count = A.GetWidth();
    unsigned char* m = mask.GetData();
    const double* rowsA[N * N];
    const double* rowsB[N];
    double* rowsX[N];
    for (int r = 0; r < N * N; ++r) rowsA[r] = A.GetRowData(r);
    for (int r = 0; r < N; ++r) {
        rowsB[r] = B.GetRowData(r);
        rowsX[r] = X.GetRowData(r);
    }
    Selection<double> rest;
    for (int j = 0; j < count; ++j) {
        bool solved = false;
        if (m[j] != 0) {
            double a[N][N], b[N];
            for (int r = 0; r < N; ++r) {
                for (int c = 0; c < N; ++c) a[r][c] = rowsA[r * N + c][j];
                b[r] = rowsB[r][j];
            }
            const double det = VectorBlockLU<N>(a, b);
            if (!std::isfinite(det)) {
                m[j] = 255;
                rest.a.push_back(A.GetData() + j);
                rest.b.push_back(B.GetData() + j);
                rest.x.push_back(X.GetData() + j);
                continue;
            }
            if (std::fabs(det) >= kSingular) {
                VectorBlockBackSubstitute<N>(a, b);
                for (int r = 0; r < N; ++r) rowsX[r][j] = b[r];
                solved = true;
            }
        }
        m[j] = solved ? 255 : 0;
        if (!solved)
            for (int r = 0; r < N; ++r) rowsX[r][j] = 0.0;
    }
    VectorBlockSolveQR(Size2d<int>(N, N), A, B, X, rest);
}

}  // namespace

void BlockDeterminants(const Size2d<int>& size, const Array2dT<double>& A, VectorNT<double>& det) {
    Determinants(size, A, det);
}

void BlockDeterminants(const Size2d<int>& size, const Array2dT<float>& A, VectorNT<float>& det) {
    Determinants(size, A, det);
}

void SolveBlocks(const Size2d<int>& size, const Array2dT<float>& A, const Array2dT<float>& B, Array2dT<float>& X) {
    Require(size.width == size.height, "Works only for square matricesSizes mismatch");
    CheckSystems(size, A, B, X);
    const int count = A.GetWidth();
    if (count == 0) return;
    const int w = size.width;
    const int h = size.height;
    VectorNT<float> buffer(h + 1);
    Array2dT<float> qr(Size2d<int>(count, A.GetHeight()), C1);
    const int as = A.GetRowStep();
    const int qs = qr.GetRowStep();
    const int e = sizeof(float);
    CheckIpp(ippmQRDecomp_ma_32f(A.GetData(), e, w * as, as, buffer.GetData(), qr.GetData(), e, w * qs, qs, w, h, count));
    CheckIpp(ippmQRBackSubst_mava_32f(qr.GetData(), e, w * qs, qs, buffer.GetData(), B.GetData(), e, B.GetRowStep(),
                                   X.GetData(), e, X.GetRowStep(), w, h, count));
}

void SolveBlocksMasked(const Size2d<int>& size, const Array2dT<double>& A, const Array2dT<double>& B,
                       Array2dT<double>& X, VectorNT<unsigned char>& mask) {
    CheckSystems(size, A, B, X);
    const int count = A.GetWidth();
    if (size.width == size.height && count > 0 && mask.GetLength() == count) {
        switch (size.width) {
            case 4: VectorBlockSolveSmallBatch<4>(A, B, X, mask); return;
            case 5: VectorBlockSolveSmallBatch<5>(A, B, X, mask); return;
            case 6: VectorBlockSolveSmallBatch<6>(A, B, X, mask); return;
            case 7: VectorBlockSolveSmallBatch<7>(A, B, X, mask); return;
            case 8: VectorBlockSolveSmallBatch<8>(A, B, X, mask); return;
            default: break;
        }
    }
    VectorNT<double> det(count);
    BlockDeterminants(size, A, det);
    if (count == 0) {
        Require(mask.GetLength() == 0, "Sizes mismatch: Src, SrcDst");
        return;
    }
    CheckIpp(ippiAbs(det));
    VectorNT<unsigned char> regular(count);
    CheckIpp(ippiCompareC(det, regular, kSingular, ippCmpLess));  // NaN counts as regular
    Selection<double> s = Select(regular, mask, A, B, X);
    VectorBlockSolveQR(size, A, B, X, s);
}

void SolveBlocksMasked(const Size2d<int>& size, const Array2dT<float>& A, const Array2dT<float>& B,
                       Array2dT<float>& X, VectorNT<unsigned char>& mask) {
    Require(size.width == size.height, "Woks only for square matricesSizes mismatch");
    CheckSystems(size, A, B, X);
    const int count = A.GetWidth();
    VectorNT<float> det(count);
    BlockDeterminants(size, A, det);
    if (count == 0) {
        Require(mask.GetLength() == 0, "Sizes mismatch: Src, SrcDst");
        return;
    }
    VectorNT<unsigned char> regular(count);
    CheckIpp(ippiCompareEqualEpsC(det, regular, 0.0f, static_cast<float>(kSingular)));
    Selection<float> s = Select(regular, mask, A, B, X);
    const int k = static_cast<int>(s.a.size());
    if (k == 0) return;
    const int w = size.width;
    const int h = size.height;
    Array2dT<float> inv(Size2d<int>(k, A.GetHeight()), C1);
    std::vector<float*> invList;
    std::vector<const float*> invSource;
    Columns(inv, k, invList, invSource);
    VectorNT<float> buffer(h * h + h);
    const int as = A.GetRowStep();
    const int is = inv.GetRowStep();
    CheckIpp(ippmInvert_ma_32f_L(s.a.data(), 0, w * as, as, buffer.GetData(), invList.data(), 0, w * is, is, w, k));
    CheckIpp(ippmMul_mava_32f_L(invSource.data(), 0, w * is, is, w, h, s.b.data(), 0, B.GetRowStep(), B.GetHeight(),
                             s.x.data(), 0, X.GetRowStep(), k));
}

void MultiplyMatrixVectors(const Array2dT<double>& M, const Array2dT<double>& V, Array2dT<double>& Out) {
    Require(V.GetHeight() == M.GetWidth(), "Sizes mismatch");
    Require(Out.GetHeight() == M.GetHeight(), "Sizes mismatch");
    Require(Out.GetWidth() == V.GetWidth(), "Sizes mismatch");
    const int count = V.GetWidth();
    if (count == 0) return;
    const int e = sizeof(double);
    CheckIpp(ippmMul_mva_64f(M.GetData(), M.GetRowStep(), e, M.GetWidth(), M.GetHeight(), V.GetData(), e,
                          V.GetRowStep(), V.GetHeight(), Out.GetData(), e, Out.GetRowStep(), count));
}
