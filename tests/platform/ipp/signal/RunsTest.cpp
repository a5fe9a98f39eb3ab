// Runs used by the wrapper extensions: dot products, byte products, in-place float
// products, byte logic, complex parts, the plain integer sort and the 16-bit image
// sum.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ipp.h"

namespace {

// The results f and d are reused from call to call, so each value check has to follow its own call
// directly. The refused calls at the end check only the status.
TEST(IppsDotProd, ExactProductsSummedInDouble) {
    const Ipp32f a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    Ipp32f f = 0;
    Ipp64f d = 0;
    ASSERT_EQ(ippsDotProd_32f(a, b, 3, &f), ippStsNoErr);
    EXPECT_EQ(f, 32.0f);
    // 1e8 + 1 - 1e8: a float running sum would lose the 1; the double one keeps it.
    const Ipp32f big[3] = {1e8f, 1, -1e8f}, ones[3] = {1, 1, 1};
    // The order of the elements matters: the 1 is added while the sum stands at 1e8, where
    // neighbouring floats are 8 apart, so a float sum would fall back to 1e8 and end at 0.
    ASSERT_EQ(ippsDotProd_32f(big, ones, 3, &f), ippStsNoErr);
    EXPECT_EQ(f, 1.0f);
    // (2^24 + 1)^2 is not a float; the double product of the floats is exact.
    const Ipp32f p[1] = {16777216.0f}, q[1] = {16777215.0f};
    ASSERT_EQ(ippsDotProd_32f64f(p, q, 1, &d), ippStsNoErr);
    EXPECT_EQ(d, 16777216.0 * 16777215.0);
    // 20 elements cross the eight partial sums and the tail.
    std::vector<Ipp64f> x(20), y(20);
    for (int i = 0; i < 20; ++i) {
        x[i] = i + 1;
        y[i] = 2;
    }
    // Twenty elements make two rounds of eight and four left over. The sum is 2 * (1 + ... + 20) =
    // 420, and as no term is zero, a dropped one would show.
    ASSERT_EQ(ippsDotProd_64f(x.data(), y.data(), 20, &d), ippStsNoErr);
    EXPECT_EQ(d, 420.0);
    EXPECT_EQ(ippsDotProd_64f(x.data(), y.data(), 0, &d), ippStsSizeErr);
    EXPECT_EQ(ippsDotProd_32f(a, nullptr, 3, &f), ippStsNullPtrErr);
    EXPECT_EQ(ippsDotProd_32f64f(a, b, 3, nullptr), ippStsNullPtrErr);
}

TEST(IppsMul, BytesIntoWordsAndFloatInPlace) {
    const Ipp8u a[3] = {255, 16, 0}, b[3] = {255, 16, 200};
    Ipp16u d[3];
    // 255 * 255 = 65025 still fits 16 bits, so the largest byte product needs neither scaling nor
    // saturation.
    ASSERT_EQ(ippsMul_8u16u(a, b, d, 3), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d, d + 3), (std::vector<int>{65025, 256, 0}));
    Ipp32f s[2] = {2, -0.5f}, sd[2] = {3, 4};
    // The second run is both factor and destination: 3 * 2 = 6 and 4 * -0.5 = -2, both exact in
    // float.
    ASSERT_EQ(ippsMul_32f_I(s, sd, 2), ippStsNoErr);
    EXPECT_EQ(std::vector<float>(sd, sd + 2), (std::vector<float>{6, -2}));
    EXPECT_EQ(ippsMul_8u16u(a, b, d, 0), ippStsSizeErr);
    EXPECT_EQ(ippsMul_32f_I(nullptr, sd, 2), ippStsNullPtrErr);
}

TEST(IppsLogic, AndAndNotOfBytes) {
    const Ipp8u a[3] = {0xF0, 0xFF, 0x00}, b[3] = {0x3C, 0x00, 0xFF};
    Ipp8u d[3];
    ASSERT_EQ(ippsAnd_8u(a, b, d, 3), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d, d + 3), (std::vector<int>{0x30, 0x00, 0x00}));
    // In C++ the complement of a byte is taken as an int, so ~0xF0 has to be cut back to its low
    // byte to give 0x0F.
    ASSERT_EQ(ippsNot_8u(a, d, 3), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d, d + 3), (std::vector<int>{0x0F, 0x00, 0xFF}));
    EXPECT_EQ(ippsNot_8u(a, d, -1), ippStsSizeErr);
    EXPECT_EQ(ippsAnd_8u(a, b, nullptr, 3), ippStsNullPtrErr);
}

