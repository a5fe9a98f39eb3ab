// Large two-dimensional transforms, whose rows and columns the layer shares out over its
// threads, against FFTW's own plan of the whole image (FFTW_ESTIMATE, the plans the layer
// is documented to compute), bit for bit, on one thread and on four, for every kind:
// real to packed, packed to real, complex forward and inverse. Sizes with a power-of-two
// width and with odd ones, tall and wide.
#include <gtest/gtest.h>

#include <fftw3.h>

#include <cstring>
#include <vector>

#include "FourierSamples.h"
#include "ipp.h"
#include "ipp_pack.h"

namespace {

struct ImageSize {
    int w, h;
};

class PooledFourier : public ::testing::TestWithParam<ImageSize> {
protected:
    void TearDown() override { ippSetNumThreads(before_); }
    int before_ = [] {
        int n = 1;
        ippGetNumThreads(&n);
        return n;
    }();
};

TEST_P(PooledFourier, EveryKindIsFftwsWholePlanOnOneAndFourThreads) {
    const int w = GetParam().w, h = GetParam().h, hw = w / 2 + 1;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    const std::vector<float> real = Samples(n, 11), cplx = Samples(2 * n, 12);

    // FFTW's whole plans on its own arrays.
    float* in = fftwf_alloc_real(2 * n);
    float* out = fftwf_alloc_real(2 * n);
    std::vector<float> r2c(2 * static_cast<std::size_t>(hw) * h), fwd(2 * n), inv(2 * n), c2r(n);
    fftwf_plan p = fftwf_plan_dft_r2c_2d(h, w, in, reinterpret_cast<fftwf_complex*>(out), FFTW_ESTIMATE);
    std::memcpy(in, real.data(), n * sizeof(float));
    fftwf_execute(p);
    std::memcpy(r2c.data(), out, r2c.size() * sizeof(float));
    fftwf_destroy_plan(p);
    for (int sign : {FFTW_FORWARD, FFTW_BACKWARD}) {
        p = fftwf_plan_dft_2d(h, w, reinterpret_cast<fftwf_complex*>(in), reinterpret_cast<fftwf_complex*>(out), sign,
                              FFTW_ESTIMATE);
        std::memcpy(in, cplx.data(), 2 * n * sizeof(float));
        fftwf_execute(p);
        std::memcpy((sign == FFTW_FORWARD ? fwd : inv).data(), out, 2 * n * sizeof(float));
        fftwf_destroy_plan(p);
    }
    fftwf_free(in);
    fftwf_free(out);
    // The layer divides its inverses by w x h.
    const float wh = static_cast<float>(static_cast<double>(w) * h);
    for (float& v : inv) v = v / wh;

    IppiDFTSpec_R_32f* rs = nullptr;
    IppiDFTSpec_C_32fc* cs = nullptr;
    ASSERT_EQ(ippiDFTInitAlloc_R_32f(&rs, {w, h}, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippiDFTInitAlloc_C_32fc(&cs, {w, h}, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    const int fs = w * static_cast<int>(sizeof(float)), cfs = 2 * fs;
    for (int threads : {1, 4}) {
        ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
        std::vector<float> pack(n), back(n), f(2 * n), b(2 * n);
        ASSERT_EQ(ippiDFTFwd_RToPack_32f_C1R(real.data(), fs, pack.data(), fs, rs, nullptr), ippStsNoErr);
        ASSERT_EQ(ippiDFTFwd_CToC_32fc_C1R(reinterpret_cast<const Ipp32fc*>(cplx.data()), cfs,
                                           reinterpret_cast<Ipp32fc*>(f.data()), cfs, cs, nullptr),
                  ippStsNoErr);
        ASSERT_EQ(ippiDFTInv_CToC_32fc_C1R(reinterpret_cast<const Ipp32fc*>(cplx.data()), cfs,
                                           reinterpret_cast<Ipp32fc*>(b.data()), cfs, cs, nullptr),
                  ippStsNoErr);
        EXPECT_TRUE(SameBits(f.data(), fwd.data(), f.size())) << "forward complex, " << threads << " threads";
        EXPECT_TRUE(SameBits(b.data(), inv.data(), b.size())) << "inverse complex, " << threads << " threads";
        // The pack's pairs along the rows are the half spectrum's values at 1 .. (w - 1) / 2.
        bool same = true;
        for (int y = 0; y < h && same; ++y)
            for (int fx = 1; 2 * fx < w; ++fx) {
                const float* want = &r2c[2 * (static_cast<std::size_t>(hw) * y + fx)];
                const float* got = &pack[static_cast<std::size_t>(w) * y + 2 * fx - 1];
                if (!SameBits(got, want, 2)) same = false;
            }
        EXPECT_TRUE(same) << "forward real, " << threads << " threads";
        // Back from the pack: FFTW's inverse of the half spectrum the pack holds (read
        // through the layout's own locator), divided by w x h.
        if (threads == 1) {
            float* half = fftwf_alloc_real(2 * static_cast<std::size_t>(hw) * h);
            float* image = fftwf_alloc_real(n);
            for (int fy = 0; fy < h; ++fy)
                for (int fx = 0; fx < hw; ++fx) {
                    const KrtRCPackSlot sl = krtRCPack2DLocate(w, h, fx, fy);
                    const float re = pack[static_cast<std::size_t>(sl.reRow) * w + sl.reCol];
                    const float im = sl.imCol < 0 ? 0.0f : pack[static_cast<std::size_t>(sl.imRow) * w + sl.imCol];
                    half[2 * (static_cast<std::size_t>(hw) * fy + fx)] = re;
                    half[2 * (static_cast<std::size_t>(hw) * fy + fx) + 1] = sl.conj ? -im : im;
                }
            p = fftwf_plan_dft_c2r_2d(h, w, reinterpret_cast<fftwf_complex*>(half), image, FFTW_ESTIMATE);
            fftwf_execute(p);
            fftwf_destroy_plan(p);
            for (std::size_t i = 0; i < n; ++i) c2r[i] = image[i] / wh;
            fftwf_free(half);
            fftwf_free(image);
        }
        ASSERT_EQ(ippiDFTInv_PackToR_32f_C1R(pack.data(), fs, back.data(), fs, rs, nullptr), ippStsNoErr);
        EXPECT_TRUE(SameBits(back.data(), c2r.data(), n)) << "inverse real, " << threads << " threads";
    }
    EXPECT_EQ(ippiDFTFree_R_32f(rs), ippStsNoErr);
    EXPECT_EQ(ippiDFTFree_C_32fc(cs), ippStsNoErr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PooledFourier,
                         ::testing::Values(ImageSize{1024, 1024}, ImageSize{1000, 700}, ImageSize{256, 256},
                                           ImageSize{127, 1024}, ImageSize{2048, 96}, ImageSize{513, 511}));

}  // namespace
