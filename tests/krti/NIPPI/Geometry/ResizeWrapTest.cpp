// The resize wrappers: layout refusals, what is taken from each array (whole source
// memory with its ROI, one plane's height for planar images, the destination forms),
// and results on small images.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GeoFixture.h"
#include "NIPPI/NIppiGeometryArgs.h"
#include "NIPPI/NIppiResize.h"
#include "ipp.h"

namespace {

using geofix::At;
using geofix::ErrorOf;
using geofix::Make;
using geofix::Numbered;

// A refused layout surfaces as an Exception thrown by the wrapper, which ErrorOf turns into text.
// Bad factors or codes take the other route and come back as an IppStatus, as StatusesPassThrough
// shows.
TEST(NippiResize, LayoutRefusals) {
    struct Pair {
        eChannelsType src, dst;
    };
    // Matching layouts are not enough: C2 to C2 is refused too. C3 with P3 fails although both
    // carry three channels, because one is interleaved and the other planar, and C4 to AC4 fails
    // although only the treatment of alpha differs.
    const Pair refused[] = {{C1, C3}, {C3, C1}, {C2, C2}, {C3, P3}, {P3, C3}, {P4, P3}, {C4, AC4}};
    for (const Pair& p : refused) {
        const Array2dT<float> src = Make<float>(4, 4, p.src, 1.0f);
        // The 5 differs from the source's 1, so a resize that ran in spite of the refusal would
        // show in the destination.
        Array2dT<float> dst = Make<float>(8, 8, p.dst, 5.0f);
        Array2dT<short> src16 = Make<short>(4, 4, p.src, 1);
        Array2dT<short> dst16 = Make<short>(8, 8, p.dst, 5);
        CVector2<unsigned char> buffer;
        const std::function<void()> calls[] = {
            [&] { ippiResize(src, dst, 2.0, 2.0, IPPI_INTER_LINEAR); },
            [&] { ippiResizeShift(src, dst, 2.0, 2.0, 0.0, 0.0, IPPI_INTER_LINEAR); },
            [&] { ippiResizeSqrPixel(src, dst, 2.0, 2.0, 0.0, 0.0, IPPI_INTER_LINEAR, buffer); },
            [&] { ippiResizeSqrPixel(src16, dst16, 2.0, 2.0, 0.0, 0.0, IPPI_INTER_LINEAR, buffer); },
        };
        for (const auto& call : calls) EXPECT_EQ(ErrorOf(call), "Error Message: Illegal input value") << p.src << " " << p.dst;
        EXPECT_EQ(At(dst, 0, 0, 0), 5.0f);  // nothing written
    }
}

// The IPP memory size of a planar image is one plane's, whatever view of it is taken.
TEST(NippiResize, PlanarSourcePassesOnePlaneHeight) {
    Array2dT<float> planar(Size2d<int>(5, 4), P3);
    // Three planes of 4 rows give 12. Handing that number to IPP as the source height would let
    // interpolation run on from one plane into the next.
    EXPECT_EQ(planar.memHeight, 12);  // planes stacked in the two-dimensional form
    const auto whole = nippi::WholeIn(static_cast<const Array2dT<float>&>(planar));
    EXPECT_EQ(whole.size.width, 5);
    EXPECT_EQ(whole.size.height, 4);
    Array2dT<float> view;
    // The view is 3 x 2 at (1, 2), yet the expected size height is the plane's 4, neither the
    // view's 2 nor the stacked 12. The view's position travels separately in roi, and mem stays at
    // the start of the whole image.
    planar.GetRoiView(Roi2d<int>(1, 2, 3, 2), view);
    const auto part = nippi::WholeIn(static_cast<const Array2dT<float>&>(view));
    EXPECT_EQ(part.size.height, 4);
    EXPECT_EQ(part.roi.x, 1);
    EXPECT_EQ(part.roi.y, 2);
    EXPECT_EQ(part.mem, planar.GetData());
    // Plane pointers are compared as bytes because GetPlaneStep counts bytes; subtracting float
    // pointers would count samples instead.
    const auto planes = part.Planes<3>(part.mem);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(planes[k]) - reinterpret_cast<const unsigned char*>(part.mem),
                  k * planar.GetPlaneStep());
    // Interleaved images keep their memory height.
    Array2dT<unsigned char> rgb(Size2d<int>(5, 4), C3);
    EXPECT_EQ(nippi::WholeIn(static_cast<const Array2dT<unsigned char>&>(rgb)).size.height, 4);
}

