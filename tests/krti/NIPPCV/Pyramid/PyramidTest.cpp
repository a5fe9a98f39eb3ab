// Pyramid wrappers: layout dispatch, refusals, level sizes and layer states.
#include <gtest/gtest.h>

#include <vector>

#include "../NippcvFixture.h"
#include "NIPPCV/NIppcv.h"
#include "VectorNT.h"

using cvfix::At;
using cvfix::ErrorOf;
using cvfix::Image;
using cvfix::MarginIntact;

namespace {

// The size depends on row width, sample type and channel count, so a buffer meant for several
// calls is made for the largest of them. EXPECT is used because a fatal ASSERT cannot return from
// a function that yields a value.
std::vector<unsigned char> GaussBuffer(int width, IppDataType type, int channels) {
    int size = 0;
    EXPECT_EQ(ippiPyrDownGetBufSize(width, type, channels, &size), ippStsNoErr);
    return std::vector<unsigned char>(static_cast<size_t>(size));
}

// Copies the listed coefficients into a new vector of the same length. T has to match what the
// layer call takes: the tests pass short kernels with 8-bit images and float kernels with float
// images.
template <class T>
VectorNT<T> Kernel(std::initializer_list<T> values) {
    VectorNT<T> k(static_cast<int>(values.size()));
    int i = 0;
    for (T v : values) k.GetData()[i++] = v;
    return k;
}

}  // namespace

TEST(NippcvPyramid, GaussStepsKeepSizesAndConstants) {
    // One channel, three channels and three planes; 7 x 5 goes down to 4 x 3 and
    // up to 14 x 10.
    std::vector<unsigned char> buffer = GaussBuffer(14, ipp32f, 3);
    // The one buffer serves every layout and both directions: 14 is the widest row in the loop and
    // 3 the largest channel count.
    for (eChannelsType ch : {C1, C3, P3}) {
        const int samples = GetPixelChannelsNum(ch), planes = GetChannelPlanesNum(ch);
        Array2dT<float> src = Image<float>(7, 5, {}, ch);
        // Every plane and channel gets its own constant, for example 12 for sample 2 of a C3 pixel
        // and 30 for plane 2 of P3. Smoothing a constant must return it exactly, borders included,
        // so a mixed-up plane or channel shows as a wrong number.
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    for (int s = 0; s < samples; ++s) At(src, x, y, s, p) = 10.0f * (p + 1) + s;
        // Going down rounds up, (7 + 1) / 2 = 4 and (5 + 1) / 2 = 3; going up doubles both sides.
        Array2dT<float> down = Image<float>(4, 3, {}, ch), up = Image<float>(14, 10, {}, ch);
        ASSERT_EQ(ippiPyrDown(src, down, buffer.data()), ippStsNoErr);
        ASSERT_EQ(ippiPyrUp(src, up, buffer.data()), ippStsNoErr);
        for (Array2dT<float>* r : {&down, &up})
            for (int p = 0; p < planes; ++p)
                for (int y = 0; y < r->GetHeight(); ++y)
                    for (int x = 0; x < r->GetWidth(); ++x)
                        for (int s = 0; s < samples; ++s) EXPECT_EQ(At(*r, x, y, s, p), 10.0f * (p + 1) + s);
        // Planar images are made without a margin, so there is nothing to check for P3.
        if (planes == 1) {
            EXPECT_TRUE(MarginIntact(down));
            EXPECT_TRUE(MarginIntact(up));
        }
    }
    // A negative constant shows that signed samples are not handled as unsigned ones. The last
    // pixel of the 2 x 2 result also covers the odd source size.
    Array2dT<signed char> s8 = Image<signed char>(3, 3, {}, C1, -5), d8 = Image<signed char>(2, 2, {});
    ASSERT_EQ(ippiPyrDown(s8, d8, buffer.data()), ippStsNoErr);
    EXPECT_EQ(At(d8, 1, 1), -5);
    Array2dT<unsigned char> u8 = Image<unsigned char>(3, 3, {}, C1, 200), uu = Image<unsigned char>(6, 6, {});
    ASSERT_EQ(ippiPyrUp(u8, uu, buffer.data()), ippStsNoErr);
    EXPECT_EQ(At(uu, 5, 5), 200);
}

TEST(NippcvPyramid, UnservedLayoutsAreRefusedOrReported) {
    std::vector<unsigned char> buffer = GaussBuffer(8, ipp32f, 3);
    Array2dT<float> c4 = Image<float>(4, 4, {}, C4), d4 = Image<float>(2, 2, {}, C4);
    EXPECT_EQ(ErrorOf([&] { ippiPyrDown(c4, d4, buffer.data()); }), "Error Message: Illegal input value");
    EXPECT_EQ(ErrorOf([&] { ippiPyrUp(c4, d4, buffer.data()); }), "Error Message: Illegal input value");
    // Each layout is served on its own, but source and destination must also share it: C3 into C1
    // is refused with the same message.
    Array2dT<float> c3 = Image<float>(4, 4, {}, C3), c1 = Image<float>(2, 2, {});
    EXPECT_EQ(ErrorOf([&] { ippiPyrDown(c3, c1, buffer.data()); }), "Error Message: Illegal input value");
    // The layer wrappers raise nothing and return -9999; the state is not touched.
    void* state = nullptr;
    EXPECT_EQ(ippiPyramidLayerDown(c4, d4, state), ippStsNotSupportedModeErr);
    EXPECT_EQ(ippiPyramidLayerUp(d4, c4, state), ippStsNotSupportedModeErr);
    // The refused call must leave the state pointer null, so there is nothing to free afterwards.
    EXPECT_EQ(ippiPyramidLayerDownInitAlloc(c4, &state, 2.0f, Kernel<float>({1, 2, 1}), 2), ippStsNotSupportedModeErr);
    EXPECT_EQ(state, nullptr);
}

