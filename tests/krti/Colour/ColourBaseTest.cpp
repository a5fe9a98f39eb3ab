// The colour operator bases: block coverage, regions of different size, refused
// layouts, the float road of integer images with its encodings, unsupported codes, and
// one array as source and destination.
#include <gtest/gtest.h>

#include <atomic>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"
#include "NCT/ColorTransformation.h"

using namespace colour_test;

namespace {

// Adds 1 to every destination sample it converts and counts its blocks; its large
// memory figure makes the run cut the region into many blocks.
class CountingOp : public CColorTrans<float> {
public:
    using CColorTrans<float>::CColorTrans;
    std::atomic<int> blocks{0};
    int MemorySizePerRoi() override { return 1 << 16; }
    void Transform32f(const Array2dT<float>& s0, const Array2dT<float>&, const Array2dT<float>&, Array2dT<float>& d0,
                      Array2dT<float>& d1, Array2dT<float>& d2) override {
        ++blocks;
        for (int y = 0; y < s0.GetHeight(); ++y)
            for (int x = 0; x < s0.GetWidth(); ++x) {
                d0.GetRowData(y)[x] += 1.0f;
                d1.GetRowData(y)[x] = s0.GetRowData(y)[x];
                d2.GetRowData(y)[x] += 1.0f;
            }
    }
};

// Records the decoded first sample and writes (s0, s1 + add1, s2 + add2).
template <class T>
class ProbeOp : public CColorTrans<T> {
public:
    ProbeOp(const ArrayN& s, const ArrayN& d, eColorSpace in, eColorSpace out, float add1, float add2)
        : CColorTrans<T>(s, d, UnitWhitePoint, in, out), add1_(add1), add2_(add2) {}
    float seen[3] = {-1.0f, -1.0f, -1.0f};
    void Transform32f(const Array2dT<float>& s0, const Array2dT<float>& s1, const Array2dT<float>& s2,
                      Array2dT<float>& d0, Array2dT<float>& d1, Array2dT<float>& d2) override {
        seen[0] = s0.GetRowData(0)[0];
        seen[1] = s1.GetRowData(0)[0];
        seen[2] = s2.GetRowData(0)[0];
        for (int y = 0; y < s0.GetHeight(); ++y)
            for (int x = 0; x < s0.GetWidth(); ++x) {
                d0.GetRowData(y)[x] = s0.GetRowData(y)[x];
                d1.GetRowData(y)[x] = s1.GetRowData(y)[x] + add1_;
                d2.GetRowData(y)[x] = s2.GetRowData(y)[x] + add2_;
            }
    }

private:
    float add1_, add2_;
};

// An interleaved operator without kernels of its own.
class BareInterleaved : public COpInterleavePlanar<unsigned char> {
public:
    using COpInterleavePlanar<unsigned char>::COpInterleavePlanar;
};

}  // namespace

TEST(ColourBase, EveryPixelOnceInManyBlocks) {
    for (int threads : {1, 4}) {
        ScopedPool pool(threads);
        Array2dT<float> src = Planar<float>(333, 257, [](int x, int y, int) { return float(x + 1000 * y); });
        Array2dT<float> dst = Image<float>(340, 260, P3, -1.0f);
        CountingOp op(src, dst, UnitWhitePoint, CS_sRGB, CS_sRGB);
        op.Run();
        if (threads > 1) {
            EXPECT_GT(op.blocks.load(), 8);
        }
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 340; ++x) {
                const bool inside = x < 333 && y < 257;
                ASSERT_EQ(At(dst, x, y, 0), inside ? 0.0f : -1.0f) << x << "," << y;
                ASSERT_EQ(At(dst, x, y, 1), inside ? float(x + 1000 * y) : -1.0f);
            }
    }
}

