// DesignRampFilter and FilterProjections on the library's arrays: the response values
// of hand-worked cases and the filtering against a direct circular convolution.
#include <cmath>
#include <complex>
#include <string>

#include <gtest/gtest.h>

#include "ArrayNT.h"
#include "Exception.h"
#include "VectorNT.h"
#include "mex/iRadon/iRadon.h"

namespace {

// Tests the filter design and the filtering directly on the library's arrays, without a Mex call
// in between. Response designs a filter and returns its real parts, which the tests compare with
// values worked out by hand: length, windows, cut-off and zero scale. CheckAgainstConvolution
// covers the second step by computing the same result slowly in the time domain. ErrorText turns
// an Exception into its text, so an empty string stands for a call that went through.
constexpr double kPi = 3.141592653589793;

// Catches Exception only; anything else thrown passes on to gtest and fails the test there.
std::string ErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

// The response must be purely real, so each imaginary part is checked for an exact 0 before only
// the real parts are returned.
std::vector<double> Response(int code, int len, float d) {
    VectorNT<Ipp64fc> H;
    DesignRampFilter(code, len, d, H);
    std::vector<double> re(static_cast<std::size_t>(H.GetLength()));
    for (int k = 0; k < H.GetLength(); ++k) {
        re[static_cast<std::size_t>(k)] = H.GetData()[k].re;
        EXPECT_EQ(H.GetData()[k].im, 0.0) << k;
    }
    return re;
}

TEST(RampFilter, LengthIsTheNextPowerOfTwoOfTwiceTheProjectionButAtLeast64) {
    // Twice 32 is 64, already a power of two, and stays. Twice 33 is 66 and goes up to 128, and
    // twice 300 is 600 and goes up to 1024. Lengths 1 and 7 are lifted to the minimum.
    for (auto [len, nf] : {std::pair<int, int>{1, 64}, {7, 64}, {32, 64}, {33, 128}, {64, 128}, {65, 256}, {300, 1024}})
        EXPECT_EQ(Response(0, len, 1.0f).size(), static_cast<std::size_t>(nf)) << len;
}

TEST(RampFilter, WindowsAtQuarterAndFullNyquist) {
    struct Case {
        int code;
        double at16, at32;
    };
    // The ramp is k / 32, so 0.5 at bin 16 and 1 at bin 32, times a window in x = pi * k / 32.
    // Code 1 is sin(x/2) / (x/2), code 2 cos(x/2), code 3 0.54 + 0.46 cos(x), code 4 0.5 + 0.5
    // cos(x). For code 3 this gives 0.5 * 0.54 = 0.27 and 1 * (0.54 - 0.46) = 0.08.
    const Case cases[] = {{0, 0.5, 1.0},
                          {1, 0.45015815807855303, 2 / kPi},
                          {2, 0.3535533905932738, 0.0},
                          {3, 0.27, 0.08},
                          {4, 0.25, 0.0}};
    for (const Case& c : cases) {
        const std::vector<double> f = Response(c.code, 20, 1.0f);
        ASSERT_EQ(f.size(), 64u);
        // The quotient of code 1 is 0 / 0 at this bin; a NaN would fail the comparison.
        EXPECT_EQ(f[0], 0.0);
        EXPECT_NEAR(f[16], c.at16, 1e-12) << c.code;
        EXPECT_NEAR(f[32], c.at32, 1e-12) << c.code;
        // Bins above 32 are the negative frequencies and must mirror the lower ones exactly. Bin
        // 32 is its own mirror.
        for (int k = 1; k < 32; ++k) EXPECT_EQ(f[static_cast<std::size_t>(64 - k)], f[static_cast<std::size_t>(k)]);
    }
    const std::vector<double> ramp = Response(0, 20, 1.0f);
    EXPECT_EQ(ramp[1], 0.03125);
    EXPECT_EQ(ramp[63], ramp[1]);
    EXPECT_EQ(ramp[33], ramp[31]);
}

TEST(RampFilter, CutOffKeepsTheBinsUpToTheScaledNyquist) {
    const std::vector<double> f = Response(0, 20, 0.5f);
    // The scale 0.5 moves the limit to bin 0.5 * 32 = 16, which is still kept. The slope stays k /
    // 32, so the last kept bin holds 0.5 and not 1.
    for (int k = 0; k <= 16; ++k) EXPECT_EQ(f[static_cast<std::size_t>(k)], k / 32.0) << k;
    for (int k = 17; k <= 47; ++k) EXPECT_EQ(f[static_cast<std::size_t>(k)], 0.0) << k;
    for (int k = 48; k < 64; ++k) EXPECT_EQ(f[static_cast<std::size_t>(k)], f[static_cast<std::size_t>(64 - k)]);
}

TEST(RampFilter, ZeroScaleGivesTheZeroResponseForEveryWindow) {
    for (int code = 0; code <= 4; ++code)
        for (double v : Response(code, 40, 0.0f)) EXPECT_EQ(v, 0.0) << code;
}

TEST(RampFilter, UnknownCodesAreRefusedAndLeaveTheFilter) {
    for (int code : {5, -1}) {
        // A length of 3 is one the design never produces, so finding it afterwards shows that the
        // code is checked before the filter is resized.
        VectorNT<Ipp64fc> H(3);
        EXPECT_EQ(ErrorText([&] { DesignRampFilter(code, 10, 1.0f, H); }), "Error Message: Illegal Value");
        EXPECT_EQ(H.GetLength(), 3);
    }
}

// Row i of the result: the first len samples of the circular convolution of the
// zero-padded projection with the inverse transform of the response.
template <class T>
void CheckAgainstConvolution(double tol) {
    const int len = 10, rows = 3;
    VectorNT<Ipp64fc> H;
    DesignRampFilter(1, len, 0.8f, H);
    const int nf = H.GetLength();
    std::vector<double> h(static_cast<std::size_t>(nf), 0.0);
    for (int n = 0; n < nf; ++n) {
        // The inverse transform written out as a sum, with the factor 1 / nf. The imaginary parts
        // cancel because the response is symmetric.
        std::complex<double> s = 0;
        for (int k = 0; k < nf; ++k) s += H.GetData()[k].re * std::polar(1.0, 2 * kPi * k * n / nf);
        h[static_cast<std::size_t>(n)] = s.real() / nf;
    }
    Array2dT<T> P(Size2d<int>(len, rows), C1), F(Size2d<int>(len, rows), C1);
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < len; ++k) P.GetRowData(i)[k] = static_cast<T>(std::sin(1.3 * k + i) + 0.1 * k * i);
    FilterProjections(P, F, H);
    for (int i = 0; i < rows; ++i)
        for (int n = 0; n < len; ++n) {
            // Samples beyond len are zero padding and add nothing, so the sum stops there. The
            // index is wrapped twice because % keeps the sign in C++: n = 0, m = 9 gives -9, then
            // 55. P is read after the filtering, so it must come through unchanged.
            double want = 0;
            for (int m = 0; m < len; ++m)
                want += P.GetRowData(i)[m] * h[static_cast<std::size_t>(((n - m) % nf + nf) % nf)];
            EXPECT_NEAR(F.GetRowData(i)[n], want, tol) << i << "," << n;
        }
}

TEST(RampFilter, FilteringIsACircularConvolutionWithTheImpulseResponse) {
    CheckAgainstConvolution<double>(1e-12);
    // The wanted value is summed in double from the rounded float input, so the wider tolerance
    // covers only the filtering itself.
    CheckAgainstConvolution<float>(2e-6);
}

TEST(RampFilter, FilteringChecksSizesAndAcceptsEmptySets) {
    VectorNT<Ipp64fc> H;
    DesignRampFilter(0, 10, 1.0f, H);
    Array2dT<double> P(Size2d<int>(10, 2), C1), F(Size2d<int>(10, 3), C1);
    EXPECT_EQ(ErrorText([&] { FilterProjections(P, F, H); }), "Error Message: mismatch sizes");
    // Sets without rows match in size and must return without an error.
    Array2dT<float> E(Size2d<int>(10, 0), C1), G(Size2d<int>(10, 0), C1);
    EXPECT_EQ(ErrorText([&] { FilterProjections(E, G, H); }), "");
}

}  // namespace
