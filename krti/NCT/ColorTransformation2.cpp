// Black point, absolute colorimetry, chromaticity, matrix and tone-curve operators and
// the routines they share (see ColorTransformation2.h).
#include "NCT/ColorTransformation2.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Common/Interp.h"
#include "Common/LinearSolver.h"
#include "Exception.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiCopy.h"
#include "NIPPI/NIppiMath.h"
#include "ipp.h"

namespace {

// A block counts as empty when either dimension is zero or less; the kernels below then return
// before making an IPP call.
bool Ct2Empty(const ArrayN& a) { return a.GetWidth() <= 0 || a.GetHeight() <= 0; }

// ---- black point and absolute colorimetry ----

constexpr double kBlackPointFactor = 0.0034731;
// The forward factor is 1 - kBlackPointFactor and the inverse factor is its reciprocal, so the
// three constants must change together. The forward step then leaves the white point where it is:
// W x 0.9965269 + W x 0.0034731 = W.
constexpr double kBlackPointForward = 0.9965269;
constexpr double kBlackPointInverse = 1.0034852044636227;

template <class K>
void Ct2BlackPoint(const Array2dT<K>* src[3], Array2dT<K>* dst[3], const double white[3], int upconvert) {
    // Just the first plane is tested, so the six planes are expected to share one size.
    if (Ct2Empty(*src[0])) return;
    for (int c = 0; c < 3; ++c) {
        // The offset is formed in double and rounded to K once, where it is used. For a white of
        // 0.9642 it is about 0.0033488, which is what a source value of 0 becomes in the forward
        // direction, while 0.9642 stays 0.9642.
        const double o = white[c] * kBlackPointFactor;
        if (upconvert == 1) {
            CheckIpp(ippiMulC(*src[c], *dst[c], static_cast<K>(kBlackPointForward)));
            // The offset is added in place on the scaled result. Adding it before the
            // multiplication would scale the offset too and move the white point.
            CheckIpp(ippiAddC(*dst[c], static_cast<K>(o)));
        } else if (upconvert == -1) {
            // The inverse undoes the forward steps in reverse order: first the offset is taken
            // off, then the scale is removed. With white 0.9642, about 0.0033488 goes back to 0.
            CheckIpp(ippiAddC(*src[c], *dst[c], static_cast<K>(0.0 - o)));
            CheckIpp(ippiMulC(*dst[c], static_cast<K>(kBlackPointInverse)));
        } else {
            // The constructor of CT_BlackPoint admits -1, 0 and 1, so this branch is the 0 case;
            // the copy is still needed because the destination is a separate plane.
            CheckIpp(ippiCopy(*src[c], *dst[c]));
        }
    }
}

template <class K>
void Ct2Absolute(const Array2dT<K>* src[3], Array2dT<K>* dst[3], const double sw[3], const double dw[3]) {
    if (Ct2Empty(*src[0])) return;
    for (int c = 0; c < 3; ++c) {
        // The ratio is taken in double and rounded to K once, so the float kernel does not divide
        // two already rounded whites. For example, 0.9642 / 0.9505 gives a factor of about 1.0144.
        const double f = sw[c] / dw[c];
        CheckIpp(ippiMulC(*src[c], *dst[c], static_cast<K>(f)));
    }
}

// ---- chromaticity ----

// g(d): epsilon where epsilon > d (NaN stays).
template <class K>
inline K Ct2Guard(K d) {
    const K eps = std::numeric_limits<K>::epsilon();
    // The order of the comparison matters: with NaN it is false and d comes back, whereas testing
    // d > eps would turn NaN into epsilon. Zero and negative values become epsilon as well, so
    // -0.5 does not survive as a denominator.
    return eps > d ? eps : d;
}

// Runs pixel(s0, s1, s2, d0, d1, d2, j) over the rows of a block; the luminance plane
// (source plane lumIn, destination plane lumOut) is copied row by row, bit for bit.
template <class K, class Pixel>
void Ct2Rows(const Array2dT<K>& s0, const Array2dT<K>& s1, const Array2dT<K>& s2, Array2dT<K>& d0,
             Array2dT<K>& d1, Array2dT<K>& d2, int width, int height, int lumIn, int lumOut, Pixel pixel) {
    if (width <= 0 || height <= 0) return;
    // Row pointers are fetched anew for each line because the six planes may have different
    // strides.
    for (int y = 0; y < height; ++y) {
        const K* a = s0.GetRowData(y);
        const K* b = s1.GetRowData(y);
        const K* c = s2.GetRowData(y);
        K* p = d0.GetRowData(y);
        K* q = d1.GetRowData(y);
        K* r = d2.GetRowData(y);
        // The inputs go to pixel by value and the outputs by reference. The callbacks leave the
        // luminance output unnamed and unwritten, since the copy below fills it.
        for (int j = 0; j < width; ++j) pixel(a[j], b[j], c[j], p[j], q[j], r[j]);
        const K* in[3] = {a, b, c};
        K* out[3] = {p, q, r};
        // This copy runs after the pixel loop, so the source luminance row must not share memory
        // with a destination row, or it would already hold chromaticities. Copying bytes instead
        // of computing keeps the luminance free of rounding.
        std::memcpy(out[lumOut], in[lumIn], sizeof(K) * static_cast<size_t>(width));
    }
}

template <class K>
void Ct2XYZ2uv(const Array2dT<K>& X, const Array2dT<K>& Y, const Array2dT<K>& Z, Array2dT<K>& u, Array2dT<K>& v,
               Array2dT<K>& L, double vFactor) {
    // Luminance is plane 1 (Y) on the way in and plane 2 (L) on the way out; the inverse kernels
    // pass the same two indices swapped.
    Ct2Rows(X, Y, Z, u, v, L, X.GetWidth(), X.GetHeight(), 1, 2, [vFactor](K x, K yy, K z, K& uo, K& vo, K&) {
        const double X0 = x, Y0 = yy, Z0 = z;
        // The sum is rounded to K before the guard, so the epsilon compared against is the one of
        // the pixel type. For XYZ = (0.9642, 1, 0.8249), D is 18.4389, giving u = 0.2092 and v =
        // 0.3254 with factor 6. A black pixel has D = 0, is divided by epsilon and yields u = v =
        // 0 instead of NaN.
        const K D = Ct2Guard(static_cast<K>((15.0 * Y0 + X0) + 3.0 * Z0));
        const double d = D;
        uo = static_cast<K>((4.0 * X0) / d);
        vo = static_cast<K>((vFactor * Y0) / d);
    });
}

}  // namespace

