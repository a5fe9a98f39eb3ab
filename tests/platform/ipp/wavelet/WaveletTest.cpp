// Wavelet transforms: a Haar step worked by hand, a Daubechies-4 round trip with
// wrap-around borders (one and three channels) that must give the image back, and
// the statuses of the setup functions and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ipp.h"

namespace {

// An image of w x h pixels of `ch` samples with `b` border pixels on every side;
// Origin() is the region's first sample.
struct Padded {
    int w, h, ch, b;
    std::vector<float> data;
    Padded(int width, int height, int channels, int border)
        : w(width), h(height), ch(channels), b(border),
          data(static_cast<std::size_t>((width + 2 * border) * channels) * (height + 2 * border), 0.0f) {}
    int Step() const { return (w + 2 * b) * ch * static_cast<int>(sizeof(float)); }
    float* Origin() { return &data[static_cast<std::size_t>(b * (w + 2 * b) + b) * ch]; }
    // Sample c of pixel (x, y), x and y from -b to size + b - 1.
    float& At(int x, int y, int c) { return data[static_cast<std::size_t>(((y + b) * (w + 2 * b) + x + b) * ch + c)]; }
    // Border pixels copied from the opposite side of the region (periodic image).
    void Wrap() {
        for (int y = -b; y < h + b; ++y)
            for (int x = -b; x < w + b; ++x)
                for (int c = 0; c < ch; ++c) At(x, y, c) = At(((x % w) + w) % w, ((y % h) + h) % h, c);
    }
};

// A setup freed by its own Free function when the test ends, early assertions included.
template <class Spec>
using Owned = std::unique_ptr<Spec, IppStatus (*)(Spec*)>;

template <class Spec, class Init>
Owned<Spec> MakeSpec(Init init, IppStatus (*freeFn)(Spec*), const std::vector<float>& low, int lowAnchor,
                     const std::vector<float>& high, int highAnchor) {
    Spec* spec = nullptr;
    EXPECT_EQ(init(&spec, low.data(), static_cast<int>(low.size()), lowAnchor, high.data(),
                   static_cast<int>(high.size()), highAnchor),
              ippStsNoErr);
    return Owned<Spec>(spec, freeFn);
}

TEST(IppiWT, HaarStepByHand) {
    // Forward: out[m] = t0 in[2m + 1] + t1 in[2m] (anchor 1): low = mean, high = half the
    // difference of the even and the odd sample. Inverse: even = L + H, odd = L - H.
    auto fwd = MakeSpec(ippiWTFwdInitAlloc_32f_C1R, ippiWTFwdFree_32f_C1R, {0.5f, 0.5f}, 1, {-0.5f, 0.5f}, 1);
    auto inv = MakeSpec(ippiWTInvInitAlloc_32f_C1R, ippiWTInvFree_32f_C1R, {1, 1}, 0, {1, -1}, 0);
    int fwdBytes = 0, invBytes = 0;
    ASSERT_EQ(ippiWTFwdGetBufSize_C1R(fwd.get(), &fwdBytes), ippStsNoErr);
    ASSERT_EQ(ippiWTInvGetBufSize_C1R(inv.get(), &invBytes), ippStsNoErr);
    std::vector<Ipp8u> fwdBuffer(static_cast<std::size_t>(fwdBytes)), invBuffer(static_cast<std::size_t>(invBytes));

    const float src[4] = {1, 2, 3, 4};  // 2 x 2
    float a = 0, dx = 0, dy = 0, dxy = 0;
    ASSERT_EQ(ippiWTFwd_32f_C1R(src, 8, &a, 4, &dx, 4, &dy, 4, &dxy, 4, IppiSize{1, 1}, fwd.get(), fwdBuffer.data()),
              ippStsNoErr);
    EXPECT_EQ(a, 2.5f);    // mean
    EXPECT_EQ(dx, -0.5f);  // (left - right) / 2 along x
    EXPECT_EQ(dy, -1.0f);  // (top - bottom) / 2 along y
    EXPECT_EQ(dxy, 0.0f);
    float back[4] = {};
    ASSERT_EQ(ippiWTInv_32f_C1R(&a, 4, &dx, 4, &dy, 4, &dxy, 4, IppiSize{1, 1}, back, 8, inv.get(), invBuffer.data()),
              ippStsNoErr);
    EXPECT_EQ(std::vector<float>(back, back + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(ippiWTFwdFree_32f_C1R(fwd.release()), ippStsNoErr);
    EXPECT_EQ(ippiWTInvFree_32f_C1R(inv.release()), ippStsNoErr);
}

// Daubechies-4: analysis as correlation with h (forward taps reversed, anchor 3),
// synthesis with h and g themselves (anchor 0). Periodic borders make the transform
// orthogonal, so the inverse gives the image back.
template <class FwdSpec, class InvSpec, class FwdInit, class InvInit, class Fwd, class Inv>
void Daubechies4RoundTrip(int channels, FwdInit fwdInit, IppStatus (*fwdFree)(FwdSpec*), InvInit invInit,
                          IppStatus (*invFree)(InvSpec*), Fwd fwdFn, Inv invFn) {
    const double s3 = std::sqrt(3.0), n = 4.0 * std::sqrt(2.0);
    const float h[4] = {static_cast<float>((1 + s3) / n), static_cast<float>((3 + s3) / n),
                        static_cast<float>((3 - s3) / n), static_cast<float>((1 - s3) / n)};
    const float g[4] = {h[3], -h[2], h[1], -h[0]};
    auto fwd = MakeSpec(fwdInit, fwdFree, {h[3], h[2], h[1], h[0]}, 3, {g[3], g[2], g[1], g[0]}, 3);
    auto inv = MakeSpec(invInit, invFree, {h[0], h[1], h[2], h[3]}, 0, {g[0], g[1], g[2], g[3]}, 0);
    const int w = 8, hgt = 6;
    // Forward reads 2 pixels past the right and bottom ends; inverse 1 before the start.
    Padded src(w, hgt, channels, 2);
    unsigned seed = 12345u;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                seed = seed * 1103515245u + 12345u;
                src.At(x, y, c) = static_cast<float>((seed >> 16) % 1000) / 10.0f;
            }
    src.Wrap();
    std::vector<Padded> quarters(4, Padded(w / 2, hgt / 2, channels, 1));
    std::vector<Ipp8u> buffer(4096);
    ASSERT_EQ(fwdFn(src.Origin(), src.Step(), quarters[0].Origin(), quarters[0].Step(), quarters[1].Origin(),
                    quarters[1].Step(), quarters[2].Origin(), quarters[2].Step(), quarters[3].Origin(),
                    quarters[3].Step(), IppiSize{w / 2, hgt / 2}, fwd.get(), buffer.data()),
              ippStsNoErr);
    // Energy is kept by an orthogonal transform.
    double energy = 0, quarterEnergy = 0;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) energy += src.At(x, y, c) * src.At(x, y, c);
    for (Padded& q : quarters) {
        for (int y = 0; y < hgt / 2; ++y)
            for (int x = 0; x < w / 2; ++x)
                for (int c = 0; c < channels; ++c) quarterEnergy += q.At(x, y, c) * q.At(x, y, c);
        q.Wrap();
    }
    EXPECT_NEAR(quarterEnergy, energy, energy * 1e-5);
    Padded back(w, hgt, channels, 0);
    ASSERT_EQ(invFn(quarters[0].Origin(), quarters[0].Step(), quarters[1].Origin(), quarters[1].Step(),
                    quarters[2].Origin(), quarters[2].Step(), quarters[3].Origin(), quarters[3].Step(),
                    IppiSize{w / 2, hgt / 2}, back.Origin(), back.Step(), inv.get(), buffer.data()),
              ippStsNoErr);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                ASSERT_NEAR(back.At(x, y, c), src.At(x, y, c), 2e-4) << x << ", " << y << ", " << c;
}

TEST(IppiWT, Daubechies4RoundTripOneChannel) {
    Daubechies4RoundTrip<IppiWTFwdSpec_32f_C1R, IppiWTInvSpec_32f_C1R>(
        1, ippiWTFwdInitAlloc_32f_C1R, ippiWTFwdFree_32f_C1R, ippiWTInvInitAlloc_32f_C1R, ippiWTInvFree_32f_C1R,
        ippiWTFwd_32f_C1R, ippiWTInv_32f_C1R);
}

TEST(IppiWT, Daubechies4RoundTripThreeChannels) {
    Daubechies4RoundTrip<IppiWTFwdSpec_32f_C3R, IppiWTInvSpec_32f_C3R>(
        3, ippiWTFwdInitAlloc_32f_C3R, ippiWTFwdFree_32f_C3R, ippiWTInvInitAlloc_32f_C3R, ippiWTInvFree_32f_C3R,
        ippiWTFwd_32f_C3R, ippiWTInv_32f_C3R);
}

TEST(IppiWT, SetupStatuses) {
    const float taps[2] = {1, 1};
    IppiWTFwdSpec_32f_C1R* spec = reinterpret_cast<IppiWTFwdSpec_32f_C1R*>(1);
    EXPECT_EQ(ippiWTFwdInitAlloc_32f_C1R(&spec, taps, 2, 2, taps, 2, 0), ippStsAnchorErr);
    EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(ippiWTFwdInitAlloc_32f_C1R(&spec, taps, 2, 0, taps, 2, -1), ippStsAnchorErr);
    EXPECT_EQ(ippiWTFwdInitAlloc_32f_C1R(&spec, taps, 0, 0, taps, 2, 0), ippStsSizeErr);
    EXPECT_EQ(ippiWTFwdInitAlloc_32f_C1R(&spec, nullptr, 2, 0, taps, 2, 0), ippStsNullPtrErr);
    EXPECT_EQ(ippiWTFwdInitAlloc_32f_C1R(nullptr, taps, 2, 0, taps, 2, 0), ippStsNullPtrErr);
    EXPECT_EQ(ippiWTFwdFree_32f_C1R(nullptr), ippStsNoErr);

    IppiWTInvSpec_32f_C1R* inv = nullptr;
    ASSERT_EQ(ippiWTInvInitAlloc_32f_C1R(&inv, taps, 2, 0, taps, 1, 0), ippStsNoErr);
    int bytes = 0;
    ASSERT_EQ(ippiWTInvGetBufSize_C1R(inv, &bytes), ippStsNoErr);
    EXPECT_GT(bytes, 0);
    EXPECT_EQ(ippiWTInvGetBufSize_C1R(inv, nullptr), ippStsNullPtrErr);
    // A setup of the other direction, or of the other channel count, is refused.
    std::vector<Ipp8u> buffer(static_cast<std::size_t>(bytes));
    float img[16] = {}, q = 0;
    EXPECT_EQ(ippiWTFwd_32f_C1R(img, 8, &q, 4, &q, 4, &q, 4, &q, 4, IppiSize{1, 1},
                                reinterpret_cast<const IppiWTFwdSpec_32f_C1R*>(inv), buffer.data()),
              ippStsContextMatchErr);
    EXPECT_EQ(ippiWTInv_32f_C3R(&q, 12, &q, 12, &q, 12, &q, 12, IppiSize{1, 1}, img, 24,
                                reinterpret_cast<const IppiWTInvSpec_32f_C3R*>(inv), buffer.data()),
              ippStsContextMatchErr);
    EXPECT_EQ(ippiWTFwdFree_32f_C1R(reinterpret_cast<IppiWTFwdSpec_32f_C1R*>(inv)), ippStsContextMatchErr);
    // Transform arguments.
    EXPECT_EQ(ippiWTInv_32f_C1R(&q, 4, &q, 4, &q, 4, &q, 4, IppiSize{0, 1}, img, 8, inv, buffer.data()),
              ippStsSizeErr);
    EXPECT_EQ(ippiWTInv_32f_C1R(&q, 4, &q, 0, &q, 4, &q, 4, IppiSize{1, 1}, img, 8, inv, buffer.data()),
              ippStsStepErr);
    EXPECT_EQ(ippiWTInv_32f_C1R(&q, 4, &q, 4, &q, 4, &q, 4, IppiSize{1, 1}, img, 8, inv, nullptr),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiWTInv_32f_C1R(&q, 4, nullptr, 4, &q, 4, &q, 4, IppiSize{1, 1}, img, 8, inv, buffer.data()),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiWTInvFree_32f_C1R(inv), ippStsNoErr);
}

}  // namespace
