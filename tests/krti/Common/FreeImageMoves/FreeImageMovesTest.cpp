// The scan-line/plane moves against the layouts' definitions written out element by
// element: odd and tile-sized pictures, 1, 3 and 4 samples a pixel in any order, every
// sample type, padded line pitches and column steps, lines stored either way up and moved
// whole or a stretch of rows at a time, pools of 1, 4 and all threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Common/FreeImageAPI.h"
#include "MatLink.h"

namespace {

struct PoolOf {
    int saved;
    explicit PoolOf(int n) : saved(GetThreadPoolSize()) { SetThreadPoolSize(n); }
    ~PoolOf() { SetThreadPoolSize(saved); }
};

int AllThreads() { return std::max(2, static_cast<int>(std::thread::hardware_concurrency())); }

struct MoveCase {
    int width, height, k, planes;
    std::vector<int> samples;
};

const MoveCase kMoveCases[] = {
    {1, 1, 1, 1, {0}},           {16, 16, 3, 3, {2, 1, 0}},  {17, 33, 3, 3, {2, 1, 0}}, {64, 48, 3, 3, {0, 1, 2}},
    {131, 70, 3, 3, {2, 1, 0}},  {97, 81, 1, 1, {0}},        {40, 129, 4, 4, {2, 1, 0, 3}},
    {35, 19, 4, 3, {2, 1, 0}},   {200, 5, 3, 1, {1}},        {5, 200, 3, 3, {1, 1, 2}},
    // Several bands of rows, the last one ending in a part of a tile; fewer planes than
    // samples.
    {83, 150, 3, 3, {2, 1, 0}},  {50, 100, 4, 2, {3, 0}},
    // Large enough for bands taken together into blocks that pay for their threads.
    {2001, 1100, 3, 3, {2, 1, 0}},
};

// A sample value from its position, distinct within the small pictures.
template <class T>
T Sample(std::size_t i) {
    return static_cast<T>((i * 2654435761u >> 7) % 251 + (sizeof(T) > 1 ? 300 * (i % 7) : 0));
}

template <class T>
void CheckLinesToPlanes(const MoveCase& m) {
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>((m.width * m.k * sizeof(T) + 7) / 4 * 4);  // padded
    std::vector<unsigned char> lines(static_cast<std::size_t>(pitch) * m.height);
    for (std::size_t i = 0; i < lines.size() / sizeof(T); ++i) {
        const T v = Sample<T>(i);
        std::memcpy(lines.data() + i * sizeof(T), &v, sizeof(T));
    }
    const std::size_t plane = static_cast<std::size_t>(m.width) * m.height;
    std::vector<T> want(plane * m.planes);
    for (int p = 0; p < m.planes; ++p)
        for (int c = 0; c < m.width; ++c)
            for (int r = 0; r < m.height; ++r) {
                T v;
                std::memcpy(&v, lines.data() + (m.height - 1 - r) * pitch + (c * m.k + m.samples[p]) * sizeof(T),
                            sizeof(T));
                want[p * plane + static_cast<std::size_t>(c) * m.height + r] = v;
            }
    for (int threads : {1, 4, AllThreads()}) {
        PoolOf pool(threads);
        std::vector<T> got(want.size(), T(7));
        FreeImageLinesToPlanes<T>(lines.data(), pitch, m.width, m.height, m.k, m.samples.data(), m.planes, got.data());
        EXPECT_EQ(got, want) << m.width << " x " << m.height << ", k " << m.k << ", " << threads << " threads";
    }
    // The same lines stored top row first (a negative pitch from the last one), moved in three
    // stretches of rows that end inside tiles: after the first two, the rows below them are
    // as they were.
    std::vector<unsigned char> topFirst(lines.size());
    for (int y = 0; y < m.height; ++y)
        std::memcpy(topFirst.data() + y * pitch, lines.data() + (m.height - 1 - y) * pitch, static_cast<std::size_t>(pitch));
    const unsigned char* last = topFirst.data() + (m.height - 1) * pitch;
    const int a = m.height / 3, b = std::min(m.height, 2 * m.height / 3 + 1);
    for (int threads : {1, 4}) {
        PoolOf pool(threads);
        std::vector<T> got(want.size(), T(7));
        const auto move = [&](int from, int to) {
            FreeImageLinesToPlanesRows<T>(last, -pitch, m.width, m.height, m.k, m.samples.data(), m.planes, got.data(),
                                          from, to);
        };
        move(0, a);
        move(a, b);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            wrong += got[i] != (int(i % std::size_t(m.height)) < b ? want[i] : T(7));
        EXPECT_EQ(wrong, 0u) << m.width << " x " << m.height << ", rows up to " << b << ", " << threads << " threads";
        move(b, m.height);
        EXPECT_EQ(got, want) << m.width << " x " << m.height << ", k " << m.k << ", top first, " << threads << " threads";
    }
}

template <class T>
void CheckPlanesToLines(const MoveCase& m) {
    // ZORARU's M x N x planes with M = the picture's rows; columns padded by two samples.
    const int rows = m.height, columns = m.width;
    const std::ptrdiff_t columnStep = static_cast<std::ptrdiff_t>((rows + 2) * sizeof(T));
    std::vector<T> in(static_cast<std::size_t>(rows + 2) * columns * m.planes);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = Sample<T>(i);
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>((columns * m.k * sizeof(T) + 7) / 4 * 4);
    std::vector<unsigned char> want(static_cast<std::size_t>(pitch) * rows, 0xA5);
    for (int r = 0; r < rows; ++r)
        for (int p = 0; p < m.planes; ++p)
            for (int c = 0; c < columns; ++c) {
                const T v = in[(static_cast<std::size_t>(p) * columns + c) * (rows + 2) + r];
                std::memcpy(want.data() + (rows - 1 - r) * pitch + (c * m.k + m.samples[p]) * sizeof(T), &v, sizeof(T));
            }
    for (int threads : {1, 4, AllThreads()}) {
        PoolOf pool(threads);
        std::vector<unsigned char> got(want.size(), 0xA5);
        FreeImagePlanesToLines<T>(in.data(), columnStep, rows, columns, m.planes, m.samples.data(), m.k, got.data(),
                                  pitch);
        EXPECT_EQ(got, want) << m.width << " x " << m.height << ", k " << m.k << ", " << threads << " threads";
    }
}

template <class T>
void CheckBoth() {
    for (const MoveCase& m : kMoveCases) {
        CheckLinesToPlanes<T>(m);
        CheckPlanesToLines<T>(m);
    }
}

TEST(FreeImageMoves, LinesToPlanesAndBackMatchTheLayouts) {
    CheckBoth<unsigned char>();
    CheckBoth<unsigned short>();
    CheckBoth<short>();
    CheckBoth<float>();
}

}  // namespace