// Planes of distinct values never blend, at the lower edge of a plane neither.
TEST(NippiResize, PlanarImagesResizePlaneByPlane) {
    for (eChannelsType ch : {P3, P4}) {
        Array2dT<unsigned char> src(Size2d<int>(4, 3), ch);
        // Planes hold 10, 70, 130 and, for P4, 190, all within a byte. A constant plane must
        // resize to its own constant, so any other value means that samples of a neighbouring
        // plane were mixed in.
        geofix::Fill(src, [](int p, int, int, int) { return 60 * p + 10; });
        for (int code : {IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_LANCZOS, IPPI_INTER_SUPER}) {
            Array2dT<unsigned char> dst = Make<unsigned char>(7, 5, ch, 0);
            // The factors take 4 x 3 to exactly 7 x 5, so the whole destination is covered and no
            // pixel keeps its initial 0.
            ASSERT_EQ(ippiResize(src, dst, 7.0 / 4.0, 5.0 / 3.0, code), ippStsNoErr);
            // The buffer is left empty on purpose: the call must still succeed when the caller
            // supplies no work memory.
            CVector2<unsigned char> buffer;
            Array2dT<unsigned char> sq = Make<unsigned char>(7, 5, ch, 0);
            ASSERT_EQ(ippiResizeSqrPixel(src, sq, 7.0 / 4.0, 5.0 / 3.0, 0.0, 0.0, code, buffer), ippStsNoErr);
            for (int p = 0; p < GetChannelPlanesNum(ch); ++p)
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 7; ++x) {
                        EXPECT_EQ(At(dst, p, x, y), 60 * p + 10) << code << " plane " << p;
                        EXPECT_EQ(At(sq, p, x, y), 60 * p + 10) << code << " plane " << p;
                    }
        }
    }
}

TEST(NippiResize, ConstantImageStaysConstant) {
    const Array2dT<unsigned short> src = Make<unsigned short>(9, 7, C4, 4321);
    for (int code : {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_SUPER, IPPI_INTER_LANCZOS})
        for (double f : {0.5, 1.7}) {
            // The cast truncates, so 9 x 7 becomes 4 x 3 at 0.5 and 15 x 11 at 1.7. Rounding up
            // could leave an edge column or row that the scaled image does not reach.
            Array2dT<unsigned short> dst = Make<unsigned short>(static_cast<int>(9 * f), static_cast<int>(7 * f), C4, 0);
            ASSERT_EQ(ippiResize(src, dst, f, f, code), ippStsNoErr);
            for (int y = 0; y < dst.GetHeight(); ++y)
                for (int x = 0; x < dst.GetWidth(); ++x)
                    for (int s = 0; s < 4; ++s) ASSERT_EQ(At(dst, 0, x, y, s), 4321) << code << " " << f;
        }
}

TEST(NippiResize, NearestDoublingRepeatsPixels) {
    // The largest sample is 1 + 2 + 10 + 200 = 213, so the numbering fits a byte without wrapping
    // and the samples stay distinct.
    const Array2dT<unsigned char> src = Numbered<unsigned char>(3, 2, C3);
    Array2dT<unsigned char> dst = Make<unsigned char>(6, 4, C3, 0);
    ASSERT_EQ(ippiResize(src, dst, 2.0, 2.0, IPPI_INTER_NN), ippStsNoErr);
    // At takes a non-const reference; the cast only allows reading src through it.
    Array2dT<unsigned char>& s = const_cast<Array2dT<unsigned char>&>(src);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(At(dst, 0, x, y, k), At(s, 0, x / 2, y / 2, k));
}

// A source ROI inside a larger image resizes like the ROI on its own; the output
// goes to the destination ROI (ROI data pointer in the size form).
TEST(NippiResize, RegionsOfSourceAndDestination) {
    Array2dT<float> big(Size2d<int>(9, 8), C1);
    // The square makes the ramp uneven in x, so a shifted or wrongly scaled result differs from
    // the right one.
    geofix::Fill(big, [](int, int x, int y, int) { return x * x + 3 * y; });
    Array2dT<float> roi;
    // The view covers columns 2 to 5 and rows 3 to 6, with real pixels around it. Equality with
    // the detached copy below shows that those neighbours do not influence the result at the ROI's
    // edges.
    big.GetRoiView(Roi2d<int>(2, 3, 4, 4), roi);
    Array2dT<float> alone(Size2d<int>(4, 4), C1);
    geofix::Fill(alone, [&](int, int x, int y, int) { return At(roi, 0, x, y); });

    for (int code : {IPPI_INTER_LINEAR, IPPI_INTER_CUBIC}) {
        Array2dT<float> want = Make<float>(6, 6, C1, 0.0f);
        ASSERT_EQ(ippiResize(alone, want, 1.5, 1.5, code), ippStsNoErr);
        Array2dT<float> canvas = Make<float>(10, 9, C1, -1.0f);
        Array2dT<float> out;
        canvas.GetRoiView(Roi2d<int>(3, 1, 6, 6), out);
        ASSERT_EQ(ippiResize(roi, out, 1.5, 1.5, code), ippStsNoErr);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool in = x >= 3 && x < 9 && y >= 1 && y < 7;
                // Here the output starts at the ROI's corner: canvas pixel (3, 1) holds want pixel
                // (0, 0), hence the subtraction. Pixels outside must keep their -1.
                EXPECT_FLOAT_EQ(At(canvas, 0, x, y), in ? At(want, 0, x - 3, y - 1) : -1.0f) << code;
            }
        // The square-pixel form writes the ROI rectangle in the destination's own
        // coordinates: a block of a larger destination holds that block of the whole.
        Array2dT<float> wholeSq = Make<float>(12, 12, C1, 0.0f);
        CVector2<unsigned char> buffer;
        ASSERT_EQ(ippiResizeSqrPixel(big, wholeSq, 1.5, 1.5, 0.0, 0.0, code, buffer), ippStsNoErr);
        Array2dT<float> blocks = Make<float>(12, 12, C1, -1.0f);
        Array2dT<float> block;
        blocks.GetRoiView(Roi2d<int>(5, 4, 4, 3), block);
        int bytes = 0;
        // The query gets the same source and block rectangles as the call that follows, with 1 for
        // the single channel, so the buffer matches that call.
        ASSERT_EQ(ippiResizeGetBufSize(big.GetRoi(), block.GetRoi(), 1, code, &bytes), ippStsNoErr);
        CVector2<unsigned char> sized(bytes);
        ASSERT_EQ(ippiResizeSqrPixel(big, block, 1.5, 1.5, 0.0, 0.0, code, sized), ippStsNoErr);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool in = x >= 5 && x < 9 && y >= 4 && y < 7;
                // No offset is subtracted, unlike the canvas check above: block pixel (5, 4) must
                // equal wholeSq pixel (5, 4), not (0, 0).
                EXPECT_FLOAT_EQ(At(blocks, 0, x, y), in ? At(wholeSq, 0, x, y) : -1.0f) << code;
            }
    }
}