// ---- black point and absolute colorimetry ---------------------------------------------------

template <class T>
CT_BlackPoint<T>::CT_BlackPoint(const ArrayN& s, const ArrayN& d, const double white[3], int up)
    : CColorTrans<T>(s, d, white, CS_XYZ, CS_XYZ), upconvert(up) {
    // Rejecting other values here lets Ct2BlackPoint treat whatever is neither 1 nor -1 as a plain
    // copy.
    if (up != -1 && up != 0 && up != 1) Fail("Illegal value");
}
template <class T>
void CT_BlackPoint<T>::Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1,
                                    const Array2dT<double>& s2, Array2dT<double>& d0, Array2dT<double>& d1,
                                    Array2dT<double>& d2) {
    const Array2dT<double>* s[3] = {&s0, &s1, &s2};
    Array2dT<double>* d[3] = {&d0, &d1, &d2};
    // The white point was handed to the base class by the constructor and is read back from there,
    // so this class holds no copy of its own.
    Ct2BlackPoint(s, d, this->whitePoint, upconvert);
}
template <class T>
void CT_BlackPoint<T>::Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                                    Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) {
    const Array2dT<float>* s[3] = {&s0, &s1, &s2};
    Array2dT<float>* d[3] = {&d0, &d1, &d2};
    Ct2BlackPoint(s, d, this->whitePoint, upconvert);
}

template <class T>
CT_AbsoluteColorimetric<T>::CT_AbsoluteColorimetric(const ArrayN& s, const ArrayN& d, const double sw[3],
                                                    const double dw[3])
    : CColorTrans<T>(s, d, dw, CS_XYZ, CS_XYZ) {
    // Both whites are copied, so the caller's arrays need not outlive the operator. The
    // destination white is also the one given to the base class as its white point.
    for (int i = 0; i < 3; ++i) {
        sourceWhite[i] = sw[i];
        destWhite[i] = dw[i];
    }
}
template <class T>
void CT_AbsoluteColorimetric<T>::Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1,
                                              const Array2dT<double>& s2, Array2dT<double>& d0,
                                              Array2dT<double>& d1, Array2dT<double>& d2) {
    const Array2dT<double>* s[3] = {&s0, &s1, &s2};
    Array2dT<double>* d[3] = {&d0, &d1, &d2};
    Ct2Absolute(s, d, sourceWhite, destWhite);
}
template <class T>
void CT_AbsoluteColorimetric<T>::Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1,
                                              const Array2dT<float>& s2, Array2dT<float>& d0, Array2dT<float>& d1,
                                              Array2dT<float>& d2) {
    const Array2dT<float>* s[3] = {&s0, &s1, &s2};
    Array2dT<float>* d[3] = {&d0, &d1, &d2};
    Ct2Absolute(s, d, sourceWhite, destWhite);
}

// The kernels exist in float and double alone, so the unsigned short instance depends on the base
// class to bring its pixels into one of those types and back.
template class CT_BlackPoint<unsigned short>;
template class CT_BlackPoint<float>;
template class CT_BlackPoint<double>;
template class CT_AbsoluteColorimetric<unsigned short>;
template class CT_AbsoluteColorimetric<float>;
template class CT_AbsoluteColorimetric<double>;

