// The one- and two-dimensional Fourier transforms against a naive DFT written here,
// the packed layouts read through ipp_pack.h, round trips and the statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "ipp.h"
#include "ipp_pack.h"

namespace {

using cd = std::complex<double>;
// Compares the library's Fourier transforms with a direct double-precision sum. Real and complex
// samples go through the forward call, the coefficients are checked against NaiveDft, and the
// inverse must restore the input. Real transforms store their spectrum in a packed form, so the
// helpers from ipp_pack.h translate positions to coefficients before comparing. Powers of two go
// to the FFT functions and other lengths to the DFT ones, and specifications must be used and
// freed with the matching family. Further tests cover destination alignment and the error
// statuses.
const double kPi = 3.14159265358979323846;

// Naive unscaled forward DFT of a w x h image (x fastest), sign -1.
std::vector<cd> NaiveDft(const std::vector<cd>& f, int w, int h, int sign = -1) {
    // With h = 1 the vertical phase is zero and this becomes the 1-D reference. Passing sign +1
    // gives the inverse sum without its division, which the caller must apply.
    std::vector<cd> a(f.size());
    for (int fy = 0; fy < h; ++fy)
        for (int fx = 0; fx < w; ++fx) {
            cd s = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The phase adds the horizontal and vertical turns. For w = 4, fx = 1, x = 1
                    // and y = 0 it is a quarter turn, so with sign -1 the factor is -i.
                    const double t = 2 * kPi * (double(fx) * x / w + double(fy) * y / h);
                    s += f[y * w + x] * cd(std::cos(t), sign * std::sin(t));
                }
            a[fy * w + fx] = s;
        }
    return a;
}

// A sine plus a five-step ramp gives data with no symmetry that could hide a misplaced
// coefficient. Different seeds supply independent real and imaginary parts.
std::vector<double> Samples(int n, int seed) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = std::sin(0.7 * i + seed) * 3 + (i % 5) - 1.5;
    return v;
}

// Reads A(fx, fy) from an RCPack2D image (w x h, row step in elements).
cd FromPack(const float* p, int step, int w, int h, int fx, int fy) {
    // A real image has a conjugate-symmetric spectrum, so the pack needs just w x h floats. The
    // locator says where the two parts of the wanted coefficient lie. A negative imCol means that
    // no imaginary part is stored because it is zero, and conj means that the slot holds the
    // mirrored coefficient, whose imaginary sign must be flipped.
    const KrtRCPackSlot s = krtRCPack2DLocate(w, h, fx, fy);
    const double re = p[s.reRow * step + s.reCol];
    const double im = s.imCol < 0 ? 0.0 : p[s.imRow * step + s.imCol];
    return s.conj ? cd(re, -im) : cd(re, im);
}

class Fft1d : public ::testing::TestWithParam<int> {};

