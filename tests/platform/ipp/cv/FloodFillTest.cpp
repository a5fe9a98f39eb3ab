// Flood fills: plain, range and gradient, four- and eight-connected.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "CvTestImage.h"
#include "ipp.h"

namespace {

// Asks the library for its working memory for a region of this size and adds five spare bytes. A
// caller may then pass data() or data() + 5; the latter leaves exactly the reported n bytes and an
// odd start. The check is EXPECT because gtest's ASSERT macros need a function returning void.
std::vector<Ipp8u> Buffer(IppiSize size) {
    int n = 0;
    EXPECT_EQ(ippiFloodFillGetSize(size, &n), ippStsNoErr);
    return std::vector<Ipp8u>(static_cast<size_t>(n) + 5);
}

// Image rows from text: each character is a digit value.
TestImage<Ipp8u> FromText(const std::vector<std::string>& rows) {
    // The first row sets the width, so rows must not be empty and no later row may be shorter than
    // the first.
    TestImage<Ipp8u> im(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) im.at(x, y) = static_cast<Ipp8u>(rows[y][x] - '0');
    return im;
}
// Inverse of FromText for samples 0 to 9, so a whole image can be compared, and printed on a
// mismatch, as strings. Larger samples turn into other characters: 10 gives ':'.
std::vector<std::string> ToText(const TestImage<Ipp8u>& im) {
    std::vector<std::string> rows;
    for (int y = 0; y < im.h; ++y) {
        std::string r;
        for (int x = 0; x < im.w; ++x) r += static_cast<char>('0' + im.at(x, y));
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

// The ring of 5s has its corners filled in, so neither connectivity finds a way through it, and
// one expected result serves both functions.
TEST(IppCvFloodFill, FillOfARingLeavesTheInside) {
    TestImage<Ipp8u> im = FromText({"0000000",
                                    "0555550",
                                    "0500050",
                                    "0500050",
                                    "0500050",
                                    "0555550",
                                    "0000000"});
    std::vector<Ipp8u> buffer = Buffer(im.size());
    IppiConnectedComp cc{};
    for (auto fill : {ippiFloodFill_4Con_8u_C1IR, ippiFloodFill_8Con_8u_C1IR}) {
        // Each pass fills its own copy; on an already filled image the second function would start
        // from 9s instead of 0s.
        TestImage<Ipp8u> work = im;
        ASSERT_EQ(fill(work.ptr(), work.step(), work.size(), IppiPoint{6, 3}, 9, &cc, buffer.data() + 5),
                  ippStsNoErr);
        EXPECT_EQ(ToText(work), (std::vector<std::string>{"9999999", "9555559", "9500059", "9500059",
                                                          "9500059", "9555559", "9999999"}));
        // The 7 x 7 image less the 5 x 5 block of ring and inside: 49 - 25 = 24. The rectangle
        // still spans the whole image, since it bounds the filled pixels and says nothing of the
        // hole.
        EXPECT_EQ(cc.area, 24.0);
        EXPECT_EQ(cc.value[0], 9.0);
        EXPECT_EQ(cc.rect.x, 0);
        EXPECT_EQ(cc.rect.y, 0);
        EXPECT_EQ(cc.rect.width, 7);
        EXPECT_EQ(cc.rect.height, 7);
        EXPECT_TRUE(work.MarginIntact());
    }
}

TEST(IppCvFloodFill, EightConnectedFillPassesDiagonalGaps) {
    // A diamond of 5s: closed for four neighbours, open at its diagonals.
    const TestImage<Ipp8u> im = FromText({"00000",
                                          "00500",
                                          "05050",
                                          "00500",
                                          "00000"});
    std::vector<Ipp8u> buffer = Buffer(im.size());
    IppiConnectedComp cc{};
    TestImage<Ipp8u> four = im;
    ASSERT_EQ(ippiFloodFill_4Con_8u_C1IR(four.ptr(), four.step(), four.size(), IppiPoint{2, 2}, 7, &cc,
                                         buffer.data()),
              ippStsNoErr);
    // The seed's four direct neighbours are all 5, so just the seed changes: area 1 and a
    // rectangle one pixel wide.
    EXPECT_EQ(ToText(four), (std::vector<std::string>{"00000", "00500", "05750", "00500", "00000"}));
    EXPECT_EQ(cc.area, 1.0);
    EXPECT_EQ(cc.rect.x, 2);
    EXPECT_EQ(cc.rect.width, 1);
    TestImage<Ipp8u> eight = im;
    ASSERT_EQ(ippiFloodFill_8Con_8u_C1IR(eight.ptr(), eight.step(), eight.size(), IppiPoint{2, 2}, 7,
                                         &cc, buffer.data()),
              ippStsNoErr);
    // From (2, 2) the fill slips to (1, 1) between the 5s at (2, 1) and (1, 2), and from there
    // round the outside. Everything but the four 5s is filled: 25 - 4 = 21.
    EXPECT_EQ(ToText(eight), (std::vector<std::string>{"77777", "77577", "75757", "77577", "77777"}));
    EXPECT_EQ(cc.area, 21.0);
}

TEST(IppCvFloodFill, RangeAndGradientCriteria) {
    // Values grow by 1 per step away from the corner: the gradient fill with an
    // upper delta of 1 climbs everywhere, the range fill stops at seed + 1.
    TestImage<Ipp8u> ramp(5, 4);
    // The samples run from 0 to 4 + 3 = 7, so the new value 9 cannot be mistaken for an unfilled
    // pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) ramp.at(x, y) = static_cast<Ipp8u>(x + y);
    std::vector<Ipp8u> buffer = Buffer(ramp.size());
    int gradSize = 0, plainSize = 0;
    ASSERT_EQ(ippiFloodFillGetSize_Grad(ramp.size(), &gradSize), ippStsNoErr);
    ASSERT_EQ(ippiFloodFillGetSize(ramp.size(), &plainSize), ippStsNoErr);
    // The equal sizes are what allow the one buffer, sized by the plain query, to serve the
    // gradient calls below as well.
    EXPECT_EQ(gradSize, plainSize);
    IppiConnectedComp cc{};

    TestImage<Ipp8u> g = ramp;
    // After the new value come the lower and then the upper delta. Here a neighbour joins when it
    // equals the pixel it is reached from or is larger by 1.
    ASSERT_EQ(ippiFloodFill_Grad4Con_8u_C1IR(g.ptr(), g.step(), g.size(), IppiPoint{0, 0}, 9, 0, 1, &cc,
                                             buffer.data()),
              ippStsNoErr);
    EXPECT_EQ(cc.area, 20.0);
    EXPECT_EQ(ToText(g), std::vector<std::string>(4, "99999"));

    TestImage<Ipp8u> r = ramp;
    ASSERT_EQ(ippiFloodFill_Range4Con_8u_C1IR(r.ptr(), r.step(), r.size(), IppiPoint{0, 0}, 9, 0, 1,
                                              &cc, buffer.data()),
              ippStsNoErr);
    // The seed is 0, so the accepted range is 0 to 1 wherever the fill has got to: (0, 0), (1, 0)
    // and (0, 1) join, while (1, 1) holds 2 and stops it.
    EXPECT_EQ(ToText(r), (std::vector<std::string>{"99234", "92345", "23456", "34567"}));
    EXPECT_EQ(cc.area, 3.0);

    // Downhill with the lower delta: from the far corner the gradient fill
    // descends; without a lower delta it stays at the seed.
    TestImage<Ipp8u> d = ramp;
    // The seed holds 7 and each step left or up loses 1, which the lower delta of 1 admits. A
    // diagonal step up and left loses 2 and is refused, but its target is still reached in two
    // straight steps.
    ASSERT_EQ(ippiFloodFill_Grad8Con_8u_C1IR(d.ptr(), d.step(), d.size(), IppiPoint{4, 3}, 9, 1, 0, &cc,
                                             buffer.data()),
              ippStsNoErr);
    EXPECT_EQ(cc.area, 20.0);
    TestImage<Ipp8u> s = ramp;
    ASSERT_EQ(ippiFloodFill_Grad8Con_8u_C1IR(s.ptr(), s.step(), s.size(), IppiPoint{4, 3}, 0, 0, 0, &cc,
                                             buffer.data()),
              ippStsNoErr);
    // The neighbours of the 7 hold 6, 6 and 5; with both deltas 0 none of them joins.
    EXPECT_EQ(cc.area, 1.0);
    EXPECT_EQ(s.at(4, 3), 0);
    EXPECT_EQ(s.at(3, 3), 6);

    // The 8u bounds do not wrap around: seed 250 + 10 does not reach 4.
    TestImage<Ipp8u> top({{250, 255, 4}});
    ASSERT_EQ(ippiFloodFill_Range4Con_8u_C1IR(top.ptr(), top.step(), top.size(), IppiPoint{0, 0}, 1, 10,
                                              10, &cc, buffer.data()),
              ippStsNoErr);
    // The range is 240 to 260, and 260 cut to eight bits would be 4. The pixels 250 and 255 join,
    // the 4 stays out.
    EXPECT_EQ(cc.area, 2.0);
    EXPECT_EQ(top.at(2, 0), 4);
}

TEST(IppCvFloodFill, FloatFillsAndAFillWithTheSameValue) {
    TestImage<Ipp32f> im({{0.5f, 0.5f, 1.0f}, {0.5f, 2.0f, 0.5f}});
    std::vector<Ipp8u> buffer = Buffer(im.size());
    IppiConnectedComp cc{};
    // The new value equals the old one: the fill ends and counts the region once.
    ASSERT_EQ(ippiFloodFill_4Con_32f_C1IR(im.ptr(), im.step(), im.size(), IppiPoint{0, 0}, 0.5f, &cc,
                                          buffer.data()),
              ippStsNoErr);
    // (0, 0), (1, 0) and (0, 1). Their values are unchanged afterwards, so the next fill can start
    // from the same image.
    EXPECT_EQ(cc.area, 3.0);
    ASSERT_EQ(ippiFloodFill_8Con_32f_C1IR(im.ptr(), im.step(), im.size(), IppiPoint{0, 0}, -1.0f, &cc,
                                          buffer.data()),
              ippStsNoErr);
    // (2, 1) touches the region only at a corner: eight neighbours reach it.
    EXPECT_EQ(cc.area, 4.0);
    EXPECT_EQ(im.at(2, 1), -1.0f);
    EXPECT_EQ(im.at(2, 0), 1.0f);
    // Quarters are exact in binary, so the inclusive bounds 1.25 - 0.25 and 1.25 + 0.25 hit 1.0
    // and 1.5 exactly, and only 0.75 is left out.
    TestImage<Ipp32f> r({{1.0f, 1.25f, 1.5f, 0.75f}});
    ASSERT_EQ(ippiFloodFill_Range4Con_32f_C1IR(r.ptr(), r.step(), r.size(), IppiPoint{1, 0}, 0.0f, 0.25f,
                                               0.25f, &cc, buffer.data()),
              ippStsNoErr);
    EXPECT_EQ(cc.area, 3.0);
    EXPECT_EQ(r.at(3, 0), 0.75f);
    TestImage<Ipp32f> g({{1.0f, 1.25f, 1.5f, 0.75f}});
    ASSERT_EQ(ippiFloodFill_Grad4Con_32f_C1IR(g.ptr(), g.step(), g.size(), IppiPoint{0, 0}, 0.0f, 0.0f,
                                              0.25f, &cc, buffer.data()),
              ippStsNoErr);
    // The steps 1.0 to 1.25 to 1.5 each rise by the permitted 0.25; the drop to 0.75 ends the
    // fill. Neighbours must be compared with a pixel's old value: against the new value 0.0, even
    // 1.25 would be refused and the area would be 1.
    EXPECT_EQ(cc.area, 3.0);
}

TEST(IppCvFloodFill, ScanlinesAgreeWithAPixelByPixelSearch) {
    // Random small-valued images: every kind and connectivity fills exactly the
    // pixels that a breadth-first search over single pixels reaches.
    const int w = 13, h = 11;
    unsigned seed = 7;
    // The fixed seed and unsigned wraparound make the same images in every run, so a reported
    // round can be reproduced.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    std::vector<Ipp8u> buffer = Buffer(IppiSize{w, h});
    for (int round = 0; round < 40; ++round) {
        TestImage<Ipp8u> im(w, h);
        // Samples are 0 to 3, so after the fill a 9 marks exactly the pixels it wrote.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) im.at(x, y) = static_cast<Ipp8u>(next() % 4);
        const int sx = static_cast<int>(next() % w), sy = static_cast<int>(next() % h);
        // Six successive rounds go through all pairs of kind and connectivity; round 4, for
        // example, has kind 1 and 8 neighbours. Forty rounds give each pair at least six images.
        const int kind = round % 3, conn = (round / 3) % 2 ? 8 : 4;
        const int s = im.at(sx, sy);
        // Decides whether a pixel of value v joins when reached from one of value u. The bounds
        // must mirror the deltas in the calls below: 1 and 1 for the range, 1 down and 0 up for
        // the gradient. The gradient rule is one-way: from 3 to 2 is allowed, from 2 to 3 is not.
        // Plain int keeps s - 1 from wrapping when s is 0.
        auto joins = [&](int v, int u) {
            if (kind == 0) return v == s;
            if (kind == 1) return v >= s - 1 && v <= s + 1;
            return v >= u - 1 && v <= u;
        };
        std::vector<char> want(static_cast<size_t>(w) * h, 0);
        std::deque<std::pair<int, int>> queue{{sx, sy}};
        // Pixels are marked when queued, not when taken out, so each enters the queue once and
        // area counts it once.
        want[static_cast<size_t>(sy) * w + sx] = 1;
        int area = 0;
        while (!queue.empty()) {
            auto [x, y] = queue.front();
            queue.pop_front();
            ++area;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (conn == 4 && dx != 0 && dy != 0)) continue;
                    const int nx = x + dx, ny = y + dy;
                    // The bounds tests come first, as they guard the index into want.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || want[static_cast<size_t>(ny) * w + nx]) continue;
                    if (!joins(im.at(nx, ny), im.at(x, y))) continue;
                    want[static_cast<size_t>(ny) * w + nx] = 1;
                    queue.emplace_back(nx, ny);
                }
        }
        // The fill works in place, so it has to run after the search, which reads the original
        // samples.
        IppiConnectedComp cc{};
        const IppiPoint p{sx, sy};
        IppStatus st;
        if (kind == 0)
            st = (conn == 4 ? ippiFloodFill_4Con_8u_C1IR : ippiFloodFill_8Con_8u_C1IR)(
                im.ptr(), im.step(), im.size(), p, 9, &cc, buffer.data());
        else if (kind == 1)
            st = (conn == 4 ? ippiFloodFill_Range4Con_8u_C1IR : ippiFloodFill_Range8Con_8u_C1IR)(
                im.ptr(), im.step(), im.size(), p, 9, 1, 1, &cc, buffer.data());
        else
            st = (conn == 4 ? ippiFloodFill_Grad4Con_8u_C1IR : ippiFloodFill_Grad8Con_8u_C1IR)(
                im.ptr(), im.step(), im.size(), p, 9, 1, 0, &cc, buffer.data());
        ASSERT_EQ(st, ippStsNoErr);
        EXPECT_EQ(cc.area, area) << "round " << round;
        // Comparing the two conditions for equality catches both a pixel missed and a pixel filled
        // without cause.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(im.at(x, y) == 9, want[static_cast<size_t>(y) * w + x] != 0)
                    << "round " << round << " at " << x << "," << y;
    }
}

TEST(IppCvFloodFill, RefusesBadArguments) {
    TestImage<Ipp8u> im(3, 3);
    std::vector<Ipp8u> buffer = Buffer(im.size());
    IppiConnectedComp cc{};
    // Columns run from 0 to 2, so x = 3 is the first one outside; the next call tries a negative
    // row.
    EXPECT_EQ(ippiFloodFill_4Con_8u_C1IR(im.ptr(), im.step(), im.size(), IppiPoint{3, 0}, 1, &cc,
                                         buffer.data()),
              ippStsOutOfRangeErr);
    EXPECT_EQ(ippiFloodFill_8Con_8u_C1IR(im.ptr(), im.step(), im.size(), IppiPoint{0, -1}, 1, &cc,
                                         buffer.data()),
              ippStsOutOfRangeErr);
    EXPECT_EQ(ippiFloodFill_4Con_8u_C1IR(im.ptr(), im.step(), im.size(), IppiPoint{0, 0}, 1, nullptr,
                                         buffer.data()),
              ippStsNullPtrErr);
    // With width 0 the seed lies outside as well, yet the size error is the one expected.
    EXPECT_EQ(ippiFloodFill_Grad4Con_8u_C1IR(im.ptr(), im.step(), IppiSize{0, 3}, IppiPoint{0, 0}, 1, 0,
                                             0, &cc, buffer.data()),
              ippStsSizeErr);
    int n = 0;
    EXPECT_EQ(ippiFloodFillGetSize(IppiSize{3, 0}, &n), ippStsSizeErr);
    // The image began as zeros and the refused calls had 1 as their new value, so a 0 here shows
    // that the seed pixel was not written.
    EXPECT_EQ(im.at(0, 0), 0);
}
