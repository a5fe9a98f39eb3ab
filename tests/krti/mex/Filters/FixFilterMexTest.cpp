// FixFilterMex end to end: every filter word on every class and border rule against
// the correlation of each plane with the kernel GenerateFilter returns (its tables and
// formulas are checked in GenFilterMexTest), output classes, option handling, messages.
#include <cmath>
#include <string>
#include <vector>

#include "FilterTestSupport.h"

using filtertest::Nd;
using zoraru::Array;

namespace {

// The cases are filled by position, so reordering these fields would silently shift values in the
// table and in the tests that build a case inline.
struct FixCase {
    std::string name;
    std::vector<double> p1;  // empty: []
    // The numbers and the text are two forms of one argument, because some filters take a
    // direction word where others take a size. FixParam picks the form.
    std::string p1Text;      // used instead of p1 when set
    std::vector<double> p2;
    std::string p2Text;
    // Set for kernels of whole-number weights. IntegerClasses reads it to choose the expected
    // output class and a tolerance of 0, so a wrong flag makes a correct filter fail.
    bool gradient;
};

// Each row is run by both table-driven tests, under each of the four borders: 26 rows make 104
// combinations per image class. Parameters left empty reach the function as [] and so cover its
// defaults.
std::vector<FixCase> FixCases() {
    return {
        {"gaussian", {}, "", {}, "", false},
        {"gaussian", {3, 5}, "", {0.8}, "", false},
        {"laplacian", {0.3}, "", {}, "", false},
        {"unsharp", {0.5}, "", {}, "", false},
        {"lowpass", {3}, "", {}, "", false},
        {"lowpass", {5}, "", {}, "", false},
        {"box", {4, 2}, "", {}, "", false},
        {"box", {3, 3}, "", {}, "", false},
        {"disk", {1.5}, "", {}, "", false},
        {"motion", {5}, "", {30}, "", false},
        {"motion", {4}, "", {0}, "", false},
        {"highpass", {3}, "", {}, "", true},
        {"highpass", {5}, "", {}, "", true},
        {"sobel", {3}, "", {}, "y", true},
        {"sobel", {3}, "", {}, "x", true},
        {"sobel", {5}, "", {}, "xy", true},
        {"sobel", {5}, "", {}, "y", true},
        {"sobel", {5}, "", {}, "x", true},
        {"sobel", {3}, "", {}, "xx", true},
        {"sobel", {5}, "", {}, "yy", true},
        {"prewitt", {}, "x", {}, "", true},
        {"prewitt", {}, "y", {}, "", true},
        {"scharr", {}, "x", {}, "", true},
        {"scharr", {}, "y", {}, "", true},
        {"roberts", {}, "Up", {}, "", true},
        {"roberts", {}, "Down", {}, "", true},
    };
}

// Text wins over numbers. No numbers become a 0 x 0 double, which stands for the default, and the
// rest become a row vector, so {5} arrives as a 1 x 1 scalar and {3, 5} as 1 x 2.
Array FixParam(const std::vector<double>& v, const std::string& text) {
    if (!text.empty()) return Text(text);
    if (v.empty()) return zoraru::MakeNumeric<double>({}, {0, 0});
    return zoraru::MakeNumeric<double>(v, {1, static_cast<unsigned>(v.size())});
}

class FixFilter : public EntryPointTest {
protected:
    // Takes the kernel from GenFilterMex with the same name and parameters that Fix passes. The
    // comparison therefore covers how the kernel is applied, not whether its weights are right.
    Nd Kernel(const FixCase& c) {
        Array n = Text(c.name), a = FixParam(c.p1, c.p1Text), b = FixParam(c.p2, c.p2Text);
        zoraru::Result r = Call("GenFilterMex", 1, {n.get(), a.get(), b.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return Nd{DimsOf(r.outputs[0]), zoraru::Real<double>(r.outputs[0].get())};
    }
    zoraru::Result Fix(const Array& image, const FixCase& c, const std::string& border) {
        Array n = Text(c.name), a = FixParam(c.p1, c.p1Text), b = FixParam(c.p2, c.p2Text), w = Text(border);
        // The list borrows its pointers. The arrays made above live until the function returns, so
        // they outlast the call.
        std::vector<const mxArray*> in = {image.get(), n.get(), a.get(), b.get()};
        // The word lands right after the filter name, giving image, name, word, p1, p2. An empty
        // border passes no word at all and so tests the default.
        if (!border.empty()) in.insert(in.begin() + 2, w.get());  // a word among the parameters
        return Call("FixFilterMex", 1, in);
    }
    // Each plane of the image correlated with the kernel under the border rule.
    static std::vector<double> Expected(const Nd& img, const Nd& k, int mode) {
        std::vector<double> out;
        // Planes lie one after another in column order: for 6 x 7 x 2, plane 0 is elements 0 to 41
        // and plane 1 is 42 to 83. A 2-D image reports 1 for its third size and gives a single
        // pass.
        const unsigned plane = img.Dim(0) * img.Dim(1);
        for (unsigned p = 0; p < img.Dim(2); ++p) {
            Nd one{{img.Dim(0), img.Dim(1)}, std::vector<double>(img.v.begin() + p * plane, img.v.begin() + (p + 1) * plane)};
            // The pad value 0 matters in mode 1 alone. Without the full flag the kernel is
            // anchored at (k - 1) / 2, so the 4 x 2 box has its anchor at row 1, column 0.
            const Nd r = filtertest::Correlate(one, k, mode, 0, false);
            out.insert(out.end(), r.v.begin(), r.v.end());
        }
        return out;
    }
    // Tout is the class the result is expected to have, which is not always the class of the
    // image. A failed ASSERT ends this one check, and the loops go on to the next combination.
    template <class Tout>
    void Check(const zoraru::Result& r, const std::vector<double>& want, double tol, const std::string& what) {
        ASSERT_TRUE(r.ok()) << what << ": " << r.error;
        const std::vector<double> got = filtertest::FromHost<Tout>(r.outputs[0].get());
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The exact sum is first brought into the output class: for uint8, 300.2 becomes 255
            // and -3 becomes 0, while 12.5 rounds up to 13.
            const double w = filtertest::Store<Tout>(want[i]);
            // For floating classes the tolerance scales with the value: 1e-5 at 100 allows about
            // 0.001. For integer classes it is a plain number of steps.
            ASSERT_NEAR(got[i], w, tol * (std::is_floating_point_v<Tout> ? 1 + std::fabs(w) : 1.0))
                << what << " element " << i;
        }
    }
};

// The numbers are the modes of filtertest::Fold. With no word the border is expected to be
// replicated, mode 3.
const std::pair<std::string, int> kFixBorders[] = {{"", 3}, {"const", 1}, {"Symmetric", 2}, {"circular", 4}};

TEST_F(FixFilter, DoubleAndSingleFollowTheKernel) {
    // Whole samples from 0 to 99 are exact in single too, so one reference serves both classes.
    const Nd img = filtertest::Make({6, 7, 2}, 1, 100);
    Array d = filtertest::ToHost<double>(img), s = filtertest::ToHost<float>(img);
    for (const FixCase& c : FixCases()) {
        // The kernel depends on neither border nor image class, so one per case is enough.
        const Nd k = Kernel(c);
        for (auto [word, mode] : kFixBorders) {
            const std::vector<double> want = Expected(img, k, mode);
            const std::string what = c.name + " " + word;
            Check<double>(Fix(d, c, word), want, 1e-12, what + " double");
            Check<float>(Fix(s, c, word), want, 1e-5, what + " single");
        }
    }
}

TEST_F(FixFilter, IntegerClasses) {
    const Nd img = filtertest::Make({6, 7, 2}, 2, 256);
    Array u8 = filtertest::ToHost<unsigned char>(img), u16 = filtertest::ToHost<unsigned short>(img);
    // Samples from -100 to 99 give the signed class negative input, which the unsigned images
    // cannot hold, so it needs a reference of its own.
    const Nd small = filtertest::Make({6, 7, 2}, 3, 200, -100);
    Array i16 = filtertest::ToHost<short>(small);
    for (const FixCase& c : FixCases()) {
        const Nd k = Kernel(c);
        for (auto [word, mode] : kFixBorders) {
            const std::vector<double> want = Expected(img, k, mode);
            const std::vector<double> wantSmall = Expected(small, k, mode);
            const std::string what = c.name + " " + word;
            if (c.gradient) {
                // Integer kernels: exact sums, int16 (single for uint16) results.
                Check<short>(Fix(u8, c, word), want, 0, what + " uint8");
                // The same sums are expected as single here, since a uint16 image can produce sums
                // beyond the int16 range.
                Check<float>(Fix(u16, c, word), want, 0, what + " uint16");
                // Sobel and scharr are left out because they refuse int16 images, as Errors
                // checks.
                if (c.name == "prewitt" || c.name == "roberts" || c.name == "highpass")
                    Check<short>(Fix(i16, c, word), wantSmall, 0, what + " int16");
            } else {
                // Single-precision kernels: within one step of the rounded exact value.
                Check<unsigned char>(Fix(u8, c, word), want, 1, what + " uint8");
                // Smoothing filters keep the class of the image. The one step is needed near
                // halves: an exact 12.5 is stored as 13, but a slightly smaller single-precision
                // sum gives 12.
                Check<unsigned short>(Fix(u16, c, word), want, 1, what + " uint16");
                Check<short>(Fix(i16, c, word), wantSmall, 1, what + " int16");
            }
        }
    }
}

// Sobel of size 5 gives the 5 x 5 first derivatives on every road: the kernel is written
// out here as the outer product of the smoothing 1 4 6 4 1 and the differences
// 1 2 0 -2 -1 ('y': differences down the rows; 'x': -1 -2 0 2 1 across the columns),
// correlated with the replicated image.
TEST_F(FixFilter, SobelSizeFiveFirstDerivatives) {
    const double smooth[5] = {1, 4, 6, 4, 1}, down[5] = {1, 2, 0, -2, -1}, across[5] = {-1, -2, 0, 2, 1};
    Nd ky{{5, 5}, std::vector<double>(25)}, kx{{5, 5}, std::vector<double>(25)};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            // Row 1, column 2 of ky is 2 * 6 = 12. The kernels are correlated without being
            // reversed, so an image that rises to the right gives positive 'x' results, and one
            // that rises down the rows gives negative 'y' results.
            ky.v[i + 5 * j] = down[i] * smooth[j];
            kx.v[i + 5 * j] = smooth[i] * across[j];
        }
    const Nd img = filtertest::Make({9, 8}, 7, 200);
    Array d = filtertest::ToHost<double>(img), s = filtertest::ToHost<float>(img);
    Array u16 = filtertest::ToHost<unsigned short>(img), u8 = filtertest::ToHost<unsigned char>(img);
    for (const auto& [dir, k] : {std::pair<std::string, const Nd&>{"y", ky}, {"x", kx}}) {
        const FixCase c{"sobel", {5}, "", {}, dir, true};
        // The positive weights add up to 3 * 16 = 48, so with samples up to 199 no result exceeds
        // 9552 in size. That fits int16 and is exact in single, which is why the tolerance can be
        // 0 for every class.
        const std::vector<double> want = filtertest::Correlate(img, k, 3, 0, false).v;
        Check<double>(Fix(d, c, ""), want, 0, "double " + dir);
        Check<float>(Fix(s, c, ""), want, 0, "single " + dir);
        Check<float>(Fix(u16, c, ""), want, 0, "uint16 " + dir);
        Check<short>(Fix(u8, c, ""), want, 0, "uint8 " + dir);
    }
}

TEST_F(FixFilter, LogicalImagesGiveUint8AndPlanesStayApart) {
    const Nd img = filtertest::Make({5, 6, 3}, 4, 2);
    Array b = zoraru::MakeLogical(std::vector<bool>(img.v.begin(), img.v.end()), img.dims);
    const FixCase box{"box", {3, 3}, "", {}, "", false};
    zoraru::Result r = Fix(b, box, "const");
    ASSERT_TRUE(r.ok()) << r.error;
    // The class is compared with that of a freshly made uint8 array, so no class number is written
    // here.
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(filtertest::ToHost<unsigned char>(img).get()));
    EXPECT_EQ(DimsOf(r.outputs[0]), img.dims);
    // Plane 0 of the three equals the result for plane 0 alone.
    Nd first{{5, 6}, std::vector<double>(img.v.begin(), img.v.begin() + 30)};
    Array one = filtertest::ToHost<double>(first), all = filtertest::ToHost<double>(img);
    const FixCase motion{"motion", {5}, "", {30}, "", false};
    zoraru::Result a = Fix(all, motion, "const"), o = Fix(one, motion, "const");
    ASSERT_TRUE(a.ok() && o.ok());
    const std::vector<double> va = zoraru::Real<double>(a.outputs[0].get()), vo = zoraru::Real<double>(o.outputs[0].get());
    // One plane holds 5 * 6 = 30 elements. A kernel that reached into plane 1 would change them.
    EXPECT_EQ(std::vector<double>(va.begin(), va.begin() + 30), vo);
}

