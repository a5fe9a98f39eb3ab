// Translation model: (x, y) -> (x + p0, y + p1). The warp copies a window of the
// source centred at the template centre plus the offset and the shift.
#include <cmath>

#include "LK/LKModel.h"
#include "LK/LKShared.h"
#include "NIPPI/NIppiBorder.h"


// The shift is narrowed to float once, before the loops, so every point moves by exactly the same
// amount.
void LKTranslate::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                                  Array2dT<float>& yOut, const VectorNT<double>& params) const {
    LKRequireSameSize(x, y, xOut, yOut);
    LKRequireParams(params, 2);
    const float tx = static_cast<float>(params.GetData()[0]);
    const float ty = static_cast<float>(params.GetData()[1]);
    for (int i = 0; i < x.GetHeight(); ++i) {
        const float* xi = x.GetRowData(i);
        const float* yi = y.GetRowData(i);
        float* u = xOut.GetRowData(i);
        float* v = yOut.GetRowData(i);
        for (int j = 0; j < x.GetWidth(); ++j) {
            u[j] = xi[j] + tx;
            v[j] = yi[j] + ty;
        }
    }
}

// Weighted mean of the coordinate differences, which is the weighted least-squares shift.
// Differences of 2 and 6 with weights 3 and 1 give (6 + 6) / 4 = 3. The weights need not be
// normalised, but their sum must not be 0, since it is the divisor.
void LKTranslate::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                              const VectorNT<float>& y2, const VectorNT<double>& weights,
                              VectorNT<double>& params) const {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequireParams(params, 2);
    const int n = x1.GetLength();
    LKRequire(weights.GetLength() == n, "sizes mismatch");
    double total = 0.0, sx = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i) total += weights.GetData()[i];
    for (int i = 0; i < n; ++i) {
        const float w = static_cast<float>(weights.GetData()[i]);
        const float dx = x2.GetData()[i] - x1.GetData()[i];
        const float dy = y2.GetData()[i] - y1.GetData()[i];
        sx += static_cast<double>(dx) * w;
        sy += static_cast<double>(dy) * w;
    }
    params.GetData()[0] = sx / total;
    params.GetData()[1] = sy / total;
}

namespace {

// The least-squares shift is the mean difference between target and source. Differences are taken
// in the precision of the points and summed in double, which limits rounding over long vectors.
template <class T>
void TranslateFitMeans(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                       VectorNT<double>& params) {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequireParams(params, 2);
    const int n = x1.GetLength();
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i) {
        const T dx = x2.GetData()[i] - x1.GetData()[i];
        const T dy = y2.GetData()[i] - y1.GetData()[i];
        sx += dx;
        sy += dy;
    }
    // For empty vectors the divisor is 1, so the fit returns a zero shift instead of 0 / 0.
    const double count = n > 1 ? n : 1;
    params.GetData()[0] = sx / count;
    params.GetData()[1] = sy / count;
}

template <class T>
void TranslateWarp(const LKTranslate& model, const Array2dT<T>& src, Array2dT<T>& dst, const double* p) {
    // The centre lies at (size - 1) / 2 because pixels are counted from 0: 2 for a width of 5, 1.5
    // for a width of 4.
    const float halfW = static_cast<float>(dst.GetWidth() - 1) * 0.5f;
    const float halfH = static_cast<float>(dst.GetHeight() - 1) * 0.5f;
    // With a template 5 wide, OffsetX = 10 and p0 = 0.25, the centre is 2 + 10 + 0.25 = 12.25, so
    // template column 0 corresponds to source x = 10.25. The fraction is kept, as the copy
    // interpolates between pixels.
    const Point2d<float> centre(static_cast<float>(halfW + model.OffsetX + p[0]),
                                static_cast<float>(halfH + model.OffsetY + p[1]));
    Point2d<int> lo, hi;
    // The call also reports bounds in lo and hi, which are not used further; only its status is
    // checked.
    LKCheckIpp(ippiCopySubpixIntersect(src, dst, centre, lo, hi));
}

// Output view of column `column` (1 wide, h high) of out.
void TranslateColumnView(const Array2dT<float>& out, int column, int h, ArrayNT<float>& view) {
    // The view has to share the pixels of out: the row fits store their results through it and
    // copy nothing back.
    out.GetRoiView(Roi2d<int>(column, 0, 1, h), view);
}

}  // namespace

void LKTranslate::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                      const VectorNT<double>& y2, VectorNT<double>& params) const {
    TranslateFitMeans(x1, y1, x2, y2, params);
}

void LKTranslate::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                      const VectorNT<float>& y2, VectorNT<double>& params) const {
    TranslateFitMeans(x1, y1, x2, y2, params);
}

// A shift is a length in pixels, so it grows with the image: (8, -4) with factor 0.5 becomes (4,
// -2).
void LKTranslate::RescaleParameters(VectorNT<double>& params, double factor) const {
    LKRequireParams(params, 2);
    params.GetData()[0] *= factor;
    params.GetData()[1] *= factor;
}

