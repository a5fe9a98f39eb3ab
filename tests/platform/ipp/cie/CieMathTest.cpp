// Cube roots within their bounds, the float square, and the pointer-layout matrix product
// with ROI shifts and strides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "hwy/targets.h"
#include "ipp.h"
#include "ipp_cie_cbrt.h"

namespace {

// Distance in units of the last place between a computed value and the exact root
// (given in long double).
template <class T>
long double UlpError(T got, long double exact) {
    const T near = static_cast<T>(exact);
    const T next = std::nextafter(near, std::numeric_limits<T>::infinity());
    const long double ulp = static_cast<long double>(next) - static_cast<long double>(near);
    return std::fabs(static_cast<long double>(got) - exact) / ulp;
}

template <class T>
std::vector<T> CbrtArguments() {
    std::vector<T> v = {T(1), T(8), T(27), T(-8), T(0.001), T(216.0 / 24389.0), T(2), T(3), T(0.5), T(1e-30),
                        T(1e30), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                        std::numeric_limits<T>::denorm_min(), T(-1e-20)};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(1.0, 2.0);
    const int maxExp = std::numeric_limits<T>::max_exponent - 1;
    const int minExp = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
    std::uniform_int_distribution<int> expo(minExp, maxExp);
    for (int i = 0; i < 20000; ++i) {
        const T x = static_cast<T>(std::ldexp(mant(rng), expo(rng)));
        if (std::isfinite(x) && x != 0) v.push_back(i % 2 ? x : -x);
    }
    for (int i = 0; i < 20000; ++i) v.push_back(static_cast<T>(mant(rng) * 4 - 4));  // around [-4, 4)
    return v;
}

template <class T, class F>
void CheckCbrt(F f, long double bound) {
    const std::vector<T> x = CbrtArguments<T>();
    std::vector<T> y(x.size());
    ASSERT_EQ(f(x.data(), y.data(), static_cast<int>(x.size())), ippStsNoErr);
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] == 0) continue;
        const long double exact = std::cbrt(static_cast<long double>(x[i]));
        const long double e = UlpError(y[i], exact);
        ASSERT_LE(e, bound) << "cbrt(" << x[i] << ") = " << y[i];
    }
}

// The float root is within 0.507 ulp of the exact one, the double root within half an
// ulp and a vanishing term (0.51 here for both).
TEST(IppsCbrt, WithinOneUlpOverTheWholeRange) {
    CheckCbrt<float>(ippsCbrt_32f_A24, 0.51L);
    CheckCbrt<double>(ippsCbrt_64f_A50, 0.51L);
}

TEST(IppsCbrt, ExactCubesSpecialValuesAndStatuses) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x = {8, -27, 0.125, 0.0, -0.0, inf, -inf, nan};
    std::vector<double> y(x.size());
    ASSERT_EQ(ippsCbrt_64f_A50(x.data(), y.data(), static_cast<int>(x.size())), ippStsNoErr);
    EXPECT_EQ(y[0], 2.0);
    EXPECT_EQ(y[1], -3.0);
    EXPECT_EQ(y[2], 0.5);
    EXPECT_EQ(y[3], 0.0);
    EXPECT_FALSE(std::signbit(y[3]));
    EXPECT_TRUE(std::signbit(y[4]));
    EXPECT_EQ(y[5], inf);
    EXPECT_EQ(y[6], -inf);
    EXPECT_TRUE(std::isnan(y[7]));

    const std::vector<float> xf = {8, -27, -0.0f, std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN()};
    std::vector<float> yf(xf.size());
    ASSERT_EQ(ippsCbrt_32f_A24(xf.data(), yf.data(), static_cast<int>(xf.size())), ippStsNoErr);
    EXPECT_EQ(yf[0], 2.0f);
    EXPECT_EQ(yf[1], -3.0f);
    EXPECT_TRUE(std::signbit(yf[2]) && yf[2] == 0.0f);
    EXPECT_EQ(yf[3], std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(yf[4]));

    float one = 1;
    EXPECT_EQ(ippsCbrt_32f_A24(&one, &one, 0), ippStsSizeErr);
    EXPECT_EQ(ippsCbrt_64f_A50(nullptr, y.data(), 1), ippStsNullPtrErr);
}

