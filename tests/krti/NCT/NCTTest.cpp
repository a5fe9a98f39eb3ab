// Colour-conversion wrappers: size and layout refusals, the planar one-call
// variants, the library's own planar gray paths, and the demosaic of a region.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Exception.h"
#include "NCT/NCT.h"
#include "ipp.h"

namespace {

template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        // Checked here for each refusal that passes through the helper. It is a non-fatal check,
        // so the message is still returned and compared.
        EXPECT_EQ(e.GetErrCode(), 0);
        return e.GetErrMessage();
    }
    return "no exception";
}

// An image of w x h pixels whose memory holds `fill` everywhere.
template <class T>
Array2dT<T> Image(int w, int h, eChannelsType layout, T fill = T(0)) {
    Array2dT<T> a(Size2d<int>(w, h), layout);
    const int samples = GetPixelChannelsNum(layout);
    // Runs over the rows in memory rather than over h, because a planar image keeps more than one
    // plane there and all of them need the fill.
    for (int y = 0; y < a.GetMemSize().height; ++y) {
        // The base-class version is named explicitly: y counts memory rows here, not the rows of a
        // single plane.
        T* r = a.ArrayNT<T>::GetRowData(y);
        for (int x = 0; x < w * samples; ++x) r[x] = fill;
    }
    return a;
}

// Sample k of pixel (x, y): interleaved, or plane k of a planar image.
template <class T>
T& At(Array2dT<T>& a, int x, int y, int k = 0) {
    // The row step is in bytes, so the offset is added to a byte pointer before going back to T.
    // Casting y first keeps the product from being computed in int.
    if (GetChannelPlanesNum(a.GetChannelType()) > 1)
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(a.GetPlaneData(k)) +
                                    static_cast<std::ptrdiff_t>(y) * a.GetRowStep())[x];
    // In an interleaved image sample k sits at x * samples + k: for C3, x = 2 and k = 1 it is
    // element 7. The result is a reference, so the tests use At both to set and to read.
    return a.GetRowData(y)[x * GetPixelChannelsNum(a.GetChannelType()) + k];
}

// Three rows of coefficients for the channels, with the constant added to each output in the last
// column.
const Ipp32f kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

TEST(Nct, SizesMismatch) {
    // Each pair below differs in one dimension only, and its layouts are ones that the wrapper
    // accepts, so the size check alone can refuse it.
    Array2dT<unsigned char> c3 = Image<unsigned char>(4, 3, C3, 9);
    Array2dT<unsigned char> wrong = Image<unsigned char>(4, 2, C3, 7);
    Array2dT<unsigned char> gray = Image<unsigned char>(3, 3, C1, 7);
    Array2dT<unsigned char> mosaic = Image<unsigned char>(4, 2, C1, 9);
    const std::string msg = "Error Message: Sizes mismatch: Src, Dst";
    EXPECT_EQ(ErrorOf([&] { ippiRGBToHSV(c3, wrong); }), msg);
    EXPECT_EQ(ErrorOf([&] { ippiColorTwist(c3, wrong, kIdentity); }), msg);
    EXPECT_EQ(ErrorOf([&] { ippiRGBToGray(c3, gray); }), msg);
    EXPECT_EQ(ErrorOf([&] { ippiCFAToRGB(mosaic, c3, ippiBayerRGGB, 0); }), msg);
    // The destination is one row higher than the source. All results would fit, yet the sizes must
    // be equal, not merely large enough.
    Array2dT<double> d3 = Image<double>(4, 3, P3, 1.0), d1 = Image<double>(4, 4, C1, 7.0);
    EXPECT_EQ(ErrorOf([&] { ippiRGBToGray(d3, d1); }), msg);
    // 12 is 4 pixels of 3 samples. The 7s must survive, since a refused call may not write first.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(wrong.GetRowData(y)[x], 7);
    EXPECT_EQ(At(d1, 0, 0), 7.0);
}

