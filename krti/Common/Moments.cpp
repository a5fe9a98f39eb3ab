// CMoments: IPP's moment state for the byte, 16-bit and single-precision images, ten
// running sums of its own for double images.
#include "Common/Moments.h"

#include "Exception.h"
#include "NIPPI/NIppiMoments.h"

// The member definitions live in this source file, so a pixel type is usable only if it is
// instantiated at the end of the generic part.
template <class T>
CMoments<T>::CMoments() : state(nullptr) {
    CheckIpp(ippiMomentInitAlloc_64f(&state, ippAlgHintAccurate));
}

template <class T>
CMoments<T>::~CMoments() {
    if (state != nullptr) {
        ippiMomentFree_64f(state);
        state = nullptr;
    }
}

template <class T>
void CMoments<T>::ComputeMoments(const Array2dT<T>& image) {
    // The state is the only link between calls: the getters below read whatever this call left in
    // it, so it has to run before them.
    CheckIpp(ippiMoments64f(image, state));
}

template <class T>
double CMoments<T>::GetSpatialMoment(int p, int q) const {
    double value = 0;
    IppiPoint origin = {0, 0};
    CheckIpp(ippiGetSpatialMoment(state, p, q, 0, origin, &value));
    return value;
}

template <class T>
double CMoments<T>::GetCentralMoment(int p, int q) const {
    double value = 0;
    CheckIpp(ippiGetCentralMoment(state, p, q, &value, 0));
    return value;
}

template <class T>
CVector2<double> CMoments<T>::GetHuMoments() const {
    IppiHuMoment_64f hu = {0, 0, 0, 0, 0, 0, 0};
    CheckIpp(ippiGetHuMoments(state, hu, 0));
    CVector2<double> values(7);
    for (int k = 0; k < 7; ++k) values[k] = hu[k];
    return values;
}

template class CMoments<unsigned char>;
template class CMoments<unsigned short>;
template class CMoments<float>;

// index(x = p, y = q) names the sum of the moment of x-order p and y-order q.
CMoments<double>::CMoments() : index(Size2d<int>(4, 4), C1), sums(10) {
    // Rows are q and columns p; -1 marks orders with p + q > 3. For p = 2, q = 1 the entry is 6,
    // and s[6] gathers v X^2 Y. The table and the sums in ComputeMoments must be changed together.
    static const int kMomentSumIndex[4][4] = {{0, 1, 4, 8}, {2, 3, 6, -1}, {5, 7, -1, -1}, {9, -1, -1, -1}};
    for (int q = 0; q < 4; ++q)
        for (int p = 0; p < 4; ++p) index.GetRowData(q)[p] = kMomentSumIndex[q][p];
    for (int k = 0; k < 10; ++k) sums[k] = 0;
}

void CMoments<double>::ComputeMoments(const Array2dT<double>& image) {
    // Summing into locals that start at zero makes each call replace the previous image's result
    // instead of adding to it.
    double s[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    double Y = 1.0;
    for (int y = 0; y < image.roiHeight; ++y, Y += 1.0) {
        const double* row = image.GetRowData(y);
        double X = 1.0;
        for (int x = 0; x < image.roiWidth; ++x, X += 1.0) {
            const double v = row[x];
            // Shared products: a value 2 at x = 1, y = 0 has X = 2, Y = 1, so t = 4, s[4] grows by
            // 8 and s[8] by 16. Regrouping the factors can change the rounding of the last bits.
            const double t = v * X;
            const double u = (v * Y) * Y;
            s[0] += v;
            s[1] += t;
            s[2] += v * Y;
            s[3] += Y * t;
            s[4] += t * X;
            s[5] += u;
            s[8] += (t * X) * X;
            s[6] += Y * (t * X);
            s[7] += X * u;
            s[9] += u * Y;
        }
    }
    for (int k = 0; k < 10; ++k) sums[k] = s[k];
}

double CMoments<double>::GetSpatialMoment(int p, int q) const {
    // The range test must precede the table read, which would otherwise run outside the 4 x 4
    // index.
    Exception::Verify(p >= 0 && p < 4 && q >= 0 && q < 4, "Illegal order value", __FILE__, __LINE__, 0);
    const int k = index.GetRowData(q)[p];
    // Catches orders that are in range one by one but too high together: p = 2, q = 2 finds -1.
    Exception::Verify(k >= 0, "Illegal order value", __FILE__, __LINE__, 0);
    return sums[k];
}
