// Im2BWMex(Image[, ColorMap][, Level]) -> logical image: true where the grey value lies
// strictly above Level (a fraction of the class's range, default 0.5).
// Image: logical, uint8, uint16, int16, single or double. Three dimensions make an RGB
// image (M x N x 3, reduced to grey by 0.299 R + 0.587 G + 0.114 B; M x N result);
// with a colour map the image is indexed and reduced through the map's luminances
// (Ind2Gray); otherwise it is a grey image of any dimensions. Integer greys compare
// with floor(max Level) (int16 after the shift by 32768), floating greys with Level.
// A logical image without colour map comes back as it is. Empty images give the empty
// logical result after the checks.
#include <algorithm>
#include <cmath>

#include "CheckInput/CheckInput.h"
#include "CheckInput/MexGateway.h"
#include "Common/Clamp.h"
#include "Common/PointRows.h"
#include "Exception.h"
#include "MatLink.h"
#include "MexArrays.h"
#include "NCT/ColorTrans.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"
#include "mex/Ind2Gray/Ind2Gray.h"

namespace {

// out[i] = 1 where grey[i] > threshold, in bands over the pool where they pay (each
// element is compared on its own); bytes in vectors.
template <class T>
void Im2BWCompare(const T* grey, int n, T threshold, unsigned char* out) {
    RunPointBands(n, sizeof(T) + 1.0, [&](long long begin, long long count) {
        const T* g = grey + begin;
        unsigned char* o = out + begin;
        if constexpr (sizeof(T) == 1) {
            GreaterRow8u(g, count, threshold, o);
        } else {
            for (long long i = 0; i < count; ++i) o[i] = g[i] > threshold ? 1 : 0;
        }
    });
}

void Im2BWThreshold(const VectorNT<unsigned char>& grey, double level, unsigned char* out) {
    const int t = static_cast<int>(Clamp(std::floor(255 * level), 0, 255));
    Im2BWCompare(grey.GetData(), grey.GetLength(), static_cast<unsigned char>(t), out);
}
void Im2BWThreshold(const VectorNT<unsigned short>& grey, double level, unsigned char* out) {
    const int t = static_cast<int>(Clamp(std::floor(65535 * level), 0, 65535));
    Im2BWCompare(grey.GetData(), grey.GetLength(), static_cast<unsigned short>(t), out);
}
void Im2BWThreshold(const VectorNT<float>& grey, double level, unsigned char* out) {
    Im2BWCompare(grey.GetData(), grey.GetLength(), static_cast<float>(1.0 * level), out);
}
void Im2BWThreshold(const VectorNT<double>& grey, double level, unsigned char* out) {
    Im2BWCompare(grey.GetData(), grey.GetLength(), 1.0 * level, out);
}

// int16 values moved to uint16 (x + 32768).
void Im2BWShift(const short* in, int n, VectorNT<unsigned short>& out) {
    out.Init(n);
    for (int i = 0; i < n; ++i) out.GetData()[i] = static_cast<unsigned short>(in[i] + 32768);
}

// The grey values of an RGB image in T (the image's own class).
template <class T>
void Im2BWRgbGrey(const AutoPtr<myArray>& image, VectorNT<T>& grey) {
    Array2dT<T> rgb;
    GetImageArray2dT(image, rgb, P3);
    Array2dT<T> plane(Size2d<int>(rgb.GetWidth(), rgb.GetHeight()), C1);
    RGB2Gray(rgb, plane);
    grey.Init(rgb.GetWidth() * rgb.GetHeight());
    for (int y = 0; y < plane.GetHeight(); ++y) {
        const T* row = plane.GetRowData(y);
        std::copy(row, row + plane.GetWidth(), grey.GetData() + static_cast<std::ptrdiff_t>(y) * plane.GetWidth());
    }
}

template <class T>
void Im2BWIndexed(const VectorNT<T>& index, const Array2dT<double>& map, double level, unsigned char* out) {
    VectorNT<T> grey(index.GetLength());
    Ind2Gray(index, grey, map);
    Im2BWThreshold(grey, level, out);
}

template <class T>
void Im2BWClass(const AutoPtr<myArray>& image, bool rgb, const Array2dT<double>* map, double level,
                unsigned char* out) {
    VectorNT<T> view;
    if (rgb) {
        Im2BWRgbGrey(image, view);
        Im2BWThreshold(view, level, out);
        return;
    }
    GetVectorNT(image, view);
    if (map != nullptr)
        Im2BWIndexed(view, *map, level, out);
    else
        Im2BWThreshold(view, level, out);
}

}  // namespace

