// Linear filters with explicit taps: the general kernel filter (integer kernel with
// a divisor, float kernel, double kernel), the row filter and the fixed-kernel
// filters (high-pass, low-pass, Prewitt, Scharr, Sobel, Roberts). All of them run
// on the correlation engine of filter_kernels.h; the box filter (running sums) and
// the convolution of two images have files of their own.
//
// Fixed kernels are written below in correlation form, rows top to bottom:
// c(i, j) weighs src(x + i - side / 2, y + j - side / 2). They are the documented
// convolution kernels of these filters turned by half a turn, so that e.g. the
// vertical Sobel filter gives f(x - 1) - f(x + 1) (weighted 1, 2, 1 along y).
#include "filter_kernels.h"
#include "ippi_filter.h"

namespace krt::ipp {
namespace {

using flt::Guarded;
using flt::Tap;

// ---- General kernel filter ---------------------------------------------------------

// Integer kernel: the exact sum in 32 bits when it cannot overflow there, else in 64.
template <class T, int C, int Wr>
IppStatus FilterInt(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi,
                    const Ipp32s* kernel, IppiSize ks, IppiPoint anchor, int divisor) {
    // The checks run from the images to the kernel pointer, the window and the divisor, and the
    // first failure decides the status. A call with both a null kernel and a zero divisor
    // therefore reports ippStsNullPtrErr. The kernel is read only after its size and anchor have
    // passed.
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (kernel == nullptr) return ippStsNullPtrErr;
    if ((st = flt::CheckWindow(ks, anchor, ippStsSizeErr)) != ippStsNoErr) return st;
    if (divisor == 0) return ippStsDivByZeroErr;
    return Guarded([&] {
        // Upper bound on the magnitude of any window sum: the sum of absolute coefficients times
        // 32768, the largest magnitude of a 16s sample. For 8u the bound is looser than needed,
        // which can only choose the wider sum early, never a wrong result. It is kept in double so
        // that the bound itself cannot wrap.
        double bound = 0;
        // The coefficient becomes a double before fabs, since the magnitude of the most negative
        // 32-bit value does not fit in 32 bits.
        for (long i = 0; i < static_cast<long>(ks.width) * ks.height; ++i) bound += std::fabs(double(kernel[i]));
        bound *= 32768.0;
        // A 32-bit divisor is exact in double. Negative divisors reach this point too, as only
        // zero is refused above.
        const flt::StoreDiv<T> div{static_cast<double>(divisor)};
        // The bound also covers every single product and partial sum, so the order of the taps
        // does not matter. Absolute coefficients adding up to 65535 give 2147450880 and stay in 32
        // bits; 65536 gives 2147483648 and takes the 64-bit path.
        if (bound < 2147483647.0) {
            auto taps = flt::ReversedTaps<std::int32_t>(kernel, ks, anchor);
            // With divisor 1 the exact sum is the result, so the division is skipped and only the
            // fit into T remains.
            if (divisor == 1) return flt::Correlate<std::int32_t, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreSat<T>());
            return flt::Correlate<std::int32_t, C, Wr>(src, srcStep, dst, dstStep, roi, taps, div);
        }
        // Here a product can reach 2^46 in magnitude (2^31 times 2^15), so 64 bits hold the sum of
        // any kernel with fewer than 2^17 taps.
        auto taps = flt::ReversedTaps<std::int64_t>(kernel, ks, anchor);
        if (divisor == 1) return flt::Correlate<std::int64_t, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreSat<T>());
        return flt::Correlate<std::int64_t, C, Wr>(src, srcStep, dst, dstStep, roi, taps, div);
    });
}

// Float kernel on T, summed in single precision.
template <class T, int C, int Wr>
IppStatus FilterFloat(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi,
                      const Ipp32f* kernel, IppiSize ks, IppiPoint anchor) {
    // Same order of checks as FilterInt, without a divisor: a float kernel carries its own scale
    // in its coefficients.
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (kernel == nullptr) return ippStsNullPtrErr;
    if ((st = flt::CheckWindow(ks, anchor, ippStsSizeErr)) != ippStsNoErr) return st;
    return Guarded([&] {
        // 8u and 16s samples are exact in single precision; rounding enters through the products
        // and the running sum. The result can therefore depend on the order of the taps, unlike in
        // FilterInt.
        auto taps = flt::ReversedTaps<float>(kernel, ks, anchor);
        return flt::Correlate<float, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreRound<T>());
    });
}

