// The orthonormal DCT-II / DCT-III against the definition written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ipp.h"

namespace {

// Checks the library's DCT results against a reference that sums the cosine definition directly.
// The parameterised tests generate samples, transform them, compare with NaiveDct, then feed the
// library's own output to the inverse and expect the samples back. One covers double-precision
// rows, the other single-precision images with interleaved channels and padded rows. A last test
// passes bad sizes, short steps and specifications of the wrong kind and checks the status
// returned. Specifications come from an InitAlloc call and are released by the Free of the same
// kind.
const double kDctPi = 3.14159265358979323846;

// Scale factor that makes the cosine basis orthonormal, which is why the inverse needs no further
// division. For n = 4 it gives 0.5 at k = 0 and about 0.707 for the other k.
double C(int k, int n) { return k == 0 ? std::sqrt(1.0 / n) : std::sqrt(2.0 / n); }

// Forward 2-D DCT of a w x h image (x fastest), straight from the definition.
std::vector<double> NaiveDct(const std::vector<double>& f, int w, int h) {
    // With h = 1 the vertical cosine and its scale are both 1, so the same routine serves as the
    // 1-D reference. For the row {1, 3} the result is about {2.828, -1.414}. The cost grows with
    // the square of the pixel count, so keep test sizes small.
    std::vector<double> out(f.size());
    for (int ky = 0; ky < h; ++ky)
        for (int kx = 0; kx < w; ++kx) {
            double s = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    s += f[y * w + x] * std::cos(kDctPi * (2 * x + 1) * kx / (2.0 * w)) *
                         std::cos(kDctPi * (2 * y + 1) * ky / (2.0 * h));
            out[ky * w + kx] = C(kx, w) * C(ky, h) * s;
        }
    return out;
}

// The cosine term plus a repeating 0, 1, 2 keeps the values within -4 to 6, and the same seed
// reproduces the same data.
std::vector<double> DctSamples(int n, int seed) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = std::cos(1.3 * i + seed) * 4 + (i % 3);
    return v;
}

class Dct1d : public ::testing::TestWithParam<int> {};