TEST(Nct, LayoutPairsWithoutVariant) {
    const std::string illegal = "Error Message: Illegal input value";
    // All images are 2 x 2, so the sizes agree and only the pair of layouts can cause the refusal.
    Array2dT<unsigned char> p3 = Image<unsigned char>(2, 2, P3), c3 = Image<unsigned char>(2, 2, C3);
    Array2dT<unsigned char> c1 = Image<unsigned char>(2, 2, C1), c4 = Image<unsigned char>(2, 2, C4);
    Array2dT<float> f3 = Image<float>(2, 2, C3), fp3 = Image<float>(2, 2, P3);
    // Three planes into interleaved: no P3C3R variant anywhere.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"YCbCr P3 -> C3", [&] { ippiRGBToYCbCr(p3, c3); }},
        {"twist P3 -> C3", [&] { ippiColorTwist(p3, c3, kIdentity); }},
        {"XYZ P3 -> C3", [&] { ippiRGBToXYZ(p3, c3); }},
        {"HSV P3 -> P3", [&] { ippiRGBToHSV(p3, p3); }},
        {"XYZ P3 -> P3", [&] { ippiXYZToRGB(p3, p3); }},
        {"XYZ C1 -> C1", [&] { ippiRGBToXYZ(c1, c1); }},
        {"LUV C4 -> C4", [&] { ippiRGBToLUV(c4, c4); }},
        {"HLS float P3 -> C3", [&] { ippiRGBToHLS(fp3, f3); }},
        {"gray 8u P3 -> C1", [&] { ippiRGBToGray(p3, c1); }},
        {"gray 8u C3 -> C3", [&] { ippiRGBToGray(c3, c3); }},
        {"demosaic C3 -> C3", [&] { ippiCFAToRGB(c3, c3, ippiBayerRGGB, 0); }},
        {"demosaic C1 -> C1", [&] { ippiCFAToRGB(c1, c1, ippiBayerRGGB, 0); }},
    };
    // The calls capture the images by reference and run only here, while those images are still in
    // scope.
    for (const auto& [what, run] : cases) EXPECT_EQ(ErrorOf(run), illegal) << what;
    // Double gray takes three planes to one channel only.
    Array2dT<double> d3 = Image<double>(2, 2, C3), dp3 = Image<double>(2, 2, P3), d1 = Image<double>(2, 2, C1);
    EXPECT_EQ(ErrorOf([&] { ippiRGBToGray(d3, d1); }), illegal);
    EXPECT_EQ(ErrorOf([&] { ippiRGBToGray(dp3, d3); }), illegal);
    EXPECT_EQ(ErrorOf([&] { ippiRGBToGray(dp3, dp3); }), illegal);
}

TEST(Nct, PlanarConversionsInOneCall) {
    // Black and a red pixel, three planes in and out.
    Array2dT<unsigned char> src = Image<unsigned char>(2, 1, P3), dst = Image<unsigned char>(2, 1, P3);
    At(src, 1, 0, 0) = 255;
    ASSERT_EQ(ippiRGBToYCbCr(src, dst), ippStsNoErr);
    EXPECT_EQ(At(dst, 0, 0, 0), 16);
    EXPECT_EQ(At(dst, 0, 0, 1), 128);
    EXPECT_EQ(At(dst, 0, 0, 2), 128);
    // Red 255 gives Y = 0.257 * 255 + 16 = 81.5, rounded to 82, Cb = 128 - 0.148 * 255 = 90.3 and
    // Cr = 128 + 0.439 * 255 = 239.9. Black leaves only the offsets 16, 128 and 128.
    EXPECT_EQ(At(dst, 1, 0, 0), 82);
    EXPECT_EQ(At(dst, 1, 0, 1), 90);
    EXPECT_EQ(At(dst, 1, 0, 2), 240);
    // The twist swaps planes 0 and 2 of a float image.
    const Ipp32f swap[3][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0.5f}};
    Array2dT<float> fs = Image<float>(3, 2, P3), fd = Image<float>(3, 2, P3);
    // Pixel (2, 1) gets 1, 2, 3 in its planes. It lies in the last column of the second row, so a
    // wrong plane or row offset shows.
    for (int k = 0; k < 3; ++k) At(fs, 2, 1, k) = static_cast<float>(k + 1);
    ASSERT_EQ(ippiColorTwist(fs, fd, swap), ippStsNoErr);
    EXPECT_EQ(At(fd, 2, 1, 0), 3.0f);
    EXPECT_EQ(At(fd, 2, 1, 1), 2.0f);
    // The third output takes plane 0 and adds the offset: 1 + 0.5. The pixel at (0, 0) is zero and
    // shows the offset alone.
    EXPECT_EQ(At(fd, 2, 1, 2), 1.5f);
    EXPECT_EQ(At(fd, 0, 0, 2), 0.5f);
}

TEST(Nct, AlphaOfTheDestinationStays) {
    // Source alpha is 65535 and destination alpha 7, so a copied alpha could be told from one left
    // alone.
    Array2dT<unsigned short> src = Image<unsigned short>(2, 2, AC4, 65535), dst = Image<unsigned short>(2, 2, AC4, 7);
    ASSERT_EQ(ippiRGBToHSV(src, dst), ippStsNoErr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(At(dst, x, y, 0), 0);      // hue of white
            EXPECT_EQ(At(dst, x, y, 1), 0);      // no saturation
            EXPECT_EQ(At(dst, x, y, 2), 65535);  // value
            EXPECT_EQ(At(dst, x, y, 3), 7);
        }
}

