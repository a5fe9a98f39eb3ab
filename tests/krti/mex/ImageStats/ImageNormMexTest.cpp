// ImageNormMex ("ImageNorm") through the embedded host. References: the norms, the
// correlation coefficient, the mutual information of the counted joint histogram and
// the quality index written out in double.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

// Runs ImageNormMex through the embedded host and compares its scalar result with references
// worked out in double from the same sample values. The tests build arrays from plain double
// samples, pass them through Norm in varying argument orders, and set the result against NormRef,
// CorrRef, QualityRef, MIRef or a number known in advance. Norm is for calls that must succeed;
// calls that must be refused go through ErrorOf and are matched by their message. The references
// keep no state and know nothing of element types, so a test has to hand them the values the
// arrays hold after conversion.
class ImageNormMexTest : public EntryPointTest {
protected:
    // A failed call is recorded as a test failure and then yields -12345, so the caller can go on
    // without reading an output that is not there. The value is neither a possible norm nor NaN,
    // so the caller's own comparison fails as well.
    double Norm(const std::vector<const mxArray*>& in) {
        zoraru::Result r = Call("ImageNormMex", 1, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return -12345;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 1}));
        return zoraru::Real<double>(r.outputs[0].get())[0];
    }
};

// The samples stay in double for the references, and only the array gets the element type T
// through WrapAllTo. A sample outside the range of T therefore differs from what the array holds,
// and the reference input has to be converted too.
template <class T>
Array NormArray(const std::vector<double>& v, std::vector<unsigned> dims) {
    return zoraru::MakeNumeric<T>(WrapAllTo<T>(v), dims);
}

// Gives repeatable whole numbers in [0, mod - 1]. With seed 1 and mod 256 the first ones are 13,
// 85, 159, 228 and 43, the last from 299 % 256. With mod 256 every sample fits a byte.
std::vector<double> NormSample(int n, int seed, int mod) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<double>((i * 71 + seed * 13 + (i * i) % 7) % mod));
    return v;
}

// An empty b stands for an image of zeros, which turns the distance of two images into the norm of
// one. Code 0 gives L2, 1 gives L1 and any other value the largest absolute difference. For {3,
// -4, 1.5, 0, -2, 7} alone these are sqrt(80.25), 17.5 and 7.
double NormRef(const std::vector<double>& a, const std::vector<double>& b, int code) {
    double l1 = 0, l2 = 0, inf = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = std::fabs(a[i] - (b.empty() ? 0 : b[i]));
        l1 += d;
        l2 += d * d;
        inf = std::max(inf, d);
    }
    return code == 0 ? std::sqrt(l2) : (code == 1 ? l1 : inf);
}

// The sums are left undivided because a common factor 1/n would cancel between numerator and root.
// Neither image may be constant here: its sum of squares would be 0 and the quotient 0/0.
double CorrRef(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// For equal images with mean m and sum of squares s this is 4 s m m / (2 s * 2 m m) = 1, the value
// the identical-image check below relies on. The sums need no division by n, since it cancels.
double QualityRef(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return 4 * sab * ma * mb / ((saa + sbb) * (ma * ma + mb * mb));
}

// Mutual information (bits) of the value pairs of two byte images.
double MIRef(const std::vector<int>& a, const std::vector<int>& b) {
    // One cell per pair of levels, with b choosing the row and a the column. Both inputs must lie
    // in 0..255, since they are used directly as indices.
    std::vector<double> joint(256 * 256, 0), pa(256, 0), pb(256, 0);
    const double n = static_cast<double>(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        joint[static_cast<std::size_t>(b[i] * 256 + a[i])] += 1 / n;
        pa[a[i]] += 1 / n;
        pb[b[i]] += 1 / n;
    }
    double mi = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double p = joint[static_cast<std::size_t>(y * 256 + x)];
            // Empty cells are skipped because 0 * log2(0) would give NaN. A filled cell implies
            // that both marginals are above zero, so the division is defined.
            if (p > 0) mi += p * std::log2(p / (pa[x] * pb[y]));
        }
    return mi;
}

// The conversion to int cuts off fractions, so it suits samples that are already whole numbers.
std::vector<int> Bytes(const std::vector<double>& v) { return std::vector<int>(v.begin(), v.end()); }

