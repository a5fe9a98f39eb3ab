// Moore-neighbour boundary tracing over linear indices, with offset and index tables of
// three full turns so that no scan takes a remainder.
#include "Morphology/TraceBoundary.h"

#include <cmath>

#include "Exception.h"

namespace {

const int kTraceDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const int kTraceDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

void TraceAppend(CDynamicVector2<int>& points, int index) { points[points.GetSize()] = index; }

}  // namespace

void TraceBoundary(const Array2dT<unsigned char>& image, const Point2d<int>& start, CDynamicVector2<int>& points,
                   int startDirection, bool counterclockwise, int connectivity, unsigned char value,
                   double maxLength) {
    Require(image.isFilterable(Size2d<int>(3, 3), Point2d<int>(1, 1)), "Array dosen't have sufficient borders");
    Require(connectivity == 8 || connectivity == 4, "unsupported value");
    const int n = connectivity;
    const int back = n == 8 ? 5 : 3;
    int code = startDirection;
    if (n == 8) {
        if (code < 0 || code > 7) code = 0;
    } else {
        Require(code == 0 || code == 2 || code == 4 || code == 6, "Illegal value");
    }
    int k = counterclockwise ? code : (8 - code) % 8;
    if (n == 4) k /= 2;
    // Direction codes in rotation order.
    int codes[8];
    for (int r = 0; r < n; ++r) {
        const int step = n == 8 ? r : 2 * r;
        codes[r] = counterclockwise ? step : (8 - step) % 8;
    }
    const int W = image.GetRowStep();
    int offsets[24], wrap[24];
    for (int r = 0; r < 3 * n; ++r) {
        offsets[r] = kTraceDy[codes[r % n]] * W + kTraceDx[codes[r % n]];
        wrap[r] = r % n;
    }
    const int w = image.GetWidth(), h = image.GetHeight();
    const double limitAll = 2.0 * w * h + 1;
    // At most the integer part of maxLength points; NaN, like values out of range, sets
    // no limit of its own.
    const double limit = (maxLength >= 1 && maxLength <= limitAll) ? std::floor(maxLength) : limitAll;
    points.Resize(0);
    if (start.x < 0 || start.y < 0 || start.x >= w || start.y >= h) return;
    const unsigned char* base = image.GetRowData(0);
    const int S = start.y * W + start.x;
    if (base[S] != value) return;
    TraceAppend(points, S);
    if (1 >= limit) return;
    auto holds = [&](int pixel, int r) { return base[pixel + offsets[r]] == value; };
    // First move: the first neighbour of the value after one that does not hold it.
    int first = -1;
    if (holds(S, k) && !holds(S, (k + n - 1) % n)) {
        first = k;
    } else {
        bool sawOther = false;
        for (int r = k; r < k + 2 * n; ++r) {
            if (!holds(S, r)) {
                sawOther = true;
            } else if (sawOther) {
                first = r;
                break;
            }
        }
    }
    if (first < 0) {
        TraceAppend(points, S);
        return;
    }
    int current = S + offsets[first];
    TraceAppend(points, current);
    if (2 >= limit) return;
    const int f = wrap[first];
    int search = wrap[f + back];
    double count = 2;
    for (;;) {
        int i = search;
        while (!holds(current, i)) ++i;
        if (current == S && wrap[i] == f) return;
        current += offsets[i];
        TraceAppend(points, current);
        search = wrap[wrap[i] + back];
        count += 1;
        if (!(count < limit)) return;
    }
}
