// Local standard deviation (see StdFilt.h): two single-precision neighbourhood
// filterings, of the values and of their squares (box means for an all-ones mask), their
// difference clamped at 0 and its square root, in bands of rows shared out over the
// thread pool.
#include "Filters/StdFilt.h"

#include <cmath>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Margins2d.h"
#include "NIPPI/NIppiArith.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiCompare.h"
#include "NIPPI/NIppiFilter.h"
#include "NIPPI/NIppiMath.h"
#include "Point2d.h"
#include "Size2d.h"

namespace {

constexpr int kStdBandRows = 64;

void StdVerify(IppStatus status) { Exception::VerifyIPP(status, __FILE__, __LINE__); }

// The box mean: out(x, y) = the mean of the w x h window of `in` whose corner lies a
// before (x, y) (in's memory holds the margins the windows reach), window by window:
// the sums of the window's columns down its rows, then across its columns, in double,
// divided by w h and rounded to single precision. Integer values sum exactly, giving
// the platform box filter's means; and a NaN or an infinity stays in the means of the
// windows that hold it (running sums would carry it along the rows after it).
// The same for the 3 x 3 window, its terms in that order in one pass along the row.
void StdBoxMean3x3(const Array2dT<float>& in, Array2dT<float>& out) {
    const int W = in.GetWidth(), rows = in.GetHeight();
    std::vector<double> column(static_cast<std::size_t>(W) + 2);
    double* c = column.data();
    for (int y = 0; y < rows; ++y) {
        const float* r0 = in.GetRowData(y - 1) - 1;
        const float* r1 = in.GetRowData(y) - 1;
        const float* r2 = in.GetRowData(y + 1) - 1;
        for (int k = 0; k < W + 2; ++k) c[k] = (static_cast<double>(r0[k]) + r1[k]) + r2[k];
        float* o = out.GetRowData(y);
        for (int x = 0; x < W; ++x) o[x] = static_cast<float>(((c[x] + c[x + 1]) + c[x + 2]) / 9.0);
    }
}

void StdBoxMean(const Array2dT<float>& in, Array2dT<float>& out, int w, int h, const Point2d<int>& a) {
    if (w == 3 && h == 3) {
        StdBoxMean3x3(in, out);
        return;
    }
    const int W = in.GetWidth(), rows = in.GetHeight();
    const std::size_t span = static_cast<std::size_t>(W) + w - 1;
    std::vector<double> column(span), across(static_cast<std::size_t>(W));
    double* c = column.data();
    double* sum = across.data();
    const double area = static_cast<double>(w) * h;
    for (int y = 0; y < rows; ++y) {
        const float* first = in.GetRowData(y - a.y) - a.x;
        for (std::size_t k = 0; k < span; ++k) c[k] = first[k];
        for (int j = 1; j < h; ++j) {
            const float* r = in.GetRowData(y - a.y + j) - a.x;
            for (std::size_t k = 0; k < span; ++k) c[k] += r[k];
        }
        // The columns of every window from its first one on, a pass along the row each.
        for (int x = 0; x < W; ++x) sum[x] = c[x];
        for (int i = 1; i < w; ++i) {
            const double* ci = c + i;
            for (int x = 0; x < W; ++x) sum[x] += ci[x];
        }
        float* o = out.GetRowData(y);
        for (int x = 0; x < W; ++x) o[x] = static_cast<float>(sum[x] / area);
    }
}

}  // namespace

void StdFilt(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask) {
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const Point2d<int> a(w / 2, h / 2);
    Exception::Verify(src.isFilterable(Size2d<int>(w, h), a), "Filter kernel exceeding image borders", __FILE__,
                      __LINE__, 0);
    Exception::Verify(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight(), "Sizes mismatch",
                      __FILE__, __LINE__, 0);
    // K: the mask as 0.0 / 1.0; S: its sum, the number of set elements.
    Array2dT<float> k(Size2d<int>(w, h), C1);
    double s = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            k.GetRowData(j)[i] = mask.GetRowData(j)[i] != 0 ? 1.0f : 0.0f;
            s += k.GetRowData(j)[i];
        }
    Exception::Verify(s >= 2, "Mask must contain more than one element", __FILE__, __LINE__, 0);
    const double n = static_cast<double>(w) * h;
    const bool box = s == n;
    // The general route's kernels, scaled by sqrt(1 / (S (S - 1))) for the values and by
    // 1 / (S - 1) for the squares; the platform filter applies its kernel turned by half a
    // turn, so it is handed the mask turned that way.
    Array2dT<float> k1(Size2d<int>(w, h), C1), k2(Size2d<int>(w, h), C1);
    const float f1 = static_cast<float>(std::sqrt(1.0 / (s * (s - 1)))), f2 = static_cast<float>(1.0 / (s - 1));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const float v = k.GetRowData(h - 1 - j)[w - 1 - i];
            k1.GetRowData(j)[i] = v * f1;
            k2.GetRowData(j)[i] = v * f2;
        }
    // The box route's factors N^2 / (S (S - 1)) and N / (S - 1).
    const float meanFactor = static_cast<float>(n * n / (s * (s - 1))), squareFactor = static_cast<float>(n / (s - 1));
    const int W = src.GetWidth();
    // A band reads its rows and the margins' and writes its rows through a few passes.
    const ElementWork rowWork{40.0 * W, 1.0};
    RunRowBands(src.GetHeight(), kStdBandRows, rowWork, [&](int first, int rows) {
        Array2dT<float> in, d;
        src.GetRoiView(Roi2d<int>(0, first, W, rows), in);
        dst.GetRoiView(Roi2d<int>(0, first, W, rows), d);
        // B: the mean term.
        Array2dT<float> b(Size2d<int>(W, rows), C1);
        if (box) {
            StdBoxMean(in, b, w, h, a);
            StdVerify(ippiSqr(b));
            StdVerify(ippiMulC(b, meanFactor));
        } else {
            StdVerify(ippiFilter(in, b, k1, a));
            StdVerify(ippiSqr(b));
        }
        // Q: the squares of the band's rows and of the margins its windows reach.
        Array2dT<float> q(Size2d<int>(W, rows), Margins2d(a.x, w - a.x - 1, a.y, h - a.y - 1), C1);
        Array2dT<float> reach, qMemory;
        src.GetRoiView(Roi2d<int>(-a.x, first - a.y, W + w - 1, rows + h - 1), reach);
        q.GetMemView(qMemory);
        StdVerify(ippiSqr(reach, qMemory));
        // D: the second-moment term, then D - B clamped at 0 and its square root.
        if (box) {
            StdBoxMean(q, d, w, h, a);
            StdVerify(ippiMulC(d, squareFactor));
        } else {
            StdVerify(ippiFilter(q, d, k2, a));
        }
        StdVerify(ippiSub(b, d));
        StdVerify(ippiThreshold(d, 0.0f, ippCmpLess));
        StdVerify(ippiSqrt(d));
    });
}
