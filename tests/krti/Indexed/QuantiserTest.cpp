// CQ (variance-based quantiser), CMUnique (colour-map compaction) and SelectByMask,
// against hand-worked cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/VectorOp.h"
#include "Exception.h"
#include "mex/RGB2Ind/CMUnique.h"
#include "mex/RGB2Ind/CQ.h"

namespace {

struct Quantised {
    int k = 0;
    std::vector<std::vector<int>> colours;
    std::vector<int> labels;
};

Quantised RunCq(const std::vector<std::vector<int>>& pixels, int k) {
    const int p = static_cast<int>(pixels.size());
    Array2dT<unsigned char> colours(Size2d<int>(p, 3), C1);
    for (int i = 0; i < p; ++i)
        for (int c = 0; c < 3; ++c) colours.GetRowData(c)[i] = static_cast<unsigned char>(pixels[i][c]);
    Array2dT<unsigned char> map;
    VectorNT<unsigned short> labels(p);
    CQ quantiser;
    quantiser.Quantize(colours, k, map, labels);
    Quantised q;
    q.k = k;
    EXPECT_EQ(map.GetWidth(), k);
    for (int j = 0; j < k; ++j) q.colours.push_back({map.GetRowData(0)[j], map.GetRowData(1)[j], map.GetRowData(2)[j]});
    for (int i = 0; i < p; ++i) q.labels.push_back(labels.GetData()[i]);
    return q;
}

TEST(Quantiser, HandWorkedCases) {
    Quantised q = RunCq({{10, 20, 30}, {21, 40, 61}, {200, 100, 0}}, 1);
    EXPECT_EQ(q.k, 1);
    EXPECT_EQ(q.colours[0], (std::vector<int>{77, 53, 30}));  // truncated means
    EXPECT_EQ(q.labels, (std::vector<int>{0, 0, 0}));

    q = RunCq({{40, 80, 120}, {40, 80, 120}}, 16);
    EXPECT_EQ(q.k, 1);

    // Two cells (the upper pixels share cell (31, 31, 31)): each colour the mean of its pixels.
    q = RunCq({{248, 249, 250}, {0, 0, 0}, {0, 0, 0}, {250, 251, 255}}, 256);
    ASSERT_EQ(q.k, 2);
    EXPECT_EQ(q.colours, (std::vector<std::vector<int>>{{0, 0, 0}, {249, 250, 252}}));
    EXPECT_EQ(q.labels, (std::vector<int>{1, 0, 0, 1}));

    q = RunCq({{0, 0, 0}, {7, 7, 7}}, 4);
    EXPECT_EQ(q.k, 1);
    EXPECT_EQ(q.colours[0], (std::vector<int>{3, 3, 3}));

    q = RunCq({}, 8);
    EXPECT_EQ(q.k, 1);
    EXPECT_EQ(q.colours[0], (std::vector<int>{0, 0, 0}));

    // Three well-separated groups and room for more: three colours, labels in box order.
    q = RunCq({{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 0, 0}}, 8);
    ASSERT_EQ(q.k, 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(q.labels[i], 3);
        EXPECT_EQ(q.colours[q.labels[i]], (std::vector<int>{i == 1 || i == 3 ? 255 : 0, 0, i == 2 ? 255 : 0})) << i;
    }
    EXPECT_EQ(q.labels[0], 0);  // box 0 keeps the lower part of every split
}

// 255 in every channel of more pixels than 32-bit sums can hold: the mean stays 255.
TEST(Quantiser, WideSums) {
    const int p = 8421600;
    Array2dT<unsigned char> colours(Size2d<int>(p, 3), C1);
    for (int c = 0; c < 3; ++c) std::fill(colours.GetRowData(c), colours.GetRowData(c) + p, 255);
    Array2dT<unsigned char> map;
    VectorNT<unsigned short> labels(p);
    int k = 1;
    CQ().Quantize(colours, k, map, labels);
    EXPECT_EQ(map.GetRowData(0)[0], 255);
    EXPECT_EQ(map.GetRowData(2)[0], 255);
}

struct Compacted {
    std::vector<double> labels;
    std::vector<std::vector<double>> colours;
};

Compacted RunUnique(const std::vector<double>& labels, const std::vector<std::vector<double>>& colours) {
    const int k = static_cast<int>(colours.size()), p = static_cast<int>(labels.size());
    Array2dT<double> map(Size2d<int>(k, 3), C1);
    for (int i = 0; i < k; ++i)
        for (int c = 0; c < 3; ++c) map.GetRowData(c)[i] = colours[i][c];
    VectorNT<double> in(p), out(p);
    for (int i = 0; i < p; ++i) in.GetData()[i] = labels[i];
    Array2dT<double> result;
    CMUnique(in, map, out, result);
    Compacted r;
    for (int i = 0; i < p; ++i) r.labels.push_back(out.GetData()[i]);
    for (int i = 0; i < result.GetWidth(); ++i)
        r.colours.push_back({result.GetRowData(0)[i], result.GetRowData(1)[i], result.GetRowData(2)[i]});
    return r;
}

TEST(ColourMapUnique, MergeDropAndOrder) {
    Compacted r = RunUnique({0, 1, 1}, {{0.2, 0.2, 0.2}, {0.2, 0.2, 0.2}});
    EXPECT_EQ(r.colours.size(), 1u);
    EXPECT_EQ(r.labels, (std::vector<double>{1, 1, 1}));

    r = RunUnique({0, 1, 2, 3}, {{0.3333333, 0, 0}, {0.3330078, 0, 0}, {0.5, 0, 0}, {0.5009765625, 0, 0}});
    ASSERT_EQ(r.colours.size(), 3u);
    EXPECT_EQ(r.colours[0][0], 341.0 / 1024);
    EXPECT_EQ(r.colours[1][0], 0.5);
    EXPECT_EQ(r.colours[2][0], 0.5009765625);
    EXPECT_EQ(r.labels, (std::vector<double>{1, 1, 2, 3}));

    // Blue first, then green, then red.
    r = RunUnique({0, 1, 2, 3}, {{0, 0, 1}, {1, 1, 0.5}, {0, 0.5, 0}, {0.5, 0, 0}});
    EXPECT_EQ(r.colours, (std::vector<std::vector<double>>{{0.5, 0, 0}, {0, 0.5, 0}, {1, 1, 0.5}, {0, 0, 1}}));
    EXPECT_EQ(r.labels, (std::vector<double>{4, 3, 2, 1}));

    // A 27-colour grid of which three are used.
    std::vector<std::vector<double>> grid;
    for (int i = 0; i < 27; ++i) grid.push_back({((i / 3) % 3) / 2.0, (i % 3) / 2.0, (i / 9) / 2.0});
    r = RunUnique({26, 0, 13, 0, 13}, grid);
    EXPECT_EQ(r.colours, (std::vector<std::vector<double>>{{0, 0, 0}, {0.5, 0.5, 0.5}, {1, 1, 1}}));
    EXPECT_EQ(r.labels, (std::vector<double>{3, 1, 2, 1, 2}));

    r = RunUnique({0, 0}, {{0.7, 0.1, 0.2}});
    EXPECT_EQ(r.labels, (std::vector<double>{1, 1}));
    // Labels past the map are taken as its nearest row.
    r = RunUnique({-4, 9}, {{0, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(r.labels, (std::vector<double>{1, 2}));
}

TEST(ColourMapUnique, SelectByMaskAndUsedLabels) {
    VectorNT<int> values(5), mask(5), out;
    for (int i = 0; i < 5; ++i) {
        values.GetData()[i] = 10 * i;
        mask.GetData()[i] = i % 2 == 0 ? 3 : 0;
    }
    SelectByMask(values, mask, out);
    ASSERT_EQ(out.GetLength(), 3);
    EXPECT_EQ(out.GetData()[0], 0);
    EXPECT_EQ(out.GetData()[1], 20);
    EXPECT_EQ(out.GetData()[2], 40);
    VectorNT<int> shortMask(4);
    try {
        SelectByMask(values, shortMask, out);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.GetErrMessage()), "Error Message: Sizes mismatch");
    }
    VectorNT<double> labels(3);
    labels.GetData()[0] = 1.7;
    labels.GetData()[1] = 9;
    labels.GetData()[2] = -2;
    VectorNT<int> used(4);
    MarkUsedLabels(labels, used);
    EXPECT_EQ((std::vector<int>(used.GetData(), used.GetData() + 4)), (std::vector<int>{1, 1, 0, 1}));
}

}  // namespace
