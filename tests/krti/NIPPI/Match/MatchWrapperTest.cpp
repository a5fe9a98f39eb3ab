// Template-matching wrappers: the destination size of each shape and its message,
// the normalisation selector, layout refusals, and a template cut from the image
// (as a view of the image's own memory) peaking at 1 at its place.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "Exception.h"
#include "NIPPI/NIppiMatch.h"
#include "ipp.h"

namespace {

// Feeds generated images to the cross-correlation and squared-distance wrappers and checks status,
// exception text and output. ErrorOf turns a thrown Exception into its message and expects error
// code 0; a call that returns normally yields "no exception", so an absent refusal shows up as a
// text mismatch. Image and RandomImage build the inputs, and AllEqual confirms that a refused call
// left its marker fill alone. The size test runs from the kAll table, the peak test from a table
// of expected sizes and positions, and the last test compares a wrapper with a direct IPP call.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 0);
        return e.GetErrMessage();
    }
    return "no exception";
}

// Walks the memory rows through the ArrayNT base rather than the ROI rows, and writes only w *
// samples values in each. A zero width or height simply writes nothing.
template <class T>
Array2dT<T> Image(int w, int h, eChannelsType layout = C1, T fill = T(0)) {
    Array2dT<T> a(Size2d<int>(w, h), layout);
    const int samples = GetPixelChannelsNum(layout);
    for (int y = 0; y < a.GetMemSize().height; ++y) {
        T* r = a.ArrayNT<T>::GetRowData(y);
        for (int x = 0; x < w * samples; ++x) r[x] = fill;
    }
    return a;
}

// The fixed seed makes runs repeatable. Values are drawn as integers from lo to hi, both included,
// and then cast, so float images hold whole numbers too.
template <class T>
Array2dT<T> RandomImage(int w, int h, eChannelsType layout, unsigned seed, int lo, int hi) {
    Array2dT<T> a = Image<T>(w, h, layout);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    const int samples = GetPixelChannelsNum(layout);
    for (int y = 0; y < h; ++y) {
        T* r = a.GetRowData(y);
        for (int x = 0; x < w * samples; ++x) r[x] = static_cast<T>(d(rng));
    }
    return a;
}

// Compares exactly, which suits a marker that was stored and never computed with. An empty ROI
// counts as equal.
bool AllEqual(const Array2dT<float>& a, float v) {
    for (int y = 0; y < a.roiHeight; ++y)
        for (int x = 0; x < a.roiWidth * GetPixelChannelsNum(a.GetChannelType()); ++x)
            if (a.GetRowData(y)[x] != v) return false;
    return true;
}

using Call = std::function<IppStatus(const Array2dT<float>&, const Array2dT<float>&, Array2dT<float>&)>;

struct Named {
    const char* name;
    Call call;
    // Also the index into the good, bad and message tables of the size test, so it must agree with
    // the function called.
    int shape;  // 0 full, 1 same, 2 valid
};

// The cross-correlation entries use both selectors, 0 and 1; the squared-distance wrappers take
// none.
const Named kAll[] = {
    {"CrossCorrFull", [](auto& s, auto& t, auto& d) { return ippiCrossCorrFull(s, t, d, 0); }, 0},
    {"CrossCorrSame", [](auto& s, auto& t, auto& d) { return ippiCrossCorrSame(s, t, d, 1); }, 1},
    {"CrossCorrValid", [](auto& s, auto& t, auto& d) { return ippiCrossCorrValid(s, t, d, 0); }, 2},
    {"SqrDistanceFull_Norm", [](auto& s, auto& t, auto& d) { return ippiSqrDistanceFull_Norm(s, t, d); }, 0},
    {"SqrDistanceSame_Norm", [](auto& s, auto& t, auto& d) { return ippiSqrDistanceSame_Norm(s, t, d); }, 1},
    {"SqrDistanceValid_Norm", [](auto& s, auto& t, auto& d) { return ippiSqrDistanceValid_Norm(s, t, d); }, 2},
};

