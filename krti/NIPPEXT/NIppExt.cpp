// The extensions over several IPP calls: complex parts, value searches, flood
// fills and mask subtraction, dot products. They follow the NIPPI conventions for
// size checks and image arguments, and handle IPP's statuses themselves.
#include "NIPPEXT/NIppExt.h"

#include <cstddef>
#include <cstring>

#include "Exception.h"
#include "NIPPCV/NIppcvFloodFill.h"
#include "NIPPEXT/ExtractVals.h"
#include "NIPPI/NIppiArith.h"
#include "NIPPI/NIppiConventions.h"

namespace {

using namespace nippi;

// Row y of plane p of an image's ROI: the plane pointer plus y row steps. Planes of
// an N-dimensional array count here even when its layout is one channel.
template <class T>
const T* PlaneRow(const Array2dT<T>& a, int p, int y) {
    return ImageArg<const T>::Offset(a.GetPlaneData(p), y, a.GetRowStep());
}

// Calls row(y) for every ROI row; any row whose IPP call failed makes the whole
// operation fail with "Ipp Error" after the last row.
template <class F>
void RowsOrIppError(int height, F&& row) {
    bool failed = false;
    for (int y = 0; y < height; ++y) failed |= row(y) != ippStsNoErr;
    Require(!failed, "Ipp Error");
}

// ---- Complex parts ---------------------------------------------------------------

template <class C, class R, class Fn>
void RealParts(const Array2dT<C>& src, Array2dT<R>& dst, Fn fn) {
    CheckSameSize(src, dst, "Size mismatch");
    if (IsEmpty(src)) return;
    const ImageArg<const C> s = In(src);
    const ImageArg<R> d = Out(dst);
    RowsOrIppError(s.size.height, [&](int y) { return fn(s.Row(y), d.Row(y), s.size.width); });
}

// One half of every complex element from a real image: the floats land 8 bytes
// apart, starting at the real (offset 0) or the imaginary part (offset 1).
void FillHalf(const Array2dT<float>& src, Array2dT<Ipp32fc>& dst, int offset) {
    CheckSameSize(src, dst, "Size mismatch");
    if (IsEmpty(src)) return;
    const ImageArg<const float> s = In(src);
    float* d = reinterpret_cast<float*>(dst.GetData()) + offset;
    CheckIpp(ippmCopy_ma_32f_SS(s.data, 0, s.step, sizeof(float), d, 0, dst.GetRowStep(), sizeof(Ipp32fc),
                              s.size.width, s.size.height, 1));
}

template <class T>
void Differences(const VectorNT<T>& src, VectorNT<T>& dst) {
    const int n = src.GetLength();
    Require(n == dst.GetLength() + 1, "sizes mismatch");
    if (n == 1) return;  // one sample has no difference; dst is empty
    Array2dT<T> first, second;
    src.GetRoiView(Roi2d<int>(0, 0, n - 1, 1), first);
    src.GetRoiView(Roi2d<int>(1, 0, n - 1, 1), second);
    CheckIpp(ippiSub(first, second, dst));  // second - first
}

// ---- Searches ------------------------------------------------------------------

const Ipp8u* ByteRow(const Array2dT<unsigned char>& image, int y) {
    return ImageArg<const Ipp8u>::Offset(image.GetData(), y, image.GetRowStep());
}

// First index >= 0 of the value in n elements, -1 for none (also for n <= 0).
int First(const Ipp8u* p, int n, Ipp8u value) {
    int i = -1;
    if (n > 0) ippsFindC_8u(p, n, value, &i);
    return i;
}
int First(const Ipp16u* p, int n, Ipp16u value) {
    int i = -1;
    if (n > 0) ippsFindC_16u(p, n, value, &i);
    return i;
}

// Every hit of the value in a row of n elements, in order; record(k, x) for the
// k-th hit overall. Returns the count after the row.
template <class T, class Record>
int EveryHit(const T* row, int n, T value, int k, Record&& record) {
    for (int s = 0;;) {
        const int i = First(row + s, n - s, value);
        if (i < 0) return k;
        record(k, s + i);
        ++k;
        s += i + 1;
    }
}

void RequireStartColumn(const Point2d<int>& start) {
    Require(start.x >= 0, "Start position is out of range");
}

// The scan of the "next" searches: row start.y from column start.x, then every
// following row from column 0; hit(x, y) decides. A start row outside the ROI
// (negative included) finds nothing.
template <class Hit>
bool ScanFrom(const ArrayN& image, const Point2d<int>& start, Point2d<int>& position, Hit&& hit) {
    RequireStartColumn(start);
    const int width = image.roiWidth;
    const int height = image.roiHeight;
    if (static_cast<unsigned>(start.y) >= static_cast<unsigned>(height)) return false;
    for (int y = start.y, x0 = start.x; y < height; ++y, x0 = 0) {
        for (int x = x0; x < width; ++x)
            if (hit(x, y)) {
                position = Point2d<int>(x, y);
                return true;
            }
    }
    return false;
}

// Every hit row by row, x into xs and the row into ys; base is the ROI start.
template <class T>
int FindSubs(const ArrayN& image, const T* base, T value, CDynamicVector2<int>& xs, CDynamicVector2<int>& ys) {
    int k = 0;
    for (int y = 0; y < image.roiHeight; ++y) {
        const T* row = ImageArg<const T>::Offset(base, y, image.GetRowStep());
        k = EveryHit(row, image.roiWidth, value, k, [&](int index, int x) {
            xs[index] = x;
            ys[index] = y;
        });
    }
    return k;
}

// ---- Flood fill ------------------------------------------------------------------

template <class T>
void Fill(Array2dT<T>& image, int x, int y, T newValue, IppiConnectedComp* region, CVector2<unsigned char>& buffer,
          int connectivity) {
    Require(connectivity == 4 || connectivity == 8, "Illegal value");
    Require(buffer.GetSize() >= FloodFillGetSize(image.GetRoiSize()), "Buffer is too small");
    CheckIpp(ippiFloodFill(image, x, y, newValue, region, buffer.GetData(), connectivity));
}

// ---- Dot products ----------------------------------------------------------------

// The two-image checks: sizes, then the result set to 0, then (float and double)
// equal plane counts. True when there is anything to add.
bool StartDotProd(const ArrayN& a, const ArrayN& b, double* result, bool checkPlanes) {
    CheckSameSize(a, b, "sizes mismatch");
    *result = 0.0;
    if (checkPlanes) Require(a.GetPlanesNum() == b.GetPlanesNum(), "Mismatch Channel type");
    return !IsEmpty(a);
}

template <class T, class RowDot>
void DotProdPlanes(const Array2dT<T>& a, const Array2dT<T>& b, double* result, RowDot rowDot) {
    if (!StartDotProd(a, b, result, true)) return;
    for (int p = 0; p < a.GetPlanesNum(); ++p)
        for (int y = 0; y < a.roiHeight; ++y) {
            double dot = 0.0;
            rowDot(PlaneRow(a, p, y), PlaneRow(b, p, y), a.roiWidth, &dot);
            *result += dot;
        }
}

// The checks of the per-row products: sizes of b, c, d against a; plane counts of
// b and c equal to a's, a of one plane for the four-image form; then one output
// per row and plane. Null for an image the form does not have.
template <class R>
void CheckRows(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>* c,
               const Array2dT<float>* d, const VectorNT<R>& out) {
    CheckSameSize(a, b, "sizes mismatch");
    if (c != nullptr) CheckSameSize(*c, a, "sizes mismatch");
    if (d != nullptr) CheckSameSize(*d, a, "sizes mismatch");
    Require(a.GetPlanesNum() == b.GetPlanesNum(), "Mismatch Channel type");
    if (c != nullptr) Require(c->GetPlanesNum() == a.GetPlanesNum(), "Mismatch Channel type");
    if (d != nullptr) Require(a.GetPlanesNum() == 1, "Mismatch Channel type");
    const long long results = static_cast<long long>(a.roiHeight) * a.GetPlanesNum();
    Require(out.GetLength() == results, "sizes mismatch");
}

// out, row by row and plane after plane: rowResult(p, y, &value) with value
// starting at 0, so a row IPP refuses (empty) gives 0.
template <class R, class RowResult>
void StoreRows(const Array2dT<float>& a, VectorNT<R>& out, RowResult&& rowResult) {
    R* o = out.GetData();
    for (int p = 0; p < a.GetPlanesNum(); ++p)
        for (int y = 0; y < a.roiHeight; ++y) {
            R value = 0;
            rowResult(p, y, &value);
            *o++ = value;
        }
}

IppStatus Dot(const Ipp32f* a, const Ipp32f* b, int n, Ipp32f* r) { return ippsDotProd_32f(a, b, n, r); }
IppStatus Dot(const Ipp32f* a, const Ipp32f* b, int n, Ipp64f* r) { return ippsDotProd_32f64f(a, b, n, r); }

template <class R>
void Rows2(const Array2dT<float>& a, const Array2dT<float>& b, VectorNT<R>& out) {
    CheckRows<R>(a, b, nullptr, nullptr, out);
    StoreRows(a, out, [&](int p, int y, R* v) { Dot(PlaneRow(a, p, y), PlaneRow(b, p, y), a.roiWidth, v); });
}

template <class R>
void Rows3(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c, VectorNT<R>& out) {
    CheckRows<R>(a, b, &c, nullptr, out);
    const int w = a.roiWidth;
    VectorNT<float> product(w);
    StoreRows(a, out, [&](int p, int y, R* v) {
        ippsMul_32f(PlaneRow(b, p, y), PlaneRow(c, p, y), product.GetData(), w);
        Dot(PlaneRow(a, p, y), product.GetData(), w, v);
    });
}

}  // namespace