TEST_F(FixFilter, OptionsAndOutputClasses) {
    const Nd img = filtertest::Make({5, 5}, 5, 50);
    Array d = filtertest::ToHost<double>(img);
    Array sobel = Text("SOBEL"), circ = Text("circular"), five = zoraru::MakeScalar(5), xy = Text("xy");
    // The border word may stand before the parameters or after them; both calls must read 5 and
    // "xy" as the same two parameters.
    zoraru::Result a = Call("FixFilterMex", 1, {d.get(), sobel.get(), circ.get(), five.get(), xy.get()});
    zoraru::Result b = Call("FixFilterMex", 1, {d.get(), sobel.get(), five.get(), xy.get(), circ.get()});
    ASSERT_TRUE(a.ok() && b.ok()) << a.error << b.error;
    EXPECT_EQ(zoraru::Real<double>(a.outputs[0].get()), zoraru::Real<double>(b.outputs[0].get()));
    // A fifth argument without a border word is ignored.
    Array prewitt = Text("prewitt"), x = Text("x"), none = zoraru::MakeNumeric<double>({}, {0, 0});
    Array extra = zoraru::MakeScalar(42);
    // The [] fills the fourth place, so that 42 really is the fifth argument.
    zoraru::Result c = Call("FixFilterMex", 1, {d.get(), prewitt.get(), x.get(), none.get(), extra.get()});
    zoraru::Result e = Call("FixFilterMex", 1, {d.get(), prewitt.get(), x.get()});
    ASSERT_TRUE(c.ok() && e.ok());
    EXPECT_EQ(zoraru::Real<double>(c.outputs[0].get()), zoraru::Real<double>(e.outputs[0].get()));
    // Defaults through [] or a border word in the third place.
    Array gauss = Text("gaussian"), sym = Text("symmetric");
    EXPECT_TRUE(Call("FixFilterMex", 1, {d.get(), gauss.get(), none.get()}).ok());
    EXPECT_TRUE(Call("FixFilterMex", 1, {d.get(), gauss.get(), sym.get()}).ok());
    // Output classes.
    Array u16 = filtertest::ToHost<unsigned short>(img), u8 = filtertest::ToHost<unsigned char>(img);
    // The temporary result lives until the end of the full expression, so the pointer stays valid
    // while its class is read. If the call failed without outputs, at(0) throws instead of reading
    // past the end.
    EXPECT_EQ(_mx2qv_GetClassID(Call("FixFilterMex", 1, {u16.get(), prewitt.get(), x.get()}).outputs.at(0).get()),
              _mx2qv_GetClassID(filtertest::ToHost<float>(img).get()));
    EXPECT_EQ(_mx2qv_GetClassID(Call("FixFilterMex", 1, {u8.get(), gauss.get(), none.get()}).outputs.at(0).get()),
              _mx2qv_GetClassID(u8.get()));
    // An empty image gives the empty result of the output class.
    Array empty = zoraru::MakeNumeric<unsigned char>({}, {4, 0});
    zoraru::Result r = Call("FixFilterMex", 1, {empty.get(), sobel.get(), none.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 0}));
    // The class rule holds without any samples: sobel on a uint8 image gives int16, here still 4 x
    // 0.
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), _mx2qv_GetClassID(filtertest::ToHost<short>(img).get()));
}

