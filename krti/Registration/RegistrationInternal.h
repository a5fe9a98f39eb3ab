// Shared steps of the map functions: the map size of a shape and the check of a
// caller's map against it.
#ifndef KRT_REGISTRATION_REGISTRATIONINTERNAL_H
#define KRT_REGISTRATION_REGISTRATIONINTERNAL_H

#include <cstdint>

#include "ArrayN.h"
#include "ArrayNT.h"
#include "Exception.h"
#include "NIPPI/NIppiSet.h"
#include "Size2d.h"

namespace registration {

// The map size of shape 0, 1 or 2 ("Illegal value" otherwise; "Map size is too large"
// beyond the int range). Negative widths or heights come back as they are (a
// template larger than the source under "valid"); they match no map.
Size2d<int> MapSize(const Size2d<int>& source, const Size2d<int>& templ, int shape);

// "Sizes mismatch" unless the map's region has the shape's size or both have no
// elements. True when the map has elements to compute.
bool CheckMap(const ArrayN& source, const ArrayN& templ, const ArrayN& map, int shape);

// The common road of CrossCorrMap and SqrDistanceMap: the map check, then 0 in every
// cell when the source or the template has no elements, else one platform call of
// the shape (call(0) same, call(1) valid, call(2) full) with its status verified.
template <class Call>
void RunMap(const ArrayN& source, const ArrayN& templ, Array2dT<float>& map, int shape, Call call) {
    if (!CheckMap(source, templ, map, shape)) return;
    const bool emptyInput = static_cast<std::int64_t>(source.roiWidth) * source.roiHeight == 0 ||
                            static_cast<std::int64_t>(templ.roiWidth) * templ.roiHeight == 0;
    const IppStatus status = emptyInput ? ippiSet(map, 0.0f) : call(shape);
    Exception::VerifyIPP(status, __FILE__, __LINE__);
}

}  // namespace registration

#endif  // KRT_REGISTRATION_REGISTRATIONINTERNAL_H