// ---- Complex parts and first differences ----------------------------------------

IppStatus Conj(Array2dT<Ipp32fc>& image) {
    const ImageArg<Ipp32fc> a = Out(image);
    for (int y = 0; y < a.size.height; ++y) {
        Ipp32fc* row = a.Row(y);
        for (int x = 0; x < a.size.width; ++x) row[x].im = 0.0f - row[x].im;
    }
    return ippStsNoErr;
}

void CplxToReal(const Array2dT<Ipp32fc>& src, Array2dT<float>& re, Array2dT<float>& im) {
    CheckSameSize(src, re, "Size mismatch");
    CheckSameSize(src, im, "Size mismatch");
    if (IsEmpty(src)) return;
    const ImageArg<const Ipp32fc> s = In(src);
    const ImageArg<float> r = Out(re);
    const ImageArg<float> i = Out(im);
    RowsOrIppError(s.size.height,
                   [&](int y) { return ippsCplxToReal_32fc(s.Row(y), r.Row(y), i.Row(y), s.size.width); });
}

void Real(const Array2dT<Ipp32fc>& src, Array2dT<float>& dst) { RealParts(src, dst, ippsReal_32fc); }
void Real(const Array2dT<Ipp64fc>& src, Array2dT<double>& dst) { RealParts(src, dst, ippsReal_64fc); }

