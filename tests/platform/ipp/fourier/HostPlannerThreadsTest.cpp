// A host that has asked FFTW's planners for several threads (fftw_plan_with_nthreads)
// before the layer's first transform of a size: the layer still makes the one-thread
// plans (it runs them on its own threads), so the bits are those of FFTW's one-thread
// plans of the same kind, and the host's own count is left as the host set it.
// A program of its own: the thread switch is process-wide.
#include <gtest/gtest.h>

#include <fftw3.h>

#include <cstring>
#include <vector>

#include "FourierSamples.h"
#include "ipp.h"

namespace {

TEST(HostPlannerThreads, TransformsKeepTheOneThreadPlansAndTheHostsCount) {
    const int n = 2000;            // one row or column of the general transform
    const int w = 1000, h = 700;   // an image the layer shares out over its threads
    const std::vector<float> real = Samples(n, 3), line = Samples(2 * n, 4), image = Samples(2 * std::size_t(w) * h, 5);

    // FFTW's own one-thread plans, made before the host asks for more.
    float* in = fftwf_alloc_real(2 * std::size_t(w) * h);
    float* out = fftwf_alloc_real(2 * std::size_t(w) * h);
    std::vector<float> r2c(2 * (n / 2 + 1)), c2c(2 * n), whole(2 * std::size_t(w) * h);
    fftwf_plan p = fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<fftwf_complex*>(out), FFTW_ESTIMATE);
    std::memcpy(in, real.data(), n * sizeof(float));
    fftwf_execute(p);
    std::memcpy(r2c.data(), out, r2c.size() * sizeof(float));
    fftwf_destroy_plan(p);
    p = fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(in), reinterpret_cast<fftwf_complex*>(out),
                          FFTW_FORWARD, FFTW_ESTIMATE);
    std::memcpy(in, line.data(), c2c.size() * sizeof(float));
    fftwf_execute(p);
    std::memcpy(c2c.data(), out, c2c.size() * sizeof(float));
    fftwf_destroy_plan(p);
    p = fftwf_plan_dft_2d(h, w, reinterpret_cast<fftwf_complex*>(in), reinterpret_cast<fftwf_complex*>(out),
                          FFTW_FORWARD, FFTW_ESTIMATE);
    std::memcpy(in, image.data(), whole.size() * sizeof(float));
    fftwf_execute(p);
    std::memcpy(whole.data(), out, whole.size() * sizeof(float));
    fftwf_destroy_plan(p);
    fftwf_free(in);
    fftwf_free(out);

    ASSERT_NE(fftwf_init_threads(), 0);
    ASSERT_NE(fftw_init_threads(), 0);
    fftwf_plan_with_nthreads(4);
    fftw_plan_with_nthreads(3);

    IppsDFTSpec_R_32f* rs = nullptr;
    IppsDFTSpec_C_32fc* cs = nullptr;
    IppiDFTSpec_C_32fc* is = nullptr;
    ASSERT_EQ(ippsDFTInitAlloc_R_32f(&rs, n, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippsDFTInitAlloc_C_32fc(&cs, n, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    ASSERT_EQ(ippiDFTInitAlloc_C_32fc(&is, {w, h}, IPP_FFT_DIV_INV_BY_N, ippAlgHintAccurate), ippStsNoErr);
    std::vector<float> pack(n), f(2 * n), g(image.size());
    ASSERT_EQ(ippsDFTFwd_RToPack_32f(real.data(), pack.data(), rs, nullptr), ippStsNoErr);
    ASSERT_EQ(ippsDFTFwd_CToC_32fc(reinterpret_cast<const Ipp32fc*>(line.data()), reinterpret_cast<Ipp32fc*>(f.data()),
                                   cs, nullptr),
              ippStsNoErr);
    const int step = 2 * w * static_cast<int>(sizeof(float));
    ASSERT_EQ(ippiDFTFwd_CToC_32fc_C1R(reinterpret_cast<const Ipp32fc*>(image.data()), step,
                                       reinterpret_cast<Ipp32fc*>(g.data()), step, is, nullptr),
              ippStsNoErr);
    // The pack of an even length: Re A(0), then A(1) .. A(n/2 - 1) as pairs, Re A(n/2).
    EXPECT_TRUE(SameBits(&pack[0], &r2c[0], 1));
    EXPECT_TRUE(SameBits(&pack[1], &r2c[2], n - 2)) << "real";
    EXPECT_TRUE(SameBits(&pack[n - 1], &r2c[n], 1));
    EXPECT_TRUE(SameBits(f.data(), c2c.data(), f.size())) << "complex";
    EXPECT_TRUE(SameBits(g.data(), whole.data(), g.size())) << "image";
    EXPECT_EQ(fftwf_planner_nthreads(), 4);
    EXPECT_EQ(fftw_planner_nthreads(), 3);
    ippsDFTFree_R_32f(rs);
    ippsDFTFree_C_32fc(cs);
    ippiDFTFree_C_32fc(is);
}

}  // namespace
