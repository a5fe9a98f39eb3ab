// CumSum: running sums of a vector; the sum runs in double for both element types,
// so a single-precision sum keeps its small terms.
#include "ICC/ICC.h"
#include "ICC/IccInternal.h"

namespace {

template <class T>
void Running(const VectorNT<T>& src, VectorNT<T>& dst) {
    const int n = src.GetLength();
    icc::Check(dst.GetLength() == n, "sizes mismatch");
    const T* s = src.GetData();
    T* d = dst.GetData();
    double sum = 0.0;
    // Element i is read before it is written: src and dst may be one vector.
    for (int i = 0; i < n; ++i) {
        sum = sum + static_cast<double>(s[i]);
        d[i] = static_cast<T>(sum);
    }
}

}  // namespace

void CumSum(const VectorNT<float>& src, VectorNT<float>& dst) { Running(src, dst); }
void CumSum(const VectorNT<double>& src, VectorNT<double>& dst) { Running(src, dst); }