TEST(IppsByteRuns, ShiftsOrAndConstant) {
    const Ipp8u a[4] = {0x81, 0x01, 0xFF, 0x00};
    Ipp8u d[4];
    // 0x81 shifted by one is 0x102; the ninth bit is dropped, not carried into the next byte.
    ASSERT_EQ(ippsLShiftC_8u(a, 1, d, 4), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{0x02, 0x02, 0xFE, 0x00}));
    // A count beyond the byte width clears every byte. Taken modulo 8 it would be 1 and repeat the
    // result above.
    ASSERT_EQ(ippsLShiftC_8u(a, 9, d, 4), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{0, 0, 0, 0}));
    // The shift is unsigned: 0x81 gives 1, with no sign bits filled in from the left.
    ASSERT_EQ(ippsRShiftC_8u(a, 7, d, 4), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{1, 0, 1, 0}));
    Ipp8u s[4] = {0x81, 0x01, 0xFF, 0x00};
    ASSERT_EQ(ippsRShiftC_8u_I(4, s, 4), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(s, s + 4), (std::vector<int>{0x08, 0x00, 0x0F, 0x00}));
    // Works on what the shift above left in s: 0x08 | 0x81 = 0x89, and 0x0F | 0xFF = 0xFF.
    ASSERT_EQ(ippsOr_8u_I(a, s, 4), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(s, s + 4), (std::vector<int>{0x89, 0x01, 0xFF, 0x00}));
    ASSERT_EQ(ippsAndC_8u(a, 0x0F, d, 4), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{0x01, 0x01, 0x0F, 0x00}));
    EXPECT_EQ(ippsLShiftC_8u(a, -1, d, 4), ippStsBadArgErr);
    EXPECT_EQ(ippsOr_8u_I(a, s, 0), ippStsSizeErr);
    EXPECT_EQ(ippsAndC_8u(nullptr, 1, d, 4), ippStsNullPtrErr);
}

TEST(IppsComplexParts, SplitAndRealParts) {
    const Ipp32fc c[2] = {{1.5f, -2}, {-0.0f, 7}};
    Ipp32f re[2], im[2];
    ASSERT_EQ(ippsCplxToReal_32fc(c, re, im, 2), ippStsNoErr);
    EXPECT_EQ(std::vector<float>(re, re + 2), (std::vector<float>{1.5f, -0.0f}));
    // -0.0f == 0.0f holds, so the vector comparison passes for either zero; the sign bit tells
    // them apart.
    EXPECT_TRUE(std::signbit(re[1]));
    EXPECT_EQ(std::vector<float>(im, im + 2), (std::vector<float>{-2, 7}));
    Ipp32f only[2] = {9, 9};
    ASSERT_EQ(ippsReal_32fc(c, only, 2), ippStsNoErr);
    EXPECT_EQ(std::vector<float>(only, only + 2), (std::vector<float>{1.5f, 0.0f}));
    EXPECT_EQ(ippsCplxToReal_32fc(c, re, nullptr, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippsReal_32fc(c, only, 0), ippStsSizeErr);
}

TEST(IppsSortAscend, IntegersInPlace) {
    // Both ends of the int range are present, where comparing by subtraction would overflow, and
    // the 3 appears twice to show that duplicates survive.
    Ipp32s v[6] = {3, -1, 2147483647, 3, -2147483647 - 1, 0};
    ASSERT_EQ(ippsSortAscend_32s_I(v, 6), ippStsNoErr);
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{-2147483647 - 1, -1, 0, 3, 3, 2147483647}));
    EXPECT_EQ(ippsSortAscend_32s_I(v, 0), ippStsSizeErr);
    EXPECT_EQ(ippsSortAscend_32s_I(nullptr, 2), ippStsNullPtrErr);
}

TEST(IppiSum16u, ExactOverStrides) {
    // 3 x 2 region in rows of 4 elements; the fourth column is outside.
    const Ipp16u img[8] = {65535, 65535, 65535, 7, 1, 2, 3, 7};
    Ipp64f sum = 0;
    // The step counts bytes: 4 elements of 2 bytes make 8. Reading the outside column would add 7
    // for each row.
    ASSERT_EQ(ippiSum_16u_C1R(img, 8, IppiSize{3, 2}, &sum), ippStsNoErr);
    EXPECT_EQ(sum, 3.0 * 65535 + 6);
    EXPECT_EQ(ippiSum_16u_C1R(img, 8, IppiSize{0, 2}, &sum), ippStsSizeErr);
}

}  // namespace
