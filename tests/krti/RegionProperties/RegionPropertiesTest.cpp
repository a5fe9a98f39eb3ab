// The region property engine without the host: records per label, the refusals of
// GetRegion, and the visitor that receives each region as soon as it is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../Common/CommonTestUtil.h"
#include "MatLink.h"
#include "RegionProperties/RegionProperties.h"

using common_test::ErrorOf;
using common_test::Msg;

namespace {

// A W x H label image (x along the width) from rows of values, one row per y.
Array2dT<int> RegionLabels(const std::vector<std::vector<int>>& rows) {
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    Array2dT<int> labels(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) labels.GetRowData(y)[x] = rows[y][x];
    return labels;
}

struct RecordingVisitor : CRegionVisitor {
    int begun = -1;
    std::vector<int> seen;
    std::vector<std::size_t> pixelCounts;
    void Begin(int L) override { begun = L; }
    void Region(int i, RegionProperties& r) override {
        seen.push_back(i);
        pixelCounts.push_back(r.pixelX.size());
    }
};

}  // namespace

TEST(CRegionProperties, RecordsPerLabelAndTheRefusals) {
    unsigned char request[rpFlagCount] = {};
    request[rpArea] = request[rpBoundingBox] = 1;
    // Labels 1 and 3 only; -2 is background.
    const Array2dT<int> labels = RegionLabels({{1, 0, 3}, {1, -2, 3}, {0, 0, 3}});
    CRegionProperties engine(labels, request, 1, 8);
    ASSERT_EQ(engine.GetSize(), 3);
    EXPECT_EQ(engine.GetRegion(0)->area, 2);
    const RegionProperties* third = engine.GetRegion(2);
    EXPECT_EQ(third->area, 3);
    EXPECT_EQ((std::vector<int>{third->boxX, third->boxY, third->boxWidth, third->boxHeight}),
              (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(ErrorOf([&] { engine.GetRegion(1); }), Msg("Null pointer"));
    EXPECT_EQ(ErrorOf([&] { engine.GetRegion(3); }), Msg("index out of range"));
    EXPECT_EQ(ErrorOf([&] { engine.GetRegion(-1); }), Msg("index out of range"));

    // Nothing labelled: no records. A label above the pixel count: refused.
    CRegionProperties none(RegionLabels({{0, -1}, {0, 0}}), request, 1, 8);
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_EQ(ErrorOf([&] { CRegionProperties big(RegionLabels({{0, 5}, {1, 0}}), request, 1, 8); }),
              Msg("Label values must not exceed the number of pixels"));
}

TEST(CRegionProperties, VisitorSeesEachRegionOnceAndTheListsAreReleased) {
    unsigned char request[rpFlagCount] = {};
    request[rpPixelList] = request[rpArea] = 1;
    RecordingVisitor visitor;
    CRegionProperties engine(RegionLabels({{2, 2, 0}, {0, 4, 4}, {0, 0, 4}}), request, 1, 8, &visitor);
    EXPECT_EQ(visitor.begun, 4);
    EXPECT_EQ(visitor.seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(visitor.pixelCounts, (std::vector<std::size_t>{2, 3}));
    // The numbers stay, the lists are gone.
    EXPECT_EQ(engine.GetRegion(3)->area, 3);
    EXPECT_TRUE(engine.GetRegion(3)->pixelX.empty());
}

namespace {

// Every number, list and image of a record, as bit patterns, in one vector.
struct SnapshotVisitor : CRegionVisitor {
    std::vector<int> seen;
    std::vector<std::vector<std::uint64_t>> records;
    void Begin(int) override {}
    void Region(int i, RegionProperties& r) override {
        seen.push_back(i);
        std::vector<std::uint64_t> v;
        auto put = [&](double d) {
            std::uint64_t u;
            std::memcpy(&u, &d, sizeof u);
            v.push_back(u);
        };
        for (double d : {r.area, r.centroidX, r.centroidY, r.majorAxisLength, r.minorAxisLength, r.eccentricity,
                         r.orientation, r.convexArea, r.equivDiameter, r.extent, r.filledArea, r.perimeter,
                         r.solidity})
            put(d);
        for (int k : {r.boxX, r.boxY, r.boxWidth, r.boxHeight, r.eulerNumber}) put(k);
        for (double d : r.extrema) put(d);
        for (const auto* list : {&r.hullX, &r.hullY, &r.pixelX, &r.pixelY}) {
            put(static_cast<double>(list->size()));
            for (double d : *list) put(d);
        }
        for (const auto* image : {r.convexImage.get(), r.filledImage.get(), r.image.get()}) {
            if (image == nullptr) continue;
            put(image->GetWidth());
            put(image->GetHeight());
            for (int y = 0; y < image->GetHeight(); ++y)
                for (int x = 0; x < image->GetWidth(); ++x) put(image->GetRowData(y)[x]);
        }
        records.push_back(v);
    }
};

// A width x height image of tiles, tile t labelled t + 1, tiles in scan order; some
// pixels background, some taking the label of the tile half a tile to the right (or
// to the left in the last column of tiles), so regions have holes and pieces.
Array2dT<int> TiledLabels(int width, int height, int tileWidth, int tileHeight, std::uint32_t seed) {
    Array2dT<int> labels(Size2d<int>(width, height), C1);
    const int across = (width + tileWidth - 1) / tileWidth;
    std::uint32_t state = seed;
    auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
    auto tile = [&](int x, int y) { return 1 + (y / tileHeight) * across + x / tileWidth; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = next();
            int v = tile(x, y);
            if (r % 7 == 0) v = 0;
            if (r % 11 == 0) v = tile(x + tileWidth / 2 < width ? x + tileWidth / 2 : x - tileWidth / 2, y);
            labels.GetRowData(y)[x] = v;
        }
    return labels;
}

}  // namespace

// Images the pool splits into bands of rows and windows of labels: every property of
// every region, handed to the visitor in label order, bit for bit the same on one
// thread and on four; areas, boxes, centroids and pixel lists also against a direct
// count of the image.
TEST(CRegionProperties, SameRecordsOnOneAndFourThreads) {
    struct Case {
        int width, height, tileWidth, tileHeight;
        std::vector<int> requested;
    };
    std::vector<int> all;
    for (int id = 1; id <= rpPerimeter; ++id) all.push_back(id);
    const Case cases[] = {
        {1500, 1400, 37, 29, {rpArea, rpCentroid, rpBoundingBox}},
        // Tall tiles: every region crosses many bands of rows.
        {1500, 1400, 9, 700, {rpArea, rpCentroid, rpBoundingBox, rpPixelList}},
        {360, 300, 30, 25, all},
        // As many labels as pixels: fewer bands than the pool would take.
        {400, 300, 1, 1, {rpArea, rpCentroid, rpBoundingBox, rpPixelList}},
    };
    const int saved = GetThreadPoolSize();
    for (const Case& c : cases) {
        const Array2dT<int> labels = TiledLabels(c.width, c.height, c.tileWidth, c.tileHeight, 7u + c.tileWidth);
        const int L = ((c.width + c.tileWidth - 1) / c.tileWidth) * ((c.height + c.tileHeight - 1) / c.tileHeight);
        unsigned char request[rpFlagCount] = {};
        for (int id : c.requested) request[id] = 1;
        SnapshotVisitor one, four;
        SetThreadPoolSize(1);
        { CRegionProperties engine(labels, request, 1, 8, &one); }
        SetThreadPoolSize(4);
        CRegionProperties engine(labels, request, 1, 8, &four);
        EXPECT_EQ(one.seen, four.seen) << c.width << " x " << c.height << ", " << L;
        EXPECT_TRUE(one.records == four.records) << c.width << " x " << c.height << ", " << L;

        // The direct count: pixels of each label in scan order (y outer, x inner).
        std::vector<std::vector<int>> xs(L + 1), ys(L + 1);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int v = labels.GetRowData(y)[x];
                if (v > 0) {
                    xs[v].push_back(x);
                    ys[v].push_back(y);
                }
            }
        std::vector<int> present;
        int largest = 0;
        for (int k = 1; k <= L; ++k)
            if (!xs[k].empty()) {
                present.push_back(k - 1);
                largest = k;
            }
        EXPECT_EQ(four.seen, present);
        ASSERT_EQ(engine.GetSize(), largest);
        int wrong = 0;
        for (int k : present) {
            const RegionProperties& r = *engine.GetRegion(k);
            const std::vector<int>& px = xs[k + 1];
            const std::vector<int>& py = ys[k + 1];
            const int n = static_cast<int>(px.size());
            double sx = 0, sy = 0;
            for (int j = 0; j < n; ++j) {
                sx += px[j];
                sy += py[j];
            }
            const int x0 = *std::min_element(px.begin(), px.end()), x1 = *std::max_element(px.begin(), px.end());
            const int y0 = *std::min_element(py.begin(), py.end()), y1 = *std::max_element(py.begin(), py.end());
            wrong += r.area != n;
            wrong += r.boxX != x0 || r.boxY != y0 || r.boxWidth != x1 - x0 + 1 || r.boxHeight != y1 - y0 + 1;
            wrong += std::fabs(r.centroidX - sx / n) > 1e-9 || std::fabs(r.centroidY - sy / n) > 1e-9;
        }
        EXPECT_EQ(wrong, 0) << c.width << " x " << c.height << ", " << L;
        if (request[rpPixelList]) {
            // The visitor saw the lists before they were released: the snapshot holds them.
            int listsWrong = 0;
            for (std::size_t j = 0; j < present.size(); ++j) {
                const std::vector<std::uint64_t>& v = four.records[j];
                // After 13 numbers, 5 ints, 16 extrema and the empty hull lists' sizes.
                std::size_t at = 13 + 5 + 16;
                auto get = [&] {
                    double d;
                    std::memcpy(&d, &v.at(at++), sizeof d);
                    return d;
                };
                at += static_cast<std::size_t>(get());  // hullX
                at += static_cast<std::size_t>(get());  // hullY
                const int k = present[j] + 1;
                const std::size_t n = static_cast<std::size_t>(get());
                if (n != xs[k].size()) {
                    ++listsWrong;
                    continue;
                }
                for (std::size_t p = 0; p < n; ++p) listsWrong += get() != xs[k][p];
                get();
                for (std::size_t p = 0; p < n; ++p) listsWrong += get() != ys[k][p];
            }
            EXPECT_EQ(listsWrong, 0) << c.width << " x " << c.height << ", " << L;
        }
    }
    SetThreadPoolSize(saved);
}

// A hand-made image: areas, centroids and boxes worked out by hand.
TEST(CRegionProperties, HandMadeRegions) {
    unsigned char request[rpFlagCount] = {};
    request[rpArea] = request[rpCentroid] = request[rpBoundingBox] = 1;
    // x along a row, y down the rows.
    const Array2dT<int> labels = RegionLabels({{1, 1, 0, 0, 2},
                                               {1, 1, 0, 0, 2},
                                               {0, 0, 0, 0, 2},
                                               {3, 0, 0, 3, 0}});
    CRegionProperties engine(labels, request, 1, 8);
    ASSERT_EQ(engine.GetSize(), 3);
    const RegionProperties& a = *engine.GetRegion(0);
    const RegionProperties& b = *engine.GetRegion(1);
    const RegionProperties& c = *engine.GetRegion(2);
    EXPECT_EQ(a.area, 4);
    EXPECT_EQ(a.centroidX, 0.5);
    EXPECT_EQ(a.centroidY, 0.5);
    EXPECT_EQ((std::vector<int>{a.boxX, a.boxY, a.boxWidth, a.boxHeight}), (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(b.area, 3);
    EXPECT_EQ(b.centroidX, 4);
    EXPECT_EQ(b.centroidY, 1);
    EXPECT_EQ((std::vector<int>{b.boxX, b.boxY, b.boxWidth, b.boxHeight}), (std::vector<int>{4, 0, 1, 3}));
    EXPECT_EQ(c.area, 2);
    EXPECT_EQ(c.centroidX, 1.5);
    EXPECT_EQ(c.centroidY, 3);
    EXPECT_EQ((std::vector<int>{c.boxX, c.boxY, c.boxWidth, c.boxHeight}), (std::vector<int>{0, 3, 4, 1}));
}
