// PSD (and PSB, version 2): a 26-byte big-endian header (channels, height, width, depth,
// colour mode), three sections each led by its length (the colour mode data, the image
// resources, the layers: 8 bytes long in PSB), then the merged image: a 2-byte coding,
// and the channels' rows stored (0), PackBits-coded behind a table of every row's byte
// count (1: 2-byte counts, 4 in PSB), or deflated (2 and 3).
#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

PageExtent PsdExtent(const FileView& file, int page) {
    PageExtent e;
    std::uint64_t signature, version, channels, height, width, depth;
    if (page != 1 || !file.Uint(0, 4, true, signature) || signature != 0x38425053 || !file.Uint(4, 2, true, version) ||
        (version != 1 && version != 2) || !file.Uint(12, 2, true, channels) || !file.Uint(14, 4, true, height) ||
        !file.Uint(18, 4, true, width) || !file.Uint(22, 2, true, depth) || channels == 0 || height == 0 ||
        width == 0 || (depth != 1 && depth != 8 && depth != 16 && depth != 32))
        return e;
    const bool big = version == 2;
    // The three sections; one that runs past the end leaves no image behind it.
    std::uint64_t at = 26;
    for (int section = 0; section < 3; ++section) {
        std::uint64_t length;
        const int bytes = section == 2 && big ? 8 : 4;
        if (!file.Uint(at, bytes, true, length)) return e;
        at += std::uint64_t(bytes);
        if (length > file.Size() - at) {
            e.known = e.cut = true;
            return e;
        }
        at += length;
    }
    std::uint64_t coding;
    e.known = true;
    const double w = double(width), h = double(height), c = double(channels);
    e.pixelBytes = w * h * std::min(c, 4.0) * double(depth) / 8.0;
    e.decodedBytes = c * h * std::ceil(w * double(depth) / 8.0);
    if (!file.Uint(at, 2, true, coding)) {
        e.cut = true;
        return e;
    }
    at += 2;
    if (coding == 0) {
        e.maxDecodedBytes = BytesFrom(file, at);
    } else if (coding == 1) {
        // The rows' byte counts, then the rows: all must lie within the file.
        const double rows = c * h;
        const int entry = big ? 4 : 2;
        if (rows * entry > BytesFrom(file, at)) {
            e.cut = true;
            return e;
        }
        double coded = 0;
        for (std::uint64_t r = 0; double(r) < rows; ++r) {
            const std::uint64_t p = at + r * std::uint64_t(entry);
            coded += entry == 2 ? file.Byte(p) * 256.0 + file.Byte(p + 1)
                                : ((file.Byte(p) * 256.0 + file.Byte(p + 1)) * 256.0 + file.Byte(p + 2)) * 256.0 +
                                      file.Byte(p + 3);
        }
        const double held = BytesFrom(file, at + std::uint64_t(rows * entry));
        e.cut = coded > held;
        e.maxDecodedBytes = RunLengthMax(std::min(coded, held), 2, 128);
    } else if (coding == 2 || coding == 3) {
        e.maxDecodedBytes = kDeflateRatio * BytesFrom(file, at);
    }
    return e;
}

}  // namespace imagebounds
