// GetCrossCorrMapSize and GetSqrDistanceMapSize: the map size of a shape code; the
// check of a caller's map that every map function makes first.
#include <climits>
#include <cstdint>

#include "Exception.h"
#include "Registration/Registration.h"
#include "Registration/RegistrationInternal.h"

namespace registration {

// Works in 64 bits so that neither the sum nor the difference of two int sides can overflow before
// the range check below.
Size2d<int> MapSize(const Size2d<int>& source, const Size2d<int>& templ, int shape) {
    std::int64_t w = 0, h = 0;
    switch (shape) {
        case 0: w = source.width; h = source.height; break;
        case 1:
            // Counts the positions where the template lies wholly inside the source. A larger
            // template gives zero or less, which is passed on, not refused: source 5 and template
            // 8 give -2.
            w = static_cast<std::int64_t>(source.width) - templ.width + 1;
            h = static_cast<std::int64_t>(source.height) - templ.height + 1;
            break;
        case 2:
            w = static_cast<std::int64_t>(source.width) + templ.width - 1;
            h = static_cast<std::int64_t>(source.height) + templ.height - 1;
            break;
        default: Exception::Verify(false, "Illegal value", __FILE__, __LINE__, 0);
    }
    Exception::Verify(w <= INT_MAX && h <= INT_MAX && w >= INT_MIN && h >= INT_MIN, "Map size is too large",
                      __FILE__, __LINE__, 0);
    return Size2d<int>(static_cast<int>(w), static_cast<int>(h));
}

// Compares the map's region of interest with the size MapSize derives from the other two regions,
// so an unknown shape is refused here as well.
bool CheckMap(const ArrayN& source, const ArrayN& templ, const ArrayN& map, int shape) {
    const Size2d<int> expected = MapSize(Size2d<int>(source.roiWidth, source.roiHeight),
                                         Size2d<int>(templ.roiWidth, templ.roiHeight), shape);
    const bool mapEmpty = static_cast<std::int64_t>(map.roiWidth) * map.roiHeight == 0;
    const bool expectedEmpty = static_cast<std::int64_t>(expected.width) * expected.height == 0;
    const bool same = map.roiWidth == expected.width && map.roiHeight == expected.height;
    // Two empty maps agree even if their sides differ, such as 0 by 5 and 0 by 0.
    Exception::Verify(same || (mapEmpty && expectedEmpty), "Sizes mismatch", __FILE__, __LINE__, 0);
    // False means the sizes agree but there is no element to compute.
    return !mapEmpty;
}

}  // namespace registration

Size2d<int> GetCrossCorrMapSize(const Size2d<int>& source, const Size2d<int>& templ, int shape) {
    return registration::MapSize(source, templ, shape);
}

Size2d<int> GetSqrDistanceMapSize(const Size2d<int>& source, const Size2d<int>& templ, int shape) {
    return registration::MapSize(source, templ, shape);
}
