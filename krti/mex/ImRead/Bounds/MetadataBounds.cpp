// What a page's metadata costs its decoder: the values of the entries of the TIFF-structured
// directories FreeImage reads (a TIFF page's directory and its Exif and GPS directories, the
// Exif IFD0 with its Exif, GPS and interoperability directories of a JPEG's Exif segment or a
// PSD's Exif resource). libtiff and FreeImage copy each entry's value, however many entries
// name the same bytes (4000 TIFF tags over one 100 KB run take 547 MB), and "Exif" writes it
// out as text a number at a time: the cost is every entry's value, against the bytes of the
// file that hold them counted once (MetadataCostly).
#include <set>
#include <utility>

#include "mex/ImRead/Bounds/FormatBounds.h"

namespace imagebounds {

namespace {

// What FreeImage keeps of an entry besides its value (its tag record, key and description),
// and what the entry takes in its directory.
constexpr double kEntryCost = 64, kEntryBytes = 12;

int IfdTypeSize(std::uint64_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
    }
}

struct IfdWalk {
    const FileView& file;
    std::uint64_t base, limit;  // offsets count from base; values lie within limit bytes of it
    bool big, bigEndian;
    double cost = 0, entries = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;  // the values' bytes
    std::set<std::uint64_t> seen;

    // The directory at `at` (from base), and the directories its entries `links` point at.
    void Walk(std::uint64_t at, const std::vector<std::uint64_t>& links, int depth) {
        if (depth > 3 || !seen.insert(at).second) return;
        const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, word = big ? 8 : 4;
        std::uint64_t n;
        if (at >= limit || !file.Uint(base + at, countBytes, bigEndian, n)) return;
        n = std::min<std::uint64_t>(n, (limit - at) / std::uint64_t(entryBytes));
        std::vector<std::uint64_t> next;
        for (std::uint64_t k = 0; k < n; ++k) {
            const std::uint64_t e = base + at + std::uint64_t(countBytes) + k * std::uint64_t(entryBytes);
            std::uint64_t tag, type, count, value;
            if (!file.Uint(e, 2, bigEndian, tag) || !file.Uint(e + 2, 2, bigEndian, type) ||
                !file.Uint(e + 4, word, bigEndian, count) || !file.Uint(e + 4 + word, word, bigEndian, value))
                return;
            entries += 1;
            cost += kEntryCost;
            const double bytes = double(IfdTypeSize(type)) * double(count);
            if (bytes > word) {
                cost += bytes;
                // (bytes clamped before it is made an integer: a BigTIFF count of 2^64 - 1
                // entries of 8 bytes lies beyond every integer type.)
                if (value < limit)
                    ranges.emplace_back(value, value + std::uint64_t(std::min(bytes, double(limit - value))));
            }
            for (std::uint64_t link : links)
                if (tag == link && count == 1) next.push_back(value);
        }
        // The Exif directory's interoperability directory.
        for (std::uint64_t d : next) Walk(d, {40965}, depth + 1);
    }
    // The bytes that hold the entries and their values, each counted once.
    double Held() {
        std::sort(ranges.begin(), ranges.end());
        double held = kEntryBytes * entries;
        for (std::size_t i = 0; i < ranges.size();) {
            std::uint64_t end = ranges[i].second;
            const std::uint64_t start = ranges[i].first;
            for (++i; i < ranges.size() && ranges[i].first <= end; ++i) end = std::max(end, ranges[i].second);
            held += double(end - start);
        }
        return held;
    }
};

}  // namespace

bool IfdMetadataCostly(const FileView& file, std::uint64_t base, std::uint64_t limit, bool big, bool bigEndian,
                       std::uint64_t ifd) {
    IfdWalk w{file, base, limit, big, bigEndian, 0, 0, {}, {}};
    w.Walk(ifd, {34665, 34853, 40965}, 0);
    return MetadataCostly(w.cost, w.Held());
}

bool ExifMetadataCostly(const FileView& file, std::uint64_t tiff, std::uint64_t n) {
    std::uint64_t order, ifd0;
    if (!file.Uint(tiff, 4, true, order) || (order != 0x49492A00 && order != 0x4D4D002A)) return false;
    const bool bigEndian = order == 0x4D4D002A;
    if (!file.Uint(tiff + 4, 4, bigEndian, ifd0)) return false;
    return IfdMetadataCostly(file, tiff, n, false, bigEndian, ifd0);
}

}  // namespace imagebounds
