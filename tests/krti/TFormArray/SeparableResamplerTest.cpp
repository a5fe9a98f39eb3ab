// Set-up of the separable resampler: its worked cases, the error table, the box-size
// limit, custom slots, and a bilinear reduction.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Exception.h"
#include "TFormArray/SeparableResampler.h"

namespace {

CVector2<int> Ints(const std::vector<int>& v) {
    CVector2<int> out(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i];
    return out;
}

std::vector<int> Iota(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

// The first list comes in by value, so appending to it leaves the caller's vector alone, and both
// arguments may be temporaries.
std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs Init alone with pad method 2 and hands back the exception's text, or an empty string on
// success. That lets a table row state its outcome as one string, and the weight type is a
// parameter so that float and double run the same rows.
template <class W>
std::string InitError(const std::vector<int>& codes, const std::vector<int>& widths, const std::vector<int>& sizes,
                      const std::vector<int>& flags) {
    CSeparableResampler<W> r;
    try {
        r.Init(Ints(codes), Ints(widths), Ints(sizes), Ints(flags), 2);
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

}  // namespace

TEST(SeparableResampler, LinearCubicAndThreePlanes) {
    CSeparableResampler<float> r;
    r.Init(Ints({2, 4, 0}), Ints({0, 0, 0}), Ints({1, 1, 3}), Ints({0, 0, 1}), 2);
    EXPECT_EQ(r.dimsNum, 3);
    EXPECT_EQ(r.resampledNum, 2);
    // The spans multiply to the box: 2 * 4 * 3 = 24 values per point. A resampled dimension spans
    // its kernel width, a carried one its whole size.
    EXPECT_EQ(r.spans, (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(r.kernelWidths, (std::vector<int>{2, 4, 1}));
    EXPECT_EQ(r.nonSampledSizes, (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(r.nearestFlags, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(r.slotWidths, (std::vector<int>{2, 4}));
    // Each stage folds one resampled dimension: 24 / 2 = 12 sums of two taps, then 12 / 4 = 3 sums
    // of four. One value per plane is left.
    EXPECT_EQ(r.stageCounts, (std::vector<int>{12, 3}));
    // Stage one reads all 24 box values in order and stage two the 12 results of stage one, so the
    // list restarts at 0 where the second stage begins.
    EXPECT_EQ(r.tapIndices, Concat(Iota(0, 24), Iota(0, 12)));
    EXPECT_EQ(r.BoxSize(), 24);
}

TEST(SeparableResampler, PlansOfTheDriversAndOfNearest) {
    CSeparableResampler<double> image;  // M x N x 3, cubic
    image.Init(Ints({4, 4, 0}), Ints({0, 0, 0}), Ints({1, 1, 3}), Ints({0, 0, 1}), 2);
    EXPECT_EQ(image.spans, (std::vector<int>{4, 4, 3}));
    EXPECT_EQ(image.stageCounts, (std::vector<int>{12, 3}));
    // The box is 4 * 4 * 3 = 48 values; the first stage leaves 12 and the second 3, hence 48
    // indices followed by 12.
    EXPECT_EQ(image.tapIndices, Concat(Iota(0, 48), Iota(0, 12)));
    CSeparableResampler<double> flat;  // 2-D, linear
    flat.Init(Ints({2, 2}), Ints({0, 0}), Ints({1, 1}), Ints({0, 0}), 2);
    EXPECT_EQ(flat.stageCounts, (std::vector<int>{2, 1}));
    EXPECT_EQ(flat.tapIndices, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    CSeparableResampler<float> nearest;  // carried dimension first
    // The carried dimension of size 2 comes first, so the slots belong to dimensions 1 and 2.
    // Nearest has width 1 and folds nothing: both stages keep 2 values.
    nearest.Init(Ints({0, 1, 1}), Ints({0, 0, 0}), Ints({2, 1, 1}), Ints({1, 0, 0}), 7);
    EXPECT_EQ(nearest.nearestFlags, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(nearest.slotWidths, (std::vector<int>{1, 1}));
    EXPECT_EQ(nearest.stageCounts, (std::vector<int>{2, 2}));
    EXPECT_EQ(nearest.tapIndices, (std::vector<int>{0, 1, 0, 1}));
    // Init stores the pad method as given; 7 passes here without an error.
    EXPECT_EQ(nearest.padMethod, 7);
    CSeparableResampler<float> empty;  // a carried dimension of size 0
    empty.Init(Ints({2, 0}), Ints({0, 0}), Ints({1, 0}), Ints({0, 1}), 2);
    // A size of 0 makes the box empty, so the stage list is a single 0 and no tap index is
    // produced.
    EXPECT_EQ(empty.stageCounts, (std::vector<int>{0}));
    EXPECT_TRUE(empty.tapIndices.empty());
}

TEST(SeparableResampler, InitErrors) {
    const std::string m = "Error Message: ";
    // One row is one Init call. Apart from the size and range rows, each keeps the other arguments
    // valid so that the named message is the one reached. In the last row 2 * 2 * INT_MAX =
    // 8589934588 values go past the 32-bit range.
    struct Case {
        std::vector<int> codes, widths, sizes, flags;
        std::string message;
    } cases[] = {
        {{2, 3}, {0, 0}, {1, 1}, {0, 0}, "Illegal value"},
        {{5, 2}, {0, 0}, {1, 1}, {0, 0}, "Illegal value"},
        {{-2, 2}, {0, 0}, {1, 1}, {0, 0}, "Illegal value"},
        {{2, 2}, {0, 0}, {1, 2}, {0, 0}, "NonSampledSize must be 1 for sampeled dimension"},
        {{2, 2}, {0, 0}, {1, 1}, {0, 0, 0}, "Sizes mismatch"},
        {{2}, {0, 0}, {1, 1}, {0, 0}, "index is out of range"},
        {{2, -1}, {0}, {1, 1}, {0, 0}, "index is out of range"},
        // Two custom tables of half size 32768: a box of 2^32 values.
        {{-1, -1}, {65536, 65536}, {1, 1}, {0, 0}, "Resampler kernel is too large"},
        {{2, 2, 0}, {0, 0, 0}, {1, 1, INT_MAX}, {0, 0, 1}, "Resampler kernel is too large"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InitError<float>(c.codes, c.widths, c.sizes, c.flags), m + c.message) << c.message;
        EXPECT_EQ(InitError<double>(c.codes, c.widths, c.sizes, c.flags), m + c.message) << c.message;
    }
    // Extra codes are ignored; a custom width of 0 passes Init.
    EXPECT_EQ(InitError<float>({2, 2, 9}, {0, 0}, {1, 1}, {0, 0}), "");
    // One width is enough because the custom slot is slot 0. The table row with codes {2, -1} has
    // the same single width and fails, since its custom slot is slot 1.
    EXPECT_EQ(InitError<float>({-1, 2}, {0}, {1, 1}, {0, 0}), "");
}

TEST(SeparableResampler, CustomSlots) {
    CSeparableResampler<double> r;
    r.Init(Ints({2, -1}), Ints({0, 4}), Ints({1, 1}), Ints({0, 0}), 2);
    EXPECT_EQ(r.spans, (std::vector<int>{2, 4}));
    // Init reserves the span of 4 for the custom slot, but the resampler stays incomplete until
    // SetCustomKernel delivers the table.
    EXPECT_FALSE(r.IsComplete());
    CVector2<double> v(5);
    // Five samples falling from 1 to 0 in steps of 0.25: 1, 0.75, 0.5, 0.25, 0.
    for (int i = 0; i < 5; ++i) v[i] = 1.0 - i / 4.0;
    auto failure = [&](int slot, int width) {
        try {
            r.SetCustomKernel(slot, v, width);
        } catch (const Exception& e) {
            return e.GetErrMessage();
        }
        return std::string();
    };
    // The width has to repeat the 4 given to Init, and the slot has to be 0 or 1 here. Both
    // refused calls leave the resampler incomplete, which the next check confirms.
    EXPECT_EQ(failure(1, 2), "Error Message: Kernel size mismatch previous definition");
    EXPECT_EQ(failure(2, 4), "Error Message: Index out of range");
    EXPECT_FALSE(r.IsComplete());
    EXPECT_EQ(failure(1, 4), "");
    EXPECT_TRUE(r.IsComplete());
    CSeparableResampler<double> zero;
    // Init accepts a custom width of 0; the refusal comes later, when the table is set.
    zero.Init(Ints({-1}), Ints({0}), Ints({1}), Ints({0}), 2);
    try {
        zero.SetCustomKernel(0, v, 0);
        // Reached when nothing was thrown; without it the test would pass silently in that case.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrMessage(), "Error Message: Kernel size is too small");
    }
}

TEST(SeparableResampler, BilinearReduction) {
    CSeparableResampler<double> r;
    r.Init(Ints({2, 2}), Ints({0, 0}), Ints({1, 1}), Ints({0, 0}), 2);
    // Taps of dimension 0 fastest: f(0,0), f(1,0), f(0,1), f(1,1).
    std::vector<double> buffer = {10, 20, 50, 80};
    const double fractions[2] = {0.25, 0.5};
    // The reduction works inside the buffer: the box goes in and the result comes back in element
    // 0, so the inputs can't be reused afterwards.
    r.ApplyKernels(buffer.data(), fractions);
    // By hand: 7.5 + 5 = 12.5 and 37.5 + 20 = 57.5, whose halves add up to 35. All of these are
    // exact in binary, so comparing with EXPECT_EQ is sound.
    const double row0 = 10 * 0.75 + 20 * 0.25, row1 = 50 * 0.75 + 80 * 0.25;
    EXPECT_EQ(buffer[0], row0 * 0.5 + row1 * 0.5);
}
