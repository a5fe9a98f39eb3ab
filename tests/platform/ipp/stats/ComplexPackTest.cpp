// Complex and polar runs, and the packed real-spectrum layout with the functions
// that work on it, checked against spectra computed here by a naive DFT.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "ipp.h"

namespace {

// The polar test compares the angle of -1 + 0i with this constant exactly, so it needs all the
// digits of a double.
const double kPi = 3.14159265358979323846;

TEST(IppsComplex, AngleAndPolarForms) {
    // The pairs are (y, x) = (1, 0) and (0, 1). Swapped arguments would give 0 and pi/2 instead of
    // pi/2 and 0.
    const Ipp32f y[2] = {1, 0}, x[2] = {0, 1};
    Ipp32f a[2];
    ASSERT_EQ(ippsAtan2_32f_A24(y, x, a, 2), ippStsNoErr);
    EXPECT_FLOAT_EQ(a[0], static_cast<float>(kPi / 2));  // the first run is the ordinate
    EXPECT_EQ(a[1], 0.0f);

    // The points are -2i and 3 + 4i: a purely negative imaginary value for the sign of the angle,
    // and a 3-4-5 triangle for an exact modulus.
    const Ipp32f re[2] = {0, 3}, im[2] = {-2, 4};
    Ipp32f m[2], p[2];
    ASSERT_EQ(ippsCartToPolar_32f(re, im, m, p, 2), ippStsNoErr);
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(p[0], static_cast<float>(-kPi / 2));
    EXPECT_EQ(m[1], 5.0f);
    Ipp32f r2[2], i2[2];
    ASSERT_EQ(ippsPolarToCart_32f(m, p, r2, i2, 2), ippStsNoErr);
    // The float nearest to -pi/2 is off by about 4.4e-8, so its cosine times 2 is near 9e-8 and
    // not 0. A relative comparison with zero would fail, hence the absolute bound.
    EXPECT_NEAR(r2[0], 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(i2[0], -2.0f);
    EXPECT_FLOAT_EQ(r2[1], 3.0f);
    EXPECT_FLOAT_EQ(i2[1], 4.0f);

    // With an imaginary part of +0, a point on the negative real axis has the angle +pi, not -pi.
    const Ipp64f dre[1] = {-1}, dim[1] = {0};
    Ipp64f dm[1], dp[1];
    ASSERT_EQ(ippsCartToPolar_64f(dre, dim, dm, dp, 1), ippStsNoErr);
    EXPECT_EQ(dm[0], 1.0);
    EXPECT_EQ(dp[0], kPi);
    Ipp64f br[1], bi[1];
    const Ipp64f pm[1] = {2}, pp[1] = {kPi / 2};
    ASSERT_EQ(ippsPolarToCart_64f(pm, pp, br, bi, 1), ippStsNoErr);
    EXPECT_NEAR(br[0], 0.0, 1e-15);
    EXPECT_EQ(bi[0], 2.0);
    EXPECT_EQ(ippsCartToPolar_64f(dre, dim, dm, nullptr, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsAtan2_32f_A24(y, x, a, 0), ippStsSizeErr);
}

TEST(IppsComplex, MagnitudeAndPowerSpectrum) {
    // Squaring 1e200 gives 1e400, past the double maximum of about 1.8e308, and squaring 3e-200
    // gives 9e-400, below the smallest double. The modulus itself is in range both times, so it
    // can't be taken as a plain root of the squares.
    const Ipp64fc c[3] = {{3, 4}, {1e200, 1e200}, {3e-200, 4e-200}};
    Ipp64f m[3];
    ASSERT_EQ(ippsMagnitude_64fc(c, m, 3), ippStsNoErr);
    EXPECT_EQ(m[0], 5.0);
    EXPECT_DOUBLE_EQ(m[1], std::sqrt(2.0) * 1e200);  // the squares would overflow
    EXPECT_DOUBLE_EQ(m[2], 5e-200);                  // and here underflow
    // The second pair does the same for float: 9e60 is beyond its range of about 3.4e38, while the
    // modulus 5e30 is not.
    const Ipp32f re[2] = {3, 3e30f}, im[2] = {4, 4e30f};
    Ipp32f fm[2];
    ASSERT_EQ(ippsMagnitude_32f(re, im, fm, 2), ippStsNoErr);
    EXPECT_EQ(fm[0], 5.0f);
    EXPECT_FLOAT_EQ(fm[1], 5e30f);
    const Ipp64f dre[1] = {-6}, dim[1] = {8};
    Ipp64f dmag[1], dps[1];
    ASSERT_EQ(ippsMagnitude_64f(dre, dim, dmag, 1), ippStsNoErr);
    EXPECT_EQ(dmag[0], 10.0);
    ASSERT_EQ(ippsPowerSpectr_64f(dre, dim, dps, 1), ippStsNoErr);
    EXPECT_EQ(dps[0], 100.0);
    Ipp32f fp[2];
    // Length 1 leaves out the second pair, whose power of 2.5e61 has no finite float. The 64fc
    // call below stops at one element for the same reason.
    ASSERT_EQ(ippsPowerSpectr_32f(re, im, fp, 1), ippStsNoErr);
    EXPECT_EQ(fp[0], 25.0f);
    Ipp64f cp[1];
    ASSERT_EQ(ippsPowerSpectr_64fc(c, cp, 1), ippStsNoErr);
    EXPECT_EQ(cp[0], 25.0);
    EXPECT_EQ(ippsMagnitude_64fc(nullptr, m, 1), ippStsNullPtrErr);
}

// ---- Packed spectra ------------------------------------------------------------

using Cx = std::complex<double>;

// A W x H real image, row-major, and its full spectrum A[fy][fx] by the definition
// A(fx, fy) = sum_y sum_x f(x, y) exp(-2 pi i (fx x / W + fy y / H)).
std::vector<Cx> Dft(const std::vector<double>& f, int w, int h) {
    // Direct sums without scaling, so a[0] is the sum of all pixels. The cost grows with the
    // square of the pixel count, which is fine for the small shapes used here.
    std::vector<Cx> a(static_cast<size_t>(w) * h);
    for (int fy = 0; fy < h; ++fy)
        for (int fx = 0; fx < w; ++fx) {
            // In the phase below, fx and fy are cast to double before the division; in integers fx
            // * x / w would be truncated and the angle lost.
            Cx s = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    s += f[y * w + x] * std::polar(1.0, -2 * kPi * (double(fx) * x / w + double(fy) * y / h));
            a[fy * w + fx] = s;
        }
    return a;
}

// Packs a Hermitian spectrum by the layout's table, written out here on its own:
// columns 0 (and W - 1 for even W) carry the column's spectrum as a 1-D Pack down the
// rows, every other pair of columns one complex value of the row.
std::vector<float> PackByTable(const std::vector<Cx>& a, int w, int h) {
    // Each position starts as NaN, so one that the table never writes stays visible: NaN fails
    // every near comparison, and the layout test looks for it directly.
    std::vector<float> p(static_cast<size_t>(w) * h, std::nanf(""));
    auto at = [&](int fx, int fy) { return a[fy * w + fx]; };
    // Here col is the position in the packed row and fx the frequency it holds. For h = 4, rows 0
    // to 3 get A(fx, 0).re, A(fx, 1).re, A(fx, 1).im and A(fx, 2).re. For h = 5, rows 1 to 4 hold
    // two full pairs and there is no lone last row.
    auto column = [&](int col, int fx) {
        // Only the real part is stored. The column is used for fx = 0 and fx = w / 2, where a real
        // image gives A(fx, 0) no imaginary part.
        p[0 * w + col] = static_cast<float>(at(fx, 0).real());
        for (int k = 1; 2 * k < h; ++k) {
            p[(2 * k - 1) * w + col] = static_cast<float>(at(fx, k).real());
            p[(2 * k) * w + col] = static_cast<float>(at(fx, k).imag());
        }
        // For even h the frequency h / 2 is its own mirror image, so it too is real and takes a
        // single position.
        if (h % 2 == 0) p[(h - 1) * w + col] = static_cast<float>(at(fx, h / 2).real());
    };
    column(0, 0);
    // For w = 2 these two columns fill the whole row and the pair loop below does nothing; for w =
    // 1 column 0 is all there is.
    if (w % 2 == 0) column(w - 1, w / 2);
    // Pairs are stored for every row, because the mirror of A(j, fy) lies in column w - j, which
    // the layout omits. For w = 5, j = 1 and 2 fill columns 1-2 and 3-4; for w = 4, j = 1 fills
    // columns 1-2 and column 3 is already taken.
    for (int fy = 0; fy < h; ++fy)
        for (int j = 1; 2 * j < w; ++j) {
            p[fy * w + 2 * j - 1] = static_cast<float>(at(j, fy).real());
            p[fy * w + 2 * j] = static_cast<float>(at(j, fy).imag());
        }
    return p;
}

// The pattern is repeatable and its values are whole numbers from -4 to 6 plus seed / 4. For seed
// 1 and i = 0, 13 % 11 = 2 gives 2 - 4 + 0.25 = -1.75.
std::vector<double> TestImage(int w, int h, int seed) {
    std::vector<double> f(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) f[i] = ((i * 7 + seed * 13) % 11) - 4.0 + 0.25 * seed;
    return f;
}

struct Shape {
    int w, h;
};
// Covers each mix of even and odd sides, since parity decides whether a lone last row or column
// exists, and sides of 1 and 2, where the pairs vanish.
const Shape kShapes[] = {{4, 4}, {3, 5}, {4, 3}, {5, 2}, {1, 4}, {2, 1}, {1, 1}};

TEST(PackLayout, HandWrittenFourByFourTable) {
    // Row by row, the element each position holds: frequency (fx, fy), 'r' or 'i'.
    struct E {
        int fx, fy;
        char part;
    };
    const E table[4][4] = {
        {{0, 0, 'r'}, {1, 0, 'r'}, {1, 0, 'i'}, {2, 0, 'r'}},
        {{0, 1, 'r'}, {1, 1, 'r'}, {1, 1, 'i'}, {2, 1, 'r'}},
        {{0, 1, 'i'}, {1, 2, 'r'}, {1, 2, 'i'}, {2, 1, 'i'}},
        {{0, 2, 'r'}, {1, 3, 'r'}, {1, 3, 'i'}, {2, 2, 'r'}},
    };
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // No table entry is negative, so an output that the call leaves unset can't match.
            int fx = -1, fy = -1, imag = -1;
            // The call takes the column before the row, while the table is indexed row first.
            krtRCPack2DContent(4, 4, col, row, &fx, &fy, &imag);
            EXPECT_EQ(fx, table[row][col].fx) << col << "," << row;
            EXPECT_EQ(fy, table[row][col].fy) << col << "," << row;
            EXPECT_EQ(imag, table[row][col].part == 'i') << col << "," << row;
            // The way back: locating the frequency just found must return the position it came
            // from, in the real or the imaginary slot as the table says. The entry is stored
            // directly, so conj must be 0.
            const KrtRCPackSlot s = krtRCPack2DLocate(4, 4, fx, fy);
            EXPECT_EQ(imag ? s.imCol : s.reCol, col);
            EXPECT_EQ(imag ? s.imRow : s.reRow, row);
            EXPECT_EQ(s.conj, 0);
        }
    // Frequencies of the left-out half are conjugates of stored ones.
    const KrtRCPackSlot s = krtRCPack2DLocate(4, 4, 3, 1);  // = conj A(1, 3)
    EXPECT_EQ(s.conj, 1);
    EXPECT_EQ(s.reCol, 1);
    EXPECT_EQ(s.reRow, 3);
    // Negating (2, 2) modulo 4 gives (2, 2) again, so the value is real and has no imaginary slot,
    // which a row of -1 marks.
    const KrtRCPackSlot z = krtRCPack2DLocate(4, 4, 2, 2);  // real
    EXPECT_EQ(z.imRow, -1);
    EXPECT_EQ(z.reCol, 3);
    EXPECT_EQ(z.reRow, 3);
    // 1-D Pack of 4 and 5 points.
    EXPECT_EQ(krtPackLocate(4, 2).re, 3);
    EXPECT_EQ(krtPackLocate(4, 2).im, -1);
    EXPECT_EQ(krtPackLocate(4, 3).re, 1);
    EXPECT_EQ(krtPackLocate(4, 3).conj, 1);
    // Five points have no lone end: point 2 lies at positions 3 and 4, and point 3 shares them as
    // its conjugate.
    EXPECT_EQ(krtPackLocate(5, 2).im, 4);
    EXPECT_EQ(krtPackLocate(5, 3).im, 4);
    EXPECT_EQ(krtPackLocate(5, 3).conj, 1);
}

TEST(PackLayout, LocateAndContentAgreeWithTheTableOnEveryShape) {
    for (const Shape& sh : kShapes) {
        const std::vector<Cx> a = Dft(TestImage(sh.w, sh.h, 1), sh.w, sh.h);
        const std::vector<float> p = PackByTable(a, sh.w, sh.h);
        for (float v : p) ASSERT_FALSE(std::isnan(v)) << "layout leaves a hole " << sh.w << "x" << sh.h;
        for (int fy = 0; fy < sh.h; ++fy)
            for (int fx = 0; fx < sh.w; ++fx) {
                const KrtRCPackSlot s = krtRCPack2DLocate(sh.w, sh.h, fx, fy);
                // A reader of a slot takes the real part as stored, uses 0 where no imaginary slot
                // exists, and flips the sign of the imaginary part when conj is set.
                double re = p[s.reRow * sh.w + s.reCol];
                double im = s.imRow < 0 ? 0.0 : p[s.imRow * sh.w + s.imCol];
                if (s.conj) im = -im;
                EXPECT_NEAR(re, a[fy * sh.w + fx].real(), 1e-4) << sh.w << "x" << sh.h << " " << fx << "," << fy;
                EXPECT_NEAR(im, a[fy * sh.w + fx].imag(), 1e-4) << sh.w << "x" << sh.h << " " << fx << "," << fy;
            }
    }
}

TEST(IppiPackToCplxExtend, FullSpectrumOfEveryShape) {
    for (const Shape& sh : kShapes) {
        const std::vector<Cx> a = Dft(TestImage(sh.w, sh.h, 2), sh.w, sh.h);
        const std::vector<float> p = PackByTable(a, sh.w, sh.h);
        // Each destination row is one element wider than the spectrum and prefilled with -9, so a
        // write past the row's end is noticed.
        std::vector<Ipp32fc> full(static_cast<size_t>(sh.w + 1) * sh.h, Ipp32fc{-9, -9});
        // Steps are in bytes: 4 per packed float and 8 per complex value. For w = 4 that is 16 in
        // and 40 out.
        ASSERT_EQ(ippiPackToCplxExtend_32f32fc_C1R(p.data(), IppiSize{sh.w, sh.h}, sh.w * 4, full.data(),
                                                   (sh.w + 1) * 8),
                  ippStsNoErr);
        for (int fy = 0; fy < sh.h; ++fy) {
            for (int fx = 0; fx < sh.w; ++fx) {
                const Ipp32fc v = full[fy * (sh.w + 1) + fx];
                EXPECT_NEAR(v.re, a[fy * sh.w + fx].real(), 1e-4) << sh.w << "x" << sh.h;
                EXPECT_NEAR(v.im, a[fy * sh.w + fx].imag(), 1e-4) << sh.w << "x" << sh.h;
            }
            EXPECT_EQ(full[fy * (sh.w + 1) + sh.w].re, -9.0f);  // row padding untouched
        }
    }
}

TEST(IppiMagnitudePack, ModulusOfEveryFrequency) {
    for (const Shape& sh : kShapes) {
        const std::vector<Cx> a = Dft(TestImage(sh.w, sh.h, 3), sh.w, sh.h);
        const std::vector<float> p = PackByTable(a, sh.w, sh.h);
        std::vector<Ipp32f> m(static_cast<size_t>(sh.w) * sh.h);
        // The output isn't packed: it holds one modulus per frequency in the order of Dft,
        // mirrored half included, so m[i] is compared with a[i] directly.
        ASSERT_EQ(ippiMagnitudePack_32f_C1R(p.data(), sh.w * 4, m.data(), sh.w * 4, IppiSize{sh.w, sh.h}),
                  ippStsNoErr);
        for (int i = 0; i < sh.w * sh.h; ++i) EXPECT_NEAR(m[i], std::abs(a[i]), 1e-4) << sh.w << "x" << sh.h;
    }
}

TEST(IppiMulPack, ProductsOfSpectraOnEveryShape) {
    for (const Shape& sh : kShapes) {
        const int n = sh.w * sh.h;
        const std::vector<Cx> a = Dft(TestImage(sh.w, sh.h, 4), sh.w, sh.h);
        const std::vector<Cx> b = Dft(TestImage(sh.w, sh.h, 5), sh.w, sh.h);
        // Products and conjugate products of spectra of real images keep the same symmetry, so
        // PackByTable can pack them without loss.
        std::vector<Cx> ab(n), abConj(n), baConj(n);
        for (int i = 0; i < n; ++i) {
            ab[i] = a[i] * b[i];
            abConj[i] = a[i] * std::conj(b[i]);
            baConj[i] = b[i] * std::conj(a[i]);
        }
        const std::vector<float> pa = PackByTable(a, sh.w, sh.h), pb = PackByTable(b, sh.w, sh.h);
        const std::vector<float> eAb = PackByTable(ab, sh.w, sh.h);
        const std::vector<float> eAbConj = PackByTable(abConj, sh.w, sh.h);
        const std::vector<float> eBaConj = PackByTable(baConj, sh.w, sh.h);
        const IppiSize size{sh.w, sh.h};
        const int step = sh.w * 4;

        // The destination starts as a copy of pb, because the in-place calls read their second
        // factor from it. It is reset before the next call, as this one overwrites it.
        std::vector<float> d = pb;  // SrcDst = SrcDst x Src
        ASSERT_EQ(ippiMulPack_32f_C1IR(pa.data(), step, d.data(), step, size), ippStsNoErr);
        // Products can be much larger than the spectra themselves, and float rounding grows with
        // them, so the bound is wider than the 1e-4 used elsewhere.
        for (int i = 0; i < n; ++i) EXPECT_NEAR(d[i], eAb[i], 2e-3) << "MulPack " << sh.w << "x" << sh.h << " " << i;

        d = pb;  // SrcDst = SrcDst x conj(Src)
        // The conjugate falls on the source, giving b * conj(a). The three-buffer form below gives
        // a * conj(b), which has the opposite imaginary sign, so each has its own expected run.
        ASSERT_EQ(ippiMulPackConj_32f_C1IR(pa.data(), step, d.data(), step, size), ippStsNoErr);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(d[i], eBaConj[i], 2e-3) << "MulPackConj in place " << i;

        std::vector<float> out(n, -1);  // Dst = Src1 x conj(Src2)
        ASSERT_EQ(ippiMulPackConj_32f_C1R(pa.data(), step, pb.data(), step, out.data(), step, size), ippStsNoErr);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(out[i], eAbConj[i], 2e-3) << "MulPackConj " << i;
    }
}

TEST(IppiMulPack, ChannelsAreSpectraOfTheirOwnAndAlphaIsKept) {
    const int w = 4, h = 3, n = w * h;
    std::vector<std::vector<float>> pa(4), pb(4), expect(4);
    for (int c = 0; c < 4; ++c) {
        // Seeds 6 to 9 and 10 to 13 give every channel its own pair of images, so mixing channels
        // would change the products.
        const std::vector<Cx> a = Dft(TestImage(w, h, 6 + c), w, h);
        const std::vector<Cx> b = Dft(TestImage(w, h, 10 + c), w, h);
        std::vector<Cx> ab(n);
        for (int i = 0; i < n; ++i) ab[i] = a[i] * b[i];
        pa[c] = PackByTable(a, w, h);
        pb[c] = PackByTable(b, w, h);
        expect[c] = PackByTable(ab, w, h);
    }
    // Value i of channel c goes to i * channels + c. With 3 channels the fourth plane is simply
    // left out.
    auto interleave = [&](const std::vector<std::vector<float>>& planes, int channels) {
        std::vector<float> v(static_cast<size_t>(n) * channels);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) v[i * channels + c] = planes[c][i];
        return v;
    };
    for (int channels : {3, 4}) {
        const std::vector<float> a = interleave(pa, channels);
        std::vector<float> d = interleave(pb, channels);
        // Bytes per row: 4 pixels of 3 floats make 48, and of 4 floats 64.
        const int step = w * channels * 4;
        ASSERT_EQ(channels == 3 ? ippiMulPack_32f_C3IR(a.data(), step, d.data(), step, IppiSize{w, h})
                                : ippiMulPack_32f_C4IR(a.data(), step, d.data(), step, IppiSize{w, h}),
                  ippStsNoErr);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) EXPECT_NEAR(d[i * channels + c], expect[c][i], 2e-3);
    }
    const std::vector<float> a = interleave(pa, 4);
    std::vector<float> d = interleave(pb, 4);
    ASSERT_EQ(ippiMulPack_32f_AC4IR(a.data(), w * 16, d.data(), w * 16, IppiSize{w, h}), ippStsNoErr);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(d[i * 4 + c], expect[c][i], 2e-3);
        // Compared exactly with the plane that d was filled from, not with expect[3], which holds
        // the product a plain four-channel call would give.
        EXPECT_EQ(d[i * 4 + 3], pb[3][i]);  // alpha as it was
    }
    std::vector<float> m(static_cast<size_t>(n) * 3);
    const std::vector<float> a3 = interleave(pa, 3);
    ASSERT_EQ(ippiMagnitudePack_32f_C3R(a3.data(), w * 12, m.data(), w * 12, IppiSize{w, h}), ippStsNoErr);
    // Channel c of pa was built from seed 6 + c, so seed 7 gives back the spectrum of channel 1.
    // The moduli are in plain frequency order here too, at i * 3 + 1.
    const std::vector<Cx> a1 = Dft(TestImage(w, h, 7), w, h);  // channel 1
    for (int i = 0; i < n; ++i) EXPECT_NEAR(m[i * 3 + 1], std::abs(a1[i]), 1e-4);
}

TEST(IppiMulPack, Refusals) {
    // One small buffer can serve as every argument because each call is expected to be refused.
    // For a 2 x 2 size, 8 is a full row of floats and 16 a full row of complex values.
    float a[4] = {1, 2, 3, 4};
    EXPECT_EQ(ippiMulPack_32f_C1IR(a, 8, nullptr, 8, IppiSize{2, 2}), ippStsNullPtrErr);
    EXPECT_EQ(ippiMulPackConj_32f_C1R(a, 8, a, 8, a, 8, IppiSize{0, 2}), ippStsSizeErr);
    EXPECT_EQ(ippiMagnitudePack_32f_C1R(a, 0, a, 8, IppiSize{2, 2}), ippStsStepErr);
    EXPECT_EQ(ippiPackToCplxExtend_32f32fc_C1R(a, IppiSize{2, 2}, 8, nullptr, 16), ippStsNullPtrErr);
}

}  // namespace
