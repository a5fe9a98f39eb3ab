// MedianFilterMex(Image, NhoodSize[, PaddingType[, PaddingVal]]) -> the median of every
// [rows columns] window (NhoodSize = [m n]: m rows, n columns) of a real numeric matrix
// (uint8, int8, uint16, int16, single, double), after padding by "zeros" (the value
// PaddingVal, default 0), "symmetric", "replicate" or "warp" (circular). An empty
// NhoodSize means [3 3]. An even count takes the lower of the two middle values; the
// window is anchored at row (m - 1) / 2 and column (n - 1) / 2 (integer halves), so an
// even m reaches one row further down than up, an even n one column further right
// than left.
//
// uint8 and int8 (shifted into uint8) images with odd sizes, and int16 images with odd
// windows of at most 6 pixels, use the platform median; everything else the median
// engine, both block by block on the thread pool. Both give the same values. The
// padding value is converted once: rounded and saturated for integer classes (NaN
// gives 0).
#include <cstdint>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Exception.h"
#include "Filters/MedFilter2.h"
#include "Filters/NhoodBorder.h"
#include "Filters/NhoodPadValue.h"
#include "Filters/OrdFilter2.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NIPPI/NIppiRankFilter.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

const char* kMedianFilterWords[] = {"zeros", "symmetric", "replicate", "warp"};
const int kMedianFilterModes[] = {1, 2, 3, 4};

struct MedianFilterCall {
    AutoPtr<myArray> image;
    AutoPtr<myArray> output;
    int w = 3, h = 3;
    BorderType mode = 1;
    double pad = 0;
};

template <class T>
void MedianFilterEngine(MedianFilterCall& c) {
    Array2dT<T> in, out, bordered;
    GetArray2dT(c.image, in);
    GetArray2dT(c.output, out);
    const Margins2d m = NhoodMargins(in.GetWidth(), in.GetHeight(), c.w, c.h, sizeof(T));
    NhoodBorderedCopy(in, bordered, m, c.mode, NhoodPadValue<T>(c.pad));
    Array2dT<unsigned char> mask(Size2d<int>(c.w, c.h), C1);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) mask.GetRowData(y)[x] = 1;
    MedFilter2(bordered, out, mask);
}

// The platform median on a uint8 bordered copy (odd windows only: both anchors agree).
void MedianFilterPlatform8u(const Array2dT<unsigned char>& bordered, Array2dT<unsigned char>& out, int w, int h) {
    MedFilter2Platform(bordered, out, w, h);
}

void MedianFilterUint8(MedianFilterCall& c) {
    Array2dT<unsigned char> in, out, bordered;
    GetArray2dT(c.image, in);
    GetArray2dT(c.output, out);
    const Margins2d m = NhoodMargins(in.GetWidth(), in.GetHeight(), c.w, c.h, 1);
    NhoodBorderedCopy(in, bordered, m, c.mode, NhoodPadValue<unsigned char>(c.pad));
    MedianFilterPlatform8u(bordered, out, c.w, c.h);
}

// int8 through the uint8 median: the bordered int8 copy (one pad conversion for both
// paths) shifted by +128, filtered, shifted back.
void MedianFilterInt8(MedianFilterCall& c) {
    Array2dT<signed char> in, out, bordered;
    GetArray2dT(c.image, in);
    GetArray2dT(c.output, out);
    const Margins2d m = NhoodMargins(in.GetWidth(), in.GetHeight(), c.w, c.h, 1);
    NhoodBorderedCopy(in, bordered, m, c.mode, NhoodPadValue<signed char>(c.pad));
    const int fullW = in.GetWidth() + m.left + m.right, fullH = in.GetHeight() + m.top + m.bottom;
    Array2dT<unsigned char> shifted(Size2d<int>(in.GetWidth(), in.GetHeight()), m, C1);
    Array2dT<unsigned char> result(Size2d<int>(in.GetWidth(), in.GetHeight()), C1);
    for (int y = 0; y < fullH; ++y) {
        const signed char* s = reinterpret_cast<const signed char*>(
            reinterpret_cast<const unsigned char*>(bordered.GetRowData(0)) +
            static_cast<std::ptrdiff_t>(y - m.top) * bordered.GetRowStep()) - m.left;
        unsigned char* d = reinterpret_cast<unsigned char*>(
            reinterpret_cast<unsigned char*>(shifted.GetRowData(0)) +
            static_cast<std::ptrdiff_t>(y - m.top) * shifted.GetRowStep()) - m.left;
        for (int x = 0; x < fullW; ++x) d[x] = static_cast<unsigned char>(static_cast<unsigned char>(s[x]) ^ 0x80u);
    }
    MedianFilterPlatform8u(shifted, result, c.w, c.h);
    for (int y = 0; y < in.GetHeight(); ++y) {
        const unsigned char* s = result.GetRowData(y);
        signed char* d = out.GetRowData(y);
        for (int x = 0; x < in.GetWidth(); ++x) d[x] = static_cast<signed char>(s[x] ^ 0x80u);
    }
}