// The vector loops against the element loop, bit for bit, on every instruction set
// this machine runs: lengths around the vector widths (the tails go through the
// element function), in place, and arguments at the ends of the range (zeros of both
// signs, subnormals, the extremes, infinities, NaN with a payload, the bounds where
// the arguments are rescaled).
template <class T>
std::vector<T> CbrtEdgeArguments() {
    using L = std::numeric_limits<T>;
    std::vector<T> v = {T(0), -T(0), L::denorm_min(), -L::denorm_min(), L::min(), -L::min(),
                        std::nextafter(L::min(), T(0)), L::max(), -L::max(), L::infinity(), -L::infinity(),
                        L::quiet_NaN(), -L::quiet_NaN(), T(1), T(-1), T(8), T(-27), L::epsilon()};
    T payload = L::quiet_NaN();
    unsigned char* b = reinterpret_cast<unsigned char*>(&payload);
    b[0] ^= 0x5a;
    v.push_back(payload);
    if constexpr (sizeof(T) == 4) {
        for (float e : {0x1p-60f, 0x1p60f})
            for (float f : {1.0f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f)}) {
                v.push_back(e * f);
                v.push_back(-e * f);
            }
    } else {
        for (double e : {0x1p-969, 0x1p960})
            for (double f : {1.0, std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0)}) {
                v.push_back(e * f);
                v.push_back(-e * f);
            }
    }
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<std::uint64_t> bits;
    while (v.size() < 200) {
        T x;
        const std::uint64_t r = bits(rng);
        std::memcpy(&x, &r, sizeof x);  // any bit pattern, NaNs included
        v.push_back(x);
    }
    return v;
}

template <class T>
std::vector<std::uint64_t> CbrtBits(const std::vector<T>& v) {
    std::vector<std::uint64_t> b(v.size(), 0);
    for (std::size_t i = 0; i < v.size(); ++i) std::memcpy(&b[i], &v[i], sizeof(T));
    return b;
}

