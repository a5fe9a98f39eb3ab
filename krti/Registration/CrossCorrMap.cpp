// CrossCorrMap: the mean-removed normalised cross-correlation of a template over a
// source, one platform call per map (normLevel 0).
#include "NIPPI/NIppiMatch.h"
#include "Registration/Registration.h"
#include "Registration/RegistrationInternal.h"

namespace {

// One body serves all four pixel types: T selects the platform overload, while the map stays
// float. The lambda returns the call's status to RunMap instead of checking it here.
template <class T>
void Correlate(const Array2dT<T>& source, const Array2dT<T>& templ, Array2dT<float>& map, int shape) {
    registration::RunMap(source, templ, map, shape, [&](int code) {
        switch (code) {
            // The shape changes only which template offsets are covered. A 10 by 8 source with a 3
            // by 3 template gives maps of 10 by 8, 8 by 6 and 12 by 10 for codes 0, 1 and 2.
            case 0: return ippiCrossCorrSame(source, templ, map, 0);
            case 1: return ippiCrossCorrValid(source, templ, map, 0);
            // Any code but 0 and 1 would run as full, so other shapes must be refused before this
            // switch.
            default: return ippiCrossCorrFull(source, templ, map, 0);
        }
    });
}

}  // namespace

void CrossCorrMap(const Array2dT<float>& source, const Array2dT<float>& templ, Array2dT<float>& map, int shape) {
    Correlate(source, templ, map, shape);
}
void CrossCorrMap(const Array2dT<unsigned char>& source, const Array2dT<unsigned char>& templ, Array2dT<float>& map,
                  int shape) {
    Correlate(source, templ, map, shape);
}
void CrossCorrMap(const Array2dT<signed char>& source, const Array2dT<signed char>& templ, Array2dT<float>& map,
                  int shape) {
    Correlate(source, templ, map, shape);
}
void CrossCorrMap(const Array2dT<unsigned short>& source, const Array2dT<unsigned short>& templ,
                  Array2dT<float>& map, int shape) {
    Correlate(source, templ, map, shape);
}
