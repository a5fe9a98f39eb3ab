// Flood fills: the connectivity picks one of two IPP functions of one signature.
#include "NIPPCV/NIppcvFloodFill.h"

#include "NIPPI/NIppiConventions.h"

namespace {

using namespace nippi;

// The function for connectivity 4 or 8; "Illegal input value" otherwise.
template <class Fn>
Fn ByConnectivity(int connectivity, Fn four, Fn eight) {
    if (connectivity == 4) return four;
    if (connectivity == 8) return eight;
    // No return follows, so this function counts on IllegalInput leaving by an exception.
    IllegalInput();
}

// Shared body of the plain fills. Fn is deduced from both four and eight, so the two IPP functions
// must have the same pointer type, and T from both image and newValue, so the fill value must have
// exactly the image's element type.
template <class T, class Fn>
IppStatus Fill(Array2dT<T>& image, int x, int y, T newValue, IppiConnectedComp* region,
               unsigned char* buffer, int connectivity, Fn four, Fn eight) {
    const Fn fn = ByConnectivity(connectivity, four, eight);
    const ImageArg<T> a = Out(image);
    return fn(a.data, a.step, a.size, IppiPoint{x, y}, newValue, region, buffer);
}

// Serves gradient and range fills alike, because their IPP functions take the same arguments; only
// the pair of functions passed in decides how the deltas are read. lowDelta and upDelta share a
// type, so swapping them would still compile.
template <class T, class Fn>
IppStatus FillDelta(Array2dT<T>& image, int x, int y, T newValue, T lowDelta, T upDelta,
                    IppiConnectedComp* region, unsigned char* buffer, int connectivity, Fn four, Fn eight) {
    const Fn fn = ByConnectivity(connectivity, four, eight);
    const ImageArg<T> a = Out(image);
    return fn(a.data, a.step, a.size, IppiPoint{x, y}, newValue, lowDelta, upDelta, region, buffer);
}

}  // namespace

IppStatus ippiFloodFill(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue,
                        IppiConnectedComp* region, unsigned char* buffer, int connectivity) {
    return Fill(image, x, y, newValue, region, buffer, connectivity, ippiFloodFill_4Con_8u_C1IR,
                ippiFloodFill_8Con_8u_C1IR);
}
IppStatus ippiFloodFill(Array2dT<float>& image, int x, int y, float newValue, IppiConnectedComp* region,
                        unsigned char* buffer, int connectivity) {
    return Fill(image, x, y, newValue, region, buffer, connectivity, ippiFloodFill_4Con_32f_C1IR,
                ippiFloodFill_8Con_32f_C1IR);
}

// The deltas apply from neighbour to neighbour, so values can drift away from the seed: with
// lowDelta 5 and upDelta 10, a row 100, 108, 115 seeded at 100 is filled completely.
IppStatus ippiFloodFill_Grad(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue,
                             unsigned char lowDelta, unsigned char upDelta, IppiConnectedComp* region,
                             unsigned char* buffer, int connectivity) {
    return FillDelta(image, x, y, newValue, lowDelta, upDelta, region, buffer, connectivity,
                     ippiFloodFill_Grad4Con_8u_C1IR, ippiFloodFill_Grad8Con_8u_C1IR);
}
IppStatus ippiFloodFill_Grad(Array2dT<float>& image, int x, int y, float newValue, float lowDelta,
                             float upDelta, IppiConnectedComp* region, unsigned char* buffer,
                             int connectivity) {
    return FillDelta(image, x, y, newValue, lowDelta, upDelta, region, buffer, connectivity,
                     ippiFloodFill_Grad4Con_32f_C1IR, ippiFloodFill_Grad8Con_32f_C1IR);
}

// The deltas stay tied to the seed: with lowDelta 5 and upDelta 10, a seed of 100 accepts 95 to
// 110, so in a row 100, 108, 115 the last pixel stays out.
IppStatus ippiFloodFill_Range(Array2dT<unsigned char>& image, int x, int y, unsigned char newValue,
                              unsigned char lowDelta, unsigned char upDelta, IppiConnectedComp* region,
                              unsigned char* buffer, int connectivity) {
    return FillDelta(image, x, y, newValue, lowDelta, upDelta, region, buffer, connectivity,
                     ippiFloodFill_Range4Con_8u_C1IR, ippiFloodFill_Range8Con_8u_C1IR);
}
IppStatus ippiFloodFill_Range(Array2dT<float>& image, int x, int y, float newValue, float lowDelta,
                              float upDelta, IppiConnectedComp* region, unsigned char* buffer,
                              int connectivity) {
    return FillDelta(image, x, y, newValue, lowDelta, upDelta, region, buffer, connectivity,
                     ippiFloodFill_Range4Con_32f_C1IR, ippiFloodFill_Range8Con_32f_C1IR);
}

// The kind must match the fill that will use the buffer, because the gradient fill has a size
// query of its own. Connectivity is not asked for, so the same answer is used for 4 and 8.
IppStatus ippiFloodFillGetSize(Size2d<int> roiSize, int* size, int kind) {
    const IppiSize s{roiSize.width, roiSize.height};
    switch (kind) {
        case 0: return ippiFloodFillGetSize_Grad(s, size);
        case 1:
        // Not a recursion: two arguments with an IppiSize select IPP's function of the same name,
        // while this wrapper takes three.
        case 2: return ippiFloodFillGetSize(s, size);
        default: IllegalInput();
    }
}
