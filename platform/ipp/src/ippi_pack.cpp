// Products and magnitudes of packed real-input spectra. The layout (ipp_pack.h):
// columns 0 and, for even widths, W - 1 hold the 1-D Pack of their frequency column
// down the rows; the other columns hold (re, im) pairs along each row. Products
// pair the elements accordingly and are computed in double. Every destination row
// depends on its own sources alone (the packed columns excepted, done apart), so large
// images take their rows in bands over the layer's threads with the same result.
#include <algorithm>
#include <cmath>

#include "bands.h"
#include "ipp_internal.h"
#include "ipp_pack.h"
#include "ippi_pack.h"

namespace krt::ipp {
namespace {

inline IppStatus CheckImages(const void* a, int aStep, const void* b, int bStep, const void* c,
                             int cStep, IppiSize roi) {
    if (a == nullptr || b == nullptr || c == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (aStep <= 0 || bStep <= 0 || cStep <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// f(y) for every row y < h: in bands of kPackRows rows over the layer's threads for an
// image of at least kPackPixels samples, else in order on the calling thread.
constexpr long long kPackPixels = 1 << 16;
constexpr int kPackRows = 32;
template <class F>
void PackRows(int w, int h, F f) {
    if (static_cast<long long>(w) * h < kPackPixels) {
        for (int y = 0; y < h; ++y) f(y);
        return;
    }
    RunBands((h + kPackRows - 1) / kPackRows, [&](int b) {
        const int y1 = std::min(h, (b + 1) * kPackRows);
        for (int y = b * kPackRows; y < y1; ++y) f(y);
    });
}

// (ar + i ai) x (br + i bi), or x conj(br + i bi) when Conj.
template <bool Conj>
inline void Product(double ar, double ai, double br, double bi, float& re, float& im) {
    if constexpr (Conj) {
        re = static_cast<float>(ar * br + ai * bi);
        im = static_cast<float>(ai * br - ar * bi);
    } else {
        re = static_cast<float>(ar * br - ai * bi);
        im = static_cast<float>(ar * bi + ai * br);
    }
}

// d = a x b (or a x conj b) frequency by frequency, for the first W of C samples per
// pixel. d may be a (the in-place forms): every pair is read before it is written.
template <bool Conj, int C, int W>
IppStatus MulPack(const Ipp32f* a, int aStep, const Ipp32f* b, int bStep, Ipp32f* d, int dStep,
                  IppiSize roi) {
    const IppStatus st = CheckImages(a, aStep, b, bStep, d, dStep, roi);
    if (st != ippStsNoErr) return st;
    const int w = roi.width, h = roi.height;
    // Pairs along the rows: columns 2j - 1, 2j for 1 <= j <= (w - 1) / 2.
    PackRows(w * C, h, [&](int y) {
        const Ipp32f* ra = Row(a, aStep, y);
        const Ipp32f* rb = Row(b, bStep, y);
        Ipp32f* rd = Row(d, dStep, y);
        for (int j = 1; 2 * j < w; ++j)
            for (int c = 0; c < W; ++c) {
                const int re = (2 * j - 1) * C + c, im = 2 * j * C + c;
                float pr, pi;
                Product<Conj>(ra[re], ra[im], rb[re], rb[im], pr, pi);
                rd[re] = pr;
                rd[im] = pi;
            }
    });
    // Columns holding a 1-D Pack down the rows.
    const int columns[2] = {0, w - 1};
    const int nColumns = (w % 2 == 0) ? 2 : 1;
    for (int k = 0; k < nColumns; ++k)
        for (int c = 0; c < W; ++c) {
            const int at = columns[k] * C + c;
            for (int y = 0; y < h; ++y) {
                const bool real = y == 0 || (y == h - 1 && h % 2 == 0);
                if (real) {
                    Row(d, dStep, y)[at] = static_cast<float>(static_cast<double>(Row(a, aStep, y)[at]) *
                                                              Row(b, bStep, y)[at]);
                    continue;
                }
                // Rows y (real part) and y + 1 (imaginary part).
                float pr, pi;
                Product<Conj>(Row(a, aStep, y)[at], Row(a, aStep, y + 1)[at], Row(b, bStep, y)[at],
                              Row(b, bStep, y + 1)[at], pr, pi);
                Row(d, dStep, y)[at] = pr;
                Row(d, dStep, y + 1)[at] = pi;
                ++y;
            }
        }
    return ippStsNoErr;
}

// Real and imaginary parts of A(fx, fy) of channel c of a packed image.
struct Cplx {
    double re, im;
};
template <int C>
inline Cplx Frequency(const Ipp32f* src, int step, int w, int h, int fx, int fy, int c) {
    const KrtRCPackSlot s = krtRCPack2DLocate(w, h, fx, fy);
    const double re = Row(src, step, s.reRow)[s.reCol * C + c];
    double im = s.imRow < 0 ? 0.0 : Row(src, step, s.imRow)[s.imCol * C + c];
    if (s.conj) im = -im;
    return Cplx{re, im};
}

template <int C>
IppStatus MagnitudePack(const Ipp32f* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi) {
    const IppStatus st = CheckImages(src, srcStep, src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    PackRows(roi.width * C, roi.height, [&](int y) {
        Ipp32f* d = Row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < C; ++c) {
                const Cplx v = Frequency<C>(src, srcStep, roi.width, roi.height, x, y, c);
                d[x * C + c] = static_cast<float>(std::sqrt(v.re * v.re + v.im * v.im));
            }
    });
    return ippStsNoErr;
}

IppStatus PackToCplxExtend(const Ipp32f* src, IppiSize size, int srcStep, Ipp32fc* dst, int dstStep) {
    const IppStatus st = CheckImages(src, srcStep, src, srcStep, dst, dstStep, size);
    if (st != ippStsNoErr) return st;
    PackRows(size.width, size.height, [&](int y) {
        Ipp32fc* d = Row(dst, dstStep, y);
        for (int x = 0; x < size.width; ++x) {
            const Cplx v = Frequency<1>(src, srcStep, size.width, size.height, x, y, 0);
            d[x].re = static_cast<float>(v.re);
            d[x].im = static_cast<float>(v.im);
        }
    });
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

#define KRT_DEF_MULPACK_I(OP, CONJ, V, C, W)                                                    \
    extern "C" IppStatus ippi##OP##_32f_##V(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst,   \
                                            int srcDstStep, IppiSize roiSize) {                 \
        return MulPack<CONJ, C, W>(pSrcDst, srcDstStep, pSrc, srcStep, pSrcDst, srcDstStep,     \
                                   roiSize);                                                    \
    }
#define KRT_DEF_MULPACK_I_ALL(OP, CONJ)                                                         \
    KRT_DEF_MULPACK_I(OP, CONJ, C1IR, 1, 1) KRT_DEF_MULPACK_I(OP, CONJ, C3IR, 3, 3)             \
    KRT_DEF_MULPACK_I(OP, CONJ, C4IR, 4, 4) KRT_DEF_MULPACK_I(OP, CONJ, AC4IR, 4, 3)
KRT_DEF_MULPACK_I_ALL(MulPack, false)
KRT_DEF_MULPACK_I_ALL(MulPackConj, true)

#define KRT_DEF_MULPACKCONJ(V, C, W)                                                            \
    extern "C" IppStatus ippiMulPackConj_32f_##V(const Ipp32f* pSrc1, int src1Step,             \
                                                 const Ipp32f* pSrc2, int src2Step,             \
                                                 Ipp32f* pDst, int dstStep, IppiSize roiSize) { \
        return MulPack<true, C, W>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);   \
    }
KRT_DEF_MULPACKCONJ(C1R, 1, 1)
KRT_DEF_MULPACKCONJ(C3R, 3, 3)
KRT_DEF_MULPACKCONJ(C4R, 4, 4)
KRT_DEF_MULPACKCONJ(AC4R, 4, 3)

extern "C" IppStatus ippiMagnitudePack_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                               int dstStep, IppiSize dstRoiSize) {
    return MagnitudePack<1>(pSrc, srcStep, pDst, dstStep, dstRoiSize);
}
extern "C" IppStatus ippiMagnitudePack_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                               int dstStep, IppiSize dstRoiSize) {
    return MagnitudePack<3>(pSrc, srcStep, pDst, dstStep, dstRoiSize);
}

extern "C" IppStatus ippiPackToCplxExtend_32f32fc_C1R(const Ipp32f* pSrc, IppiSize srcSize,
                                                      int srcStep, Ipp32fc* pDst, int dstStep) {
    return PackToCplxExtend(pSrc, srcSize, srcStep, pDst, dstStep);
}
