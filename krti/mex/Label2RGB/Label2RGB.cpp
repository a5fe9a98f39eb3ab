// ConvertColorTable and MapLabelsToRGB: label images through a colour table.
#include "mex/Label2RGB/Label2RGB.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "PayingGrain.h"
#include "TOperation.h"

namespace {

// Two empty arrays count as equal whatever their shapes, so 0 x 5 matches 3 x 0; otherwise width
// and height must both agree.
template <class A, class B>
bool Label2RGBSameSize(const A& a, const B& b) {
    const bool emptyA = a.GetWidth() == 0 || a.GetHeight() == 0;
    const bool emptyB = b.GetWidth() == 0 || b.GetHeight() == 0;
    if (emptyA && emptyB) return true;
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

}  // namespace

// Rounds each value half up and saturates it to a byte: 254.5 gives 255, 300 gives 255 and -2
// gives 0. Values are expected on the 0..255 scale already, as nothing is multiplied here.
void ConvertColorTable(const Array2dT<double>& source, Array2dT<unsigned char>& destination) {
    Require(Label2RGBSameSize(source, destination), "Sizes mismatch");
    for (int y = 0; y < source.GetHeight(); ++y) {
        const double* s = source.GetRowData(y);
        unsigned char* d = destination.GetRowData(y);
        for (int x = 0; x < source.GetWidth(); ++x) {
            const double v = s[x];
            // Written as a negation so that NaN, which fails every comparison, also becomes 0 and
            // never reaches the cast.
            if (!(v >= 0))
                d[x] = 0;
            else if (v > 255)
                d[x] = 255;
            else
                d[x] = static_cast<unsigned char>(std::floor(v + 0.5));
        }
    }
}

namespace {

// Strips of rows of the label image, each pixel through the table.
template <class T>
class CMapLabelRows : public CTOperation2d {
public:
    // Only references are stored, so all five arrays must outlive Run. MapLabelsToRGB checks their
    // sizes beforehand; ProcessBlock relies on that and does not check again.
    CMapLabelRows(const Array2dT<T>& labels, Array2dT<unsigned char>& red, Array2dT<unsigned char>& green,
                  Array2dT<unsigned char>& blue, const Array2dT<unsigned char>& table)
        : labels(labels), red(red), green(green), blue(blue), table(table) {}
    void InitRegion() override { region = Roi2d<int>(0, 0, labels.GetWidth(), labels.GetHeight()); }
    // A label read, three bytes written through three look-ups; a small image stays one block.
    bool SetGrainSize() override {
        // The cost per pixel is sizeof(T) bytes read plus 3 written. The region must already be
        // set by InitRegion, since its width and height decide the split.
        PayingGrains2d(region.width, region.height, ElementWork{sizeof(T) + 3.0, 2.0}, GetThreadPoolSize(), xGrain,
                       yGrain);
        return true;
    }
    // Blocks write only their own pixels and merely read the labels and the table, so they can run
    // side by side without locking.
    void ProcessBlock(Roi2d<int>& block) override {
        // Labels count from 0 and select a column of the table; those past the end share the last
        // colour. With 5 colours last is 4, so label 9 is drawn like label 4.
        const int last = table.GetWidth() - 1;
        const unsigned char* r = table.GetRowData(0);
        const unsigned char* g = table.GetRowData(1);
        const unsigned char* b = table.GetRowData(2);
        for (int y = block.y; y < block.y + block.height; ++y) {
            const T* in = labels.GetRowData(y);
            unsigned char* ro = red.GetRowData(y);
            unsigned char* go = green.GetRowData(y);
            unsigned char* bo = blue.GetRowData(y);
            for (int x = block.x; x < block.x + block.width; ++x) {
                int k;
                if constexpr (std::is_integral_v<T>) {
                    // No test for negative labels is needed, as the integer types instantiated
                    // below are unsigned.
                    k = static_cast<int>(in[x]) < last ? static_cast<int>(in[x]) : last;
                } else {
                    const T v = in[x];
                    // NaN and negative labels take the first colour. Both range tests come before
                    // the cast, so infinity or a huge label is never converted to int; 2.9 is cut
                    // to 2.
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

private:
    const Array2dT<T>& labels;
    Array2dT<unsigned char>& red;
    Array2dT<unsigned char>& green;
    Array2dT<unsigned char>& blue;
    const Array2dT<unsigned char>& table;
};

// The largest element in blocks over the pool, each block's maximum kept in its own
// slot and the slots folded in order.
template <class T>
class CLabelMaximum : public CTOperation1d {
public:
    // n must be at least 1, because PreProcess reads x[0]; LabelMaximum ensures it. The elements
    // are not copied.
    CLabelMaximum(const T* x, int n) : x(x), n(n) {}
    void PreProcess() override {
        step = PayingGrain(n, ElementWork{static_cast<double>(sizeof(T)), 1.0}, GetThreadPoolSize());
        // Rounds the block count up so the tail gets its own slot: 10 elements with a step of 4
        // make 3 blocks, the last holding 2. InitRegion takes its range from this count, so the
        // slots must exist before it runs. The starting x[0] is overwritten by each block.
        blocks.assign(static_cast<std::size_t>((n + step - 1) / step), x[0]);
    }
    // Fixed blocks of step elements: one index of the range per block.
    void InitRegion() override { range = Range1d(0, static_cast<int>(blocks.size())); }
    bool SetGrainSize() override {
        // One index already stands for a whole block of worthwhile size, so there is no need to
        // group indices further.
        grain = 1;
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        for (int b = static_cast<int>(block.begin); b < static_cast<int>(block.begin) + block.count; ++b) {
            // The last block is cut at n; in the example of 10 elements it runs from 8 to 10
            // instead of 12.
            const int first = b * step, end = first + step < n ? first + step : n;
            T hi = x[first];
            for (int i = first + 1; i < end; ++i) hi = x[i] > hi ? x[i] : hi;
            // Each block has a slot of its own and the vector is not resized while blocks run, so
            // no lock is needed.
            blocks[static_cast<std::size_t>(b)] = hi;
        }
    }
    // Valid only after Run, when every slot holds the maximum of its block.
    T Maximum() const {
        T hi = blocks[0];
        for (T v : blocks) hi = v > hi ? v : hi;
        return hi;
    }

private:
    const T* x;
    int n;
    int step = 1;
    std::vector<T> blocks;
};

}  // namespace

template <class T>
void MapLabelsToRGB(const Array2dT<T>& labels, Array2dT<unsigned char>& red, Array2dT<unsigned char>& green,
                    Array2dT<unsigned char>& blue, const Array2dT<unsigned char>& table) {
    // A table at least one colour wide keeps last at 0 or above in ProcessBlock, so the clamped
    // label is always a valid column.
    Require(Label2RGBSameSize(labels, red) && Label2RGBSameSize(labels, green) && Label2RGBSameSize(labels, blue) &&
                table.GetHeight() == 3 && table.GetWidth() > 0,
            "Sizes mismatch");
    CMapLabelRows<T> rows(labels, red, green, blue, table);
    rows.Run();
}

template <class T>
T LabelMaximum(const T* labels, int n) {
    Require(n > 0, "Sizes mismatch");
    CLabelMaximum<T> maximum(labels, n);
    maximum.Run();
    return maximum.Maximum();
}

// Both templates are defined in this source file, so each label type used elsewhere needs its
// instantiation here. A new integer type should be unsigned, as the integer branch of ProcessBlock
// clamps only from above.
#define KRT_MAP_LABELS(T)                                                                                      \
    template void MapLabelsToRGB<T>(const Array2dT<T>&, Array2dT<unsigned char>&, Array2dT<unsigned char>&, \
                                    Array2dT<unsigned char>&, const Array2dT<unsigned char>&); \
    template T LabelMaximum<T>(const T*, int);
KRT_MAP_LABELS(unsigned char)
KRT_MAP_LABELS(unsigned short)
KRT_MAP_LABELS(float)
KRT_MAP_LABELS(double)
#undef KRT_MAP_LABELS