void RealToCplx(const Array2dT<float>& src, Array2dT<Ipp32fc>& dst) { FillHalf(src, dst, 0); }
void ImagToCplx(const Array2dT<float>& src, Array2dT<Ipp32fc>& dst) { FillHalf(src, dst, 1); }

void Diff(const VectorNT<float>& src, VectorNT<float>& dst) { Differences(src, dst); }
void Diff(const VectorNT<double>& src, VectorNT<double>& dst) { Differences(src, dst); }

// ---- Value search and replacement -----------------------------------------------

bool FindValue(const Array2dT<unsigned char>& image, unsigned char value) {
    Point2d<int> unused;
    return FindFirstValue(image, unused, value);
}

bool FindFirstValue(const Array2dT<unsigned char>& image, Point2d<int>& position, unsigned char value) {
    for (int y = 0; y < image.roiHeight; ++y) {
        const int i = First(ByteRow(image, y), image.roiWidth, value);
        if (i >= 0) {
            position = Point2d<int>(i, y);
            return true;
        }
    }
    return false;
}

bool FindNextValue(const Array2dT<unsigned char>& image, Point2d<int>& position, const Point2d<int>& start,
                   unsigned char value) {
    RequireStartColumn(start);
    if (static_cast<unsigned>(start.y) >= static_cast<unsigned>(image.roiHeight)) return false;
    for (int y = start.y, x0 = start.x; y < image.roiHeight; ++y, x0 = 0) {
        const int i = First(ByteRow(image, y) + (x0 < image.roiWidth ? x0 : 0), image.roiWidth - x0, value);
        if (i >= 0) {
            position = Point2d<int>(x0 + i, y);
            return true;
        }
    }
    return false;
}