TEST_F(FixFilter, Errors) {
    const Nd img = filtertest::Make({5, 5}, 6, 50);
    Array i16 = filtertest::ToHost<short>(img), i8 = filtertest::ToHost<signed char>(img);
    Array sobel = Text("sobel"), scharr = Text("scharr"), gauss = Text("gaussian"), none = zoraru::MakeNumeric<double>({}, {0, 0});
    // These texts are compared whole, and the refusals of int16 and int8 differ just by the final
    // full stop.
    EXPECT_EQ(ErrorOf("FixFilterMex", 1, {i16.get(), sobel.get(), none.get()}), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf("FixFilterMex", 1, {i16.get(), scharr.get(), none.get()}), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf("FixFilterMex", 1, {i8.get(), gauss.get(), none.get()}), Msg("Illegal value."));
    Array d = filtertest::ToHost<double>(img), four = zoraru::MakeScalar(4), gaussAbbrev = Text("gauss");
    EXPECT_EQ(ErrorOf("FixFilterMex", 1, {d.get(), sobel.get(), four.get()}), Msg("Sobel mask size can be 3, 5"));
    // An abbreviated name is refused. Searching for the whole word shows that the message lists
    // the accepted names, since an echo of "gauss" would not match.
    EXPECT_NE(ErrorOf("FixFilterMex", 1, {d.get(), gaussAbbrev.get(), none.get()}).find("gaussian"), std::string::npos);
    // The third argument is required even when the defaults are wanted; [] or a border word must
    // fill it.
    EXPECT_FALSE(Call("FixFilterMex", 1, {d.get(), gauss.get()}).ok());
}

}  // namespace