// Each entry point builds a temporary operator, runs it once and drops it. The white pointers must
// address three values, because the constructors read one per channel.
#define KRT_BLACKPOINT_DEF(T)                                                                                  \
    void BlackPoint(const Array2dT<T>& s, Array2dT<T>& d, const double* white, int upconvert) {                \
        CT_BlackPoint<T> op(s, d, white, upconvert);                                                          \
        op.Run();                                                                                             \
    }                                                                                                         \
    void AbsoluteColorimetric(const Array2dT<T>& s, Array2dT<T>& d, const double* sw, const double* dw) {       \
        CT_AbsoluteColorimetric<T> op(s, d, sw, dw);                                                          \
        op.Run();                                                                                             \
    }
KRT_BLACKPOINT_DEF(unsigned short)
KRT_BLACKPOINT_DEF(float)
KRT_BLACKPOINT_DEF(double)
#undef KRT_BLACKPOINT_DEF

// ---- chromaticity -----------------------------------------------------------------------------

template <class T>
void CT_XYZ2uvLMat<T>::Transform64f(const Array2dT<double>& X, const Array2dT<double>& Y, const Array2dT<double>& Z,
                                    Array2dT<double>& u, Array2dT<double>& v, Array2dT<double>& L) {
    // The factor of v is the sole difference between the two XYZ to chromaticity operators; u is
    // computed identically in both.
    Ct2XYZ2uv(X, Y, Z, u, v, L, 6.0);
}
template <class T>
void CT_XYZ2uvLMat<T>::Transform32f(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& Z,
                                    Array2dT<float>& u, Array2dT<float>& v, Array2dT<float>& L) {
    Ct2XYZ2uv(X, Y, Z, u, v, L, 6.0);
}
template <class T>
void CT_XYZ2upvpLMat<T>::Transform64f(const Array2dT<double>& X, const Array2dT<double>& Y,
                                      const Array2dT<double>& Z, Array2dT<double>& u, Array2dT<double>& v,
                                      Array2dT<double>& L) {
    // With 9 in place of 6, v' is 1.5 times v: the pixel that gives v = 0.3254 gives v' = 0.4881.
    Ct2XYZ2uv(X, Y, Z, u, v, L, 9.0);
}
template <class T>
void CT_XYZ2upvpLMat<T>::Transform32f(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& Z,
                                      Array2dT<float>& u, Array2dT<float>& v, Array2dT<float>& L) {
    Ct2XYZ2uv(X, Y, Z, u, v, L, 9.0);
}

namespace {

template <class K>
void Ct2uvL2XYZ(const Array2dT<K>& u, const Array2dT<K>& v, const Array2dT<K>& L, Array2dT<K>& X, Array2dT<K>& Y,
                Array2dT<K>& Z) {
    // The block size comes from the destination plane X here, while the forward kernels take it
    // from their source.
    Ct2Rows(u, v, L, X, Y, Z, X.GetWidth(), X.GetHeight(), 2, 1, [](K uu, K vv, K l, K& xo, K&, K& zo) {
        // This undoes Ct2XYZ2uv with factor 6. For u = 0.20917, v = 0.3254, L = 1 the denominator
        // is 0.6508, so X = 0.62751 / 0.6508 = 0.9642 and Z = 0.53683 / 0.6508 = 0.8249.
        const double d = Ct2Guard(static_cast<K>(K(2) * vv));
        const double U = uu, V = vv, Lw = l;
        xo = static_cast<K>(((3.0 * U) * Lw) / d);
        // For a black pixel, where u, v and L are 0, the quotient is 4 / epsilon: large but
        // finite, so multiplying by L = 0 gives 0. Without the guard it would be infinity times 0,
        // which is NaN.
        zo = static_cast<K>((((4.0 - 10.0 * V) - U) / d) * Lw);
    });
}

template <class K>
void Ct2upvpL2XYZ(const Array2dT<K>& u, const Array2dT<K>& v, const Array2dT<K>& L, Array2dT<K>& X, Array2dT<K>& Y,
                  Array2dT<K>& Z) {
    Ct2Rows(u, v, L, X, Y, Z, X.GetWidth(), X.GetHeight(), 2, 1, [](K uu, K vv, K l, K& xo, K&, K& zo) {
        // X and Z have different denominators, each guarded by itself. As v' shrinks, the one for
        // Z reaches epsilon first, at v' = 0.75 epsilon, and the one for X at a quarter of
        // epsilon.
        const double d1 = Ct2Guard(static_cast<K>(K(4) * vv));
        const double d2 = Ct2Guard(static_cast<K>(1.3333333333333333 * static_cast<double>(vv)));
        const double U = uu, V = vv, Lw = l;
        xo = static_cast<K>(((9.0 * U) * Lw) / d1);
        // This is (12 - 3u' - 20v') / (4v') with numerator and denominator divided by 3, which is
        // where 6.666... and 1.333... come from. For u' = 0.20917, v' = 0.4881, L = 1 it gives
        // 0.53683 / 0.6508 = 0.8249.
        zo = static_cast<K>((((4.0 - 6.666666666666667 * V) - U) / d2) * Lw);
    });
}

template <class K>
void Ct2xyL2XYZ(const Array2dT<K>& x, const Array2dT<K>& y, const Array2dT<K>& L, Array2dT<K>& X, Array2dT<K>& Y,
                Array2dT<K>& Z) {
    Ct2Rows(x, y, L, X, Y, Z, y.GetWidth(), x.GetHeight(), 2, 1, [](K xx, K yy, K l, K& xo, K&, K& zo) {
        // Unlike the u, v kernels, this one computes entirely in K, so float pixels are rounded
        // after each operation. For x = 0.3457, y = 0.3585, L = 1 it gives X = 0.9643 and Z =
        // 0.2958 / 0.3585 = 0.8251.
        const K d = Ct2Guard(yy);
        xo = (xx / d) * l;
        zo = (((K(1) - xx) - yy) / d) * l;
    });
}

template <class K>
void Ct2XYZ2xyL(const Array2dT<K>& X, const Array2dT<K>& Y, const Array2dT<K>& Z, Array2dT<K>& x, Array2dT<K>& y,
                Array2dT<K>& L) {
    Ct2Rows(X, Y, Z, x, y, L, X.GetWidth(), X.GetHeight(), 1, 2, [](K xx, K yy, K zz, K& xo, K& yo, K&) {
        // The sum stays in K, so the order of the additions is part of the result down to the last
        // bit. XYZ = (0.9642, 1, 0.8249) gives s = 2.7891, x = 0.3457 and y = 0.3585; black gives
        // 0 for both through the guard.
        const K s = Ct2Guard((yy + xx) + zz);
        xo = xx / s;
        yo = yy / s;
    });
}

}  // namespace