bool FindNextPositive(const Array2dT<float>& image, Point2d<int>& position, const Point2d<int>& start) {
    const ImageArg<const float> a = In(image);
    return ScanFrom(image, start, position, [&](int x, int y) { return a.Row(y)[x] > 0.0f; });
}

bool FindNextPositive(const Array2dT<float>& image, const Array2dT<unsigned char>& mask, Point2d<int>& position,
                      const Point2d<int>& start) {
    CheckSizes(image, mask, "Src, Mask");
    const ImageArg<const float> a = In(image);
    const ImageArg<const unsigned char> m = In(mask);
    return ScanFrom(image, start, position,
                    [&](int x, int y) { return a.Row(y)[x] > 0.0f && m.Row(y)[x] != 0; });
}

bool GetValueBoundingBox(const Array2dT<unsigned char>& image, Roi2d<int>& box, unsigned char value) {
    const int width = image.roiWidth;
    int minX = width, minY = image.roiHeight, maxX = 0, maxY = 0;
    bool found = false;
    for (int y = 0; y < image.roiHeight; ++y) {
        const Ipp8u* row = ByteRow(image, y);
        const int first = First(row, width, value);
        if (first < 0) continue;
        found = true;
        if (y < minY) minY = y;
        if (first < minX) minX = first;
        int last = -1;
        ippsFindRevC_8u(row, width, value, &last);
        if (last >= 0) {
            if (last > maxX) maxX = last;
            if (y > maxY) maxY = y;
        }
    }
    box = Roi2d<int>(minX, minY, maxX - minX + 1, maxY - minY + 1);
    return found;
}

// Every pixel is compared: a sum of the pixels cannot tell 1 and 3 from 2 and 2,
// and width x height x value overflows an int on large images.
bool IsAllValue(const Array2dT<unsigned char>& image, unsigned char value) {
    const int width = image.roiWidth;
    for (int y = 0; y < image.roiHeight; ++y) {
        const Ipp8u* row = ByteRow(image, y);
        for (int x = 0; x < width; ++x)
            if (row[x] != value) return false;
    }
    return true;
}

int FindValueIndices(const VectorNT<unsigned char>& vector, unsigned char value, CDynamicVector2<int>& indices) {
    return EveryHit(vector.GetData(), vector.GetLength(), value, 0, [&](int k, int i) { indices[k] = i; });
}

int FindValueIndices(const ArrayNT<unsigned char>& array, unsigned char value, CDynamicVector2<int>& indices) {
    if (array.GetDimsNum() == 0) return 0;
    // Rows must follow each other without gaps for a storage index to be a linear
    // index; a one-dimensional array is one row.
    const int rowLength = array.GetDimsNum() == 1 ? array.GetDim(0) : array.GetStep(1);
    Require(array.roiWidth == rowLength, "Linear index cannot be applied");
    // The storage from the memory start, bounded by the end of the buffer.
    const unsigned char* data = array.ArrayNT<unsigned char>::GetData();
    long long count = array.GetNumEl();
    if (array.memBase != nullptr && array.memData > array.memBase) count -= array.memData - array.memBase;
    if (count <= 0) return 0;
    return EveryHit(data, static_cast<int>(count), value, 0, [&](int k, int j) { indices[k] = j; });
}

