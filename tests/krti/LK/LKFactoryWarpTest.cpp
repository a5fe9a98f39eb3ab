// Model-type codes, factories and parameter conversions; the alignment warps of
// every model class (the identity reproduces the source, a unit shift moves it by
// one pixel, results equal for 1 and 4 threads); the per-row projective fit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <type_traits>
#include <memory>
#include <random>

#include "LK/LKModel.h"
#include "LKTestSupport.h"
#include "PModel/PModel.h"

using namespace lktest;

namespace {

TEST(LKFactories, CodesCountsAndClasses) {
    const int counts[14] = {2, 1, 1, 3, 4, 5, 6, 8, -1, 12, 20, 30, 0, -1};
    for (int code = 0; code <= 13; ++code) {
        if (counts[code] < 0) {
            EXPECT_EQ(ErrorOf([&] { GetModelParameterCount(code); }), Msg("Unsupported value")) << code;
            EXPECT_EQ(ErrorOf([&] { CreateParametrizedModel(code, 0); }), Msg("Unsupported value")) << code;
            EXPECT_EQ(ErrorOf([&] { CreateLKModel(code, 0); }), Msg("Unsupported value")) << code;
            continue;
        }
        EXPECT_EQ(GetModelParameterCount(code), counts[code]);
        std::unique_ptr<ParametrizedModel, void (*)(ParametrizedModel*)> m(
            CreateParametrizedModel(code, counts[code]), DeleteParametrizedModel);
        EXPECT_FALSE(m->CheckRank);
        if (code != 12) {
            EXPECT_EQ(m->GetNumberOfParameters(), counts[code]);
        }
        const bool isLK = dynamic_cast<LKModel*>(m.get()) != nullptr;
        EXPECT_EQ(isLK, code <= 7 && code != 5) << code;
        if (isLK) {
            AutoPtr<LKModel> lk = CreateLKModel(code, counts[code]);
            EXPECT_EQ(lk->GetNumberOfParameters(), counts[code]);
            EXPECT_EQ(lk->OffsetX, 0.0);
        } else {
            EXPECT_EQ(ErrorOf([&] { CreateLKModel(code, counts[code]); }), Msg("Unsupported value")) << code;
        }
    }
    EXPECT_NE(dynamic_cast<LKTranslate*>(AutoPtr<LKModel>(CreateLKModel(0, 2)).operator->()), nullptr);
    std::unique_ptr<ParametrizedModel, void (*)(ParametrizedModel*)> pw(CreateParametrizedModel(12, 77),
                                                                        DeleteParametrizedModel);
    EXPECT_NE(dynamic_cast<LKPicewiseAffine*>(pw.get()), nullptr);
    DeleteParametrizedModel(nullptr);
}

TEST(LKFactories, CountMismatchTexts) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "Translation model needs 2 parameters"},  {1, "Rotation model needs 1 parameter"},
                 {2, "Scaling model needs 1 parameter"},        {3, "Rigid model needs 3 parameters"},
                 {4, "Linear Conformal model needs 4 parameters"}, {5, "Similarity model needs 5 parameters"},
                 {6, "Affine model needs 6 parameters"},        {7, "Projective model needs 8 parameters"},
                 {9, "Quadratic model needs 12 parameters"},    {10, "Cubic model needs 20 parameters"},
                 {11, "Quartic model needs 30 parameters"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { CreateParametrizedModel(c.code, 3 == GetModelParameterCount(c.code) ? 4 : 3); }),
                  Msg(c.text));
        if (c.code <= 7 && c.code != 5) {
            EXPECT_EQ(ErrorOf([&] { CreateLKModel(c.code, 99); }), Msg(c.text));
        }
    }
}

