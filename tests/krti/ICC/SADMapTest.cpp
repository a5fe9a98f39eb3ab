// SADMap: hand-worked maps, the template cut from the image, the mode and size
// checks, failures inside the run, and independence from the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "../Common/KernelTestUtil.h"
#include "ICC/ICC.h"
#include "MatLink.h"

namespace {

using namespace kernel_test;

// The map by its definition, summed in double.
template <class T>
std::vector<double> Reference(const Array2dT<T>& image, const Array2dT<T>& templ) {
    const int W = image.roiWidth, H = image.roiHeight, w = templ.roiWidth, h = templ.roiHeight;
    std::vector<double> out;
    for (int y = 0; y + h <= H; ++y)
        for (int x = 0; x + w <= W; ++x) {
            double s = 0;
            for (int i = 0; i < h; ++i)
                for (int j = 0; j < w; ++j)
                    s += std::fabs(static_cast<double>(RowOf<T>(image, y + i)[x + j]) -
                                   static_cast<double>(RowOf<T>(templ, i)[j]));
            out.push_back(s);
        }
    return out;
}

template <class T>
Array2dT<T> Random(int w, int h, int seed, int top) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> u(0, top);
    std::vector<T> v(static_cast<std::size_t>(w) * h);
    for (T& e : v) e = static_cast<T>(u(rng));
    return Image<T>(w, h, v);
}

// Restores the thread-pool size a test changes.
class SADMapTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetThreadPoolSize(); }
    void TearDown() override { SetThreadPoolSize(saved_); }
    int saved_ = 1;
};

TEST_F(SADMapTest, HandWorked) {
    // uint8 255 everywhere against a 3 x 2 template of 0: 6 x 255 in every cell.
    const Array2dT<unsigned char> image = Filled<unsigned char>(5, 4, 255);
    const Array2dT<unsigned char> zero = Filled<unsigned char>(3, 2, 0);
    Array2dT<double> map = Filled<double>(3, 3, -1.0);
    SADMap(image, zero, map, 1);
    EXPECT_EQ(Read<double>(map), std::vector<double>(9, 1530.0));
    // A template as large as the image: one cell with the sum over the whole image.
    const Array2dT<float> f = Image<float>(2, 2, {1, -2, 3.5f, 4});
    const Array2dT<float> g = Image<float>(2, 2, {0, 2, 3, 1});
    Array2dT<double> one = Filled<double>(1, 1, -1.0);
    SADMap(f, g, one, 1);
    EXPECT_EQ(Read<double>(one), (std::vector<double>{1 + 4 + 0.5 + 3}));
    // A 1 x 1 template: |image - t| for every pixel.
    const Array2dT<unsigned short> u = Image<unsigned short>(3, 2, {0, 5, 10, 65535, 7, 3});
    const Array2dT<unsigned short> t = Image<unsigned short>(1, 1, {7});
    Array2dT<double> same = Filled<double>(3, 2, -1.0);
    SADMap(u, t, same, 1);
    EXPECT_EQ(Read<double>(same), (std::vector<double>{7, 2, 3, 65528, 0, 4}));
}

TEST_F(SADMapTest, TemplateCutFromTheImageIsZeroAtItsPlace) {
    const Array2dT<float> image = Random<float>(23, 17, 11, 1000);
    // The 5 x 4 block at (9, 6).
    Array2dT<float> block;
    image.GetRoiView(Roi2d<int>(9, 6, 5, 4), block);
    Array2dT<float> templ = Filled<float>(5, 4, 0.f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) RowOf<float>(templ, i)[j] = RowOf<float>(block, i)[j];
    Array2dT<double> map = Filled<double>(19, 14, -1.0);
    SADMap(image, templ, map, 1);
    const std::vector<double> got = Read<double>(map);
    EXPECT_EQ(got[6 * 19 + 9], 0.0);
    const std::vector<double> expected = Reference(image, templ);
    EXPECT_EQ(got, expected);
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (i != 6 * 19 + 9) {
            EXPECT_GT(got[i], 0.0) << i;
        }
    }
}

