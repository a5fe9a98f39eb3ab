// ConvertColorTable and MapLabelsToRGB: label images through a colour table.
#include "mex/Label2RGB/Label2RGB.h"

#include <cmath>
#include <type_traits>

#include "Exception.h"

namespace {

template <class A, class B>
bool Label2RGBSameSize(const A& a, const B& b) {
    const bool emptyA = a.GetWidth() == 0 || a.GetHeight() == 0;
    const bool emptyB = b.GetWidth() == 0 || b.GetHeight() == 0;
    if (emptyA && emptyB) return true;
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

}  // namespace

void ConvertColorTable(const Array2dT<double>& source, Array2dT<unsigned char>& destination) {
    Require(Label2RGBSameSize(source, destination), "Sizes mismatch");
    for (int y = 0; y < source.GetHeight(); ++y) {
        const double* s = source.GetRowData(y);
        unsigned char* d = destination.GetRowData(y);
        for (int x = 0; x < source.GetWidth(); ++x) {
            const double v = s[x];
            if (!(v >= 0))
                d[x] = 0;
            else if (v > 255)
                d[x] = 255;
            else
                d[x] = static_cast<unsigned char>(std::floor(v + 0.5));
        }
    }
}

template <class T>
void MapLabelsToRGB(const Array2dT<T>& labels, Array2dT<unsigned char>& red, Array2dT<unsigned char>& green,
                    Array2dT<unsigned char>& blue, const Array2dT<unsigned char>& table) {
    Require(Label2RGBSameSize(labels, red) && Label2RGBSameSize(labels, green) && Label2RGBSameSize(labels, blue) &&
                table.GetHeight() == 3 && table.GetWidth() > 0,
            "Sizes mismatch");
    const int last = table.GetWidth() - 1;
    const unsigned char* r = table.GetRowData(0);
    const unsigned char* g = table.GetRowData(1);
    const unsigned char* b = table.GetRowData(2);
    for (int y = 0; y < labels.GetHeight(); ++y) {
        const T* in = labels.GetRowData(y);
        unsigned char* ro = red.GetRowData(y);
        unsigned char* go = green.GetRowData(y);
        unsigned char* bo = blue.GetRowData(y);
        for (int x = 0; x < labels.GetWidth(); ++x) {
            int k;
            if constexpr (std::is_integral_v<T>) {
                k = static_cast<int>(in[x]) < last ? static_cast<int>(in[x]) : last;
            } else {
                const T v = in[x];
                if (!(v >= 0))
                    k = 0;
                else if (v > static_cast<T>(last))
                    k = last;
                else
                    k = static_cast<int>(v);
            }
            ro[x] = r[k];
            go[x] = g[k];
            bo[x] = b[k];
        }
    }
}

#define KRT_MAP_LABELS(T)                                                                                      \
    template void MapLabelsToRGB<T>(const Array2dT<T>&, Array2dT<unsigned char>&, Array2dT<unsigned char>&, \
                                    Array2dT<unsigned char>&, const Array2dT<unsigned char>&);
KRT_MAP_LABELS(unsigned char)
KRT_MAP_LABELS(unsigned short)
KRT_MAP_LABELS(float)
KRT_MAP_LABELS(double)
#undef KRT_MAP_LABELS
