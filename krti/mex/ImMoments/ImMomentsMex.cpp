// ImMomentsMex(Image[, Kind]) -> moments of a two-dimensional image up to order three.
// Kind ("Spatial" default, "Central", "Hu"; any letter case, before or after the
// image): a 4 x 4 double matrix whose element (i, j) is the total of
// v * c^(i-1) * r^(j-1) (r, c the 1-based row and column; about the centroid for
// "Central"), NaN where i + j > 5; or Hu's seven invariants as a 7 x 1 column.
// Image: uint8, int8, uint16, int16, single or double, real, 2-D, not 0 x 0 (int8 and
// int16 are read through single precision); other numeric classes "Unsupported type".
#include "mex/ImMoments/ImMomentsMex.h"

#include <cmath>
#include <limits>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Moments.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiCopy.h"
#include "TypesConversion/CreateMyNdArray.h"

namespace {

// Quiet NaN marks the entries with p + q > 3, which are not computed; being quiet, it passes
// through copies and arithmetic without trapping.
const double kImMomentsNaN = std::numeric_limits<double>::quiet_NaN();

void ImMomentsFillNaN(Array2dT<double>& a) {
    for (int y = 0; y < a.roiHeight; ++y)
        for (int x = 0; x < a.roiWidth; ++x) a.GetRowData(y)[x] = kImMomentsNaN;
}

// R(x = q, y = p).
inline double& ImMomentsAt(Array2dT<double>& R, int p, int q) { return R.GetRowData(p)[q]; }

// R becomes a single row of seven values. The Mex entry sizes its output from R, so this shape is
// what ends up as the 7 x 1 column.
void ImMomentsStoreHu(const double* hu, Array2dT<double>& R) {
    R.Init(Size2d<int>(7, 1), C1);
    for (int k = 0; k < 7; ++k) R.GetRowData(0)[k] = hu[k];
}

// Hu's invariants of the normalised central moments e(p, q) = eta[p][q].
void ImMomentsHu(const double eta[4][4], double* phi) {
    // Orders two and three alone are read, so the NaN filler that eta holds at p + q > 3 never
    // reaches phi.
    const double e20 = eta[2][0], e02 = eta[0][2], e11 = eta[1][1];
    const double e30 = eta[3][0], e03 = eta[0][3], e21 = eta[2][1], e12 = eta[1][2];
    // Third-order combinations shared by phi[2] to phi[6]; a change to one of them alters several
    // invariants at once.
    const double a = e30 + e12, b = e21 + e03;
    const double c = e30 - 3 * e12, d = 3 * e21 - e03;
    phi[0] = e20 + e02;
    phi[1] = (e20 - e02) * (e20 - e02) + 4 * e11 * e11;
    phi[2] = c * c + d * d;
    phi[3] = a * a + b * b;
    phi[4] = c * a * (a * a - 3 * b * b) + d * b * (3 * a * a - b * b);
    phi[5] = (e20 - e02) * (a * a - b * b) + 4 * e11 * a * b;
    // Mirroring the image in x negates a, c and e11 but not b and d, so this value changes sign
    // while the other six stay the same.
    phi[6] = d * a * (a * a - 3 * b * b) - c * b * (3 * a * a - b * b);
}

}  // namespace

