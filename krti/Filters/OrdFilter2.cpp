// Order-statistic filters (see OrdFilter2.h).
#include "Filters/OrdFilter2.h"

#include <algorithm>
#include <cstdint>

#include "Exception.h"
#include "Filters/INhoodOp.h"
#include "Point2d.h"
#include "Size2d.h"

namespace {

// __FILE__ and __LINE__ expand here, so every check made through this helper reports the same
// line; only the message tells them apart.
void OrdFilterVerify(bool ok, const char* message) { Exception::Verify(ok, message, __FILE__, __LINE__, 0); }

int OrdFilterOnes(const Array2dT<unsigned char>& mask) {
    int ones = 0;
    bool binary = true;
    for (int y = 0; y < mask.GetHeight(); ++y) {
        const unsigned char* m = mask.GetRowData(y);
        for (int x = 0; x < mask.GetWidth(); ++x) {
            ones += m[x] != 0;
            binary = binary && m[x] <= 1;
        }
    }
    OrdFilterVerify(binary, "values of mask must be 0,1");
    return ones;
}

}  // namespace

void CheckNhoodWindow(long long count, int elementSize) {
    // An offset takes 4 bytes, so narrower elements are bounded by the offset table: at most
    // 536,870,911 positions for unsigned char, 268,435,455 for double. Dividing the limit instead
    // of multiplying the count keeps the test free of overflow.
    const long long entry = elementSize > 4 ? elementSize : 4;
    OrdFilterVerify(count >= 0 && count <= 0x7FFFFFFFLL / entry, "Neighbourhood is too large for the image");
}

std::vector<int> NhoodOffsets(const ArrayN& src, const ArrayN& dst, const Array2dT<unsigned char>& mask,
                              int elementSize) {
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const int ax = w > 0 ? (w - 1) / 2 : 0, ay = h > 0 ? (h - 1) / 2 : 0;
    OrdFilterVerify(src.isFilterable(Size2d<int>(w, h), Point2d<int>(ax, ay)), "Filter kernel exceeding image borders");
    const bool sameSize = src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight();
    // Two empty images pass even when their shapes differ, such as 0 x 5 against 3 x 0, since
    // there is no pixel to write.
    const bool bothEmpty = static_cast<long long>(src.GetWidth()) * src.GetHeight() == 0 &&
                           static_cast<long long>(dst.GetWidth()) * dst.GetHeight() == 0;
    OrdFilterVerify(sameSize || bothEmpty, "Sizes mismatch");
    const int ones = OrdFilterOnes(mask);
    CheckNhoodWindow(ones, elementSize);
    std::vector<int> offsets;
    offsets.reserve(static_cast<std::size_t>(ones));
    // With a 3 x 3 mask of ones, a row step of 100 and one-byte elements, the offsets run from
    // -101 through 0 to 101. They hold only for views that keep the source's row step.
    for (int y = 0; y < h; ++y) {
        const unsigned char* m = mask.GetRowData(y);
        for (int x = 0; x < w; ++x)
            if (m[x] != 0) offsets.push_back((y - ay) * src.GetRowStep() + (x - ax) * elementSize);
    }
    return offsets;
}

// Each pass partitions a[lo .. hi] around the value at k and keeps the side that still contains k.
// For {5, 1, 4} and k = 1 the pivot 1 gives {1, 5, 4} and lo = 1; the pivot 5 then gives {1, 4, 5}
// and hi = 1, so 4 is returned. Needs 0 <= k < n.
template <class T>
T NhoodSelect(T* a, int n, int k) {
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const T v = a[k];
        int i = lo, j = hi;
        // Both scans stop on values equal to the pivot, so they need no bounds test, and the swap
        // that follows moves i and j past each other even when all values are equal.
        do {
            while (a[i] < v) ++i;
            while (v < a[j]) --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j < k) lo = i;
        if (k < i) hi = j;
    }
    return a[k];
}

template <class T>
COrdFilterBlock<T>::COrdFilterBlock(const Array2dT<T>& source, Array2dT<T>& destination, int orderIn,
                                    const Array2dT<unsigned char>& mask)
    : IOpNhood<T, T>(source, destination), order(orderIn) {
    // The offsets must be in place before Run, because ComputeRoi reads them. The order check also
    // refuses a mask without ones, so every window that is gathered holds at least one value.
    offsets = NhoodOffsets(source, destination, mask, sizeof(T));
    OrdFilterVerify(order >= 0 && order < static_cast<int>(offsets.size()), "Order parameter is out of limits");
    this->Run();
}

template <class T>
COrdFilterBlock<T>::~COrdFilterBlock() {}

template <class T>
void COrdFilterBlock<T>::ComputeRoi(Array2dT<T>& srcBlock, Array2dT<T>& dstBlock) {
    const int n = static_cast<int>(offsets.size());
    // The scratch window is local to the call, so blocks computed at the same time do not share
    // it.
    std::vector<T> buf(static_cast<std::size_t>(n));
    const int* off = offsets.data();
    for (int y = 0; y < srcBlock.GetHeight(); ++y) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(srcBlock.GetRowData(y));
        T* d = dstBlock.GetRowData(y);
        for (int x = 0; x < srcBlock.GetWidth(); ++x) {
            const unsigned char* p = s + static_cast<std::ptrdiff_t>(x) * sizeof(T);
            // The window is gathered afresh for every pixel because NhoodSelect reorders the
            // buffer.
            for (int k = 0; k < n; ++k) buf[k] = *reinterpret_cast<const T*>(p + off[k]);
            d[x] = NhoodSelect(buf.data(), n, order);
        }
    }
}