TEST_F(SADMapTest, SameResultWithOneAndFourThreads) {
    // Enough rows and columns for the range to be divided several times.
    const Array2dT<unsigned char> image = Random<unsigned char>(90, 75, 5, 255);
    const Array2dT<unsigned char> templ = Random<unsigned char>(7, 5, 6, 255);
    std::vector<double> results[2];
    const int threads[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(SetThreadPoolSize(threads[k]));
        Array2dT<double> map = Filled<double>(84, 71, -1.0);
        SADMap(image, templ, map, 1);
        results[k] = Read<double>(map);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[1], Reference(image, templ));
}

TEST_F(SADMapTest, OneColumnMaps) {
    // A template as wide as the image: a one-column map, split only by rows.
    ASSERT_TRUE(SetThreadPoolSize(4));
    const Array2dT<unsigned short> image = Random<unsigned short>(6, 60, 9, 4000);
    const Array2dT<unsigned short> templ = Random<unsigned short>(6, 3, 10, 4000);
    Array2dT<double> map = Filled<double>(1, 58, -1.0);
    SADMap(image, templ, map, 1);
    EXPECT_EQ(Read<double>(map), Reference(image, templ));
}

TEST_F(SADMapTest, ModesAndSizes) {
    const Array2dT<float> image = Filled<float>(4, 3, 1.f);
    const Array2dT<float> templ = Filled<float>(2, 2, 0.f);
    Array2dT<double> full = Filled<double>(5, 4, -1.0);   // (W + w - 1) x (H + h - 1)
    Array2dT<double> same = Filled<double>(4, 3, -1.0);   // W x H
    Array2dT<double> valid = Filled<double>(3, 2, -1.0);  // (W - w + 1) x (H - h + 1)
    EXPECT_EQ(ErrorOf([&] { SADMap(image, templ, full, 2); }), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf([&] { SADMap(image, templ, same, 2); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { SADMap(image, templ, same, 0); }), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf([&] { SADMap(image, templ, valid, 0); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { SADMap(image, templ, valid, 5); }), Msg("Illegal value"));
    EXPECT_EQ(ErrorOf([&] { SADMap(image, templ, same, -1); }), Msg("Illegal value"));
    EXPECT_EQ(Read<double>(same), std::vector<double>(12, -1.0));
    EXPECT_EQ(Read<double>(full), std::vector<double>(20, -1.0));
    // A template one column wider than the image: the expected map is 0 x 1, and any
    // empty map passes with nothing computed.
    const Array2dT<float> wide = Filled<float>(5, 3, 0.f);
    Array2dT<double> empty1(Size2d<int>(0, 1), C1), empty2(Size2d<int>(3, 0), C1);
    EXPECT_EQ(ErrorOf([&] { SADMap(image, wide, empty1, 1); }), "no exception");
    EXPECT_EQ(ErrorOf([&] { SADMap(image, wide, empty2, 1); }), "no exception");
    // Two columns wider: expected width -1 with height 1 is not empty.
    const Array2dT<float> wider = Filled<float>(6, 3, 0.f);
    EXPECT_EQ(ErrorOf([&] { SADMap(image, wider, empty1, 1); }), Msg("Sizes mismatch"));
}

TEST_F(SADMapTest, EmptyTemplateGivesZeros) {
    const Array2dT<unsigned char> image = Filled<unsigned char>(4, 3, 9);
    const Array2dT<unsigned char> none(Size2d<int>(0, 2), C1);
    Array2dT<double> map = Filled<double>(5, 2, -1.0);  // W + 1 wide, H - 1 high
    SADMap(image, none, map, 1);
    EXPECT_EQ(Read<double>(map), std::vector<double>(10, 0.0));
}

TEST_F(SADMapTest, FailedCellsAreReportedNotLeft) {
    // A template with a row step IPP refuses: every cell fails. The failure must be
    // raised after the run instead of leaving cells that read as results.
    ASSERT_TRUE(SetThreadPoolSize(4));
    const Array2dT<float> image = Filled<float>(40, 40, 1.f);
    Array2dT<float> templ = Filled<float>(3, 1, 1.f);
    templ.rowStep = 0;
    Array2dT<double> map = Filled<double>(38, 40, -1.0);
    EXPECT_EQ(ErrorOf([&] { SADMap(image, templ, map, 1); }), Msg("ippStsStepErr: Step value is not valid"));
}

}  // namespace