TEST(NippiMatch, DestinationSizesOfEachShape) {
    // A 10 x 8 source with a 3 x 3 template: full 12 x 10, same 10 x 8, valid 8 x 6.
    const Array2dT<float> src = RandomImage<float>(10, 8, C1, 1, 0, 9);
    const Array2dT<float> tpl = RandomImage<float>(3, 3, C1, 2, 0, 9);
    const Size2d<int> good[3] = {Size2d<int>(12, 10), Size2d<int>(10, 8), Size2d<int>(8, 6)};
    // Each wrong size is off by one in a single dimension, so a check that looked only at width or
    // only at height would let one of the pair through.
    const Size2d<int> bad[3][2] = {{Size2d<int>(11, 10), Size2d<int>(12, 11)},
                                   {Size2d<int>(10, 7), Size2d<int>(9, 8)},
                                   {Size2d<int>(8, 5), Size2d<int>(7, 6)}};
    // The same shape depends on the source alone, which is why its message leaves out Tpl.
    const char* const message[3] = {"Error Message: Sizes mismatch: Src,Tpl,Dst", "Error Message: Sizes mismatch: Src,Dst",
                                    "Error Message: Sizes mismatch: Src,Tpl,Dst"};
    for (const Named& op : kAll) {
        Array2dT<float> dst = Image<float>(good[op.shape].width, good[op.shape].height);
        EXPECT_EQ(op.call(src, tpl, dst), ippStsNoErr) << op.name;
        for (const Size2d<int>& size : bad[op.shape]) {
            Array2dT<float> wrong = Image<float>(size.width, size.height, C1, -7.0f);
            EXPECT_EQ(ErrorOf([&] { op.call(src, tpl, wrong); }), message[op.shape]) << op.name;
            // The marker must survive, so the size check has to run before anything is written.
            EXPECT_TRUE(AllEqual(wrong, -7.0f)) << op.name;
        }
    }
}

TEST(NippiMatch, SizeEdgeCases) {
    // Valid with a template wider than the source by two: no destination fits.
    const Array2dT<float> src = Image<float>(4, 4, C1, 1.0f), tpl = Image<float>(6, 2, C1, 1.0f);
    // The valid width would be 4 - 6 + 1 = -1, while the height 4 - 2 + 1 = 3 matches, so only the
    // width can refuse. Width 0 would slip through if the negative size were clamped, and width 1
    // if its sign were lost.
    for (int w : {0, 1, 2}) {
        Array2dT<float> dst = Image<float>(w, 3);
        EXPECT_EQ(ErrorOf([&] { ippiCrossCorrValid(src, tpl, dst, 0); }), "Error Message: Sizes mismatch: Src,Tpl,Dst");
    }
    // Same with two empty ROIs passes the check; IPP's status then refuses the empty
    // source (whose array has no storage at all).
    const Array2dT<float> empty = Image<float>(0, 5);
    Array2dT<float> emptyDst = Image<float>(3, 0);
    // Negative statuses are errors in IPP; the test asks for no particular one here.
    EXPECT_LT(ippiCrossCorrSame(empty, Image<float>(2, 2), emptyDst, 0), 0);
    EXPECT_LT(ippiSqrDistanceSame_Norm(empty, Image<float>(2, 2), emptyDst), 0);
    // An empty ROI inside real memory: IPP's size error.
    const Array2dT<float> whole = Image<float>(6, 6, C1, 1.0f);
    Array2dT<float> none, noneDst;
    whole.GetRoiView(Roi2d<int>(1, 1, 0, 4), none);
    whole.GetRoiView(Roi2d<int>(2, 2, 4, 0), noneDst);
    // Both views point into the storage of whole, so the empty size is the only thing left to
    // object to and the exact code can be expected.
    EXPECT_EQ(ippiCrossCorrSame(none, Image<float>(2, 2), noneDst, 0), ippStsSizeErr);
}

