// Additive noise in place (ippiAddRandUniform_Direct, ippiAddRandGauss_Direct) and
// random runs (ippsRandUniform_Direct_32f, ippsRandGauss_Direct_32f), one generator.
//
// The random state is the caller's 32-bit seed variable: every generated number
// advances it by one step of a 32-bit linear congruential generator
// (state = state x 747796405 + 2891336453) whose output is permuted (xorshift and
// multiply) before use, so consecutive values of the low bits are not visible.
// Uniform numbers take the top 24 bits of an output: u = k / 2^24 in [0, 1).
// Gaussian numbers come in pairs by the Box-Muller transform of two uniforms;
// a pair serves two consecutive samples, and an odd last sample drops the
// second value of its pair. Samples are visited row by row, pixel by pixel,
// channel by channel; AC4 skips alpha and draws nothing for it.
#include <cmath>

#include "arith_kernels.h"
#include "ippi_arith.h"
#include "ipps_arith.h"

namespace krt::ipp {
namespace {

class Generator {
public:
    explicit Generator(unsigned int seed) : state_(seed) {}
    unsigned int State() const { return state_; }

    std::uint32_t Next() {
        state_ = state_ * 747796405u + 2891336453u;
        std::uint32_t w = ((state_ >> ((state_ >> 28u) + 4u)) ^ state_) * 277803737u;
        return (w >> 22u) ^ w;
    }
    // [0, 1) with 24 bits.
    double Uniform() { return static_cast<double>(Next() >> 8) * (1.0 / 16777216.0); }
    // (0, 1] with 24 bits (safe for a logarithm).
    double UniformOpenZero() { return static_cast<double>((Next() >> 8) + 1u) * (1.0 / 16777216.0); }

private:
    std::uint32_t state_;
};

constexpr double kTwoPi = 6.283185307179586476925286766559;

template <int kCh, int kUse, class Draw>
IppStatus AddNoise(Ipp32f* sd, int sds, IppiSize roi, unsigned int* seed, Draw draw) {
    if (seed == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckRegion1(sd, sds, roi);
    if (st != ippStsNoErr) return st;
    Generator g(*seed);
    draw.Reset();
    for (int y = 0; y < roi.height; ++y) {
        Ipp32f* r = Row(sd, sds, y);
        for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < kUse; ++c) r[x * kCh + c] += static_cast<Ipp32f>(draw(g));
    }
    *seed = g.State();
    return ippStsNoErr;
}

struct UniformDraw {
    double low, span;
    void Reset() {}
    double operator()(Generator& g) { return low + span * g.Uniform(); }
};

struct GaussDraw {
    double mean, stdev;
    bool spare = false;
    double next = 0.0;
    void Reset() { spare = false; }
    double operator()(Generator& g) {
        if (spare) {
            spare = false;
            return mean + stdev * next;
        }
        const double u1 = g.UniformOpenZero();
        const double u2 = g.Uniform();
        const double r = std::sqrt(-2.0 * std::log(u1));
        next = r * std::sin(kTwoPi * u2);
        spare = true;
        return mean + stdev * (r * std::cos(kTwoPi * u2));
    }
};

// d[i] = draw(g) for i < len, in index order; the advanced state is written back.
template <class Draw>
IppStatus DrawRun(Ipp32f* d, int len, unsigned int* seed, Draw draw) {
    if (d == nullptr || seed == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    Generator g(*seed);
    draw.Reset();
    for (int i = 0; i < len; ++i) d[i] = static_cast<Ipp32f>(draw(g));
    *seed = g.State();
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

#define KRT_DEF_NOISE(CH, K, U)                                                                              \
    extern "C" IppStatus ippiAddRandUniform_Direct_32f_##CH##IR(Ipp32f* pSrcDst, int srcDstStep,            \
                                                                IppiSize roiSize, Ipp32f low, Ipp32f high,  \
                                                                unsigned int* pSeed) {                      \
        return AddNoise<K, U>(pSrcDst, srcDstStep, roiSize, pSeed,                                          \
                              UniformDraw{low, static_cast<double>(high) - static_cast<double>(low)});      \
    }                                                                                                       \
    extern "C" IppStatus ippiAddRandGauss_Direct_32f_##CH##IR(Ipp32f* pSrcDst, int srcDstStep,              \
                                                              IppiSize roiSize, Ipp32f mean, Ipp32f stdev,  \
                                                              unsigned int* pSeed) {                        \
        return AddNoise<K, U>(pSrcDst, srcDstStep, roiSize, pSeed, GaussDraw{mean, stdev});                 \
    }

KRT_DEF_NOISE(C1, 1, 1)
KRT_DEF_NOISE(C3, 3, 3)
KRT_DEF_NOISE(C4, 4, 4)
KRT_DEF_NOISE(AC4, 4, 3)
#undef KRT_DEF_NOISE

extern "C" IppStatus ippsRandUniform_Direct_32f(Ipp32f* pDst, int len, Ipp32f low, Ipp32f high,
                                                unsigned int* pSeed) {
    return DrawRun(pDst, len, pSeed, UniformDraw{low, static_cast<double>(high) - static_cast<double>(low)});
}

extern "C" IppStatus ippsRandGauss_Direct_32f(Ipp32f* pDst, int len, Ipp32f mean, Ipp32f stdDev,
                                              unsigned int* pSeed) {
    return DrawRun(pDst, len, pSeed, GaussDraw{mean, stdDev});
}
