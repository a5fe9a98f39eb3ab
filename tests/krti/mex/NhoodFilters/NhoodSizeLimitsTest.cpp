// The bordered copy of the neighbourhood filters at the byte limit of an array (2^31 - 1
// bytes): a 3 x 3 window borders the image with two rows and columns on each side, so an
// image that fits may still have a copy that does not. That copy is refused as memory
// no array can hold; a window whose margins would not fit around a single pixel is too
// large in itself. The images here are the smallest square ones past the edge, made by
// the host zero-filled and never written: their pages are not touched.
#include <cstdint>
#include <string>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

class NhoodSizeLimits : public EntryPointTest {};

// An n x n host image of the class, its memory left as the host made it.
Array Square(unsigned n, int classId) {
    const unsigned dims[2] = {n, n};
    return Array(_mx2qv_CreateNumericArray(2, dims, classId, 0));
}

TEST_F(NhoodSizeLimits, ThreeByThreeCopiesPastTheByteLimit) {
    const std::string failed = Msg("Memory allocation failed");
    Array window = Row<double>({3, 3}), order = zoraru::MakeScalar(5), ones = zoraru::MakeNumeric<double>(
                                                                             std::vector<double>(9, 1), {3, 3});
    {
        // uint8: (n + 4)^2 bytes pass 2^31 - 1 from n = 46,337 (46,341^2 = 2,147,488,281).
        Array image = Square(46337, zoraru::kUint8Class);
        ASSERT_TRUE(image);
        EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {image.get(), window.get()}), failed);
        EXPECT_EQ(ErrorOf("OrdFilter2Mex", 1, {image.get(), order.get(), ones.get()}), failed);
    }
    {
        // uint16: 2 (n + 4)^2 bytes from n = 32,764 (2 x 32,768^2 = 2^31).
        Array image = Square(32764, zoraru::kUint16Class);
        ASSERT_TRUE(image);
        EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {image.get(), window.get()}), failed);
    }
    {
        // The standard deviation borders a single copy: 4 (n + 4)^2 bytes from n = 23,167
        // (4 x 23,171^2 = 2,147,578,564), though that image's output (4 n^2) still fits.
        Array image = Square(23167, zoraru::kUint8Class);
        ASSERT_TRUE(image);
        EXPECT_EQ(ErrorOf("StdFilterMex", 1, {image.get(), ones.get()}), failed);
    }
}

// The window itself: margins that no image can be bordered with keep their own message,
// on an image of a few pixels.
TEST_F(NhoodSizeLimits, WindowsTooLargeInThemselves) {
    const std::string tooLarge = Msg("Neighbourhood is too large for the image");
    Array image = zoraru::MakeNumeric<std::uint8_t>(std::vector<std::uint8_t>(12, 7), {3, 4});
    for (const std::vector<double>& size : {std::vector<double>{2147483647.0, 3}, {3, 2147483647.0}, {46340, 46340}}) {
        Array window = Row<double>(size);
        EXPECT_EQ(ErrorOf("MedianFilterMex", 1, {image.get(), window.get()}), tooLarge) << size[0] << " x " << size[1];
    }
}

}  // namespace