// Writes both precision overrides of an operator whose kernel takes just the six planes; the
// kernel's K is deduced from them. The XYZ to u, v operators are written out by hand because their
// kernel needs the extra factor.
#define KRT_CHROMA_INVERSE_DEF(Name, Kernel)                                                                     \
    template <class T>                                                                                           \
    void Name<T>::Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2, \
                               Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) {               \
        Kernel(s0, s1, s2, d0, d1, d2);                                                                          \
    }                                                                                                            \
    template <class T>                                                                                           \
    void Name<T>::Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,  \
                               Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) {                  \
        Kernel(s0, s1, s2, d0, d1, d2);                                                                          \
    }
KRT_CHROMA_INVERSE_DEF(CT_uvL2XYZMat, Ct2uvL2XYZ)
KRT_CHROMA_INVERSE_DEF(CT_upvpL2XYZMat, Ct2upvpL2XYZ)
KRT_CHROMA_INVERSE_DEF(CT_xyL2XYZ, Ct2xyL2XYZ)
KRT_CHROMA_INVERSE_DEF(CT_XYZ2xyL, Ct2XYZ2xyL)
#undef KRT_CHROMA_INVERSE_DEF

#define KRT_CHROMA_INSTANCES(Name)   \
    template class Name<unsigned short>; \
    template class Name<float>;          \
    template class Name<double>;
KRT_CHROMA_INSTANCES(CT_XYZ2uvLMat)
KRT_CHROMA_INSTANCES(CT_uvL2XYZMat)
KRT_CHROMA_INSTANCES(CT_XYZ2upvpLMat)
KRT_CHROMA_INSTANCES(CT_upvpL2XYZMat)
KRT_CHROMA_INSTANCES(CT_XYZ2xyL)
KRT_CHROMA_INSTANCES(CT_xyL2XYZ)
#undef KRT_CHROMA_INSTANCES

// ---- colour matrix ----------------------------------------------------------------------------

