// ippsSVDSort_64f_D2: singular values in descending order with both singular
// vector sets, through Eigen's Jacobi SVD (accurate for the small matrices the
// rank tests hand it, and free of convergence failures).
#include <Eigen/SVD>
#include <cmath>
#include <cstddef>
#include <limits>

#include "ipp_internal.h"
#include "ipps_svd.h"

namespace krt::ipp {
namespace {

using Mat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic>;

// Element (i, j) of a matrix whose rows are `step` elements apart.
inline std::ptrdiff_t At(int i, int j, int step) { return static_cast<std::ptrdiff_t>(i) * step + j; }

IppStatus SVDSort(const double* a, double* u, int h, double* w, double* v, int wd, int step, int iterations) {
    if (a == nullptr || u == nullptr || w == nullptr || v == nullptr) return ippStsNullPtrErr;
    if (h <= 0 || wd <= 0) return ippStsSizeErr;
    if (step < wd) return ippStsStepErr;
    if (iterations <= 0) return ippStsBadArgErr;
    Mat m(h, wd);
    bool finite = true;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < wd; ++j) {
            m(i, j) = a[At(i, j, step)];
            finite = finite && std::isfinite(m(i, j));
        }
    if (!finite) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int j = 0; j < wd; ++j) w[j] = nan;
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < wd; ++j) u[At(i, j, step)] = nan;
        for (int i = 0; i < wd; ++i)
            for (int j = 0; j < wd; ++j) v[At(i, j, step)] = nan;
        return ippStsNoErr;
    }
    Eigen::JacobiSVD<Mat> svd(m, Eigen::ComputeThinU | Eigen::ComputeFullV);
    const auto& s = svd.singularValues();  // min(h, wd) values, descending
    const Mat& uu = svd.matrixU();         // h x min(h, wd)
    const Mat& vv = svd.matrixV();         // wd x wd
    const int r = static_cast<int>(s.size());
    for (int j = 0; j < wd; ++j) w[j] = j < r ? s[j] : 0.0;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < wd; ++j) u[At(i, j, step)] = j < r ? uu(i, j) : 0.0;
    for (int i = 0; i < wd; ++i)
        for (int j = 0; j < wd; ++j) v[At(i, j, step)] = vv(i, j);
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippsSVDSort_64f_D2(const Ipp64f* pSrcA, Ipp64f* pDstU, int height, Ipp64f* pDstW,
                                        Ipp64f* pDstV, int width, int step, int nIter) {
    return krt::ipp::SVDSort(pSrcA, pDstU, height, pDstW, pDstV, width, step, nIter);
}
