// CMUnique: round, merge, sort and compact a colour map; relabel the pixels.
#include "mex/RGB2Ind/CMUnique.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "Common/VectorOp.h"
#include "Exception.h"

namespace {

// A label as a row index in 0 .. count - 1.
inline int CmRow(double label, int count) {
    // The negated test sends NaN, like a negative label, to row 0 before the cast to int, which is
    // undefined for NaN and for values int cannot hold.
    if (!(label > 0)) return 0;
    if (label >= count - 1) return count - 1;
    return static_cast<int>(label);
}

}  // namespace

void MarkUsedLabels(const VectorNT<double>& labels, VectorNT<int>& used) {
    const int u = used.GetLength();
    if (u == 0) return;
    used.Set(0);
    int* marks = used.GetData();
    for (int p = 0; p < labels.GetLength(); ++p) marks[CmRow(std::floor(labels.GetData()[p]), u)] = 1;
}

void CMUnique(const VectorNT<double>& labels, const Array2dT<double>& colourMap, VectorNT<double>& newLabels,
              Array2dT<double>& newColourMap) {
    const int k = colourMap.GetWidth();
    Require(k > 0, "Color map is empty");
    Require(colourMap.GetHeight() == 3, "Sizes mismatch");
    Require(labels.GetLength() == newLabels.GetLength(), "Sizes mismatch");

    // Rounded colours: round(1024 v) / 1024, halves away from zero.
    std::vector<double> rounded(3 * static_cast<std::size_t>(k));
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < k; ++i)
            rounded[c * k + i] = std::floor(std::fabs(colourMap.GetRowData(c)[i] * 1024) + 0.5) *
                                 (colourMap.GetRowData(c)[i] < 0 ? -1 : 1) * (1.0 / 1024);
    auto at = [&](int c, int i) { return rounded[static_cast<std::size_t>(c) * k + i]; };

    // Order by blue, then green, then red; equal colours keep their index order.
    std::vector<int> q(k);
    std::iota(q.begin(), q.end(), 0);
    std::stable_sort(q.begin(), q.end(), [&](int a, int b) {
        for (int c = 2; c >= 0; --c)
            if (at(c, a) != at(c, b)) return at(c, a) < at(c, b);
        return false;
    });
    // rank inverts q: q leads from sorted place to colour row, rank from colour row to sorted
    // place, and group from sorted place to merged colour.
    std::vector<int> rank(k), group(k);
    for (int i = 0; i < k; ++i) rank[q[i]] = i;
    VectorNT<int> keep(k), order(k);
    keep.Set(1);
    for (int i = 0; i < k; ++i) order.GetData()[i] = q[i];
    // Rounded values are multiples of 1/1024, so a difference below one step means they are equal.
    const double step = 1.0 / 1024;
    int d = 0;
    group[0] = 0;
    // Matching neighbours in sorted order join one group, and the last of each run stays marked in
    // keep. With four colours whose places 1 and 2 match, group becomes 0, 1, 1, 2 and keep 1, 0,
    // 1, 1.
    for (int i = 1; i < k; ++i) {
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::fabs(at(c, q[i]) - at(c, q[i - 1])) < step;
        if (same) {
            keep.GetData()[i - 1] = 0;
            --d;
        }
        group[i] = i + d;
    }
    const int pixels = labels.GetLength();
    for (int p = 0; p < pixels; ++p) newLabels.GetData()[p] = group[rank[CmRow(labels.GetData()[p], k)]];

    VectorNT<int> kept;
    SelectByMask(order, keep, kept);
    const int u = kept.GetLength();
    VectorNT<int> used(u);
    // newLabels holds 0-based group numbers here; the marks must be taken before the last
    // relabelling turns them into 1-based rows.
    MarkUsedLabels(newLabels, used);
    std::vector<int> number(u);
    std::vector<int> keptColours;
    d = 0;
    // d falls by one per unused group, which closes the gaps: used 1, 0, 1 gives number 1, 1, 2.
    // The middle entry is not looked up, as no pixel has that group.
    for (int i = 0; i < u; ++i) {
        if (used.GetData()[i] == 0)
            --d;
        else
            keptColours.push_back(kept.GetData()[i]);
        number[i] = i + d + 1;
    }
    for (int p = 0; p < pixels; ++p) newLabels.GetData()[p] = number[CmRow(newLabels.GetData()[p], u)];

    const int v = static_cast<int>(keptColours.size());
    newColourMap = Array2dT<double>(Size2d<int>(v, 3), C1);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < v; ++i) newColourMap.GetRowData(c)[i] = at(c, keptColours[i]);
}