void MedianFilterInt16Platform(MedianFilterCall& c) {
    Array2dT<short> in, out, bordered;
    GetArray2dT(c.image, in);
    GetArray2dT(c.output, out);
    const Margins2d m = NhoodMargins(in.GetWidth(), in.GetHeight(), c.w, c.h, sizeof(short));
    NhoodBorderedCopy(in, bordered, m, c.mode, NhoodPadValue<short>(c.pad));
    MedFilter2Platform(bordered, out, c.w, c.h);
}

}  // namespace

extern "C" void MedianFilterMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("MedianFilter", nlhs, 1, 1, nrhs, 2, 4, 0);

        MexArgs args(4);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(4);
        table.names[0] = "Image";
        table.classes[0] = csNumericArray;
        table.attributes[0] = atNonEmpty | at2d | atReal;
        table.names[1] = "Nhood Size";
        table.classes[1] = csNumericArray;
        table.attributes[1] = atVector | atReal | atInteger | atPositive;
        table.names[2] = "PaddingType";
        table.classes[2] = csChar;
        table.strings[2].strings = kMedianFilterWords;
        table.strings[2].values = kMedianFilterModes;
        table.strings[2].count = 4;
        table.defaults[2] = SimpleArray("zeros");
        table.names[3] = "PaddingVal";
        table.classes[3] = csNumericArray;
        table.attributes[3] = atNonEmpty | atScalar | atReal;
        table.defaults[3] = SimpleArray(0.0);
        CheckArguments(args, table, 0);

        MedianFilterCall c;
        c.image = args[0];
        AutoPtr<myArray> size(args[1]);
        if (size->GetNumberOfElements() != 0) {
            Exception::Verify(size->GetNumberOfElements() == 2, "NHood size must be of the form [width,height]",
                              __FILE__, __LINE__, 0);
            GetValue(size, c.w, 0);
            GetValue(size, c.h, 1);
        }
        int mode = 1;
        GetValue(AutoPtr<myArray>(args[2]), mode, 0);
        c.mode = mode;
        GetValue(AutoPtr<myArray>(args[3]), c.pad, 0);

        CVector2<int> dims;
        GetMyDims(c.image, dims);
        const IppDataType type = c.image->GetIppDataType();
        const bool supported = type == ipp8u || type == ipp8s || type == ipp16u || type == ipp16s ||
                               type == ipp32f || type == ipp64f;
        c.output = CreateMyMatrix(Size2d<int>(dims[0], dims[1]), MyType(type), false);
        AssignOutput(outputs, c.output, 0);
        Exception::Verify(supported, "unsupported mode", __FILE__, __LINE__, 0);
        if (c.image->GetNumberOfElements() == 0) return;
        // The window's mask, offsets and values are arrays of w x h entries: a window
        // too large for them is refused before anything is made for it.
        CheckNhoodWindow(static_cast<long long>(c.w) * c.h, GetPixelSizeType(type));

        const bool odd = c.w % 2 == 1 && c.h % 2 == 1;
        switch (type) {
            case ipp8u:
                if (odd) MedianFilterUint8(c);
                else MedianFilterEngine<unsigned char>(c);
                break;
            case ipp8s:
                if (odd) MedianFilterInt8(c);
                else MedianFilterEngine<signed char>(c);
                break;
            case ipp16u: MedianFilterEngine<unsigned short>(c); break;
            case ipp16s:
                if (odd && static_cast<long long>(c.w) * c.h <= 6) MedianFilterInt16Platform(c);
                else MedianFilterEngine<short>(c);
                break;
            case ipp32f: MedianFilterEngine<float>(c); break;
            default: MedianFilterEngine<double>(c); break;
        }
    });
}
