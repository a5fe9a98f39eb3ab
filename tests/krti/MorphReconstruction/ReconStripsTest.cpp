// The strip engine of plane reconstruction (ReconStrips.h) with plans forced on it:
// strips of one row and more, no exchange round at all before the serial finish or as
// many as it needs, the platform's and the own local phase, against a serial
// reference that iterates geodesic dilation until it stops changing. Random reliefs at
// odd sizes, zig-zag corridors whose only path crosses every strip boundary many
// times, frames that feed the plane, NaN and infinities, and the zero-sign test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "Morphology/MorphFrame.h"
#include "Morphology/ReconStrips.h"

namespace {

// A w x h plane in the engine's layout: one element of frame on every side.
template <class T>
struct Framed {
    int w, h, W;
    std::vector<T> J, I;
    Framed(int w, int h, T frame) : w(w), h(h), W(w + 2) {
        J.assign(static_cast<size_t>(W) * (h + 2), frame);
        I = J;
    }
    size_t At(int x, int y) const { return static_cast<size_t>(y + 1) * W + x + 1; }
    std::vector<T> Interior() const {
        std::vector<T> v;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) v.push_back(J[At(x, y)]);
        return v;
    }
};

// The reference: J = min(I, max of J over the pixel and its neighbours) swept forwards
// and backwards, in place, until a sweep changes nothing. The frame takes part as it
// is (it feeds the plane when it holds more than the lowest value). NaN never wins a
// maximum; a NaN marker takes its mask value.
template <class T>
std::vector<T> Reference(Framed<T> f, int code) {
    const int W = f.W;
    std::vector<int> off = {-W, -1, 1, W};
    if (code == 8) off = {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1};
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const size_t p = f.At(x, y);
            if (std::isnan(static_cast<double>(f.J[p]))) f.J[p] = f.I[p];
        }
    bool changed = true;
    int sweep = 0;
    while (changed) {
        changed = false;
        const bool back = sweep++ % 2 == 1;
        for (int k = 0; k < f.w * f.h; ++k) {
            const int i = back ? f.w * f.h - 1 - k : k;
            const size_t p = f.At(i % f.w, i / f.w);
            T v = f.J[p];
            for (int o : off) {
                const T n = f.J[p + o];
                if (n > v) v = n;
            }
            v = v < f.I[p] ? v : f.I[p];
            const bool bothNaN = std::isnan(static_cast<double>(v)) && std::isnan(static_cast<double>(f.J[p]));
            const bool same = v == f.J[p] || bothNaN;
            if (!same) {
                f.J[p] = v;
                changed = true;
            }
        }
    }
    return f.Interior();
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        const double x = static_cast<double>(a[k]), y = static_cast<double>(b[k]);
        if (std::isnan(x) != std::isnan(y)) return false;
        if (!std::isnan(x) && (x != y || std::signbit(x) != std::signbit(y))) return false;
    }
    return true;
}

template <class T>
std::vector<T> RunPlan(Framed<T> f, int code, int rows, int rounds, ReconStripLocal local) {
    ReconStripPlan plan;
    plan.stripRows = rows;
    plan.maxRounds = rounds;
    ReconstructPlaneStrips(f.J.data(), f.I.data(), f.W, f.h, code, plan, local);
    return f.Interior();
}

