// Canny edges: the sizes are checked so that IPP never reads dy or writes the
// edge map past their regions.
#include "NIPPCV/NIppcvEdges.h"

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

IppStatus ippiCanny(const Array2dT<float>& dx, const Array2dT<float>& dy, Array2dT<unsigned char>& edges,
                    float lowThreshold, float highThreshold, unsigned char* buffer) {
    using namespace nippi;
    CheckSizes(dx, dy);
    CheckSizes(dy, edges);
    const ImageArg<const float> a = In(dx);
    const ImageArg<const float> b = In(dy);
    const ImageArg<unsigned char> e = Out(edges);
    // IPP takes the derivatives through non-const pointers but only reads them.
    return ippiCanny_32f8u_C1R(const_cast<float*>(a.data), a.step, const_cast<float*>(b.data), b.step,
                               e.data, e.step, a.size, lowThreshold, highThreshold, buffer);
}