namespace {

// In IPP's pointer layout m lists 3 x k pointers to single matrix elements, and in and out list
// one pointer per component. The stride of one element steps to the next pixel, so n pixels of
// planar rows are multiplied in one call without interleaving them.
IppStatus Ct2MulMva(const float** m, int k, const float** in, float** out, int n) {
    return ippmMul_mva_32f_P(m, 0, k, 3, in, 0, sizeof(float), k, out, 0, sizeof(float), n);
}
// The overload on the element type lets the template below pick the matching IPP function.
IppStatus Ct2MulMva(const double** m, int k, const double** in, double** out, int n) {
    return ippmMul_mva_64f_P(m, 0, k, 3, in, 0, sizeof(double), k, out, 0, sizeof(double), n);
}

template <class K>
void Ct2MultiplyColorMatrix(const Array2dT<K>& M, const Array2dT<K>& in0, const Array2dT<K>& in1,
                            const Array2dT<K>& in2, Array2dT<K>& out0, Array2dT<K>& out1, Array2dT<K>& out2) {
    const int k = M.GetWidth();
    // The shape is checked before the empty-block return, so a wrong matrix fails even when there
    // are no pixels.
    if ((k != 3 && k != 4) || M.GetHeight() != 3) Fail("Illegal color matrix size");
    const int n = in0.GetWidth();
    const int h = in0.GetHeight();
    // Twelve entries hold the larger case, 3 rows of 4.
    const K* elements[12];
    // The pointers are laid out row by row with k per row: in a 3 x 4 matrix, row 1 column 2 is
    // entry 6. They point into M itself, so its row stride does not matter, but M must stay
    // unchanged while the rows are processed.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < k; ++c) elements[r * k + c] = M.GetRowData(r) + c;
    if (n <= 0 || h <= 0) return;
    VectorNT<K> ones;
    // A fourth input component that is constantly 1 turns the last matrix column into an offset. A
    // row (1, 0, 0, 0.1) applied to a first channel of 0.5 gives 0.6. One vector of ones serves
    // all rows.
    if (k == 4) {
        ones.Init(n);
        ones.Set(K(1));
    }
    for (int y = 0; y < h; ++y) {
        // With k = 3 the fourth pointer is null and is not used, because the vector length passed
        // on is k.
        const K* in[4] = {in0.GetRowData(y), in1.GetRowData(y), in2.GetRowData(y), k == 4 ? ones.GetData() : nullptr};
        K* out[3] = {out0.GetRowData(y), out1.GetRowData(y), out2.GetRowData(y)};
        CheckIpp(Ct2MulMva(elements, k, in, out, n));
    }
}

}  // namespace

void MultiplyColorMatrix(const Array2dT<float>& m, const Array2dT<float>& i0, const Array2dT<float>& i1,
                         const Array2dT<float>& i2, Array2dT<float>& o0, Array2dT<float>& o1, Array2dT<float>& o2) {
    Ct2MultiplyColorMatrix(m, i0, i1, i2, o0, o1, o2);
}
void MultiplyColorMatrix(const Array2dT<double>& m, const Array2dT<double>& i0, const Array2dT<double>& i1,
                         const Array2dT<double>& i2, Array2dT<double>& o0, Array2dT<double>& o1,
                         Array2dT<double>& o2) {
    Ct2MultiplyColorMatrix(m, i0, i1, i2, o0, o1, o2);
}

// ---- tone curves ------------------------------------------------------------------------------