// A smoothed random relief as the mask (a fifth of it 0), a few seeds below it as the
// marker; every marker element at most its mask element.
template <class T>
Framed<T> RandomPlane(std::mt19937& rng, int w, int h, bool specials) {
    Framed<T> f(w, h, MorphLowest<T>());
    std::uniform_int_distribution<int> level(0, 255), pick(0, 99);
    std::vector<int> raw(static_cast<size_t>(w) * h);
    for (int& v : raw) v = level(rng);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int s = 0, c = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    s += raw[static_cast<size_t>(yy) * w + xx];
                    ++c;
                }
            const int v = s / c;
            const size_t p = f.At(x, y);
            f.I[p] = static_cast<T>(v < 100 ? 0 : v);
            const int r = pick(rng);
            f.J[p] = static_cast<T>(r < 4 ? v : (r < 15 ? v / 2 : 0));
            if (f.J[p] > f.I[p]) f.J[p] = f.I[p];
            if constexpr (std::is_floating_point_v<T>) {
                f.I[p] = f.I[p] / T(3) + T(1);
                f.J[p] = f.J[p] / T(3);
                if (specials) {
                    const int q = pick(rng);
                    if (q == 0) f.I[p] = f.J[p] = std::numeric_limits<T>::quiet_NaN();
                    if (q == 1) f.J[p] = std::numeric_limits<T>::quiet_NaN();
                    if (q == 2) f.I[p] = std::numeric_limits<T>::infinity();
                    if (q == 3) f.I[p] = f.J[p] = std::numeric_limits<T>::infinity();
                    if (q == 4) f.I[p] = f.J[p] = -std::numeric_limits<T>::infinity();
                }
            }
        }
    return f;
}

// A zig-zag corridor one element wide: columns 0, 2, 4, ... run the whole height and
// are joined alternately at the bottom and the top, so the only path crosses every
// strip boundary once per column. Mask values along it random in 100 .. 250, the
// marker 255 at its first element: the result along the path is the running minimum.
template <class T>
Framed<T> Corridor(std::mt19937& rng, int w, int h, T frame) {
    Framed<T> f(w, h, frame);
    std::uniform_int_distribution<int> level(100, 250);
    for (int x = 0; x < w; x += 2) {
        for (int y = 0; y < h; ++y) f.I[f.At(x, y)] = static_cast<T>(level(rng));
        if (x + 1 < w) f.I[f.At(x + 1, (x / 2) % 2 == 0 ? h - 1 : 0)] = static_cast<T>(level(rng));
    }
    f.J[f.At(0, 0)] = f.I[f.At(0, 0)];
    return f;
}

template <class T>
void CheckRandom(ReconStripLocal local, bool specials) {
    std::mt19937 rng(20260611);
    const int sizes[][2] = {{1, 1}, {1, 17}, {23, 1}, {2, 2}, {7, 5}, {40, 33}, {131, 67}};
    for (const auto& s : sizes)
        for (int code : {4, 8}) {
            const Framed<T> f = RandomPlane<T>(rng, s[0], s[1], specials);
            const std::vector<T> expect = Reference(f, code);
            for (int rows : {1, 2, 3, 5, 16, s[1]})
                for (int rounds : {0, 1, 3, 1 << 20})
                    EXPECT_TRUE(SameBits(RunPlan(f, code, rows, rounds, local), expect))
                        << s[0] << " x " << s[1] << ", " << code << ", rows " << rows << ", rounds " << rounds;
        }
}

}  // namespace

TEST(ReconStrips, RandomReliefsOwnEngine) {
    CheckRandom<unsigned char>(ReconStripLocal::kOwn, false);
    CheckRandom<short>(ReconStripLocal::kOwn, false);
    CheckRandom<double>(ReconStripLocal::kOwn, true);
    CheckRandom<float>(ReconStripLocal::kOwn, true);
}

TEST(ReconStrips, RandomReliefsPlatform) {
    CheckRandom<unsigned char>(ReconStripLocal::kPlatform, false);
    CheckRandom<float>(ReconStripLocal::kPlatform, false);
    CheckRandom<float>(ReconStripLocal::kPlatform, true);
}

TEST(ReconStrips, WideReliefInManyStrips) {
    std::mt19937 rng(7);
    for (int code : {4, 8}) {
        const Framed<unsigned char> f = RandomPlane<unsigned char>(rng, 2048, 300, false);
        const std::vector<unsigned char> one = RunPlan(f, code, 300, 0, ReconStripLocal::kPlatform);
        EXPECT_EQ(one, Reference(f, code));
        for (int rows : {1, 19, 37})
            for (ReconStripLocal local : {ReconStripLocal::kPlatform, ReconStripLocal::kOwn}) {
                EXPECT_EQ(RunPlan(f, code, rows, 1 << 20, local), one) << code << ", rows " << rows;
                EXPECT_EQ(RunPlan(f, code, rows, 2, local), one) << code << ", rows " << rows;
            }
    }
}

