// AbsDiffMap: the sum-of-absolute-differences map, which is SADMap's work.
#include "ICC/ICC.h"
#include "Registration/Registration.h"

// All three overloads hand their arguments straight to SADMap and add no check of their own, so
// whatever SADMap demands of shape and map size holds here too. The map is double even for byte
// images.
void AbsDiffMap(const Array2dT<float>& source, const Array2dT<float>& templ, Array2dT<double>& map, int shape) {
    SADMap(source, templ, map, shape);
}
void AbsDiffMap(const Array2dT<unsigned char>& source, const Array2dT<unsigned char>& templ, Array2dT<double>& map,
                int shape) {
    SADMap(source, templ, map, shape);
}
void AbsDiffMap(const Array2dT<unsigned short>& source, const Array2dT<unsigned short>& templ,
                Array2dT<double>& map, int shape) {
    SADMap(source, templ, map, shape);
}
