// Batched small-matrix algebra: block arrays handed to the IPP layer's array
// functions (matrix j at column j: stride 0 = element size, stride 1 = w row steps,
// stride 2 = one row step). The masked solvers pass only the selected systems,
// through pointer lists, and keep work arrays of those systems only.
#include "Common/VectorBlock.h"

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
