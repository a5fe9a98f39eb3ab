// Typed IPP memory functions over the element types.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Exception.h"
#include "Memalloc.h"
#include "ErrorMessage.h"

namespace {
// Checks for an address on a 64-byte boundary, which the tests below expect of signal and image
// blocks alike.
bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64 == 0; }
const char* const kChannels = "Error Message: unsupported channels number";
}  // namespace

// The first argument only selects the element type. A length of zero quietly gives null, while a
// negative length raises, so callers must not read null as a failure.
TEST(Memalloc, SignalAllocation) {
    EXPECT_EQ(ippsMalloc(static_cast<float*>(nullptr), 0), nullptr);
    Ipp64sc* big = ippsMalloc(static_cast<Ipp64sc*>(nullptr), 5);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(Aligned(big));
    // Writes the full requested size, 5 elements of 16 bytes, so a block that is too short can
    // show up as memory damage.
    std::memset(big, 1, 5 * sizeof(Ipp64sc));
    IppsFree(big);
    EXPECT_EQ(MessageWithCodeZero([] { ippsMalloc(static_cast<int*>(nullptr), -4); }), "Error Message: Memory allocation failed");
}

TEST(Memalloc, MemAllocType) {
    // Starts from a non-null dummy, so the null seen after the zero-length call must have been
    // stored by it.
    void* block = reinterpret_cast<void*>(0x1);
    MemAllocType(block, ipp32f, 0);
    EXPECT_EQ(block, nullptr);
    MemAllocType(block, ipp64fc, 3);
    ASSERT_NE(block, nullptr);
    // 48 bytes are 3 elements of 16 bytes each.
    std::memset(block, 0, 48);
    IppsFree(block);
    for (IppDataType refused : {ipp1u, ipp64u, ipp64s, ipp64sc, ipp8sc, static_cast<IppDataType>(21)}) {
        // A refused type must leave the caller's pointer as it was, and this dummy address makes a
        // change visible.
        void* keep = reinterpret_cast<void*>(0x10);
        EXPECT_EQ(MessageWithCodeZero([&] { MemAllocType(keep, refused, 2); }), "Error Message: Unknown type") << refused;
        EXPECT_EQ(keep, reinterpret_cast<void*>(0x10));
    }
}

TEST(Memalloc, ImageAllocationLayouts) {
    // The -1 shows whether step is written. It must survive both the zero-size calls and the
    // refusals, so step means nothing until an allocation succeeds.
    int step = -1;
    // Zero sizes give null without looking at the layout.
    EXPECT_EQ(ippiMalloc(static_cast<double*>(nullptr), 0, 4, step, C3), nullptr);
    EXPECT_EQ(ippiMalloc(static_cast<Ipp16sc*>(nullptr), 4, 0, step, AC4), nullptr);
    EXPECT_EQ(step, -1);

    // With nonzero sizes the layout is checked, and what is allowed depends on the element type:
    // C3 is refused for double here but accepted for float below.
    EXPECT_EQ(MessageWithCodeZero([&] { ippiMalloc(static_cast<Ipp16sc*>(nullptr), 4, 4, step, AC4); }), kChannels);
    EXPECT_EQ(MessageWithCodeZero([&] { ippiMalloc(static_cast<double*>(nullptr), 4, 4, step, C3); }), kChannels);
    EXPECT_EQ(MessageWithCodeZero([&] { ippiMalloc(static_cast<float*>(nullptr), 4, 4, step, P2); }), kChannels);
    EXPECT_EQ(MessageWithCodeZero([&] { ippiMalloc(static_cast<unsigned char*>(nullptr), 4, 4, step, P1); }), kChannels);
    EXPECT_EQ(step, -1);

    struct Case {
        eChannelsType layout;
        // Least bytes for a row of 7 pixels: C3 needs 7 * 12 = 84, while the planar layouts need 7
        // * 4 = 28 because each plane has rows of its own. The test asks for at least this much,
        // since step may include padding.
        int minRowBytes;
    } cases[] = {{C1, 7 * 4}, {C2, 7 * 8}, {C3, 7 * 12}, {C4, 7 * 16}, {AC4, 7 * 16}, {P3, 7 * 4}, {P4, 7 * 4}};
    for (const Case& c : cases) {
        float* p = ippiMalloc(static_cast<float*>(nullptr), 7, 5, step, c.layout);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p));
        EXPECT_GE(step, c.minRowBytes) << c.layout;
        // Five rows per plane: P3 has 3 * 5 = 15 rows and P4 has 4 * 5 = 20, all at the same step.
        const int rows = c.layout == P3 ? 15 : c.layout == P4 ? 20 : 5;
        std::memset(p, 0, static_cast<size_t>(step) * rows);  // planes are rows of one block
        IppiFree(p);
    }
    // Complex 32-bit members take the alpha allocator for layout 5.
    Ipp32fc* fc = ippiMalloc(static_cast<Ipp32fc*>(nullptr), 3, 2, step, AC4);
    ASSERT_NE(fc, nullptr);
    // Four complex samples of 8 bytes make 32 bytes per pixel, so 3 pixels need at least 96.
    EXPECT_GE(step, 3 * 32);
    IppiFree(fc);
    // 8- and 16-byte elements: rows hold at least width elements.
    double* d = ippiMalloc(static_cast<double*>(nullptr), 9, 2, step, C1);
    ASSERT_NE(d, nullptr);
    EXPECT_GE(step, 9 * 8);
    IppiFree(d);
    Ipp64fc* z = ippiMalloc(static_cast<Ipp64fc*>(nullptr), 9, 2, step, C1);
    ASSERT_NE(z, nullptr);
    EXPECT_GE(step, 9 * 16);
    IppiFree(z);
}

