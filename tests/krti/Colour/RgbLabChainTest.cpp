// Linear RGB to Lab and XYZ to Lab, pixel by pixel, against the chain written out
// here one operation at a time: decode, the colour matrix (RGB only), the white scaling, the Lab function, L a b and
// the encoding, each in the precision the operator documents (single for 8-bit, 16-bit
// and float images, double for double images). The operator runs the whole chain per
// pixel in one pass; every sample must equal the written-out chain bit for bit (NaN
// as NaN), on every grey level, random colours, values outside [0, 1], odd sizes and
// with 1 and 4 threads. The cube root is the pixel layer's, taken one value at a
// time, which is the reference its vector form is tested against.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation.h"
#include "ipp.h"

using namespace colour_test;

namespace {

// The single-precision chain of one pixel of decoded samples r, g, b (X, Y, Z
// themselves without the matrix).
void RgbLabChain32(float r, float g, float b, float out[3], bool matrix) {
    float f[3];
    for (int k = 0; k < 3; ++k) {
        const double m0 = static_cast<float>(kLabChainMatrix[k][0]), m1 = static_cast<float>(kLabChainMatrix[k][1]),
                     m2 = static_cast<float>(kLabChainMatrix[k][2]);
        const float s[3] = {r, g, b};
        const float X = matrix ? static_cast<float>(((m0 * r + m1 * g) + m2 * b) + 0.0) : s[k];
        const float t = X * static_cast<float>(1.0 / kLabChainWhite[k]);
        f[k] = static_cast<double>(t) < kLabChainEps
                   ? static_cast<float>(static_cast<double>(t) * (841.0 / 108.0) + 16.0 / 116.0)
                   : LabChainCbrt(t);
    }
    out[0] = f[1] * 116.0f + -16.0f;
    out[1] = (f[0] - f[1]) * 500.0f;
    out[2] = (f[2] - f[1]) * -200.0f;
}

void RgbLabChain64(double r, double g, double b, double out[3], bool matrix) {
    double f[3];
    for (int k = 0; k < 3; ++k) {
        const double s[3] = {r, g, b};
        const double X = matrix ? (kLabChainMatrix[k][0] * r + kLabChainMatrix[k][1] * g) + kLabChainMatrix[k][2] * b : s[k];
        const double t = X * (1.0 / kLabChainWhite[k]);
        f[k] = t < kLabChainEps ? t * (841.0 / 108.0) + 16.0 / 116.0 : LabChainCbrt(t);
    }
    out[0] = f[1] * 116.0 + -16.0;
    out[1] = (f[0] - f[1]) * 500.0;
    out[2] = (f[2] - f[1]) * -200.0;
}

// The expected Lab samples of one pixel of RGB samples (matrix) or XYZ samples: the
// encodings of codes 0 (q / 255, q / 65535), 3 (q / 255, q / 32768) and 1.
template <class T>
void RgbLabExpected(const T s[3], T out[3], bool matrix = true) {
    if constexpr (std::is_same_v<T, double>) {
        RgbLabChain64(s[0], s[1], s[2], out, matrix);
    } else if constexpr (std::is_same_v<T, float>) {
        RgbLabChain32(s[0], s[1], s[2], out, matrix);
    } else {
        constexpr bool sixteen = sizeof(T) == 2;
        const float decode = static_cast<float>(sixteen ? (matrix ? 1.0 / 65535.0 : 1.0 / 32768.0) : 1.0 / 255.0);
        float lab[3];
        RgbLabChain32(static_cast<float>(s[0]) * decode, static_cast<float>(s[1]) * decode,
                      static_cast<float>(s[2]) * decode, lab, matrix);
        out[0] = LabChainEncode<T>(lab[0] * (sixteen ? 652.8f : 2.55f));
        out[1] = LabChainEncode<T>((lab[1] + 128.0f) * (sixteen ? 256.0f : 1.0f));
        out[2] = LabChainEncode<T>((lab[2] + 128.0f) * (sixteen ? 256.0f : 1.0f));
    }
}

template <class T>
bool RgbLabSame(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
        return std::memcmp(&a, &b, sizeof a) == 0;  // signed zeros too
    }
    return a == b;
}

template <class Op>
struct RgbLabFineBlocks : Op {
    using Op::Op;
    int MemorySizePerRoi() override { return -1; }
};

// The operator's blocks through the planar base's step-by-step road (decode into
// float planes, the Transform kernels strip by strip, encode).
template <template <class> class Op, class T>
struct RgbLabStepByStep : Op<T> {
    using Op<T>::Op;
    void ProcessBlock(Roi2d<int>& block) override { CColorTrans<T>::ProcessBlock(block); }
};

