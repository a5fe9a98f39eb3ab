// Area of a binary image from the weights of its 2 x 2 windows, in eighths.
#include "Morphology/BwArea.h"

#include "Morphology/BwEuler.h"

double BwArea(const Array2dT<unsigned char>& image) {
    if (image.GetWidth() == 0 || image.GetHeight() == 0) return 0;
    static const unsigned char kAreaEighths[16] = {0, 2, 2, 4, 2, 4, 6, 7, 2, 6, 4, 7, 4, 7, 7, 8};
    return BwQuadTableSum(image, kAreaEighths) * 0.125;
}
