// The engines under the reconstruction, labelling and filling entry points, where
// the entry points cannot reach: the index queue's compaction and growth, the
// two-dimensional route test, binary filling under masks that are not standard
// neighbourhoods, filling with a foreground other than the fill value, the
// in-place engine fed by a caller's frame, and the routes of the logical entry.
#include <gtest/gtest.h>

#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Morphology/BwLabeln.h"
#include "Morphology/ImFill.h"
#include "Morphology/ImReconstruct.h"
#include "Morphology/IndexQueue.h"
#include "Morphology/MorphFrame.h"
#include "Strel/Connectivity.h"

namespace {

template <class T>
ArrayNT<T> Make(const std::vector<T>& values, std::vector<int> dims) {
    CVector2<int> d(static_cast<int>(dims.size()));
    for (size_t i = 0; i < dims.size(); ++i) d[static_cast<int>(i)] = dims[i];
    ArrayNT<T> a(d);
    for (size_t k = 0; k < values.size(); ++k) a.GetData()[k] = values[k];
    return a;
}

template <class T>
std::vector<T> Values(const ArrayNT<T>& a) {
    return std::vector<T>(a.GetData(), a.GetData() + a.GetNumEl());
}

CConnectivity MaskConn(const std::vector<unsigned char>& cells) {
    CConnectivity c;
    c.SetMask(Make<unsigned char>(cells, {3, 3}), 2);
    return c;
}

}  // namespace

TEST(IndexQueue, CompactsAndGrowsInOrder) {
    IndexQueue q(4);
    // Two live entries of four when the end is reached: not under half, so the
    // buffer is replaced by one of twice the live count, entries at its front.
    for (int k = 0; k < 3; ++k) q.Push(k);
    EXPECT_EQ(q.Pop(), 0);
    EXPECT_EQ(q.Pop(), 1);
    q.Push(3);
    EXPECT_EQ(q.capacity, 4);
    EXPECT_EQ(q.head, 0);
    EXPECT_EQ(q.tail, 2);
    EXPECT_EQ(q.Pop(), 2);
    q.Push(4);
    q.Push(5);  // tail 4, live 3: grows to 6
    EXPECT_EQ(q.capacity, 6);
    std::vector<int> rest;
    while (!q.Empty()) rest.push_back(q.Pop());
    EXPECT_EQ(rest, (std::vector<int>{3, 4, 5}));
    // One live entry of four when the end is reached: it moves to the front.
    IndexQueue c(4);
    for (int k = 0; k < 3; ++k) c.Push(k);
    c.Pop();
    c.Pop();
    c.Pop();
    c.Push(9);
    EXPECT_EQ(c.head, 0);
    EXPECT_EQ(c.tail, 1);
    c.Pop();
    c.Push(10);
    std::vector<int> seen;
    while (!c.Empty()) seen.push_back(c.Pop());
    EXPECT_EQ(seen, std::vector<int>{10});
    EXPECT_EQ(c.capacity, 4);
}

TEST(Conn2dCode, OnlyTheStandardShapes) {
    EXPECT_EQ(Conn2dCode(CConnectivity(4, 2)), 4);
    EXPECT_EQ(Conn2dCode(CConnectivity(8, 2)), 8);
    EXPECT_EQ(Conn2dCode(MaskConn({1, 0, 1, 0, 0, 0, 1, 0, 1})), 0);  // four diagonals: count 4
    EXPECT_EQ(Conn2dCode(MaskConn({1, 1, 0, 1, 0, 1, 0, 1, 1})), 0);  // six cells
    EXPECT_EQ(Conn2dCode(CConnectivity(26, 3)), 0);
}

TEST(ImFillHoles, EveryElementNextToTheOutsideSeeds) {
    // The two neighbours along the first dimension only: a run of background closed
    // at both ends along that dimension is a hole; one reaching an end is not.
    const CConnectivity firstDim = MaskConn({0, 0, 0, 1, 0, 1, 0, 0, 0});
    ArrayNT<unsigned char> src = Make<unsigned char>({0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1}, {4, 3});
    ArrayNT<unsigned char> dst(src.GetDims());
    ImFillHoles(src, dst, 1, firstDim);
    EXPECT_EQ(Values(dst), (std::vector<unsigned char>{0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1}));
}