// Converts src with 1 thread (the operator's own blocks) and with 4 threads (fine
// blocks) and checks every sample of both against the chain and against the
// step-by-step road.
template <class T>
void RgbLabCheckImage(const Array2dT<T>& src, bool matrix = true) {
    const int w = src.GetWidth(), h = src.GetHeight();
    Array2dT<T> one = Image<T>(w, h, P3), four = Image<T>(w, h, P3), steps = Image<T>(w, h, P3);
    {
        ScopedPool pool(1);
        if (matrix) {
            RGB2Lab(src, one, D65WhitePoint);
            RgbLabStepByStep<CT_RGB2Lab, T> op(src, steps, D65WhitePoint);
            op.Run();
        } else {
            XYZ2Lab(src, one, D65WhitePoint);
            RgbLabStepByStep<CT_XYZ2Lab, T> op(src, steps, D65WhitePoint);
            op.Run();
        }
    }
    {
        ScopedPool pool(4);
        if (matrix) {
            RgbLabFineBlocks<CT_RGB2Lab<T>> op(src, four, D65WhitePoint);
            op.Run();
        } else {
            RgbLabFineBlocks<CT_XYZ2Lab<T>> op(src, four, D65WhitePoint);
            op.Run();
        }
    }
    EXPECT_TRUE(SameMemory(one, steps));
    Array2dT<T> s = src;
    int bad = 0;
    for (int y = 0; y < src.GetHeight(); ++y)
        for (int x = 0; x < src.GetWidth(); ++x) {
            const T px[3] = {At(s, x, y, 0), At(s, x, y, 1), At(s, x, y, 2)};
            T want[3];
            RgbLabExpected(px, want, matrix);
            for (int k = 0; k < 3; ++k) {
                const bool ok = RgbLabSame(At(one, x, y, k), want[k]) && RgbLabSame(At(four, x, y, k), want[k]);
                if (!ok && ++bad <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") plane " << k << ": samples " << +px[0] << " "
                                  << +px[1] << " " << +px[2] << " want " << +want[k] << " got " << +At(one, x, y, k)
                                  << " / " << +At(four, x, y, k);
            }
        }
    EXPECT_EQ(bad, 0);
}

// Grey levels, then random colours on an odd-sized image, for samples drawn by gen.
// Through both operators (RGB and XYZ sources).
template <class T, class Gen>
void RgbLabCheckType(const std::vector<T>& greys, Gen gen) {
    const int n = static_cast<int>(greys.size());
    for (bool matrix : {true, false}) {
        RgbLabCheckImage(Planar<T>(n, 1, [&](int x, int, int) { return greys[static_cast<size_t>(x)]; }), matrix);
        std::mt19937 rng(29);
        RgbLabCheckImage(Planar<T>(1031, 7, [&](int, int, int) { return gen(rng); }), matrix);  // rows of several chunks
        RgbLabCheckImage(Planar<T>(5, 3, [&](int, int, int) { return gen(rng); }), matrix);  // shorter than a vector
    }
}

}  // namespace

TEST(RgbLabChain, EightBitEveryGreyAndRandomColours) {
    std::vector<unsigned char> greys(256);
    for (int i = 0; i < 256; ++i) greys[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
    std::uniform_int_distribution<int> u(0, 255);
    RgbLabCheckType<unsigned char>(greys, [&](std::mt19937& r) { return static_cast<unsigned char>(u(r)); });
}

TEST(RgbLabChain, SixteenBitGreysAndRandomColours) {
    std::vector<unsigned short> greys;
    for (int i = 0; i < 65536; i += 97) greys.push_back(static_cast<unsigned short>(i));
    for (int i : {1, 2, 3, 255, 256, 32767, 32768, 65534, 65535}) greys.push_back(static_cast<unsigned short>(i));
    std::uniform_int_distribution<int> u(0, 65535);
    RgbLabCheckType<unsigned short>(greys, [&](std::mt19937& r) { return static_cast<unsigned short>(u(r)); });
}

template <class T>
std::vector<T> RgbLabFloatGreys() {
    std::vector<T> v;
    for (int i = 0; i < 256; ++i) v.push_back(static_cast<T>(i) / T(255));
    // the linear part's edge, negatives, above white, signed zero, huge, tiny, NaN, inf
    const T eps = static_cast<T>(kLabChainEps);
    for (T t : {eps, std::nextafter(eps, T(0)), std::nextafter(eps, T(1)), T(-0.25), T(1.75), T(-0.0), T(1e30),
                std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                -std::numeric_limits<T>::infinity()})
        v.push_back(t);
    return v;
}

TEST(RgbLabChain, SingleAndDoubleInAndOutOfRange) {
    std::uniform_real_distribution<double> u(-0.2, 1.3);
    RgbLabCheckType<float>(RgbLabFloatGreys<float>(), [&](std::mt19937& r) { return static_cast<float>(u(r)); });
    RgbLabCheckType<double>(RgbLabFloatGreys<double>(), [&](std::mt19937& r) { return u(r); });
}

TEST(RgbLabChain, InPlaceConversionAndARegionOfInterest) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> u(0, 255);
    Array2dT<unsigned char> img = Planar<unsigned char>(41, 9, [&](int, int, int) { return static_cast<unsigned char>(u(rng)); });
    Array2dT<unsigned char> want = Image<unsigned char>(41, 9, P3);
    RGB2Lab(img, want, D65WhitePoint);
    RGB2Lab(img, img, D65WhitePoint);
    EXPECT_TRUE(SameMemory(img, want));
    // a region inside a larger image: only the region is written
    Array2dT<float> big = Planar<float>(23, 11, [](int x, int y, int k) { return float((x * 5 + y * 3 + k) % 17) / 16; });
    Array2dT<float> out = Image<float>(23, 11, P3, 7.0f), src, dst;
    const Roi2d<int> roi(3, 2, 13, 7);
    big.GetRoiView(roi, src);
    out.GetRoiView(roi, dst);
    RGB2Lab(src, dst, D65WhitePoint);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x) {
            const bool inside = x >= 3 && x < 16 && y >= 2 && y < 9;
            float want3[3];
            const float px[3] = {At(big, x, y, 0), At(big, x, y, 1), At(big, x, y, 2)};
            RgbLabExpected(px, want3);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(At(out, x, y, k), inside ? want3[k] : 7.0f) << x << "," << y;
        }
}
