// Neighbour offsets of a mask: walk the mask's region, and for every member (non-zero
// byte) sum (subscript - centre) x step over the mask's dimensions.
#include "NHoodSteps.h"

#include <vector>

#include "ArrayNT.h"
#include "CoreVerify.h"
#include "Strider.h"

namespace {

void Store(CVector2<int>& out, const std::vector<int>& values) {
    out.Resize(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) out[static_cast<int>(i)] = values[i];
}

// Calls visit(strider) for every member of the mask's region, in walk order.
template <class F>
void ForEachMember(const ArrayN& mask, F&& visit) {
    if (mask.GetNumRoiEl() <= 0) return;
    const unsigned char* bytes = mask.memData;
    for (Strider s = mask.GetStrider(); !s.isEnd(); ++s)
        if (bytes[s.GetCurrentIndex()] != 0) visit(s);
}

int Offset(const Strider& s, const CVector2<int>& steps, const int* centre, int n) {
    const CSafeVector<int>& sub = s.GetIndex();
    const int* subscript = sub.GetData();
    int offset = 0;
    for (int i = 0; i < n; ++i) offset += (subscript[i] - centre[i]) * steps[i];
    return offset;
}

void CheckCentre(const CVector2<int>& centre, int n) {
    CORE_VERIFY(centre.GetSize() >= n, "Sizes mismatch");
}

}  // namespace

void NHoodSteps::GetFullStep(int arrayDims, const CVector2<int>& steps, const ArrayNT<unsigned char>& mask,
                             CVector2<int>& offsets, bool skipZero) {
    const int n = mask.GetDimsNum();
    CORE_VERIFY(n <= arrayDims,
                "Connectivity array must have equal or lower dimension than the image dimension.");
    CORE_VERIFY(steps.GetSize() >= n, "Kernel dimensions exceeding array ones.");
    std::vector<int> centre(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) centre[i] = (mask.GetDim(i) - 1) / 2;
    std::vector<int> out;
    ForEachMember(mask, [&](const Strider& s) {
        const int offset = Offset(s, steps, centre.data(), n);
        if (!(skipZero && offset == 0)) out.push_back(offset);
    });
    Store(offsets, out);
}

void NHoodSteps::GetLeadingStep(const CVector2<int>& full, CVector2<int>& leading, bool) {
    std::vector<int> out;
    for (int i = 0; i < full.GetSize(); ++i)
        if (full[i] >= 0) out.push_back(full[i]);
    Store(leading, out);
}

void NHoodSteps::GetTralierStep(const CVector2<int>& full, CVector2<int>& trailing, bool) {
    std::vector<int> out;
    for (int i = 0; i < full.GetSize(); ++i)
        if (full[i] <= 0) out.push_back(full[i]);
    Store(trailing, out);
}

void NHoodSteps::GetKernelSteps(const CVector2<int>& steps, const ArrayNT<unsigned char>& mask,
                                const CVector2<int>& centre, CVector2<int>& offsets,
                                CVector2<int>& cellIndices) {
    const int n = mask.GetDimsNum();
    CORE_VERIFY(steps.GetSize() >= n, "Kernel dimensions exceeding array ones.");
    CheckCentre(centre, n);
    std::vector<int> off, cells;
    ForEachMember(mask, [&](const Strider& s) {
        off.push_back(Offset(s, steps, centre.GetData(), n));
        cells.push_back(s.GetCurrentIndex());
    });
    Store(offsets, off);
    Store(cellIndices, cells);
}

void NHoodSteps::GetKernelSteps(const CVector2<int>& steps, const ArrayNT<unsigned char>& mask,
                                const CVector2<int>& centre, CVector2<int>& offsets) {
    CVector2<int> cells;
    GetKernelSteps(steps, mask, centre, offsets, cells);
}

void NHoodSteps::GetKernelSubIndices(const ArrayNT<unsigned char>& mask, const CVector2<int>& centre,
                                     Array2dT<int>& subscripts) {
    const int n = mask.GetDimsNum();
    CheckCentre(centre, n);
    std::vector<int> values;
    int count = 0;
    ForEachMember(mask, [&](const Strider& s) {
        const int* sub = s.GetIndex().GetData();
        for (int i = 0; i < n; ++i) values.push_back(sub[i] - centre[i]);
        ++count;
    });
    subscripts.Init(Size2d<int>(n, count), C1);
    if (n > 0 && count > 0) subscripts.Set(0);
    for (int k = 0; k < count; ++k) {
        int* row = subscripts.GetRowData(k);
        for (int i = 0; i < n; ++i) row[i] = values[static_cast<std::size_t>(k) * n + i];
    }
}

ReconSteps::ReconSteps(int arrayDims, const CVector2<int>& steps, const ArrayNT<unsigned char>& connectivity) {
    NHoodSteps::GetFullStep(arrayDims, steps, connectivity, full, true);
    NHoodSteps::GetLeadingStep(full, leading, true);
    NHoodSteps::GetTralierStep(full, trailing, true);
}

ReconSteps::ReconSteps(const ReconSteps& other)
    : full(other.full), leading(other.leading), trailing(other.trailing) {}

ReconSteps& ReconSteps::operator=(const ReconSteps& other) {
    if (this == &other) return *this;
    full = other.full;
    leading = other.leading;
    trailing = other.trailing;
    return *this;
}

// Members are released in reverse order: trailing, leading, full.
ReconSteps::~ReconSteps() = default;