namespace {

void Ct2CheckHeights(const ArrayN& s, const ArrayN& d) {
    // Both tone-curve routines call this before their empty-plane return, so differing heights
    // fail even where no pixel would be processed.
    if (s.GetHeight() != d.GetHeight()) Fail("Sizes mismatch: Src, Dst");
}

// n positions i / (n - 1), the step and the products in double, 0 and 1 exact.
template <class K>
void Ct2Positions(VectorNT<K>& p, int n) {
    p.Init(n);
    K* d = p.GetData();
    // A single position would divide by zero, so its step is 0 and the sole position is 0. For n =
    // 5 the step is 0.25 and the positions are 0, 0.25, 0.5, 0.75 and 1.
    const double s = n > 1 ? 1.0 / (n - 1) : 0.0;
    for (int i = 0; i < n; ++i) d[i] = static_cast<K>(i * s);
    if (n > 0) d[0] = K(0);
    // The product can miss 1 by rounding, as 49 x (1 / 49) does in double. The last position is
    // therefore set outright, so an input clamped to 1 falls on the grid and not just beyond it.
    if (n > 1) d[n - 1] = K(1);
}

template <class K>
void Ct2ApplyToneCurve(const Array2dT<K>& S, Array2dT<K>& D, const VectorNT<K>& C, int method) {
    Ct2CheckHeights(S, D);
    const int n = C.GetLength();
    const int w = S.GetWidth();
    const int h = S.GetHeight();
    if (w <= 0 || h <= 0) return;
    // Clamping goes to a temporary plane because the source is const and may be needed again by
    // the caller.
    Array2dT<K> clamped(Size2d<int>(w, h), C1);
    CheckIpp(ippiThreshold_LTValGTVal(S, clamped, K(0), K(0), K(1), K(1)));
    // A single sample is an exponent, not a curve value: a sample of 2.2 turns 0.5 into about
    // 0.218.
    if (n == 1) {
        CheckIpp(ippiPowx(clamped, D, C.GetData()[0]));
        return;
    }
    VectorNT<K> grid;
    Ct2Positions(grid, n);
    const K nan = std::numeric_limits<K>::quiet_NaN();
    for (int y = 0; y < h; ++y) {
        VectorNT<K> xr, yr;
        clamped.GetRoiView(Roi2d<int>(0, y, w, 1), xr);
        // The output view spans the destination's own width rather than w, so a width that differs
        // from the source reaches Interp1 instead of being cut silently. With samples 0, 0.2, 1 on
        // the grid 0, 0.5, 1, linear interpolation of 0.75 gives 0.6.
        D.GetRoiView(Roi2d<int>(0, y, D.GetWidth(), 1), yr);
        Interp1(grid, C, xr, yr, static_cast<eInterpMethod>(method), static_cast<eInterpFlags>(4097), nan);
    }
}

template <class K>
void Ct2InvertToneCurve(const VectorNT<K>& x, const VectorNT<K>& y, VectorNT<K>& a, VectorNT<K>& b) {
    const int m = x.GetLength();
    // Both results are sized for the case that every pair is kept and are shortened once the count
    // j is known.
    a.Init(m);
    b.Init(m);
    // This must come before the direction test, which reads the first and last elements.
    if (m == 0) return;
    const K* px = x.GetData();
    const K* py = y.GetData();
    // The direction is judged from the two end values alone. A falling curve is scanned from its
    // back, so the selection below can assume rising values in both cases.
    const bool reversed = px[0] > px[m - 1];
    // Index of the i-th element of the scan (reversed order for a falling curve).
    auto at = [&](int i) { return reversed ? m - 1 - i : i; };
    K* pa = a.GetData();
    K* pb = b.GetData();
    int j = 0;
    int first = -1;
    // Finds the end of the leading run that does not rise. For x = 0, 0, 0, 0.5, 0.4, 1 it stops
    // at index 2, so the value 0 is paired with the last position that still gives 0. A constant
    // or one-element x leaves first at -1 and yields no pairs.
    for (int i = 0; i + 1 < m; ++i)
        if (px[at(i + 1)] > px[at(i)]) {
            first = i;
            break;
        }
    if (first >= 0) {
        K last = px[at(first)];
        pa[j] = last;
        pb[j] = py[at(first)];
        ++j;
        // Keeping just values above the last one taken makes the result strictly monotonic, so
        // interpolation never meets two equal abscissas. In the example 0.4 is dropped; with y =
        // 0, 0.2, 0.4, 0.6, 0.8, 1 the result is a = 0, 0.5, 1 and b = 0.4, 0.6, 1. On a flat
        // stretch further in, the element met first in the scan is kept.
        for (int k = first + 1; k < m; ++k)
            if (px[at(k)] > last) {
                last = px[at(k)];
                pa[j] = last;
                pb[j] = py[at(k)];
                ++j;
            }
    }
    a.SetLength(j);
    b.SetLength(j);
    // A falling curve was collected back to front, so the pairs are turned round to follow the
    // curve's own order: x = 1, 0.6, 0 comes out as 1, 0.6, 0.
    if (reversed)
        for (int i = 0; i < j / 2; ++i) {
            std::swap(pa[i], pa[j - 1 - i]);
            std::swap(pb[i], pb[j - 1 - i]);
        }
}

template <class K>
void Ct2ApplyInverseToneCurve(const Array2dT<K>& S, Array2dT<K>& D, const VectorNT<K>& C, int method) {
    const int n = C.GetLength();
    if (n == 0) Fail("At leaset 2 data points are needed");
    Ct2CheckHeights(S, D);
    const int w = S.GetWidth();
    const int h = S.GetHeight();
    if (n == 1) {
        if (w <= 0 || h <= 0) return;
        Array2dT<K> clamped(Size2d<int>(w, h), C1);
        CheckIpp(ippiThreshold_LTValGTVal(S, clamped, K(0), K(0), K(1), K(1)));
        const K g = C.GetData()[0];
        // An exponent of 0 has no reciprocal, so the clamped input is passed on unchanged.
        // Otherwise 1 / g undoes the forward power: with g = 2.2 the exponent is about 0.4545 and
        // 0.218 returns to about 0.5.
        if (g != K(0))
            CheckIpp(ippiPowx(clamped, D, K(1) / g));
        else
            CheckIpp(ippiCopy(clamped, D));
        return;
    }
    VectorNT<K> positions, A, B;
    Ct2Positions(positions, n);
    // The curve is inverted by swapping roles: its sample values become the abscissas and the grid
    // positions become the results.
    Ct2InvertToneCurve(C, positions, A, B);
    const int j = A.GetLength();
    // Once the scan finds a rise it takes at least two pairs, so a count below 2 here means that
    // the samples never rise in scan direction.
    if (j < 2) Fail("At leaset 2 data points are needed");
    // Interp1 takes the pairs ascending: a falling inverted curve is handed over reversed.
    if (A.GetData()[0] > A.GetData()[j - 1]) {
        // Both vectors are reversed in step so that the pairs stay together. Samples 1, 0.4, 0
        // give A = 1, 0.4, 0 and B = 0, 0.5, 1, which become A = 0, 0.4, 1 and B = 1, 0.5, 0; an
        // input of 0.4 still maps to 0.5.
        K* pa = A.GetData();
        K* pb = B.GetData();
        for (int i = 0; i < j / 2; ++i) {
            std::swap(pa[i], pa[j - 1 - i]);
            std::swap(pb[i], pb[j - 1 - i]);
        }
    }
    // The return for empty planes comes after the curve checks, so a constant curve is reported
    // even without pixels.
    if (w <= 0 || h <= 0) return;
    const K nan = std::numeric_limits<K>::quiet_NaN();
    // One row buffer is reused for the clamped values, so this path needs no temporary plane of
    // the full size.
    VectorNT<K> row(w);
    for (int y = 0; y < h; ++y) {
        Array2dT<K> sr;
        VectorNT<K> dr;
        S.GetRoiView(Roi2d<int>(0, y, w, 1), sr);
        D.GetRoiView(Roi2d<int>(0, y, D.GetWidth(), 1), dr);
        CheckIpp(ippiThreshold_LTValGTVal(sr, row, K(0), K(0), K(1), K(1)));
        Interp1(A, B, row, dr, static_cast<eInterpMethod>(method), static_cast<eInterpFlags>(256), nan);
    }
}

}  // namespace

