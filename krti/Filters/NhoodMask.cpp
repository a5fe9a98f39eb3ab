/*
 * Turns the neighbourhood argument into a byte mask: the mask is first given its size, from the
 * array or from side, and only then filled.
 */
#include "Filters/NhoodMask.h"

#include "MexArrays.h"
#include "TypesConversion/ConvertMyArray.h"

void GetNhoodMask(const AutoPtr<myArray>& nhood, int side, Array2dT<unsigned char>& mask) {
    if (nhood->GetNumberOfElements() != 0) {
        CVector2<int> md;
        GetMyDims(nhood, md);
        mask = Array2dT<unsigned char>(Size2d<int>(md[0], md[1]), C1);
        ConvertMyArrayToBinary(nhood, mask, true);
        return;
    }
    mask = Array2dT<unsigned char>(Size2d<int>(side, side), C1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) mask.GetRowData(y)[x] = 1;
}