// Row filter: a one-row kernel of n taps anchored at xAnchor.
template <int C, int Wr>
IppStatus FilterRow(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                    const Ipp32f* kernel, int n, int xAnchor) {
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (kernel == nullptr) return ippStsNullPtrErr;
    // The row kernel is checked as a window n wide and 1 high with anchor row 0, so n and xAnchor
    // obey the same rules as a two-dimensional kernel. The same size and anchor must be used when
    // the taps are built below.
    if ((st = flt::CheckWindow(IppiSize{n, 1}, IppiPoint{xAnchor, 0}, ippStsSizeErr)) != ippStsNoErr) return st;
    return Guarded([&] {
        auto taps = flt::ReversedTaps<float>(kernel, IppiSize{n, 1}, IppiPoint{xAnchor, 0});
        return flt::Correlate<float, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreRound<Ipp32f>());
    });
}

// ---- Fixed kernels (correlation form) ----------------------------------------------

struct FixedKernel {
    // Number of rows and of columns; 0 marks an unsupported mask code and makes FixedFilter return
    // before it reads the coefficients.
    int side;
    // side * side coefficients, row by row. The struct does not own them; they are the constant
    // tables below.
    const int* c;
};

// Left column minus right column over three rows: columns of 10 on the left and 40 on the right
// give 3 * (10 - 40) = -90.
constexpr int kPrewittVert[9] = {1, 0, -1, 1, 0, -1, 1, 0, -1};
// Row below minus row above, so values growing downwards give a positive result.
constexpr int kPrewittHoriz[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
// Right minus left, the opposite sign to the vertical Prewitt and Sobel tables. For 8u sources the
// result stays within 16 * 255 = 4080 either way, well inside 16s.
constexpr int kScharrVert[9] = {-3, 0, 3, -10, 0, 10, -3, 0, 3};
constexpr int kScharrHoriz[9] = {-3, -10, -3, 0, 0, 0, 3, 10, 3};
// Centre minus its upper right neighbour, a difference along one diagonal.
constexpr int kRobertsUp[9] = {0, 0, -1, 0, 1, 0, 0, 0, 0};
// Centre minus its upper left neighbour, the other diagonal.
constexpr int kRobertsDown[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 0};
constexpr int kSobelVert3[9] = {1, 0, -1, 2, 0, -2, 1, 0, -1};
constexpr int kSobelHoriz3[9] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
// Second difference f(x - 1) - 2 f(x) + f(x + 1), weighted 1, 2, 1 along y; it vanishes on flat
// areas and on linear ramps.
constexpr int kSobelVertSecond3[9] = {1, -2, 1, 2, -4, 2, 1, -2, 1};
constexpr int kSobelHorizSecond3[9] = {1, 2, 1, -2, -4, -2, 1, 2, 1};
// Mixed difference of the four corners: upper right plus lower left, minus upper left and lower
// right. The middle row and column do not contribute.
constexpr int kSobelCross3[9] = {-1, 0, 1, 0, 0, 0, 1, 0, -1};
// Product of the column 1, 4, 6, 4, 1 and the row 1, 2, 0, -2, -1. The positive coefficients add
// up to 48, so 8u sources give at most 48 * 255 = 12240 in magnitude and fit 16s.
constexpr int kSobelVert5[25] = {1, 2, 0, -2, -1, 4, 8, 0, -8, -4, 6, 12, 0, -12, -6,
                                 4, 8, 0, -8, -4, 1, 2, 0, -2, -1};
// The same weights with rows and columns exchanged and the sign turned: the rows below minus the
// rows above.
constexpr int kSobelHoriz5[25] = {-1, -4, -6, -4, -1, -2, -8, -12, -8, -2, 0, 0, 0, 0, 0,
                                  2,  8,  12, 8,  2,  1,  4,  6,   4,  1};
// Second difference over samples two apart, 1, 0, -2, 0, 1 along x, weighted 1, 4, 6, 4, 1 along
// y.
constexpr int kSobelVertSecond5[25] = {1, 0, -2, 0, 1, 4, 0, -8, 0, 4, 6, 0, -12, 0, 6,
                                       4, 0, -8, 0, 4, 1, 0, -2, 0, 1};
constexpr int kSobelHorizSecond5[25] = {1,  4,  6,   4,  1,  0, 0, 0, 0, 0, -2, -8, -12,
                                        -8, -2, 0,   0,  0,  0, 0, 1, 4, 6, 4,  1};
// Product of the column 1, 2, 0, -2, -1 and the row -1, -2, 0, 2, 1, with the same corner signs as
// the 3 x 3 form.
constexpr int kSobelCross5[25] = {-1, -2, 0, 2, 1, -2, -4, 0, 4, 2, 0, 0, 0, 0, 0,
                                  2,  4,  0, -4, -2, 1, 2, 0, -2, -1};
// Nine times the centre minus the sum of the window, so flat areas give 0. With 16s samples a lone
// peak can leave the range: 32767 among zeros sums to 262136 and has to be saturated.
constexpr int kHipass3[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
constexpr int kHipass5[25] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24,
                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Shared by both low-pass sizes: the 3 x 3 form uses just the first nine entries.
constexpr int kOnes[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The kernel of a mask code from its 3 x 3 and 5 x 5 forms; side 0 for another code.
inline FixedKernel ByMask(IppiMaskSize mask, const int* k3, const int* k5) {
    const int side = flt::SquareMaskSide(mask);
    // Any side other than 3 selects k5, also side 0, where the pointer is never followed because
    // FixedFilter rejects the kernel first.
    return FixedKernel{side, side == 3 ? k3 : k5};
}

// A fixed kernel applied from TS to TD; integer sources are summed exactly in 32 bits
// and saturated (or divided by `divisor`, rounding), float ones in single precision.
template <class TS, class TD, int C, int Wr>
IppStatus FixedFilter(const TS* src, int srcStep, TD* dst, int dstStep, IppiSize roi,
                      FixedKernel k, int divisor = 1) {
    const IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    // Tested after the images, so a bad image argument takes precedence over a bad mask code.
    if (k.side == 0) return ippStsMaskSizeErr;
    return Guarded([&] {
        if constexpr (std::is_floating_point_v<TS>) {
            // The tables are already in correlation form, so they must not go through ReversedTaps
            // as caller kernels do: a second half turn would flip the sign of every
            // first-derivative filter.
            auto taps = flt::CenteredTaps<float>(k.c, k.side, k.side);
            if (divisor == 1) return flt::Correlate<float, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreRound<TD>());
            return flt::Correlate<float, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreDiv<TD>{double(divisor)});
        } else {
            // 32 bits suffice for every table used here: the largest sums are 25 * 65535 = 1638375
            // for the 16u low-pass and 48 * 32768 = 1572864 for the 16s 5 x 5 high-pass. A table
            // with much larger coefficients would need this checked again.
            auto taps = flt::CenteredTaps<std::int32_t>(k.c, k.side, k.side);
            if (divisor == 1) return flt::Correlate<std::int32_t, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreSat<TD>());
            return flt::Correlate<std::int32_t, C, Wr>(src, srcStep, dst, dstStep, roi, taps, flt::StoreDiv<TD>{double(divisor)});
        }
    });
}

