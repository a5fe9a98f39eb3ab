// The one-pass RGB (or XYZ) to Lab rows on every instruction set the machine runs,
// against the chain written out here one operation at a time with the pixel layer's
// cube roots taken one element at a time: 8-bit, 16-bit, single and double samples, with and without
// the matrix, row lengths around the vector and chunk sizes, in place, and single
// values at the ends of the range (negatives, zeros, subnormals, huge, NaN, inf).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "ColourTestUtil.h"
#include "NCT/CieLabRows.h"
#include "hwy/targets.h"

using namespace colour_test;

namespace {

// Compares the vectorised Lab row functions with scalar chains that convert one pixel at a time. A
// parameter block built here or in the double test goes to both sides, so they share the same
// matrix, white and encoding constants. LabTestCompare draws planar samples, runs the chain for
// the expected values, then runs the row function into a separate buffer and in place, for each
// instruction set and row length. Results must agree bit for bit, so the chains fix the order of
// operations and the places where rounding happens.
CieLabSteps32f LabTestSteps32(bool twisted, bool sixteen) {
    CieLabSteps32f p;
    p.twisted = twisted;
    p.decode = static_cast<float>(sixteen ? 1.0 / 65535.0 : 1.0 / 255.0);
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) p.twist[r][k] = static_cast<float>(kLabChainMatrix[r][k]);
        p.twist[r][3] = 0.0f;
        p.scale[r] = static_cast<float>(1.0 / kLabChainWhite[r]);
        p.encodeOffset[r] = r == 0 ? 0.0f : 128.0f;
        p.encodeFactor[r] = r == 0 ? (sixteen ? 652.8f : 2.55f) : (sixteen ? 256.0f : 1.0f);
    }
    return p;
}

// The single chain of one pixel; T gives the decoding and the encoding.
template <class T>
void LabTestChain32(const T s[3], T out[3], const CieLabSteps32f& p) {
    float v[3], f[3];
    // Float samples are used as they are, so p.decode matters just for the integer types.
    for (int k = 0; k < 3; ++k) v[k] = std::is_same_v<T, float> ? static_cast<float>(s[k]) : static_cast<float>(s[k]) * p.decode;
    for (int k = 0; k < 3; ++k) {
        // The product of two floats is exact in double, so only the sums round before the single
        // rounding to float. Regrouping the sums could change the last bit.
        const float X = p.twisted ? static_cast<float>(((double(p.twist[k][0]) * v[0] + double(p.twist[k][1]) * v[1]) +
                                                         double(p.twist[k][2]) * v[2]) +
                                                        double(p.twist[k][3]))
                                  : v[k];
        const float t = X * p.scale[k];
        // The threshold test and the linear segment work in double and round once. A NaN fails the
        // comparison and takes the cube root branch.
        f[k] = double(t) < kLabChainEps ? static_cast<float>(double(t) * (841.0 / 108.0) + 16.0 / 116.0)
                                       : LabChainCbrt(t);
    }
    // The last term is (f[2] - f[1]) times -200, so equal values give -0, which the bitwise
    // comparison tells apart from +0.
    const float lab[3] = {f[1] * 116.0f + -16.0f, (f[0] - f[1]) * 500.0f, (f[2] - f[1]) * -200.0f};
    for (int k = 0; k < 3; ++k) {
        if constexpr (std::is_same_v<T, float>)
            out[k] = lab[k];
        else
            out[k] = LabChainEncode<T>((lab[k] + p.encodeOffset[k]) * p.encodeFactor[k]);
    }
}

// Stays in double from start to end, with no decoding or encoding. With multiplied false the
// samples are taken as XYZ and the matrix is not read.
void LabTestChain64(const double s[3], double out[3], const CieLabSteps64f& p) {
    double f[3];
    for (int k = 0; k < 3; ++k) {
        const double X = p.multiplied ? (p.matrix[k][0] * s[0] + p.matrix[k][1] * s[1]) + p.matrix[k][2] * s[2] : s[k];
        const double t = X * p.scale[k];
        f[k] = t < kLabChainEps ? t * (841.0 / 108.0) + 16.0 / 116.0 : LabChainCbrt(t);
    }
    out[0] = f[1] * 116.0 + -16.0;
    out[1] = (f[0] - f[1]) * 500.0;
    out[2] = (f[2] - f[1]) * -200.0;
}