TEST(ColourBase, RegionOrigins) {
    // Source region at (2, 1), destination region at (0, 3): positions count from each origin.
    Array2dT<float> srcMem = Planar<float>(6, 5, [](int x, int y, int) { return float(10 * y + x); });
    Array2dT<float> dstMem = Image<float>(4, 7, P3, -1.0f);
    Array2dT<float> src, dst;
    srcMem.GetRoiView(Roi2d<int>(2, 1, 3, 3), src);
    dstMem.GetRoiView(Roi2d<int>(0, 3, 3, 3), dst);
    CountingOp op(src, dst, UnitWhitePoint, CS_sRGB, CS_sRGB);
    op.Run();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(dstMem, x, y + 3, 1), float(10 * (y + 1) + x + 2));
    EXPECT_EQ(At(dstMem, 3, 3, 1), -1.0f);
    EXPECT_EQ(At(dstMem, 0, 2, 1), -1.0f);
}

TEST(ColourBase, Refusals) {
    ScopedPool pool(1);
    Array2dT<float> p3 = Image<float>(4, 3, P3), c3 = Image<float>(4, 3, C3), c1 = Image<float>(4, 3, C1);
    Array2dT<float> p3x = Image<float>(4, 3, P3X), small = Image<float>(3, 3, P3);
    const auto build = [](const Array2dT<float>& s, Array2dT<float>& d) {
        CountingOp op(s, d, UnitWhitePoint, CS_sRGB, CS_sRGB);
        op.Run();
    };
    EXPECT_EQ(ErrorOf([&] { build(p3, c3); }), Err("Unsupported channel type"));
    EXPECT_EQ(ErrorOf([&] { build(c1, c1); }), Err("Unsupported channel type"));
    EXPECT_EQ(ErrorOf([&] { build(p3x, p3x); }), Err("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { build(p3, small); }), Err("Region Size Error"));
    Array2dT<double> wrongType = Image<double>(4, 3, P3);
    EXPECT_EQ(ErrorOf([&] { CountingOp op(wrongType, wrongType, UnitWhitePoint, CS_sRGB, CS_sRGB); }),
              Err("Types mismatch"));

    // The interleaved base.
    Array2dT<unsigned char> u3 = Image<unsigned char>(4, 3, C3), up3 = Image<unsigned char>(4, 3, P3);
    Array2dT<unsigned char> u1 = Image<unsigned char>(4, 3, C1), u4 = Image<unsigned char>(4, 3, AC4);
    Array2dT<unsigned char> usmall = Image<unsigned char>(4, 2, P3);
    const auto bare = [](const Array2dT<unsigned char>& s, Array2dT<unsigned char>& d) {
        BareInterleaved op(s, d);
        op.Run();
    };
    EXPECT_EQ(ErrorOf([&] { bare(up3, up3); }), Err("missing function!"));
    EXPECT_EQ(ErrorOf([&] { bare(u3, u3); }), Err("missing function!"));
    EXPECT_EQ(ErrorOf([&] { CT_RGB2HSV_C3<unsigned char> op(u3, u3); op.Run(); }), Err("missing function!"));
    EXPECT_EQ(ErrorOf([&] { bare(up3, u3); }), Err("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { bare(u1, u1); }), Err("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { bare(u4, u4); }), Err("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { bare(up3, usmall); }), Err("Region Size Error"));
}

TEST(ColourBase, FloatRoadOfIntegerImages) {
    // 8-bit Lab: 255 arrives as L = 100, 128 as a = b = 0; a = 200 is stored as 255.
    Array2dT<unsigned char> lab = Pixels<unsigned char>({{255, 128, 128}});
    Array2dT<unsigned char> out = Image<unsigned char>(1, 1, P3, 7);
    ProbeOp<unsigned char> op(lab, out, CS_Lab, CS_Lab, 200.0f, 0.0f);
    op.Run();
    EXPECT_FLOAT_EQ(op.seen[0], 100.0f);
    EXPECT_EQ(op.seen[1], 0.0f);
    EXPECT_EQ(At(out, 0, 0, 0), 255);
    EXPECT_EQ(At(out, 0, 0, 1), 255);
    EXPECT_EQ(At(out, 0, 0, 2), 128);
    // 16-bit XYZ: 32768 arrives as 1.0; 2.5 is stored as 65535.
    Array2dT<unsigned short> xyz = Pixels<unsigned short>({{32768, 16384, 0}});
    Array2dT<unsigned short> xout = Image<unsigned short>(1, 1, P3);
    ProbeOp<unsigned short> op16(xyz, xout, CS_XYZ, CS_XYZ, 2.0f, 0.25f);
    op16.Run();
    EXPECT_EQ(op16.seen[0], 1.0f);
    EXPECT_EQ(op16.seen[1], 0.5f);
    EXPECT_EQ(At(xout, 0, 0, 0), 32768);
    EXPECT_EQ(At(xout, 0, 0, 1), 65535);
    EXPECT_EQ(At(xout, 0, 0, 2), 8192);
}

TEST(ColourBase, UnsupportedModesWriteNothing) {
    ScopedPool pool(1);
    for (int code : {5, 8, 9, 10}) {
        const auto cs = static_cast<eColorSpace>(code);
        Array2dT<unsigned char> src = Pixels<unsigned char>({{10, 20, 30}, {40, 50, 60}});
        Array2dT<unsigned char> dst = Image<unsigned char>(2, 1, P3, 7);
        EXPECT_EQ(ErrorOf([&] { ProbeOp<unsigned char> op(src, dst, cs, CS_sRGB, 0, 0); op.Run(); }),
                  Err("Unsupported mode"));
        EXPECT_EQ(ErrorOf([&] { ProbeOp<unsigned char> op(src, dst, CS_sRGB, cs, 0, 0); op.Run(); }),
                  Err("Unsupported mode"));
        Array2dT<unsigned short> s16 = Pixels<unsigned short>({{10, 20, 30}});
        Array2dT<unsigned short> d16 = Image<unsigned short>(1, 1, P3, 7);
        EXPECT_EQ(ErrorOf([&] { ProbeOp<unsigned short> op(s16, d16, CS_sRGB, cs, 0, 0); op.Run(); }),
                  Err("Unsupported mode"));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(At(dst, 0, 0, k), 7);
            EXPECT_EQ(At(dst, 1, 0, k), 7);
            EXPECT_EQ(At(d16, 0, 0, k), 7);
        }
    }
    // Float images do not look at the codes.
    Array2dT<float> f = Pixels<float>({{0.25f, 0.5f, 0.75f}});
    Array2dT<float> g = Image<float>(1, 1, P3);
    ProbeOp<float> op(f, g, static_cast<eColorSpace>(99), CS_xyL, 1.0f, 0.0f);
    op.Run();
    EXPECT_EQ(At(g, 0, 0, 1), 1.5f);
}

TEST(ColourBase, SameArrayAsSourceAndDestination) {
    const auto f = [](int x, int y, int k) { return static_cast<unsigned char>((37 * x + 11 * y + 80 * k) % 256); };
    Array2dT<unsigned char> a = Planar<unsigned char>(17, 9, f), b = Planar<unsigned char>(17, 9, f);
    Array2dT<unsigned char> out = Image<unsigned char>(17, 9, P3);
    Lab2Lch(a, out);
    Lab2Lch(b, b);
    EXPECT_TRUE(SameMemory(out, b));
    RGB2HSV(a, out);
    RGB2HSV(a, a);
    EXPECT_TRUE(SameMemory(out, a));
    const auto g = [](int x, int y, int k) { return ((x * 7 + y * 3 + k * 5) % 11) / 10.0; };
    Array2dT<double> d = Planar<double>(13, 6, g), e = Planar<double>(13, 6, g), r = Image<double>(13, 6, P3);
    HSV2RGB(d, r);
    HSV2RGB(e, e);
    EXPECT_TRUE(SameMemory(r, e));
}

TEST(ColourBase, Names) {
    const std::vector<std::pair<int, const char*>> names = {
        {0, "sRGB"}, {1, "Lab"},   {2, "uvL"},   {3, "XYZ"},  {4, "xyl"},    {5, "Unknow"}, {6, "Lch"},
        {7, "HSV"},  {8, "CYMK"},  {9, "u'v'L"}, {10, "Gray"}, {11, "Unknow"}, {-1, "Unknow"}, {12, "Unknow"}};
    for (const auto& n : names) EXPECT_STREQ(ColorSpaceName(static_cast<eColorSpace>(n.first)), n.second);
    EXPECT_EQ(UnitWhitePoint[0], 1.0);
    EXPECT_EQ(UnitWhitePoint[2], 1.0);
}