namespace {

// The sliding histogram with the selected value `value` and the number `below` of
// window values under it: each update moves `below`, then the value walks up or down
// until below <= order < below + count(value), the definition of position `order`.
class OrdFilterLocalRank : public CLocalHist<unsigned char> {
public:
    OrdFilterLocalRank(Array2dT<unsigned char>* destination, int orderIn)
        : CLocalHist<unsigned char>(256), dst(destination), order(orderIn) {}

protected:
    // No window value lies under 0, so this pair is consistent for any histogram. It is set before
    // the base starts the row, so that processing the first window does not begin from the
    // previous row's state.
    void StartRow(int row) override {
        value = 0;
        below = 0;
        CLocalHist<unsigned char>::StartRow(row);
    }
    void MoveRight() override {
        const int n = stepCount;
        const unsigned char* const* ld = lead;
        const unsigned char* const* tr = trail;
        int* h = counts;
        const int v = value;
        int b = below;
        for (int i = 0; i < n; ++i) {
            const int t = *tr[i];
            const int l = *ld[i];
            --h[t];
            ++h[l];
            // Only values crossing v change the count: with v = 10, a 7 leaving and a 12 entering
            // lower it by one, while a 7 replaced by a 3 leaves it as it was.
            b += static_cast<int>(l < v) - static_cast<int>(t < v);
        }
        below = b;
        ProcessWindow();
    }
    void ProcessWindow() override {
        // With order 4 and a window of three 1s, four 5s and two 9s, the walk from 0 passes the 1s
        // (b = 3) and stops at 5, since 3 + 4 > 4. The walk down ends by 0, where nothing lies
        // below; the walk up ends within the bins because order is less than the number of ones.
        const int* h = counts;
        int v = value, b = below;
        while (b > order) b -= h[--v];
        while (b + h[v] <= order) b += h[v++];
        value = v;
        below = b;
        dst->GetRowData(y)[x] = static_cast<unsigned char>(v);
    }

private:
    Array2dT<unsigned char>* dst;
    int order;
    int value = 0;
    int below = 0;
};

}  // namespace

void OrdFilterRankRoi(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                      const Array2dT<unsigned char>& mask, int order) {
    OrdFilterLocalRank rank(&dst, order);
    const int w = mask.GetWidth(), h = mask.GetHeight();
    // The anchor must match the one in NhoodOffsets, whose border check covers only that placement
    // of the mask.
    rank.Apply(src, mask, Point2d<int>(w > 0 ? (w - 1) / 2 : 0, h > 0 ? (h - 1) / 2 : 0));
}

COrdFilterBlockHist::COrdFilterBlockHist(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination,
                                         int orderIn, const Array2dT<unsigned char>& maskIn)
    : IOpNhood<unsigned char, unsigned char>(source, destination), order(orderIn) {
    // The offsets serve here only for their checks and their count; the sweep itself works from
    // the mask.
    const std::vector<int> offsets = NhoodOffsets(source, destination, maskIn, 1);
    OrdFilterVerify(order >= 0 && order < static_cast<int>(offsets.size()), "Order parameter is out of limits");
    // Must come before Run, since ComputeRoi passes this member to the sweep.
    mask.ArrayN::operator=(maskIn);
    Run();
}

COrdFilterBlockHist::~COrdFilterBlockHist() {}

void COrdFilterBlockHist::ComputeRoi(Array2dT<unsigned char>& srcBlock, Array2dT<unsigned char>& dstBlock) {
    OrdFilterRankRoi(srcBlock, dstBlock, mask, order);
}

template <class T>
void OrdFilter2(const Array2dT<T>& src, Array2dT<T>& dst, int order, const Array2dT<unsigned char>& mask) {
    // The constructor does the whole filtering, so dst is complete once op exists.
    COrdFilterBlock<T> op(src, dst, order, mask);
}

void OrdFilter2Hist(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int order,
                    const Array2dT<unsigned char>& mask) {
    COrdFilterBlockHist op(src, dst, order, mask);
}

// The template bodies are in this source file, so an element type without a line below fails to
// link in other files.
#define KRT_ORDFILTER2_INSTANCE(T)                                                                         \
    template T NhoodSelect<T>(T*, int, int);                                                             \
    template class COrdFilterBlock<T>;                                                                   \
    template void OrdFilter2<T>(const Array2dT<T>&, Array2dT<T>&, int, const Array2dT<unsigned char>&);
KRT_ORDFILTER2_INSTANCE(double)
KRT_ORDFILTER2_INSTANCE(float)
KRT_ORDFILTER2_INSTANCE(int)
KRT_ORDFILTER2_INSTANCE(short)
KRT_ORDFILTER2_INSTANCE(unsigned short)
KRT_ORDFILTER2_INSTANCE(signed char)
KRT_ORDFILTER2_INSTANCE(unsigned char)
#undef KRT_ORDFILTER2_INSTANCE
