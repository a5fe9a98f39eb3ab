// ippiConvFull and ippiConvValid: the two-dimensional convolution of two whole
// images, channel by channel. One destination row at a time is accumulated in a
// float row: every element of the weighting image adds a weighted, shifted row of
// the other image (one contiguous pass each).
//   full:  dst(x, y) = sum of src1(i, j) * src2(x - i, y - j), (w1 + w2 - 1) x (h1 + h2 - 1)
//   valid: dst(x, y) = full(x + w2 - 1, y + h2 - 1),          (w1 - w2 + 1) x (h1 - h2 + 1)
// The full convolution is symmetric in its operands; the one with fewer elements
// is taken as the weights so that the inner pass runs over the longer rows. The
// one-channel valid convolution runs on the correlation engine (the same terms in the
// same order: weight rows in turn, each along its row).
#include <algorithm>
#include <vector>

#include "filter_kernels.h"
#include "ippi_filter.h"

namespace krt::ipp {
namespace {

struct ConvImage {
    const Ipp32f* data;
    int step;
    IppiSize size;
};

template <int C, int Wr>
IppStatus Conv(bool full, ConvImage a, ConvImage b, Ipp32f* dst, int dstStep) {
    if (a.data == nullptr || b.data == nullptr || dst == nullptr) return ippStsNullPtrErr;
    if (a.size.width <= 0 || a.size.height <= 0 || b.size.width <= 0 || b.size.height <= 0)
        return ippStsSizeErr;
    if (a.step <= 0 || b.step <= 0 || dstStep <= 0) return ippStsStepErr;
    if (!full && (b.size.width > a.size.width || b.size.height > a.size.height)) return ippStsSizeErr;
    if (full && static_cast<long long>(b.size.width) * b.size.height >
                    static_cast<long long>(a.size.width) * a.size.height)
        std::swap(a, b);
    // a: the image whose rows are added; b: the weights.
    const int wd = full ? a.size.width + b.size.width - 1 : a.size.width - b.size.width + 1;
    const int hd = full ? a.size.height + b.size.height - 1 : a.size.height - b.size.height + 1;
    if constexpr (C == 1) {
        if (!full) {
            // One channel, valid: every term exists, so the correlation engine runs it with
            // the weights as taps in the order below (weight rows, then weights along a row).
            return flt::Guarded([&] {
                std::vector<flt::Tap<float>> taps;
                taps.reserve(static_cast<std::size_t>(b.size.width) * b.size.height);
                for (int j = 0; j < b.size.height; ++j)
                    for (int i = 0; i < b.size.width; ++i)
                        taps.push_back(flt::Tap<float>{b.size.width - 1 - i, b.size.height - 1 - j, Row(b.data, b.step, j)[i]});
                return flt::Correlate<float, 1, 1>(a.data, a.step, dst, dstStep, IppiSize{wd, hd}, taps,
                                                   flt::StoreRound<Ipp32f>());
            });
        }
    }
    flt::Scratch<float> accRow(static_cast<std::size_t>(wd) * C);
    if (!accRow.ok()) return ippStsNoMemErr;
    float* acc = accRow.get();
    for (int y = 0; y < hd; ++y) {
        std::fill(acc, acc + static_cast<std::size_t>(wd) * C, 0.0f);
        for (int j = 0; j < b.size.height; ++j) {
            // Row of a that meets weight row j for destination row y.
            const int ra = full ? y - j : y + b.size.height - 1 - j;
            if (ra < 0 || ra >= a.size.height) continue;
            for (int i = 0; i < b.size.width; ++i) {
                const Ipp32f* w = Row(b.data, b.step, j) + static_cast<std::ptrdiff_t>(i) * C;
                if (full) {
                    // a(x', ra) lands on x' + i.
                    const Ipp32f* s = Row(a.data, a.step, ra);
                    float* d = acc + static_cast<std::ptrdiff_t>(i) * C;
                    for (int x = 0; x < a.size.width; ++x)
                        for (int c = 0; c < C; ++c) d[x * C + c] += w[c] * s[x * C + c];
                } else {
                    // destination x reads a(x + w2 - 1 - i, ra).
                    const Ipp32f* s = Row(a.data, a.step, ra) + static_cast<std::ptrdiff_t>(b.size.width - 1 - i) * C;
                    for (int x = 0; x < wd; ++x)
                        for (int c = 0; c < C; ++c) acc[x * C + c] += w[c] * s[x * C + c];
                }
            }
        }
        Ipp32f* d = Row(dst, dstStep, y);
        for (int x = 0; x < wd; ++x)
            for (int c = 0; c < Wr; ++c) d[x * C + c] = acc[x * C + c];
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_CONV(N, FULL, V, C, W)                                                         \
    extern "C" IppStatus ippi##N##_32f_##V(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size, \
                                           const Ipp32f* pSrc2, int src2Step, IppiSize src2Size, \
                                           Ipp32f* pDst, int dstStep) {                        \
        return krt::ipp::Conv<C, W>(FULL, {pSrc1, src1Step, src1Size}, {pSrc2, src2Step, src2Size}, \
                                    pDst, dstStep);                                            \
    }
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_CONV, ConvFull, true)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_CONV, ConvValid, false)