TEST_F(ImageNormMexTest, OneImageNormsInAnyPosition) {
    const std::vector<double> v = {3, -4, 1.5, 0, -2, 7};
    Array d = NormArray<double>(v, {2, 3});
    Array l1 = Text("l1"), l2 = Text("L2"), linf = Text("L_INF");
    // Without a name the L2 norm is expected, the same reference as for the explicit "L2" on the
    // next line.
    EXPECT_NEAR(Norm({d.get()}), NormRef(v, {}, 0), 1e-12);
    EXPECT_NEAR(Norm({d.get(), l2.get()}), NormRef(v, {}, 0), 1e-12);
    EXPECT_NEAR(Norm({l1.get(), d.get()}), NormRef(v, {}, 1), 1e-12);
    // A tolerance of 0 asks for exact equality: the maximum norm only picks an element, here 7,
    // and involves no rounding.
    EXPECT_NEAR(Norm({d.get(), linf.get()}), 7.0, 0);
    // The values reach 255 so that they fit every class listed below, uint8 included, and one
    // reference serves them all. The squares add up to 105099, far beyond 8 or 16 bits, so a sum
    // kept in the element type would show.
    const std::vector<double> u = {3, 4, 200, 0, 255, 7};
    std::vector<Array> images;
    images.push_back(NormArray<std::uint8_t>(u, {2, 3}));
    images.push_back(NormArray<std::uint16_t>(u, {2, 3}));
    images.push_back(NormArray<std::int16_t>(u, {2, 3}));
    images.push_back(NormArray<float>(u, {2, 3}));
    images.push_back(NormArray<std::int32_t>(u, {2, 3}));
    images.push_back(NormArray<std::uint64_t>(u, {2, 3}));
    for (const Array& image : images) {
        EXPECT_NEAR(Norm({image.get()}), NormRef(u, {}, 0), 1e-9);
        EXPECT_NEAR(Norm({image.get(), l1.get()}), NormRef(u, {}, 1), 1e-9);
        EXPECT_NEAR(Norm({linf.get(), image.get()}), 255.0, 0);
    }
    Array logical = zoraru::MakeLogical({true, false, true}, {1, 3});
    // True counts as 1, not 255, in a norm: two true elements give sqrt(1 + 1).
    EXPECT_NEAR(Norm({logical.get()}), std::sqrt(2.0), 1e-12);
}