// A buffer shorter than the size query asks for is not handed to IPP: the result is
// the same and nothing past the buffer is touched.
TEST(NippiResize, ShortBufferIsNotUsed) {
    const Array2dT<unsigned char> src = Numbered<unsigned char>(6, 5, C1);
    // 6 x 5 scaled by 1.8 is 10.8 x 9, hence the 11 x 9 destinations.
    Array2dT<unsigned char> a = Make<unsigned char>(11, 9, C1, 0), b = Make<unsigned char>(11, 9, C1, 0);
    int bytes = 0;
    ASSERT_EQ(ippiResizeGetBufSize(Roi2d<int>(0, 0, 6, 5), Roi2d<int>(0, 0, 11, 9), 1, IPPI_INTER_CUBIC, &bytes),
              ippStsNoErr);
    // This guards the premise: if 16 bytes were enough, the short buffer could rightly be used and
    // the test would prove nothing.
    ASSERT_GT(bytes, 16);
    CVector2<unsigned char> full(bytes);
    // The first 16 bytes are lent to tiny and the 64 behind them catch overruns. The final loop
    // checks all 80, so a write inside the short buffer fails as well.
    std::vector<unsigned char> guarded(64 + 16, 0xA5);
    CVector2<unsigned char> tiny;
    tiny.Attach(16, guarded.data());
    ASSERT_EQ(ippiResizeSqrPixel(src, a, 1.8, 1.8, 0.0, 0.0, IPPI_INTER_CUBIC, full), ippStsNoErr);
    ASSERT_EQ(ippiResizeSqrPixel(src, b, 1.8, 1.8, 0.0, 0.0, IPPI_INTER_CUBIC, tiny), ippStsNoErr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) EXPECT_EQ(At(a, 0, x, y), At(b, 0, x, y));
    for (unsigned char v : guarded) EXPECT_EQ(v, 0xA5);
}

// IPP's statuses come back unchanged, warnings included.
TEST(NippiResize, StatusesPassThrough) {
    const Array2dT<float> src = Make<float>(4, 4, C1, 1.0f);
    Array2dT<float> dst = Make<float>(4, 4, C1, 0.0f);
    EXPECT_EQ(ippiResize(src, dst, 0.0, 1.0, IPPI_INTER_LINEAR), ippStsResizeFactorErr);
    EXPECT_EQ(ippiResize(src, dst, 1.0, 1.0, 3), ippStsInterpolationErr);
    CVector2<unsigned char> buffer;
    // A shift of 40 moves the 4-pixel-wide image far beyond the 4-pixel-wide destination, so the
    // two no longer intersect.
    EXPECT_EQ(ippiResizeSqrPixel(src, dst, 1.0, 1.0, 40.0, 0.0, IPPI_INTER_LINEAR, buffer), ippStsWrongIntersectROI);
    Array2dT<float> empty;
    // A view of width 0 can be taken, and the resize wrapper does not throw on it; the refusal
    // comes as IPP's size status.
    dst.GetRoiView(Roi2d<int>(1, 0, 0, 3), empty);
    EXPECT_EQ(ippiResize(src, empty, 1.0, 1.0, IPPI_INTER_LINEAR), ippStsSizeErr);
    int bytes = 0;
    // The query takes a bare channel count, so 2 is turned down by status here, whereas a C2 image
    // makes the resize wrappers throw.
    EXPECT_EQ(ippiResizeGetBufSize(Roi2d<int>(0, 0, 4, 4), Roi2d<int>(0, 0, 4, 4), 2, IPPI_INTER_NN, &bytes),
              ippStsNumChannelsErr);
}

}  // namespace