void ApplyToneCurve(const Array2dT<float>& s, Array2dT<float>& d, const VectorNT<float>& c, int method) {
    Ct2ApplyToneCurve(s, d, c, method);
}
void ApplyToneCurve(const Array2dT<double>& s, Array2dT<double>& d, const VectorNT<double>& c, int method) {
    Ct2ApplyToneCurve(s, d, c, method);
}
void ApplyInverseToneCurve(const Array2dT<float>& s, Array2dT<float>& d, const VectorNT<float>& c, int method) {
    Ct2ApplyInverseToneCurve(s, d, c, method);
}
void ApplyInverseToneCurve(const Array2dT<double>& s, Array2dT<double>& d, const VectorNT<double>& c, int method) {
    Ct2ApplyInverseToneCurve(s, d, c, method);
}
void InvertToneCurve(const VectorNT<float>& x, const VectorNT<float>& y, VectorNT<float>& a, VectorNT<float>& b) {
    Ct2InvertToneCurve(x, y, a, b);
}
void InvertToneCurve(const VectorNT<double>& x, const VectorNT<double>& y, VectorNT<double>& a,
                     VectorNT<double>& b) {
    Ct2InvertToneCurve(x, y, a, b);
}

// ---- matrix/TRC operators -----------------------------------------------------------------------

namespace {

// Single-precision copy of a curve; a curve of no samples fails as the conversion of
// length 0 does.
void Ct2CurveCopy(const VectorNT<double>& curve, VectorNT<float>& copy) {
    const int n = curve.GetLength();
    copy.Init(n);
    CheckIpp(n > 0 ? ippsConvert_64f32f(curve.GetData(), copy.GetData(), n) : ippStsSizeErr);
}

void Ct2MatrixCopy(const Array2dT<double>& m, Array2dT<float>& copy) {
    const int w = m.GetWidth();
    const int h = m.GetHeight();
    copy = Array2dT<float>(Size2d<int>(w, h), C1);
    if (w <= 0 || h <= 0) return;
    // Conversion goes row by row because the two matrices may have different strides. Both
    // constructors check the matrix shape before calling this.
    for (int y = 0; y < h; ++y) CheckIpp(ippsConvert_64f32f(m.GetRowData(y), copy.GetRowData(y), w));
}

template <class K>
void Ct2ForwardPlanes(const Array2dT<K>& s0, const Array2dT<K>& s1, const Array2dT<K>& s2, Array2dT<K>& d0,
                      Array2dT<K>& d1, Array2dT<K>& d2, const Array2dT<K>& m, const VectorNT<K>* curves, int method) {
    const Array2dT<K>* s[3] = {&s0, &s1, &s2};
    // The curved channels need planes of their own, because each matrix output mixes all three of
    // them and none may be overwritten early.
    Array2dT<K> t[3];
    for (int c = 0; c < 3; ++c) {
        t[c] = Array2dT<K>(Size2d<int>(s[c]->GetWidth(), s[c]->GetHeight()), C1);
        Ct2ApplyToneCurve(*s[c], t[c], curves[c], method);
    }
    // The curves must come before the matrix. With exponent 2, source (0.5, 1, 0) and a matrix row
    // (0.4, 0.3, 0.2) the output is 0.25 x 0.4 + 0.3 = 0.4; the other order would give 0.5
    // squared, 0.25.
    Ct2MultiplyColorMatrix(m, t[0], t[1], t[2], d0, d1, d2);
}

template <class K>
void Ct2InversePlanes(const Array2dT<K>& s0, const Array2dT<K>& s1, const Array2dT<K>& s2, Array2dT<K>& d0,
                      Array2dT<K>& d1, Array2dT<K>& d2, const Array2dT<K>& m, const VectorNT<K>* curves, int method) {
    const Array2dT<K>* s[3] = {&s0, &s1, &s2};
    Array2dT<K>* d[3] = {&d0, &d1, &d2};
    Array2dT<K> w[3];
    for (int c = 0; c < 3; ++c) w[c] = Array2dT<K>(Size2d<int>(s[c]->GetWidth(), s[c]->GetHeight()), C1);
    // The inverse runs the steps backwards, matrix first. Its products can lie outside [0, 1]; the
    // inverse curve step then clamps them, so such colours do not return to their original values
    // on a round trip.
    Ct2MultiplyColorMatrix(m, s0, s1, s2, w[0], w[1], w[2]);
    for (int c = 0; c < 3; ++c) Ct2ApplyInverseToneCurve(w[c], *d[c], curves[c], method);
}

}  // namespace

