// SqrDistanceMap: the normalised squared distance of a template over a source, one
// platform call per map.
#include "NIPPI/NIppiMatch.h"
#include "Registration/Registration.h"
#include "Registration/RegistrationInternal.h"

namespace {

// Picks the platform call for a shape code and leaves the steps around it to registration::RunMap.
// The public overloads differ only in sample type and forward here, so a change to the template
// reaches them all. RunMap checks the map first, skips the lambda when an input has no elements,
// and otherwise runs it once and verifies the status it returns, which is why the lambda returns
// the status unchecked.
template <class T>
void Distance(const Array2dT<T>& source, const Array2dT<T>& templ, Array2dT<float>& map, int shape) {
    registration::RunMap(source, templ, map, shape, [&](int code) {
        switch (code) {
            case 0: return ippiSqrDistanceSame_Norm(source, templ, map);
            case 1: return ippiSqrDistanceValid_Norm(source, templ, map);
            default: return ippiSqrDistanceFull_Norm(source, templ, map);
        }
    });
}

}  // namespace

void SqrDistanceMap(const Array2dT<float>& source, const Array2dT<float>& templ, Array2dT<float>& map, int shape) {
    Distance(source, templ, map, shape);
}
void SqrDistanceMap(const Array2dT<unsigned char>& source, const Array2dT<unsigned char>& templ, Array2dT<float>& map,
                    int shape) {
    Distance(source, templ, map, shape);
}
void SqrDistanceMap(const Array2dT<signed char>& source, const Array2dT<signed char>& templ, Array2dT<float>& map,
                    int shape) {
    Distance(source, templ, map, shape);
}
void SqrDistanceMap(const Array2dT<unsigned short>& source, const Array2dT<unsigned short>& templ,
                    Array2dT<float>& map, int shape) {
    Distance(source, templ, map, shape);
}
