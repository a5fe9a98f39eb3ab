// Reading structuring elements from ZORARU arguments.
#include "Strel/Mex2Strel.h"

#include <algorithm>

#include "Exception.h"
#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"

namespace {

// One element from a mask (and heights), cut to dimsNum; returns the mask's ZORARU
// dimension count.
int AppendElement(const AutoPtr<myA>& maskArg, const AutoPtr<myA>* heightArg, int dimsNum, CStrel& strel) {
    AutoPtr<myArray> mask(maskArg);
    Require(mask.Get() != nullptr, "pointer was not initialized.");
    CVector2<int> dims;
    GetMyDims(mask, dims);
    ArrayNT<unsigned char> m(dims);
    ConvertMyArrayToBinary(mask, m, true);
    CSingleStrel element(m);
    if (heightArg != nullptr) {
        AutoPtr<myArray> h(*heightArg);
        Require(h.Get() != nullptr, "pointer was not initialized.");
        // The heights take the mask's extents, and only the element counts are compared: a 1 x 9
        // height is accepted for a 3 x 3 mask and read in element order.
        ArrayNT<double> heights(dims);
        Require(h->GetNumberOfElements() == m.GetNumEl(), "Sizes mismatch");
        ConvertMyArray(h, heights, false);
        element = CSingleStrel(m, heights);
    }
    // Done after the heights are attached, so the cut applies to the finished element. A dimsNum
    // of 0 or less keeps all dimensions.
    if (dimsNum > 0 && dimsNum < element.GetDimsNum()) element.SetDimsNum(dimsNum);
    strel.Append(element);
    // This is the count before the cut: a three-dimensional mask reduced to two dimensions still
    // reports 3.
    return dims.GetSize();
}

// Sends a single mask, or each cell of a cell array in order, to AppendElement. A null `height`
// means flat elements.
int Read(const AutoPtr<myA>& nhood, const AutoPtr<myA>* height, int dimsNum, CStrel& strel) {
    const int kind = nhood->GetClassSet();
    if (kind == csCell) {
        AutoPtr<myCellArray> cells(nhood);
        const int n = cells->GetNumberOfElements();
        AutoPtr<myCellArray> heightCells;
        if (height != nullptr) {
            heightCells = AutoPtr<myCellArray>(*height);
            // Masks and heights are paired by cell index, so the counts must agree; testing this
            // before the loop means a mismatch appends nothing.
            Require(heightCells->GetNumberOfElements() == n, "Strel mask and height must be from the same dimension");
        }
        // Starting at 2 gives the lower bound of the result, also for a cell array without cells,
        // which appends no element.
        int result = 2;
        for (int i = 0; i < n; ++i) {
            AutoPtr<myA> cell = cells->GetCell(i);
            if (height != nullptr) {
                AutoPtr<myA> hcell = heightCells->GetCell(i);
                result = std::max(result, AppendElement(cell, &hcell, dimsNum, strel));
            } else {
                result = std::max(result, AppendElement(cell, nullptr, dimsNum, strel));
            }
        }
        return result;
    }
    Require(kind == csNumericArray || kind == csLogical, "Strel must be of type: numeric,cell array.");
    return std::max(2, AppendElement(nhood, height, dimsNum, strel));
}

bool IsArrayKind(int kind) { return kind == csNumericArray || kind == csLogical; }

}  // namespace

int Mex2Strel(const AutoPtr<myA>& nhood, const AutoPtr<myA>& height, int dimsNum, CStrel& strel) {
    Require(nhood.Get() != nullptr || height.Get() != nullptr, "Null pointer");
    const bool flat = height->IsEmpty();
    if (flat) return Read(nhood, nullptr, dimsNum, strel);
    const int a = nhood->GetClassSet(), b = height->GetClassSet();
    // An empty height has already returned above, so its class does not matter. Numeric and
    // logical may be mixed, but a cell array pairs only with a cell array.
    Require((IsArrayKind(a) && IsArrayKind(b)) || (a == csCell && b == csCell),
           "Strel mask and height must be of the same class");
    return Read(nhood, &height, dimsNum, strel);
}

int Mex2Strel(const AutoPtr<myA>& nhood, int dimsNum, CStrel& strel) {
    Require(nhood.Get() != nullptr, "Null pointer");
    return Read(nhood, nullptr, dimsNum, strel);
}