template <class T>
CT_MATTRC<T>::CT_MATTRC(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2, const Array2dT<T>& d0,
                        const Array2dT<T>& d1, const Array2dT<T>& d2, const Array2dT<double>& m,
                        const VectorNT<double>& t0, const VectorNT<double>& t1, const VectorNT<double>& t2,
                        int method, int in, int out)
    : CColorTrans<T>(s0, s1, s2, d0, d1, d2, static_cast<eColorSpace>(in), static_cast<eColorSpace>(out)),
      matrix(m),
      interpMethod(method) {
    trc[0] = t0;
    trc[1] = t1;
    trc[2] = t2;
    // The float curves are made once here, so Transform32f converts nothing per block. This loop
    // also runs before the matrix check, so an empty curve is reported first when both are wrong.
    for (int i = 0; i < 3; ++i) Ct2CurveCopy(trc[i], trc32f[i]);
    if ((m.GetWidth() != 3 && m.GetWidth() != 4) || m.GetHeight() != 3) Fail("Illegal color matrix size");
    // The copy is taken after the shape check. Double and float data must describe the same
    // transform, so a change to matrix or trc has to be repeated in its 32f counterpart.
    Ct2MatrixCopy(matrix, matrix32f);
}
template <class T>
void CT_MATTRC<T>::Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1, const Array2dT<double>& s2,
                                Array2dT<double>& d0, Array2dT<double>& d1, Array2dT<double>& d2) {
    // The double path reads the original matrix and curves; the float path below runs the same
    // steps on their rounded copies.
    Ct2ForwardPlanes(s0, s1, s2, d0, d1, d2, matrix, trc, interpMethod);
}
template <class T>
void CT_MATTRC<T>::Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                                Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) {
    Ct2ForwardPlanes(s0, s1, s2, d0, d1, d2, matrix32f, trc32f, interpMethod);
}

template <class T>
CT_Inv_MATTRC<T>::CT_Inv_MATTRC(const Array2dT<T>& s0, const Array2dT<T>& s1, const Array2dT<T>& s2,
                                const Array2dT<T>& d0, const Array2dT<T>& d1, const Array2dT<T>& d2,
                                const Array2dT<double>& m, const VectorNT<double>& t0, const VectorNT<double>& t1,
                                const VectorNT<double>& t2, int method, int in, int out)
    : CColorTrans<T>(s0, s1, s2, d0, d1, d2, static_cast<eColorSpace>(in), static_cast<eColorSpace>(out)),
      interpMethod(method) {
    trc[0] = t0;
    trc[1] = t1;
    trc[2] = t2;
    for (int i = 0; i < 3; ++i) Ct2CurveCopy(trc[i], trc32f[i]);
    // The result plane is allocated with the shape of m before InvertMatrix fills it.
    matrix = Array2dT<double>(Size2d<int>(m.GetWidth(), m.GetHeight()), C1);
    InvertMatrix(m, matrix);
    // This check follows the inversion because it concerns the inverse: a 4 x 4 matrix can be
    // inverted, but it is stopped here. The 3 x 4 form that the forward operator accepts is not
    // square and has no inverse of this kind.
    if (matrix.GetWidth() != 3 || matrix.GetHeight() != 3) Fail("Illegal color matrix size");
    // The inverse is computed in double and rounded afterwards, which loses less than inverting a
    // matrix already rounded to float.
    Ct2MatrixCopy(matrix, matrix32f);
}
template <class T>
void CT_Inv_MATTRC<T>::Transform64f(const Array2dT<double>& s0, const Array2dT<double>& s1,
                                    const Array2dT<double>& s2, Array2dT<double>& d0, Array2dT<double>& d1,
                                    Array2dT<double>& d2) {
    Ct2InversePlanes(s0, s1, s2, d0, d1, d2, matrix, trc, interpMethod);
}
template <class T>
void CT_Inv_MATTRC<T>::Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                                    Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) {
    Ct2InversePlanes(s0, s1, s2, d0, d1, d2, matrix32f, trc32f, interpMethod);
}

// The matrix and curve operators are also instantiated for unsigned char, which the XYZ and
// chromaticity operators above are not.
template class CT_MATTRC<unsigned char>;
template class CT_MATTRC<unsigned short>;
template class CT_MATTRC<float>;
template class CT_MATTRC<double>;
template class CT_Inv_MATTRC<unsigned char>;
template class CT_Inv_MATTRC<unsigned short>;
template class CT_Inv_MATTRC<float>;
template class CT_Inv_MATTRC<double>;
