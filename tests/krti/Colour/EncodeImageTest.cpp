// Colour-value encodings: the edge values of every encoding, the unsupported codes,
// the re-encodings between 8 and 16 bits (XYZ keeps its value), size refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "ColourTestUtil.h"
#include "NCT/EncodeImage.h"

using namespace colour_test;

namespace {

// Encodes one value per plane (floating to integer) and returns the three samples.
template <class Ti, class To>
std::array<To, 3> Convert(std::array<Ti, 3> v, int code) {
    Array2dT<Ti> s1 = Plane<Ti>(1, 1, {v[0]}), s2 = Plane<Ti>(1, 1, {v[1]}), s3 = Plane<Ti>(1, 1, {v[2]});
    Array2dT<To> d1 = Image<To>(1, 1, C1), d2 = Image<To>(1, 1, C1), d3 = Image<To>(1, 1, C1);
    EncodeColorPlanes(s1, s2, s3, d1, d2, d3, static_cast<eColorSpace>(code));
    return {d1.GetRowData(0)[0], d2.GetRowData(0)[0], d3.GetRowData(0)[0]};
}

using U8 = unsigned char;
using U16 = unsigned short;

}  // namespace

TEST(Encode, EncodableCodes) {
    const std::vector<std::pair<int, bool>> cases = {{0, true},  {1, true},  {2, true},  {3, true},
                                                     {4, true},  {5, false}, {6, true},  {7, true},
                                                     {8, false}, {9, false}, {10, false}, {32, false},
                                                     {-1, false}, {39, false}};
    for (const auto& c : cases) EXPECT_EQ(IsEncodableColorSpace(static_cast<eColorSpace>(c.first)), c.second) << c.first;
}

