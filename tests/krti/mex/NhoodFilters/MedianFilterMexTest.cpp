// MedianFilterMex end to end: odd and even windows for every class, the platform and
// engine paths of uint8, int8 and int16 agreeing with a direct sort of each window,
// every padding word, windows larger than the image, pool sizes and refusals.
#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "NhoodTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// Modes count from 1, so mode m uses entry m - 1. The order has to match the border modes that the
// reference filter passes on.
const char* kMedianWords[] = {"zeros", "symmetric", "replicate", "warp"};

// Nine values give index 4, the true middle, and four values give index 1, the smaller of the two
// middle ones. The list must not be empty, because size() - 1 is unsigned and would wrap round.
double MedianLowerMiddle(const std::vector<double>& sorted) { return sorted[(sorted.size() - 1) / 2]; }

class MedianFilter : public EntryPointTest {
protected:
    // The pad is what the caller passes in, and storedPad is what class T holds after conversion.
    // The reference borders with storedPad, so a wrong rounding or saturation in the filter shows
    // up as a wrong pixel.
    template <class T>
    void Expect(const Nd& img, int w, int h, int mode, double pad, double storedPad) {
        Array image = filtertest::ToHost<T>(img);
        // The first size runs along the first dimension, the same way round as w in the reference
        // window.
        Array size = Row<double>({static_cast<double>(w), static_cast<double>(h)});
        Array word = Text(kMedianWords[mode - 1]);
        Array p = zoraru::MakeScalar(pad);
        zoraru::Result r = Call("MedianFilterMex", 1, {image.get(), size.get(), word.get(), p.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        const Nd want = nhoodtest::WindowFilter(img, nhoodtest::Ones(w, h), w, h, mode, storedPad, MedianLowerMiddle);
        EXPECT_EQ(DimsOf(r.outputs[0]), img.dims);
        // A median picks one of the window's values and computes no new one, so the results must
        // be equal without a tolerance.
        EXPECT_EQ(filtertest::FromHost<T>(r.outputs[0].get()), want.v) << w << " x " << h << " mode " << mode;
    }
};

TEST_F(MedianFilter, OddAndEvenWindowsOfEveryClassAndBorder) {
    // Thin, square, even and mixed sizes are listed together. With four borders and six classes
    // they make 11 * 4 * 6 = 264 comparisons.
    const std::vector<std::pair<int, int>> windows = {{3, 3}, {1, 5}, {5, 1}, {1, 3}, {2, 2}, {4, 3},
                                                      {2, 1}, {5, 5}, {1, 7}, {6, 4}, {7, 7}};
    const Nd img = filtertest::Make({9, 7}, 3, 120);
    for (auto [w, h] : windows)
        for (int mode = 1; mode <= 4; ++mode) {
            Expect<std::uint8_t>(img, w, h, mode, 5, 5);
            Expect<std::int8_t>(filtertest::Make({9, 7}, 4, 250, -125), w, h, mode, -3, -3);
            Expect<std::uint16_t>(img, w, h, mode, 5, 5);
            Expect<std::int16_t>(filtertest::Make({9, 7}, 5, 2000, -1000), w, h, mode, 5, 5);
            Expect<float>(img, w, h, mode, 5, 5);
            // A pad of 0.5 must come through unrounded in a floating-point class.
            Expect<double>(filtertest::Make({9, 7}, 6, 1000, -500), w, h, mode, 0.5, 0.5);
        }
}

TEST_F(MedianFilter, SmallCasesByHand) {
    // An even window of 2 starts at the pixel itself, since (2 - 1) / 2 = 0. The first pixel sees
    // 7 and 9 and takes the lower, 7; the second sees 9 and its replicated copy, so the image
    // comes back unchanged.
    Array a = zoraru::MakeNumeric<double>({7, 9}, {2, 1});
    Array w21 = Row<double>({2, 1}), rep = Text("REPLICATE");
    zoraru::Result r = Call("MedianFilterMex", 1, {a.get(), w21.get(), rep.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), (std::vector<double>{7, 9}));
    // Stored by columns this is the matrix 1 2 over 3 4. The window of the first pixel covers all
    // four values without touching the border.
    Array b = zoraru::MakeNumeric<double>({1, 3, 2, 4}, {2, 2});
    Array w22 = Row<double>({2, 2});
    r = Call("MedianFilterMex", 1, {b.get(), w22.get(), rep.get()});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get())[0], 2.0);  // lower middle of 1, 2, 3, 4
    // An empty size means 3 x 3; [3; 3] is accepted like [3 3].
    const Nd img = filtertest::Make({5, 6}, 11, 50);
    Array image = filtertest::ToHost<double>(img);
    Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    Array col = zoraru::MakeNumeric<double>({3, 3}, {2, 1});
    // The calls below give neither border word nor pad value, so the reference uses mode 1 with
    // pad 0, which pins down those defaults.
    const Nd want = nhoodtest::WindowFilter(img, nhoodtest::Ones(3, 3), 3, 3, 1, 0, MedianLowerMiddle);
    for (const Array* s : {&none, &col}) {
        r = Call("MedianFilterMex", 1, {image.get(), s->get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()), want.v);
    }
}

TEST_F(MedianFilter, WindowsLargerThanTheImage) {
    const Nd img = filtertest::Make({3, 3}, 12, 9);
    for (int mode = 1; mode <= 4; ++mode) {
        // The margins are (7 - 1) / 2 = 3, the whole width of the image, so each window covers the
        // full image.
        Expect<std::uint8_t>(img, 7, 7, mode, 4, 4);
        // An even side reaches one further forward than back. With 8 rows the last pixel, row 2,
        // reaches row 6, four past the edge of a three-row image, so mirroring and wrapping must
        // go beyond one copy of it.
        Expect<double>(img, 8, 6, mode, 4, 4);
    }
}

