// Flood fills of the boundary tracers through the platform's plain fills.
#include "Morphology/BoundaryFill.h"

#include "Exception.h"

void BoundaryFillBuffer(int width, int height, std::vector<Ipp8u>& buffer) {
    int size = 0;
    // The size query takes no pixel type, so one buffer serves both the 8-bit and the float fills.
    CheckIpp(ippiFloodFillGetSize(IppiSize{width, height}, &size));
    buffer.resize(static_cast<size_t>(size));
}

IppiRect BoundaryFill(Ipp8u* image, int step, int width, int height, int x, int y, Ipp8u value, int connectivity,
                      std::vector<Ipp8u>& buffer) {
    IppiConnectedComp region;
    const IppiSize size{width, height};
    const IppiPoint seed{x, y};
    // Only 4 selects the 4-connected fill; any other connectivity, not just 8, runs the
    // 8-connected one.
    if (connectivity == 4)
        CheckIpp(ippiFloodFill_4Con_8u_C1IR(image, step, size, seed, value, &region, buffer.data()));
    else
        CheckIpp(ippiFloodFill_8Con_8u_C1IR(image, step, size, seed, value, &region, buffer.data()));
    // Width and height count pixels: a fill over columns 2 to 4 gives x = 2, width = 3.
    return region.rect;
}

// The step stays in bytes for floats: a tightly packed row of 100 pixels has step 400, not 100.
IppiRect BoundaryFill(Ipp32f* image, int step, int width, int height, int x, int y, Ipp32f value, int connectivity,
                      std::vector<Ipp8u>& buffer) {
    IppiConnectedComp region;
    const IppiSize size{width, height};
    const IppiPoint seed{x, y};
    if (connectivity == 4)
        CheckIpp(ippiFloodFill_4Con_32f_C1IR(image, step, size, seed, value, &region, buffer.data()));
    else
        CheckIpp(ippiFloodFill_8Con_32f_C1IR(image, step, size, seed, value, &region, buffer.data()));
    return region.rect;
}