template <class T>
T LabTestSample(std::mt19937& rng, int i) {
    if constexpr (std::is_floating_point_v<T>) {
        using L = std::numeric_limits<T>;
        const T special[] = {T(0), -T(0), L::denorm_min(), L::min(), L::max(), -L::max(), L::infinity(),
                             L::quiet_NaN(), T(-0.3), T(1.7), static_cast<T>(kLabChainEps), T(1e-30)};
        // Samples 5, 16, 27 and so on take the special values in turn. The twelfth comes at i =
        // 126, so rows of 100 pixels (300 samples) and longer meet them all.
        if (i % 11 == 5) return special[(i / 11) % 12];
        return static_cast<T>(std::uniform_real_distribution<double>(-0.1, 1.2)(rng));
    } else {
        // The draw is made in int because the standard distribution does not accept character
        // types.
        return static_cast<T>(std::uniform_int_distribution<int>(0, std::numeric_limits<T>::max())(rng));
    }
}

template <class T>
bool LabTestSame(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        // Any NaN matches any other, since sign and payload may differ. Other values are compared
        // by their bytes, which keeps -0 and +0 distinct.
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    return a == b;
}

template <class T, class Run, class Steps, class Chain>
void LabTestCompare(Run run, const Steps& p, Chain chain) {
    // The seed is fixed, so runs repeat, but the generator carries on across targets and lengths,
    // so each gets fresh random samples.
    std::mt19937 rng(17);
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        // Restricts Highway's dispatch to one target, so the calls to run below use that
        // instruction set.
        hwy::SetSupportedTargetsForTest(target);
        for (int n : {1, 3, 7, 8, 9, 16, 17, 33, 100, 511, 512, 513, 1100}) {
            std::vector<T> src(3 * static_cast<size_t>(n)), dst(src.size()), want(src.size());
            for (size_t i = 0; i < src.size(); ++i) src[i] = LabTestSample<T>(rng, static_cast<int>(i));
            for (int i = 0; i < n; ++i) {
                // The three planes lie end to end: with n = 8, pixel 2 has its samples at 2, 10
                // and 18.
                const T px[3] = {src[i], src[n + i], src[2 * n + i]};
                T out[3];
                chain(px, out, p);
                for (int k = 0; k < 3; ++k) want[k * n + i] = out[k];
            }
            const T* in[3] = {src.data(), src.data() + n, src.data() + 2 * n};
            T* out[3] = {dst.data(), dst.data() + n, dst.data() + 2 * n};
            run(in, out, n, p);
            std::vector<T> inPlace = src;
            // Input and output pointers coincide here, so a row function that wrote a result
            // before reading all the samples it still needs would fail.
            const T* in2[3] = {inPlace.data(), inPlace.data() + n, inPlace.data() + 2 * n};
            T* out2[3] = {inPlace.data(), inPlace.data() + n, inPlace.data() + 2 * n};
            run(in2, out2, n, p);
            int bad = 0;
            for (size_t i = 0; i < src.size(); ++i)
                if (!LabTestSame(dst[i], want[i]) || !LabTestSame(inPlace[i], want[i])) ++bad;
            // A non-fatal check, so a mismatch still lets the loop reach the reset after it.
            EXPECT_EQ(bad, 0) << hwy::TargetName(target) << " n = " << n;
        }
    }
    // Zero lifts the restriction; without it later tests in the same process would stay on the
    // last target.
    hwy::SetSupportedTargetsForTest(0);
}

}  // namespace

TEST(CieLabRows, SingleChainOnEveryInstructionSet) {
    for (bool twisted : {true, false}) {
        LabTestCompare<unsigned char>(CieLabRows8u, LabTestSteps32(twisted, false), LabTestChain32<unsigned char>);
        LabTestCompare<unsigned short>(CieLabRows16u, LabTestSteps32(twisted, true), LabTestChain32<unsigned short>);
        // The float chain reads neither the decoding nor the encoding fields, so the false for
        // sixteen has no effect on it.
        LabTestCompare<float>(CieLabRows32f, LabTestSteps32(twisted, false), LabTestChain32<float>);
    }
}

TEST(CieLabRows, DoubleChainOnEveryInstructionSet) {
    for (bool multiplied : {true, false}) {
        CieLabSteps64f p;
        p.multiplied = multiplied;
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) p.matrix[r][k] = kLabChainMatrix[r][k];
            p.scale[r] = 1.0 / kLabChainWhite[r];
        }
        LabTestCompare<double>(CieLabRows64f, p, LabTestChain64);
    }
}