TEST_F(MedianFilter, PadValuesRoundAndSaturateOnceOnBothInt8Paths) {
    // The corners expose the pad directly. A 3 x 3 window there has 5 border cells out of 9, so
    // the middle of the sorted values is the pad whatever the pixels are.
    const Nd img = filtertest::Make({4, 4}, 13, 3);
    // Odd (platform, shifted) and even (engine) int8 windows border with the same value.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{3, 3}, {2, 2}}) {
        // A half rounds away from zero, so -0.5 is stored as -1 and not as 0.
        Expect<std::int8_t>(img, w, h, 1, -0.5, -1);
        // Values outside the class stop at its nearest limit and do not wrap: 200 becomes 127
        // here, and below 300 becomes 255 and -1 becomes 0.
        Expect<std::int8_t>(img, w, h, 1, 200, 127);
        Expect<std::uint8_t>(img, w, h, 1, 300, 255);
        Expect<std::uint8_t>(img, w, h, 1, -1, 0);
    }
    // NaN has no integer value and is stored as 0.
    Expect<std::int16_t>(img, 1, 5, 1, std::nan(""), 0);
}

TEST_F(MedianFilter, ResultsDoNotDependOnThePoolSize) {
    auto setThreads = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    // Large enough for strips that pay for their threads: 1, 4 and all threads agree.
    Array img = filtertest::ToHost<float>(filtertest::Make({900, 700}, 14, 1000));
    Array img8 = filtertest::ToHost<std::uint8_t>(filtertest::Make({1700, 1500}, 15, 255));
    // One even and one odd window, given to images of different classes, so that the comparison
    // covers more than one kind of window.
    Array size = Row<double>({6, 5}), small = Row<double>({3, 3});
    setThreads(1);
    zoraru::Result one = Call("MedianFilterMex", 1, {img.get(), size.get()});
    zoraru::Result one8 = Call("MedianFilterMex", 1, {img8.get(), small.get()});
    // The single-thread results are the reference for the loop below, so both must exist before it
    // starts.
    ASSERT_TRUE(one.ok() && one8.ok());
    // hardware_concurrency may return 0 when the count is unknown. The lower bound of 2 keeps this
    // run a threaded one.
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    for (int threads : {4, all}) {
        setThreads(threads);
        zoraru::Result many = Call("MedianFilterMex", 1, {img.get(), size.get()});
        zoraru::Result many8 = Call("MedianFilterMex", 1, {img8.get(), small.get()});
        ASSERT_TRUE(many.ok() && many8.ok());
        EXPECT_EQ(zoraru::Real<float>(one.outputs[0].get()), zoraru::Real<float>(many.outputs[0].get())) << threads;
        EXPECT_EQ(zoraru::Real<std::uint8_t>(one8.outputs[0].get()), zoraru::Real<std::uint8_t>(many8.outputs[0].get()))
            << threads;
    }
    // Later tests in the same process would otherwise run with the last thread count set in the
    // loop.
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(MedianFilter, Errors) {
    Array img = filtertest::ToHost<double>(filtertest::Make({4, 4}, 15));
    Array s3 = Row<double>({3, 3});
    // This class is refused with a message of its own, unlike the logical image further down,
    // where the argument check names "Image".
    Array i32 = zoraru::MakeNumeric<std::int32_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {i32.get(), s3.get()}), Msg("unsupported mode"));
    // Three sizes and a single one are both refused: a scalar is not taken to mean a square
    // window.
    Array s333 = Row<double>({3, 3, 3}), s5 = zoraru::MakeScalar(5);
    EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {img.get(), s333.get()}),
              Msg("NHood size must be of the form [width,height]"));
    EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {img.get(), s5.get()}), Msg("NHood size must be of the form [width,height]"));
    // The word is one letter short of "zeros". A near match is not accepted, and the message
    // quotes what was given.
    Array zero = Text("zero");
    EXPECT_NE(ErrorOf("MedianFilterMex", 1, {img.get(), s3.get(), zero.get()}).find("'zero'"),
              std::string::npos);
    Array lg = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    EXPECT_NE(ErrorOf("MedianFilterMex", 1, {lg.get(), s3.get()}).find("\"Image\""), std::string::npos);
    // A size of zero and a fractional size fail in the argument check, which names the argument,
    // and do not reach the message about the form.
    Array s0 = Row<double>({0, 3}), sf = Row<double>({2.5, 3});
    EXPECT_NE(ErrorOf("MedianFilterMex", 1, {img.get(), s0.get()}).find("\"Nhood Size\""), std::string::npos);
    EXPECT_NE(ErrorOf("MedianFilterMex", 1, {img.get(), sf.get()}).find("\"Nhood Size\""), std::string::npos);
    // The number of outputs is checked too: none and two are both refused.
    EXPECT_NE(ErrorOf("MedianFilterMex", 0, {img.get(), s3.get()}).find("MedianFilter"), std::string::npos);
    EXPECT_NE(ErrorOf("MedianFilterMex", 2, {img.get(), s3.get()}).find("MedianFilter"), std::string::npos);
    // A window whose bordered copy cannot be held is refused before allocating.
    Array huge = Row<double>({2147483647.0, 3});
    EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {img.get(), huge.get()}), Msg("Neighbourhood is too large for the image"));
    // Each side alone would be a possible dimension, but the copy would need more than 10^10
    // elements, so the product has to be checked as well as the sides.
    Array wide = Row<double>({100000, 100000});
    EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {img.get(), wide.get()}), Msg("Neighbourhood is too large for the image"));
}

}  // namespace