TEST_F(ImageNormMexTest, TwoImagesTypedAndShared) {
    // Both samples have 35 elements for the 5 x 7 arrays. They start with 13 and 52, so a
    // difference taken in an unsigned type would wrap instead of giving 39.
    const std::vector<double> a = NormSample(35, 1, 256), b = NormSample(35, 4, 256);
    Array l1 = Text("L1"), inf = Text("l_inf"), corr = Text("Corr"), qi = Text("qi"), mi = Text("MI");
    struct Pair {
        Array x, y;
    };
    // The order matters: the loop below singles out entry 7, the int8 pair, by its index. New
    // pairs inserted before it would need that index changed.
    std::vector<Pair> pairs;
    pairs.push_back({NormArray<std::uint8_t>(a, {5, 7}), NormArray<std::uint8_t>(b, {5, 7})});
    pairs.push_back({NormArray<std::uint16_t>(a, {5, 7}), NormArray<std::uint16_t>(b, {5, 7})});
    pairs.push_back({NormArray<std::int16_t>(a, {5, 7}), NormArray<std::int16_t>(b, {5, 7})});
    pairs.push_back({NormArray<float>(a, {5, 7}), NormArray<float>(b, {5, 7})});
    pairs.push_back({NormArray<double>(a, {5, 7}), NormArray<double>(b, {5, 7})});
    pairs.push_back({NormArray<std::int32_t>(a, {5, 7}), NormArray<std::int32_t>(b, {5, 7})});
    pairs.push_back({NormArray<std::uint8_t>(a, {5, 7}), NormArray<double>(b, {5, 7, 1})});  // raw values
    pairs.push_back({NormArray<std::int8_t>(a, {5, 7}), NormArray<double>(b, {5, 7})});
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const Pair& p = pairs[k];
        // Starts as the sample itself, which every class but int8 holds unchanged. For the int8
        // pair the reference needs the wrapped values, because samples go up to 255 and int8 ends
        // at 127; b stays as it is, being double there.
        std::vector<double> x = a;
        if (k == 7)
            for (double& v : x) v = static_cast<double>(WrapTo<std::int8_t>(v));
        EXPECT_NEAR(Norm({p.x.get(), p.y.get()}), NormRef(x, b, 0), 1e-9) << k;
        // The name is placed last, between the images and first in the calls of this loop, so its
        // position must not change which array is the first or second image.
        EXPECT_NEAR(Norm({p.x.get(), l1.get(), p.y.get()}), NormRef(x, b, 1), 1e-9) << k;
        EXPECT_NEAR(Norm({inf.get(), p.x.get(), p.y.get()}), NormRef(x, b, 2), 0) << k;
        EXPECT_NEAR(Norm({p.x.get(), p.y.get(), corr.get()}), CorrRef(x, b), 1e-9) << k;
        EXPECT_NEAR(Norm({p.x.get(), p.y.get(), qi.get()}), QualityRef(x, b), 1e-5) << k;
    }
    // Mutual information: bytes as they are; uint16 through round(x / 257).
    Array ua = NormArray<std::uint8_t>(a, {5, 7}), ub = NormArray<std::uint8_t>(b, {5, 7});
    EXPECT_NEAR(Norm({ua.get(), ub.get(), mi.get()}), MIRef(Bytes(a), Bytes(b)), 1e-5);
    // The factors 250 and 251 keep the largest value, 255 * 251 = 64005, inside uint16 and do not
    // divide evenly by 257, so the rounding is exercised. A sample of 85 becomes 21250, and 21250
    // / 257 = 82.68 gives level 83.
    std::vector<double> wa, wb;
    std::vector<int> qa, qb;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wa.push_back(a[i] * 250);
        wb.push_back(b[i] * 251);
        qa.push_back(static_cast<int>(std::floor(wa.back() / 257 + 0.5)));
        qb.push_back(static_cast<int>(std::floor(wb.back() / 257 + 0.5)));
    }
    Array sa = NormArray<std::uint16_t>(wa, {5, 7}), sb = NormArray<std::uint16_t>(wb, {5, 7});
    EXPECT_NEAR(Norm({mi.get(), sa.get(), sb.get()}), MIRef(qa, qb), 1e-5);
    // int32 images are range-mapped like every integer class (the shared uint8
    // conversion): round((x + 2^31) / 16843009), so small values all fall on level 128.
    std::vector<double> ia, ib;
    // These values undo the mapping: level 255 becomes 255 * 16843009 - 2^31 = 2147483647, the top
    // of int32. The extra 3 moves b off the exact level by 3 / 16843009, far too little to change
    // the rounding, so the byte reference still holds.
    for (std::size_t i = 0; i < a.size(); ++i) {
        ia.push_back(a[i] * 16843009.0 - 2147483648.0);
        ib.push_back(b[i] * 16843009.0 - 2147483648.0 + 3);
    }
    Array ja = NormArray<std::int32_t>(ia, {5, 7}), jb = NormArray<std::int32_t>(ib, {5, 7});
    EXPECT_NEAR(Norm({ja.get(), jb.get(), mi.get()}), MIRef(Bytes(a), Bytes(b)), 1e-5);
    Array smallA = NormArray<std::int32_t>(a, {5, 7}), smallB = NormArray<std::int32_t>(b, {5, 7});
    // With every pixel on one level the joint histogram has a single cell of probability 1, and 1
    // * log2(1 / (1 * 1)) is 0.
    EXPECT_NEAR(Norm({smallA.get(), smallB.get(), mi.get()}), 0.0, 1e-12);
    // Identical images: the entropy of the level histogram.
    std::vector<double> h(256, 0);
    for (double v : a) h[static_cast<std::size_t>(v)] += 1.0 / a.size();
    double entropy = 0;
    for (double p : h)
        if (p > 0) entropy -= p * std::log2(p);
    // For equal images only the diagonal of the joint histogram is filled, so each term p log2(p /
    // (p p)) reduces to -p log2(p).
    EXPECT_NEAR(Norm({ua.get(), ua.get(), mi.get()}), entropy, 1e-5);
    EXPECT_EQ(Norm({ua.get(), ua.get()}), 0.0);
    EXPECT_NEAR(Norm({ua.get(), ua.get(), corr.get()}), 1.0, 1e-12);
    EXPECT_NEAR(Norm({ua.get(), ua.get(), qi.get()}), 1.0, 1e-6);
    // Double images take MI through round(255 x), as if converted beforehand.
    std::vector<double> da, db;
    std::vector<int> ba, bb;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Dividing by 255 makes round(255 x) return the original byte. Both calls on the compared
        // line then count the same histogram, which allows the much tighter tolerance.
        da.push_back(a[i] / 255.0);
        db.push_back(b[i] / 255.0);
    }
    Array fa = NormArray<double>(da, {5, 7}), fb = NormArray<double>(db, {5, 7});
    EXPECT_NEAR(Norm({fa.get(), fb.get(), mi.get()}), Norm({ua.get(), ub.get(), mi.get()}), 1e-12);
    // A logical and a uint8 image: the logical one becomes 0 and 255.
    std::vector<bool> bits;
    std::vector<int> bitLevels;
    // The threshold splits the samples of b into two levels. The reference gets 255 for true
    // because it must see the level after conversion, not the 1 that a norm would use.
    for (double v : b) {
        bits.push_back(v > 100);
        bitLevels.push_back(v > 100 ? 255 : 0);
    }
    Array logical = zoraru::MakeLogical(bits, {5, 7});
    EXPECT_NEAR(Norm({ua.get(), logical.get(), mi.get()}), MIRef(Bytes(a), bitLevels), 1e-5);
    // A 2 x 3 x 4 image and a 2 x 12 image are the same size.
    Array cube = NormArray<double>(NormSample(24, 2, 9), {2, 3, 4}), flat = NormArray<double>(NormSample(24, 5, 9), {2, 12});
    // NormRef pairs the samples by linear index, so the 3 x 4 trailing elements of the cube have
    // to line up with the 12 columns of the flat image.
    EXPECT_NEAR(Norm({cube.get(), flat.get(), l1.get()}), NormRef(NormSample(24, 2, 9), NormSample(24, 5, 9), 1), 1e-12);
}

