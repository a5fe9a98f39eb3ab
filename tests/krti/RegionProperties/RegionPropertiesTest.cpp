// The region property engine without the host: records per label, the refusals of
// GetRegion, and the visitor that receives each region as soon as it is measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Common/CommonTestUtil.h"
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
