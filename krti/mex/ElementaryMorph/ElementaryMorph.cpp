// The typed steps of ElementaryMorphMex: the enlarged source of "Full" and the
// dispatch of one operation code to the grey operations.
#include "mex/ElementaryMorph/ElementaryMorph.h"

#include "Borders/Borders.h"
#include "Exception.h"
#include "IppUtils.h"
#include "Morphology/ImBotHat.h"
#include "Morphology/ImDilate.h"
#include "Morphology/ImErode.h"
#include "Morphology/ImTopHat.h"

template <class T>
void PadMorphImageT(const ArrayNT<T>& image, ArrayNT<T>& enlarged, const CVector2<int>& before, bool erosion,
                    bool binary) {
    // A second view of the enlarged array's elements: the region is set on this view, so the
    // caller's own object still spans the whole grid when it becomes the source of the operation.
    ArrayNT<T> region(enlarged);
    CVector2<int> sizes;
    sizes.Copy(image.GetRoiSizes());
    region.SetRoi(before, sizes);
    // Binary images are held as 0/1 bytes, so their erosion pads with 1 rather than 255; other
    // operations need no binary case, since the smallest unsigned char is already 0.
    const T value = erosion ? (binary ? static_cast<T>(1) : GetMaxValue(T(), true)) : GetMinValue(T(), true);
    // Fills the cells around the region too: a length of 5 with a mask of 3 gives 7 cells, the
    // image in 1 .. 5 and the value in 0 and 6.
    CopyWithBorders(image, region, kBorderConstant, value);
}

template <class T>
void ElementaryMorphT(const ArrayNT<T>& src, ArrayNT<T>& dst, int op, int paddingMode, const CStrel& element,
                      bool binary) {
    const PaddingOption<T> pad(paddingMode, T(0), binary);
    switch (op) {
        case 1:
            ImErodeT(src, dst, element, pad, false);
            break;
        case 2:
            ImDilate(src, dst, element, pad, true);
            break;
        case 3:
            ImOpen(src, dst, element, pad, pad, false);
            break;
        case 4:
            ImClose(src, dst, element, pad, pad, false);
            break;
        case 5:
            ImTopHat(src, dst, element, pad, pad, false);
            break;
        case 6:
            ImBotHat(src, dst, element, pad, pad, false);
            break;
        default:
            Fail("unknown operation type");
    }
}

// The template bodies live in this source file, so other files can link only to the element types
// instantiated here; a class added to the caller's dispatch needs its line below.
#define KRT_ELEMENTARY_MORPH_INSTANCES(T)                                                              \
    template void PadMorphImageT<T>(const ArrayNT<T>&, ArrayNT<T>&, const CVector2<int>&, bool, bool); \
    template void ElementaryMorphT<T>(const ArrayNT<T>&, ArrayNT<T>&, int, int, const CStrel&, bool);
KRT_ELEMENTARY_MORPH_INSTANCES(unsigned char)
KRT_ELEMENTARY_MORPH_INSTANCES(signed char)
KRT_ELEMENTARY_MORPH_INSTANCES(unsigned short)
KRT_ELEMENTARY_MORPH_INSTANCES(short)
KRT_ELEMENTARY_MORPH_INSTANCES(float)
KRT_ELEMENTARY_MORPH_INSTANCES(double)
#undef KRT_ELEMENTARY_MORPH_INSTANCES
