// The per-element-type worker of ColorSpaceTransMex (see ColorSpaceTrans.h).
#include "mex/ColorSpaceTrans/ColorSpaceTrans.h"

#include <cstring>

#include "ArrayNT.h"
#include "Exception.h"
#include "NCT/ColorTrans.h"
#include "TypesConversion/ConvertImage.h"

namespace {

// A view of w x h pixels of `planes` planes (or one channel) over ZORARU data.
template <class T>
void CstView(void* data, int w, int h, eChannelsType layout, Array2dT<T>& view) {
    // The view only wraps the caller's buffer, so writes through a destination view land straight
    // in the host array, which must outlive the view.
    view.InitData(static_cast<const T*>(data), Size2d<int>(w, h), layout);
}

template <class T>
void CstSize(const AutoPtr<myArray>& input, bool colorMap, int& w, int& h) {
    // The N rows of a map become the width: a 256 x 3 map gives w = 256 and h = 1, and its columns
    // start at elements 0, 256 and 512, just where the three planes are expected.
    if (colorMap) {
        w = input->GetM();
        h = 1;
    } else {
        // The first dimension becomes the width because host arrays store it contiguously; the
        // third extent is dropped, as the caller has already required it to be 3.
        int d[3] = {0, 0, 0};
        input->GetDimensions(d, 3);
        w = d[0];
        h = d[1];
    }
}

}  // namespace

template <class T>
void ColorSpaceTrans(const AutoPtr<myArray>& input, const AutoPtr<myArray>& result, int code,
                     const double whitePoint[3], bool colorMap) {
    int w = 0, h = 0;
    CstSize<T>(input, colorMap, w, h);
    Array2dT<T> source;
    CstView(input->GetPr(), w, h, P3, source);
    if (code == 1) {  // RGB2GRAY
        Array2dT<T> gray;
        T* out = static_cast<T*>(result->GetPr());
        // The grey plane of a map goes to the middle column, from where it is copied to the outer
        // two; an image result holds a single plane, so there it starts at element 0.
        CstView(colorMap ? out + w : out, w, h, C1, gray);
        RGB2Gray(source, gray);
        if (colorMap) {
            std::memcpy(out, out + w, sizeof(T) * w);
            std::memcpy(out + 2 * w, out + w, sizeof(T) * w);
        }
        return;
    }
    if (code == 20) {  // RGB2NTSC
        Array2dT<float> destination;
        // The result has type T only for floating-point input; for integer classes the caller
        // creates a single one, so it must be viewed as float.
        if constexpr (std::is_floating_point_v<T>) {
            Array2dT<T> d;
            CstView(result->GetPr(), w, h, P3, d);
            RGB2NTSC(source, d);
        } else {
            CstView(result->GetPr(), w, h, P3, destination);
            Array2dT<float> temporary(Size2d<int>(w, h), P3);
            ConvertImage(source, temporary);
            RGB2NTSC(temporary, destination);
        }
        return;
    }
    Array2dT<T> d;
    CstView(result->GetPr(), w, h, P3, d);
    switch (code) {
        case 2: RGB2HSV(source, d); return;
        case 3: HSV2RGB(source, d); return;
        case 4: RGB2YCbCr(source, d); return;
        case 5: YCbCr2RGB(source, d); return;
        case 6: XYZ2Lab(source, d, whitePoint); return;
        case 7: Lab2XYZ(source, d, whitePoint); return;
        case 8: Lab2RGB(source, d, whitePoint); return;
        case 9: RGB2Lab(source, d, whitePoint); return;
        case 10: Lab2Lch(source, d); return;
        case 11: Lch2Lab(source, d); return;
        case 12: RGB2XYZ(source, d); return;
        case 13: XYZ2RGB(source, d); return;
        case 16: RGB2Luv(source, d, whitePoint); return;
        case 17: Luv2RGB(source, d, whitePoint); return;
        case 21: NTSC2RGB(source, d); return;
        case 25: RGB2YUV(source, d); return;
        case 26: YUV2RGB(source, d); return;
        case 27: RGB2HLS(source, d); return;
        case 28: HLS2RGB(source, d); return;
        case 29: XYZ2Luv(source, d, whitePoint); return;
        case 30: Luv2XYZ(source, d, whitePoint); return;
        // Codes 18, 19 and 22 are in the gateway's word table but have no case here, so they end
        // in this failure.
        default: Fail("unsupported value");
    }
}

// The bodies live in this source file, so callers can link only the element types instantiated
// here; a new one also needs a case in the gateway's type switch.
template void ColorSpaceTrans<unsigned char>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, int, const double*,
                                             bool);
template void ColorSpaceTrans<unsigned short>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, int, const double*,
                                              bool);
template void ColorSpaceTrans<float>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, int, const double*, bool);
template void ColorSpaceTrans<double>(const AutoPtr<myArray>&, const AutoPtr<myArray>&, int, const double*, bool);
