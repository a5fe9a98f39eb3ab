// OrdFilter2Mex end to end: minimum, maximum and any order under full and holed masks,
// odd and even masks on both uint8 paths (7 x 7 and 8 x 7 placed alike), every class
// and border, against a direct sort of each window; pool sizes and refusals.
#include <cstdint>
#include <string>
#include <vector>

#include "NhoodTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// Entry m - 1 is the word for mode m, in the order that the reference filter numbers its borders.
const char* kOrdWords[] = {"zeros", "symmetric", "replicate", "warp"};

class OrdFilter2 : public EntryPointTest {
protected:
    // The filter receives pad, while the reference borders with storedPad, the value that class T
    // is expected to hold after conversion.
    template <class T>
    void Expect(const Nd& img, int order, const std::vector<int>& mask, int w, int h, int mode, double pad,
                double storedPad) {
        Array image = filtertest::ToHost<T>(img);
        Array o = zoraru::MakeScalar(order);
        // The mask is stored by columns with w along the first dimension. The filter and the
        // reference take the same list, so holes fall on the same pixels.
        Array m = zoraru::MakeNumeric<double>(std::vector<double>(mask.begin(), mask.end()),
                                              {static_cast<unsigned>(w), static_cast<unsigned>(h)});
        Array word = Text(kOrdWords[mode - 1]);
        Array p = zoraru::MakeScalar(pad);
        zoraru::Result r = Call("OrdFilter2Mex", 1, {image.get(), o.get(), m.get(), word.get(), p.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        // Orders count from 1: order 1 takes s[0], the minimum, and order 9 of a full 3 x 3 mask
        // takes the maximum. The order must not exceed the number of set mask elements, or the
        // index runs past the sorted values.
        const Nd want = nhoodtest::WindowFilter(img, mask, w, h, mode, storedPad,
                                                [&](const std::vector<double>& s) { return s[order - 1]; });
        EXPECT_EQ(DimsOf(r.outputs[0]), img.dims);
        EXPECT_EQ(filtertest::FromHost<T>(r.outputs[0].get()), want.v)
            << w << " x " << h << " order " << order << " mode " << mode;
    }
};

TEST_F(OrdFilter2, OrdersMasksClassesAndBorders) {
    // Both masks have five elements set, which is why the loops below run through orders 1 to 5.
    // The second one is not symmetric, so a flipped mask would give other windows.
    const std::vector<int> plus = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    const std::vector<int> holed = {1, 0, 1, 1, 0, 0, 1, 1};  // 4 x 2 with holes
    const Nd img = filtertest::Make({8, 6}, 21, 120);
    for (int mode = 1; mode <= 4; ++mode) {
        // The minimum, the median and the maximum of nine values.
        for (int order : {1, 5, 9}) {
            Expect<std::uint8_t>(img, order, nhoodtest::Ones(3, 3), 3, 3, mode, 3, 3);
            Expect<std::int8_t>(filtertest::Make({8, 6}, 22, 250, -125), order, nhoodtest::Ones(3, 3), 3, 3, mode, -3, -3);
            Expect<std::uint16_t>(img, order, nhoodtest::Ones(3, 3), 3, 3, mode, 3, 3);
            Expect<std::int16_t>(filtertest::Make({8, 6}, 23, 3000, -1500), order, nhoodtest::Ones(3, 3), 3, 3, mode, 3, 3);
            // This class is accepted here, although the median filter refuses it.
            Expect<std::int32_t>(filtertest::Make({8, 6}, 24, 3000, -1500), order, nhoodtest::Ones(3, 3), 3, 3, mode, 3, 3);
            Expect<float>(img, order, nhoodtest::Ones(3, 3), 3, 3, mode, 3, 3);
            // The pad keeps its half in double precision, so no integer rounding may happen on the
            // way.
            Expect<double>(img, order, nhoodtest::Ones(3, 3), 3, 3, mode, 3.5, 3.5);
        }
        // The order ranks the set elements alone. Order 5 is the maximum of the plus, although its
        // box has nine cells.
        for (int order = 1; order <= 5; ++order) Expect<double>(img, order, plus, 3, 3, mode, 0, 0);
        for (int order = 1; order <= 5; ++order) Expect<std::int16_t>(img, order, holed, 4, 2, mode, 0, 0);
    }
}

TEST_F(OrdFilter2, BothUint8PathsPlaceEvenMasksAlike) {
    // The reference places the origin at (w - 1) / 2, which is 3 for a width of 7 and also for 8.
    // An even mask therefore reaches one pixel further forward than back, and both paths must keep
    // to that.
    const Nd img = filtertest::Make({20, 17}, 25, 256);
    for (int mode = 1; mode <= 4; ++mode)
        for (int order : {1, 13, 28}) {
            // Order 28 is the highest that suits all four masks, because the smallest, 7 x 4, has
            // 28 elements.
            Expect<std::uint8_t>(img, order, nhoodtest::Ones(7, 7), 7, 7, mode, 9, 9);   // gather path
            Expect<std::uint8_t>(img, order, nhoodtest::Ones(8, 7), 8, 7, mode, 9, 9);   // histogram path
            Expect<std::uint8_t>(img, order, nhoodtest::Ones(6, 8), 6, 8, mode, 9, 9);   // histogram path
            Expect<std::uint8_t>(img, order, nhoodtest::Ones(7, 4), 7, 4, mode, 9, 9);   // gather path
        }
    // The even masks of both paths against each other on the same image.
    Array image = filtertest::ToHost<std::uint8_t>(img);
    Array o = zoraru::MakeScalar(3);
    Array m87 = zoraru::MakeNumeric<double>(std::vector<double>(56, 1.0), {8, 7});
    // The same pixels in a wider class give a second result that does not depend on the reference
    // filter.
    Array i16 = filtertest::ToHost<std::int16_t>(img);
    zoraru::Result a = Call("OrdFilter2Mex", 1, {image.get(), o.get(), m87.get()});
    zoraru::Result b = Call("OrdFilter2Mex", 1, {i16.get(), o.get(), m87.get()});
    ASSERT_TRUE(a.ok() && b.ok());
    const std::vector<std::uint8_t> av = zoraru::Real<std::uint8_t>(a.outputs[0].get());
    const std::vector<std::int16_t> bv = zoraru::Real<std::int16_t>(b.outputs[0].get());
    // The two classes differ, so both results are widened to double, which holds their values
    // exactly.
    EXPECT_EQ(std::vector<double>(av.begin(), av.end()), std::vector<double>(bv.begin(), bv.end()));
}

TEST_F(OrdFilter2, PadValuesRoundAndSaturateOnce) {
    const Nd img = filtertest::Make({4, 4}, 26, 3);
    const std::vector<int> ones = nhoodtest::Ones(3, 3);
    // Order 9 is the maximum, so a high pad appears in each window that crosses the border. The
    // next line uses order 1, the minimum, to bring out the low pad in the same way.
    Expect<std::uint8_t>(img, 9, ones, 3, 3, 1, 300, 255);
    Expect<std::uint8_t>(img, 1, ones, 3, 3, 1, -1, 0);
    Expect<std::int8_t>(img, 9, ones, 3, 3, 1, 200, 127);
    Expect<std::int16_t>(img, 9, ones, 3, 3, 1, std::nan(""), 0);
    // The half rounds up to 8. Truncation would give 7 and change the maximum along the border.
    Expect<std::int32_t>(img, 9, ones, 3, 3, 1, 7.5, 8);
}

TEST_F(OrdFilter2, ResultsDoNotDependOnThePoolSize) {
    auto setThreads = [&](int n) {
        Array a = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 1, {a.get()}).ok());
    };
    // The copy has to outlive the temporary result that holds the current pool size.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    Array img = filtertest::ToHost<std::uint8_t>(filtertest::Make({300, 200}, 27, 256));
    // Order 30 must suit both masks, which have 64 and 35 elements.
    Array o = zoraru::MakeScalar(30);
    Array m = zoraru::MakeNumeric<double>(std::vector<double>(64, 1.0), {8, 8});
    Array m3 = zoraru::MakeNumeric<double>(std::vector<double>(35, 1.0), {5, 7});
    for (const Array* mask : {&m, &m3}) {
        setThreads(1);
        zoraru::Result one = Call("OrdFilter2Mex", 1, {img.get(), o.get(), mask->get()});
        setThreads(4);
        zoraru::Result four = Call("OrdFilter2Mex", 1, {img.get(), o.get(), mask->get()});
        ASSERT_TRUE(one.ok() && four.ok());
        // The runs with one and with four threads must agree in each pixel.
        EXPECT_EQ(zoraru::Real<std::uint8_t>(one.outputs[0].get()), zoraru::Real<std::uint8_t>(four.outputs[0].get()));
    }
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

TEST_F(OrdFilter2, Errors) {
    Array img = filtertest::ToHost<double>(filtertest::Make({4, 4}, 28));
    // With no mask given, order 10 is one more than the nine elements of a 3 x 3 default.
    Array o10 = zoraru::MakeScalar(10), o0 = zoraru::MakeScalar(0), o1 = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("OrdFilter2Mex", 1, {img.get(), o10.get()}), Msg("Order parameter is out of limits"));
    // Order 0 is refused earlier than order 10, by the argument check, so the message names the
    // argument and not the limits.
    EXPECT_NE(ErrorOf("OrdFilter2Mex", 1, {img.get(), o0.get()}).find("\"Order\""), std::string::npos);
    // Whole numbers other than 0 and 1 get the message about mask values. The fraction 0.5 further
    // down already fails in the argument check, which names "Nhood Mask".
    Array two = zoraru::MakeNumeric<double>({1, 2, 1, 1}, {2, 2}), neg = zoraru::MakeNumeric<double>({1, -1}, {1, 2});
    EXPECT_EQ(ErrorOf("OrdFilter2Mex", 1, {img.get(), o1.get(), two.get()}), Msg("Mask values should be '0' and '1'"));
    EXPECT_EQ(ErrorOf("OrdFilter2Mex", 1, {img.get(), o1.get(), neg.get()}), Msg("Mask values should be '0' and '1'"));
    Array zeros = zoraru::MakeNumeric<double>({0, 0, 0, 0}, {2, 2});
    // With no element set the highest possible order is 0, so even order 1 is out of limits.
    EXPECT_EQ(ErrorOf("OrdFilter2Mex", 1, {img.get(), o1.get(), zeros.get()}), Msg("Order parameter is out of limits"));
    Array half = zoraru::MakeNumeric<double>({1, 0.5}, {1, 2});
    EXPECT_NE(ErrorOf("OrdFilter2Mex", 1, {img.get(), o1.get(), half.get()}).find("\"Nhood Mask\""), std::string::npos);
    // A mask has to be numeric: a logical one is refused, although its values could be nothing but
    // 0 and 1.
    Array lm = zoraru::MakeLogical({true, true}, {1, 2});
    EXPECT_NE(ErrorOf("OrdFilter2Mex", 1, {img.get(), o1.get(), lm.get()}).find("\"Nhood Mask\""), std::string::npos);
    Array u32 = zoraru::MakeNumeric<std::uint32_t>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(ErrorOf("OrdFilter2Mex", 1, {u32.get(), o1.get()}), Msg("unsupported mode"));
    Array lg = zoraru::MakeLogical({true, false, true, true}, {2, 2});
    EXPECT_NE(ErrorOf("OrdFilter2Mex", 1, {lg.get(), o1.get()}).find("\"Image\""), std::string::npos);
    // Mixed-case words are the same word.
    Array zerosWord = Text("ZeRoS"), seven = zoraru::MakeScalar(7);
    // The empty mask stands for the default one. Its temporary Array lives until the end of the
    // full statement, so the pointer stays valid during the call.
    zoraru::Result r = Call("OrdFilter2Mex", 1, {img.get(), o10.get(), zoraru::MakeNumeric<double>({}, {0, 0}).get(),
                                                 zerosWord.get(), seven.get()});
    // The complaint is about the order, which shows that the word in mixed case was accepted and
    // the empty mask replaced.
    EXPECT_EQ(r.error, Msg("Order parameter is out of limits"));
}

}  // namespace
