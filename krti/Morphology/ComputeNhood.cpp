// CStrel::ComputeNhood: the whole neighbourhood of a decomposition, by dilating a
// single point with it. A flat sequence dilates a point of 1 in an image of 0; a
// sequence with heights dilates a point of height 0 in an image of -Inf (double),
// and the neighbourhood marks the finite results, whose values are the heights
// (cells outside the neighbourhood hold -Inf). An empty decomposition leaves both
// arrays as they are; a neighbourhood of more than kMaxStrelCells cells fails with
// "Structuring element is too large".
#include <cmath>
#include <limits>

#include "Morphology/MorphologyN.h"
#include "Strel/Strel.h"
#include "Strel/StrelArrays.h"

void CStrel::ComputeNhood() {
    if (GetNumSingleStrels() == 0) return;
    CVector2<int> lead, trail;
    GetPadSize(lead, trail, false, -1);
    const int n = lead.GetSize();
    CVector2<int> size(n);
    for (int i = 0; i < n; ++i) size[i] = 1 + lead[i] + trail[i];
    StrelCellCount(size);
    // Dilating by the elements as reflected puts the point's image at offsets c - lead
    // of every element, so the point sits at the leading sums: the composition then
    // fills the array exactly, also for elements of even size.
    const std::vector<int> dims = strel_detail::ToStd(size);
    const std::int64_t origin = strel_detail::Linear(strel_detail::ToStd(lead), dims);
    if (IsFlat()) {
        ArrayNT<unsigned char> point;
        strel_detail::MakeFilled(point, dims, static_cast<unsigned char>(0));
        point.GetData()[origin] = 1;
        nhood.Init(size);
        SetFlat(true);
        DilateN<unsigned char>(point, nhood, *this, MorphPadding<unsigned char>(5, 0, false), true);
        SetFlat(false);
        return;
    }
    const double inf = std::numeric_limits<double>::infinity();
    ArrayNT<double> point;
    strel_detail::MakeFilled(point, dims, -inf);
    point.GetData()[origin] = 0.0;
    height.Init(size);
    DilateN<double>(point, height, *this, MorphPadding<double>(5, 0.0, false), true);
    nhood.Init(size);
    const int cells = height.GetNumEl();
    double* h = height.GetData();
    for (int k = 0; k < cells; ++k) {
        if (h[k] <= -std::numeric_limits<double>::max()) h[k] = -inf;
        nhood.GetData()[k] = std::isfinite(h[k]) ? 1 : 0;
    }
}