// The low-pass filter: the mean of the 3 x 3 or 5 x 5 neighbourhood.
template <class T, int C, int Wr>
IppStatus Lowpass(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiMaskSize mask) {
    // An unsupported mask code gives side 0 and hence divisor 0, but FixedFilter returns
    // ippStsMaskSizeErr before it divides.
    const int side = flt::SquareMaskSide(mask);
    return FixedFilter<T, T, C, Wr>(src, srcStep, dst, dstStep, roi, FixedKernel{side, kOnes}, side * side);
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

// ---- General kernel filter ----
#define KRT_DEF_FILTER_INT(S, T, V, C, W)                                                       \
    extern "C" IppStatus ippiFilter_##S##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep,  \
                                              IppiSize roi, const Ipp32s* pKernel,              \
                                              IppiSize kernelSize, IppiPoint anchor, int divisor) { \
        return FilterInt<T, C, W>(pSrc, srcStep, pDst, dstStep, roi, pKernel, kernelSize, anchor, divisor); \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_INT, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_INT, 16s, Ipp16s)

#define KRT_DEF_FILTER_FLOAT(N, T, V, C, W)                                                     \
    extern "C" IppStatus N##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi,  \
                                 const Ipp32f* pKernel, IppiSize kernelSize, IppiPoint anchor) { \
        return FilterFloat<T, C, W>(pSrc, srcStep, pDst, dstStep, roi, pKernel, kernelSize, anchor); \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_FLOAT, ippiFilter_32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_FLOAT, ippiFilter32f_8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_FLOAT, ippiFilter32f_16s, Ipp16s)