TEST(LKConversions, MatricesAndAlignmentRoundTrips) {
    Array2dT<double> M, S;
    ParametersToMatrix(4, Vec<double>({90, 2, 5, 7}), M, S);
    const double expected4[9] = {0, 2, 5, -2, 0, 7, 0, 0, 1};
    ASSERT_EQ(M.GetWidth(), 3);
    ASSERT_EQ(M.GetHeight(), 3);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(M.GetRowData(k / 3)[k % 3], expected4[k], 1e-15) << k;
    EXPECT_EQ(S.GetWidth(), 3);
    ParametersToMatrix(5, Vec<double>({0, 2, 5, 7, -1}), M, S);
    EXPECT_EQ(Values(M), (std::vector<double>{-2, 0, 5, 0, 2, 7, 0, 0, 1}));
    ParametersToMatrix(6, Vec<double>({1, 2, 3, 4, 5, 6}), M, S);
    EXPECT_EQ(Values(M), (std::vector<double>{1, 2, 3, 4, 5, 6, 0, 0, 1}));
    ParametersToMatrix(7, Vec<double>({1, 2, 3, 4, 5, 6, 7, 8}), M, S);
    EXPECT_EQ(Values(M), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
    std::vector<double> twelve(12);
    for (int k = 0; k < 12; ++k) twelve[k] = k;
    ParametersToMatrix(9, Vec<double>(twelve), M, S);
    EXPECT_EQ(M.GetWidth(), 6);
    EXPECT_EQ(M.GetHeight(), 2);
    EXPECT_EQ(Values(M), twelve);
    Array2dT<double> untouched = Img<double>(1, 1, {5});
    ParametersToMatrix(2, Vec<double>({3}), untouched, S);
    EXPECT_EQ(Values(untouched), (std::vector<double>{5}));
    for (int code : {8, 12, 13, -1})
        EXPECT_EQ(ErrorOf([&] { ParametersToMatrix(code, Vec<double>(std::vector<double>(30, 0.0)), M, S); }),
                  Msg("Unsupported value"));

    VectorNT<double> s = Vec<double>({2});
    ToAlignmentParameters(2, s);
    EXPECT_DOUBLE_EQ(s.GetData()[0], -0.5);
    FromAlignmentParameters(2, s);
    EXPECT_DOUBLE_EQ(s.GetData()[0], 2);
    VectorNT<double> r = Vec<double>({90, 4, 5});
    ToAlignmentParameters(3, r);
    EXPECT_NEAR(r.GetData()[0], -3.14159265358979323846 / 2, 1e-15);
    EXPECT_EQ(r.GetData()[1], 4.0);
    VectorNT<double> a = Vec<double>({1.5, 2, 3, 4, 0.5, 6});
    ToAlignmentParameters(6, a);
    EXPECT_EQ(Values(a), (std::vector<double>{-0.5, 4, 6, 2, 0.5, 3}));
    for (int code : {0, 1, 2, 3, 4, 6, 7}) {
        std::vector<double> p = {1.25, 0.75, 3, -2, 1.5, 0.25, 0.01, -0.02};
        p.resize(static_cast<std::size_t>(GetModelParameterCount(code)));
        VectorNT<double> v = Vec<double>(p);
        ToAlignmentParameters(code, v);
        FromAlignmentParameters(code, v);
        const std::vector<double> back = Values(v);
        for (std::size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(back[k], p[k], 1e-14) << code;
    }
    VectorNT<double> five(5);
    EXPECT_EQ(ErrorOf([&] { ToAlignmentParameters(5, five); }), Msg("Unsupported value"));
    EXPECT_EQ(ErrorOf([&] { FromAlignmentParameters(9, five); }), Msg("Unsupported value"));
}

TEST(LKFindIndices, PositionsAtOrBelowTheThreshold) {
    VectorNT<int> list;
    const float nan = std::nanf("");
    EXPECT_EQ(FindIndices(Vec<float>({0.5f, 0, 3, -1, nan}), list, 0.5f), 3);
    EXPECT_EQ(Values(list), (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(FindIndices(Vec<double>({2, 3}), list, 1.0), 0);
    EXPECT_EQ(list.GetLength(), 0);
}

// ---- Warps ------------------------------------------------------------------------------

struct WarpCase {
    const char* name;
    std::function<LKModel*()> make;
    std::vector<double> identity, shift;  // shift: destination x shows source x + 1
    bool shiftByOffset;
};

std::vector<WarpCase> WarpCases() {
    return {{"translate", [] { return new LKTranslate(); }, {0, 0}, {1, 0}, false},
            {"rotate", [] { return new LKRotate(); }, {0}, {0}, true},
            {"scale", [] { return new LKScale(); }, {0}, {0}, true},
            {"rigid", [] { return new LKRigid(); }, {0, 0, 0}, {0, 1, 0}, false},
            {"conformal", [] { return new LKLConformal(); }, {0, 0, 0, 0}, {0, 0, 1, 0}, false},
            {"affine", [] { return new LKAffine(); }, {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, false},
            {"homography", [] { return new LKHomography(); }, std::vector<double>(8, 0.0),
             {0, 0, 1, 0, 0, 0, 0, 0}, false}};
}

template <class T>
Array2dT<T> Pattern(int w, int h) {
    Array2dT<T> a(Size2d<int>(w, h), C1);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) a.GetRowData(i)[j] = static_cast<T>((j * 7 + i * 13) % 50 + 3);
    return a;
}

template <class T>
Array2dT<T> RunWarp(const LKModel& m, const Array2dT<T>& src, const std::vector<double>& p) {
    Array2dT<T> dst(src.GetRoiSize(), C1);
    dst.Set(T(0));
    VectorNT<double> v = Vec<double>(p);
    if constexpr (std::is_same_v<T, float>)
        m.Warp(src, dst, v.GetData());
    else
        m.Warp(src, dst, v);
    return dst;
}

template <class T>
void CheckWarps() {
    const int w = 17, h = 11;
    Array2dT<T> src = Pattern<T>(w, h);
    for (const WarpCase& c : WarpCases()) {
        std::unique_ptr<LKModel> m(c.make());
        std::vector<double> one, four;
        {
            ScopedPool pool(1);
            one = Values(RunWarp(*m, src, c.identity));
        }
        {
            ScopedPool pool(4);
            four = Values(RunWarp(*m, src, c.identity));
        }
        EXPECT_EQ(one, four) << c.name;
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                EXPECT_NEAR(one[static_cast<std::size_t>(i * w + j)], src.GetRowData(i)[j], 1e-4)
                    << c.name << " " << i << " " << j;

        if (c.shiftByOffset) m->OffsetX = 1.0;
        Array2dT<T> moved = RunWarp(*m, src, c.shift);
        for (int i = 0; i < h; ++i)
            for (int j = 0; j + 1 < w; ++j)
                EXPECT_NEAR(moved.GetRowData(i)[j], src.GetRowData(i)[j + 1], 1e-4) << c.name << " " << i << " " << j;
    }
}

TEST(LKWarps, IdentityReproducesAndUnitShiftMoves) {
    CheckWarps<float>();
    CheckWarps<unsigned char>();
    CheckWarps<unsigned short>();
}

TEST(LKWarps, TranslationSamplesHalfWayFromTheOffset) {
    LKTranslate m;
    m.OffsetX = 10;
    m.OffsetY = 20;
    Array2dT<float> src(Size2d<int>(40, 40), C1);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) src.GetRowData(i)[j] = static_cast<float>(j + 100 * i);
    Array2dT<float> dst(Size2d<int>(5, 5), C1);
    VectorNT<double> p = Vec<double>({0.5, 0});
    m.Warp(src, dst, p);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(dst.GetRowData(i)[j], 10.5 + j + 100 * (20 + i), 1e-3);
}

TEST(LKWarps, ScaleKeepsTheCentre) {
    LKScale m;
    Array2dT<float> src(Size2d<int>(100, 100), C1);
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) src.GetRowData(i)[j] = static_cast<float>(j + i);
    Array2dT<float> dst(Size2d<int>(100, 100), C1);
    dst.Set(-1.0f);
    VectorNT<double> p = Vec<double>({1});  // factor 1/2
    m.Warp(src, dst, p);
    // Destination (49.5, 49.5) shows the source centre; a step of one pixel is two.
    EXPECT_NEAR(dst.GetRowData(49)[49] + dst.GetRowData(50)[50], 2 * 99.0, 1.0);
    EXPECT_NEAR(dst.GetRowData(50)[51] - dst.GetRowData(50)[50], 2.0, 0.01);
}

// ---- Per-row projective fits ------------------------------------------------------------

TEST(PHomographyRows, RowsEqualSeparateFitsAndMasksWork) {
    const int w = 16, h = 6;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(0, 4), e(-0.02f, 0.02f);
    Array2dT<float> X(Size2d<int>(w, h), C1), Y(Size2d<int>(w, h), C1), U(Size2d<int>(w, h), C1),
        V(Size2d<int>(w, h), C1), P(Size2d<int>(8, h), C1);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const float x = i == 3 ? 1.0f : d(rng), y = i == 3 ? 2.0f : d(rng);  // row 3: one point repeated
            const float wgt = 0.01f * x - 0.02f * y + 1;
            X.GetRowData(i)[j] = x;
            Y.GetRowData(i)[j] = y;
            U.GetRowData(i)[j] = (1.1f * x + 0.1f * y + i) / wgt + e(rng);
            V.GetRowData(i)[j] = (-0.1f * x + 0.9f * y - 1) / wgt + e(rng);
        }
    // Row 0: the unit square's corners on themselves.
    const float sx[4] = {0, 1, 1, 0}, sy[4] = {0, 0, 1, 1};
    for (int j = 0; j < w; ++j) {
        X.GetRowData(0)[j] = U.GetRowData(0)[j] = sx[j % 4];
        Y.GetRowData(0)[j] = V.GetRowData(0)[j] = sy[j % 4];
    }
    VectorNT<unsigned char> M(h);
    M.Set(255);
    M.GetData()[5] = 0;
    PHomography ph;
    ph.FitRows(X, Y, U, V, P, M);
    const std::vector<unsigned char> mask(M.GetData(), M.GetData() + h);
    EXPECT_EQ(mask, (std::vector<unsigned char>{255, 255, 255, 0, 255, 0}));
    const double identity[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(P.GetRowData(0)[k], identity[k], 1e-5);
    for (int i : {3, 5})
        for (int k = 0; k < 8; ++k) EXPECT_EQ(P.GetRowData(i)[k], 0.0f);
    for (int i : {1, 2, 4}) {
        VectorNT<float> a(w), b(w), c(w), f(w);
        for (int j = 0; j < w; ++j) {
            a.GetData()[j] = X.GetRowData(i)[j];
            b.GetData()[j] = Y.GetRowData(i)[j];
            c.GetData()[j] = U.GetRowData(i)[j];
            f.GetData()[j] = V.GetRowData(i)[j];
        }
        VectorNT<double> p(8);
        ph.Fit(a, b, c, f, p);
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(P.GetRowData(i)[k], p.GetData()[k], 2e-3 * (1 + std::fabs(p.GetData()[k]))) << i << " " << k;
    }
    LKHomography lk;
    Array2dT<float> P2(Size2d<int>(8, h), C1);
    VectorNT<unsigned char> M2(h);
    M2.Set(255);
    M2.GetData()[5] = 0;
    lk.FitRows(X, Y, U, V, P2, M2);
    EXPECT_EQ(Values(P2), Values(P));

    // Nothing to solve: zeros and a cleared mask.
    M.Set(0);
    ph.FitRows(X, Y, U, V, P, M);
    EXPECT_EQ(Values(P), std::vector<double>(8 * h, 0.0));

    VectorNT<unsigned char> shortMask(h - 1);
    EXPECT_EQ(ErrorOf([&] { ph.FitRows(X, Y, U, V, P, shortMask); }), Msg("Sizes mismatch: Src, SrcDst"));
    Array2dT<float> wide(Size2d<int>(9, h), C1);
    EXPECT_EQ(ErrorOf([&] { ph.FitRows(X, Y, U, V, wide, M); }), Msg("Sizes mismatch"));
    Array2dT<float> shortRows(Size2d<int>(w - 1, h), C1);
    EXPECT_EQ(ErrorOf([&] { ph.FitRows(X, Y, shortRows, V, P, M); }), Msg("sizes mismatch"));
}

}  // namespace
