// The transform classes used directly, as the resampling code builds them: composites
// made with SetMember, their chains and inverses, the in-place flip, and the resampler
// vocabulary with IsCustomResampler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Common/TForm/AffineTForm.h"
#include "Common/TForm/BoxTForm.h"
#include "Common/TForm/CompositeTForm.h"
#include "Common/TForm/PolynomialTForm.h"
#include "Exception.h"
#include "MatLink.h"
#include "TFormArray/ResamplerVocabulary.h"

namespace {

// Exercises coordinate transforms directly: boxes that scale and shift, affine and quadratic
// matrices, and composites that chain them. Composite results are compared with the same members
// applied one at a time, in both directions, flipped and not. Points are stored by coordinate,
// with all first coordinates before all second ones. Error cases go through a helper that returns
// the message of a thrown Exception, or an empty string when nothing was thrown. The last test
// covers the resampler name and id tables and the test for a custom resampler.
std::string TFormErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        std::vector<char> text(e.GetErrMessageLength() + 1);
        e.GetErrMessage(text.data());
        return text.data();
    }
    return "";
}

// Forward multiplies each coordinate by its scale and then adds the shift: Box(2, 3, 1, 1) takes
// (1, 2) to (3, 7).
AutoPtr<CTForm> Box(double sx, double sy, double tx, double ty) {
    const double scale[2] = {sx, sy}, shift[2] = {tx, ty};
    return HoldTForm(new CBoxTForm(scale, 2, shift, 2));
}

TEST(TFormClasses, EmptyAndSingleMemberComposites) {
    CCompositeTForm none(0, false);
    std::vector<double> out = {7, 8};
    const std::vector<double> in = {1, 2};
    none.Forward(in.data(), out.data(), 1);
    // With no members there is nothing to apply, and the output is not even filled with a copy of
    // the input: 7 and 8 stay.
    EXPECT_EQ(out, (std::vector<double>{7, 8}));
    EXPECT_TRUE(none.HasForward() && none.HasInverse());
    EXPECT_EQ(none.ndimsIn, 0);
    EXPECT_EQ(none.ndimsOut, 0);
    CCompositeTForm one(1, false);
    one.SetMember(Box(2, 3, 1, 1), 0);
    EXPECT_TRUE(one.CheckDimensions(2, 2));
    EXPECT_FALSE(one.CheckDimensions(2, 3));
    one.Forward(in.data(), out.data(), 1);
    EXPECT_EQ(out, (std::vector<double>{3, 7}));
    EXPECT_EQ(TFormErrorOf([&] { one.SetMember(Box(1, 1, 0, 0), 1); }), "Error Message: index is out of range");
    EXPECT_EQ(TFormErrorOf([&] { one.SetMember(AutoPtr<CTForm>(), 0); }),
              "Error Message: pointer was not initialized.");
    // A composite refuses the in-place Flip and WriteTForm even when all its entries are set. The
    // other direction is obtained through CreateInverse or the flag given to the constructor.
    EXPECT_EQ(TFormErrorOf([&] { one.Flip(); }), "Error Message: Illegal function call");
    AutoPtr<myStructArray> s;
    EXPECT_EQ(TFormErrorOf([&] { one.WriteTForm(s); }), "Error Message: Illegal function call");
    // An entry left empty is refused when reached.
    CCompositeTForm gap(2, false);
    gap.SetMember(Box(1, 1, 0, 0), 0);
    // Forward on an unflipped composite starts at the last entry, here the empty entry 1, so the
    // filled entry 0 does not hide the gap.
    EXPECT_EQ(TFormErrorOf([&] { gap.Forward(in.data(), out.data(), 1); }),
              "Error Message: pointer was not initialized.");
}