TEST(NippiMatch, SelectorAndLayoutRefusals) {
    const Array2dT<float> src = RandomImage<float>(10, 8, C1, 1, 0, 9);
    const Array2dT<float> tpl = RandomImage<float>(3, 3, C1, 2, 0, 9);
    // This is the correct valid size, 10 - 3 + 1 by 8 - 3 + 1, so the refusal below can only come
    // from the selector.
    Array2dT<float> dst = Image<float>(8, 6, C1, -7.0f);
    // The values just outside the accepted 0 and 1, one on either side.
    for (int selector : {2, -1})
        EXPECT_EQ(ErrorOf([&] { ippiCrossCorrValid(src, tpl, dst, selector); }), "Error Message: Illegal input value");
    EXPECT_TRUE(AllEqual(dst, -7.0f));
    // Three planes have no variant.
    const Array2dT<float> p3 = Image<float>(10, 8, P3, 1.0f), t3 = Image<float>(3, 3, P3, 1.0f);
    Array2dT<float> d3 = Image<float>(8, 6, P3);
    EXPECT_EQ(ErrorOf([&] { ippiCrossCorrValid(p3, t3, d3, 0); }), "Error Message: Illegal input value");
    EXPECT_EQ(ErrorOf([&] { ippiSqrDistanceValid_Norm(p3, t3, d3); }), "Error Message: Illegal input value");
    // Source and destination layouts that form no pair.
    const Array2dT<float> c3 = Image<float>(10, 8, C3, 1.0f), tc3 = Image<float>(3, 3, C3, 1.0f);
    // Size and template layout both fit the source; only the C3 to C1 pairing is wrong.
    Array2dT<float> d1 = Image<float>(8, 6, C1);
    EXPECT_EQ(ErrorOf([&] { ippiCrossCorrValid(c3, tc3, d1, 0); }), "Error Message: Illegal input value");
    // The template is read with the source's pixel width.
    Array2dT<float> dc3 = Image<float>(8, 6, C3, -7.0f);
    // Here source and destination do pair, so the template's layout is the only mismatch. Read as
    // C3, a template row of 3 pixels would be taken as 9 samples where it holds 3.
    EXPECT_EQ(ErrorOf([&] { ippiCrossCorrValid(c3, tpl, dc3, 0); }), "Error Message: Mismatch Channel type");
    EXPECT_TRUE(AllEqual(dc3, -7.0f));
}

// A template that is a view of the source's own memory, for every element type.
template <class T>
void PeakOfCutTemplate(int lo, int hi, eChannelsType layout) {
    // The source is the inner region of a larger buffer, so its ROI does not start at
    // the memory start.
    Array2dT<T> buffer = RandomImage<T>(70, 56, layout, 5, lo, hi);
    Array2dT<T> src;
    buffer.GetRoiView(Roi2d<int>(3, 4, 60, 45), src);
    Array2dT<T> tpl;
    // Coordinates are relative to the ROI of src, so the template begins at (24, 17) of buffer
    // while the peak is expected at (21, 13) of src.
    src.GetRoiView(Roi2d<int>(21, 13, 17, 15), tpl);
    const int samples = GetPixelChannelsNum(layout);
    // Alpha of AC4 is not examined, but samples stays 4 because it is still the distance between
    // pixels in a row.
    const int channels = layout == AC4 ? 3 : samples;
    struct Shape {
        const char* name;
        // Destination size, then the position where the peak must be found.
        int w, h, x, y;
        std::function<IppStatus(Array2dT<float>&)> run;
    };
    // With a 17 x 15 template, full grows the source by 16 and 14 and moves the peak by as much.
    // Same keeps the size and moves it by half the template, 17 / 2 = 8 and 15 / 2 = 7. Valid
    // shrinks to 60 - 17 + 1 = 44 by 45 - 15 + 1 = 31 and does not move it.
    const Shape shapes[] = {
        {"full", 60 + 16, 45 + 14, 21 + 16, 13 + 14, [&](Array2dT<float>& d) { return ippiCrossCorrFull(src, tpl, d, 0); }},
        {"same", 60, 45, 21 + 8, 13 + 7, [&](Array2dT<float>& d) { return ippiCrossCorrSame(src, tpl, d, 0); }},
        {"valid", 44, 31, 21, 13, [&](Array2dT<float>& d) { return ippiCrossCorrValid(src, tpl, d, 0); }},
    };
    for (const Shape& s : shapes) {
        Array2dT<float> dst = Image<float>(s.w, s.h, layout == AC4 ? AC4 : Channels2Type(samples, false));
        ASSERT_EQ(s.run(dst), ippStsNoErr) << s.name;
        for (int c = 0; c < channels; ++c) {
            // Below the -1..1 range of a normalised correlation, so the first ordinary value
            // replaces it. A NaN never compares greater, and if nothing did, the position would
            // stay at -1 and fail.
            float best = -2;
            int bx = -1, by = -1;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    const float v = dst.GetRowData(y)[x * samples + c];
                    if (v > best) best = v, bx = x, by = y;
                }
            // The coefficient is a rounded float, so a small tolerance is allowed; the position
            // must be exact.
            EXPECT_NEAR(best, 1.0f, 1e-5) << s.name << " channel " << c;
            EXPECT_EQ(bx, s.x) << s.name;
            EXPECT_EQ(by, s.y) << s.name;
        }
    }
}

