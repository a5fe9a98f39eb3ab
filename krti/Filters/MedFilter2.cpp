// Median filter (see MedFilter2.h).
#include "Filters/MedFilter2.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "Exception.h"
#include "Filters/OrdFilter2.h"
#include "MatLink.h"
#include "NIPPI/NIppiRankFilter.h"
#include "PayingGrain.h"

namespace {

template <class T>
inline void MedFilterExchange(T* a, int i, int j) {
    // Afterwards a[i] <= a[j]; equal values stay put. The indices need not ascend: (4, 2) leaves
    // the smaller value in a[4].
    if (a[i] > a[j]) std::swap(a[i], a[j]);
}

// Returns the value of rank k (from 0) among the n values and reorders a while doing so. The
// networks ignore k: they exist only for odd n, where the middle slot n / 2 is the k that
// MedFilterRoi passes.
template <class T>
T MedFilterPick(T* a, int n, int k) {
    switch (n) {
        case 3:
            // The third exchange is needed: 9, 5, 1 becomes 5, 9, 1, then 5, 1, 9, and only then
            // 1, 5, 9.
            MedFilterExchange(a, 0, 1); MedFilterExchange(a, 1, 2); MedFilterExchange(a, 0, 1);
            return a[1];
        case 5:
            // The first four exchanges move the smallest and largest of elements 0, 1, 3 and 4 to
            // the ends, where neither is needed as the median of five; the last three sort the
            // middle slots 1 to 3.
            MedFilterExchange(a, 0, 1); MedFilterExchange(a, 3, 4); MedFilterExchange(a, 0, 3);
            MedFilterExchange(a, 1, 4); MedFilterExchange(a, 1, 2); MedFilterExchange(a, 2, 3);
            MedFilterExchange(a, 1, 2);
            return a[2];
        case 7:
            MedFilterExchange(a, 0, 5); MedFilterExchange(a, 0, 3); MedFilterExchange(a, 1, 6);
            MedFilterExchange(a, 2, 4); MedFilterExchange(a, 0, 1); MedFilterExchange(a, 3, 5);
            MedFilterExchange(a, 2, 6); MedFilterExchange(a, 2, 3); MedFilterExchange(a, 3, 6);
            MedFilterExchange(a, 4, 5); MedFilterExchange(a, 1, 4); MedFilterExchange(a, 1, 3);
            MedFilterExchange(a, 3, 4);
            return a[3];
        case 9:
            // The first nine exchanges sort each triple. The next seven leave the largest of the
            // three minima in a[6], the median of the middles in a[4] and the smallest of the
            // maxima in a[2]; the last three put the median of those in a[4]. The order of the
            // exchanges matters.
            MedFilterExchange(a, 1, 2); MedFilterExchange(a, 4, 5); MedFilterExchange(a, 7, 8);
            MedFilterExchange(a, 0, 1); MedFilterExchange(a, 3, 4); MedFilterExchange(a, 6, 7);
            MedFilterExchange(a, 1, 2); MedFilterExchange(a, 4, 5); MedFilterExchange(a, 7, 8);
            MedFilterExchange(a, 0, 3); MedFilterExchange(a, 5, 8); MedFilterExchange(a, 4, 7);
            MedFilterExchange(a, 3, 6); MedFilterExchange(a, 1, 4); MedFilterExchange(a, 2, 5);
            MedFilterExchange(a, 4, 7); MedFilterExchange(a, 4, 2); MedFilterExchange(a, 6, 4);
            MedFilterExchange(a, 4, 2);
            return a[4];
        // Even counts arrive here too, so k must already name the lower middle value.
        default: return NhoodSelect(a, n, k);
    }
}

// One block of the platform median.
template <class T>
class MedFilterPlatformBlock : public IOpNhood<T, T> {
public:
    MedFilterPlatformBlock(const Array2dT<T>& source, Array2dT<T>& destination, int w, int h)
        : IOpNhood<T, T>(source, destination), width(w), height(h) {}
    // Strips of whole rows that pay for their threads (a pixel reads and writes one
    // sample each and costs more the taller and wider the mask), at least eight mask
    // heights tall, so that each strip's start (mask height rows of column histograms)
    // stays small beside its rows; an image too small to pay stays one block.
    bool SetGrainSize() override {
        // The cost estimate grows with the sum of the sides, not their product: 3 x 3 gives 2, 15
        // x 15 gives 10.
        const ElementWork work{2.0 * sizeof(T), std::max(2.0, (width + height) / 3.0)};
        PayingGrains2d(this->region.width, this->region.height, work, GetThreadPoolSize(), this->xGrain, this->yGrain);
        // Only an image already being split is adjusted. With height 5 a strip has at least 40
        // rows, so a region of 30 rows falls back to one block.
        if (this->yGrain < this->region.height)
            this->yGrain = std::min(this->region.height, std::max(this->yGrain, 8 * height));
        return true;
    }
    void ComputeRoi(Array2dT<T>& srcBlock, Array2dT<T>& dstBlock) override {
        CheckIpp(ippiFilterMedian(srcBlock, dstBlock, Size2d<int>(width, height), Point2d<int>(width / 2, height / 2)));
    }

private:
    int width, height;
};

}  // namespace

