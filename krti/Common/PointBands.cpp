// The bands of elements of PointRows.h over the pool.
#include <algorithm>

#include "Common/PointRows.h"
#include "Common/RowBands.h"

void RunPointBands(long long count, double bytesPerElement, const std::function<void(long long, long long)>& body) {
    if (count <= 0) return;
    if (count <= kPointBand) {
        body(0, count);
        return;
    }
    const int bands = static_cast<int>((count + kPointBand - 1) / kPointBand);
    const ElementWork bandWork{bytesPerElement * kPointBand, 1.0};
    RunRowBands(bands, 1, bandWork, [&](int first, int n) {
        const long long begin = static_cast<long long>(first) * kPointBand;
        const long long end = std::min(count, static_cast<long long>(first + n) * kPointBand);
        body(begin, end - begin);
    });
}