TEST(Encode, FloatToIntegerEdgeValues) {
    struct Case {
        int code;
        std::array<float, 3> v;
        std::array<int, 3> q8;
        std::array<int, 3> q16;
    };
    const std::vector<Case> cases = {
        {1, {100.0f, -128.0f, 0.0f}, {255, 0, 128}, {65280, 0, 32768}},
        {1, {0.0f, 127.0f, 127.6f}, {0, 255, 255}, {0, 65280, 65434}},
        {3, {1.0f, 1.99997f, 2.0f}, {255, 255, 255}, {32768, 65535, 65535}},
        {2, {100.0f, 220.0f, 116.0f}, {255, 255, 255}, {65535, 65535, 65535}},
        {2, {0.0f, -134.0f, -140.0f}, {0, 0, 0}, {0, 0, 0}},
        {0, {1.2f, -0.1f, 0.5f}, {255, 0, 128}, {65535, 0, 32768}},
        {7, {1.0f, 0.0f, std::nanf("")}, {255, 0, 0}, {65535, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto q8 = Convert<float, U8>(c.v, c.code);
        const auto q16 = Convert<float, U16>(c.v, c.code);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(q8[k], c.q8[k]) << "code " << c.code << " plane " << k;
            EXPECT_EQ(q16[k], c.q16[k]) << "code " << c.code << " plane " << k;
        }
    }
    // The double road narrows to single precision before rounding.
    const auto d8 = Convert<double, U8>({100.0, -128.0, 0.0}, 1);
    EXPECT_EQ(d8[0], 255);
    EXPECT_EQ(d8[1], 0);
    EXPECT_EQ(d8[2], 128);
}

// Floating rows are encoded several samples at a time: every lane and the tail must
// give the nearest integer (ties to even) of the encoded value, formed in the row's
// precision and narrowed to single first, saturated, NaN 0.
template <class W>
void CheckEncodedRows() {
    const std::vector<W> special = {W(std::nan("")), -std::numeric_limits<W>::infinity(),
                                    std::numeric_limits<W>::infinity(), W(-0.0), W(0), W(0.5), W(1.5), W(2.5),
                                    W(127.5), W(254.5), W(255.49), W(255.5), W(32767.5), W(65534.5), W(65535.4),
                                    W(65535.5), W(1e30), W(-1e30), W(-0.49), W(-128), W(127), W(-127.5),
                                    // a double just above a half: single precision makes it the half
                                    W(126.5 + 1e-12)};
    const int w = 53;  // three blocks of sixteen and a tail of five
    for (int shiftStart = 0; shiftStart < 4; ++shiftStart) {
        std::vector<W> row(w);
        for (int x = 0; x < w; ++x)
            row[x] = (x + shiftStart) % 3 == 0 ? special[(x + shiftStart) % special.size()]
                                               : W((x * 7919 + shiftStart * 104729) % 70000) / W(7) - W(300);
        // Plane 0 of code 0 scales by the top value; plane 1 of Lab adds 128 (8-bit) and
        // scales by 256 (16-bit).
        auto expect = [](W v, W offset, W factor, double top) {
            W u = v;
            if (offset != W(0)) u = u + offset;
            if (factor != W(1)) u = u * factor;
            const float t = static_cast<float>(u);
            if (std::isnan(t) || t <= 0.0f) return 0.0;
            if (t >= top) return top;
            const double fl = std::floor(double(t)), frac = double(t) - fl;
            if (frac > 0.5 || (frac == 0.5 && std::fmod(fl, 2.0) != 0.0)) return std::min(fl + 1.0, top);
            return fl;
        };
        Array2dT<W> s1 = Plane<W>(w, 1, row), s2 = s1, s3 = s1;
        Array2dT<U8> a1 = Image<U8>(w, 1, C1), a2 = Image<U8>(w, 1, C1), a3 = Image<U8>(w, 1, C1);
        Array2dT<U16> b1 = Image<U16>(w, 1, C1), b2 = Image<U16>(w, 1, C1), b3 = Image<U16>(w, 1, C1);
        for (int code : {0, 1}) {
            EncodeColorPlanes(s1, s2, s3, a1, a2, a3, static_cast<eColorSpace>(code));
            EncodeColorPlanes(s1, s2, s3, b1, b2, b3, static_cast<eColorSpace>(code));
            for (int x = 0; x < w; ++x) {
                const W v = row[x];
                if (code == 0) {
                    EXPECT_EQ(a1.GetRowData(0)[x], expect(v, W(0), W(255), 255.0)) << x << " " << v;
                    EXPECT_EQ(b1.GetRowData(0)[x], expect(v, W(0), W(65535), 65535.0)) << x << " " << v;
                } else {
                    EXPECT_EQ(a2.GetRowData(0)[x], expect(v, W(128), W(1), 255.0)) << x << " " << v;
                    EXPECT_EQ(b2.GetRowData(0)[x], expect(v, W(128), W(256), 65535.0)) << x << " " << v;
                }
            }
        }
    }
}

TEST(Encode, FloatingRowsEveryLaneAndTail) {
    CheckEncodedRows<float>();
    CheckEncodedRows<double>();
}

// 8-bit codes into single values (sixteen lanes at a time, the tail one by one): every
// code, on rows whose widths leave tails of every length, against the decoding written
// out here in single precision (value x factor, then + offset, each rounded once).
TEST(Encode, EveryByteCodeDecodedLikeOneAtATime) {
    struct Case {
        int code, plane;
        double factor, offset;
    };
    const Case cases[] = {{0, 0, 1.0 / 255.0, 0}, {1, 0, 100.0 / 255.0, 0}, {1, 1, 1.0, -128.0},
                          {2, 1, 354.0 / 255.0, -134.0}, {3, 2, 1.0 / 255.0, 0}};
    for (int w : {1, 15, 16, 17, 31, 256, 263}) {
        std::vector<U8> codes(static_cast<std::size_t>(w) * 2);
        for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<U8>((i * 37 + i / 256) % 256);
        Array2dT<U8> p = Plane<U8>(w, 2, codes);
        Array2dT<float> d[3] = {Image<float>(w, 2, C1), Image<float>(w, 2, C1), Image<float>(w, 2, C1)};
        for (const Case& c : cases) {
            EncodeColorPlanes(p, p, p, d[0], d[1], d[2], static_cast<eColorSpace>(c.code));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < w; ++x) {
                    float want = static_cast<float>(codes[static_cast<std::size_t>(y) * w + x]);
                    if (c.factor != 1.0) want = want * static_cast<float>(c.factor);
                    if (c.offset != 0.0) want = want + static_cast<float>(c.offset);
                    ASSERT_EQ(d[c.plane].GetRowData(y)[x], want) << "code " << c.code << ", width " << w << ", x " << x;
                }
        }
    }
}