TEST_P(Fft1d, DoubleRealAndComplexMatchNaiveDftAndRoundTrip) {
    const int n = GetParam();
    const std::vector<double> x = Samples(n, 1), y = Samples(n, 2);
    std::vector<cd> f(n);
    for (int i = 0; i < n; ++i) f[i] = cd(x[i], y[i]);
    const std::vector<cd> expectC = NaiveDft(f, n, 1);
    std::vector<cd> fr(n);
    // The real samples are widened to complex with a zero imaginary part so that the same
    // reference serves the real transform.
    for (int i = 0; i < n; ++i) fr[i] = x[i];
    const std::vector<cd> expectR = NaiveDft(fr, n, 1);

    // The general transform takes every length; the fast one powers of two.
    IppsDFTSpec_C_64fc* sc = nullptr;
    IppsDFTSpec_R_64f* sr = nullptr;
    // This flag puts the whole 1/n factor on the inverse. The forward result can therefore be
    // compared with the unscaled sum directly, and the inverse returns the samples without
    // correction.
    ASSERT_EQ(ippsDFTInitAlloc_C_64fc(&sc, n, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippsDFTInitAlloc_R_64f(&sr, n, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    int bytes = 0;
    ASSERT_EQ(ippsDFTGetBufSize_C_64fc(sc, &bytes), ippStsNoErr);
    std::vector<Ipp8u> buffer(bytes);

    std::vector<Ipp64fc> src(n), dst(n), back(n);
    for (int i = 0; i < n; ++i) src[i] = {x[i], y[i]};
    ASSERT_EQ(ippsDFTFwd_CToC_64fc(src.data(), dst.data(), sc, buffer.data()), ippStsNoErr);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(dst[k].re, expectC[k].real(), 1e-9) << k;
        EXPECT_NEAR(dst[k].im, expectC[k].imag(), 1e-9) << k;
    }
    // Null replaces the work buffer here, whereas the forward call above was handed one of the
    // queried size.
    ASSERT_EQ(ippsDFTInv_CToC_64fc(dst.data(), back.data(), sc, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(back[i].re, x[i], 1e-12);
        EXPECT_NEAR(back[i].im, y[i], 1e-12);
    }

    std::vector<double> pack(n), real(n);
    ASSERT_EQ(ippsDFTFwd_RToPack_64f(x.data(), pack.data(), sr, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) {
        int k = 0, imag = 0;
        // Translates position i of the packed row into a coefficient index and a real or imaginary
        // part. For n = 4 the row holds Re0, Re1, Im1, Re2, so position 2 yields k = 1 with imag
        // set.
        krtPackContent(n, i, &k, &imag);
        EXPECT_NEAR(pack[i], imag ? expectR[k].imag() : expectR[k].real(), 1e-9) << i;
    }
    ASSERT_EQ(ippsDFTInv_PackToR_64f(pack.data(), real.data(), sr, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(real[i], x[i], 1e-12);
    EXPECT_EQ(ippsDFTFree_C_64fc(sc), ippStsNoErr);
    EXPECT_EQ(ippsDFTFree_R_64f(sr), ippStsNoErr);

    // A power of two shares no bit with its predecessor: 8 & 7 is 0, but 5 & 4 is 4. Length 1
    // passes as well and runs with order 0. The general specifications are already freed, so
    // returning here leaks nothing.
    if ((n & (n - 1)) != 0) return;
    // The FFT takes the exponent instead of the length, so n = 8 becomes order 3.
    int order = 0;
    while ((1 << order) < n) ++order;
    IppsFFTSpec_R_32f* fr32 = nullptr;
    IppsFFTSpec_C_32fc* fc32 = nullptr;
    IppsFFTSpec_R_64f* fr64 = nullptr;
    IppsFFTSpec_C_64fc* fc64 = nullptr;
    // With flag 2 the checks below again expect an unscaled forward and an inverse that restores
    // the input.
    ASSERT_EQ(ippsFFTInitAlloc_R_32f(&fr32, order, 2, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippsFFTInitAlloc_C_32fc(&fc32, order, 2, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippsFFTInitAlloc_R_64f(&fr64, order, 2, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippsFFTInitAlloc_C_64fc(&fc64, order, 2, ippAlgHintAccurate), ippStsNoErr);
    std::vector<float> xf(x.begin(), x.end()), packf(n);
    ASSERT_EQ(ippsFFTFwd_RToPack_32f(xf.data(), packf.data(), fr32, nullptr), ippStsNoErr);
    ASSERT_EQ(ippsFFTFwd_RToPack_64f(x.data(), pack.data(), fr64, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) {
        int k = 0, imag = 0;
        krtPackContent(n, i, &k, &imag);
        const double e = imag ? expectR[k].imag() : expectR[k].real();
        EXPECT_NEAR(pack[i], e, 1e-9);
        // The single-precision result is held to a looser bound than the double one, against the
        // same reference.
        EXPECT_NEAR(packf[i], e, 1e-4);
    }
    // In place: source and destination the same array.
    ASSERT_EQ(ippsFFTInv_PackToR_32f(packf.data(), packf.data(), fr32, nullptr), ippStsNoErr);
    // The packed coefficients were overwritten by the samples in the call above, so packf now
    // holds the time-domain row.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(packf[i], x[i], 1e-5);
    std::vector<Ipp32fc> cf(n), cfo(n);
    for (int i = 0; i < n; ++i) cf[i] = {float(x[i]), float(y[i])};
    ASSERT_EQ(ippsFFTFwd_CToC_32fc(cf.data(), cfo.data(), fc32, nullptr), ippStsNoErr);
    ASSERT_EQ(ippsFFTFwd_CToC_64fc(src.data(), dst.data(), fc64, nullptr), ippStsNoErr);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(cfo[k].re, expectC[k].real(), 1e-4);
        EXPECT_NEAR(dst[k].im, expectC[k].imag(), 1e-9);
    }
    // The result goes back into cf, replacing the samples it held, so the comparison below uses x
    // and y, which stay unchanged.
    ASSERT_EQ(ippsFFTInv_CToC_32fc(cfo.data(), cf.data(), fc32, nullptr), ippStsNoErr);
    ASSERT_EQ(ippsFFTInv_CToC_64fc(dst.data(), back.data(), fc64, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(cf[i].im, y[i], 1e-5);
        EXPECT_NEAR(back[i].re, x[i], 1e-12);
    }
    EXPECT_EQ(ippsFFTFree_R_32f(fr32), ippStsNoErr);
    EXPECT_EQ(ippsFFTFree_C_32fc(fc32), ippStsNoErr);
    EXPECT_EQ(ippsFFTFree_R_64f(fr64), ippStsNoErr);
    EXPECT_EQ(ippsFFTFree_C_64fc(fc64), ippStsNoErr);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Fft1d, ::testing::Values(1, 2, 3, 5, 8, 16));

struct ImageSize {
    int w, h;
};
class Fft2d : public ::testing::TestWithParam<ImageSize> {};

TEST_P(Fft2d, RealPackAndComplexMatchNaiveDftWithPaddedRows) {
    const int w = GetParam().w, h = GetParam().h;
    // Both sides must be powers of two for the FFT functions; 4x8 qualifies, while 6x3 goes to the
    // general DFT.
    const bool fast = (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    const int step = w + 3;  // elements per row: rows with a gap
    const std::vector<double> v = Samples(w * h, 3), u = Samples(w * h, 4);
    // The 99 fill sits in the gap after each row. If a transform read past the row width, this
    // large value would disturb the coefficients well beyond the tolerance.
    std::vector<float> src(step * h, 99.f);
    std::vector<Ipp32fc> csrc(step * h, Ipp32fc{99.f, 99.f});
    std::vector<cd> f(w * h), fc(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            src[y * step + x] = float(v[y * w + x]);
            csrc[y * step + x] = {float(v[y * w + x]), float(u[y * w + x])};
            // The references are built from the stored floats, not from v and u, so the rounding
            // to single precision is not counted as transform error.
            f[y * w + x] = src[y * step + x];
            fc[y * w + x] = cd(csrc[y * step + x].re, csrc[y * step + x].im);
        }
    const std::vector<cd> A = NaiveDft(f, w, h), C = NaiveDft(fc, w, h);

    // Untyped pointers let one variable hold either an FFT or a DFT specification. The value of
    // fast decides the real type, so each later cast has to follow the same branch.
    void* rs = nullptr;
    void* cs = nullptr;
    if (fast) {
        // Width and height get separate orders: an 8x4 image gives ox = 3 and oy = 2.
        int ox = 0, oy = 0;
        while ((1 << ox) < w) ++ox;
        while ((1 << oy) < h) ++oy;
        ASSERT_EQ(ippiFFTInitAlloc_R_32f(reinterpret_cast<IppiFFTSpec_R_32f**>(&rs), ox, oy, 2, ippAlgHintAccurate),
                  ippStsNoErr);
        ASSERT_EQ(ippiFFTInitAlloc_C_32fc(reinterpret_cast<IppiFFTSpec_C_32fc**>(&cs), ox, oy, 2, ippAlgHintAccurate),
                  ippStsNoErr);
    } else {
        ASSERT_EQ(ippiDFTInitAlloc_R_32f(reinterpret_cast<IppiDFTSpec_R_32f**>(&rs), {w, h}, 2, ippAlgHintAccurate),
                  ippStsNoErr);
        ASSERT_EQ(ippiDFTInitAlloc_C_32fc(reinterpret_cast<IppiDFTSpec_C_32fc**>(&cs), {w, h}, 2, ippAlgHintAccurate),
                  ippStsNoErr);
    }
    int bytes = 0;
    if (fast)
        ASSERT_EQ(ippiFFTGetBufSize_R_32f(static_cast<IppiFFTSpec_R_32f*>(rs), &bytes), ippStsNoErr);
    else
        ASSERT_EQ(ippiDFTGetBufSize_R_32f(static_cast<IppiDFTSpec_R_32f*>(rs), &bytes), ippStsNoErr);
    std::vector<Ipp8u> buffer(bytes);

    // Source and destination rows differ in length so that a transform using one step for both
    // would fail.
    const int packStep = w + 1;  // a different step on the destination
    std::vector<float> pack(packStep * h), back(step * h, -7.f);
    std::vector<Ipp32fc> cdst(w * h), cback(step * h);
    // The library takes steps in bytes, while the indexing in this test counts elements. For w = 5
    // the real source step is 8 floats or 32 bytes, and the packed step is 6 floats or 24 bytes.
    const int fs = step * sizeof(float), ps = packStep * sizeof(float);
    const int cfs = step * sizeof(Ipp32fc), cds = w * sizeof(Ipp32fc);
    if (fast) {
        auto* r = static_cast<IppiFFTSpec_R_32f*>(rs);
        auto* c = static_cast<IppiFFTSpec_C_32fc*>(cs);
        // The real forward call receives the queried buffer; the three calls after it pass null.
        ASSERT_EQ(ippiFFTFwd_RToPack_32f_C1R(src.data(), fs, pack.data(), ps, r, buffer.data()), ippStsNoErr);
        ASSERT_EQ(ippiFFTInv_PackToR_32f_C1R(pack.data(), ps, back.data(), fs, r, nullptr), ippStsNoErr);
        ASSERT_EQ(ippiFFTFwd_CToC_32fc_C1R(csrc.data(), cfs, cdst.data(), cds, c, nullptr), ippStsNoErr);
        ASSERT_EQ(ippiFFTInv_CToC_32fc_C1R(cdst.data(), cds, cback.data(), cfs, c, nullptr), ippStsNoErr);
    } else {
        auto* r = static_cast<IppiDFTSpec_R_32f*>(rs);
        auto* c = static_cast<IppiDFTSpec_C_32fc*>(cs);
        ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(src.data(), fs, pack.data(), ps, r, buffer.data()), ippStsNoErr);
        ASSERT_EQ(ippiDFTInv_PackToR_32f_C1R(pack.data(), ps, back.data(), fs, r, nullptr), ippStsNoErr);
        ASSERT_EQ(ippiDFTFwd_CToC_32fc_C1R(csrc.data(), cfs, cdst.data(), cds, c, nullptr), ippStsNoErr);
        ASSERT_EQ(ippiDFTInv_CToC_32fc_C1R(cdst.data(), cds, cback.data(), cfs, c, nullptr), ippStsNoErr);
    }
    for (int fy = 0; fy < h; ++fy)
        for (int fx = 0; fx < w; ++fx) {
            // The loop visits the full spectrum, including coefficients that the pack does not
            // store directly, so the conjugate mirroring is checked along with the stored values.
            const cd got = FromPack(pack.data(), packStep, w, h, fx, fy);
            EXPECT_NEAR(got.real(), A[fy * w + fx].real(), 1e-3) << fx << "," << fy;
            EXPECT_NEAR(got.imag(), A[fy * w + fx].imag(), 1e-3) << fx << "," << fy;
            EXPECT_NEAR(cdst[fy * w + fx].re, C[fy * w + fx].real(), 1e-3);
            EXPECT_NEAR(cdst[fy * w + fx].im, C[fy * w + fx].imag(), 1e-3);
        }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            EXPECT_NEAR(back[y * step + x], src[y * step + x], 1e-4);
            EXPECT_NEAR(cback[y * step + x].im, csrc[y * step + x].im, 1e-4);
        }
        // Column w is the first element of the gap, and it must still hold the -7 that back was
        // filled with.
        EXPECT_EQ(back[y * step + w], -7.f) << "the gap between rows is not written";
    }
    if (fast) {
        EXPECT_EQ(ippiFFTFree_R_32f(static_cast<IppiFFTSpec_R_32f*>(rs)), ippStsNoErr);
        EXPECT_EQ(ippiFFTFree_C_32fc(static_cast<IppiFFTSpec_C_32fc*>(cs)), ippStsNoErr);
    } else {
        EXPECT_EQ(ippiDFTFree_R_32f(static_cast<IppiDFTSpec_R_32f*>(rs)), ippStsNoErr);
        EXPECT_EQ(ippiDFTFree_C_32fc(static_cast<IppiDFTSpec_C_32fc*>(cs)), ippStsNoErr);
    }
}

// The first four sizes take the FFT branch and the other five the DFT branch. They include single
// rows or columns and both orders of unequal sides, which would reveal a transposed layout.
INSTANTIATE_TEST_SUITE_P(Sizes, Fft2d,
                         ::testing::Values(ImageSize{4, 8}, ImageSize{8, 4}, ImageSize{1, 1}, ImageSize{2, 1},
                                           ImageSize{5, 7}, ImageSize{6, 3}, ImageSize{3, 6}, ImageSize{1, 5},
                                           ImageSize{7, 2}));

// A complex row whose destination is aligned like the layer's blocks takes the
// transform's output straight; any other destination gets it copied. Both give the same
// bits, forward and inverse, out of place and in place, for the fast and the general
// transform, and the values are the DFT's.
TEST(FourierRows, AlignedAndUnalignedDestinationsGiveTheSameBits) {
    // Lengths 16 and 512 use the FFT; 1000 uses the general transform.
    for (int n : {16, 512, 1000}) {
        SCOPED_TRACE(n);
        const std::vector<double> x = Samples(n, 3), y = Samples(n, 4);
        std::vector<cd> f(n);
        // The samples are rounded to float before the reference is computed, matching what src
        // will hold.
        for (int i = 0; i < n; ++i) f[i] = cd(float(x[i]), float(y[i]));
        const std::vector<cd> expect = NaiveDft(f, n, 1), expectInverse = NaiveDft(f, n, 1, +1);
        int order = 0;
        while ((1 << order) < n) ++order;
        // The loop stops at the first power of two not below n. For 1000 that is 1024, which
        // differs from n, so the general transform is chosen.
        const bool fast = (1 << order) == n;
        IppsFFTSpec_C_32fc* fs = nullptr;
        IppsDFTSpec_C_32fc* ds = nullptr;
        if (fast)
            ASSERT_EQ(ippsFFTInitAlloc_C_32fc(&fs, order, 2, ippAlgHintAccurate), ippStsNoErr);
        else
            ASSERT_EQ(ippsDFTInitAlloc_C_32fc(&ds, n, 2, ippAlgHintAccurate), ippStsNoErr);
        // Hides the choice of transform and direction behind one call, so the three destinations
        // below run through identical code. It captures the specifications by reference and must
        // not outlive this iteration.
        auto run = [&](bool forward, const Ipp32fc* src, Ipp32fc* dst) {
            if (fast)
                return forward ? ippsFFTFwd_CToC_32fc(src, dst, fs, nullptr)
                               : ippsFFTInv_CToC_32fc(src, dst, fs, nullptr);
            return forward ? ippsDFTFwd_CToC_32fc(src, dst, ds, nullptr) : ippsDFTInv_CToC_32fc(src, dst, ds, nullptr);
        };
        Ipp32fc* src = ippsMalloc_32fc(n);
        Ipp32fc* aligned = ippsMalloc_32fc(n);
        Ipp32fc* shifted = ippsMalloc_32fc(n + 1);  // one value (8 bytes) past a boundary
        Ipp32fc* inPlace = ippsMalloc_32fc(n);
        ASSERT_NE(inPlace, nullptr);
        for (int i = 0; i < n; ++i) src[i] = {float(x[i]), float(y[i])};
        for (bool forward : {true, false}) {
            ASSERT_EQ(run(forward, src, aligned), ippStsNoErr);
            ASSERT_EQ(run(forward, src, shifted + 1), ippStsNoErr);
            // The in-place run destroys its input, so the samples are copied in again for each
            // direction.
            for (int i = 0; i < n; ++i) inPlace[i] = src[i];
            ASSERT_EQ(run(forward, inPlace, inPlace), ippStsNoErr);
            for (int k = 0; k < n; ++k) {
                // Bytes are compared, not values within a tolerance, because the destination's
                // alignment must not change even the last bit. The index k + 1 matches the output
                // having started one element into shifted.
                ASSERT_EQ(std::memcmp(&aligned[k], &shifted[k + 1], sizeof(Ipp32fc)), 0) << k;
                ASSERT_EQ(std::memcmp(&aligned[k], &inPlace[k], sizeof(Ipp32fc)), 0) << k;
                // The reference inverse is an unscaled sum, whereas the library's already includes
                // 1/n, so the division happens here.
                const cd e = forward ? expect[k] : expectInverse[k] / double(n);
                // Forward coefficients are sums of n terms and their rounding error grows with
                // them: the bound is 0.00016 for n = 16 and 0.01 for n = 1000. The inverse is
                // divided by n, so a fixed bound is enough.
                const double tol = forward ? 1e-5 * n : 1e-5;
                EXPECT_NEAR(aligned[k].re, e.real(), tol);
                EXPECT_NEAR(aligned[k].im, e.imag(), tol);
            }
        }
        ippsFree(src);
        ippsFree(aligned);
        ippsFree(shifted);
        ippsFree(inPlace);
        EXPECT_EQ(fast ? ippsFFTFree_C_32fc(fs) : ippsDFTFree_C_32fc(ds), ippStsNoErr);
    }
}

TEST(FourierStatuses, SpecificationsAreCheckedByKindFlagOrderAndSize) {
    IppsFFTSpec_R_32f* r = nullptr;
    // The flag asking for division on the forward transform is refused, and the pointer must stay
    // null.
    EXPECT_EQ(ippsFFTInitAlloc_R_32f(&r, 3, IPP_FFT_DIV_FWD_BY_N, ippAlgHintAccurate), ippStsFftFlagErr);
    EXPECT_EQ(r, nullptr);
    // Orders are bounded on both sides: -1 and 28 are rejected while the order 3 used elsewhere is
    // fine.
    EXPECT_EQ(ippsFFTInitAlloc_R_32f(&r, -1, 2, ippAlgHintAccurate), ippStsFftOrderErr);
    EXPECT_EQ(ippsFFTInitAlloc_R_32f(&r, 28, 2, ippAlgHintAccurate), ippStsFftOrderErr);
    EXPECT_EQ(ippsFFTInitAlloc_R_32f(nullptr, 3, 2, ippAlgHintAccurate), ippStsNullPtrErr);
    IppsDFTSpec_R_64f* d = nullptr;
    EXPECT_EQ(ippsDFTInitAlloc_R_64f(&d, 0, 2, ippAlgHintAccurate), ippStsSizeErr);
    IppiDFTSpec_C_32fc* ic = nullptr;
    EXPECT_EQ(ippiDFTInitAlloc_C_32fc(&ic, {0, 4}, 2, ippAlgHintAccurate), ippStsSizeErr);
    EXPECT_EQ(ippiDFTInitAlloc_C_32fc(&ic, {3, 4}, 8, ippAlgHintAccurate), ippStsFftFlagErr);
    IppiFFTSpec_R_32f* ir = nullptr;
    // The first order is valid and the second is not, which shows that the vertical order is
    // checked too.
    EXPECT_EQ(ippiFFTInitAlloc_R_32f(&ir, 2, -3, 2, ippAlgHintAccurate), ippStsFftOrderErr);

    // A specification of another kind is refused, never misread.
    ASSERT_EQ(ippiFFTInitAlloc_R_32f(&ir, 2, 2, 2, ippAlgHintFast), ippStsNoErr);
    std::vector<Ipp32fc> c(16);
    std::vector<float> f(16);
    // Four complex values take 32 bytes, so steps and pointers are valid and the kind of
    // specification is the sole reason to refuse.
    EXPECT_EQ(ippiFFTFwd_CToC_32fc_C1R(c.data(), 32, c.data(), 32, reinterpret_cast<IppiFFTSpec_C_32fc*>(ir),
                                       nullptr),
              ippStsContextMatchErr);
    // The element type matches this time, but an FFT specification must not pass for a DFT one.
    EXPECT_EQ(ippiDFTFwd_RToPack_32f_C1R(f.data(), 16, f.data(), 16, reinterpret_cast<IppiDFTSpec_R_32f*>(ir),
                                         nullptr),
              ippStsContextMatchErr);
    // Four floats need 16 bytes per row, so a source step of 8 is too short.
    EXPECT_EQ(ippiFFTFwd_RToPack_32f_C1R(f.data(), 8, f.data(), 16, ir, nullptr), ippStsStepErr);
    EXPECT_EQ(ippiFFTFwd_RToPack_32f_C1R(nullptr, 16, f.data(), 16, ir, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiFFTFwd_RToPack_32f_C1R(f.data(), 16, f.data(), 16, nullptr, nullptr), ippStsNullPtrErr);
    // No work buffer is asked for, and a buffer handed over anyway is not written.
    int want = -1;
    EXPECT_EQ(ippiFFTGetBufSize_R_32f(ir, &want), ippStsNoErr);
    EXPECT_EQ(want, 0);
    // A single marked byte stands in for the work buffer, so a write to its start would change the
    // 0xAB checked below.
    std::vector<Ipp8u> tiny(1, 0xAB);
    std::vector<float> packed(16);
    for (int i = 0; i < 16; ++i) f[i] = float(i);
    EXPECT_EQ(ippiFFTFwd_RToPack_32f_C1R(f.data(), 16, packed.data(), 16, ir, tiny.data()), ippStsNoErr);
    EXPECT_EQ(tiny[0], 0xAB);
    // The first packed value is the plain sum of the samples, 0 + 1 + ... + 15 = 120.
    EXPECT_FLOAT_EQ(packed[0], 120.f);
    // The 1-D free must reject a 2-D specification and leave it intact, because the next line
    // still frees it properly.
    EXPECT_EQ(ippsFFTFree_R_32f(reinterpret_cast<IppsFFTSpec_R_32f*>(ir)), ippStsContextMatchErr);
    EXPECT_EQ(ippiFFTFree_R_32f(ir), ippStsNoErr);
    // Freeing null is accepted and reports success, unlike passing a null specification to a
    // transform.
    EXPECT_EQ(ippiFFTFree_R_32f(nullptr), ippStsNoErr);

    // R_32s specifications are made, sized and freed.
    IppiDFTSpec_R_32s* s32 = nullptr;
    int bytes = -1;
    ASSERT_EQ(ippiDFTInitAlloc_R_32s(&s32, {6, 5}, 2, ippAlgHintAccurate), ippStsNoErr);
    EXPECT_EQ(ippiDFTGetBufSize_R_32s(s32, &bytes), ippStsNoErr);
    EXPECT_GE(bytes, 0);
    EXPECT_EQ(ippiDFTFree_R_32s(s32), ippStsNoErr);
}

}  // namespace