template <class T>
void MedFilter2Platform(const Array2dT<T>& src, Array2dT<T>& dst, int w, int h) {
    MedFilterPlatformBlock<T> op(src, dst, w, h);
    op.Run();
}
template void MedFilter2Platform<unsigned char>(const Array2dT<unsigned char>&, Array2dT<unsigned char>&, int, int);
template void MedFilter2Platform<short>(const Array2dT<short>&, Array2dT<short>&, int, int);

template <class T>
void MedFilterRoi(const Array2dT<T>& src, Array2dT<T>& dst, const std::vector<int>& offsets) {
    const int n = static_cast<int>(offsets.size());
    // Rank of the median counted from 0: 5 values give 2, 4 values give 1, the lower middle.
    const int k = n % 2 == 1 ? n / 2 : n / 2 - 1;
    std::vector<T> buf(static_cast<std::size_t>(n));
    const int* off = offsets.data();
    for (int y = 0; y < src.GetHeight(); ++y) {
        // The offsets are byte distances from the pixel, hence the byte pointer; they may point
        // outside the block, into neighbouring rows or the margins.
        const unsigned char* s = reinterpret_cast<const unsigned char*>(src.GetRowData(y));
        T* d = dst.GetRowData(y);
        for (int x = 0; x < src.GetWidth(); ++x) {
            const unsigned char* p = s + static_cast<std::ptrdiff_t>(x) * sizeof(T);
            // The buffer is refilled for every pixel because MedFilterPick reorders it.
            for (int i = 0; i < n; ++i) buf[i] = *reinterpret_cast<const T*>(p + off[i]);
            d[x] = MedFilterPick(buf.data(), n, k);
        }
    }
}

template <class T>
CMedFilterBlock<T>::CMedFilterBlock(const Array2dT<T>& source, Array2dT<T>& destination,
                                    const Array2dT<unsigned char>& maskIn)
    : IOpNhood<T, T>(source, destination) {
    offsets = NhoodOffsets(source, destination, maskIn, sizeof(T));
    // An empty list would make the rank n / 2 - 1 equal to -1.
    Exception::Verify(!offsets.empty(), "Mask must contain at least one element", __FILE__, __LINE__, 0);
    // The histogram route needs the mask's shape, which the offset list alone does not hand it.
    mask.ArrayN::operator=(maskIn);
}

template <class T>
CMedFilterBlock<T>::~CMedFilterBlock() {}

template <class T>
void CMedFilterBlock<T>::ComputeRoi(Array2dT<T>& srcBlock, Array2dT<T>& dstBlock) {
    const int n = static_cast<int>(offsets.size());
    // Decided at compile time, so OrdFilterRankRoi is not instantiated for the other element
    // types.
    if constexpr (std::is_same_v<T, unsigned char>) {
        if (n > 9) {
            // The rank must match the one in MedFilterRoi, or the two routes would differ on even
            // counts: 10 ones give 4, 25 give 12.
            OrdFilterRankRoi(srcBlock, dstBlock, mask, n % 2 == 1 ? n / 2 : n / 2 - 1);
            return;
        }
    }
    MedFilterRoi(srcBlock, dstBlock, offsets);
}

template <class T>
void MedFilter2(const Array2dT<T>& src, Array2dT<T>& dst, const Array2dT<unsigned char>& mask) {
    CMedFilterBlock<T> op(src, dst, mask);
    op.Run();
}

// Each use emits the class and both functions for one element type; a further type needs its own
// line below.
#define KRT_MEDFILTER2_INSTANCE(T)                                                                   \
    template class CMedFilterBlock<T>;                                                             \
    template void MedFilterRoi<T>(const Array2dT<T>&, Array2dT<T>&, const std::vector<int>&);      \
    template void MedFilter2<T>(const Array2dT<T>&, Array2dT<T>&, const Array2dT<unsigned char>&);
KRT_MEDFILTER2_INSTANCE(unsigned char)
KRT_MEDFILTER2_INSTANCE(signed char)
KRT_MEDFILTER2_INSTANCE(unsigned short)
KRT_MEDFILTER2_INSTANCE(short)
KRT_MEDFILTER2_INSTANCE(float)
KRT_MEDFILTER2_INSTANCE(double)
#undef KRT_MEDFILTER2_INSTANCE