// Double precision: the accumulator row lives in the caller's buffer (aligned up
// inside it, hence the 64 spare bytes of the size query).
extern "C" IppStatus ippiFilterGetBufSize_64f_C1R(IppiSize kernelSize, int roiWidth, int* pSize) {
    if (pSize == nullptr) return ippStsNullPtrErr;
    // The kernel size is only validated: the accumulator is one row of the region whatever the
    // kernel, so the width alone decides the size.
    if (kernelSize.width <= 0 || kernelSize.height <= 0 || roiWidth <= 0) return ippStsSizeErr;
    // Eight bytes per pixel plus the alignment slack, e.g. 100 * 8 + 64 = 864. The sum is formed
    // in 64 bits because widths above 268435447 give a size that does not fit the int result;
    // those are refused and *pSize stays untouched.
    const long long bytes = static_cast<long long>(roiWidth) * 8 + static_cast<long long>(kAlignment);
    if (bytes > 2147483647LL) return ippStsSizeErr;
    *pSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

// Works row by row, adding one whole shifted source row per tap into the accumulator. Source rows
// above the current one are read again after destination rows have been written, so a kernel
// reaching upwards needs a destination that does not overlap the source.
extern "C" IppStatus ippiFilter_64f_C1R(const Ipp64f* pSrc, int srcStep, Ipp64f* pDst, int dstStep,
                                        IppiSize roi, const Ipp64f* pKernel, IppiSize kernelSize,
                                        IppiPoint anchor, Ipp8u* pBuffer) {
    IppStatus st = flt::CheckFilter(pSrc, srcStep, pDst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (pKernel == nullptr || pBuffer == nullptr) return ippStsNullPtrErr;
    if ((st = flt::CheckWindow(kernelSize, anchor, ippStsSizeErr)) != ippStsNoErr) return st;
    return Guarded([&] {
        auto taps = flt::ReversedTaps<double>(pKernel, kernelSize, anchor);
        // Aligning up may skip the first bytes of the buffer; the slack added by
        // ippiFilterGetBufSize_64f_C1R pays for them. The buffer must have been sized for at least
        // this region width.
        double* acc = reinterpret_cast<double*>(AlignPtr(pBuffer));
        for (int y = 0; y < roi.height; ++y) {
            // The buffer arrives with arbitrary contents and still holds the previous row's sums
            // later on, so it is cleared for every row.
            for (int x = 0; x < roi.width; ++x) acc[x] = 0.0;
            for (const Tap<double>& t : taps) {
                // s[x] is the source at (x + dx, y + dy). A tap with dx = -1, dy = 1 and weight 2
                // adds twice the lower left neighbour to each pixel. Near the edges this reads
                // outside the region, so the caller must provide valid pixels around it as far as
                // the kernel reaches.
                const Ipp64f* s = Row(pSrc, srcStep, y + t.dy) + t.dx;
                for (int x = 0; x < roi.width; ++x) acc[x] += t.weight * s[x];
            }
            // The row is stored only once all taps have been added, without any rounding or
            // saturation.
            Ipp64f* d = Row(pDst, dstStep, y);
            for (int x = 0; x < roi.width; ++x) d[x] = acc[x];
        }
        return ippStsNoErr;
    });
}

// ---- Row filter ----
#define KRT_DEF_FILTER_ROW(A, V, C, W)                                                         \
    extern "C" IppStatus ippiFilterRow_32f_##V(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,   \
                                               int dstStep, IppiSize roi, const Ipp32f* pKernel, \
                                               int kernelSize, int xAnchor) {                  \
        return FilterRow<C, W>(pSrc, srcStep, pDst, dstStep, roi, pKernel, kernelSize, xAnchor); \
    }
// The 32f argument lands in A, which the body does not use: the sample type of the row filter is
// fixed to Ipp32f.
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FILTER_ROW, 32f)

// ---- High-pass and low-pass ----
#define KRT_DEF_HIPASS(S, T, V, C, W)                                                          \
    extern "C" IppStatus ippiFilterHipass_##S##_##V(const T* pSrc, int srcStep, T* pDst,        \
                                                    int dstStep, IppiSize roi, IppiMaskSize mask) { \
        return FixedFilter<T, T, C, W>(pSrc, srcStep, pDst, dstStep, roi, ByMask(mask, kHipass3, kHipass5)); \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_HIPASS, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_HIPASS, 32f, Ipp32f)

