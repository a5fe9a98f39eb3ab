// Fill values broadcast over the kernel box of a resampler.
#include "TFormArray/ExpandFillValues.h"

#include <cstdint>

#include "Exception.h"

// Placement is reduced to one fill-array stride per box dimension, so a single walk over the box
// covers both repeated and varying fills. With spans {4, 4, 3}, nonSampledSizes {1, 1, 3} and a
// 3-by-1 fill, the strides become {0, 0, 1}. nonSampledSizes needs an entry for each span.
template <class W>
void ExpandFillValues(const ArrayNT<double>& fillValues, const std::vector<int>& nonSampledSizes,
                      const std::vector<int>& spans, std::vector<W>& out) {
    const int n = static_cast<int>(spans.size());
    std::int64_t total = 1;
    for (int s : spans) total *= s;
    out.assign(static_cast<std::size_t>(total), W(0));
    if (fillValues.GetNumEl() == 0) return;

    // It stays n when nothing is carried; then only a fill with m = 0, a single value, passes the
    // check below.
    int firstCarried = n;
    for (int i = 0; i < n; ++i)
        if (nonSampledSizes[i] > 1) {
            firstCarried = i;
            break;
        }
    const int f = fillValues.GetDimsNum();
    int m = f;
    while (m > 0 && fillValues.GetDim(m - 1) <= 1) --m;
    const char* message = "FillValue dimensions must be consistent with the transformation";
    Require(firstCarried + m - 1 < n, message);
    // Stride of each box dimension into the fill array (0 where the fill repeats).
    std::vector<std::int64_t> fillStride(n, 0);
    std::int64_t stride = 1;
    for (int k = 0; k < m; ++k) {
        const int size = fillValues.GetDim(k);
        if (size != 1) {
            Require(size == spans[firstCarried + k], message);
            fillStride[firstCarried + k] = stride;
        }
        // Sizes of 1 leave the stride unchanged, so a 3-by-2 fill gets strides 1 and 3.
        stride *= size;
    }
    const double* values = fillValues.GetData();
    std::vector<int> sub(n, 0);
    for (std::int64_t e = 0; e < total; ++e) {
        std::int64_t at = 0;
        for (int d = 0; d < n; ++d) at += sub[d] * fillStride[d];
        out[static_cast<std::size_t>(e)] = static_cast<W>(values[at]);
        // Advances sub like an odometer, first dimension fastest, in step with e.
        for (int d = 0; d < n; ++d) {
            if (++sub[d] < spans[d]) break;
            sub[d] = 0;
        }
    }
}

template void ExpandFillValues<float>(const ArrayNT<double>&, const std::vector<int>&, const std::vector<int>&,
                                      std::vector<float>&);
template void ExpandFillValues<double>(const ArrayNT<double>&, const std::vector<int>&, const std::vector<int>&,
                                       std::vector<double>&);