TEST(ReconStrips, CorridorCrossingEveryBoundary) {
    std::mt19937 rng(3);
    for (int code : {4, 8})
        for (ReconStripLocal local : {ReconStripLocal::kPlatform, ReconStripLocal::kOwn}) {
            const Framed<unsigned char> f = Corridor<unsigned char>(rng, 61, 40, 0);
            const std::vector<unsigned char> expect = Reference(f, code);
            // The whole corridor rises: every element of it is above 0.
            int corridor = 0, raised = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 61; ++x)
                    if (f.I[f.At(x, y)] != 0) {
                        ++corridor;
                        raised += expect[static_cast<size_t>(y) * 61 + x] != 0;
                    }
            EXPECT_EQ(raised, corridor);
            for (int rows : {1, 3, 7, 40})
                for (int rounds : {0, 5, 1 << 20})
                    EXPECT_EQ(RunPlan(f, code, rows, rounds, local), expect)
                        << code << ", rows " << rows << ", rounds " << rounds;
        }
    // Single precision, the corridor of a wide plane in strips of 19 rows.
    const Framed<float> g = Corridor<float>(rng, 301, 57, -std::numeric_limits<float>::infinity());
    const std::vector<float> expect = Reference(g, 8);
    for (int rounds : {0, 40, 1 << 20}) {
        EXPECT_TRUE(SameBits(RunPlan(g, 8, 19, rounds, ReconStripLocal::kPlatform), expect)) << rounds;
        EXPECT_TRUE(SameBits(RunPlan(g, 8, 19, rounds, ReconStripLocal::kOwn), expect)) << rounds;
    }
}

TEST(ReconStrips, FrameFeedsThePlane) {
    // Hole filling's form: the frame holds the highest value in both, the marker the
    // lowest inside; the frame's value spreads through the mask's open paths.
    std::mt19937 rng(11);
    for (int code : {4, 8}) {
        Framed<unsigned char> f(53, 41, 255);
        std::bernoulli_distribution open(0.55);
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                f.I[f.At(x, y)] = open(rng) ? 255 : 0;
                f.J[f.At(x, y)] = 0;
            }
        const std::vector<unsigned char> expect = Reference(f, code);
        for (int rows : {1, 2, 6, 41})
            for (int rounds : {0, 2, 1 << 20})
                EXPECT_EQ(RunPlan(f, code, rows, rounds, ReconStripLocal::kOwn), expect)
                    << code << ", rows " << rows << ", rounds " << rounds;
    }
}

TEST(ReconStrips, ZeroSignsAndPlanCode) {
    Framed<float> f(4, 3, -std::numeric_limits<float>::infinity());
    ReconStripPlan plan;
    plan.stripRows = 1;
    EXPECT_FALSE(ReconPlaneHasMixedZeros(f.J.data(), f.I.data(), f.W, f.h, plan));
    f.I[f.At(1, 0)] = 0.0f;
    f.J[f.At(3, 2)] = 0.0f;
    EXPECT_FALSE(ReconPlaneHasMixedZeros(f.J.data(), f.I.data(), f.W, f.h, plan));
    f.I[f.At(2, 2)] = -0.0f;
    EXPECT_TRUE(ReconPlaneHasMixedZeros(f.J.data(), f.I.data(), f.W, f.h, plan));
    std::vector<short> s(f.J.size(), 0);
    EXPECT_FALSE(ReconPlaneHasMixedZeros(s.data(), s.data(), f.W, f.h, plan));

    const MorphFrame frame(std::vector<int>{5, 4}, 1);
    const int W = frame.steps[1];
    EXPECT_EQ(ReconPlaneCode(frame, {W, 1, -1, -W}), 4);
    EXPECT_EQ(ReconPlaneCode(frame, {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1}), 8);
    EXPECT_EQ(ReconPlaneCode(frame, {-W - 1, -W + 1, W - 1, W + 1}), 0);
    EXPECT_EQ(ReconPlaneCode(MorphFrame(std::vector<int>{5, 4, 3}, 1), {-1, 1}), 0);
}