TEST_F(ImageNormMexTest, NaNCasesAndMessages) {
    Array corr = Text("Corr"), qi = Text("QI"), mi = Text("MI"), l1 = Text("L1"), l2 = Text("L2");
    // The two empties differ in size (0 x 0 and 0 x 3) and in class. As a pair they are still
    // expected to give NaN rather than the message about different sizes.
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0}), empty8 = zoraru::MakeNumeric<std::uint8_t>({}, {0, 3});
    for (const Array* name : {&corr, &qi, &mi, &l1}) {
        EXPECT_TRUE(std::isnan(Norm({empty.get(), name->get()})));
        EXPECT_TRUE(std::isnan(Norm({empty.get(), empty8.get(), name->get()})));
    }
    // A constant image has no variance, so the correlation is 0/0. The same holds for the
    // single-element images that follow.
    Array c1 = Row<double>({2, 2, 2}), c2 = Row<double>({1, 5, 3});
    EXPECT_TRUE(std::isnan(Norm({c1.get(), c2.get(), corr.get()})));
    Array s1 = Row<double>({2}), s2 = Row<double>({3});
    EXPECT_TRUE(std::isnan(Norm({s1.get(), s2.get(), corr.get()})));

    // These names need two images. The refusal must come in either argument order, which is why
    // the second case puts the name first.
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {c1.get(), corr.get()}), Msg("No meaning for correlation of a single image"));
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {qi.get(), c1.get()}), Msg("No meaning for quality index of a single image"));
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {c1.get(), mi.get()}),
              Msg("No meaning for mutual information of a single image"));
    Array longer = Row<double>({1, 2, 3, 4});
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {c1.get(), longer.get()}), Msg("The two images must have the same sizes"));
    // An empty image beside a filled one is a size mismatch, unlike the pair of empties above that
    // yields NaN.
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {empty.get(), c1.get()}), Msg("The two images must have the same sizes"));
    // uint32 is refused for mutual information only. The L1 norm of the same pair works and gives
    // |1 - 3| + 0 + |3 - 1| = 4, where the first difference would wrap if taken unsigned.
    Array u32a = NormArray<std::uint32_t>({1, 2, 3}, {1, 3}), u32b = NormArray<std::uint32_t>({3, 2, 1}, {1, 3});
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {u32a.get(), u32b.get(), mi.get()}), Msg("unsupported type"));
    EXPECT_NEAR(Norm({u32a.get(), u32b.get(), l1.get()}), 4.0, 0);
    Array z = zoraru::MakeComplex<double>({1, 2}, {1, 1}, {1, 2});
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {z.get()}),
              Msg("Error while checking input argument #1, \"Image1\"\nExpecting a real valued array."));
    // This image also has two elements against three in c1, so the expected message shows that the
    // check for finite values is reported ahead of the size comparison.
    Array nan = Row<double>({1, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {c1.get(), nan.get()}),
              Msg("Error while checking input argument #2, \"Image2\"\nExpecting finite values."));
    Array five = zoraru::MakeScalar(5);
    // After two images a third argument can only be the name, so a number there is answered with
    // the list of names. The message is compared as a whole, character for character.
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {c1.get(), c2.get(), five.get()}),
              Msg("Error while checking input argument #2, \nExcpecting one of the following strings:\n"
                  "L1, L2, L_inf, Corr, MI, QI."));
    // Two names after one image are refused. Just a fragment of the message is looked for, so the
    // rest of its text may vary.
    EXPECT_NE(ErrorOf("ImageNormMex", 1, {c1.get(), l1.get(), l2.get()}).find("Expecting one of the types:"),
              std::string::npos);
    // A name without any image has its own message.
    EXPECT_EQ(ErrorOf("ImageNormMex", 1, {l1.get()}), Msg("pointer was not initialized."));
}

}  // namespace