TEST(TFormClasses, CompositeChainsAndInverses) {
    // A = box (2, 3) + (1, 1) at entry 0, B = box (1, -1) + (0, 4) at entry 1.
    for (int n : {2, 3, 4}) {
        for (bool flipped : {false, true}) {
            CCompositeTForm c(n, flipped);
            std::vector<AutoPtr<CTForm>> members;
            for (int i = 0; i < n; ++i) {
                members.push_back(i % 2 == 0 ? Box(2, 3, 1, 1) : Box(1, -1, 0, 4));
                c.SetMember(members.back(), i);
            }
            // Stored by coordinate, these are (0.5, 2) and (-1, 3). For n = 2 the first point goes
            // through B to (0.5, 2) and then through A to (2, 7).
            const std::vector<double> x = {0.5, -1, 2, 3};  // two points
            // Forward chain by hand: member n-1 first.
            std::vector<double> want = x;
            for (int i = n - 1; i >= 0; --i) {
                std::vector<double> next(4);
                members[i]->Forward(want.data(), next.data(), 2);
                want = next;
            }
            // Undoing the chain means undoing its last step first, so the inverses run from member
            // 0 up to n - 1.
            std::vector<double> back = x;
            for (int i = 0; i < n; ++i) {
                std::vector<double> next(4);
                members[i]->Inverse(back.data(), next.data(), 2);
                back = next;
            }
            std::vector<double> got(4);
            c.Forward(x.data(), got.data(), 2);
            // The flipped flag swaps the directions: Forward on a flipped composite runs the
            // inverse chain.
            EXPECT_EQ(got, flipped ? back : want) << n << flipped;
            // ApplyForwardChain ignores the flipped flag and gives the forward chain in both
            // cases.
            c.ApplyForwardChain(x.data(), got.data(), 2);
            EXPECT_EQ(got, want);
            // Its inverse maps the other way, and the inverse of that as the original.
            AutoPtr<CTForm> inverse, again;
            c.CreateInverse(inverse);
            inverse->Inverse(x.data(), got.data(), 2);
            EXPECT_EQ(got, flipped ? back : want) << n << flipped;
            inverse->CreateInverse(again);
            again->Forward(x.data(), got.data(), 2);
            EXPECT_EQ(got, flipped ? back : want) << n << flipped;
            // The inverse keeps the flag of its source instead of toggling it, so the flag alone
            // does not tell whether a composite is an inverse.
            EXPECT_TRUE(dynamic_cast<CCompositeTForm*>(inverse.Get())->IsFlipped() == flipped);
        }
    }
}

TEST(TFormClasses, PlanarChainMatchesMembersBitForBit) {
    // Box, rotation-like affine, box over more points than one pass chunk, with NaN,
    // infinite and huge coordinates: the chain gives the bits of its members one by one.
    const double T[9] = {0.8660254037844387, -0.5, 12.345, 0.5, 0.8660254037844387, -6.789, 0, 0, 1};
    // The raw pointer is kept only to reach SetMatrix; rotation holds the object and has to
    // outlive the uses of affine.
    CAffineTForm* affine = new CAffineTForm();
    AutoPtr<CTForm> rotation = HoldTForm(affine);
    affine->SetMatrix(T, 3, 3);
    std::vector<AutoPtr<CTForm>> members = {Box(1.0 / 3, 0.7, 0.1, -2.5), rotation, Box(1.5, 1.0 / 7, -0.3, 4.0)};
    CCompositeTForm c(3, false);
    for (int i = 0; i < 3; ++i) c.SetMember(members[i], i);
    const int n = 700;
    std::vector<double> x(2 * n);
    unsigned seed = 12345;
    for (double& v : x) {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same points on
        // every run.
        seed = seed * 1103515245u + 12345u;
        // seed >> 8 is below 2^24, so the quotient lies in [0, 256) and the value in [-396.8,
        // 396.8).
        v = (static_cast<double>(seed >> 8) / 65536.0 - 128.0) * 3.1;
    }
    // This is the first coordinate of point 5; the next line spoils the second coordinate of point
    // 9.
    x[5] = std::nan("");
    x[n + 9] = std::nan("");
    x[300] = 1e300;
    x[n + 301] = -HUGE_VAL;
    for (bool forward : {true, false}) {
        std::vector<double> want = x;
        for (int k = 0; k < 3; ++k) {
            // Forward visits members 2, 1, 0 and Inverse visits 0, 1, 2, the same orders the
            // composite uses.
            const int i = forward ? 2 - k : k;
            std::vector<double> next(2 * n);
            if (forward)
                members[i]->Forward(want.data(), next.data(), n);
            else
                members[i]->Inverse(want.data(), next.data(), n);
            want = next;
        }
        std::vector<double> got(2 * n);
        if (forward)
            c.Forward(x.data(), got.data(), n);
        else
            c.Inverse(x.data(), got.data(), n);
        // Bytes are compared because a NaN is unequal even to itself, and because == would accept
        // 0.0 in place of -0.0.
        EXPECT_EQ(0, std::memcmp(got.data(), want.data(), sizeof(double) * got.size())) << forward;
        // Only one coordinate of point 5 was NaN on input. The rotation mixes both coordinates, so
        // both come out as NaN.
        EXPECT_TRUE(std::isnan(got[5]) && std::isnan(got[n + 5]));
    }
}