TEST(Nct, FloatGrayFromPlanesInSinglePrecision) {
    Array2dT<float> planes = Image<float>(3, 2, P3), packed = Image<float>(3, 2, C3);
    // Indexed as values[x][k]. The second image row holds twice these values, so reading the wrong
    // row would show.
    const float values[3][3] = {{0.3f, 0.6f, 0.9f}, {1.0f, 0.0f, 0.0f}, {0.123f, 0.456f, 0.789f}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < 3; ++k) At(planes, x, y, k) = At(packed, x, y, k) = values[x][k] * (y + 1);
    Array2dT<float> fromPlanes = Image<float>(3, 2, C1), fromPacked = Image<float>(3, 2, C1);
    ASSERT_EQ(ippiRGBToGray(planes, fromPlanes), ippStsNoErr);
    ASSERT_EQ(ippiRGBToGray(packed, fromPacked), ippStsNoErr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const float r = At(planes, x, y, 0), g = At(planes, x, y, 1), b = At(planes, x, y, 2);
            // Type, factors and order of the additions all matter, because the comparison is
            // exact. Computing in double, or adding in another order, can change the last bit.
            const float want = (r * 0.299f + g * 0.587f) + b * 0.114f;
            EXPECT_EQ(At(fromPlanes, x, y), want);
            EXPECT_EQ(At(fromPacked, x, y), want);
        }
}

TEST(Nct, DoubleGrayFromPlanes) {
    Array2dT<double> planes = Image<double>(2, 1, P3), gray = Image<double>(2, 1, C1);
    At(planes, 0, 0, 0) = 1.0;
    At(planes, 1, 0, 0) = 0.2;
    At(planes, 1, 0, 1) = 0.4;
    At(planes, 1, 0, 2) = 0.6;
    ASSERT_EQ(ippiRGBToGray(planes, gray), ippStsNoErr);
    EXPECT_EQ(At(gray, 0, 0), 0.299);
    // Also compared exactly, so the sum keeps the grouping red plus green, then blue.
    EXPECT_EQ(At(gray, 1, 0), (0.2 * 0.299 + 0.4 * 0.587) + 0.6 * 0.114);
    // Two empty regions: nothing written, no error.
    Array2dT<double> whole = Image<double>(3, 3, P3, 1.0), out = Image<double>(3, 3, C1, 7.0);
    Array2dT<double> none, noneOut;
    // One view has width 0 and the other height 0. Their shapes differ, but both are empty, and
    // that must pass rather than count as a size mismatch.
    whole.GetRoiView(Roi2d<int>(0, 0, 0, 3), none);
    out.GetRoiView(Roi2d<int>(0, 0, 3, 0), noneOut);
    EXPECT_EQ(ippiRGBToGray(none, noneOut), ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(out, x, y), 7.0);
}

TEST(Nct, DemosaicOfARegionIsTheRegionAsItsOwnMosaic) {
    // An 8 x 8 mosaic; the region (2, 2, 4, 4) must be demosaiced as if it were the
    // whole mosaic, reading nothing around it.
    Array2dT<unsigned char> mosaic = Image<unsigned char>(8, 8, C1);
    // The values change unevenly from row to row, so samples taken from outside the region would
    // alter the interpolated border pixels.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) At(mosaic, x, y) = static_cast<unsigned char>((37 * x + 91 * y * y + 11) % 256);
    Array2dT<unsigned char> region;
    // A view into the larger mosaic: its rows lie 8 or more bytes apart and real samples surround
    // it, unlike the packed copy made below.
    mosaic.GetRoiView(Roi2d<int>(2, 2, 4, 4), region);
    Array2dT<unsigned char> rgb = Image<unsigned char>(4, 4, C3);
    // The pattern is stated for the region's own first pixel, so the direct call below must name
    // the same one.
    ASSERT_EQ(ippiCFAToRGB(region, rgb, ippiBayerGBRG, 0), ippStsNoErr);
    // The same samples copied into a mosaic of their own, converted by IPP directly.
    std::vector<Ipp8u> own(16), want(48);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) own[y * 4 + x] = At(mosaic, x + 2, y + 2);
    // The rectangle and the size both describe the 4 x 4 copy, so IPP knows of no samples beyond
    // it. The steps are in bytes: 4 for a mosaic row and 4 * 3 = 12 for an RGB row.
    ASSERT_EQ(ippiCFAToRGB_8u_C1C3R(own.data(), IppiRect{0, 0, 4, 4}, IppiSize{4, 4}, 4, want.data(), 12,
                                    ippiBayerGBRG, 0),
              ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(At(rgb, x, y, k), want[(y * 4 + x) * 3 + k]) << x << "," << y;
}

}  // namespace