template <class T>
void ComputeImMoments(const Array2dT<T>& image, int kind, Array2dT<double>& R) {
    CMoments<T> moments;
    moments.ComputeMoments(image);
    // Hu's invariants come ready from CMoments and need neither the 4 x 4 table nor the origin
    // shift below.
    if (kind == 2) {
        const CVector2<double> hu = moments.GetHuMoments();
        ImMomentsStoreHu(hu.GetData(), R);
        return;
    }
    // Q keeps the moments as CMoments returns them, apart from R: the shifted sums below reuse low
    // orders many times, so working in place would read entries that were already replaced.
    Array2dT<double> Q(Size2d<int>(4, 4), C1);
    ImMomentsFillNaN(Q);
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q)
            ImMomentsAt(Q, p, q) = kind == 0 ? moments.GetSpatialMoment(p, q) : moments.GetCentralMoment(p, q);
    R.Init(Size2d<int>(4, 4), C1);
    ImMomentsFillNaN(R);
    if (kind == 1) {
        for (int p = 0; p <= 3; ++p)
            for (int q = 0; p + q <= 3; ++q) ImMomentsAt(R, p, q) = ImMomentsAt(Q, p, q);
        return;
    }
    // Moments about the point one pixel before the first: binomial sums of the
    // moments about the first pixel.
    auto M = [&](int p, int q) { return ImMomentsAt(Q, p, q); };
    // Each entry expands (x + 1)^p (y + 1)^q, moving the count of columns and rows from 0 to 1.
    // For a single pixel of value 5 at x = 2, y = 0: M(0, 0) = 5, M(1, 0) = 10, M(2, 0) = 20, so
    // R(1, 0) = 15 = 5 * 3 and R(2, 0) = 5 + 20 + 2 * 10 = 45 = 5 * 9.
    ImMomentsAt(R, 0, 0) = M(0, 0);
    ImMomentsAt(R, 0, 1) = M(0, 1) + M(0, 0);
    ImMomentsAt(R, 1, 0) = M(1, 0) + M(0, 0);
    ImMomentsAt(R, 1, 1) = ((M(0, 0) + M(1, 0)) + M(1, 1)) + M(0, 1);
    ImMomentsAt(R, 0, 2) = (M(0, 0) + M(0, 2)) + 2 * M(0, 1);
    ImMomentsAt(R, 2, 0) = (M(0, 0) + M(2, 0)) + 2 * M(1, 0);
    ImMomentsAt(R, 1, 2) = 2 * (M(0, 1) + M(1, 1)) + (((M(0, 0) + M(1, 0)) + M(1, 2)) + M(0, 2));
    ImMomentsAt(R, 2, 1) = 2 * (M(1, 0) + M(1, 1)) + (((M(0, 0) + M(2, 0)) + M(2, 1)) + M(0, 1));
    ImMomentsAt(R, 0, 3) = 3 * (M(0, 1) + M(0, 2)) + (M(0, 3) + M(0, 0));
    ImMomentsAt(R, 3, 0) = 3 * (M(1, 0) + M(2, 0)) + (M(0, 0) + M(3, 0));
}

// The template body lives in this source file, so other units can link just the element types
// instantiated here; double has its own overload below.
template void ComputeImMoments<unsigned char>(const Array2dT<unsigned char>&, int, Array2dT<double>&);
template void ComputeImMoments<unsigned short>(const Array2dT<unsigned short>&, int, Array2dT<double>&);
template void ComputeImMoments<float>(const Array2dT<float>&, int, Array2dT<double>&);

// Takes only spatial sums from CMoments and derives the rest here. Kind 0 returns those sums as
// they come, without the one-pixel shift of the template.
void ComputeImMoments(const Array2dT<double>& image, int kind, Array2dT<double>& R) {
    CMoments<double> moments;
    moments.ComputeMoments(image);
    double m[4][4];
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; q <= 3; ++q) m[p][q] = p + q <= 3 ? moments.GetSpatialMoment(p, q) : kImMomentsNaN;
    R.Init(Size2d<int>(4, 4), C1);
    ImMomentsFillNaN(R);
    if (kind == 0) {
        for (int p = 0; p <= 3; ++p)
            for (int q = 0; p + q <= 3; ++q) ImMomentsAt(R, p, q) = m[p][q];
        return;
    }
    // The centroid. A zero total makes these divisions NaN or infinite; this is not trapped and
    // carries into the moments of order two and three.
    const double xb = m[1][0] / m[0][0];
    const double yb = m[0][1] / m[0][0];
    double mu[4][4];
    for (auto& row : mu)
        for (double& v : row) v = kImMomentsNaN;
    mu[0][0] = m[0][0];
    // First moments about the centroid are zero by definition; storing the constant avoids a
    // rounding residue.
    mu[1][0] = 0.0;
    mu[0][1] = 0.0;
    // m01 * xb and m10 * yb are the same quantity mathematically; averaging them treats both axes
    // alike under rounding.
    mu[1][1] = m[1][1] - 0.5 * (m[0][1] * xb + m[1][0] * yb);
    // Example in one row: values 1 and 3 at x = 1 and 2 give m00 = 4, m10 = 7, m20 = 13 and xb =
    // 1.75, so mu20 = 13 - 12.25 = 0.75, which equals 1 * 0.75^2 + 3 * 0.25^2.
    mu[2][0] = m[2][0] - m[1][0] * xb;
    mu[0][2] = m[0][2] - m[0][1] * yb;
    mu[2][1] = (m[0][1] * xb - m[1][1]) * (2 * xb) + (m[2][1] - m[2][0] * yb);
    mu[1][2] = (m[1][0] * yb - m[1][1]) * (2 * yb) + (m[1][2] - m[0][2] * xb);
    mu[3][0] = ((2 * xb) * m[1][0] - 3 * m[2][0]) * xb + m[3][0];
    mu[0][3] = ((2 * yb) * m[0][1] - 3 * m[0][2]) * yb + m[0][3];
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) ImMomentsAt(R, p, q) = mu[p][q];
    // For kind 2 the central table just written to R is temporary; ImMomentsStoreHu re-initialises
    // R as 7 x 1.
    if (kind == 1) return;
    double eta[4][4];
    for (auto& row : eta)
        for (double& v : row) v = kImMomentsNaN;
    // Scale normalisation: the exponent is 2 for order two and 2.5 for order three. Dividing by
    // 2.0 matters, since integer division would turn 3 / 2 into 1.
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) eta[p][q] = mu[p][q] / std::pow(mu[0][0], 1.0 + (p + q) / 2.0);
    double phi[7];
    ImMomentsHu(eta, phi);
    ImMomentsStoreHu(phi, R);
}