int FindValueSubs(const Array2dT<unsigned char>& image, unsigned char value, CDynamicVector2<int>& xs,
                  CDynamicVector2<int>& ys) {
    return FindSubs<Ipp8u>(image, image.GetData(), value, xs, ys);
}

int FindValueSubs(const Array2dT<short>& image, unsigned short value, CDynamicVector2<int>& xs,
                  CDynamicVector2<int>& ys) {
    // The same memory seen as unsigned 16-bit values: the search compares bits.
    return FindSubs<Ipp16u>(image, reinterpret_cast<const Ipp16u*>(image.GetData()), value, xs, ys);
}

void SetValueAtSubs(Array2dT<unsigned char>& image, const CDynamicVector2<int>& xs, const CDynamicVector2<int>& ys,
                    unsigned char value) {
    const int n = xs.GetSize();
    Require(ys.GetSize() == n, "Sizes mismatch");
    const int columns = image.roiWidth * GetPixelChannelsNum(image.GetChannelType());
    for (int k = 0; k < n; ++k)
        Require(xs[k] >= 0 && xs[k] < columns && ys[k] >= 0 && ys[k] < image.roiHeight, "Index out of range");
    const ImageArg<unsigned char> a = Out(image);
    for (int k = 0; k < n; ++k) a.Row(ys[k])[xs[k]] = value;
}

void SetValueAtSubs(Array2dT<unsigned char>& image, const VectorNT<int>& xs, const VectorNT<int>& ys,
                    unsigned char value) {
    const int n = xs.GetLength();
    Require(ys.GetLength() == n, "Sizes mismatch");
    const int* x = xs.GetData();
    const int* y = ys.GetData();
    for (int k = 0; k < n; ++k) Require(IsInMemory(image, x[k], y[k]), "Index out of range");
    unsigned char* base = image.ArrayNT<unsigned char>::GetData();
    for (int k = 0; k < n; ++k) ImageArg<unsigned char>::Offset(base, y[k], image.GetRowStep())[x[k]] = value;
}

void ReplaceValue(Array2dT<unsigned char>& image, unsigned char oldValue, unsigned char newValue) {
    const ImageArg<unsigned char> a = Out(image);
    if (IsEmpty(image)) return;
    for (int y = 0; y < a.size.height; ++y) ippsReplaceC_8u(a.Row(y), a.Row(y), a.size.width, oldValue, newValue);
}

bool IsUnique(const VectorNT<int>& values) {
    const int n = values.GetLength();
    VectorNT<int> sorted(n);
    if (n > 0) sorted.CopyRoi(values);
    if (n < 2) return true;
    CheckIpp(ippsSortAscend_32s_I(sorted.GetData(), n));
    const int* v = sorted.GetData();
    for (int i = 1; i < n; ++i)
        if (v[i] == v[i - 1]) return false;
    return true;
}

// ---- Flood fill and mask subtraction --------------------------------------------

void FloodFill(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue, IppiConnectedComp* region,
               CVector2<unsigned char>& buffer, int connectivity) {
    Fill(image, x, y, newValue, region, buffer, connectivity);
}
void FloodFill(Array2dT<float>& image, int x, int y, float newValue, IppiConnectedComp* region,
               CVector2<unsigned char>& buffer, int connectivity) {
    Fill(image, x, y, newValue, region, buffer, connectivity);
}
void FloodFill8(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue, IppiConnectedComp* region,
                CVector2<unsigned char>& buffer) {
    Fill(image, x, y, newValue, region, buffer, 8);
}
void FloodFill4(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue, IppiConnectedComp* region,
                CVector2<unsigned char>& buffer) {
    Fill(image, x, y, newValue, region, buffer, 4);
}