#define KRT_DEF_LOWPASS(S, T, V, C, W)                                                         \
    extern "C" IppStatus ippiFilterLowpass_##S##_##V(const T* pSrc, int srcStep, T* pDst,       \
                                                     int dstStep, IppiSize roi, IppiMaskSize mask) { \
        return Lowpass<T, C, W>(pSrc, srcStep, pDst, dstStep, roi, mask);                       \
    }
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_LOWPASS, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_LOWPASS, 16u, Ipp16u)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_LOWPASS, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_LOWPASS, 32f, Ipp32f)

// ---- Fixed 3 x 3 kernels without a mask code ----
#define KRT_DEF_FIXED(N, K, S, T, V, C, W)                                                     \
    extern "C" IppStatus ippiFilter##N##_##S##_##V(const T* pSrc, int srcStep, T* pDst,         \
                                                   int dstStep, IppiSize roi) {                \
        return FixedFilter<T, T, C, W>(pSrc, srcStep, pDst, dstStep, roi, FixedKernel{3, K});   \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FIXED, PrewittVert, kPrewittVert, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FIXED, PrewittVert, kPrewittVert, 32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FIXED, PrewittHoriz, kPrewittHoriz, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FIXED, PrewittHoriz, kPrewittHoriz, 32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FIXED, SobelVert, kSobelVert3, 32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_FIXED, SobelHoriz, kSobelHoriz3, 32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_FIXED, RobertsUp, kRobertsUp, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_FIXED, RobertsUp, kRobertsUp, 32f, Ipp32f)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_FIXED, RobertsDown, kRobertsDown, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS3(KRT_DEF_FIXED, RobertsDown, kRobertsDown, 32f, Ipp32f)

// ---- Scharr, one channel ----
#define KRT_DEF_SCHARR(N, K, S, TS, TD)                                                        \
    extern "C" IppStatus ippiFilter##N##_##S##_C1R(const TS* pSrc, int srcStep, TD* pDst,       \
                                                   int dstStep, IppiSize roi) {                \
        return FixedFilter<TS, TD, 1, 1>(pSrc, srcStep, pDst, dstStep, roi, FixedKernel{3, K}); \
    }
KRT_DEF_SCHARR(ScharrVert, kScharrVert, 32f, Ipp32f, Ipp32f)
KRT_DEF_SCHARR(ScharrHoriz, kScharrHoriz, 32f, Ipp32f, Ipp32f)
KRT_DEF_SCHARR(ScharrVert, kScharrVert, 8u16s, Ipp8u, Ipp16s)
KRT_DEF_SCHARR(ScharrHoriz, kScharrHoriz, 8u16s, Ipp8u, Ipp16s)

// ---- Sobel with a mask code, one channel ----
#define KRT_DEF_SOBEL(N, K, S, TS, TD)                                                         \
    extern "C" IppStatus ippiFilter##N##_##S##_C1R(const TS* pSrc, int srcStep, TD* pDst,       \
                                                   int dstStep, IppiSize roi, IppiMaskSize mask) { \
        return FixedFilter<TS, TD, 1, 1>(pSrc, srcStep, pDst, dstStep, roi,                     \
                                         ByMask(mask, kSobel##K##3, kSobel##K##5));             \
    }
#define KRT_DEF_SOBEL_KINDS(S, TS, TD)                                                         \
    KRT_DEF_SOBEL(SobelVert, Vert, S, TS, TD) KRT_DEF_SOBEL(SobelHoriz, Horiz, S, TS, TD)       \
    KRT_DEF_SOBEL(SobelVertSecond, VertSecond, S, TS, TD)                                      \
    KRT_DEF_SOBEL(SobelHorizSecond, HorizSecond, S, TS, TD) KRT_DEF_SOBEL(SobelCross, Cross, S, TS, TD)
KRT_DEF_SOBEL_KINDS(8u16s, Ipp8u, Ipp16s)
KRT_DEF_SOBEL_KINDS(8s16s, Ipp8s, Ipp16s)
KRT_DEF_SOBEL(SobelVertMask, Vert, 32f, Ipp32f, Ipp32f)
KRT_DEF_SOBEL(SobelHorizMask, Horiz, 32f, Ipp32f, Ipp32f)
KRT_DEF_SOBEL(SobelVertSecond, VertSecond, 32f, Ipp32f, Ipp32f)
KRT_DEF_SOBEL(SobelHorizSecond, HorizSecond, 32f, Ipp32f, Ipp32f)
KRT_DEF_SOBEL(SobelCross, Cross, 32f, Ipp32f, Ipp32f)