TEST_P(Dct1d, DoubleRowMatchesDefinitionAndInverts) {
    const int n = GetParam();
    const std::vector<double> x = DctSamples(n, 1);
    const std::vector<double> e = NaiveDct(x, n, 1);
    IppsDCTFwdSpec_64f* f = nullptr;
    IppsDCTInvSpec_64f* i = nullptr;
    ASSERT_EQ(ippsDCTFwdInitAlloc_64f(&f, n, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippsDCTInvInitAlloc_64f(&i, n, ippAlgHintAccurate), ippStsNoErr);
    int bytes = 0;
    ASSERT_EQ(ippsDCTFwdGetBufSize_64f(f, &bytes), ippStsNoErr);
    // The forward call gets a buffer of the size the library asked for, while the inverse below
    // gets null, so both ways of supplying work memory are exercised.
    std::vector<Ipp8u> buffer(bytes);
    std::vector<double> y(n), back(n);
    ASSERT_EQ(ippsDCTFwd_64f(x.data(), y.data(), f, buffer.data()), ippStsNoErr);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(y[k], e[k], 1e-12) << k;
    // The input is the library's own forward output, not the reference, so this checks that the
    // pair cancels out.
    ASSERT_EQ(ippsDCTInv_64f(y.data(), back.data(), i, nullptr), ippStsNoErr);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(back[k], x[k], 1e-12) << k;
    EXPECT_EQ(ippsDCTFwdFree_64f(f), ippStsNoErr);
    EXPECT_EQ(ippsDCTInvFree_64f(i), ippStsNoErr);
}

// Length 1 is the degenerate case where the transform returns its input; the others mix odd
// lengths and powers of two.
INSTANTIATE_TEST_SUITE_P(Lengths, Dct1d, ::testing::Values(1, 2, 3, 5, 8, 16));

struct Case {
    int w, h;
};
class Dct2d : public ::testing::TestWithParam<Case> {};

TEST_P(Dct2d, ImageChannelsMatchDefinitionAndAlphaIsKept) {
    const int w = GetParam().w, h = GetParam().h;
    IppiDCTFwdSpec_32f* f = nullptr;
    IppiDCTInvSpec_32f* inv = nullptr;
    ASSERT_EQ(ippiDCTFwdInitAlloc_32f(&f, {w, h}, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippiDCTInvInitAlloc_32f(&inv, {w, h}, ippAlgHintAccurate), ippStsNoErr);
    for (int samples : {1, 3, 4, -4}) {  // -4: four samples with alpha (AC4R)
        const int k = samples < 0 ? 4 : samples;
        const int colours = samples < 0 ? 3 : samples;
        // For w = 5 and three channels a row takes 17 floats, or 68 bytes, of which the last two
        // floats are padding. A transform that assumed tight rows would misplace everything after
        // the first row.
        const int step = w * k + 2;  // elements per row, with a gap
        // The -5 fill is a marker: an element still holding it after the call was not written.
        std::vector<float> src(step * h, 0.f), dst(step * h, -5.f), back(step * h, -5.f);
        std::vector<std::vector<double>> planes(k);
        for (int c = 0; c < k; ++c) {
            // The seed differs per channel, so swapped or mixed channels would give wrong
            // coefficients.
            planes[c] = DctSamples(w * h, 10 * c + w);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) src[y * step + x * k + c] = float(planes[c][y * w + x]);
            // The reference must start from the same rounded floats that src holds; otherwise the
            // conversion error would count against the transform.
            for (double& v : planes[c]) v = float(v);
        }
        const int bs = step * sizeof(float);
        IppStatus sf, si;
        switch (samples) {
            case 1:
                sf = ippiDCTFwd_32f_C1R(src.data(), bs, dst.data(), bs, f, nullptr);
                si = ippiDCTInv_32f_C1R(dst.data(), bs, back.data(), bs, inv, nullptr);
                break;
            case 3:
                sf = ippiDCTFwd_32f_C3R(src.data(), bs, dst.data(), bs, f, nullptr);
                si = ippiDCTInv_32f_C3R(dst.data(), bs, back.data(), bs, inv, nullptr);
                break;
            case 4:
                sf = ippiDCTFwd_32f_C4R(src.data(), bs, dst.data(), bs, f, nullptr);
                si = ippiDCTInv_32f_C4R(dst.data(), bs, back.data(), bs, inv, nullptr);
                break;
            default:
                sf = ippiDCTFwd_32f_AC4R(src.data(), bs, dst.data(), bs, f, nullptr);
                si = ippiDCTInv_32f_AC4R(dst.data(), bs, back.data(), bs, inv, nullptr);
        }
        ASSERT_EQ(sf, ippStsNoErr);
        ASSERT_EQ(si, ippStsNoErr);
        for (int c = 0; c < k; ++c) {
            const std::vector<double> e = NaiveDct(planes[c], w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float got = dst[y * step + x * k + c];
                    // For the alpha case colours is 3 and k is 4, so channel 3 must still hold the
                    // exact fill value, and its coefficients are not compared.
                    if (c >= colours) {
                        EXPECT_EQ(got, -5.f) << "alpha untouched";
                        continue;
                    }
                    EXPECT_NEAR(got, e[y * w + x], 1e-4) << samples << " " << c << " " << x << "," << y;
                    EXPECT_NEAR(back[y * step + x * k + c], planes[c][y * w + x], 1e-4);
                }
        }
    }
    EXPECT_EQ(ippiDCTFwdFree_32f(f), ippStsNoErr);
    EXPECT_EQ(ippiDCTInvFree_32f(inv), ippStsNoErr);
}

// Unequal pairs such as 5x3 and 3x5 expose swapped width and height, and 1x6 reduces the
// horizontal pass to a single sample.
INSTANTIATE_TEST_SUITE_P(Sizes, Dct2d,
                         ::testing::Values(Case{1, 1}, Case{4, 4}, Case{5, 3}, Case{3, 5}, Case{8, 2}, Case{1, 6}));

TEST(DctStatuses, SizesKindsAndSteps) {
    IppiDCTFwdSpec_32f* f = nullptr;
    // A refused size must leave the pointer null, so there is nothing to free after these calls.
    EXPECT_EQ(ippiDCTFwdInitAlloc_32f(&f, {0, 4}, ippAlgHintAccurate), ippStsSizeErr);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(ippiDCTFwdInitAlloc_32f(&f, {4, -1}, ippAlgHintAccurate), ippStsSizeErr);
    IppsDCTFwdSpec_64f* s = nullptr;
    EXPECT_EQ(ippsDCTFwdInitAlloc_64f(&s, 0, ippAlgHintAccurate), ippStsSizeErr);

    ASSERT_EQ(ippiDCTFwdInitAlloc_32f(&f, {4, 2}, ippAlgHintAccurate), ippStsNoErr);
    std::vector<float> a(8);
    // The cast only satisfies the compiler. The object is still a forward specification, and the
    // inverse must notice that at run time.
    EXPECT_EQ(ippiDCTInv_32f_C1R(a.data(), 16, a.data(), 16, reinterpret_cast<IppiDCTInvSpec_32f*>(f), nullptr),
              ippStsContextMatchErr);
    // A row of four floats needs 16 bytes, so a source step of 12 is too short even though the
    // destination step is right.
    EXPECT_EQ(ippiDCTFwd_32f_C1R(a.data(), 12, a.data(), 16, f, nullptr), ippStsStepErr);
    EXPECT_EQ(ippiDCTFwdFree_32f(f), ippStsNoErr);

    for (int n : {1, 7}) {
        IppsDCTFwdSpec_16s* a16 = nullptr;
        IppsDCTInvSpec_16s* b16 = nullptr;
        IppsDCTFwdSpec_32f* a32 = nullptr;
        IppsDCTInvSpec_32f* b32 = nullptr;
        int bytes = -1;
        ASSERT_EQ(ippsDCTFwdInitAlloc_16s(&a16, n, ippAlgHintAccurate), ippStsNoErr);
        ASSERT_EQ(ippsDCTInvInitAlloc_16s(&b16, n, ippAlgHintAccurate), ippStsNoErr);
        ASSERT_EQ(ippsDCTFwdInitAlloc_32f(&a32, n, ippAlgHintAccurate), ippStsNoErr);
        ASSERT_EQ(ippsDCTInvInitAlloc_32f(&b32, n, ippAlgHintAccurate), ippStsNoErr);
        EXPECT_EQ(ippsDCTInvGetBufSize_16s(b16, &bytes), ippStsNoErr);
        EXPECT_EQ(ippsDCTFwdGetBufSize_32f(a32, &bytes), ippStsNoErr);
        EXPECT_GT(bytes, 0);
        // Here the element type agrees but the direction does not, and the size query has to
        // refuse it just as a transform would.
        EXPECT_EQ(ippsDCTFwdGetBufSize_16s(reinterpret_cast<IppsDCTFwdSpec_16s*>(b16), &bytes),
                  ippStsContextMatchErr);
        EXPECT_EQ(ippsDCTFwdFree_16s(a16), ippStsNoErr);
        EXPECT_EQ(ippsDCTInvFree_16s(b16), ippStsNoErr);
        EXPECT_EQ(ippsDCTFwdFree_32f(a32), ippStsNoErr);
        EXPECT_EQ(ippsDCTInvFree_32f(b32), ippStsNoErr);
    }
}

}  // namespace
