// The imaging component's stand-in over FreeImage: a TIFF's frames counted and decoded by
// index through its multi-page handle (a later page locked by one frame at a time), a frame
// beyond them refused, and a frame whose 24-bit
// copy would pass 2^31 - 1 bytes kept as its header when the caller has not checked its size
// (its size known, its pixels never decoded), for the first frame and a later one alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <vector>

#include "krtwic.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A little-endian TIFF of 8-bit grey pages, each one strip: width, height and the strip's
// bytes (which may hold less than the page declares).
Bytes GreyTiff(const std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, Bytes>>& pages) {
    Bytes b = {'I', 'I', 42, 0, 0, 0, 0, 0};
    const auto put = [&](std::uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    const auto at = [&](std::size_t where, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) b[where + k] = static_cast<unsigned char>(v >> (8 * k));
    };
    std::size_t link = 4;
    for (const auto& page : pages) {
        const std::uint32_t strip = std::uint32_t(b.size());
        b.insert(b.end(), page.second.begin(), page.second.end());
        if (b.size() % 2) b.push_back(0);
        at(link, std::uint32_t(b.size()));
        const std::uint32_t tags[][3] = {{256, 4, page.first.first}, {257, 4, page.first.second}, {258, 3, 8},
                                         {259, 3, 1}, {262, 3, 1}, {273, 4, strip}, {277, 3, 1},
                                         {278, 4, page.first.second}, {279, 4, std::uint32_t(page.second.size())}};
        put(9, 2);
        for (const auto& t : tags) {
            put(t[0], 2), put(t[1], 2), put(1, 4);
            t[1] == 3 ? (put(t[2], 2), put(0, 2)) : put(t[2], 4);
        }
        link = b.size();
        put(0, 4);
    }
    return b;
}

unsigned Read(void* buffer, unsigned size, unsigned count, void* handle) {
    return unsigned(std::fread(buffer, size, count, static_cast<FILE*>(handle)));
}
int Seek(void* handle, long offset, int origin) { return std::fseek(static_cast<FILE*>(handle), offset, origin); }
long Tell(void* handle) { return std::ftell(static_cast<FILE*>(handle)); }

TEST(ImagingComponent, FramesByIndexAndTheirHeadersAlone) {
    const Bytes small = {1, 2, 3, 4, 5, 6}, other = {7, 8, 9, 10};
    const Bytes file = GreyTiff({{{3, 2}, small}, {{2, 2}, other}, {{40000, 40000}, Bytes(64, 0)}});
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    krtwin::WicStream stream;
    stream.read = Read;
    stream.seek = Seek;
    stream.tell = Tell;
    stream.handle = f;
    std::unique_ptr<krtwin::WicBitmapDecoder> decoder;
    ASSERT_EQ(krtwin::WicCreateDecoderFromStream(stream, decoder), krtwin::kWicOk);
    unsigned count = 0;
    ASSERT_EQ(decoder->GetFrameCount(count), krtwin::kWicOk);
    EXPECT_EQ(count, 3u);
    // Each frame its own page's pixels, grey thrice, the frames held at once.
    std::unique_ptr<krtwin::WicBitmapFrame> first, second;
    ASSERT_EQ(decoder->GetFrame(1, second, true), krtwin::kWicOk);
    ASSERT_EQ(decoder->GetFrame(0, first, true), krtwin::kWicOk);
    unsigned w = 0, h = 0;
    ASSERT_EQ(second->GetSize(w, h), krtwin::kWicOk);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u);
    std::vector<unsigned char> rgb(12);
    ASSERT_EQ(second->CopyPixels24bppRGB(6, rgb.size(), rgb.data()), krtwin::kWicOk);
    EXPECT_EQ(rgb, (std::vector<unsigned char>{7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10}));
    rgb.assign(18, 0);
    ASSERT_EQ(first->CopyPixels24bppRGB(9, rgb.size(), rgb.data()), krtwin::kWicOk);
    EXPECT_EQ(rgb, (std::vector<unsigned char>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}));
    std::unique_ptr<krtwin::WicBitmapFrame> beyond;
    EXPECT_EQ(decoder->GetFrame(3, beyond, true), krtwin::kWicFail);
    // The third page's copy would take 4.8 GB: kept as its header, its pixels not decoded.
    std::unique_ptr<krtwin::WicBitmapFrame> large;
    ASSERT_EQ(decoder->GetFrame(2, large, false), krtwin::kWicOk);
    ASSERT_EQ(large->GetSize(w, h), krtwin::kWicOk);
    EXPECT_EQ(w, 40000u);
    EXPECT_EQ(h, 40000u);
    EXPECT_EQ(large->CopyPixels24bppRGB(3 * 40000u, 1, rgb.data()), krtwin::kWicFail);
    // A frame of a small page is decoded whether or not its size was checked; its page is
    // locked once at a time.
    std::unique_ptr<krtwin::WicBitmapFrame> again;
    EXPECT_EQ(decoder->GetFrame(1, again, false), krtwin::kWicFail);
    second.reset();
    ASSERT_EQ(decoder->GetFrame(1, again, false), krtwin::kWicOk);
    rgb.assign(12, 0);
    ASSERT_EQ(again->CopyPixels24bppRGB(6, rgb.size(), rgb.data()), krtwin::kWicOk);
    EXPECT_EQ(rgb[9], 10);
    first.reset();
    second.reset();
    large.reset();
    again.reset();
    decoder.reset();
    std::fclose(f);
}

}  // namespace
