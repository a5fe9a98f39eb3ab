// Border copies and the sub-pixel copy through the wrappers: a 6 x 4 source into the
// ROI at (2, 3) of a 10 x 8 destination.
#include "ImageFixture.h"
#include "NIPPI/NIppi.h"

namespace {

using namespace fixture;

// Expected 10 x 8 allocation: inside the ROI the source's value at (x - 2, y - 3),
// elsewhere border(x, y).
template <class T, class Border>
std::vector<T> Expected(const std::vector<T>& src, Border border) {
    // Walks the 80 samples of the allocation in row order. The ROI covers columns 2 to 7 and rows
    // 3 to 6, so (7, 6) reads src[3 * 6 + 5], the last of the 24 source samples. The border
    // function receives allocation coordinates, not ROI ones.
    std::vector<T> v;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 3 && y < 7;
            v.push_back(inside ? src[(y - 3) * 6 + (x - 2)] : border(x, y));
        }
    return v;
}

// The ROI leaves margins of 2 left, 2 right, 3 above and 1 below; being unequal, they expose
// swapped sides. The 99 marks samples a border copy failed to write. The view is taken after the
// assignment, so it refers to the new image.
template <class T>
void PaddedDestination(Array2dT<T>& all, Array2dT<T>& roi) {
    all = Filled<T>(10, 8, C1, T(99));
    all.GetRoiView(Roi2d<int>(2, 3, 6, 4), roi);
}

TEST(Border, ConstantReplicatedWrapped) {
    Array2dT<float> src = Counting<float>(6, 4, C1), all, roi;
    const std::vector<float> s = Read(src);
    PaddedDestination(all, roi);
    ASSERT_EQ(ippiCopyConstBorder(src, roi, -0.5f), ippStsNoErr);
    EXPECT_EQ(Memory(all), Expected<float>(s, [](int, int) { return -0.5f; }));

    Array2dT<unsigned char> s8 = Counting<unsigned char>(6, 4, C1), all8, roi8;
    PaddedDestination(all8, roi8);
    ASSERT_EQ(ippiCopyReplicateBorder(s8, roi8), ippStsNoErr);
    const std::vector<unsigned char> v8 = Read(s8);
    // Clamping picks the nearest source sample: the corner (9, 7) becomes row 3, column 5, which
    // is index 23.
    EXPECT_EQ(Memory(all8), Expected<unsigned char>(v8, [&](int x, int y) {
                  return v8[std::clamp(y - 3, 0, 3) * 6 + std::clamp(x - 2, 0, 5)];
              }));

    Array2dT<int> si = Counting<int>(6, 4, C1), alli, roii;
    PaddedDestination(alli, roii);
    ASSERT_EQ(ippiCopyWrapBorder(si, roii), ippStsNoErr);
    const std::vector<int> vi = Read(si);
    // The added 8 and 12 are multiples of the source height and width that keep the operands of %
    // from going negative. At (0, 0) this gives row 5 % 4 = 1 and column 10 % 6 = 4, so index 10.
    EXPECT_EQ(Memory(alli), Expected<int>(vi, [&](int x, int y) {
                  return vi[((y - 3 + 8) % 4) * 6 + (x - 2 + 12) % 6];
              }));

    // The source is compared with the ROI of 6 x 4, not with the allocation; one column less is
    // already a mismatch.
    Array2dT<short> small(Size2d<int>(5, 4), C1), alls, rois;
    PaddedDestination(alls, rois);
    EXPECT_EQ(ErrorOf([&] { ippiCopyConstBorder(small, rois, static_cast<short>(0)); }),
              "Error Message: Sizes mismatch: Src, Dst");
}

TEST(Border, ReplicatedLayoutsAndInPlace) {
    // Three-channel unsigned short: each border pixel repeats its nearest edge pixel.
    Array2dT<unsigned short> src = Counting<unsigned short>(1, 1, C3), all = Filled<unsigned short>(2, 2, C3, 0), roi;
    // The single ROI pixel sits in the lower right corner, so there is border only above and to
    // the left.
    all.GetRoiView(Roi2d<int>(1, 1, 1, 1), roi);
    ASSERT_EQ(ippiCopyReplicateBorder(src, roi), ippStsNoErr);
    EXPECT_EQ(Memory(all), (std::vector<unsigned short>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
    Array2dT<short> p3 = Counting<short>(2, 2, P3), q3 = Counting<short>(2, 2, P3);
    EXPECT_EQ(ErrorOf([&] { ippiCopyReplicateBorder(p3, q3); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiCopyReplicateBorder(p3); }), kIllegal);

    // In place: the ROI's edges spread over the allocation.
    Array2dT<float> img = Filled<float>(4, 3, C1, 0.f), view;
    // The two pixels lie in the middle of row 1, with one pixel of border on each side. The row
    // becomes 5, 5, 6, 6 and is then the same above and below.
    img.GetRoiView(Roi2d<int>(1, 1, 2, 1), view);
    Write(view, std::vector<float>{5, 6});
    ASSERT_EQ(ippiCopyReplicateBorder(view), ippStsNoErr);
    EXPECT_EQ(Memory(img), (std::vector<float>{5, 5, 6, 6, 5, 5, 6, 6, 5, 5, 6, 6}));
    // An ROI that covers the whole allocation changes nothing.
    Array2dT<unsigned char> whole = Counting<unsigned char>(3, 2, C4);
    const std::vector<unsigned char> before = Read(whole);
    ASSERT_EQ(ippiCopyReplicateBorder(whole), ippStsNoErr);
    EXPECT_EQ(Read(whole), before);
}

TEST(Border, SubpixIntersect) {
    Array2dT<float> src(Size2d<int>(3, 3), C1), dst(Size2d<int>(2, 2), C1);
    // The 2 x 2 destination is centred on (1.5, 1.0), so its first sample lies at (1.0, 0.5). That
    // is halfway between 1 and 11, which gives 6.
    Write(src, std::vector<float>{0, 1, 2, 10, 11, 12, 20, 21, 22});
    // Starting at 7 makes it visible that the call sets both points. They come back as the first
    // and last destination pixels covered by the source, here the whole 2 x 2.
    Point2d<int> lo(7, 7), hi(7, 7);
    ASSERT_EQ(ippiCopySubpixIntersect(src, dst, Point2d<float>(1.5f, 1.0f), lo, hi), ippStsNoErr);
    EXPECT_EQ(Read(dst), (std::vector<float>{6, 7, 16, 17}));
    EXPECT_EQ(lo, Point2d<int>(0, 0));
    EXPECT_EQ(hi, Point2d<int>(1, 1));
    // Three planes, plane by plane.
    Array2dT<unsigned short> p3 = Counting<unsigned short>(2, 1, P3), q3 = Filled<unsigned short>(2, 1, P3, 0);
    ASSERT_EQ(ippiCopySubpixIntersect(p3, q3, Point2d<float>(0.5f, 0.0f), lo, hi), ippStsNoErr);
    EXPECT_EQ(Read(q3), Read(p3));
    // An unsupported pair is reported through the status only.
    Array2dT<unsigned char> ac4(Size2d<int>(2, 2), AC4), bc4(Size2d<int>(2, 2), AC4);
    EXPECT_EQ(ippiCopySubpixIntersect(ac4, bc4, Point2d<float>(0, 0), lo, hi), -9999);
}

}  // namespace