TEST(TFormClasses, PolynomialChecksAndInPlaceFlip) {
    const std::vector<double> T(12, 1.0), T3(18, 1.0);
    // A quadratic in two variables has six terms, so the matrix is 6 x 2; a third output column is
    // refused on construction.
    EXPECT_EQ(TFormErrorOf([&] { CQuadraticTForm q(nullptr, 0, 0, T3.data(), 6, 3); }), "Error Message: Wrong size");
    CQuadraticTForm q(nullptr, 0, 0, T.data(), 6, 2);
    EXPECT_TRUE(q.HasForward());
    // Flip exchanges the two matrices in place and needs equal sizes; here one is empty and the
    // other 6 x 2.
    EXPECT_EQ(TFormErrorOf([&] { q.Flip(); }), "Error Message: Sizes mismatch: Src, Dst");
    // Nothing changed: the inverse still maps.
    const std::vector<double> p = {1, 2};
    std::vector<double> out(2);
    q.Inverse(p.data(), out.data(), 1);
    // With all coefficients 1, each output is the sum of 1, x, y, xy, x^2 and y^2 at (1, 2), which
    // is 11.
    EXPECT_EQ(out, (std::vector<double>{1 + 1 + 2 + 2 + 1 + 4, 11}));
    // The base flip of two equal-sized matrices exchanges them; twice restores them.
    CAffineTForm a;
    const double M[9] = {2, 0, 1, 0, 4, 2, 0, 0, 1};
    a.SetMatrix(M, 3, 3);
    // Copies, not references, since Flip changes the fields they are compared with.
    const std::vector<double> fwd = a.forwardData, inv = a.inverseData;
    a.Flip();
    EXPECT_EQ(a.forwardData, inv);
    a.Flip();
    EXPECT_EQ(a.forwardData, fwd);
    EXPECT_EQ(a.inverseData, inv);
}

TEST(TFormClasses, ResamplerVocabularyAndCustomTest) {
    EXPECT_EQ(std::string(GetResamplerFieldNames()[2]), "resamp_fcn");
    // The ids serve as indexes into the name table, so the two tables have to change together.
    EXPECT_EQ(std::string(GetPadMethodNames()[GetPadMethodIds()[3]]), "replicate");
    // Kernel ids are not positions: the entry at position 2 has id 4.
    EXPECT_EQ(GetKernelIds()[2], 4);
    EXPECT_EQ(std::string(GetKernelNames()[0]), "nearest");
    unsigned dims[2] = {1, 1};
    AutoPtr<myStructArray> s = CreateMyStructArray(2, dims, 4, GetResamplerFieldNames());
    EXPECT_FALSE(IsCustomResampler(s));
    s->SetField(0, 2, CreateMyString("f"));
    // Neither an unset function field nor one holding the text "f" makes a resampler custom.
    EXPECT_FALSE(IsCustomResampler(s));
    const char* two[2] = {"a", "b"};
    AutoPtr<myStructArray> narrow = CreateMyStructArray(2, dims, 2, two);
    // The struct has only fields 0 and 1, so looking up field 2, where the resampler function is
    // kept, fails with an error instead of answering false.
    EXPECT_EQ(TFormErrorOf([&] { IsCustomResampler(narrow); }),
              "Error Message: field number exceed struct dimensions");
    EXPECT_EQ(TFormErrorOf([&] { IsCustomResampler(AutoPtr<myStructArray>()); }),
              "Error Message: pointer was not initialized.");
}

}  // namespace