TEST(NippcvPyramid, KernelLengthMustBeOddAndAboveTwo) {
    Array2dT<unsigned char> im = Image<unsigned char>(8, 8, {});
    void* state = nullptr;
    // Four coefficients fail for being even, and one below fails for being too short although it
    // is odd. Three is the smallest length that passes.
    EXPECT_EQ(ErrorOf([&] { ippiPyramidLayerDownInitAlloc(im, &state, 2.0f, Kernel<short>({1, 3, 3, 1}), 2); }),
              "Error Message: Kernel size must be odd >2");
    EXPECT_EQ(ErrorOf([&] { ippiPyramidLayerUpInitAlloc(im, &state, 2.0f, Kernel<short>({1}), 2); }),
              "Error Message: Kernel size must be odd >2");
    EXPECT_EQ(state, nullptr);
    ASSERT_EQ(ippiPyramidLayerDownInitAlloc(im, &state, 2.0f, Kernel<short>({1, 2, 1}), 2), ippStsNoErr);
    ASSERT_NE(state, nullptr);
    // The image argument supplies the sample type and layout for the matching release, so it has
    // to be of the same kind as the one the state was made with.
    EXPECT_EQ(ippiPyramidLayerDownFree(im, state), ippStsNoErr);
}

TEST(NippcvPyramid, PlanarLayerUsesTheOneChannelStateForEveryPlane) {
    // A P3 image goes down plane by plane with one state made for one plane; each
    // plane's result is what the one-channel call gives for that plane alone.
    Array2dT<float> src = Image<float>(6, 4, {}, P3), plane = Image<float>(6, 4, {});
    // The pattern depends on the plane: at x = 1, y = 2 plane 0 holds 13 % 13 = 0 and plane 1
    // holds 24 % 13 = 11. Using one plane's data for another would therefore change the results.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) At(src, x, y, 0, p) = static_cast<float>((x * 7 + y * 3 + p * 11) % 13);
    void* state = nullptr;
    // The state is made from the one-channel image, because the same call with a P3 image would
    // have no state to offer. Its size of 6 x 4 matches each plane of src.
    ASSERT_EQ(ippiPyramidLayerDownInitAlloc(plane, &state, 2.0f, Kernel<float>({1, 4, 6, 4, 1}), 2), ippStsNoErr);
    Size2d<int> dsize;
    ASSERT_EQ(ippiGetPyramidDownROI(Size2d<int>(6, 4), dsize, 2.0f), ippStsNoErr);
    ASSERT_EQ(dsize, Size2d<int>(3, 2));
    Array2dT<float> dst = Image<float>(3, 2, {}, P3);
    ASSERT_EQ(ippiPyramidLayerDown(src, dst, state), ippStsNoErr);
    for (int p = 0; p < 3; ++p) {
        // The same state is used again for each single plane, so equal results also require that
        // nothing is carried over from one call to the next.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) At(plane, x, y) = At(src, x, y, 0, p);
        Array2dT<float> one = Image<float>(3, 2, {});
        ASSERT_EQ(ippiPyramidLayerDown(plane, one, state), ippStsNoErr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(At(dst, x, y, 0, p), At(one, x, y)) << p;
    }
    // The planar image has no state of its own to free: -9999, nothing released.
    EXPECT_EQ(ippiPyramidLayerDownFree(src, state), ippStsNotSupportedModeErr);
    EXPECT_EQ(ippiPyramidLayerDownFree(plane, state), ippStsNoErr);
}

TEST(NippcvPyramid, UpLayerAndLevelSizes) {
    // A size going up by 2 has a range of valid results, from 2 * (n - 1) + 1 to 2 * n: width 4
    // gives 7 to 8 and height 3 gives 5 to 6.
    Size2d<int> lo(-1, -1), hi(-1, -1);
    ASSERT_EQ(ippiGetPyramidUpROI(Size2d<int>(4, 3), lo, hi, 2.0f), ippStsNoErr);
    EXPECT_EQ(lo, Size2d<int>(7, 5));
    EXPECT_EQ(hi, Size2d<int>(8, 6));
    // A refused rate must leave the caller's size as it was, hence the start value of 5 x 5, which
    // differs from any halving of 4 x 3.
    Size2d<int> kept(5, 5);
    EXPECT_EQ(ippiGetPyramidDownROI(Size2d<int>(4, 3), kept, 12.0f), ippStsBadArgErr);
    EXPECT_EQ(kept, Size2d<int>(5, 5));

    Array2dT<unsigned char> src = Image<unsigned char>(4, 3, {}, C3, 90), dst = Image<unsigned char>(8, 6, {}, C3);
    void* state = nullptr;
    // The state is made from the destination, the larger level, whereas the downward test makes it
    // from an image of the source's size.
    ASSERT_EQ(ippiPyramidLayerUpInitAlloc(dst, &state, 2.0f, Kernel<short>({1, 2, 1}), 2), ippStsNoErr);
    ASSERT_EQ(ippiPyramidLayerUp(src, dst, state), ippStsNoErr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            for (int s = 0; s < 3; ++s) EXPECT_EQ(At(dst, x, y, s), 90);
    EXPECT_TRUE(MarginIntact(dst));
    // Freed through the IPP function itself, so the cast must name exactly the type and layout the
    // state was made for, 8-bit C3.
    EXPECT_EQ(ippiPyramidLayerUpFree_8u_C3R(static_cast<IppiPyramidUpState_8u_C3R*>(state)), ippStsNoErr);
}