TEST(FillHoles2d, ForegroundAboveTheFillValueStays) {
    std::vector<unsigned char> v(25, 0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (r != 2 || c != 2) v[r + 5 * c] = 255;
    ArrayNT<unsigned char> image = Make<unsigned char>(v, {5, 5});
    FillHoles2d(image, 1, 4);
    v[12] = 1;
    EXPECT_EQ(Values(image), v);
    EXPECT_THROW(FillHoles2d(image, 1, 6), Exception);
}

TEST(BwLabel, PlaneRouteAndCodes) {
    ArrayNT<unsigned char> bw = Make<unsigned char>({255, 0, 0, 1}, {2, 2});
    ArrayNT<int> labels(bw.GetDims());
    EXPECT_EQ(BwLabel(bw, labels, 4), 2);
    EXPECT_EQ(Values(labels), (std::vector<int>{1, 0, 0, 2}));
    EXPECT_EQ(BwLabel(bw, labels, 8), 1);
    EXPECT_THROW(BwLabel(bw, labels, 6), Exception);
}

// The int label image (written in place by the 4-connected scan) holds the numbers
// of the double one, over several chunks of lines, for the plane scans and the general
// scan.
TEST(BwLabel, IntLabelsEqualDoubleLabels) {
    std::vector<unsigned char> v(301 * 500);
    unsigned s = 5;
    for (unsigned char& x : v) {
        s = s * 1664525u + 1013904223u;
        x = (s >> 10) % 100 < 52 ? static_cast<unsigned char>(1 + (s >> 20) % 255) : 0;
    }
    ArrayNT<unsigned char> bw = Make<unsigned char>(v, {301, 500});
    const std::vector<CConnectivity> conns = {MaskConn({0, 1, 0, 1, 0, 1, 0, 1, 0}), MaskConn(std::vector<unsigned char>(9, 1)),
                                              MaskConn({1, 0, 1, 0, 0, 0, 1, 0, 1})};
    for (const CConnectivity& c : conns) {
        ArrayNT<int> li(bw.GetDims());
        ArrayNT<double> ld(bw.GetDims());
        const int n = BwLabeln(bw, li, c);
        EXPECT_EQ(BwLabeln(bw, ld, c), n);
        const std::vector<double> d = Values(ld);
        EXPECT_EQ(std::vector<double>(li.GetData(), li.GetData() + li.GetNumEl()), d);
        EXPECT_GT(n, 100);
    }
}

TEST(ImReconstructNInPlace, CallerFrameFeedsTheRegion) {
    // 3 x 3 arrays whose frame (everything but the centre) holds 7 in both; the
    // centre's marker starts at 0 under a mask of 9 and rises to the frame's 7.
    ArrayNT<double> marker = Make<double>(std::vector<double>(9, 7.0), {3, 3});
    ArrayNT<double> mask = Make<double>(std::vector<double>(9, 7.0), {3, 3});
    marker.GetData()[4] = 0;
    mask.GetData()[4] = 9;
    CVector2<int> starts(2), sizes(2);
    starts[0] = starts[1] = 1;
    sizes[0] = sizes[1] = 1;
    marker.SetRoi(starts, sizes);
    mask.SetRoi(starts, sizes);
    ImReconstructInPlace(marker, mask, CConnectivity(4, 2).mask);
    EXPECT_EQ(marker.GetData()[4], 7.0);
    // A frame where the marker lies above the mask is refused.
    mask.GetData()[0] = 6;
    EXPECT_THROW(ImReconstructInPlace(marker, mask, CConnectivity(4, 2).mask), Exception);
}

// The logical entry: 255 exactly on the mask objects that hold a marker pixel, through
// the plane route (4 and 8), the N-dimensional engine for a connectivity that is not a
// standard neighbourhood, and a three-dimensional marker.
TEST(ImReconstructLogical, EveryRouteKeepsTheMarkedObjects) {
    const unsigned char o = 255;
    // 5 wide, 4 rows, x fastest.
    const std::vector<unsigned char> mask = {o, o, 0, 0, o,  //
                                             0, 0, o, 0, o,  //
                                             o, 0, 0, 0, 0,  //
                                             o, o, 0, o, o};
    std::vector<unsigned char> marker(20, 0);
    marker[0] = o;
    marker[3 + 5 * 3] = o;
    auto run = [&](const CConnectivity& conn) {
        ArrayNT<unsigned char> dst = Make<unsigned char>(std::vector<unsigned char>(20, 7), {5, 4});
        ImReconstructLogical(Make(marker, {5, 4}), Make(mask, {5, 4}), dst, conn);
        return Values(dst);
    };
    auto pixels = [&](const std::vector<int>& set) {
        std::vector<unsigned char> v(20, 0);
        for (int k : set) v[static_cast<size_t>(k)] = o;
        return v;
    };
    EXPECT_EQ(run(CConnectivity(4, 2)), pixels({0, 1, 18, 19}));
    EXPECT_EQ(run(CConnectivity(8, 2)), pixels({0, 1, 7, 18, 19}));
    EXPECT_EQ(run(MaskConn({0, 1, 0, 0, 0, 0, 0, 1, 0})), pixels({0, 18}));
    // Two equal planes, the marker in the first: the object reaches the second plane.
    std::vector<unsigned char> mask3 = mask, marker3(40, 0);
    mask3.insert(mask3.end(), mask.begin(), mask.end());
    marker3[0] = o;
    ArrayNT<unsigned char> dst3 = Make<unsigned char>(std::vector<unsigned char>(40, 7), {5, 4, 2});
    ImReconstructLogical(Make(marker3, {5, 4, 2}), Make(mask3, {5, 4, 2}), dst3, CConnectivity(6, 3));
    std::vector<unsigned char> expect3(40, 0);
    for (int k : {0, 1, 20, 21}) expect3[static_cast<size_t>(k)] = o;
    EXPECT_EQ(Values(dst3), expect3);
}