// The values lie above the signed maximum of their width: 65535 would read as -1 in a signed
// 16-bit type. They must come back unchanged whatever type carries them inside.
TEST(Memalloc, SetKeepsBitPatterns) {
    std::vector<unsigned short> u(5);
    ippsSet(u.data(), static_cast<unsigned short>(65535), 5);
    for (unsigned short v : u) EXPECT_EQ(v, 65535);
    std::vector<std::uint64_t> big(3);
    ippsSet(big.data(), UINT64_MAX, 3);
    EXPECT_EQ(big[2], UINT64_MAX);
    std::vector<unsigned int> w(2);
    ippsSet(w.data(), 4000000000u, 2);
    EXPECT_EQ(w[1], 4000000000u);
    // An IPP refusal becomes an Exception with status + 100000.
    try {
        // Unlike ippsMalloc, a length of zero is an error here: ippStsSizeErr is -6, which gives
        // 99994.
        ippsSet(u.data(), static_cast<unsigned short>(1), 0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 99994);
        EXPECT_EQ(e.GetErrMessage(), "Error Message: ippStsSizeErr: Incorrect value for data size");
    }
}

TEST(Memalloc, SignalCopy) {
    const signed char src[4] = {-1, 2, -3, 4};
    signed char dst[4] = {};
    ippsCopy(src, dst, 4);
    EXPECT_EQ(std::memcmp(src, dst, 4), 0);
    const Ipp32sc c[2] = {{1, -1}, {2, -2}};
    Ipp32sc e[2] = {};
    // The length counts whole elements, so 2 moves both the real and imaginary parts of two
    // numbers.
    ippsCopy(c, e, 2);
    EXPECT_EQ(e[1].im, -2);
}

TEST(Memalloc, ImageCopyRowByRowWithDifferentSteps) {
    // 2 x 3 doubles: source rows 3 doubles apart (24 bytes), destination 5 apart (40 bytes).
    const double src[9] = {1, 2, -9, 3, 4, -9, 5, 6, -9};
    double dst[15];
    for (double& v : dst) v = 0;
    ippiCopy(src, 24, dst, 40, IppiSize{2, 3}, C1);
    const double want[15] = {1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 6, 0, 0, 0};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(dst[i], want[i]) << i;
    EXPECT_EQ(MessageWithCodeZero([&] { ippiCopy(src, 24, dst, 40, IppiSize{2, 3}, C3); }), kChannels);
    // A negative height copies nothing.
    ippiCopy(src, 24, dst, 40, IppiSize{2, -1}, C1);
    EXPECT_EQ(dst[0], 1);
}

TEST(Memalloc, ImageCopyLayouts) {
    const float src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float dst[8] = {};
    // Two pixels of four floats fill the 32-byte row, so dst[7] is the last sample of the last
    // pixel.
    ippiCopy(src, 32, dst, 32, IppiSize{2, 1}, C4);
    EXPECT_EQ(dst[7], 8);
    EXPECT_EQ(MessageWithCodeZero([&] { ippiCopy(src, 32, dst, 32, IppiSize{2, 1}, C2); }), kChannels);
    // Zero sizes do nothing whatever the layout.
    ippiCopy(src, 32, dst, 32, IppiSize{0, 1}, C2);
    // Negative sizes reach the IPP layer, which refuses them.
    try {
        // Here the elements are floats and the width is negative. The double copy in the previous
        // test returned quietly for a negative height, so negative sizes do not behave alike for
        // all element types.
        ippiCopy(src, 32, dst, 32, IppiSize{-2, 1}, C1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 99994);
    }
    Ipp64sc a[1] = {}, b[1] = {};
    // For Ipp64sc even an empty size raises, so the zero-size shortcut does not apply to this
    // type.
    EXPECT_EQ(MessageWithCodeZero([&] { ippiCopy(a, 16, b, 16, IppiSize{0, 0}, C1); }), "Error Message: unsupported function");
}

TEST(Memalloc, ImageCopyByTypeCode) {
    const unsigned short src[4] = {1, 2, 3, 4};
    unsigned short dst[4] = {};
    // Steps are in bytes: 4 bytes hold two unsigned shorts, so the rows are packed and dst[3] is
    // the last cell of row 1.
    ippiCopyType(ipp16u, src, 4, dst, 4, IppiSize{2, 2}, C1);
    EXPECT_EQ(dst[3], 4);
    EXPECT_EQ(MessageWithCodeZero([&] { ippiCopyType(ipp1u, src, 4, dst, 4, IppiSize{2, 2}, C1); }),
              "Error Message: unknown type");
    EXPECT_EQ(MessageWithCodeZero([&] { ippiCopyType(ipp64s, src, 4, dst, 4, IppiSize{2, 2}, C1); }),
              "Error Message: unknown type");
    // Logical data go under code 1.
    const unsigned char bits[2] = {1, 0};
    // 7 differs from both source values, so each output byte must really have been written.
    unsigned char out[2] = {7, 7};
    ippiCopyType(ipp8u, bits, 2, out, 2, IppiSize{2, 1}, C1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
}