TEST(Encode, IntegerToFloatEdgeValues) {
    const auto lab16 = Convert<U16, float>({65535, 32768, 65535}, 1);
    EXPECT_FLOAT_EQ(lab16[0], 100.390625f);
    EXPECT_EQ(lab16[1], 0.0f);
    EXPECT_EQ(lab16[2], 127.99609375f);
    const auto xyz16 = Convert<U16, float>({32768, 65535, 0}, 3);
    EXPECT_EQ(xyz16[0], 1.0f);
    EXPECT_FLOAT_EQ(xyz16[1], 65535.0f / 32768.0f);
    const auto lab8 = Convert<U8, double>({255, 128, 0}, 1);
    EXPECT_NEAR(lab8[0], 100.0, 1e-12);
    EXPECT_EQ(lab8[1], 0.0);
    EXPECT_EQ(lab8[2], -128.0);
    const auto luv8 = Convert<U8, float>({255, 255, 0}, 2);
    EXPECT_FLOAT_EQ(luv8[0], 100.0f);
    EXPECT_FLOAT_EQ(luv8[1], 220.0f);
    EXPECT_FLOAT_EQ(luv8[2], -140.0f);
}

// 8-bit Lab storage: L x 255/100, a + 128, b + 128, the common 8-bit Lab convention.
TEST(Encode, EightBitLabConvention) {
    const std::vector<std::array<float, 3>> labs = {{40.0f, -20.0f, 30.0f}, {80.0f, 5.0f, -60.0f}, {20.0f, 0.0f, 0.0f}};
    for (const auto& lab : labs) {
        const auto q = Convert<float, U8>(lab, 1);
        EXPECT_EQ(q[0], static_cast<int>(std::lround(lab[0] * 255.0 / 100.0)));
        EXPECT_EQ(q[1], static_cast<int>(lab[1]) + 128);
        EXPECT_EQ(q[2], static_cast<int>(lab[2]) + 128);
        const auto back = Convert<U8, float>(q, 1);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], lab[k], 1e-4);
    }
}

TEST(Encode, ReencodeBetweenWidths) {
    for (int code : {0, 2, 4, 6, 7}) {
        const auto up = Convert<U8, U16>({255, 128, 0}, code);
        EXPECT_EQ(up[0], 65535);
        EXPECT_EQ(up[1], 32896);
        EXPECT_EQ(up[2], 0);
        const auto down = Convert<U16, U8>({65535, 32896, 128}, code);
        EXPECT_EQ(down[0], 255);
        EXPECT_EQ(down[1], 128);
        EXPECT_EQ(down[2], 0);
    }
    const auto labUp = Convert<U8, U16>({255, 128, 1}, 1);
    EXPECT_EQ(labUp[0], 65280);
    EXPECT_EQ(labUp[1], 32768);
    EXPECT_EQ(labUp[2], 256);
    const auto labDown = Convert<U16, U8>({65535, 128, 384}, 1);
    EXPECT_EQ(labDown[0], 255);
    EXPECT_EQ(labDown[1], 0);  // 0.5: half to even
    EXPECT_EQ(labDown[2], 2);  // 1.5: half to even
    // XYZ keeps its value: 8-bit 1.0 is the 16-bit 1.0, the same as decoding and encoding.
    const auto xyzUp = Convert<U8, U16>({255, 0, 51}, 3);
    const auto viaFloat = Convert<float, U16>(Convert<U8, float>({255, 0, 51}, 3), 3);
    EXPECT_EQ(xyzUp[0], 32768);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(xyzUp[k], viaFloat[k]);
    const auto xyzDown = Convert<U16, U8>({32768, 65535, 6554}, 3);
    EXPECT_EQ(xyzDown[0], 255);
    EXPECT_EQ(xyzDown[1], 255);
    EXPECT_EQ(xyzDown[2], 51);
}

TEST(Encode, XYZPlane) {
    Array2dT<U8> q8 = Plane<U8>(2, 1, {255, 51});
    Array2dT<U16> q16 = Image<U16>(2, 1, C1);
    EncodeXYZPlane(q8, q16);
    EXPECT_EQ(q16.GetRowData(0)[0], 32768);
    Array2dT<U8> back = Image<U8>(2, 1, C1);
    EncodeXYZPlane(q16, back);
    EXPECT_EQ(back.GetRowData(0)[0], 255);
    EXPECT_EQ(back.GetRowData(0)[1], 51);
    Array2dT<double> v = Image<double>(2, 1, C1);
    EncodeXYZPlane(q16, v);
    EXPECT_EQ(v.GetRowData(0)[0], 1.0);
    Array2dT<float> f = Plane<float>(2, 1, {2.5f, 0.25f});
    EncodeXYZPlane(f, q16);
    EXPECT_EQ(q16.GetRowData(0)[0], 65535);
    EXPECT_EQ(q16.GetRowData(0)[1], 8192);
}

