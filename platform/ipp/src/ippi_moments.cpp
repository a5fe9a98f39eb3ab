// Image moments up to order 3 through an opaque state: raw moments about the
// region origin (x along the width, y down the rows), from which spatial moments
// about any origin, central moments and Hu's invariants are derived.
#include <cmath>
#include <new>

#include "ipp_internal.h"
#include "ippi_moments.h"

// Reduces an image region to ten power sums per channel and answers every later query from those
// sums, without touching the pixels again. A state has to pass through init or init-alloc first,
// which stamps the magic and sets the channel count to 0. A Moments call then replaces its
// contents, and the getters read them through CheckRead. Shifted moves the sums to another origin,
// Central moves them to the centroid, and the Hu getter normalises what Central returns.
struct KrtMomentState64f {
    unsigned magic;
    int channels;  // channels of the last image; 0 before the first
    IppHintAlgorithm hint;
    // Entries with x-order + y-order above 3 stay 0, as do the channels the last image did not
    // have.
    double m[3][4][4];  // m[channel][x-order][y-order]
};

namespace krt::ipp {
namespace {

constexpr unsigned kMomentMagic = 0x4d4f4d36u;  // marks an initialised state

// Reads through the pointer, so callers test for null first.
bool ValidState(const IppiMomentState_64f* s) { return s->magic == kMomentMagic; }

// Raw moments of the first NC channels of a region of C samples per pixel.
template <class T, int C, int NC>
IppStatus Moments(const T* src, int step, IppiSize roi, IppiMomentState_64f* state) {
    if (src == nullptr || state == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (step <= 0) return ippStsStepErr;
    if (!ValidState(state)) return ippStsContextMatchErr;
    // Sums are gathered locally and copied to the state at the end, so a rejected call leaves the
    // previous moments intact.
    double m[NC][4][4] = {};
    for (int y = 0; y < roi.height; ++y) {
        const T* r = Row(src, step, y);
        // s[c][p] is the sum of x^p times the sample over this row alone. Since y is constant
        // along a row, its powers can wait until the row is finished.
        double s[NC][4] = {};
        for (int x = 0; x < roi.width; ++x) {
            const double x1 = x, x2 = x1 * x1, x3 = x2 * x1;
            for (int c = 0; c < NC; ++c) {
                const double v = static_cast<double>(r[x * C + c]);
                s[c][0] += v;
                s[c][1] += x1 * v;
                s[c][2] += x2 * v;
                s[c][3] += x3 * v;
            }
        }
        const double yp[4] = {1.0, static_cast<double>(y), static_cast<double>(y) * y,
                              static_cast<double>(y) * y * y};
        // A sample 5 at x = 3, y = 2 gives s[c][1] = 15 and so adds 2 * 15 = 30 to m[c][1][1].
        for (int c = 0; c < NC; ++c)
            for (int p = 0; p <= 3; ++p)
                for (int q = 0; p + q <= 3; ++q) m[c][p][q] += yp[q] * s[c][p];
    }
    state->channels = NC;
    // All three channels are written, so nothing of an earlier image with more channels survives.
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 4; ++p)
            for (int q = 0; q < 4; ++q) state->m[c][p][q] = c < NC ? m[c][p][q] : 0.0;
    return ippStsNoErr;
}

IppStatus CheckRead(const IppiMomentState_64f* state, int mOrd, int nOrd, int channel,
                    const void* out) {
    if (state == nullptr || out == nullptr) return ippStsNullPtrErr;
    if (!ValidState(state)) return ippStsContextMatchErr;
    if (mOrd < 0 || nOrd < 0 || mOrd + nOrd > 3) return ippStsSizeErr;
    // With channels still 0 after init, every channel is refused until an image has been measured.
    // AC4 stores 3, so alpha is refused too.
    if (channel < 0 || channel >= state->channels) return ippStsCOIErr;
    return ippStsNoErr;
}

constexpr double kBinom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

// sum (x + ox)^p (y + oy)^q I from the raw moments about the region origin.
double Shifted(const double (&m)[4][4], int p, int q, double ox, double oy) {
    double total = 0;
    for (int i = 0; i <= p; ++i)
        for (int j = 0; j <= q; ++j)
            total += kBinom[p][i] * kBinom[q][j] * std::pow(ox, p - i) * std::pow(oy, q - j) * m[i][j];
    return total;
}

// Central moment mu(p, q); false when M(0, 0) is 0 and the centroid is needed.
bool Central(const double (&m)[4][4], int p, int q, double& mu) {
    if (p + q == 0) {
        mu = m[0][0];
        return true;
    }
    // First-order central moments are zero by definition, so they succeed even when M(0, 0) is 0.
    if (p + q == 1) {
        mu = 0.0;
        return true;
    }
    if (m[0][0] == 0.0) return false;
    const double xc = m[1][0] / m[0][0], yc = m[0][1] / m[0][0];
    // The binomial expansion about the centroid, with the terms that cancel exactly
    // (xc M(0,0) = M(1,0), yc M(0,0) = M(0,1)) left out.
    switch (p * 4 + q) {
        case 2 * 4 + 0: mu = m[2][0] - xc * m[1][0]; break;
        case 1 * 4 + 1: mu = m[1][1] - xc * m[0][1]; break;
        case 0 * 4 + 2: mu = m[0][2] - yc * m[0][1]; break;
        // The full expansion ends in + 3 xc^2 M(1,0) - xc^3 M(0,0); the last term equals -xc^2
        // M(1,0), which leaves the factor 2.
        case 3 * 4 + 0: mu = m[3][0] - 3 * xc * m[2][0] + 2 * xc * xc * m[1][0]; break;
        case 2 * 4 + 1: mu = m[2][1] - 2 * xc * m[1][1] - yc * m[2][0] + 2 * xc * xc * m[0][1]; break;
        case 1 * 4 + 2: mu = m[1][2] - 2 * yc * m[1][1] - xc * m[0][2] + 2 * yc * yc * m[1][0]; break;
        default: mu = m[0][3] - 3 * yc * m[0][2] + 2 * yc * yc * m[0][1]; break;  // (0, 3)
    }
    return true;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

extern "C" IppStatus ippiMomentGetStateSize_64f(IppHintAlgorithm, int* pSize) {
    if (pSize == nullptr) return ippStsNullPtrErr;
    *pSize = static_cast<int>(sizeof(IppiMomentState_64f));
    return ippStsNoErr;
}

// Does not look at the old contents, so raw caller memory of the reported size is acceptable.
extern "C" IppStatus ippiMomentInit_64f(IppiMomentState_64f* pState, IppHintAlgorithm hint) {
    if (pState == nullptr) return ippStsNullPtrErr;
    pState->magic = kMomentMagic;
    pState->channels = 0;
    pState->hint = hint;
    for (auto& c : pState->m)
        for (auto& p : c)
            for (double& v : p) v = 0.0;
    return ippStsNoErr;
}

// *pState is written only on success.
extern "C" IppStatus ippiMomentInitAlloc_64f(IppiMomentState_64f** pState, IppHintAlgorithm hint) {
    if (pState == nullptr) return ippStsNullPtrErr;
    auto* s = static_cast<IppiMomentState_64f*>(AlignedAlloc(sizeof(IppiMomentState_64f)));
    if (s == nullptr) return ippStsMemAllocErr;
    ippiMomentInit_64f(s, hint);
    *pState = s;
    return ippStsNoErr;
}

// Releases with AlignedFree, the counterpart of the allocation in ippiMomentInitAlloc_64f; a state
// built in the caller's own buffer does not belong here.
extern "C" IppStatus ippiMomentFree_64f(IppiMomentState_64f* pState) {
    if (pState == nullptr) return ippStsNullPtrErr;
    if (!ValidState(pState)) return ippStsContextMatchErr;
    // Has to precede the release, as the memory may not be written afterwards.
    pState->magic = 0;
    AlignedFree(pState);
    return ippStsNoErr;
}

// C is the distance between pixels in samples and NC the number of channels measured; AC4R uses 4
// and 3 to step over alpha.
#define KRT_DEF_MOMENTS(S, T, V, C, NC)                                                         \
    extern "C" IppStatus ippiMoments64f_##S##_##V(const T* pSrc, int srcStep, IppiSize roiSize, \
                                                  IppiMomentState_64f* pCtx) {                  \
        return Moments<T, C, NC>(pSrc, srcStep, roiSize, pCtx);                                 \
    }
#define KRT_DEF_MOMENTS_TYPE(S, T) \
    KRT_DEF_MOMENTS(S, T, C1R, 1, 1) KRT_DEF_MOMENTS(S, T, C3R, 3, 3) KRT_DEF_MOMENTS(S, T, AC4R, 4, 3)
KRT_DEF_MOMENTS_TYPE(8u, Ipp8u)
KRT_DEF_MOMENTS_TYPE(16u, Ipp16u)
KRT_DEF_MOMENTS_TYPE(32f, Ipp32f)

extern "C" IppStatus ippiGetSpatialMoment_64f(const IppiMomentState_64f* pState, int mOrd, int nOrd,
                                              int nChannel, IppiPoint roiOffset, Ipp64f* pValue) {
    const IppStatus st = CheckRead(pState, mOrd, nOrd, nChannel, pValue);
    if (st != ippStsNoErr) return st;
    *pValue = Shifted(pState->m[nChannel], mOrd, nOrd, roiOffset.x, roiOffset.y);
    return ippStsNoErr;
}

extern "C" IppStatus ippiGetCentralMoment_64f(const IppiMomentState_64f* pState, int mOrd, int nOrd,
                                              int nChannel, Ipp64f* pValue) {
    const IppStatus st = CheckRead(pState, mOrd, nOrd, nChannel, pValue);
    if (st != ippStsNoErr) return st;
    double mu;
    if (!Central(pState->m[nChannel], mOrd, nOrd, mu)) return ippStsMoment00ZeroErr;
    *pValue = mu;
    return ippStsNoErr;
}

extern "C" IppStatus ippiGetHuMoments_64f(const IppiMomentState_64f* pState, int nChannel,
                                          IppiHuMoment_64f pHm) {
    // Order (0, 0) always passes the order test, leaving the pointer, state and channel checks.
    const IppStatus st = CheckRead(pState, 0, 0, nChannel, pHm);
    if (st != ippStsNoErr) return st;
    const double (&m)[4][4] = pState->m[nChannel];
    // Must come before the loop, which ignores Central's result: past this test Central cannot
    // fail, so mu is always set.
    if (m[0][0] == 0.0) return ippStsMoment00ZeroErr;
    double eta[4][4] = {};
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) {
            double mu;
            Central(m, p, q, mu);
            // Second-order moments are divided by M(0,0)^2 and third-order ones by M(0,0)^2.5,
            // which removes the effect of scale. Two samples of 1 at x = 0 and x = 2 give mu(2,0)
            // = 4 - 1 * 2 = 2 and eta = 2 / 4 = 0.5.
            eta[p][q] = mu / std::pow(m[0][0], 1.0 + (p + q) / 2.0);
        }
    const double n20 = eta[2][0], n02 = eta[0][2], n11 = eta[1][1];
    const double n30 = eta[3][0], n03 = eta[0][3], n21 = eta[2][1], n12 = eta[1][2];
    const double a = n30 + n12, b = n21 + n03;  // the recurring sums
    const double c = n30 - 3 * n12, d = 3 * n21 - n03;
    pHm[0] = n20 + n02;
    pHm[1] = (n20 - n02) * (n20 - n02) + 4 * n11 * n11;
    pHm[2] = c * c + d * d;
    pHm[3] = a * a + b * b;
    pHm[4] = c * a * (a * a - 3 * b * b) + d * b * (3 * a * a - b * b);
    pHm[5] = (n20 - n02) * (a * a - b * b) + 4 * n11 * a * b;
    // Mirroring the image negates a and c but not b and d, so this value changes sign while the
    // other six keep theirs.
    pHm[6] = d * a * (a * a - 3 * b * b) - c * b * (3 * a * a - b * b);
    return ippStsNoErr;
}