// Integer types are drawn over their full range, so sums near the limits of the type are covered,
// along with signed values and several channels.
TEST(NippiMatch, TemplateCutFromImagePeaksAtOneAtItsPlace) {
    PeakOfCutTemplate<float>(-100, 100, C1);
    PeakOfCutTemplate<unsigned char>(0, 255, C1);
    PeakOfCutTemplate<signed char>(-128, 127, C1);
    PeakOfCutTemplate<unsigned short>(0, 65535, C1);
    PeakOfCutTemplate<unsigned char>(0, 255, C3);
    PeakOfCutTemplate<float>(-100, 100, C4);
    PeakOfCutTemplate<unsigned short>(0, 65535, AC4);
}

TEST(NippiMatch, SelectorPicksTheNormalisation) {
    // The wrappers give what the IPP function of their type and selector gives.
    const Array2dT<unsigned short> src = RandomImage<unsigned short>(20, 14, C1, 8, 0, 65535);
    const Array2dT<unsigned short> tpl = RandomImage<unsigned short>(5, 4, C1, 9, 0, 65535);
    // The valid size is 20 - 5 + 1 = 16 by 14 - 4 + 1 = 11.
    Array2dT<float> level = Image<float>(16, 11), norm = Image<float>(16, 11), direct = Image<float>(16, 11);
    ASSERT_EQ(ippiCrossCorrValid(src, tpl, level, 0), ippStsNoErr);
    ASSERT_EQ(ippiCrossCorrValid(src, tpl, norm, 1), ippStsNoErr);
    // The reference for selector 1: the same buffers and byte steps go straight to the IPP
    // function, so the results can be compared for exact equality.
    ASSERT_EQ(ippiCrossCorrValid_Norm_16u32f_C1R(src.GetData(), src.GetRowStep(), IppiSize{20, 14}, tpl.GetData(),
                                                 tpl.GetRowStep(), IppiSize{5, 4}, direct.GetData(),
                                                 direct.GetRowStep()),
              ippStsNoErr);
    bool differs = false;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(norm.GetRowData(y)[x], direct.GetRowData(y)[x]);
            EXPECT_GT(norm.GetRowData(y)[x], 0.0f);  // no negative products
            // One differing pixel is enough. Without this check a wrapper that ignored its
            // selector and always used the plain normalisation would pass.
            differs = differs || level.GetRowData(y)[x] != norm.GetRowData(y)[x];
        }
    EXPECT_TRUE(differs);
}

}  // namespace