namespace {

const char* kImMomentsKinds[] = {"Spatial", "Central", "Hu"};
const int kImMomentsKindCodes[] = {0, 1, 2};

template <class T>
void ImMomentsView(const AutoPtr<myArray>& image, int kind, Array2dT<double>& R) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    // With T = double the non-template overload is an exact match and wins over the template, so
    // the double image takes the derivation written out above.
    ComputeImMoments(view, kind, R);
}

// int8 and int16: the values copied unchanged into single precision.
template <class T>
void ImMomentsThroughFloat(const AutoPtr<myArray>& image, int kind, Array2dT<double>& R) {
    Array2dT<T> view;
    GetArray2dT(image, view);
    Array2dT<float> values(Size2d<int>(view.roiWidth, view.roiHeight), C1);
    // A view with a zero side has nothing to convert, so the call is skipped and the empty array
    // is passed on.
    if (view.roiWidth > 0 && view.roiHeight > 0) CheckIpp(ippiConvert(view, values));
    ComputeImMoments(values, kind, R);
}

}  // namespace

extern "C" void ImMomentsMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("ImMoments", nlhs, 1, 1, nrhs, 1, 2, 0);
        // Two slots suffice because CheckArgsCount has already limited nrhs to one or two; that
        // check has to stay ahead of the loop.
        MexArgs args(2);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        // Runs before the table is built: the size of args and args[0] are read after it, and the
        // table describes args[0] as the image whichever side the kind was given on. Kind 0 is the
        // default.
        const int kind = FindPropertyStart(kImMomentsKinds, kImMomentsKindCodes, 0, 3, args);

        ArgumentTable table(args.GetSize());
        for (int i = 1; i < args.GetSize(); ++i) table.names[i] = nullptr;  // no further argument
        table.names[0] = "Image";
        table.classes[0] = UINT8Types() | csNumericArray;
        table.attributes[0] = atNonEmpty | at2d | atReal | atImage;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);

        Array2dT<double> R;
        switch (image->GetIppDataType()) {
            case ipp8u: ImMomentsView<unsigned char>(image, kind, R); break;
            case ipp16u: ImMomentsView<unsigned short>(image, kind, R); break;
            case ipp32f: ImMomentsView<float>(image, kind, R); break;
            case ipp64f: ImMomentsView<double>(image, kind, R); break;
            case ipp8s: ImMomentsThroughFloat<signed char>(image, kind, R); break;
            case ipp16s: ImMomentsThroughFloat<short>(image, kind, R); break;
            default: Fail("Unsupported type");
        }
        // Created only now because the size depends on the kind: 4 x 4 for the moments, width 7
        // and height 1 for Hu.
        AutoPtr<myArray> result = CreateMyMatrix(Size2d<int>(R.roiWidth, R.roiHeight), MyType(mtDouble), false);
        AssignOutput(outputs, result, 0);
        Array2dT<double> out;
        GetArray2dT(result, out);
        CheckIpp(ippiCopy(R, out));
    });
}