int FloodFillGetSize(const Size2d<int>& roiSize) {
    int size = 0;
    CheckIpp(ippiFloodFillGetSize(roiSize, &size, 1));  // the plain fill's query
    return size;
}

void AndNot(const Array2dT<unsigned char>& src, const Array2dT<unsigned char>& mask, Array2dT<unsigned char>& dst) {
    CheckSizes(src, dst);
    CheckSizes(mask, dst);
    if (IsEmpty(src)) return;
    const ImageArg<const Ipp8u> s = In(src);
    const ImageArg<const Ipp8u> m = In(mask);
    const ImageArg<Ipp8u> d = Out(dst);
    const int w = s.size.width;
    CVector2<unsigned char> notMask(w);
    for (int y = 0; y < s.size.height; ++y) {
        ippsNot_8u(m.Row(y), notMask.GetData(), w);
        ippsAnd_8u(s.Row(y), notMask.GetData(), d.Row(y), w);
    }
}

// ---- Dot products ---------------------------------------------------------------

void DotProd(const Array2dT<unsigned char>& a, const Array2dT<unsigned char>& b, double* result) {
    if (!StartDotProd(a, b, result, false)) return;
    const int w = a.roiWidth;
    VectorNT<unsigned short> products(w);
    const int step = w * static_cast<int>(sizeof(unsigned short));
    for (int y = 0; y < a.roiHeight; ++y) {
        ippsMul_8u16u(PlaneRow(a, 0, y), PlaneRow(b, 0, y), products.GetData(), w);
        double sum = 0.0;
        ippiSum_16u_C1R(products.GetData(), step, IppiSize{w, 1}, &sum);
        *result += sum;
    }
}

void DotProd(const Array2dT<unsigned short>& a, const Array2dT<unsigned short>& b, double* result) {
    if (!StartDotProd(a, b, result, false)) return;
    const int w = a.roiWidth;
    VectorNT<float> fa(w), fb(w);
    double total = 0.0;
    for (int y = 0; y < a.roiHeight; ++y) {
        ippsConvert_16u32f(PlaneRow(a, 0, y), fa.GetData(), w);
        ippsConvert_16u32f(PlaneRow(b, 0, y), fb.GetData(), w);
        double dot = 0.0;
        ippsDotProd_32f64f(fa.GetData(), fb.GetData(), w, &dot);
        total += dot;
    }
    *result = total;
}

void DotProd(const Array2dT<float>& a, const Array2dT<float>& b, double* result) {
    DotProdPlanes(a, b, result, ippsDotProd_32f64f);
}

void DotProd(const Array2dT<double>& a, const Array2dT<double>& b, double* result) {
    DotProdPlanes(a, b, result, ippsDotProd_64f);
}

void DotProd(const VectorNT<float>& a, const VectorNT<double>& b, double* result) {
    const int n = a.GetLength();
    Require(b.GetLength() == n, "sizes mismatch");
    const float* x = a.GetData();
    const double* y = b.GetData();
    double total = 0.0;
    *result = total;
    for (int i = 0; i < n; ++i) {
        total += static_cast<double>(x[i]) * y[i];
        *result = total;
    }
}

void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, VectorNT<float>& out) { Rows2(a, b, out); }
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, VectorNT<double>& out) { Rows2(a, b, out); }
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c, VectorNT<float>& out) {
    Rows3(a, b, c, out);
}
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c,
                 VectorNT<double>& out) {
    Rows3(a, b, c, out);
}
void DotProdRows(const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c,
                 const Array2dT<float>& d, VectorNT<double>& out) {
    CheckRows<double>(a, b, &c, &d, out);
    const int w = a.roiWidth;
    VectorNT<float> product(w);
    StoreRows(a, out, [&](int, int y, double* v) {
        ippsMul_32f(PlaneRow(b, 0, y), PlaneRow(c, 0, y), product.GetData(), w);
        ippsMul_32f_I(PlaneRow(d, 0, y), product.GetData(), w);
        ippsDotProd_32f64f(PlaneRow(a, 0, y), product.GetData(), w, v);
    });
}
