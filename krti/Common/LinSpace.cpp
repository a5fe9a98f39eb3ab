// n samples from a to b, the last one exactly b.
#include "Common/LinSpace.h"

#include "Exception.h"

template <typename T>
void LinSpace(double a, double b, int n, VectorNT<T>& v) {
    if (n < 0) Exception::Verify(false, "Size is out of range", __FILE__, __LINE__, 0);
    if (n == 0) {
        if (v.GetLength() != 0) v.Init(0);
        return;
    }
    if (v.GetLength() != n) Exception::Verify(false, "Sizes mismatch", __FILE__, __LINE__, 0);
    T* out = v.GetData();
    out[0] = static_cast<T>(a);
    if (n > 1) {
        // The n > 1 guard keeps this divisor from being 0. With a = 0, b = 1, n = 5 the step is
        // 0.25 and the inner samples are 0.25, 0.5 and 0.75.
        const double step = (b - a) / (n - 1);
        for (int i = 1; i < n - 1; ++i) out[i] = static_cast<T>(a + i * step);
    }
    // Stored from b itself, because a + (n - 1) * step could miss b by rounding.
    out[n - 1] = static_cast<T>(b);
}

template void LinSpace<float>(double, double, int, VectorNT<float>&);
template void LinSpace<double>(double, double, int, VectorNT<double>&);
