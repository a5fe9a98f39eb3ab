// Connectivity masks: scalar codes, fitting to a number of dimensions, conndef.
#include "Strel/Connectivity.h"

#include <vector>

#include "Strel/Strel.h"
#include "Strel/StrelArrays.h"

using namespace strel_detail;

namespace {
// Builds masks of 0 and 1 that mark the neighbours of a centre cell, and checks them before use.
// GetConnectivityMask and ConnDef produce plain masks from a code or a number of dimensions.
// SetMask fits such a mask, or a caller's array, to the image's dimensions, clears the centre,
// checks the result and derives count from it. The scalar constructor goes through SetMask too, so
// count and mask are made the same way on both roads.
const int kMaxConnDims = 19;  // 3^19 cells is the largest power of 3 an int counts

template <class T>
void ConnDefT(ArrayNT<T>& mask, int dimsNum, bool maximal) {
    // Tested before anything is allocated: 3^19 = 1162261467 still fits an int, 3^20 = 3486784401
    // does not.
    Verify(dimsNum > 1 && dimsNum <= kMaxConnDims, "Illegal dimension value");
    const std::vector<int> dims(static_cast<size_t>(dimsNum), 3);
    MakeFilled(mask, dims, static_cast<T>(maximal ? 1 : 0));
    const int n = mask.GetNumEl();
    T* p = mask.GetData();
    if (maximal) {
        // With every extent 3 the cell count is odd and the middle index is the centre: 4 of 9
        // cells, 13 of 27.
        p[(n - 1) / 2] = 0;
        return;
    }
    // The subscript starts at the centre and steps to 0 and 2 in one dimension at a time, which
    // sets two face neighbours per dimension. For two dimensions these are cells 1, 3, 5 and 7.
    std::vector<int> s(static_cast<size_t>(dimsNum), 1);
    for (int j = 0; j < dimsNum; ++j) {
        s[static_cast<size_t>(j)] = 0;
        p[Linear(s, dims)] = 1;
        s[static_cast<size_t>(j)] = 2;
        p[Linear(s, dims)] = 1;
        // Back to the centre, or the next dimension would mark diagonal cells.
        s[static_cast<size_t>(j)] = 1;
    }
}
}  // namespace

CConnectivity::CConnectivity(int scalar, int dimsNum) : count(0), mask() {
    // Code 0 has to leave before the table lookup, which refuses it; count stays 0.
    if (scalar == 0) return;
    ArrayNT<unsigned char> m;
    GetConnectivityMask(scalar, m);
    SetMask(m, dimsNum);
}

void GetConnectivityMask(int scalar, ArrayNT<unsigned char>& mask) {
    // The only cell of code 1 is the centre itself, which SetMask clears, so a CConnectivity built
    // from it has count 0.
    static const int c1[] = {4};
    static const int c4[] = {1, 3, 5, 7};
    static const int c8[] = {0, 1, 2, 3, 5, 6, 7, 8};
    static const int c6[] = {4, 10, 12, 14, 16, 22};
    static const int c18[] = {1, 3, 4, 5, 7, 9, 10, 11, 12, 14, 15, 16, 17, 19, 21, 22, 23, 25};
    const int* cells = nullptr;
    int n = 0, dims = 2;
    switch (scalar) {
        case 1: cells = c1; n = 1; break;
        case 4: cells = c4; n = 4; break;
        case 8: cells = c8; n = 8; break;
        case 6: cells = c6; n = 6; dims = 3; break;
        case 18: cells = c18; n = 18; dims = 3; break;
        // No cell list for 26: n stays 0, the mask is filled with 1 and cell 13, the centre, is
        // cleared below.
        case 26: dims = 3; break;
        default: Verify(false, "Scalar connectivity must be one of the following values: 4,6,8,18,26");
    }
    MakeFilled(mask, std::vector<int>(static_cast<size_t>(dims), 3), static_cast<unsigned char>(scalar == 26 ? 1 : 0));
    if (scalar == 26) mask.GetData()[13] = 0;
    for (int k = 0; k < n; ++k) mask.GetData()[cells[k]] = 1;
}

void CConnectivity::SetMask(const ArrayNT<unsigned char>& array, int dimsNum) {
    const std::vector<int> ad = SizesOf(array);
    const int d = static_cast<int>(ad.size());
    if (dimsNum >= 1 && dimsNum < d) {
        std::vector<int> kept(ad.begin(), ad.begin() + dimsNum);
        // The slice is taken at subscript 1, which is the middle only of an extent of 3.
        for (int i = dimsNum; i < d; ++i) Verify(ad[static_cast<size_t>(i)] == 3, "Dimension mismatch");
        MakeFilled(mask, kept, static_cast<unsigned char>(0));
        const int n = mask.GetNumEl();
        // Entries from dimsNum on keep the value 1 throughout the loop, which selects the central
        // slice. Code 26 fitted to two dimensions leaves the 8 neighbours of the middle plane.
        std::vector<int> s, full(static_cast<size_t>(d), 1);
        ArrayNT<unsigned char> dense;
        CopyStrelArray(array, dense);
        for (int k = 0; k < n; ++k) {
            Subscripts(k, kept, s);
            for (int i = 0; i < dimsNum; ++i) full[static_cast<size_t>(i)] = s[static_cast<size_t>(i)];
            mask.GetData()[k] = dense.GetData()[Linear(full, ad)];
        }
    } else {
        CopyStrelArray(array, mask);
    }
    const int n = mask.GetNumEl();
    unsigned char* p = mask.GetData();
    // Cleared before the checks and the sum, so the centre's given value is neither tested nor
    // counted.
    if (n > 0) p[(n - 1) / 2] = 0;
    for (int i = 0; i < mask.GetDimsNum(); ++i) {
        const int e = mask.GetDims()[i];
        Verify(e == 3 || e == 1, "Dimensions of connectivity array must be 3 x 3 x ... x 3.");
    }
    // Index n - 1 - i is the point reflection of i through the centre: in a 3 x 3 mask cell 1
    // pairs with 7 and cell 0 with 8.
    for (int i = 0; i < n; ++i) Verify(p[i] == p[n - 1 - i], "Connectivity array must be symmetric around its center.");
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        Verify(p[i] <= 1, "Connectivity values must 0 or 1.");
        sum += p[i];
    }
    count = sum;
}

bool CConnectivity::IsStandard() const {
    return count == 4 || count == 6 || count == 8 || count == 18 || count == 26;
}

void ConnDef(ArrayNT<unsigned char>& mask, int dimsNum, bool maximal) { ConnDefT(mask, dimsNum, maximal); }
void ConnDef(ArrayNT<double>& mask, int dimsNum, bool maximal) { ConnDefT(mask, dimsNum, maximal); }