// The new model comes from the default constructor and is given none of this object's offsets. The
// caller owns the returned pointer.
LKModel* LKTranslate::CreateNew() const { return new LKTranslate(); }

// Rows are the output coordinates and columns the parameters. Each parameter moves its own
// coordinate one for one, so the table is the identity matrix at every pixel, whatever the
// position.
void LKTranslate::GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const {
    LKFillJacobianCell(jacobian, 0, 0, size, [](float, float) { return 1.0f; });
    LKFillJacobianCell(jacobian, 1, 0, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 1, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 1, size, [](float, float) { return 1.0f; });
}

void LKTranslate::Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                       const VectorNT<double>& params) const {
    LKRequireParams(params, 2);
    TranslateWarp(*this, src, dst, params.GetData());
}
void LKTranslate::Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                       const VectorNT<double>& params) const {
    LKRequireParams(params, 2);
    TranslateWarp(*this, src, dst, params.GetData());
}
// No length is available for the raw pointer; the warp reads two values from it.
void LKTranslate::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const {
    TranslateWarp(*this, src, dst, params);
}

// Composing with the inverse of a shift is a subtraction: p = 3 with an increment of 0.5 becomes
// 2.5. Parameter sets beyond the number of increments are left untouched.
void LKTranslate::UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const {
    LKRequire(params.GetSize() >= increments.GetSize(), "Sizes mismatch");
    for (int i = 0; i < increments.GetSize(); ++i) {
        params[i][0] -= increments[i][0];
        params[i][1] -= increments[i][1];
    }
}

void LKTranslate::UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const {
    // The loop runs over the whole parameter vector, so the increment must have exactly the same
    // length, not merely two values.
    LKRequire(increment.GetLength() == params.GetLength(), "Sizes mismatch");
    for (int i = 0; i < params.GetLength(); ++i) params.GetData()[i] -= increment.GetData()[i];
}

// Fits one translation per row: the columns of row j are its point pairs, and the mean shifts go
// to columns 0 and 1 of row j in out. The size check covers only the four inputs, so out must
// provide at least two columns and as many rows as they have.
void LKTranslate::FitRows(const Array2dT<float>& X1, const Array2dT<float>& Y1, const Array2dT<float>& X2,
                          const Array2dT<float>& Y2, Array2dT<float>& out) const {
    LKRequireSameSize(X1, Y1, X2, Y2);
    const int w = X1.GetWidth();
    const int h = X1.GetHeight();
    Array2dT<float> c0, c1;
    TranslateColumnView(out, 0, h, c0);
    TranslateColumnView(out, 1, h, c1);
    // Rows of width 0 get a zero shift, as empty vectors do in TranslateFitMeans.
    const float count = static_cast<float>(w > 1 ? w : 1);
    for (int j = 0; j < h; ++j) {
        float sx = 0.0f, sy = 0.0f;
        for (int i = 0; i < w; ++i) {
            sx += X2.GetRowData(j)[i] - X1.GetRowData(j)[i];
            sy += Y2.GetRowData(j)[i] - Y1.GetRowData(j)[i];
        }
        c0.GetRowData(j)[0] = sx / count;
        c1.GetRowData(j)[0] = sy / count;
    }
}

// Weighted counterpart of FitRows with the same layout of out; W holds one weight per point pair.
// Each row is divided by its own weight sum, so weights need not be comparable between rows.
void LKTranslate::FitRowsWeighted(const Array2dT<float>& X1, const Array2dT<float>& Y1, const Array2dT<float>& X2,
                                  const Array2dT<float>& Y2, const Array2dT<float>& W, Array2dT<float>& out) const {
    LKRequireSameSize(X1, Y1, X2, Y2);
    LKRequire(W.GetRoiSize() == X1.GetRoiSize(), "Sizes mismatch");
    const int w = X1.GetWidth();
    const int h = X1.GetHeight();
    Array2dT<float> c0, c1;
    TranslateColumnView(out, 0, h, c0);
    TranslateColumnView(out, 1, h, c1);
    for (int j = 0; j < h; ++j) {
        // The sums restart for each row, and the zero test follows the summing, so the results of
        // earlier rows are already in out when it reports a row. A row of width 0 also sums to 0
        // and is reported, where FitRows stores a zero shift.
        float s = 0.0f, sx = 0.0f, sy = 0.0f;
        for (int i = 0; i < w; ++i) {
            const float q = W.GetRowData(j)[i];
            s += q;
            sx += (X2.GetRowData(j)[i] - X1.GetRowData(j)[i]) * q;
            sy += (Y2.GetRowData(j)[i] - Y1.GetRowData(j)[i]) * q;
        }
        // A row whose weights sum to 0 has no translation.
        if (s == 0.0f) LKCheckIpp(ippStsDivByZero);
        c0.GetRowData(j)[0] = sx / s;
        c1.GetRowData(j)[0] = sy / s;
    }
}