template <class T, class Run, class Elements>
void CompareCbrtPaths(Run run, Elements elements) {
    const std::vector<T> all = CbrtEdgeArguments<T>();
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        for (int n : {1, 2, 3, 5, 7, 9, 15, 17, 31, 33, 199}) {
            for (int offset : {0, 1}) {
                const std::vector<T> x(all.begin() + offset, all.begin() + offset + n);
                std::vector<T> want(x.size()), got(x.size()), inPlace = x;
                elements(x.data(), want.data(), n);
                ASSERT_EQ(run(x.data(), got.data(), n), ippStsNoErr);
                ASSERT_EQ(run(inPlace.data(), inPlace.data(), n), ippStsNoErr);
                EXPECT_EQ(CbrtBits(got), CbrtBits(want)) << hwy::TargetName(target) << " n = " << n;
                EXPECT_EQ(CbrtBits(inPlace), CbrtBits(want)) << hwy::TargetName(target) << " in place, n = " << n;
            }
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

TEST(IppsCbrt, VectorLoopsEqualTheElementLoopOnEveryInstructionSet) {
    CompareCbrtPaths<float>(ippsCbrt_32f_A24, krt::ipp::CieCbrtElements32);
    CompareCbrtPaths<double>(ippsCbrt_64f_A50, krt::ipp::CieCbrtElements64);
}

// Float arguments that reach the vector loop for positive normal values: runs of
// consecutive floats across every power of two, random normal values, and cubes of
// the midpoints between floats (their roots lie near a rounding boundary, where steps
// that differ in the last bits of the double would round differently), with one subnormal, one
// zero or one negative value dropped into some vectors.
std::vector<float> CbrtNormalArguments() {
    std::vector<float> v;
    for (int e = -126; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        float x = p;
        for (int k = 0; k < 24 && x > std::numeric_limits<float>::min(); ++k) x = std::nextafter(x, 0.0f);
        for (int k = 0; k < 48 && x <= std::numeric_limits<float>::max(); ++k) {
            v.push_back(x);
            x = std::nextafter(x, std::numeric_limits<float>::infinity());
        }
    }
    std::mt19937 rng(29);
    std::uniform_int_distribution<std::uint32_t> normalBits(0x00800000u, 0x7f7fffffu);
    for (int k = 0; k < 20000; ++k) {
        const std::uint32_t b = normalBits(rng);
        float x;
        std::memcpy(&x, &b, sizeof x);
        v.push_back(x);
    }
    std::uniform_int_distribution<std::uint32_t> mantissa(0, (1u << 23) - 1);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int k = 0; k < 20000; ++k) {
        // m = (2^24 + 2 j + 1) 2^-25: the midpoint between two floats in [1, 2), scaled.
        const double m = std::ldexp(static_cast<double>((1u << 24) + 2 * mantissa(rng) + 1), -24 + exponent(rng));
        v.push_back(static_cast<float>(m * m * m));
    }
    // The floats in [1, 8) whose roots lie nearest to a midpoint (relative distance
    // 1.7e-15 to 4.2e-14, found by cubing every midpoint in [1, 2) exactly in integers),
    // moved across the range by powers of 8 (which scale the root by powers of 2).
    const float hardest[] = {0x1.06a76ap+1f, 0x1.a4c264p+1f, 0x1.4371cep+1f, 0x1.9586cep+2f, 0x1.9c9abp+0f,
                             0x1.1eeca4p+1f, 0x1.caf302p+1f, 0x1.5e2722p+0f, 0x1.18139cp+2f, 0x1.5629d2p+2f,
                             0x1.d12ad2p+1f, 0x1.33ee3ap+2f, 0x1.e383a2p+2f, 0x1.f5fa26p+1f, 0x1.6fabap+0f,
                             0x1.9c70ccp+2f, 0x1.93aa0cp+0f, 0x1.9b361p+1f, 0x1.a8af18p+1f, 0x1.e1aa58p+2f,
                             0x1.e38ebp+2f, 0x1.528b5cp+1f, 0x1.9c056p+1f, 0x1.93933cp+1f};
    for (int k = -40; k <= 40; ++k)
        for (float h : hardest) v.push_back(std::ldexp(h, 3 * k));
    for (std::size_t k = 37; k < v.size(); k += 997) v[k] = (k / 997) % 3 == 0 ? 1e-40f : ((k / 997) % 3 == 1 ? 0.0f : -v[k]);
    return v;
}

TEST(IppsCbrt, PositiveNormalVectorsEqualTheElementStepsOnEveryInstructionSet) {
    const std::vector<float> x = CbrtNormalArguments();
    const int n = static_cast<int>(x.size());
    std::vector<float> want(x.size());
    krt::ipp::CieCbrtElements32(x.data(), want.data(), n);
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        for (int offset : {0, 3}) {
            std::vector<float> got(x.size(), -1.0f);
            ASSERT_EQ(ippsCbrt_32f_A24(x.data() + offset, got.data() + offset, n - offset), ippStsNoErr);
            std::size_t mismatches = 0;
            for (std::size_t k = offset; k < x.size(); ++k)
                if (std::memcmp(&got[k], &want[k], sizeof(float)) != 0 && ++mismatches <= 5)
                    ADD_FAILURE() << hwy::TargetName(target) << " x = " << x[k] << " got " << got[k] << " want " << want[k];
            EXPECT_EQ(mismatches, 0u) << hwy::TargetName(target) << " offset " << offset;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

// Developer check, several minutes: every one of the 2^32 float bit patterns through
// ippsCbrt_32f_A24 equals the element function, on every instruction set the machine
// runs. Run with --gtest_also_run_disabled_tests.
TEST(IppsCbrt, DISABLED_EveryFloatEqualsTheElementStepsOnEveryInstructionSet) {
    constexpr std::uint32_t kChunk = 1u << 16;
    const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    std::vector<std::uint64_t> mismatches(targets.size(), 0);
    std::vector<float> x(kChunk), got(kChunk), want(kChunk);
    for (std::uint64_t start = 0; start < (std::uint64_t{1} << 32); start += kChunk) {
        for (std::uint32_t k = 0; k < kChunk; ++k) {
            const std::uint32_t b = static_cast<std::uint32_t>(start + k);
            std::memcpy(&x[k], &b, sizeof(float));
        }
        krt::ipp::CieCbrtElements32(x.data(), want.data(), static_cast<int>(kChunk));
        for (std::size_t t = 0; t < targets.size(); ++t) {
            hwy::SetSupportedTargetsForTest(targets[t]);
            ASSERT_EQ(ippsCbrt_32f_A24(x.data(), got.data(), static_cast<int>(kChunk)), ippStsNoErr);
            if (std::memcmp(got.data(), want.data(), kChunk * sizeof(float)) == 0) continue;
            for (std::uint32_t k = 0; k < kChunk; ++k)
                if (std::memcmp(&got[k], &want[k], sizeof(float)) != 0 && ++mismatches[t] <= 5)
                    ADD_FAILURE() << hwy::TargetName(targets[t]) << " x = " << x[k] << " got " << got[k] << " want " << want[k];
        }
    }
    hwy::SetSupportedTargetsForTest(0);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        EXPECT_EQ(mismatches[t], 0u) << hwy::TargetName(targets[t]);
        std::printf("%s: all 2^32 floats checked, %llu differ\n", hwy::TargetName(targets[t]),
                    static_cast<unsigned long long>(mismatches[t]));
    }
}

TEST(IppsSqr, FloatSquareRoundedOnce) {
    const std::vector<float> x = {3, -1.5f, 0.1f, 1e20f, -0.0f};
    std::vector<float> y(x.size());
    ASSERT_EQ(ippsSqr_32f(x.data(), y.data(), static_cast<int>(x.size())), ippStsNoErr);
    EXPECT_EQ(y[0], 9.0f);
    EXPECT_EQ(y[1], 2.25f);
    EXPECT_EQ(y[2], static_cast<float>(static_cast<double>(0.1f) * static_cast<double>(0.1f)));
    EXPECT_EQ(y[3], std::numeric_limits<float>::infinity());
    EXPECT_EQ(y[4], 0.0f);
    EXPECT_EQ(ippsSqr_32f(x.data(), nullptr, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsSqr_32f(x.data(), y.data(), 0), ippStsSizeErr);
}

// Three planes of n samples, one row each, and a matrix held in a larger array.
TEST(IppmMulMvaP, PlanesThroughPointerTablesWithShiftAndStrides) {
    // Matrix rows (1 2 3 | 10), (0 1 0 | 20), (-1 0 2 | 30) inside a 3 x 5 array whose
    // first column is padding: the tables point at the padding, the ROI shift skips it.
    const double store[3][5] = {{99, 1, 2, 3, 10}, {99, 0, 1, 0, 20}, {99, -1, 0, 2, 30}};
    for (int k : {3, 4}) {
        std::vector<const double*> m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < k; ++c) m.push_back(&store[r][c]);
        // Vectors interleaved (x, y, z, pad) so the stride is 32 bytes; element j of
        // vector i at base + j x 8 + i x 32; the fourth element is the ones column.
        std::vector<double> in = {1, 2, 3, 1, -1, 0, 4, 1};
        const double* v[4] = {&in[0], &in[1], &in[2], &in[3]};
        std::vector<double> out(3 * 2 * 2, -7);  // each result plane strided by 16 bytes
        double* o[3] = {&out[0], &out[4], &out[8]};
        ASSERT_EQ(ippmMul_mva_64f_P(m.data(), 8, k, 3, v, 0, 32, k, o, 0, 16, 2), ippStsNoErr);
        const double add0 = k == 4 ? 10 : 0, add1 = k == 4 ? 20 : 0, add2 = k == 4 ? 30 : 0;
        EXPECT_EQ(out[0], 1 + 4 + 9 + add0);
        EXPECT_EQ(out[2], -1 + 0 + 12 + add0);
        EXPECT_EQ(out[4], 2 + add1);
        EXPECT_EQ(out[6], 0 + add1);
        EXPECT_EQ(out[8], -1 + 6 + add2);
        EXPECT_EQ(out[10], 1 + 8 + add2);
        EXPECT_EQ(out[1], -7);  // between the strided results: untouched
    }
}

TEST(IppmMulMvaP, FloatContiguousPlanesAndStatuses) {
    const float mat[9] = {0.5f, 0.25f, 0, 0, 1, 0, 1, 1, 1};
    const float* m[9];
    for (int i = 0; i < 9; ++i) m[i] = &mat[i];
    const std::vector<float> p0 = {2, 4, 8}, p1 = {4, 8, 0}, p2 = {1, 1, 1};
    std::vector<float> q0(3), q1(3), q2(3);
    const float* v[3] = {p0.data(), p1.data(), p2.data()};
    float* o[3] = {q0.data(), q1.data(), q2.data()};
    ASSERT_EQ(ippmMul_mva_32f_P(m, 0, 3, 3, v, 0, 4, 3, o, 0, 4, 3), ippStsNoErr);
    EXPECT_EQ(q0, (std::vector<float>{2, 4, 4}));
    EXPECT_EQ(q1, (std::vector<float>{4, 8, 0}));
    EXPECT_EQ(q2, (std::vector<float>{7, 13, 9}));

    EXPECT_EQ(ippmMul_mva_32f_P(m, 0, 3, 3, v, 0, 4, 4, o, 0, 4, 3), ippStsSizeErr);
    EXPECT_EQ(ippmMul_mva_32f_P(m, 0, 3, 3, v, 0, 4, 3, o, 0, 4, 0), ippStsSizeErr);
    EXPECT_EQ(ippmMul_mva_32f_P(m, 0, 3, 3, v, 0, 0, 3, o, 0, 4, 3), ippStsStrideErr);
    const float* holey[3] = {p0.data(), nullptr, p2.data()};
    EXPECT_EQ(ippmMul_mva_32f_P(m, 0, 3, 3, holey, 0, 4, 3, o, 0, 4, 3), ippStsNullPtrErr);
    // The planes may be their own results.
    std::vector<float> a = {1, 2}, b = {3, 4}, c = {5, 6};
    const float* vi[3] = {a.data(), b.data(), c.data()};
    float* oi[3] = {a.data(), b.data(), c.data()};
    ASSERT_EQ(ippmMul_mva_32f_P(m, 0, 3, 3, vi, 0, 4, 3, oi, 0, 4, 2), ippStsNoErr);
    EXPECT_EQ(a, (std::vector<float>{1.25f, 2}));
    EXPECT_EQ(b, (std::vector<float>{3, 4}));
    EXPECT_EQ(c, (std::vector<float>{9, 12}));
}

}  // namespace
