// The shared checks of the IPP wrappers: messages are built only on failure, so a
// passing check costs a comparison.
#include "NIPPI/NIppiConventions.h"

#include <cstdio>

#include "Exception.h"

namespace nippi {

void IllegalInput() { Fail("Illegal input value"); }

void CheckSizes(const ArrayN& a, const ArrayN& b, const char* roles) {
    if (SameSize(a, b)) return;
    // Fail throws, so a null roles never reaches the %s below.
    if (roles == nullptr) Fail("Sizes mismatch");
    char text[256];
    // snprintf cuts an overlong text to the buffer and still terminates it.
    std::snprintf(text, sizeof text, "Sizes mismatch: %s", roles);
    Fail(text);
}

void CheckSameSize(const ArrayN& a, const ArrayN& b, const char* message) {
    if (!SameSize(a, b)) Fail(message);
}

eChannelsPairType PairOf(const ArrayN& first, const ArrayN& second) {
    return GetChannelsPairType(first.GetChannelType(), second.GetChannelType());
}

eChannelsPairType PairOf(const ArrayN& image) {
    const eChannelsType layout = image.GetChannelType();
    return GetChannelsPairType(layout, layout);
}

unsigned PlanarBit(eChannelsPairType pair) {
    switch (pair) {
        case P3R: return kServeP3R;
        case P4R: return kServeP4R;
        case P3C1R: return kServeP3C1R;
        case P4C1R: return kServeP4C1R;
        case C1P3R: return kServeC1P3R;
        case C1P4R: return kServeC1P4R;
        // Dispatch ANDs this with the family's mask, so 0 can never count as served.
        default: return 0;
    }
}

// Must list the same six pairs as PlanarBit: a pair with a bit but a count of 0 would be refused
// by Dispatch.
int PlanarLoopCount(eChannelsPairType pair) {
    switch (pair) {
        case P3R: case P3C1R: case C1P3R: return 3;
        case P4R: case P4C1R: case C1P4R: return 4;
        default: return 0;
    }
}

void CheckPlanarDst(eChannelsPairType pair, const ArrayN& dst, const ArrayN& ref) {
    if (PlanarLoopCount(pair) != 0) CheckSameLayout(dst, ref);
}

void CheckSameLayout(const ArrayN& a, const ArrayN& b) {
    Require(a.GetChannelType() == b.GetChannelType(), "Mismatch Channel type");
}

void CheckPixelFits(eChannelsPairType pair, const ArrayN& other, const ArrayN& ref) {
    if (pair != C1R && pair != C3R && pair != C4R && pair != AC4R) return;
    // Compares sample counts rather than layouts, so different layouts with equal counts pass.
    Require(GetPixelChannelsNum(other.GetChannelType()) == GetPixelChannelsNum(ref.GetChannelType()),
            "Mismatch Channel type");
}

int RowSamples(eChannelsPairType pair, const ArrayN& a, bool allowC3) {
    if (pair == C1R) return a.roiWidth;
    // Signal functions count samples, not pixels: a C3R row 100 pixels wide is 300 samples.
    if (allowC3 && pair == C3R) return 3 * a.roiWidth;
    // IllegalInput is [[noreturn]], so no return value is needed on this path.
    IllegalInput();
}

}  // namespace nippi