extern "C" void Im2BWMex(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    RunMexBody([&] {
        CSafeVector<mxArray*> outputs;
        outputs.Attach(nlhs > 0 ? nlhs : 0, plhs);
        CheckArgsCount("Im2BW", nlhs, 1, 1, nrhs, 1, 3, 0);

        MexArgs args(3);
        for (int i = 0; i < nrhs; ++i) args[i] = GetMyA(prhs[i]);
        ArgumentTable table(3);
        table.names[0] = "Image";
        table.classes[0] = csLogical | csUint8 | csUint16 | csInt16 | csSingle | csDouble;
        table.attributes[0] = atReal;
        table.names[1] = "Map";
        table.classes[1] = csNumericArray | csLogical;
        table.attributes[1] = atReal | at2d;
        table.names[2] = "Level";
        table.classes[2] = csNumericArray | csLogical;
        CheckArguments(args, table, 0);
        AutoPtr<myArray> image(args[0]);

        CVector2<int> dims;
        GetMyDims(image, dims);
        const IppDataType type = image->GetIppDataType();
        bool rgb = false;
        if (dims.GetSize() == 3) {
            Require(dims[2] == 1 || dims[2] == 3, "RGB image size must be [N x M x 3]");
            Require(type != ipp1u, "RGB image cann't be of class logical");
            rgb = true;
        }

        double level = 0.5;
        bool indexed = false;
        const int levelClasses = csNumericArray | csLogical;
        const int levelAttributes = atNonEmpty | atScalar | atReal;
        if (nrhs == 2) {
            AutoPtr<myArray> second(args[1]);
            if (second->GetNumberOfElements() == 1) {
                GetValue(second, level, 0);
            } else if (second->GetNumberOfElements() > 0) {
                if (second->GetN() == 3) {
                    Require(!rgb, "ColorMap isn't expected for an RGB image");
                    CheckColormap(args[1], "Map", 2);
                    indexed = true;
                } else {
                    CheckArgument(args[1], levelClasses, levelAttributes, "Level", 2, nullptr);
                }
            }
        } else if (nrhs == 3) {
            Require(!rgb, "ColorMap isn't expected for an RGB image");
            CheckColormap(args[1], "Map", 2);
            indexed = true;
            CheckArgument(args[2], levelClasses, levelAttributes, "Level", 3, nullptr);
            AutoPtr<myArray> third(args[2]);
            GetValue(third, level, 0);
        }
        Require(level >= 0 && level <= 1, "The value of \"Level\" must be between 0 to 1");

        CVector2<int> planeDims(2);
        planeDims[0] = dims[0];
        planeDims[1] = dims[1];
        // Every path below writes every element (0 or 1), so the result is not cleared
        // first (a failed call's outputs are dropped by the host).
        AutoPtr<myArray> output = CreateMyNdArrayUncleared(rgb ? planeDims : dims, MyType(mtLogical));
        AssignOutput(outputs, output, 0);
        if (image->GetNumberOfElements() == 0) return;
        VectorNT<unsigned char> outView;
        GetVectorNT(output, outView);
        unsigned char* out = outView.GetData();

        Array2dT<double> mapView;
        const Array2dT<double>* map = nullptr;
        if (indexed) {
            AutoPtr<myArray> mapArray(args[1]);
            GetArray2dT(mapArray, mapView);
            map = &mapView;
        }

        switch (type) {
            case ipp8u: Im2BWClass<unsigned char>(image, rgb, map, level, out); break;
            case ipp16u: Im2BWClass<unsigned short>(image, rgb, map, level, out); break;
            case ipp32f: Im2BWClass<float>(image, rgb, map, level, out); break;
            case ipp64f: Im2BWClass<double>(image, rgb, map, level, out); break;
            case ipp16s: {
                VectorNT<unsigned short> shifted;
                if (rgb) {
                    VectorNT<short> grey;
                    Im2BWRgbGrey(image, grey);
                    Im2BWShift(grey.GetData(), grey.GetLength(), shifted);
                } else {
                    VectorNT<short> view;
                    GetVectorNT(image, view);
                    Im2BWShift(view.GetData(), view.GetLength(), shifted);
                }
                if (map != nullptr)
                    Im2BWIndexed(shifted, *map, level, out);
                else
                    Im2BWThreshold(shifted, level, out);
                break;
            }
            case ipp1u: {
                VectorNT<unsigned char> bytes;
                GetVectorNT(image, bytes);
                if (map == nullptr) {
                    std::copy(bytes.GetData(), bytes.GetData() + bytes.GetLength(), out);
                } else {
                    VectorNT<float> values(bytes.GetLength());
                    for (int i = 0; i < bytes.GetLength(); ++i) values.GetData()[i] = bytes.GetData()[i];
                    Im2BWIndexed(values, *map, level, out);
                }
                break;
            }
            default: Fail("Unsupported type");
        }
    });
}