TEST(Encode, UnsupportedCodesLeaveDestinationsAlone) {
    for (int code : {5, 8, 9, 10, -1, 64}) {
        Array2dT<float> f1 = Plane<float>(1, 1, {0.5f}), f2 = f1, f3 = f1;
        Array2dT<U8> q1 = Image<U8>(1, 1, C1, 7), q2 = Image<U8>(1, 1, C1, 7), q3 = Image<U8>(1, 1, C1, 7);
        Array2dT<U16> w1 = Image<U16>(1, 1, C1, 7), w2 = Image<U16>(1, 1, C1, 7), w3 = Image<U16>(1, 1, C1, 7);
        const auto code_ = static_cast<eColorSpace>(code);
        EXPECT_EQ(ErrorOf([&] { EncodeColorPlanes(f1, f2, f3, q1, q2, q3, code_); }), Err("Unsupported mode"));
        EXPECT_EQ(ErrorOf([&] { EncodeColorPlanes(q1, q2, q3, w1, w2, w3, code_); }), Err("Unsupported mode"));
        Array2dT<float> g1 = Image<float>(1, 1, C1, 9.0f), g2 = g1, g3 = g1;
        EXPECT_EQ(ErrorOf([&] { EncodeColorPlanes(q1, q2, q3, g1, g2, g3, code_); }), Err("Unsupported mode"));
        EXPECT_EQ(q1.GetRowData(0)[0], 7);
        EXPECT_EQ(w1.GetRowData(0)[0], 7);
        EXPECT_EQ(g1.GetRowData(0)[0], 9.0f);
        // Copies, widening and narrowing do not look at the code.
        Array2dT<double> d1 = Image<double>(1, 1, C1), d2 = Image<double>(1, 1, C1), d3 = Image<double>(1, 1, C1);
        EncodeColorPlanes(f1, f2, f3, d1, d2, d3, code_);
        EXPECT_EQ(d1.GetRowData(0)[0], 0.5);
        EncodeColorPlanes(q1, q2, q3, q1, q2, q3, code_);
    }
}

TEST(Encode, SizeRefusalsAndEmptyPlanes) {
    Array2dT<float> s1 = Image<float>(3, 2, C1, 1.0f), s2 = Image<float>(2, 2, C1, 1.0f), s3 = s1;
    Array2dT<U8> d1 = Image<U8>(3, 2, C1, 7), d2 = Image<U8>(2, 2, C1, 7), d3 = Image<U8>(3, 2, C1, 7);
    // Encoding compares every plane with plane 1: plane 1 is written, then the refusal.
    EXPECT_EQ(ErrorOf([&] { EncodeColorPlanes(s1, s2, s3, d1, d2, d3, CS_sRGB); }), Err("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(d1.GetRowData(0)[0], 255);
    EXPECT_EQ(d2.GetRowData(0)[0], 7);
    // Decoding accepts planes of different sizes, each the size of its destination.
    Array2dT<float> f1 = Image<float>(3, 2, C1), f2 = Image<float>(2, 2, C1), f3 = Image<float>(3, 2, C1);
    EncodeColorPlanes(d1, d2, d3, f1, f2, f3, CS_sRGB);
    EXPECT_EQ(f1.GetRowData(0)[0], 1.0f);
    Array2dT<float> wrong = Image<float>(3, 3, C1);
    EXPECT_EQ(ErrorOf([&] { EncodeColorPlanes(d1, d2, d3, wrong, f2, f3, CS_sRGB); }), Err("Sizes mismatch"));
    // Empty planes: nothing to do, no error.
    Array2dT<float> e1 = Image<float>(0, 5, C1), e2 = e1, e3 = e1;
    Array2dT<U16> o1 = Image<U16>(7, 0, C1), o2 = o1, o3 = o1;
    EncodeColorPlanes(e1, e2, e3, o1, o2, o3, CS_Lab);
    EncodeColorPlanes(o1, o2, o3, e1, e2, e3, CS_Lab);
}
