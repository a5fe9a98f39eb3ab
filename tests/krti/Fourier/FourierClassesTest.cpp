// The Fourier transform classes: the choice of the fast or general transform, the type
// and size refusals, round trips and regions with their own row steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Fourier/Fourier1.h"
#include "Fourier/Fourier2.h"

namespace {

// Exercises the Fourier classes through small transforms whose results or error texts are known
// beforehand. ErrorOf runs a callable and hands back the message of an Exception it raises, so the
// refusal test can compare whole texts or search them for a status name. The round-trip test sends
// data forward and then inverse through one transform object and expects the input again, for
// power-of-two lengths and for others.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

TEST(FourierClasses, PowerOfTwoChoice) {
    // Both sides must be powers of two: in 8 x 6 the 6 alone rules out the fast transform, while 8
    // and 16 may differ and 1 counts as 2 to the power 0.
    EXPECT_FALSE(CFourier2(fftReal32f, Size2d<int>(8, 6)).IsFast());
    EXPECT_TRUE(CFourier2(fftReal32f, Size2d<int>(8, 16)).IsFast());
    EXPECT_TRUE(CFourier2(fftComplex32fc, Size2d<int>(1, 1)).IsFast());
    // Starting at -1 shows that the call itself writes the order, since the first expected order
    // is 0.
    int order = -1;
    EXPECT_TRUE(IsPowerOfTwoSize(1, order));
    EXPECT_EQ(order, 0);
    EXPECT_TRUE(IsPowerOfTwoSize(1024, order));
    EXPECT_EQ(order, 10);
    EXPECT_FALSE(IsPowerOfTwoSize(6, order));
    EXPECT_FALSE(IsPowerOfTwoSize(0, order));
}

TEST(FourierClasses, Refusals) {
    EXPECT_EQ(ErrorOf([] { CFourier2(4, Size2d<int>(4, 4)); }), "Error Message: illegal value");
    EXPECT_EQ(ErrorOf([] { CFFTD(fftReal32f, 3); }), "Error Message: illegal value");
    // A size of 0 is refused by the transform setup, not by ln(0).
    EXPECT_NE(ErrorOf([] { CFourier2(fftReal32f, Size2d<int>(0, 4)); }).find("ippStsSizeErr"), std::string::npos);
    // The status name has to occur somewhere in the message; the rest of the text is left open.
    EXPECT_NE(ErrorOf([] { CFourier1<double, Ipp64fc>(fftReal64f, 0); }).find("ippStsSizeErr"), std::string::npos);

    CFourier2 packed(fftComplex32fc, Size2d<int>(4, 4));
    Array2dT<float> r(Size2d<int>(4, 4), C1), r2(Size2d<int>(4, 4), C1);
    // The sizes agree with the 4 x 4 construction size, so only the complex type of the object can
    // cause this refusal.
    EXPECT_EQ(ErrorOf([&] { packed.FwdRToPack(r, r2); }), "Error Message: Wrong FFT Type");
    CFourier2 integer(fftReal32s, Size2d<int>(6, 4));
    Array2dT<Ipp32fc> c(Size2d<int>(6, 4), C1), c2(Size2d<int>(6, 4), C1);
    EXPECT_EQ(ErrorOf([&] { integer.FwdCToC(c, c2); }), "Error Message: Wrong FFT Type");
    Array2dT<float> r6(Size2d<int>(6, 4), C1), r6b(Size2d<int>(6, 4), C1);
    EXPECT_EQ(ErrorOf([&] { integer.InvPackToR(r6, r6b); }), "Error Message: Wrong FFT Type");
    // Regions of another size than the construction size are refused, not overrun.
    Array2dT<float> small(Size2d<int>(3, 3), C1);
    // This call has the wrong type as well as the wrong size, yet the size message is expected:
    // the size check must come before the type check.
    EXPECT_EQ(ErrorOf([&] { packed.FwdRToPack(small, small); }), "Error Message: Sizes mismatch: Src, Dst");
    EXPECT_EQ(ErrorOf([&] { packed.FwdCToC(c, c2); }), "Error Message: Sizes mismatch: Src, Dst");

    // The second argument is an order for CFFTD (3 means 2^3 = 8 samples) but a plain length for
    // CDFTD (5 samples), as the vectors below show.
    CFFTD fftd(fftReal64f, 3);
    CDFTD dftd(fftReal64f, 5);
    VectorNT<Ipp64fc> z8(8), z5(5);
    EXPECT_EQ(ErrorOf([&] { fftd.FwdCToC(z8, z8); }), "Error Message: FFT type mismatch");
    EXPECT_EQ(ErrorOf([&] { dftd.FwdCToC(z5, z5); }), "Error Message: DFT type mismatch");
    VectorNT<double> d8(8), d7(7);
    EXPECT_EQ(ErrorOf([&] { fftd.FwdRToPack(d8, d7); }), "Error Message: Sizes mismatch: Src, Dst");
}

TEST(FourierClasses, RoundTripsWithOwnRowSteps) {
    for (Size2d<int> size : {Size2d<int>(8, 4), Size2d<int>(5, 7)}) {
        // A source inside a wider image: its rows have another step than the destination's.
        Array2dT<float> wide(Size2d<int>(size.width + 5, size.height), C1), src;
        // For the 8 x 4 case the rows lie in an image 13 wide, with 2 margin columns on the left
        // and 3 on the right. Code that took the width for the row step would read the margins.
        wide.GetRoiView(Roi2d<int>(2, 0, size.width, size.height), src);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) src.GetRowData(y)[x] = float(std::cos(0.4 * x + 1.3 * y));
        CFourier2 f(fftReal32f, size);
        CIppRCPack2DBlock<float> pack(size, C1);
        Array2dT<float> back(size, C1);
        f.FwdRToPack(src, pack);
        // The zero frequency holds the sum.
        double sum = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) sum += src.GetRowData(y)[x];
        EXPECT_NEAR(pack.GetRowData(0)[0], sum, 1e-4);
        // The forward result is unscaled, its first element being the plain sum, so the inverse
        // has to divide by the number of pixels, 32 for 8 x 4, to give the source back.
        f.InvPackToR(pack, back);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) EXPECT_NEAR(back.GetRowData(y)[x], src.GetRowData(y)[x], 1e-5);
    }
    for (int n : {8, 6}) {
        CFourier1<double, Ipp64fc> f(fftComplex64fc, n);
        VectorNT<Ipp64fc> x(n), y(n), z(n);
        // Real and imaginary parts follow different formulas, so swapping them would show.
        for (int i = 0; i < n; ++i) x.GetData()[i] = {std::sin(double(i)), double(i)};
        f.FwdCToC(x, y);
        f.InvCToC(y, z);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(z.GetData()[i].re, x.GetData()[i].re, 1e-12);
            EXPECT_NEAR(z.GetData()[i].im, x.GetData()[i].im, 1e-12);
        }
    }
    CFFT single(fftComplex32fc, 2);
    VectorNT<Ipp32fc> a(4), b(4);
    for (int i = 0; i < 4; ++i) a.GetData()[i] = {1.f, 0.f};
    single.FwdCToC(a, b);
    // Order 2 means 4 samples. Four ones add up to 4 at frequency 0, and at frequency 1 their
    // turning factors cancel to 0.
    EXPECT_FLOAT_EQ(b.GetData()[0].re, 4.f);
    EXPECT_FLOAT_EQ(b.GetData()[1].re, 0.f);
}

}  // namespace
